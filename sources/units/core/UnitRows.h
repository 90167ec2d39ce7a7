/** @file UnitRows.h Reading a row of the "Units" table (a unit's parameter table) by column name or parameter type. */
#pragma once

#include <string>

namespace OIP {
class IAttribute;
}

/**
 * The "ParamType" values are column positions in the rows of "Units", fixed from the first row
 * when the parameters are loaded. A row whose columns differ from the first row's (one column
 * missing or added) would read a neighbour's value at that position, so every positional read
 * checks the column's name and falls back to the column of that name when the layouts disagree.
 */
namespace unitrow {

/// The column of ParamType value `type` (see above), or null.
const OIP::IAttribute* paramColumn(const OIP::IAttribute* row, int type);
/// The column's number: integers converted, floats as they are, booleans 1 or 0 when `withBool`; else `fallback`.
float numberOf(const OIP::IAttribute* column, float fallback, bool withBool = false);
/// The float of the ParamType column, or `fallback` when absent or not a number.
float getParamOr(const OIP::IAttribute* row, int type, float fallback);
/// The string column `name`, or `fallback` when absent or not a string.
std::string getStringOr(const OIP::IAttribute* row, const char* name, const std::string& fallback = std::string());
/// True when the ParamType column holds an integer.
bool isIntegerParam(const OIP::IAttribute* row, int type);
/// The name of ParamType value `type` ("Speed" ...), or null.
const char* paramName(int type);
/// The name of a value of any enumeration table ("AnimationType", "UnitState" ...); empty when it has none.
std::string enumName(const char* table, int value);

}  // namespace unitrow
