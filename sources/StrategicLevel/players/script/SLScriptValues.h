/** @file SLScriptValues.h Small Lua values the strategic script methods hand back: nil, and lists keyed from 0. */
#pragma once

#include "engine/script/LuaObject.h"

namespace slscript {

/// nil of the running script manager (an unbound object without one).
LuaPlus::LuaObject nil();
/// A new empty table; an unbound object without a script manager.
LuaPlus::LuaObject newTable();
/// table[key] = value with a number key (raw: no metamethod runs); nothing for a table that is gone.
void setAt(const LuaPlus::LuaObject& table, int key, const LuaPlus::LuaObject& value);
/// The two script objects carry the same game object under "_ptr" (both carry one).
bool sameObject(const LuaPlus::LuaObject& a, const LuaPlus::LuaObject& b);

}  // namespace slscript
