/** @file FirstMapWarAITest.cpp The missions' battle map loaded headless: its computer player's war AI starts, weighs its zones and counts both sides. */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "app/GameParams.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "render/model/MeshContainer.h"
#include "tacticai/ai/AIZoneManager.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/ManagedParts.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "world/WorldTestSupport.h"

TEST(FirstMapWarAI, TheComputerPlayerOfTheMissionsMapStartsThinkingWithTheBattle)
{
    const leveltest::Scratch dir;
    std::filesystem::current_path(dir.path);
    worldtest::linkDataFolder();
    leveltest::TestShell shell;
    leveltest::VariableScope crows(tlvars::tl_crowsCount, "0");
    const leveltest::GameTileSizeScope tiles;
    installTacticCamera();
    auto files = std::make_unique<VFS::VFSManager>();
    VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
    auto timers = std::make_unique<GameTimerManager>();
    auto meshes = std::make_unique<MeshContainer>();
    LoadGameParams("Data\\XmlFiles\\GameParams.xml");
    RebindGameParamEnums(GetGameParams());
    RegisterTacticalObjects();
    InstallManagedLevelParts();
    InstallLevelWarAI();
    {
        CTacticLevel level("ashford.mpa");
        ASSERT_TRUE(level.loadMap("ashford.mpa"));
        level.afterLoad();
        const TLAIZoneManager* zones = TLAIZoneManager::getInstance();
        ASSERT_NE(zones, nullptr) << "the map loader made the zones";
        EXPECT_GE(zones->getZoneCount(), 4);
        TLMainWarAI* computer = TLMainWarAI::forPlayer(1);
        ASSERT_NE(computer, nullptr);
        for (int step = 0; step < 90; ++step) level.update(1.0f / 30);
        EXPECT_TRUE(computer->enabled) << "the attacker of the map is a computer player";
        ASSERT_NE(TLMainWarAI::forPlayer(0), nullptr);
        EXPECT_FALSE(TLMainWarAI::forPlayer(0)->enabled) << "the local player thinks for himself";
        EXPECT_EQ(computer->ownUnits, 24);
        EXPECT_EQ(computer->enemyUnits, 24);
        EXPECT_EQ(computer->mode, 1) << "in a mission the attacker's side attacks";
        int seen = 0;
        for (int z = 0; z < zones->getZoneCount(); ++z) seen += zones->getZone(z)->getStats(1).enemyUnits;
        EXPECT_EQ(seen, 24) << "every defender stands in a zone";
        // The defenders hold two zones (22 and 2 men): the zone with most of them comes first and
        // needs twice its 22, more than the attacker has, so no attacking group is made; without
        // key points to take, the attacker waits.
        for (int step = 0; step < 300; ++step) level.update(1.0f / 30);
        EXPECT_TRUE(computer->attackingGroups->getGroups().empty());
    }
    LevelParts::makers() = LevelParts::Makers();
    TLPlayer::partMakers() = TLPlayer::PartMakers();
    UnloadGameParams();
    meshes.reset();
    timers.reset();
    files.reset();
    std::filesystem::current_path(std::filesystem::path(dir.path).parent_path());
}
