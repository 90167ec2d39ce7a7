/** @file SLBattleLua.cpp The battle manager's Lua globals: battle flags and temporary squads set by scripts. */
#include "StrategicLevel/battles/CBattleManager.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptManager.h"

#include <iterator>
#include <lua.hpp>

namespace {

// Puts two battle functions into Lua's global table and takes them out again. A script call enters
// through guarded, which runs the body inside ScriptMgr::guardedCall; the body reads its arguments
// from the Lua stack, hands them to the battle manager and returns no values to the script. Names
// and bodies pair up by index, so both arrays must keep the same order and length.
const char* const kBattleGlobals[] = {"sl_battle_mgr_set_flag_state", "sl_battle_mgr_add_squads"};

int setFlagState(lua_State* L)
{
    const int player = int(ScriptMgr::detail::argNumber(L, 1));
    const std::string flag = ScriptMgr::detail::argString(L, 2);
    const bool on = ScriptMgr::detail::argBoolean(L, 3);
    // Without a battle manager the call does nothing, though its arguments have been read by then.
    if (CBattleManager* battles = CBattleManager::getInstance()) battles->setFlagState(player, flag, on);
    return 0;
}

int addSquads(lua_State* L)
{
    const int player = int(ScriptMgr::detail::argNumber(L, 1));
    const std::string text = ScriptMgr::detail::argString(L, 2);
    if (CBattleManager* battles = CBattleManager::getInstance()) battles->addTemporarySquads(player, text);
    return 0;
}

template <int (*Body)(lua_State*)>
int guarded(lua_State* L)
{
    // Body is a template argument, so the lambda captures nothing and can pass as a plain function
    // pointer.
    return ScriptMgr::guardedCall(L, [](lua_State* state, void*) { return Body(state); }, nullptr);
}

lua_CFunction const kBattleGlobalBodies[] = {guarded<setFlagState>, guarded<addSquads>};

}  // namespace

void CBattleManager::registerLuaGlobals()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts || !scripts->getState()) return;
    for (size_t i = 0; i < std::size(kBattleGlobals); ++i) scripts->registerFunction(kBattleGlobals[i], kBattleGlobalBodies[i]);
    globalsRegistered = true;
}

void CBattleManager::removeLuaGlobals()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    lua_State* L = scripts ? scripts->getState() : nullptr;
    if (!globalsRegistered || !L) return;
    for (const char* name : kBattleGlobals) {
        lua_pushstring(L, name);
        lua_pushnil(L);
        // Assigning nil removes the key from the globals table; the raw form bypasses any
        // metamethods set on it.
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    globalsRegistered = false;
}
