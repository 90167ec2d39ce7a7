/** @file FirstMapWarAITest.cpp The missions' battle map loaded headless: its computer player's war AI starts, weighs its zones, counts both sides and attacks a passive player. */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "LevelTestSupport.h"
#include "app/GameParams.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "render/model/Animation.h"
#include "render/model/MeshContainer.h"
#include "render/objects/MovableEncodedRO.h"
#include "render/scene/SceneManager.h"
#include "physics/game/PhysicObject.h"
#include "tacticai/ai/AIZoneManager.h"
#include "tacticai/ai/AttackingGroups.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticai/ai/WarAISquads.h"
#include "units/commands/AICommand.h"
#include "units/squads/TLBaseSquad.h"
#include "units/weapons/CShot.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/ManagedParts.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "world/WorldTestSupport.h"

namespace {

/** The first map with the game's own parameters and soldiers, its players' war AI installed; nothing else plays. */
struct FirstMapWithWarAI {
    leveltest::Scratch dir;
    leveltest::TestShell shell;
    leveltest::VariableScope crows{tlvars::tl_crowsCount, "0"};
    leveltest::GameTileSizeScope tiles;
    leveltest::PhysicsFilesScope physicsFiles;
    std::unique_ptr<VFS::VFSManager> files;
    std::unique_ptr<GameTimerManager> timers;
    std::unique_ptr<CommonCmdQueueManager> queues;
    std::unique_ptr<MeshContainer> meshes;
    // The soldiers' clips, as the game holds them: the play-animation commands of their shots and stance
    // changes run on them, stepped by the game's step.
    std::unique_ptr<AnimationContainer> animations;
    float previousStep = Scene::MovableEncodedRO::stepTime();
    std::unique_ptr<GunsManager> guns;
    std::unique_ptr<CTacticLevel> level;

    FirstMapWithWarAI()
    {
        // The game fills its random table from the clock at start-up; the battle here draws from a fixed one, as a
        // replay does, so every run plays the same battle.
        RandomTable::init(1);
        std::filesystem::current_path(dir.path);
        worldtest::linkDataFolder();
        installTacticCamera();
        files = std::make_unique<VFS::VFSManager>();
        VFS::ArchiveFS::ScanDirectory(*files, "data", ".svn");
        timers = std::make_unique<GameTimerManager>();
        queues = std::make_unique<CommonCmdQueueManager>();
        meshes = std::make_unique<MeshContainer>();
        animations = std::make_unique<AnimationContainer>();
        LoadGameParams("Data\\XmlFiles\\GameParams.xml");
        RebindGameParamEnums(GetGameParams());
        guns = std::make_unique<GunsManager>(GetGameParams());
        RegisterTacticalObjects();
        InstallManagedLevelParts();
        InstallLevelWarAI();
        level = std::make_unique<CTacticLevel>("ashford.mpa");
    }
    ~FirstMapWithWarAI()
    {
        level.reset();
        guns.reset();
        LevelParts::makers() = LevelParts::Makers();
        TLPlayer::partMakers() = TLPlayer::PartMakers();
        UnloadGameParams();
        animations.reset();
        meshes.reset();
        Scene::MovableEncodedRO::stepTime() = previousStep;
        queues.reset();
        timers.reset();
        files.reset();
        std::filesystem::current_path(std::filesystem::path(dir.path).parent_path());
    }
    bool load()
    {
        if (!level->loadMap("ashford.mpa")) return false;
        level->afterLoad();
        return true;
    }
    /// One game step as the game runs it: the scene's figures, the level's step and frame, the queues of the logic step.
    void play(float step)
    {
        Scene::MovableEncodedRO::stepTime() = step;
        if (CSceneManager* scene = level->getSceneManager()) scene->update(step);
        level->update(step);
        level->frameUpdate(step);
        queues->update();
    }
    /// Every living unit of the player that still counts for the battle: kind, place, health, stance, flags, command.
    std::string who(int player)
    {
        FILTER_UNITS_SQUADS filter;
        filter.setPlayer(player, false);
        filter.noFlags = UF_DEAD;
        filter.setFlag(FILTER_UNITS_SQUADS::ARTILLERY_CREW, true);
        PtrArray units;
        TLUnitManager::getInstance()->getUnits(filter, &units);
        std::ostringstream out;
        for (int i = 0; i < units.getCount(); ++i) {
            const TLBaseUnit* u = units.get<TLBaseUnit>(i);
            const Vector3 p = u->getPosition();
            out << "\n  type " << int(u->getUnitType()) << " at " << p.x << "," << p.y << "," << p.z << " health " << u->getHealth()
                << " state " << u->getUnitState() << " flags " << std::hex << u->getFlags() << std::dec << " cmd "
                << (u->getMainQueue() && !u->getMainQueue()->isEmpty() ? u->getMainQueue()->commands.front()->getType() : std::string("-"));
        }
        return out.str();
    }
    int fighters(int player)
    {
        int count = 0;
        bool fighting = false;
        level->getParts().units->fightingUnits(player, count, fighting);
        return fighting ? count : 0;
    }
};

}  // namespace

namespace {

/// The different squads of the computer player's attacking groups.
std::set<TLBaseSquad*> squadsInGroups(const TLMainWarAI& ai)
{
    std::set<TLBaseSquad*> squads;
    for (const auto& [zone, groups] : ai.attackingGroups->getGroups())
        for (const TLAIAttackingGroup& g : groups)
            for (const TLAISquadSpecifierPtr& m : g.members)
                if (TLBaseSquad* squad = m ? WarAISquads::squadOf(m->squad) : nullptr) squads.insert(squad);
    return squads;
}

}  // namespace

TEST(FirstMapWarAI, TheComputerPlayerOfTheMissionsMapStartsThinkingWithTheBattle)
{
    FirstMapWithWarAI map;
    ASSERT_TRUE(map.load());
    CTacticLevel& level = *map.level;
    const TLAIZoneManager* zones = TLAIZoneManager::getInstance();
    ASSERT_NE(zones, nullptr) << "the map loader made the zones";
    EXPECT_GE(zones->getZoneCount(), 4);
    TLMainWarAI* computer = TLMainWarAI::forPlayer(1);
    ASSERT_NE(computer, nullptr);
    for (int step = 0; step < 90; ++step) level.update(1.0f / 30);
    EXPECT_TRUE(computer->enabled) << "the attacker of the map is a computer player";
    ASSERT_NE(TLMainWarAI::forPlayer(0), nullptr);
    EXPECT_FALSE(TLMainWarAI::forPlayer(0)->enabled) << "the local player thinks for himself";
    // Seven rifle squads of eight against three of eight and two field guns.
    EXPECT_EQ(computer->ownUnits, 56);
    EXPECT_EQ(computer->enemyUnits, 26);
    EXPECT_EQ(computer->mode, 1) << "in a mission the attacker's side attacks";
    int seen = 0;
    TLAIZone* most = nullptr;
    for (int z = 0; z < zones->getZoneCount(); ++z) {
        TLAIZone* zone = zones->getZone(z);
        seen += zone->getStats(1).enemyUnits;
        if (!most || zone->getStats(1).enemyUnits > most->getStats(1).enemyUnits) most = zone;
    }
    EXPECT_EQ(seen, 26) << "every defender stands in a zone";
    ASSERT_NE(most, nullptr);
    EXPECT_EQ(most->getStats(1).enemyUnits, 26) << "the defenders stand together behind the trench line";
    // Taking the zone with most defenders needs twice their 26: the attacker's seven squads of
    // eight all join the group for it.
    for (int step = 0; step < 300; ++step) level.update(1.0f / 30);
    const auto& groups = computer->attackingGroups->getGroups();
    ASSERT_EQ(groups.count(most->index), 1u) << "the attacker goes for the riflemen first";
    EXPECT_EQ(squadsInGroups(*computer).size(), 7u);
}

TEST(FirstMapWarAI, TheComputerPlayerMarchesOnAPassivePlayerAndTheFightBegins)
{
    FirstMapWithWarAI map;
    ASSERT_TRUE(map.load());
    CTacticLevel& level = *map.level;
    TLMainWarAI* computer = TLMainWarAI::forPlayer(1);
    ASSERT_NE(computer, nullptr);
    ASSERT_NE(TLMainWarAI::forPlayer(0), nullptr);
    ASSERT_FALSE(TLMainWarAI::forPlayer(0)->enabled) << "the local player gives no orders";
    int shotsEnded = 0;
    ASSERT_NE(CShotManager::getInstance(), nullptr);
    CShotManager::getInstance()->setFinishedObserver([&](const CShot&) { ++shotsEnded; });
    const TLAIZoneManager* zones = TLAIZoneManager::getInstance();
    ASSERT_NE(zones, nullptr);
    const float cell = float(zones->getCellWidth());
    size_t marching = 0;
    int near = 0;
    // Eight minutes of game time in steps of 0.1 s: the march across the map takes about five. The squads that
    // reach the zone they attack are counted as they get there: the fight may cost the group its men afterwards.
    for (int step = 0; step < 8 * 60 * 10 && !level.isResultDecided(); ++step) {
        map.play(0.1f);
        for (const auto& [zone, groups] : computer->attackingGroups->getGroups())
            for (const TLAIAttackingGroup& g : groups)
                if (g.gathered) {
                    marching = std::max(marching, squadsInGroups(*computer).size());
                    int there = 0;
                    for (TLBaseSquad* squad : squadsInGroups(*computer))
                        if ((squad->calcCenter(true) - g.target).squaredLength() < 4 * cell * cell) ++there;
                    near = std::max(near, there);
                }
    }
    EXPECT_EQ(marching, 7u) << "the whole attacking group marched";
    EXPECT_GT(near, 0) << "the group stood at the zone it attacks";
    EXPECT_GT(shotsEnded, 0) << "the two sides fired at each other";
    EXPECT_LT(map.fighters(1), 56) << "the defenders answered the attack";
}

// The attack carries the day: the attackers' riflemen overrun the defenders, who stayed where they stood behind the
// trench line, and fight the field guns through their crews, whose men hand the hits on to their guns. The level's
// win check runs after every step, as the mission script runs it in the game. From other random draws the battle can
// end otherwise: a gun of the battery that walks out of sight of every squad lives on, since the squads stay members
// of the group that took the riflemen's ground and none is free for a new attack.
TEST(FirstMapWarAI, TheComputerPlayerTakesTheFirstMapFromAPassivePlayer)
{
    FirstMapWithWarAI map;
    ASSERT_TRUE(map.load());
    CTacticLevel& level = *map.level;
    ASSERT_NE(TLMainWarAI::forPlayer(1), nullptr);
    ASSERT_NE(TLMainWarAI::forPlayer(0), nullptr);
    ASSERT_FALSE(TLMainWarAI::forPlayer(0)->enabled) << "the local player gives no orders";
    ASSERT_NE(CShotManager::getInstance(), nullptr);
    // A rifle shot of the attacker that a soldier's body stopped hit a defender: a side's own men let its
    // shots through, and only a tank's shots stop on anyone.
    int hits = 0;
    CShotManager::getInstance()->setFinishedObserver([&](const CShot& shot) {
        const TLBaseUnit* shooter = shot.getParams().getShooter();
        if (shot.getLastHitKind() == Physics::OwnerSoldier && shooter && shooter->getPlayerId() == 1 &&
            shooter->getUnitType() == UnitType::soldier)
            ++hits;
    });
    // Up to twenty minutes of game time in steps of 0.2 s, until the battle is decided.
    for (int step = 0; step < 20 * 60 * 5 && !level.isResultDecided(); ++step) {
        map.play(0.2f);
        level.checkForWin();
    }
    CShotManager::getInstance()->setFinishedObserver(nullptr);
    EXPECT_GE(hits, 24) << "the attackers' rifles struck the defenders";
    ASSERT_TRUE(level.isResultDecided()) << "defenders left: " << map.fighters(0) << ", attackers left: " << map.fighters(1) << map.who(0) << "\nattackers:" << map.who(1);
    EXPECT_FALSE(level.isWon());
    EXPECT_EQ(level.getResultText(), "IDS_YOU_LOSE_THIS_BATTLE");
    EXPECT_EQ(map.fighters(0), 0) << "no defender is left to fight";
    EXPECT_GT(map.fighters(1), 0) << "the attacker won with men of his own left";
}

// A battle saved on the march and loaded again: the computer player of the loaded battle thinks again, gathers his
// attacking group and marches on, over the path map the loaded battle builds anew.
TEST(FirstMapWarAI, TheComputerPlayerOfALoadedBattleMarchesOn)
{
    FirstMapWithWarAI map;
    ASSERT_TRUE(map.load());
    CTacticLevel& level = *map.level;
    for (int step = 0; step < 300; ++step) map.play(0.1f);
    ASSERT_TRUE(level.isStartSetUp());
    const std::string save = (std::filesystem::current_path() / "march.sav").string();
    ASSERT_TRUE(level.saveGame(save, nullptr));
    std::wstring error;
    ASSERT_TRUE(level.loadGame(save, &error));
    TLMainWarAI* computer = TLMainWarAI::forPlayer(1);
    ASSERT_NE(computer, nullptr);
    std::map<TLBaseSquad*, Vector3> from;
    TLUnitManager* units = TLUnitManager::getInstance();
    for (int i = 0; i < units->getSquadCount(); ++i)
        if (units->getSquad(i)->getPlayerId() == 1) from[units->getSquad(i)] = units->getSquad(i)->calcCenter(true);
    ASSERT_FALSE(from.empty());
    for (int step = 0; step < 400 && !level.isResultDecided(); ++step) map.play(0.1f);
    EXPECT_EQ(computer->ownUnits, 56) << "the computer player counts his men again";
    EXPECT_EQ(squadsInGroups(*computer).size(), 7u) << "the whole attacking group gathered again";
    float farthest = 0;
    for (const auto& [squad, start] : from)
        if (!squad->hasFlag(UF_DEAD) && squad->getUnitCount() > 0) {
            const Vector3 d = squad->calcCenter(true) - start;
            farthest = std::max(farthest, std::hypot(d.x, d.z));
        }
    EXPECT_GT(farthest, 100.0f) << "no attacking squad marched on after the load";
}
