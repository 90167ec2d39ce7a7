/** @file AshfordBattle.h The first map loaded headless with the game's managers and its mission script, for the battle's tests. */
#pragma once

#include <cstring>
#include <filesystem>

#include "BattleTestSupport.h"
#include "app/GameParams.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "render/model/MeshContainer.h"
#include "support/LogCapture.h"
#include "tacticlevel/level/ManagedParts.h"
#include "tacticlevel/mission/MissionTaskList.h"
#include "tacticlevel/script/MissionScript.h"
#include "tacticlevel/script/ScriptTimers.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/weapons/GunsManager.h"
#include "world/WorldTestSupport.h"

#include <gtest/gtest.h>

namespace ashfordtest {


/// The game's parameters with the rifle squads' soldiers made as bare units of a box (the battle
/// end reads only who still fights).
inline std::string gameParamsWithBareRiflemen(const std::string& probe)
{
    std::string text;
    plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml", text);
    for (const char* from : {R"(name="TableType" value="soldier")"}) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, std::strlen(from), R"(name="TableType" value="Dummy")");
    }
    for (const char* nation : {"allies", "ussr"}) {
        const std::string smu = std::string("Data\\Units\\Infantry\\rifleman_") + nation + ".xml";
        if (const size_t at = text.find(smu); at != std::string::npos) text.replace(at, smu.size(), probe);
    }
    return text;
}

/** The first map ("Ashford", as every mission plays it) loaded with the game's managers and its mission script. */
struct AshfordBattle {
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
    std::unique_ptr<GunsManager> guns;  ///< the weapons of the tank and the field guns the mission brings
    std::vector<std::unique_ptr<ScriptFuncBase>> functions;
    std::unique_ptr<VFS::VFSManager> vfs;
    std::unique_ptr<CTacticLevel> level;

    AshfordBattle() : AshfordBattle("0") {}
    /// The battle with that many crows scattered over the map when it loads.
    explicit AshfordBattle(const char* crowCount) : crows{tlvars::tl_crowsCount, crowCount}
    {
        // The game's data read (never written) from the test's own folder, where the mission scripts' folder is found.
        std::filesystem::current_path(dir.path);
        worldtest::linkDataFolder();
        RegisterTacticalObjects();
        installTacticCamera();
        InstallManagedLevelParts();
        LevelParts::makers().script = MakeMissionScript;
        LevelParts::makers().timers = MakeScriptTimersPart;
        leveltest::writeText(dir / "probe.xml",
                             "<root><object name=\"probe\"><string name=\"Mesh\" value=\"Data\\Objects\\TestModels\\box.bin\" />"
                             "</object></root>");
        const std::string params = gameParamsWithBareRiflemen("probe.xml");
        leveltest::writeText(dir / "GameParams.xml", params);
        LoadGameParams(dir / "GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        shell.params = Attr::parseXmlText(params.c_str()).getObjectAttribute("GameParams", false);
        if (!shell.params) shell.params = Attr::parseXmlText(params.c_str());
        guns = std::make_unique<GunsManager>(GetGameParams());
        functions = ScriptMgr::createScriptFunctions();
        vfs = std::make_unique<VFS::VFSManager>();
        vfs->mount("filesystem", dir.path);
        VFS::ArchiveFS::ScanDirectory(*vfs, "data", ".svn");
        level = std::make_unique<CTacticLevel>("Ashford");
        EXPECT_TRUE(level->loadMap("Ashford.mpa"));
        level->afterLoad();
    }
    ~AshfordBattle()
    {
        level.reset();
        guns.reset();
        functions.clear();
        vfs.reset();
        meshes.reset();
        UnloadGameParams();
        std::filesystem::current_path(previousFolder);
    }
    /// Game steps of 0.1 s with the queues of the game's logic step, the message boxes answered at once.
    void play(int steps)
    {
        for (int i = 0; i < steps && !level->isFinished(); ++i) {
            level->update(0.1f);
            queues->update();
            shell.boxOpen = false;
        }
    }
};

}  // namespace ashfordtest
