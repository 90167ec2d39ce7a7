/** @file EnumRegistry.h Named tables that turn value names from files and scripts into the program's integers. */
#pragma once

#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

/** One value name and the variable holding its value. */
struct EnumEntry {
    const char* name = nullptr;  ///< lives as long as the program
    int* value = nullptr;        ///< the program's variable
};

/**
 * A named list of values. A value is its entry's registration index unless
 * the table is rebound to the column order of the game parameter file.
 */
struct EnumTable {
    static constexpr int MaxEntries = 128;

    /** Current value of the first entry with this exact name, or -1. */
    int getValue(const char* valueName) const;

    const EnumEntry* begin() const { return entries; }
    const EnumEntry* end() const { return entries + count; }

    const char* name = nullptr;  ///< lives as long as the program; null while the table is free
    int count = 0;
    EnumEntry entries[MaxEntries];
};

/** Most tables the registry holds. */
constexpr int MaxEnumTables = 32;

/**
 * The table of that exact name; the next free table takes the name when there
 * is none. With every table taken, an "ERROR" entry is written and an empty
 * table outside the registry is returned.
 */
EnumTable& GetEnumTable(const char* tableName);

/** Number of tables in use. */
int GetEnumTableCount();

/** The table at creation position index (0 first), or null. */
const EnumTable* GetEnumTableAt(int index);

/**
 * The first entry in [first, end) named valueName, or when valueName is null
 * the first whose variable holds value; end when none matches.
 */
const EnumEntry* FindEnumEntry(const EnumEntry* first, const EnumEntry* end, const char* valueName, int value);

/**
 * Registers one value from a static initialiser: the entry is appended to the
 * table and the variable set to its index. A full registry or table is a
 * build fault: it is reported on standard error and the program stops.
 */
struct EnumRegistration {
    EnumRegistration(const char* tableName, const char* valueName, int& variable);
};

/**
 * Sets the variable of every entry named in columnNames (and not -1) to that
 * name's position. Entries not named keep their values; when such a value is
 * also the column of a named entry, a "WARNING" says so, because the two would
 * read the same column.
 */
void RebindEnumTable(EnumTable& table, const std::vector<std::string>& columnNames);

/** RebindEnumTable with the child names of the first child of node (a section of the parameter tree). */
void RebindEnumTable(EnumTable& table, const OIP::IAttribute* node);

/**
 * The start-up rebinding of the four parameter tables to the game parameter
 * tree: "Units"/"ParamType", "Ammos"/"AmmoParams", "Recoils"/"RecoilParams",
 * "ParamLevelModificators"/"ParamsMod". A section missing from root is skipped.
 */
void RebindGameParamEnums(const OIP::IAttribute* root);
