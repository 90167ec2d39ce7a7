/** @file TacticLevelInstall.cpp The tactical level's maker, hooks and start-up registrations. */
#include "tacticlevel/TacticLevelInstall.h"

#include <lua.hpp>

#include "app/CBrenmoor.h"
#include "app/dev/DebugOverlay.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "map/trees/TreeContainer.h"
#include "physics/dynamics/World.h"
#include "physics/game/PhysicManager.h"
#include "physics/space/Space.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"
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
    // Without an application object or with an empty map name nothing is started, and the script
    // gets false instead of a Lua error from this check.
    if (app && !map.empty()) {
        // The mode is set before the start, so it is already MenuMission while StartTacticLevel
        // runs.
        app->SetGameMode(GameMode::MenuMission);
        started = app->StartTacticLevel(map, true);
    }
    lua_pushboolean(L, started);
    // Lua takes the returned number as the count of results on the stack: here the one boolean.
    return 1;
}
// Lua calls functions that take only the state, so this wrapper has that signature and hands the
// body to guardedCall. The null is the body's second argument, which it does not use.
int luaStartBattle(lua_State* L) { return ScriptMgr::guardedCall(L, startBattleBody, nullptr); }

/// set_support_unit_name(kind, name): the squad template of the bomber (0) or scout (1) support calls.
int setSupportUnitNameBody(lua_State* L, void*)
{
    // The conversion drops the fraction, so 1.9 selects kind 1.
    const int kind = int(ScriptMgr::detail::argNumber(L, 1));
    const std::string name = ScriptMgr::detail::argString(L, 2);
    // A kind other than 0 or 1 changes neither variable and raises no error here; the call still
    // returns no results to Lua.
    if (kind == 0) tlvars::ai_tlBomberSupportName->setString(name);
    if (kind == 1) tlvars::ai_tlScoutSupportName->setString(name);
    return 0;
}
int luaSetSupportUnitName(lua_State* L) { return ScriptMgr::guardedCall(L, setSupportUnitNameBody, nullptr); }

// The useful work is the side effect: when the factory makes this class, the Lua function is
// registered with the script manager.
ScriptFuncBase* createSetSupportUnitName()
{
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->registerFunction("set_support_unit_name", luaSetSupportUnitName);
    // The object itself carries nothing of the function. It is returned even when there is no
    // script manager, in which case no Lua name was registered.
    return new ScriptFuncBase;
}

// Follows the same pattern as createSetSupportUnitName: making the object is what puts
// start_battle before the scripts.
ScriptFuncBase* createStartBattle()
{
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->registerFunction("start_battle", luaStartBattle);
    return new ScriptFuncBase;
}

// Both constants exist to run registerClass during static initialisation. The factory name and the
// Lua name are separate strings, here and in the makers above, so a rename has to change both.
const bool s_supportUnitName = ObjectFactory<ScriptFuncBase>::registerClass(createSetSupportUnitName, "set_support_unit_name");
const bool s_startBattle = ObjectFactory<ScriptFuncBase>::registerClass(createStartBattle, "start_battle");

/// The developer overlay's figures of the tactic map under the cursor; false while no tactic map exists.
bool readOverlayMapFacts(devoverlay::OverlayMapFacts& out)
{
    const CTacticLevel* level = CTacticLevel::getInstance();
    // This return comes before the first write, so on false the caller's structure is left as it
    // was.
    if (!level || !level->getTacticMap()) return false;
    const Vector3 p = level->getCursorGroundPoint();
    out.groundPoint = p;
    // Facts of a missing part keep the values the caller passed in. The height is likewise written
    // only when the landscape has a height map.
    if (const CLandscape* land = level->getLandscape()) {
        out.hasHeightMap = land->HasHeightMap();
        if (out.hasHeightMap) out.height = land->GetHeight(p);
        land->GetTile(p, out.tileX, out.tileZ);
        out.userMapPiece = land->GetUserMapPiece(p);
    }
    if (const CTreeContainer* trees = CTreeContainer::getInstance()) {
        // Tree kinds 0 and 1 are added into one figure, while kind 2 is reported apart as grass.
        out.trees = trees->getTreeCount(0) + trees->getTreeCount(1);
        out.grass = trees->getTreeCount(2);
    }
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        if (Phisics::World* world = physics->getWorld()) out.bodies = int(world->bodies.size());
        if (Phisics::Space* space = physics->getSpace()) out.shapes = int(space->shapes.size());
        out.rayCasts = physics->rayCastCount;
        physics->rayCastCount = 0;  // the next overlay counts the casts from here
    }
    out.particles = level->getParticleResult();
    // Zeroed first because the sizes of the render lists are added to it; without a scene manager
    // the figure stays 0.
    out.nodes = 0;
    if (const CSceneManager* scene = level->getSceneManager())
        for (int list = 0; list < CSceneManager::kRenderLists; ++list) out.nodes += int(scene->getRenderList(list).size());
    // Cleared before the search so that a structure used again does not keep an earlier find. The
    // number and the dead mark are written only along with a true houseFound.
    out.houseFound = false;
    if (const CHouseManager* houses = CHouseManager::getInstance())
        if (const CHouse* house = houses->findHouse(p, 30.0f, Vector3(0, 0, 0))) {
            out.houseFound = true;
            out.houseNumber = house->getObjectNumber();
            out.houseDead = house->isDead();
        }
    return true;
}

}  // namespace

// No level is made here: the functions stored below are called later, when a level or its parts
// are wanted. The discarded calls at the end refer to functions defined elsewhere, which makes a
// linker take in their object files when these sit in a static library.
void InstallTacticLevel(CBrenmoor& app)
{
    tlvars::registerTacticVariables();
    installTacticCamera();
    InstallManagedLevelParts();
    InstallBattleHud();
    // These two makers are set directly, whereas InstallAreaAffectors, for one, fills in its own
    // entry of the same table.
    LevelParts::makers().script = MakeMissionScript;
    LevelParts::makers().timers = MakeScriptTimersPart;
    InstallLevelWarAI();
    InstallPlayerSupport();
    InstallAreaAffectors();
    InstallLevelAreas();
    InstallFogOfWar();
    InstallPlayerSelection();
    // The instance is looked up at each call and not captured, so the answer follows levels as
    // they come and go.
    levels::levelHooks().tacticLevelExists = [] { return CTacticLevel::getInstance() != nullptr; };
    devoverlay::SetMapFactsSource(readOverlayMapFacts);
    // The tactical scene's pass after the scene draws the frame of a selection being dragged.
    levels::levelHooks().preDraw = [] {
        // Outside a tactical level there is no instance and this hook draws nothing.
        if (const CTacticLevel* level = CTacticLevel::getInstance()) level->drawSelectionRectangle();
    };
    // Each call makes a new level and passes its ownership to the caller through the unique_ptr.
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
