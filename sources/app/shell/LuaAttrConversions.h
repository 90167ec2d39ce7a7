/** @file LuaAttrConversions.h The table shapes scripts see for positions, colours, attribute trees and string lists. */
#pragma once

#include "core/attr/Attr.h"
#include "core/maths/Colour.h"
#include "core/maths/Vector.h"
#include "engine/script/LuaObject.h"

#include <string>
#include <vector>

namespace ScriptMgr {
class ScriptManager;
}

/**
 * Conversions between Lua values and the engine's values. The field names ("x", "y", "z";
 * "r", "g", "b", "a"; children keyed by name) are part of the scripting interface.
 *
 * New tables are made in the running script manager's state; without one the functions that make
 * tables give nil (or leave their target untouched). Wide texts travel as UTF-8 Lua strings.
 */
namespace luaconv {

/// The fields "x", "y", "z" that are present replace the default's components.
Vector3 LuaTableToVector3(const LuaPlus::LuaObject& value, const Vector3& fallback);
LuaPlus::LuaObject Vector3ToLuaTable(const Vector3& v);
/// The fields "r", "g", "b", "a" that are present replace the default's channels.
Colour LuaTableToColour(const LuaPlus::LuaObject& value, const Colour& fallback);
LuaPlus::LuaObject ColourToLuaTable(const Colour& c);

/**
 * `target` becomes a new table with one field per child of the object (booleans, texts, numbers,
 * nested tables; binary children add nothing). An empty holder leaves `target` as it was.
 */
void AttributeToLuaTable(const AttrHolder& object, LuaPlus::LuaObject& target);

/**
 * A new object attribute named `name` with one child per table entry: strings become string
 * attributes, numbers float attributes, booleans boolean attributes, tables objects; other values
 * add nothing. Keys that are not strings are named by their integer value. A table met again
 * inside itself, or nesting deeper than kMaxTableDepth, adds nothing, so a script's cyclic
 * table cannot run the conversion away. A value that is not a table gives the empty object.
 */
AttrHolder LuaTableToAttribute(const LuaPlus::LuaObject& value, const std::string& name);
inline constexpr int kMaxTableDepth = 100;

/// An object with string children "0", "1", ... holding the strings in order.
AttrHolder StringListToAttribute(const std::vector<std::string>& strings, const std::string& name);
/// The string children "0" .. count − 1 in order ("" for a missing or non-string child).
void AttributeToStringList(const AttrHolder& object, std::vector<std::string>& strings);

} // namespace luaconv
