/** @file AshfordMissionTest.cpp The first map's battle run headless to its end with its own mission script: won or lost. */
#include <gtest/gtest.h>

#include "AshfordBattle.h"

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
        // Three rifle squads and a battery of field guns against six rifle squads and a tank.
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
        EXPECT_EQ(level.getTaskList()->getTasks()[1]->name, "ashford_tank");
        EXPECT_FALSE(level.getTaskList()->isTaskCompleted("ashford_tank"));
        units.removePlayer(enemyGone ? 1 : 0);
        b.play(600);
        EXPECT_TRUE(level.isResultDecided());
        EXPECT_EQ(level.isWon(), enemyGone);
        EXPECT_EQ(level.getResultText(), enemyGone ? "IDS_YOU_WIN_THIS_BATTLE" : "IDS_YOU_LOSE_THIS_BATTLE");
        EXPECT_TRUE(level.isFinished());
        // The script itself ended it: its task is done when won, failed when lost.
        EXPECT_EQ(level.getTaskList()->isTaskCompleted("ashford_hold"), enemyGone);
        EXPECT_EQ(level.getTaskList()->isTaskCompleted("ashford_tank"), enemyGone) << "the tank went with its side";
        EXPECT_EQ(level.continueCampaign(), enemyGone);
    }
}

}  // namespace
