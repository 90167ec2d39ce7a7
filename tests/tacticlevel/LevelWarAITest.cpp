/** @file LevelWarAITest.cpp Every computer player of the level gets a war AI that the level switches and steps. */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "tacticai/ai/TLWarAI.h"
#include "tacticlevel/level/LevelWarAI.h"
#include "tacticlevel/level/TLPlayer.h"

namespace {

using leveltest::LevelFixture;

struct LevelWarAITest : ::testing::Test, LevelFixture {
    LevelWarAITest() { InstallLevelWarAI(); }
    ~LevelWarAITest() override
    {
        level.reset();
        TLPlayer::partMakers().warAI = nullptr;
    }
};

}  // namespace

TEST_F(LevelWarAITest, ComputerPlayersGetARunningWarAIAndTheLocalPlayerAndTheAnimalsNone)
{
    CTacticLevel& level = make();
    level.createPlayer("Ostland");
    level.createPlayer("Westmark");
    level.createAnimalsPlayer();
    ASSERT_TRUE(level.getTLPlayer(0)->hasWarAI());
    EXPECT_FALSE(level.getTLPlayer(2)->hasWarAI());
    TLMainWarAI* local = TLMainWarAI::forPlayer(0);
    TLMainWarAI* computer = TLMainWarAI::forPlayer(1);
    ASSERT_TRUE(local && computer);
    EXPECT_FALSE(local->enabled);
    EXPECT_TRUE(computer->enabled);
    EXPECT_EQ(computer->getPlayerId(), 1);
    level.setAIStopped(true);
    EXPECT_FALSE(computer->enabled);
    level.setAIStopped(false);
    EXPECT_TRUE(computer->enabled);
    // The level's step drives the AI once the battle has started: with no zones it retries every step.
    auto* part = dynamic_cast<LevelWarAIPart*>(level.getTLPlayer(1)->getWarAI());
    ASSERT_NE(part, nullptr);
    part->update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(computer->timer, 0.0f);
    level.removePlayer(1);
    EXPECT_EQ(TLMainWarAI::forPlayer(1), nullptr) << "the AI goes with its player";
}
