/** @file LevelScriptFunctions.cpp The mission script functions of the level: the mission's end and restart, its tasks, its timer, experience, statistics. */
#include <lua.hpp>

#include "core/text/StringTable.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/mission/MissionTaskList.h"
#include "tacticlevel/script/LevelScriptFunctions.h"
#include "units/core/UnitNumbers.h"

namespace {

using ScriptMgr::detail::argNumber;
using ScriptMgr::detail::argString;

// Every function does nothing (or answers false) without a level or a task list.
CTacticLevel* theLevel() { return CTacticLevel::getInstance(); }
// Null both without a level and when the level has no task list, so a body needs just this one
// check before it touches a task.
MissionTaskList* tasks() { return theLevel() ? theLevel()->getTaskList() : nullptr; }
int argWhole(lua_State* L, int index) { return saturatingInt(argNumber(L, index)); }

int endMissionBody(lua_State* L, void*)
{
    // The argument is read before the level is looked up, so it is read in the same way whether or
    // not a level runs.
    const int code = argWhole(L, 1);
    // Nothing ends inside this call: the code is only left on the level as its pending result. A
    // second call before the level uses it replaces the first, so the last code wins.
    if (CTacticLevel* level = theLevel()) level->pendingMissionResult = code;
    return 0;
}
int restartMissionBody(lua_State*, void*)
{
    if (CTacticLevel* level = theLevel()) level->restartMission();
    return 0;
}
int storeXpBody(lua_State*, void*)
{
    // Only the local player's result is stored. Without a level, or without a player of that id,
    // the call does nothing.
    if (CTacticLevel* level = theLevel())
        if (TLPlayer* local = level->getTLPlayer(level->getMyPlayerId())) local->storeMissionResult();
    return 0;
}
int fadeOutBody(lua_State*, void*)
{
    // The shell is asked for the music fade even without a level; only the finished mark depends
    // on one.
    LevelShell::current().fadeOutMusic();
    if (CTacticLevel* level = theLevel()) level->setFinished();
    return 0;
}
int taskCompletedBody(lua_State* L, void*)
{
    const std::string id = argString(L, 1);
    const int value = argWhole(L, 2);
    if (MissionTaskList* list = tasks()) list->setTaskCompleted(id, value);
    return 0;
}
int taskFailedBody(lua_State* L, void*)
{
    const std::string id = argString(L, 1);
    if (MissionTaskList* list = tasks()) list->setTaskFailed(id);
    return 0;
}
int isTaskCompletedBody(lua_State* L, void*)
{
    const std::string id = argString(L, 1);
    MissionTaskList* list = tasks();
    // The null list is tested first, so a script gets a plain false, the same answer as for a task
    // that is not completed.
    lua_pushboolean(L, list && list->isTaskCompleted(id));
    // The count of values left on the Lua stack: this body pushes one boolean, while the others
    // return 0 and push nothing.
    return 1;
}
int setMissionTimerBody(lua_State* L, void*)
{
    const std::string name = argString(L, 1);
    if (CTacticLevel* level = theLevel()) level->setTimerPanelTimer(name);
    return 0;
}
int addMissionTaskBody(lua_State* L, void*)
{
    const std::string id = argString(L, 1), text = argString(L, 2);
    const int kind = argWhole(L, 3);
    if (MissionTaskList* list = tasks()) list->addTask(id, text, kind);
    return 0;
}
int showStatsBody(lua_State*, void*)
{
    // The box is made inside the call's argument, so it opens only when there is a level to fill
    // it.
    if (CTacticLevel* level = theLevel()) level->fillMissionStats(LevelShell::current().showRichMessageBox(L"empty", L"", 2, 0, "qqq"));
    return 0;
}

// Lua takes a plain function pointer with no room for extra state. With the body as a template
// argument, every body gets a function of its own, and the unused second parameter can be nullptr.
template <int (*Body)(lua_State*, void*)>
int guardedLevelFunction(lua_State* L)
{
    return ScriptMgr::guardedCall(L, Body, nullptr);
}

/// Each function is its own entry of the script function registry: made at start-up, it binds its global.
template <int (*Body)(lua_State*, void*)>
struct Binding {
    // Set from a string literal, which is constant initialisation, so the name is ready before any
    // registration at start-up reads it.
    static const char* name;
    // The binding is the side effect that matters here; the returned object holds nothing of the
    // function. The script manager must exist before the registry creates its entries, as without
    // it the object is still returned but no global is bound.
    static ScriptFuncBase* create()
    {
        if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance()) scripts->registerFunction(name, guardedLevelFunction<Body>);
        return new ScriptFuncBase;
    }
};

// The body must be a bare function name, since it is pasted into the flag: fadeOutBody gives
// s_registered_fadeOutBody. One body can therefore be listed only once. The name is specialised
// before create is used, as C++ requires of an explicit specialisation.
#define LEVEL_SCRIPT_FUNCTION(luaName, body)                             \
    template <>                                                          \
    const char* Binding<body>::name = luaName;                           \
    const bool s_registered_##body = ObjectFactory<ScriptFuncBase>::registerClass(&Binding<body>::create, luaName);

LEVEL_SCRIPT_FUNCTION("end_mission", endMissionBody)
LEVEL_SCRIPT_FUNCTION("restart_mission", restartMissionBody)
LEVEL_SCRIPT_FUNCTION("store_xp_for_player", storeXpBody)
LEVEL_SCRIPT_FUNCTION("fade_out", fadeOutBody)
LEVEL_SCRIPT_FUNCTION("set_mission_task_completed", taskCompletedBody)
LEVEL_SCRIPT_FUNCTION("set_mission_task_failed", taskFailedBody)
LEVEL_SCRIPT_FUNCTION("is_mission_task_completed", isTaskCompletedBody)
LEVEL_SCRIPT_FUNCTION("set_mission_timer", setMissionTimerBody)
LEVEL_SCRIPT_FUNCTION("add_mission_task", addMissionTaskBody)
LEVEL_SCRIPT_FUNCTION("show_stats", showStatsBody)

#undef LEVEL_SCRIPT_FUNCTION

}  // namespace

bool LevelScriptFunctionsRegistered()
{
    // A new entry above needs its flag here too, or a failed registration of it would not show in
    // the answer. The flags are set during static initialisation, so ask only after that.
    return s_registered_endMissionBody && s_registered_restartMissionBody && s_registered_storeXpBody && s_registered_fadeOutBody &&
           s_registered_taskCompletedBody && s_registered_taskFailedBody && s_registered_isTaskCompletedBody &&
           s_registered_setMissionTimerBody && s_registered_addMissionTaskBody && s_registered_showStatsBody;
}
