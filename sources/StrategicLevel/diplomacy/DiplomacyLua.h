/** @file DiplomacyLua.h Registering and removing the diplomacy's Lua globals as a group. */
#pragma once

#include <cstddef>

struct lua_State;

namespace sldiplomacy {

using LuaGlobalBody = int (*)(lua_State*);

/// Registers the globals on the script manager; false (nothing done) when there is no Lua state.
bool RegisterLuaGlobals(const char* const* names, const LuaGlobalBody* bodies, size_t count);
/// Sets each global to nil again, so scripts cannot reach a manager that is gone.
void RemoveLuaGlobals(const char* const* names, size_t count);

}  // namespace sldiplomacy
