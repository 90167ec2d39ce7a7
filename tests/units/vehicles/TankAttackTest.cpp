/** @file TankAttackTest.cpp A tank's attack (mounts firing, running infantry over, backing off, repositioning) and its patrol. */
#include "VehicleTestSupport.h"

#include "engine/command/CommandBlocks.h"

using namespace vehicletest;

namespace {

// Shared by the attack tests: it builds an attack order and then looks inside the tank's queue, so
// a test can check what the attack planned for the hull as well as where shells land. The tank
// stays on side 1 and its targets on side 0.
class Attacks : public VehicleBattle {
protected:
    // The cursor name is cleared because a name such as "patrol" turns the same kind of order into
    // another command. Without the player flag the attack arrives wrapped in a block, which
    // attackOf() does not look into.
    static TLTarget attackOn(TLBaseUnit* target, bool player)
    {
        TLTarget t;
        t.addUnit(target);
        if (player) t.setFlag(TGT_USER_ORDER, true);
        t.cursorName.clear();
        return t;
    }
    /// The attack command running in the tank's main queue, or null.
    static AITankCommands::AICInAttack* attackOf(TLTankUnit* tank)
    {
        // Null covers two cases: an empty queue, and a front command of another type.
        AbstractCommand* c = tank->getMainQueue()->getCurrentCommand();
        return dynamic_cast<AITankCommands::AICInAttack*>(c);
    }
    /// The first step the attack planned for the hull.
    static AbstractCommand* hullStep(AITankCommands::AICInAttack* attack)
    {
        // Accepts null, so hullStep(attackOf(tank)) can be written in one go and a missing attack
        // shows up as a failed ASSERT_NE.
        return attack && attack->subQueue ? attack->subQueue->getCurrentCommand() : nullptr;
    }
};

}  // namespace

TEST_F(Attacks, TheMountsFireAtTheTargetUntilItsSquadIsGoneThenTurnBackToRest)
{
    TLTankUnit* tank = vehicle("tank", 1, {500, 0, -500});
    TestUnit* a = soldier({500, 0, -800}, 0);
    TestUnit* b = soldier({560, 0, -800}, 0);
    TLBaseSquad* targets = a->getSquad();
    TLBaseSquad* own = b->getSquad();
    // soldier() gives the two men separate squads. Moving b into a's squad leaves a living member
    // behind when a dies, which the change of target below depends on.
    own->removeUnit(b);
    targets->addUnit(b);
    ASSERT_TRUE(tank && a && b);
    TLTarget order = attackOn(a, true);
    ASSERT_TRUE(tank->giveOrder(order));
    drive(1);
    ASSERT_NE(attackOf(tank), nullptr);
    EXPECT_TRUE(tank->hasFlag(UF_IN_ATTACK));
    EXPECT_EQ(tank->getSquad()->getTargetSquad(), targets);
    EXPECT_TRUE(tank->getSquad()->hasFlag(UF_TARGET_BY_ORDER));
    auto* turret = dynamic_cast<TLCannonUnit*>(tank->getTurret());
    EXPECT_TRUE(turret->getMainQueue()->isExecuting("AICFire"));
    // The tests run 30 steps to the second, so this is 2 s, time for the turret to turn and fire.
    drive(60);
    ASSERT_FALSE(weapons.bursts.empty());
    // The last burst may scatter, so a point within 200 of the man is close enough.
    EXPECT_LT((weapons.bursts.back().point - a->getPosition()).length(), 200.0f);
    a->kill(true);
    drive(2);
    ASSERT_NE(attackOf(tank), nullptr);
    EXPECT_EQ(attackOf(tank)->getTargetUnit(), b) << "on to the next of the squad";
    // With b gone the squad has nobody left. The attack then has to leave the queue and take the
    // flag and the squad's target with it, while the turret gets a turning command of its own.
    b->kill(true);
    drive(3);
    EXPECT_EQ(attackOf(tank), nullptr);
    EXPECT_FALSE(tank->hasFlag(UF_IN_ATTACK));
    EXPECT_EQ(tank->getSquad()->getTargetSquad(), nullptr);
    EXPECT_TRUE(turret->getMainQueue()->isExecuting("AICRotateTo"));
}

// The choice is random, so the test repeats the same order 60 times and judges the counts. Each
// trial's goal is sorted as running through or backing off by where it lies.
TEST_F(Attacks, ASoldierTooCloseIsRunOverOneTimeInFiveOrElseTheTankBacksOffWithinItsRange)
{
    TLTankUnit* tank = vehicle("tank", 1, {500, 0, -500});
    TestUnit* man = soldier({500, 0, -530}, 0);
    ASSERT_TRUE(tank && man);
    const Vector3 p = man->getPosition();
    const Vector3 from = tank->getPosition();
    const float mid = tank->getParam(ParamType::FireRangeMid), range = tank->getFireRange();
    int through = 0, back = 0;
    for (int trial = 0; trial < 60; ++trial) {
        // Queue, position and flags go back to the start each time, otherwise a trial would begin
        // with the order or the place of the one before.
        tank->clearCommands(false);
        tank->setPosition(from);
        tank->setFlag(UF_USER_TARGET | UF_IN_ATTACK, false);
        TLTarget order = attackOn(man, false);
        // A point order beyond the minimum range (the attack is measured at the unit otherwise).
        ASSERT_TRUE(tank->executeOrder(order));
        // Updating the queue once is enough for the attack to plan its first step.
        tank->getMainQueue()->update();
        auto* block = tank->getMainQueue()->getCurrentCommand();
        // A computer's attack is a block with a time limit in front and the attack behind it,
        // hence commands.back().
        auto* attack = block && block->subQueue ? dynamic_cast<AITankCommands::AICInAttack*>(block->subQueue->commands.back()) : nullptr;
        ASSERT_NE(attack, nullptr);
        auto* move = dynamic_cast<AITankCommands::AICMoveToEx*>(hullStep(attack));
        ASSERT_NE(move, nullptr) << trial;
        const Vector3 goal = move->getTarget();
        // Running through aims as far beyond the man as the tank stands before him, plus 100. From
        // z −500 with the man at −530 that is −530 − 30 − 100 = −660. The 130 allows for a shift
        // to a free place.
        if ((goal - (p + (p - from) + (p - from).normalizedCopy() * 100.0f)).length() < 130.0f) {
            ++through;
        } else {
            ++back;
            // Measured flat, so a difference in height does not count towards the distance.
            const float d = (Vector3(goal.x, 0, goal.z) - Vector3(p.x, 0, p.z)).length();
            EXPECT_GE(d, mid - 130.0f) << trial;
            EXPECT_LE(d, range + 130.0f) << trial;
            // Within 135° of straight back (the free place may move it a little).
            const Vector3 away = (from - p).normalizedCopy();
            // The cosine of 135° is about −0.71. The limit of −0.8, about 143°, leaves room for
            // the shifted goal.
            EXPECT_GT((goal - p).normalizedCopy().dotProduct(away), -0.8f) << trial;
        }
    }
    // One in five of 60 is 12 on average, and 4 to 22 leaves room for chance. At least 38 backing
    // off is the same upper limit seen from the other side, 60 − 22.
    EXPECT_GE(through, 4);
    EXPECT_LE(through, 22);
    EXPECT_GE(back, 38);
}

TEST_F(Attacks, AHiddenOrDistantTargetIsApproachedAndAHoldingTankOnlyFacesIt)
{
    TLTankUnit* tank = vehicle("tank", 1, {200, 0, -200});
    TestUnit* far = soldier({200, 0, -950}, 0);
    ASSERT_TRUE(tank && far);
    TLTarget order = attackOn(far, true);
    ASSERT_TRUE(tank->giveOrder(order));
    drive(1);
    auto* move = dynamic_cast<AITankCommands::AICMoveToEx*>(hullStep(attackOf(tank)));
    ASSERT_NE(move, nullptr) << "750 away, beyond the range of 500";
    // The goal need not be at the man, just near enough to shoot him, with the usual 130 for a
    // moved place.
    const float d = (move->getTarget() - far->getPosition()).length();
    EXPECT_LE(d, tank->getFireRange() + 130.0f);
    tank->clearCommands(false);
    // Holding its position, in range and in sight: the hull only turns to face the target and waits.
    TestUnit* near = soldier({350, 0, -350}, 0);
    // Clears what the first order left behind, so the second attack starts without an old target.
    tank->setFlag(UF_USER_TARGET | UF_IN_ATTACK, false);
    TLTarget hold = attackOn(near, true);
    ASSERT_TRUE(tank->giveOrder(hold));
    tank->setFlag(UF_HOLD_POSITION, true);  // (a player's order lifts it: set it afterwards)
    drive(1);
    AbstractCommand* step = hullStep(attackOf(tank));
    ASSERT_NE(step, nullptr);
    EXPECT_STREQ(step->getType(), "AICRotateTo");
    // The turn is followed by a delay, so the attack has something to wait on instead of a move.
    ASSERT_EQ(attackOf(tank)->subQueue->size(), 2u);
    EXPECT_STREQ(attackOf(tank)->subQueue->commands.back()->getType(), "AICTimeDelay");
    // Directions are compared instead of quaternions, since a quaternion and its negative mean the
    // same rotation.
    const Vector3 facing = tank->getRotation().rotate(Vector3(0, 0, -1));
    drive(30);
    EXPECT_LT((tank->getRotation().rotate(Vector3(0, 0, -1)) - facing).length(), 1e-3f) << "the hull does not turn by itself";
    EXPECT_LT((tank->getPosition() - Vector3(200, 0, -200)).length(), 1.0f);
}

TEST_F(Attacks, APatrolDrivesBetweenItsPointsForEverAndItsCopyResumesTheLegInHand)
{
    TLTankUnit* tank = vehicle("tank", 1, {300, 0, -300});
    ASSERT_NE(tank, nullptr);
    tank->setFlag(UF_SELECTED, true);
    TLTarget order;
    order.setPoint({300, 0, -700});
    order.cursorName = "patrol";
    order.setFlag(TGT_USER_ORDER, true);
    ASSERT_TRUE(tank->executeOrder(order));
    // The pointer is kept for the whole test: later checks compare it with the queue's front to
    // prove that the same command is still running.
    auto* patrol = dynamic_cast<AITankCommands::AICPatrol*>(tank->getMainQueue()->getCurrentCommand());
    ASSERT_NE(patrol, nullptr);
    EXPECT_TRUE(patrol->IsImportant);
    int arrivals[2] = {0, 0};
    // The tank starts on point 0, so that point begins as near. Standing there at the outset must
    // not count as a return.
    bool wasNear[2] = {true, false};
    for (int i = 0; i < 2400; ++i) {
        drive(1);
        for (int k = 0; k < 2; ++k) {
            const bool nearNow = (tank->getPosition() - patrol->getPoints()[size_t(k)]).length() < 60.0f;
            // Counts the step on which the tank enters the 60 circle, not every step it spends
            // inside.
            if (nearNow && !wasNear[k]) ++arrivals[k];
            wasNear[k] = nearNow;
        }
    }
    EXPECT_GE(arrivals[1], 2) << "out to the point";
    EXPECT_GE(arrivals[0], 2) << "and back to the start";
    EXPECT_EQ(tank->getMainQueue()->getCurrentCommand(), patrol) << "it never ends";
    std::unique_ptr<AICommand> copy(patrol->clone());
    auto* resumed = dynamic_cast<AITankCommands::AICPatrol*>(copy.get());
    ASSERT_NE(resumed, nullptr);
    // The copy's index lies one point behind the original's. With the patrol heading for point 1
    // the copy holds 0, and moving on by one gives the same leg again.
    EXPECT_EQ((resumed->getIndex() + 1) % 2, patrol->getIndex());
    // A queued patrol order adds a point to the running patrol.
    TLTarget more;
    more.setPoint({600, 0, -700});
    more.cursorName = "patrol";
    more.setFlag(TGT_USER_ORDER | 0x4, true);
    // The order must be taken by the running patrol, not replace it: its points go from two to
    // three, and the pointer stays good.
    ASSERT_TRUE(tank->executeOrder(more));
    EXPECT_EQ(patrol->getPoints().size(), 3u);
}
