/** @file AttackTest.cpp Air attacks and bombing: plane against plane, strafing soldiers, balloons, dive and level bombing. */
#include "units/air/AirTestSupport.h"

using namespace airtest;
using namespace AIPlaneCommands;
using namespace planeflight;

namespace {

// Checks the attack commands in a battle whose weapons face only records what the planes hand
// over. No bomb flies here, so landing() works out the impact from the recorded start and
// velocity. Commands go into a plane's main queue, steps() advances the battle, and a test waits
// for an empty queue, a death or a step limit before it looks at the records.
class AttackTest : public AirBattle {};

TEST_F(AttackTest, DiveBombFallsOnTheTarget)
{
    // Targets ahead, beside and behind the bomber: the programme turns round as needed.
    const Vector3 targets[] = {Vector3(0, 0, -4000), Vector3(2500, 0, -500), Vector3(0, 0, 3000)};
    for (const Vector3& target : targets) {
        TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 600, 0));
        // The recorder is shared by the rounds, so the last round's bomb must go before this one
        // is counted.
        weapons.shots.clear();
        p->addCommand(new AICDiveBombing(target));
        // runUntilDone gives −1 when the limit runs out, so a positive result means the dive was
        // finished.
        EXPECT_GT(runUntilDone(p, 6000), 0);
        const std::vector<AirShot> bombs = weapons.bombs();
        ASSERT_EQ(bombs.size(), 1u);
        const AirShot& bomb = bombs[0];
        EXPECT_EQ(bomb.weapon, "test_bomb");
        EXPECT_LT(bomb.velocity.y, 0.0f);  // dropped in the dive
        const Vector3 hit = landing(bomb, 0.0f);
        EXPECT_LT((hit - target).length(), 120.0f) << target.x << "," << target.z;
        // Takes the plane out so that the next round's bomber starts from the same point without
        // it.
        manager->removeUnit(p, false);
    }
}

TEST_F(AttackTest, DiveStartsFartherOutHigherAndFaster)
{
    const Vector3 target(0, 0, 0);
    // Walks in from 20000 in steps of 1 until the dive may start, which gives the farthest
    // starting distance to within 1. If no distance will do, the result is 0 and the comparisons
    // below fail.
    auto startDistance = [&](float height, float speed) {
        float d = 20000.0f;
        while (!diveBombStart(Vector3(0, height, d), speed, target) && d > 0.0f) d -= 1.0f;
        return d;
    };
    // Each comparison changes one value against this base: the height from 800 to 1600, or the
    // speed from 300 to 400.
    const float base = startDistance(800.0f, 300.0f);
    EXPECT_GT(startDistance(1600.0f, 300.0f), base);
    EXPECT_GT(startDistance(800.0f, 400.0f), base);
}

TEST_F(AttackTest, LevelBombingScattersByPrecisionAndDropsASeededStick)
{
    struct Case {
        const char* row;
        // The largest offset allowed on x and on z: 0 for "bomber" with precision 100, and 100 for
        // "rough" with precision 0.
        float spread;
    } cases[] = {{"bomber", 0.0f}, {"rough", 100.0f}};
    for (const Case& c : cases) {
        // Seeding anew in each round makes the scatter repeatable and independent of the tests and
        // rounds before it.
        RandomTable::init(7);
        // The "bomber" row makes a squad of two, but plane() returns only its first, so the order
        // goes to a single plane.
        TLPlaneUnitEx* p = plane(c.row, 0, Vector3(0, 900, 2000));
        weapons.shots.clear();
        const Vector3 called(0, 0, -2000);
        auto* run = new AICLevelBombing(called);
        p->addCommand(run);
        // The command runs for one step before its aim point is read. The axes are checked
        // separately, so an offset of 100 on both, about 141 from the called point, still passes.
        steps(1, true);
        const Vector3 aim = run->getAimPoint();
        EXPECT_LE(std::fabs(aim.x - called.x), c.spread + 1e-3f);
        EXPECT_LE(std::fabs(aim.z - called.z), c.spread + 1e-3f);
        if (c.spread == 0.0f) {
            EXPECT_EQ(aim, called);
        }
        int firstDrop = -1, lastDrop = -1;
        // Stops at the seventh bomb or after 600 steps. Comparing the count around each step finds
        // the steps of the first and the last drop.
        for (int i = 0; i < 600 && weapons.bombs().size() < 7; ++i) {
            const size_t before = weapons.bombs().size();
            steps(1, true);
            if (weapons.bombs().size() > before) {
                if (firstDrop < 0) firstDrop = i;
                lastDrop = i;
            }
        }
        const std::vector<AirShot> bombs = weapons.bombs();
        ASSERT_EQ(bombs.size(), 7u);
        // Seven bombs leave six gaps: if the first falls at i = 100, the last must fall at i =
        // 142.
        EXPECT_EQ(lastDrop - firstDrop, 6 * 7);  // 7 bombs, 7 steps apart
        const Vector3 heading = frameOf(*p).h;
        // Each bomb may stray sideways from the plane's heading by 0.04 radians, about 2.3
        // degrees; the flat direction leaves its falling speed out of the angle.
        for (const AirShot& bomb : bombs) {
            const Vector3 flat = flatDirection(Vector3::ZERO, bomb.velocity);
            EXPECT_LE(safeAcos(flat.dotProduct(heading)), 0.04f + 1e-3f);
        }
        // The first bomb falls about the release distance short (it leaves 50 below the plane).
        EXPECT_LT((landing(bombs[0], aim.y) - aim).length(), 240.0f + 40.0f);
        manager->removeUnit(p, false);
    }
}

TEST_F(AttackTest, DropOfAnUnknownWeaponFallsBackToTheDefaultBomb)
{
    // This row's weapon is "rifle", which the recorder does not call a bomb, so the drop has to
    // take "DefAirBomb".
    TLPlaneUnitEx* p = plane("gunner", 0, Vector3(0, 900, 0));
    p->addCommand(new AICDropBomb(2, 3));
    p->addCommand(new AICDropBomb(0, 3));  // refused
    EXPECT_EQ(p->getMainQueue()->size(), 1u);
    // The first bomb falls on step 1 and the second three steps later, on step 4, which also ends
    // the command.
    EXPECT_EQ(runUntilDone(p, 10), 4);
    ASSERT_EQ(weapons.shots.size(), 2u);
    EXPECT_EQ(weapons.shots[0].weapon, "DefAirBomb");
    // The bomb leaves 50 below the plane: 900 − 50 = 850.
    EXPECT_NEAR(weapons.shots[0].start.y, 850.0f, 1e-3f);
}

TEST_F(AttackTest, FighterShootsDownAPlaneThatFallsAndDies)
{
    // The hunter starts 1500 behind the prey and 200 above it, and the prey is slowed to half the
    // row's speed so that it can be caught.
    TLPlaneUnitEx* hunter = plane("fighter", 0, Vector3(0, 700, 1500));
    TLPlaneUnitEx* prey = plane("scout", 1, Vector3(200, 500, 0));
    prey->setSpeed(150.0f);
    prey->addCommand(new AICJustMove);  // flies away straight on
    hunter->addCommand(new AICAttackPlane(prey));
    int n = 0;
    while (!prey->hasFlag(UF_DEAD) && n++ < 4000) steps(1, true);
    ASSERT_TRUE(prey->hasFlag(UF_DEAD));
    EXPECT_FALSE(prey->hasFlag(UF_VISIBLE));          // the wreck is gone from sight
    EXPECT_LT(prey->getPosition().y, 1.0f);           // it reached the ground
    // The hunter's command gets one more step to notice that its target is dead.
    steps(1, true);
    EXPECT_FALSE(hunter->getMainQueue()->isExecuting("AICAttackPlane"));
    EXPECT_EQ(player(1)->reserve[1], 0);  // a plane sent down by another does not touch the reserve
}

TEST_F(AttackTest, StrafingKillsAtMostFiveAroundTheSoldier)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 600, 2500));
    std::vector<TLBaseUnit*> men;
    for (int i = 0; i < 7; ++i) men.push_back(unit(UnitType::soldier, Vector3(10.0f * float(i), 0, 0), 1));
    TestUnit* far = unit(UnitType::soldier, Vector3(400, 0, 0), 1);
    // The soldier attacked stands at x = 30 in the middle of the row, the others 10 to 30 from
    // him, while the far one is 370 away.
    p->addCommand(new AICAttackSoldier(men[3]));
    int n = 0;
    while (!p->getMainQueue()->isEmpty() && n++ < 4000) steps(1, true);
    int dead = 0;
    for (TLBaseUnit* m : men) dead += m->hasFlag(UF_DEAD);
    EXPECT_EQ(dead, 5);
    EXPECT_FALSE(far->hasFlag(UF_DEAD));
    EXPECT_GT(p->getPosition().y, 150.0f);  // the dive never reached the ground
}

TEST_F(AttackTest, AttackOnALandedBalloonEndsAtOnceAndARaisedOneIsKilled)
{
    TLBalloneUnit* down = balloonAt(1, Vector3(0, 0, -2000));
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 700, 0));
    p->addCommand(new AICAttackBallone(down));
    // Queued behind the attack, so the plane has a command to pass on to when the attack ends.
    p->addCommand(new AICFlyStraight(Vector3(0, 700, -100000)));
    // The balloon squad's own look round (one step in 30, by the process's step count and its
    // number) would raise it on this very step when no plane is near it.
    air.aiStopped = true;
    steps(1, true);
    air.aiStopped = false;
    EXPECT_FALSE(p->getMainQueue()->isExecuting("AICAttackBallone"));

    TLBalloneUnit* up = balloonAt(1, Vector3(1500, 500, -3000));
    // Clearing both flags by hand makes the balloon count as raised at once, without playing its
    // ascent.
    up->setFlag(TLBalloneUnit::kLanded | UF_ROOT_ONLY, false);
    // The straight flight is still in the queue and would run ahead of the new attack.
    p->clearCommands(false);
    p->addCommand(new AICAttackBallone(up));
    int n = 0;
    while (!up->hasFlag(UF_DEAD) && n++ < 4000) steps(1, true);
    EXPECT_TRUE(up->hasFlag(UF_DEAD));
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // recorded.
    ASSERT_FALSE(weapons.explosions.empty());
    EXPECT_EQ(weapons.explosions.back().first, "DeadTank");
}

TEST_F(AttackTest, TargetThatLeavesTheMapOrIsDeletedEndsTheAttack)
{
    TLPlaneUnitEx* p = plane("fighter", 0, Vector3(0, 700, 0));
    TLPlaneUnitEx* prey = plane("scout", 1, Vector3(0, 500, -3000));
    TestUnit* tank = unit(UnitType::tank, Vector3(0, 0, -3000), 1);
    // The three commands run in order, so the one executing tells which targets have been given
    // up. The last needs no target and shows that both attacks have ended.
    p->addCommand(new AICAttackPlane(prey));
    p->addCommand(new AICDiveBombingMoving(tank));
    p->addCommand(new AICStayAtPlace());
    steps(5, true);
    prey->clearCommands(false);
    prey->addCommand(new AICWaitOnBase);  // back to its base, far off the map
    steps(2, true);
    EXPECT_TRUE(p->getMainQueue()->isExecuting("AICDiveBombingMoving"));
    // From here on the tank pointer must not be used; the dive command has to let go of its target
    // by itself.
    manager->removeUnit(tank, true);
    steps(2, true);
    EXPECT_TRUE(p->getMainQueue()->isExecuting("AICStayAtPlace"));
}

}  // namespace
