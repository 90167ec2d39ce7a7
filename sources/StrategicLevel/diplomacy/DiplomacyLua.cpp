/** @file DiplomacyLua.cpp The diplomacy's Lua globals registered and removed by name. */
#include "StrategicLevel/diplomacy/DiplomacyLua.h"

#include "engine/script/ScriptManager.h"

#include <lua.hpp>

namespace sldiplomacy {

// Pairs each name with the body at the same index and hands both to the script manager, so the two
// arrays must hold at least count entries; removal takes the same names and sets those globals
// back to nil.
bool RegisterLuaGlobals(const char* const* names, const LuaGlobalBody* bodies, size_t count)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return false;
    for (size_t i = 0; i < count; ++i) scripts->registerFunction(names[i], bodies[i]);
    return true;
}

void RemoveLuaGlobals(const char* const* names, size_t count)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!L) return;
    for (size_t i = 0; i < count; ++i) {
        // The raw set pops both the key and the nil, so the stack is level again after each name,
        // and no metamethod of the globals table runs.
        lua_pushstring(L, names[i]);
        lua_pushnil(L);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

}  // namespace sldiplomacy
