/** @file TacticLevelInstall.cpp The tactical level's maker, hooks and start-up registrations. */
#include "tacticlevel/TacticLevelInstall.h"

#include <lua.hpp>

#include "app/CBrenmoor.h"
#include "engine/script/ScriptClass.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "render/levels/LevelSceneManagers.h"
#include "tacticlevel/areas/AreaAffectors.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/fog/FogOfWar.h"
#include "tacticlevel/hud/BattleHud.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/ManagedParts.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/script/LevelCommands.h"
#include "tacticlevel/script/LevelScriptFunctions.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/script/ScriptFamilies.h"
#include "tacticlevel/script/ScriptTimers.h"
#include "tacticlevel/script/MissionScript.h"
#include "tacticlevel/support/PlayerSupport.h"

namespace {

/// start_battle(map): a mission on that map ("meadow" or "meadow.mpa"); true when it started.
int startBattleBody(lua_State* L, void*)
{
    const std::string map = ScriptMgr::detail::argString(L, 1);
    CBrenmoor* app = CBrenmoor::getInstance();
    bool started = false;
    if (app && !map.empty()) {
        app->SetGameMode(3);
        started = app->StartTacticLevel(map, true);
    }
    lua_pushboolean(L, started);
    return 1;
}
int luaStartBattle(lua_State* L) { return ScriptMgr::guardedCall(L, startBattleBody, nullptr); }

/// set_support_unit_name(kind, name): the squad template of the bomber (0) or scout (1) support calls.
int setSupportUnitNameBody(lua_State* L, void*)
{
    const int kind = int(ScriptMgr::detail::argNumber(L, 1));
    const std::string name = ScriptMgr::detail::argString(L, 2);
    if (kind == 0) tlvars::ai_tlBomberSupportName->setString(name);
    if (kind == 1) tlvars::ai_tlScoutSupportName->setString(name);
    return 0;
}
int luaSetSupportUnitName(lua_State* L) { return ScriptMgr::guardedCall(L, setSupportUnitNameBody, nullptr); }

ScriptFuncBase* createSetSupportUnitName()
{
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->registerFunction("set_support_unit_name", luaSetSupportUnitName);
    return new ScriptFuncBase;
}

ScriptFuncBase* createStartBattle()
{
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->registerFunction("start_battle", luaStartBattle);
    return new ScriptFuncBase;
}

const bool s_supportUnitName = ObjectFactory<ScriptFuncBase>::registerClass(createSetSupportUnitName, "set_support_unit_name");
const bool s_startBattle = ObjectFactory<ScriptFuncBase>::registerClass(createStartBattle, "start_battle");

}  // namespace

void InstallTacticLevel(CBrenmoor& app)
{
    tlvars::registerTacticVariables();
    installTacticCamera();
    InstallManagedLevelParts();
    InstallBattleHud();
    LevelParts::makers().script = MakeMissionScript;
    LevelParts::makers().timers = MakeScriptTimersPart;
    InstallLevelWarAI();
    InstallPlayerSupport();
    InstallAreaAffectors();
    InstallLevelAreas();
    InstallFogOfWar();
    InstallPlayerSelection();
    levels::levelHooks().tacticLevelExists = [] { return CTacticLevel::getInstance() != nullptr; };
    // The tactical scene's pass after the scene draws the frame of a selection being dragged.
    levels::levelHooks().preDraw = [] {
        if (const CTacticLevel* level = CTacticLevel::getInstance()) level->drawSelectionRectangle();
    };
    app.SetLevelMakers([]() -> std::unique_ptr<GameLevel> { return std::make_unique<CTacticLevel>(""); }, nullptr);
    (void)s_supportUnitName;
    (void)s_startBattle;
    (void)LevelCommandsRegistered();
    (void)LevelScriptFunctionsRegistered();
    (void)UnitScriptFunctionsRegistered();
    (void)GroupScriptFunctionsRegistered();
    (void)PlayerScriptFunctionsRegistered();
    (void)ScriptTimersRegistered();
    (void)ScriptVariablesRegistered();
    (void)MissionControlScriptFunctionsRegistered();
    (void)MissionFlowScriptFunctionsRegistered();
    (void)MessageScriptFunctionsRegistered();
    (void)CameraScriptFunctionsRegistered();
    (void)DebugScriptFunctionsRegistered();
    (void)SoundScriptFunctionsRegistered();
    (void)MapObjectScriptFunctionsRegistered();
}
