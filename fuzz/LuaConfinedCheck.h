/** @file LuaConfinedCheck.h The check the Lua fuzz targets make after each chunk: the state is still confined. */
#pragma once

#include <lua.hpp>

namespace fuzzing {

/// Traps unless the loaded-library records (which no script reaches) hold none of the removed libraries, and, when
/// asked, the budget's count hook is still on. A script may well set globals named like the libraries; that is no
/// escape, so the globals are not what is read.
inline void trapUnlessConfined(lua_State* L, bool hookExpected)
{
    lua_pushstring(L, "_LOADED");
    lua_rawget(L, LUA_REGISTRYINDEX);
    for (const char* name : {"io", "debug", "package"}) {
        lua_pushstring(L, name);
        lua_rawget(L, -2);
        const bool leaked = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (leaked) __builtin_trap();
    }
    lua_pop(L, 1);
    if (hookExpected && !lua_gethook(L)) __builtin_trap();
}

}  // namespace fuzzing
