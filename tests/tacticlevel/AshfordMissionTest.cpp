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
        ASSERT_EQ(units.squadCount(0), 3);
        ASSERT_EQ(units.squadCount(1), 6);
        // Both sides fight: the battle runs, the script's task is set.
        LogCapture log;
        b.play(30);
        EXPECT_FALSE(level.isResultDecided());
        EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
        ASSERT_TRUE(level.getTaskList());
        ASSERT_EQ(level.getTaskList()->getTasks().size(), 1u);
        EXPECT_EQ(level.getTaskList()->getTasks()[0]->name, "ashford_hold");
        units.removePlayer(enemyGone ? 1 : 0);
        b.play(600);
        EXPECT_TRUE(level.isResultDecided());
        EXPECT_EQ(level.isWon(), enemyGone);
        EXPECT_EQ(level.getResultText(), enemyGone ? "IDS_YOU_WIN_THIS_BATTLE" : "IDS_YOU_LOSE_THIS_BATTLE");
        EXPECT_TRUE(level.isFinished());
        // The script itself ended it: its task is done when won, failed when lost.
        EXPECT_EQ(level.getTaskList()->isTaskCompleted("ashford_hold"), enemyGone);
        EXPECT_EQ(level.continueCampaign(), enemyGone);
    }
}

}  // namespace
