/** @file CampaignBattle.h A campaign mission's map loaded headless from data/ with the game's managers, its war AI and its script. */
#pragma once

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "BattleTestSupport.h"
#include "app/GameParams.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "render/effects/EffectFile.h"
#include "render/effects/EffectSystem.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/MovableEncodedRO.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/ManagedParts.h"
#include "tacticlevel/script/MissionScript.h"
#include "tacticlevel/script/ScriptTimers.h"
#include "units/core/TLBaseUnit.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/weapons/GunsManager.h"
#include "world/WorldTestSupport.h"

namespace campaigntest {

constexpr float kStep = 0.1f;  ///< one game step of the tests, in seconds

/** A mission's map loaded from data/ with the game's parameters, units, weapons, areas, war AI, script and timers. */
struct CampaignBattle {
    leveltest::Scratch dir;
    std::filesystem::path previousFolder = std::filesystem::current_path();
    battletest::BattleShell shell;
    battletest::MakersScope makers;
    leveltest::GameTileSizeScope tiles;
    leveltest::PhysicsFilesScope physicsFiles;
    leveltest::VariableScope crows{tlvars::tl_crowsCount, "0"};
    /// The camera's distance limits, which the level sets when the player takes over a tank and leaves it again.
    leveltest::KeptVariable cameraLimits{tlvars::tl_camLimit};
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<CommonCmdQueueManager> queues = std::make_unique<CommonCmdQueueManager>();
    std::unique_ptr<ScriptMgr::ScriptManager> scripts = std::make_unique<ScriptMgr::ScriptManager>();
    std::unique_ptr<MeshContainer> meshes = std::make_unique<MeshContainer>();
    std::unique_ptr<AnimationContainer> animations = std::make_unique<AnimationContainer>();
    float previousStep = Scene::MovableEncodedRO::stepTime();
    std::unique_ptr<VFS::VFSManager> files;
    std::unique_ptr<GunsManager> guns;
    std::vector<std::unique_ptr<ScriptFuncBase>> functions;
    std::unique_ptr<CTacticLevel> level;

    /// The map's battle; a difficulty of 0 or more is the profile's (0 easy, 1 normal, 2 hard) before the level starts.
    explicit CampaignBattle(const std::string& map, int difficulty = -1)
    {
        if (difficulty >= 0) shell.profile.getObjectAttribute("UserData", true).getIntAttribute("Difficulty", true)->setValue(difficulty);
        std::filesystem::current_path(dir.path);
        worldtest::linkDataFolder();
        // The figures' clips advance by the game's step, as the game loop sets it.
        Scene::MovableEncodedRO::stepTime() = kStep;
        files = std::make_unique<VFS::VFSManager>();
        files->mount("filesystem", dir.path);
        VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
        leveltest::readResourcesThroughFiles();
        // The units' shaders come from the data, as the running game reads them.
        rend::Effect::setFileReader(&rend::EffectSystem::readFile);
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        std::string params;
        plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml", params);
        shell.params = Attr::parseXmlText(params.c_str()).getObjectAttribute("GameParams", false);
        if (!shell.params) shell.params = Attr::parseXmlText(params.c_str());
        guns = std::make_unique<GunsManager>(GetGameParams());
        RegisterTacticalObjects();
        installTacticCamera();
        InstallManagedLevelParts();
        InstallLevelWarAI();
        InstallLevelAreas();
        LevelParts::makers().script = MakeMissionScript;
        LevelParts::makers().timers = MakeScriptTimersPart;
        functions = ScriptMgr::createScriptFunctions();
        level = std::make_unique<CTacticLevel>(map);
        EXPECT_TRUE(level->loadMap(map + ".mpa"));
        level->afterLoad();
    }
    ~CampaignBattle()
    {
        level.reset();
        functions.clear();
        guns.reset();
        TLPlayer::partMakers() = TLPlayer::PartMakers();
        UnloadGameParams();
        Attr::setResourceReader(nullptr);
        rend::Effect::setFileReader(nullptr);
        files.reset();
        animations.reset();
        meshes.reset();
        Scene::MovableEncodedRO::stepTime() = previousStep;
        std::filesystem::current_path(previousFolder);
    }
    /// Game steps of 0.1 s as the game runs them (the scene's step with the figures' animations, the level's step
    /// and frame, the queues of the logic step), the message boxes answered at once.
    void play(int steps)
    {
        for (int i = 0; i < steps && !level->isFinished(); ++i) step(true);
    }
    /// One game step; the rendered frame's own update follows it only when `frameEnds` (a frame at the fast speed
    /// holds several steps, the shell's game speed of them).
    void step(bool frameEnds)
    {
        if (level->isFinished()) return;
        if (CSceneManager* scene = level->getSceneManager()) scene->update(kStep);
        level->update(kStep);
        if (frameEnds) level->frameUpdate(kStep);
        queues->update();
        shell.boxOpen = false;
    }
    lua_State* lua() const { return scripts->getState(); }
    /// The number at `table.field.key` of the game's Lua state; NaN when there is none.
    double luaNumber(const std::string& table, const std::string& field, const char* key) const
    {
        lua_State* L = lua();
        lua_getglobal(L, table.c_str());
        double value = std::nan("");
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, field.c_str());
            if (lua_istable(L, -1)) {
                lua_getfield(L, -1, key);
                if (lua_isnumber(L, -1)) value = lua_tonumber(L, -1);
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        return value;
    }
};

/// The local player's men hold their ground until he orders them on: lifted, as his orders would.
inline void liftLocalHoldPosition(TLUnitManager& units)
{
    for (int i = 0; i < units.getSquadCount(); ++i) {
        TLBaseSquad* squad = units.getSquad(i);
        if (squad->getPlayerId() != 0) continue;
        squad->setFlag(UF_HOLD_POSITION, false);
        for (int u = 0; u < squad->getUnitCount(); ++u) squad->getUnit(u)->setFlag(UF_HOLD_POSITION, false);
    }
}

}  // namespace campaigntest
