/*
 * Turns the loosely typed columns of a parameter row into plain numbers and strings, giving a
 * fallback or null where a value is absent or of another type. Lookups by type go through
 * paramColumn, which uses paramName to check that the column at that position is the right one;
 * numberOf then converts by the column's stored type. String reads skip that path and search by
 * column name alone.
 */
#include "units/core/UnitRows.h"

#include "core/attr/OIPAttribute.h"
#include "engine/factory/EnumRegistry.h"

#include <cstring>

namespace unitrow {

const char* paramName(int type)
{
    if (type < 0) return nullptr;
    // The registry's tables keep their places: the table is looked up by name once.
    static const EnumTable& table = GetEnumTable("ParamType");
    const EnumEntry* entry = FindEnumEntry(table.begin(), table.end(), nullptr, type);
    return entry != table.end() ? entry->name : nullptr;
}

std::string enumName(const char* tableName, int value)
{
    if (value < 0) return std::string();
    const EnumTable& table = GetEnumTable(tableName);
    const EnumEntry* entry = FindEnumEntry(table.begin(), table.end(), nullptr, value);
    return entry != table.end() && entry->name ? std::string(entry->name) : std::string();
}

const OIP::IAttribute* paramColumn(const OIP::IAttribute* row, int type)
{
    if (!row || type < 0) return nullptr;
    const char* name = paramName(type);
    if (uint32_t(type) < row->childCount()) {
        const OIP::IAttribute* column = row->childAt(uint32_t(type));
        // If type is 5 but column 5 carries another name, this test fails and the search by name
        // below takes over. When the enumeration has no name for the type, the position alone
        // decides.
        if (column && (!name || std::strcmp(column->name().c_str(), name) == 0)) return column;
    }
    return name ? row->findChild(name) : nullptr;
}

float numberOf(const OIP::IAttribute* column, float fallback, bool withBool)
{
    if (!column) return fallback;
    switch (column->type()) {
    case OIP::TYPE_INTEGER: return float(static_cast<const OIP::Attribute<OIP::TYPE_INTEGER>*>(column)->value);
    case OIP::TYPE_FLOAT: return static_cast<const OIP::Attribute<OIP::TYPE_FLOAT>*>(column)->value;
    case OIP::TYPE_BOOLEAN:
        // A boolean counts as a number only on request, so getParamOr, which leaves withBool
        // false, gives its fallback for one.
        if (withBool) return static_cast<const OIP::Attribute<OIP::TYPE_BOOLEAN>*>(column)->value ? 1.0f : 0.0f;
        return fallback;
    default: return fallback;
    }
}

float getParamOr(const OIP::IAttribute* row, int type, float fallback)
{
    return numberOf(paramColumn(row, type), fallback);
}

std::string getStringOr(const OIP::IAttribute* row, const char* name, const std::string& fallback)
{
    const OIP::IAttribute* column = row ? row->findChild(name) : nullptr;
    if (!column || column->type() != OIP::TYPE_STRING) return fallback;
    return static_cast<const OIP::Attribute<OIP::TYPE_STRING>*>(column)->value.c_str();
}

bool isIntegerParam(const OIP::IAttribute* row, int type)
{
    const OIP::IAttribute* column = paramColumn(row, type);
    return column && column->type() == OIP::TYPE_INTEGER;
}

}  // namespace unitrow
