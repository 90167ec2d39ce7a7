/** @file BalloonTest.cpp Observation balloons: rise and descent with the view factor, spotting for the artillery, the automatic decision. */
#include "units/air/AirTestSupport.h"

using namespace airtest;

namespace {

class BalloonTest : public AirBattle {
protected:
    void SetUp() override
    {
        AirBattle::SetUp();
        player(0)->warAI = false;  // the local player's balloons move only when told
    }
    /// A field gun of the player at the point; `machineGun` marks the kind never zeroed in.
    TestUnit* gun(int player, const Vector3& at, bool machineGun = false)
    {
        TestUnit* g = unit(UnitType::ArtilleryUnit, at, player);
        if (machineGun) g->setFlag(TLBalloneUnit::kArtilleryMachineGun | UF_ROOT_ONLY, true);
        return g;
    }
    /// Steps until the balloon's main queue holds only its look (the move has ended).
    int settle(TLBalloneUnit* b, int limit = 400)
    {
        for (int i = 1; i <= limit; ++i) {
            steps(1, true);
            if (!b->getMainQueue()->findCommandInTree("AICBalloneMove")) return i;
        }
        return -1;
    }
};

TEST_F(BalloonTest, RiseTakesTwoHundredFiftyStepsAndDoublesTheView)
{
    TLBalloneUnit* b = balloonAt(0, Vector3(0, 0, 0));
    TLBaseSquad* squad = b->getSquad();
    const float radius = squad->getViewRadius();
    EXPECT_TRUE(b->isLanded());
    b->toggleHeight();
    steps(1, true);
    EXPECT_FALSE(b->isLanded());  // no longer landed from the start of the rise
    EXPECT_NEAR(squad->getViewFactor(), 1.004f, 1e-4f);
    EXPECT_EQ(settle(b) + 1, 250);
    EXPECT_FLOAT_EQ(b->getPosition().y, 500.0f);
    EXPECT_NEAR(squad->getViewFactor(), 2.0f, 1e-4f);
    EXPECT_NEAR(squad->getViewRadius(), 2.0f * radius, 0.05f);
    EXPECT_TRUE(b->getMainQueue()->isExecuting("AICBalloneLook"));
    b->toggleHeight();
    steps(1, true);
    EXPECT_TRUE(b->isLanded());  // landed from the start of the descent
    settle(b);
    EXPECT_FLOAT_EQ(b->getPosition().y, 0.0f);
    EXPECT_NEAR(squad->getViewFactor(), 1.0f, 1e-4f);
}

TEST_F(BalloonTest, RaisedBalloonZeroesInItsOwnArtilleryNearby)
{
    TLBalloneUnit* b = balloonAt(0, Vector3(0, 0, 0));
    struct Case {
        const char* what;
        TestUnit* gun;
        bool zeroedWhenRaised;
    } cases[] = {
        {"own gun near", gun(0, Vector3(3000, 0, 0)), true},
        {"own machine gun", gun(0, Vector3(100, 0, 0), true), false},
        {"own gun too far", gun(0, Vector3(7000, 0, 0)), false},
        {"enemy gun", gun(1, Vector3(200, 0, 0)), false},
    };
    b->toggleHeight();
    settle(b);
    for (const Case& c : cases) EXPECT_EQ(c.gun->hasFlag(TLBalloneUnit::kArtilleryZeroIn), c.zeroedWhenRaised) << c.what;
    b->toggleHeight();
    settle(b);
    for (const Case& c : cases) EXPECT_FALSE(c.gun->hasFlag(TLBalloneUnit::kArtilleryZeroIn)) << c.what;
}

TEST_F(BalloonTest, ToggleDuringTheRiseTurnsBackFromWhereItIs)
{
    TLBalloneUnit* b = balloonAt(0, Vector3(0, 0, 0));
    TestUnit* g = gun(0, Vector3(50, 0, 0));
    b->toggleHeight();
    steps(100, true);
    const float reached = b->getPosition().y;
    EXPECT_GT(reached, 150.0f);
    b->toggleHeight();  // the interrupted rise still zeroes the gun in
    EXPECT_TRUE(g->hasFlag(TLBalloneUnit::kArtilleryZeroIn));
    steps(1, true);
    EXPECT_LT(b->getPosition().y, reached);
    settle(b);
    EXPECT_FLOAT_EQ(b->getPosition().y, 0.0f);
    EXPECT_FALSE(g->hasFlag(TLBalloneUnit::kArtilleryZeroIn));
}

TEST_F(BalloonTest, ComputerBalloonRisesWithoutAircraftAndComesDownUnderThreat)
{
    TLBalloneUnit* b = balloonAt(1, Vector3(0, 0, 0));
    steps(31, true);  // one check at least
    settle(b);
    EXPECT_FALSE(b->isLanded());
    EXPECT_FLOAT_EQ(b->getPosition().y, 500.0f);
    // An enemy plane overhead: with a sure chance the next check takes the balloon down.
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(100, 700, 0));
    p->addCommand(new AIPlaneCommands::AICStayAtPlace());
    CVarSet sure(CVar_Find("d_ProbToBalloneDown"), "1");
    steps(31, true);
    EXPECT_TRUE(b->isLanded());
}

TEST_F(BalloonTest, LocalPlayersBalloonStaysPutWhileItsWarAIIsOff)
{
    TLBalloneUnit* b = balloonAt(0, Vector3(0, 0, 0));
    steps(95, true);
    EXPECT_TRUE(b->isLanded());
    EXPECT_FLOAT_EQ(b->getPosition().y, 0.0f);
}

TEST_F(BalloonTest, DeadBalloonExplodesAboveItselfAndStopsUpdating)
{
    TLBalloneUnit* b = balloonAt(1, Vector3(0, 0, 0));
    b->kill(false);
    ASSERT_EQ(weapons.explosions.size(), 1u);
    EXPECT_EQ(weapons.explosions[0].first, "DeadTank");
    EXPECT_EQ(weapons.explosions[0].second, Vector3(0, 130, 0));
    steps(5, true);
    EXPECT_TRUE(b->getMainQueue()->isEmpty());
}

}  // namespace
