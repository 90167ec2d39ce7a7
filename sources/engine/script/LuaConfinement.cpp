/** @file LuaConfinement.cpp The confinement of every script state: what scripts lose, text-only loading, a budgeted xpcall. */
#include "engine/script/LuaConfinement.h"

#include <lua.hpp>

#include "engine/script/LuaGuard.h"
#include "engine/script/LuaStringLimits.h"
#include "engine/script/ScriptManager.h"

namespace ScriptMgr {
namespace {

void clearGlobal(lua_State* L, const char* name)
{
    lua_pushnil(L);
    setRawGlobal(L, name);
}

/// The field of the table at `table` (an absolute index), read without its metatable.
void pushRawField(lua_State* L, int table, const char* name)
{
    lua_pushstring(L, name);
    lua_rawget(L, table);
}

/// Pops the top value into the field of the table at `table` (an absolute index) without its metatable.
void setRawField(lua_State* L, int table, const char* name)
{
    lua_pushstring(L, name);
    lua_insert(L, -2);
    lua_rawset(L, table);
}

/// Seals the metatable on top: getmetatable answers a placeholder for it, setmetatable refuses to replace it.
void sealMetatable(lua_State* L)
{
    if (!lua_istable(L, -1)) return;
    lua_pushstring(L, "__metatable");
    lua_pushstring(L, "sealed");
    lua_rawset(L, -3);
}

/// loadstring for text only.
int textOnlyLoadstring(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* name = luaL_optstring(L, 2, text);
    if (loadText(L, text, size, name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// load (reader, name): the pieces gathered (in the state, so within its memory bound), then the text-only loadstring.
const char* const kTextOnlyLoad = R"(local loadstring = ...
return function(reader, name)
  local parts = {}
  while true do
    local piece = reader()
    if piece == nil or piece == "" then break end
    parts[#parts + 1] = piece
  end
  return loadstring(table.concat(parts), name)
end)";

/**
 * xpcall (f, handler) whose handler runs under the budget. Lua calls an error handler with the
 * count hook off when the error came from the hook (the budget's own error), so a handler that
 * loops would never end; here f runs as a protected call and the handler is called after it, as
 * any other function is. Without the debug library a handler cannot see the stack it was raised
 * on, so it gets what it always got: the error value, and xpcall answers false and its first
 * result. A handler that raises answers false and its error.
 */
int budgetedXpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushvalue(L, 1);
    const int status = ScriptManager::protectedCall(L, 0, LUA_MULTRET, 0);
    if (status == 0) {
        lua_pushboolean(L, 1);
        lua_replace(L, 1);
        lua_remove(L, 2);
        return lua_gettop(L);
    }
    // Out of memory, Lua calls no handler either.
    if (status != LUA_ERRMEM) {
        if (!lua_isfunction(L, 2)) {
            lua_pop(L, 1);
            lua_pushliteral(L, "error in error handling");
        } else {
            lua_pushvalue(L, 2);
            lua_insert(L, -2);
            ScriptManager::protectedCall(L, 1, 1, 0);
        }
    }
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
}

}  // namespace

bool isCompiledChunk(const char* bytes, size_t size) { return size > 0 && bytes[0] == LUA_SIGNATURE[0]; }

int loadText(lua_State* L, const char* bytes, size_t size, const char* name)
{
    if (!isCompiledChunk(bytes, size)) return luaL_loadbuffer(L, bytes, size, name);
    // A file's name says which file; a text's own bytes (a compiled chunk's) say nothing fit to show.
    if (name && (name[0] == '@' || name[0] == '='))
        lua_pushfstring(L, "%s: a compiled chunk is refused; scripts are run from their text only", name + 1);
    else
        lua_pushliteral(L, "a compiled chunk is refused; scripts are run from their text only");
    return LUA_ERRSYNTAX;
}

void confineState(lua_State* L)
{
    if (!L) return;
    // Every access is raw: the scripts that ran before may have given the globals or the library tables
    // metatables, whose methods must not run (nor raise) here, outside any protected call.
    // newproxy makes a userdata with a finalizer of its own: Lua runs finalizers with the count hook off, so one
    // that never ends would stop the game (at the latest when the state is closed).
    // setfenv and getfenv would let one chunk swap the globals of every script after it (setfenv(0, {}) leaves the
    // game's own scripts without a single function) or reach the environment of a function of the game's.
    for (const char* name : {"io", "debug", "package", "require", "module", "dofile", "loadfile", "newproxy", "setfenv", "getfenv"})
        clearGlobal(L, name);
    // The loaded-library records would give the removed libraries back.
    pushRawField(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1)) {
        const int loaded = lua_gettop(L);
        for (const char* name : {"io", "debug", "package"}) {
            lua_pushnil(L);
            setRawField(L, loaded, name);
        }
    }
    lua_pop(L, 1);
    pushRawGlobal(L, "os");
    if (lua_istable(L, -1)) {
        const int os = lua_gettop(L);
        lua_newtable(L);
        const int kept = lua_gettop(L);
        for (const char* name : {"time", "clock", "date", "difftime"}) {
            pushRawField(L, os, name);
            setRawField(L, kept, name);
        }
        setRawGlobal(L, "os");
    }
    lua_pop(L, 1);
    // The libraries' own metatables (of the file handles and of strings) are the game's: a script cannot give a
    // file handle a finalizer that never ends, nor strings methods that raise.
    luaL_getmetatable(L, "FILE*");
    sealMetatable(L);
    lua_pop(L, 1);
    lua_pushliteral(L, "");
    if (lua_getmetatable(L, -1)) {
        sealMetatable(L);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // The string library's C functions that could run for ever in one call, bounded (again: a script may have
    // put its own in their place).
    boundStringLibrary(L);
    pushRawField(L, LUA_REGISTRYINDEX, "tarnvale.textOnlyLoad");
    const bool done = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (done) return;
    lua_pushcfunction(L, budgetedXpcall);
    setRawGlobal(L, "xpcall");
    // Compiled chunks are refused: text only comes in through loadstring and load (none when it cannot be made).
    lua_pushcfunction(L, textOnlyLoadstring);
    setRawGlobal(L, "loadstring");
    clearGlobal(L, "load");
    if (luaL_loadstring(L, kTextOnlyLoad) == 0) {
        lua_pushcfunction(L, textOnlyLoadstring);
        if (ScriptManager::protectedCall(L, 1, 1) == 0)
            setRawGlobal(L, "load");
        else
            lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
    }
    lua_pushboolean(L, 1);
    setRawField(L, LUA_REGISTRYINDEX, "tarnvale.textOnlyLoad");
}

}  // namespace ScriptMgr
