/** @file FlightTest.cpp The flight model: attitude, straight flight, climbs and dives, turn geometry, turns and pursuit. */
#include "units/air/AirTestSupport.h"

#include "world/Landscape.h"

using namespace airtest;
using namespace AIPlaneCommands;
using namespace planeflight;

namespace {

// Every test here puts a plane of the row "fighter" in the battle, mostly queues commands on it
// and then steps. A second is 30 steps and the fighter flies 300 a second, so it covers 10 a step;
// many limits below are one or two such steps.
class FlightTest : public AirBattle {};

TEST_F(FlightTest, AttitudeOfKnownOrientations)
{
    // Both angles are read in the range 0 to 2π, so a nose 0.3 down comes out as 2π − 0.3, about
    // 5.98, and not as −0.3. With the nose straight up the roll of 0.7 is not reported: the bank
    // must read 0 there.
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 500, 0));
    struct Case {
        const char* what;
        Quaternion rotation;
        float pitch, bank;
    } cases[] = {
        {"level", Quaternion::IDENTITY, 0.0f, 0.0f},
        {"nose up 0.3", turned(0.3f, Vector3(1, 0, 0)), 0.3f, 0.0f},
        {"nose down 0.3", turned(-0.3f, Vector3(1, 0, 0)), kTwoPi - 0.3f, 0.0f},
        {"inverted", turned(kPi, Vector3(0, 0, 1)), kPi, kPi},
        {"left wing down 0.4", turned(0.4f, Vector3(0, 0, 1)), 0.0f, 0.4f},
        {"straight up, rolled", turned(0.5f * kPi, Vector3(1, 0, 0)) * turned(0.7f, Vector3(0, 0, 1)), 0.5f * kPi, 0.0f},
    };
    // One plane serves all cases, since setRotation replaces the whole attitude and no step is run
    // between them.
    for (const Case& c : cases) {
        p->setRotation(c.rotation);
        const Frame fr = frameOf(*p);
        EXPECT_NEAR(pitchOf(fr), c.pitch, 1e-3f) << c.what;
        EXPECT_NEAR(bankOf(fr), c.bank, 1e-3f) << c.what;
    }
}

TEST_F(FlightTest, PitchDownToMinusOneTakesThirtyStepsAndSnaps)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 800, 0));
    p->addCommand(new AICFlyPitchTo(-1.0f));
    // The nose turns 1 radian at 1 radian a second, which is 30 steps; the bounds leave room for
    // the first and last step.
    const int n = runUntilDone(p, 100);
    EXPECT_GE(n, 28);
    EXPECT_LE(n, 31);
    // The limit of 1e-4 is far below the turn of one step, 1/30 or about 0.033, so this holds only
    // if the last step sets the wanted angle instead of stopping near it.
    EXPECT_NEAR(pitchOf(frameOf(*p)), kTwoPi - 1.0f, 1e-4f);
    EXPECT_LT(p->getPosition().y, 800.0f);  // it flew on, nose going down
}

TEST_F(FlightTest, LevelPlaneFinishesPitchAtOnceWithoutMoving)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 800, 0));
    p->addCommand(new AICFlyPitchTo(0.0f));
    p->addCommand(new AICJustFlyDistance(0.0f));  // refused when added
    // The zero distance must be turned away by addCommand itself; if it were queued, the size
    // would be 2.
    EXPECT_EQ(p->getMainQueue()->size(), 1u);
    steps(1, true);
    EXPECT_TRUE(p->getMainQueue()->isEmpty());
    // Compared exactly: a command that finds its goal already met has to end before it flies the
    // step, or the plane would stand 10 further on.
    EXPECT_EQ(p->getPosition(), Vector3(0, 800, 0));
}

TEST_F(FlightTest, RollBackToLevelTurnsTheOtherWay)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 800, 0));
    // Starting at a bank of 0.3, the short way to level is down through 0.3. Going the other way
    // would mean almost a full turn, through π and on to 2π.
    p->setRotation(turned(0.3f, Vector3(0, 0, 1)));
    p->addCommand(new AICFlyRollTo(0.0f));
    const int n = runUntilDone(p, 40);
    EXPECT_GT(n, 5);
    // The roll may stop up to 2/30, about 0.067, short of level. A plane rolled past level would
    // read close to 2π and fail here, so it has to stop on the side it came from.
    EXPECT_LT(bankOf(frameOf(*p)), 2.0f / 30.0f + 1e-4f);
}

TEST_F(FlightTest, DistancesAndStraightFlight)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 500, 0));
    p->addCommand(new AICJustFlyDistance(10.0f));  // 300 / 30 = 10 in one step
    EXPECT_EQ(runUntilDone(p, 5), 1);
    // A plane with the identity rotation heads along −z, which is why flying forward lowers z. The
    // other tests count on this when they place points ahead or behind.
    EXPECT_NEAR(p->getPosition().z, -10.0f, 1e-3f);
    p->addCommand(new AICFlyStraight(Vector3(0, 1000, -2000)));
    steps(1, true);
    EXPECT_FLOAT_EQ(p->getPosition().y, 1000.0f);  // put at the point's altitude at once
    EXPECT_GT(runUntilDone(p, 400), 0);
    EXPECT_LT((p->getPosition() - Vector3(0, 1000, -2000)).length(), 20.0f + 1e-3f);  // the next step would reach it
}

TEST_F(FlightTest, ClimbsEndAtTheAltitudeOrLevelOffHalfWay)
{
    // A change of 2000 or −300 leaves room to reach the full climb or dive pitch. One of 20 does
    // not: the plane has to start levelling off before it gets that steep.
    struct Case {
        float climb;
        bool reachesClimbPitch;
    } cases[] = {{2000.0f, true}, {20.0f, false}, {-300.0f, true}};
    for (const Case& c : cases) {
        TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 1000, 0));
        p->addCommand(new AICDiveClimb(c.climb, false));
        float steepest = 0.0f;
        int n = 0;
        // The count keeps a climb that does not end from hanging the test; the check after the
        // loop then reports it by its climb value.
        while (!p->getMainQueue()->isEmpty() && n++ < 2000) {
            steps(1, true);
            const float pitch = pitchOf(frameOf(*p));
            // Folds the 0 to 2π pitch into a signed angle and drops the sign, so climbs and dives
            // share one measure. A dive reading 6.0 becomes 6.0 − 6.283 = −0.283 and counts as
            // 0.283.
            steepest = std::max(steepest, std::fabs(pitch > kPi ? pitch - kTwoPi : pitch));
        }
        EXPECT_TRUE(p->getMainQueue()->isEmpty()) << c.climb;
        if (c.reachesClimbPitch) {
            EXPECT_NEAR(p->getPosition().y, 1000.0f + c.climb, 5.0f) << c.climb;  // levelled off within the band
            EXPECT_NEAR(steepest, kClimbPitch, 0.05f) << c.climb;
        } else {
            EXPECT_LT(steepest, kClimbPitch - 0.1f) << c.climb;
            EXPECT_NEAR(p->getPosition().y, 1000.0f + c.climb, 15.0f) << c.climb;
        }
        // Each case gets a fresh plane at 1000, so the last one is taken out of the battle first.
        manager->removeUnit(p, false);
    }
}

TEST_F(FlightTest, TurnGeometry)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 500, 0));
    const Frame fr = frameOf(*p);
    // The radius is that of the circle which touches the heading at the plane and passes through
    // the point: distance squared over twice the sideways offset. For (−100, −100) that is 20000 /
    // 200 = 100, for 600 to the side 360000 / 1200 = 300. With no sideways offset the result is
    // the huge 1e8, in effect a straight line.
    struct Case {
        const char* what;
        Vector3 point;
        float radius;
    } cases[] = {
        {"straight behind", Vector3(0, 500, 50), 1.0e8f},
        {"left and ahead", Vector3(-100, 500, -100), 100.0f},
        {"right and ahead", Vector3(100, 500, -100), 100.0f},
        {"beside at 600", Vector3(600, 500, 0), 300.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(radiusThrough(fr, c.point), c.radius, c.radius * 1e-4f) << c.what;
    // The left turn circle of radius 300 has its centre 300 to the left. The point lies √(200² +
    // 100²), about 224, from it, so no turn of that radius reaches it and −1 is returned in place
    // of a length.
    EXPECT_EQ(runInLength(fr, Vector3(-100, 500, -100), 300.0f), -1.0f);  // inside the turn circle
    EXPECT_NEAR(runInLength(fr, Vector3(0, 500, -400), 300.0f), 400.0f, 1.0f);
}

TEST_F(FlightTest, TurningAroundDrawsACircleOfTheTurnRadius)
{
    // Half a turn at 1 rad/s and speed 300: the plane ends about 2R = 600 to the side, heading back.
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 500, 0));
    // The point lies 5000 straight behind, as the plane starts out heading along −z.
    p->addCommand(new AICFlatRotateToPoint(Vector3(0, 500, 5000)));
    const int n = runUntilDone(p, 200);
    // The turn is a little over half a circle: ending 600 to the side, the plane must turn a
    // further atan(600 / 5000), about 0.12, to face the point. That makes some 98 steps against
    // the 94 of π, well inside the margin of 8.
    EXPECT_NEAR(float(n), kPi * 30.0f, 8.0f);  // about π seconds of turning
    EXPECT_NEAR(std::fabs(p->getPosition().x), 600.0f, 25.0f);
    EXPECT_NEAR(p->getPosition().y, 500.0f, 1e-3f);
    // The heading is compared with the direction from where the plane is now, not from where it
    // began.
    EXPECT_LT(safeAcos(frameOf(*p).h.dotProduct(flatDirection(p->getPosition(), Vector3(0, 500, 5000)))), 0.002f);
}

TEST_F(FlightTest, ApproachToAPointInsideTheTurnCircleTurnsAwayFirst)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 500, 0));
    p->addCommand(new AICFlatRotateFromPoint(Vector3(0, 500, 50), 1.5f));  // behind: done at once
    steps(1, true);
    EXPECT_EQ(p->getPosition(), Vector3(0, 500, 0));
    // This point is about 141 away but inside the left turn circle, so a plane that simply turned
    // towards it would circle round it without reaching it.
    const Vector3 target(-100, 500, -100);
    p->addCommand(new AICMoveTo(target));
    float farthest = 0.0f;
    int n = 0;
    while (!p->getMainQueue()->isEmpty() && n++ < 2000) {
        steps(1, true);
        farthest = std::max(farthest, (p->getPosition() - target).length());
        if (n == 20) {
            EXPECT_GT(p->getPosition().x, 0.0f);  // away to the right of a point on the left
        }
    }
    EXPECT_TRUE(p->getMainQueue()->isEmpty());
    // From 141 away the plane must first open the distance past 300; this shows the detour, while
    // the next check shows the arrival.
    EXPECT_GT(farthest, 300.0f);
    EXPECT_LT((p->getPosition() - target).length(), 20.0f + 1e-3f);
}

TEST_F(FlightTest, PursuitCatchesAMovingUnitAndEndsWhenItDies)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 500, 0));
    // The truck is put at the plane's own altitude, so the chase stays level and the final
    // distance is mostly a flat one.
    TestUnit* truck = unit(UnitType::tank, Vector3(800, 500, -300), 1);
    p->addCommand(new AICMoveToMoving(truck));
    int n = 0;
    while (!p->getMainQueue()->isEmpty() && n++ < 3000) {
        // The truck moves before each step at 2 against the plane's 10, so the pursuit must aim at
        // its present place each time.
        truck->setPosition(truck->getPosition() + Vector3(2.0f, 0.0f, 0.0f));  // 60 a second along x
        steps(1, true);
    }
    EXPECT_TRUE(p->getMainQueue()->isEmpty());
    EXPECT_LT((p->getPosition() - truck->getPosition()).length(), 12.0f);

    // This target is thousands of units away and three steps cover 30, so the queue can empty only
    // because the target died, not because it was caught.
    TestUnit* other = unit(UnitType::tank, Vector3(-3000, 500, -3000), 1);
    p->addCommand(new AICMoveToMoving(other));
    steps(3, true);
    other->setFlag(UF_DEAD, true);
    steps(1, true);
    EXPECT_TRUE(p->getMainQueue()->isEmpty());
}

TEST_F(FlightTest, LivingPlaneNeverGoesUnderTheLandscapeButAFallingOneDoes)
{
    CLandscape land(nullptr);
    ASSERT_TRUE(land.Create(64, 64, 200.0f));
    const float ground = land.GetHeight(Vector3(500, 0, -500));
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(500, ground + 100.0f, -500));
    // With true the number is an altitude to reach; with false, as in the climb test, it is a
    // change of height.
    p->addCommand(new AICDiveClimb(ground - 400.0f, true));  // an altitude under the ground
    EXPECT_GT(runUntilDone(p, 600), 0);
    EXPECT_GE(p->getPosition().y, ground + TLPlaneUnitEx::kGroundClearance - 1e-3f);
    // The falling state must be set before the plane is moved, as setPosition holds a living plane
    // at the clearance above the ground.
    p->setFalling(true);
    p->setPosition(Vector3(500, ground - 5.0f, -500));
    EXPECT_FLOAT_EQ(p->getPosition().y, ground - 5.0f);
}

}  // namespace
