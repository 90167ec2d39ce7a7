/** @file EnumRegistry.cpp The registry of named value tables, its lookups, rebinding, and the program's tables. */
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"

#include "core/diag/LogStream.h"
#include "core/attr/OIPAttribute.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The tables sit in a fixed array, so a reference handed out by GetEnumTable stays valid while
// later registrations add more tables.
struct Registry {
    int count = 0;
    EnumTable tables[MaxEnumTables];
};

// Built on first use: registrations run from static initialisers in any order.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// What GetEnumTable hands out once every table is taken; never filled.
EnumTable& spareTable()
{
    static EnumTable spare;
    // Resetting the count on each request hides whatever an earlier caller may have appended to
    // this shared table.
    spare.count = 0;
    return spare;
}

// A null name matches nothing, not even another null.
bool sameName(const char* a, const char* b)
{
    return a && b && std::strcmp(a, b) == 0;
}

[[noreturn]] void registrationFault(const char* what, const char* tableName, const char* valueName)
{
    // Static initialisation, before the log exists: the build itself is wrong, so stop loudly.
    std::fprintf(stderr, "EnumRegistration: %s (table \"%s\", value \"%s\")\n", what, tableName ? tableName : "",
                 valueName ? valueName : "");
    std::abort();
}

} // namespace

int EnumTable::getValue(const char* valueName) const
{
    // FindEnumEntry takes a null name as a request to search by value, so null is replaced here;
    // passed through, it would find the first entry whose variable holds 0.
    const EnumEntry* entry = FindEnumEntry(begin(), end(), valueName ? valueName : "", 0);
    return entry == end() ? -1 : *entry->value;
}

EnumTable& GetEnumTable(const char* tableName)
{
    Registry& reg = registry();
    for (int i = 0; i < reg.count; ++i)
        if (sameName(reg.tables[i].name, tableName))
            return reg.tables[i];
    if (reg.count == MaxEnumTables) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "GetEnumTable: \"" << (tableName ? tableName : "") << "\" finds all " << MaxEnumTables
            << " tables in use";
        OCC::LogStream::endl(log);
        return spareTable();
    }
    // Looking up an unknown name uses up one of the slots for good. The name pointer is stored,
    // not copied, so it must outlive the registry.
    EnumTable& table = reg.tables[reg.count++];
    table.name = tableName ? tableName : "";
    return table;
}

int GetEnumTableCount()
{
    return registry().count;
}

const EnumTable* GetEnumTableAt(int index)
{
    Registry& reg = registry();
    return index >= 0 && index < reg.count ? &reg.tables[index] : nullptr;
}

const EnumEntry* FindEnumEntry(const EnumEntry* first, const EnumEntry* end, const char* valueName, int value)
{
    // Linear search in registration order: with duplicate names or equal values the earliest entry
    // wins. The value argument is ignored whenever a name is given.
    for (const EnumEntry* entry = first; entry != end; ++entry) {
        if (valueName ? sameName(entry->name, valueName) : *entry->value == value)
            return entry;
    }
    return end;
}

EnumRegistration::EnumRegistration(const char* tableName, const char* valueName, int& variable)
{
    Registry& reg = registry();
    bool known = false;
    for (int i = 0; i < reg.count && !known; ++i)
        known = sameName(reg.tables[i].name, tableName);
    // Checked before GetEnumTable, which would otherwise write to the log and return the spare
    // table. A full registry still accepts values for a table it already holds.
    if (!known && reg.count == MaxEnumTables)
        registrationFault("more than 32 tables", tableName, valueName);
    EnumTable& table = GetEnumTable(tableName);
    if (table.count == EnumTable::MaxEntries)
        registrationFault("more than 128 values in one table", tableName, valueName);
    table.entries[table.count] = {valueName, &variable};
    // The index is the count before the increment: the third value registered in a table gets 2.
    variable = table.count;
    ++table.count;
}

// Works in two passes, because clashes can only be judged once every named entry has its final
// column. With the columns Health, Speed, ParamType::Health becomes 0 and Speed 1; WalkSpeed is
// not named, keeps its registration index 1 and is reported as sharing Speed's column.
void RebindEnumTable(EnumTable& table, const std::vector<std::string>& columnNames)
{
    std::vector<bool> named(table.count, false);
    for (std::size_t column = 0; column < columnNames.size(); ++column) {
        const char* name = columnNames[column].c_str();
        for (int i = 0; i < table.count; ++i) {
            EnumEntry& entry = table.entries[i];
            // An entry at -1 is left out of rebinding and stays -1. The inner loop does not stop
            // at a match, so entries sharing a name all move, and a column name that occurs twice
            // leaves its last position.
            if (*entry.value != -1 && sameName(entry.name, name)) {
                *entry.value = int(column);
                named[i] = true;
            }
        }
    }
    for (int i = 0; i < table.count; ++i) {
        if (named[i] || *table.entries[i].value == -1)
            continue;
        for (int j = 0; j < table.count; ++j) {
            if (named[j] && *table.entries[j].value == *table.entries[i].value) {
                std::ostream& log = OCC::LogStream::beginEntry("WARNING");
                log << "RebindEnumTable: \"" << table.entries[i].name << "\" of \"" << table.name
                    << "\" is not among the parameters and keeps " << *table.entries[i].value
                    << ", the column of \"" << table.entries[j].name << "\"";
                OCC::LogStream::endl(log);
                // One warning per unnamed entry is enough, even if several named entries share its
                // column.
                break;
            }
        }
    }
}

void RebindEnumTable(EnumTable& table, const OIP::IAttribute* node)
{
    std::vector<std::string> names;
    // Only the first record supplies the column order. A null or childless node gives an empty
    // list, which leaves every value as it was and logs nothing.
    const OIP::IAttribute* record = node && node->childCount() ? node->childAt(0) : nullptr;
    if (record)
        for (uint32_t i = 0; i < record->childCount(); ++i)
            if (const OIP::IAttribute* child = record->childAt(i))
                names.emplace_back(child->name().c_str());
    RebindEnumTable(table, names);
}

// Code that copied one of these values before the call keeps the old index; only the variables
// themselves are updated.
void RebindGameParamEnums(const OIP::IAttribute* root)
{
    static const char* const pairs[][2] = {
        {"Units", "ParamType"},
        {"Ammos", "AmmoParams"},
        {"Recoils", "RecoilParams"},
        {"ParamLevelModificators", "ParamsMod"},
    };
    if (!root)
        return;
    for (const auto& pair : pairs)
        if (const OIP::IAttribute* section = root->findChild(pair[0]))
            RebindEnumTable(GetEnumTable(pair[1]), section);
}

// ---------------------------------------------------------------------------
// The program's tables. They live in this file so that every program using the
// registry links them; the order of the definitions is the registration order.

#define ENUM_DEFINE_VALUE(table, name) ENUM_DEFINE_SCOPED(table, table, name)
// Defines the variable, then a static object whose constructor registers it. Within one source
// file such objects are initialised in definition order, which makes the list order the numbering:
// LYING, second in UnitState, gets 1. The table is part of the object's name because value names
// recur, such as Health in ParamType and BonusType.
#define ENUM_DEFINE_SCOPED(table, scope, name) \
    int scope::name = 0;                       \
    static const EnumRegistration s_enum_##table##_##name(#table, #name, scope::name);
#define X_AnimationType(name) ENUM_DEFINE_VALUE(AnimationType, name)
#define X_AnimMarkerType(name) ENUM_DEFINE_VALUE(AnimMarkerType, name)
#define X_UnitState(name) ENUM_DEFINE_VALUE(UnitState, name)
#define X_UnitType(name) ENUM_DEFINE_VALUE(UnitType, name)
#define X_RotateUnitType(name) ENUM_DEFINE_VALUE(RotateUnitType, name)
#define X_MeshType(name) ENUM_DEFINE_VALUE(MeshType, name)
#define X_ParamType(name) ENUM_DEFINE_VALUE(ParamType, name)
#define X_AmmoDamageType(name) ENUM_DEFINE_VALUE(AmmoDamageType, name)
#define X_AmmoType(name) ENUM_DEFINE_VALUE(AmmoType, name)
#define X_EffectType(name) ENUM_DEFINE_VALUE(EffectType, name)
#define X_PlayerWeaponType(name) ENUM_DEFINE_VALUE(PlayerWeaponType, name)
// The table is still registered as "RecoilParams"; only the C++ namespace of the variable differs.
#define X_RecoilParams(name) ENUM_DEFINE_SCOPED(RecoilParams, RecoilParamsKey, name)
#define X_AmmoParams(name) ENUM_DEFINE_SCOPED(AmmoParams, AmmoParamsKey, name)
#define X_BonusType(name) ENUM_DEFINE_VALUE(BonusType, name)
#define X_ParamsMod(name) ENUM_DEFINE_VALUE(ParamsMod, name)

// Token pasting picks both the value list and the X_ macro of the same table, so a table added to
// ENUM_TABLES also needs its own X_ macro above. The scope argument is unused here, since the X_
// macro already supplies it.
#define ENUM_DEFINE_TABLE(table, scope) ENUM_TABLE_##table(X_##table)
ENUM_TABLES(ENUM_DEFINE_TABLE)
