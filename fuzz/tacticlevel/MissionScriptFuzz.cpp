/** @file MissionScriptFuzz.cpp Arbitrary bytes as a mission script with the game's own script functions bound and a level to answer them: run confined, under the budget and the memory bound, its "Init" and "update" called. */
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "FuzzLevel.h"
#include "engine/script/LuaGuard.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "engine/script/LuaConfinement.h"
#include "tacticlevel/script/MissionLua.h"

namespace {

// A script that grows without end is stopped by the budget or the memory bound before it can take much.
constexpr uint64_t kBudget = 200000;

/// The script state with every function of the game bound, a level's among them, confined as a mission's is.
struct Bound {
    ScriptMgr::ScriptManager scripts;
    std::vector<std::unique_ptr<ScriptFuncBase>> functions = ScriptMgr::createScriptFunctions();
    std::unique_ptr<CTacticLevel> level;
    Bound()
    {
        fuzzing::prepareLevel();
        ScriptMgr::ScriptManager::setInstructionBudget(kBudget);
        ScriptMgr::scriptMemoryLimitVariable()->setFromText("32");
        level = std::make_unique<CTacticLevel>("fuzz");
        ScriptMgr::confineState(scripts.getState());
    }
};

void callField(lua_State* L, const char* name, int args)
{
    ScriptMgr::pushRawGlobal(L, "mission");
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
    static Bound* bound = new Bound;
    lua_State* L = bound->scripts.getState();
    const int top = lua_gettop(L);
    if (ScriptMgr::loadText(L, reinterpret_cast<const char*>(data), size, "@Data\\Missions\\mission.lua") == 0) {
        std::string error;
        missionlua::call(L, 0, 0, error);
    } else {
        lua_pop(L, 1);
    }
    callField(L, "Init", 0);
    callField(L, "update", 1);
    // Whatever the script and the game's functions did, the state goes on, confined again as a save's timers
    // would, and reaches no file, process or native code.
    lua_settop(L, top);
    ScriptMgr::confineState(L);
    for (const char* name : {"io", "debug", "package", "require", "dofile", "loadfile", "newproxy"}) {
        ScriptMgr::pushRawGlobal(L, name);
        const bool leaked = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (leaked) __builtin_trap();
    }
    // The next input starts from a fresh table, and with the globals' own metatable gone.
    lua_pushnil(L);
    ScriptMgr::setRawGlobal(L, "mission");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushnil(L);
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
    return 0;
}
