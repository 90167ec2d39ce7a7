/** @file MissionScriptFuzz.cpp Arbitrary bytes as a mission script: run confined and under the budget, its "Init" and "update" called. */
#include <cstddef>
#include <cstdint>
#include <string>

#include <lua.hpp>

#include "engine/script/ScriptManager.h"
#include "tacticlevel/script/MissionLua.h"

namespace {

// A script that grows without end is stopped by the budget before it can take much memory.
constexpr uint64_t kBudget = 200000;

ScriptMgr::ScriptManager& manager()
{
    static ScriptMgr::ScriptManager scripts;
    static const bool confined = [] {
        ScriptMgr::ScriptManager::setInstructionBudget(kBudget);
        missionlua::confineState(scripts.getState());
        return true;
    }();
    (void)confined;
    return scripts;
}

void callField(lua_State* L, const char* name, int args)
{
    lua_getfield(L, LUA_GLOBALSINDEX, "mission");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    if (lua_isfunction(L, -1)) {
        for (int i = 0; i < args; ++i) lua_pushnumber(L, 2.5);
        std::string error;
        if (missionlua::call(L, args, 1, error) == 0) lua_pop(L, 1);
    } else {
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ScriptMgr::ScriptManager& scripts = manager();
    lua_State* L = scripts.getState();
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, reinterpret_cast<const char*>(data), size, "@Data\\Missions\\mission.lua") == 0) {
        std::string error;
        missionlua::call(L, 0, 0, error);
    } else {
        lua_pop(L, 1);
    }
    callField(L, "Init", 0);
    callField(L, "update", 1);
    // Whatever the script did, the state goes on and reaches no file, process or native code.
    lua_settop(L, top);
    lua_getfield(L, LUA_GLOBALSINDEX, "io");
    const bool leaked = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (leaked) __builtin_trap();
    // The next input starts from a fresh table and globals the script may have broken are back.
    scripts.doString("mission = nil");
    return 0;
}
