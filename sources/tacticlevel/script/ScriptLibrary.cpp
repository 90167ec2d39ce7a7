/** @file ScriptLibrary.cpp The results of mission script functions and their globals. */
#include "tacticlevel/script/ScriptLibrary.h"

#include <lua.hpp>

#include "engine/script/ScriptManager.h"
#include "engine/script/LuaGuard.h"

namespace scriptlib {

// The returned 1 tells Lua how many results were pushed. The overload follows the body's return
// type: a const char* would turn into bool, so text must be returned as std::string.
int pushValue(lua_State* L, int v)
{
    lua_pushnumber(L, v);
    return 1;
}
int pushValue(lua_State* L, float v)
{
    lua_pushnumber(L, v);
    return 1;
}
int pushValue(lua_State* L, bool v)
{
    lua_pushboolean(L, v);
    return 1;
}
int pushValue(lua_State* L, const std::string& v)
{
    // The explicit length keeps zero bytes inside the text.
    lua_pushlstring(L, v.data(), v.size());
    return 1;
}

void bindGlobal(const char* name, int (*function)(lua_State*)) { ScriptMgr::bindScriptGlobal(name, function); }

void bindNumber(const char* name, double value)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    lua_State* L = scripts->getState();
    lua_pushnumber(L, value);
    // Takes the number just pushed as the global's value, so nothing may be pushed in between.
    ScriptMgr::setRawGlobal(L, name);
}

}  // namespace scriptlib
