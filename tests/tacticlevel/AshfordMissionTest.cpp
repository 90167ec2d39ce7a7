/** @file AshfordMissionTest.cpp The first map's battle run headless to its end with its own mission script: won or lost. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"

#include <algorithm>
#include <vector>

#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

namespace {

using ashfordtest::AshfordBattle;

TEST(AshfordMission, TheFirstMapsMissionIsWonWhenTheEnemySquadsAreGoneAndLostWhenOursAre)
{
    for (const bool enemyGone : {true, false}) {
        SCOPED_TRACE(enemyGone ? "the attackers' squads gone" : "the defenders' squads gone");
        AshfordBattle b;
        CTacticLevel& level = *b.level;
        ASSERT_EQ(level.getBaseName(), "Ashford");
        ASSERT_EQ(level.getMyPlayerId(), 0);
        LevelUnitsPart& units = *level.getParts().units;
        // Three rifle squads and a battery of field guns against seven rifle squads.
        ASSERT_EQ(units.squadCount(0), 4);
        ASSERT_EQ(units.squadCount(1), 7);
        // Both sides fight: the battle runs, the script's task is set.
        LogCapture log;
        b.play(30);
        EXPECT_FALSE(level.isResultDecided());
        for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
        ASSERT_TRUE(level.getTaskList());
        ASSERT_EQ(level.getTaskList()->getTasks().size(), 2u);
        EXPECT_EQ(level.getTaskList()->getTasks()[0]->name, "ashford_hold");
        EXPECT_EQ(level.getTaskList()->getTasks()[1]->name, "ashford_guns");
        EXPECT_FALSE(level.getTaskList()->isTaskCompleted("ashford_guns"));
        units.removePlayer(enemyGone ? 1 : 0);
        b.play(600);
        EXPECT_TRUE(level.isResultDecided());
        EXPECT_EQ(level.isWon(), enemyGone);
        EXPECT_EQ(level.getResultText(), enemyGone ? "IDS_YOU_WIN_THIS_BATTLE" : "IDS_YOU_LOSE_THIS_BATTLE");
        EXPECT_TRUE(level.isFinished());
        // The script itself ended it: its task is done when won, failed when lost.
        EXPECT_EQ(level.getTaskList()->isTaskCompleted("ashford_hold"), enemyGone);
        EXPECT_EQ(level.getTaskList()->isTaskCompleted("ashford_guns"), enemyGone) << "the battery came through only with its side";
        EXPECT_EQ(level.continueCampaign(), enemyGone);
    }
}

/// Where the crows are, in no particular order.
std::vector<Vector3> crowPlaces()
{
    std::vector<Vector3> out;
    TLUnitManager* units = TLUnitManager::getInstance();
    for (int i = 0; units && i < units->getUnitCount(); ++i) {
        TLBaseUnit* unit = units->getUnit(i);
        if (unit->getSquad() && unit->getSquad()->getTemplateName() == "IDS_ANIMAL_CROW") out.push_back(unit->getPosition());
    }
    return out;
}

TEST(AshfordMission, ASavedBattleBringsItsCrowsBackWhereTheyWereInsteadOfScatteringNewOnes)
{
    AshfordBattle b("4");
    b.play(5);
    const std::vector<Vector3> saved = crowPlaces();
    ASSERT_FALSE(saved.empty()) << "the map's crows are scattered when the battle loads";
    const std::string save = b.dir / "battle.sav";
    ASSERT_TRUE(b.level->saveGame(save, nullptr));
    b.play(20);
    ASSERT_TRUE(b.level->loadGame(save, nullptr));
    // The same crows at the same places; the squads may come back in another order.
    std::vector<Vector3> loaded = crowPlaces();
    ASSERT_EQ(loaded.size(), saved.size());
    for (const Vector3& p : saved) {
        const auto match = std::find_if(loaded.begin(), loaded.end(), [&](const Vector3& q) { return (p - q).length() < 0.01f; });
        ASSERT_NE(match, loaded.end()) << "no crow at " << p.x << ", " << p.y << ", " << p.z;
        loaded.erase(match);
    }
}

}  // namespace
