/** @file MissionLua.cpp The mission scripts' confined Lua state and their calls. */
#include "tacticlevel/script/MissionLua.h"

#include <lua.hpp>

#include <string>

#include "engine/script/LuaGuard.h"
#include "engine/script/ScriptManager.h"

namespace missionlua {
namespace {

void clearGlobal(lua_State* L, const char* name)
{
    lua_pushnil(L);
    ScriptMgr::setRawGlobal(L, name);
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

/// loadstring for text only: a compiled chunk can be made to break the interpreter, so it is refused.
int textOnlyLoadstring(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    if (isCompiledChunk(text, size)) {
        lua_pushnil(L);
        lua_pushliteral(L, "loadstring: a compiled chunk is refused");
        return 2;
    }
    const char* name = luaL_optstring(L, 2, text);
    if (luaL_loadbuffer(L, text, size, name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// load (reader, name): the pieces gathered, then the text-only loadstring.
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

}  // namespace

bool isCompiledChunk(const char* bytes, size_t size) { return size > 0 && bytes[0] == LUA_SIGNATURE[0]; }

void confineState(lua_State* L)
{
    if (!L) return;
    // Every access is raw: the scripts that ran before may have given the globals or the library tables
    // metatables, whose methods must not run (nor raise) here, outside any protected call.
    for (const char* name : {"io", "debug", "package", "require", "module", "dofile", "loadfile", "newproxy"}) clearGlobal(L, name);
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
    ScriptMgr::pushRawGlobal(L, "os");
    if (lua_istable(L, -1)) {
        const int os = lua_gettop(L);
        lua_newtable(L);
        const int kept = lua_gettop(L);
        for (const char* name : {"time", "clock", "date", "difftime"}) {
            pushRawField(L, os, name);
            setRawField(L, kept, name);
        }
        ScriptMgr::setRawGlobal(L, "os");
    }
    lua_pop(L, 1);
    // Compiled chunks are refused: text only comes in through loadstring and load.
    pushRawField(L, LUA_REGISTRYINDEX, "tarnvale.textOnlyLoad");
    const bool done = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (done) return;
    lua_pushcfunction(L, textOnlyLoadstring);
    ScriptMgr::setRawGlobal(L, "loadstring");
    std::string error;
    if (luaL_loadstring(L, kTextOnlyLoad) == 0) {
        lua_pushcfunction(L, textOnlyLoadstring);
        if (call(L, 1, 1, error) == 0) ScriptMgr::setRawGlobal(L, "load");
    } else {
        lua_pop(L, 1);
    }
    lua_pushboolean(L, 1);
    setRawField(L, LUA_REGISTRYINDEX, "tarnvale.textOnlyLoad");
}

int call(lua_State* L, int nargs, int nresults, std::string& error)
{
    const int status = ScriptMgr::ScriptManager::protectedCall(L, nargs, nresults);
    if (status != 0) {
        const char* text = lua_tostring(L, -1);
        error = text ? text : "(error object is not a string)";
        lua_pop(L, 1);
    }
    return status;
}

}  // namespace missionlua
