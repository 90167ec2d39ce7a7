/** @file CavalryChargeTest.cpp The cavalry charge: claimed targets, the sabre's blows and reach, the pass and the ride on, targets that die, hide or go. */
#include "units/cavalry/CavalryTestSupport.h"

using namespace cavtest;
using namespace cavalryflags;

namespace {

// Drives the charge from the order given to the claims it leaves behind. A test places squads,
// sends a rider off through charge(), steps the game and then reads his main queue, the men's
// health and the claims in cavalrytargets. Giving the order already claims a man and queues the
// attack; the approach, the blows and the ride on need steps. The claims are shared by all riders
// of the battle, so several tests finish by checking that none is left.
class CavalryCharge : public Cavalry {
protected:
    /// Orders the rider's squad's charge on the squad, as the player does.
    bool charge(TLCavalryUnit* r, TLBaseSquad* enemy)
    {
        // The squad must have a unit 0, whose position becomes the order's point. The result is
        // whatever giveOrder returns, and that is true even for a rider who then finds nobody left
        // to charge.
        TLTarget order;
        order.squad = enemy;
        order.setPoint(enemy->getUnit(0)->getPosition());
        order.flags |= TGT_USER_ORDER;
        return r->giveOrder(order);
    }
    // Null when the rider's current command is something other than an attack, so callers check it
    // before use.
    AICavalryCommands::AICAttack* attackOf(const TLBaseUnit* r) const { return dynamic_cast<AICavalryCommands::AICAttack*>(r->getMainQueue()->getCurrentCommand()); }
    /// Steps until the rider's charge has ended (at most `limit`); the steps taken.
    int untilChargeEnds(TLBaseUnit* r, int limit = 600)
    {
        // A charge that never ends returns the limit, so a check such as "under 100" fails instead
        // of the test hanging.
        int n = 0;
        while (n < limit && runs(r, "AICAttack")) {
            steps(1);
            ++n;
        }
        return n;
    }
};

}  // namespace

TEST_F(CavalryCharge, RidersOnOneSquadChargeDifferentEnemiesAndAThirdFindsNoneLeft)
{
    TLBaseSquad* enemy = infantry(1, Vector3(1000, 0, -1500), 2);
    TLBaseSquad* riders = band("horse", 0, Vector3(1000, 0, -500), 3);
    // All three orders return true although there are only two men. The third rider's refusal
    // shows only in his empty main queue, which is read below before any step can put an idle
    // command there.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(charge(rider(riders, i), enemy));
    AICavalryCommands::AICAttack* first = attackOf(rider(riders, 0));
    AICavalryCommands::AICAttack* second = attackOf(rider(riders, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getTargetUnit(), enemy->getUnit(0));
    EXPECT_EQ(second->getTargetUnit(), enemy->getUnit(1));
    EXPECT_TRUE(rider(riders, 2)->getMainQueue()->isEmpty()) << "every living enemy is claimed: refused";
    EXPECT_EQ(cavalrytargets::count(), 2);
    EXPECT_EQ(riders->getTargetSquad(), enemy) << "the refused one leaves the squad's target to the others";
    steps(1);
    EXPECT_TRUE(rider(riders, 0)->hasFlag(UF_IN_ATTACK));
}

TEST_F(CavalryCharge, TheSabreCutsDownAStandingSoldierAsARunningManAndTheRiderRidesOnAndReinsIn)
{
    TLBaseSquad* enemy = infantry(1, Vector3(1500, 0, -1500), 1);
    TLBaseUnit* man = enemy->getUnit(0);
    TLCavalryUnit* r = lone(0, Vector3(1500, 0, -1000));
    ASSERT_TRUE(charge(r, enemy));
    bool swung = false;
    int blowStep = -1, n = 0;
    Vector3 whereStruck;
    while (n < 600 && runs(r, "AICAttack")) {
        steps(1);
        ++n;
        // Latched, because the swing is shown only for part of the charge and the loop runs on
        // past it.
        swung = swung || showing(r) == AnimationType::shoot;
        if (blowStep < 0 && man->isDead()) {
            // Step and position are taken at the first step that finds the man dead; the length of
            // the ride on is measured from both.
            blowStep = n;
            whereStruck = r->getPosition();
        }
    }
    ASSERT_GE(blowStep, 0) << "the man fell to the charge";
    EXPECT_TRUE(swung);
    EXPECT_EQ(man->getLastHit().kind, 5) << "a sabre's blow";
    EXPECT_EQ(man->getLastHit().attacker, r);
    EXPECT_FLOAT_EQ(man->getLastHit().healthDamage, 1000.0f);
    EXPECT_TRUE(man->hasFlag(UF_SOLDIER_ALWAYS_RUN));
    EXPECT_FLOAT_EQ(man->getSpeed(), 6.0f) << "his RunSpeed";
    EXPECT_LT((whereStruck - man->getPosition()).length(), 200.0f) << "struck within the pass";
    EXPECT_GE(n - blowStep, 60) << "rides on 60 steps, then reins in";
    EXPECT_GT((r->getPosition() - whereStruck).length(), 150.0f);
    EXPECT_FALSE(r->hasFlag(UF_IN_ATTACK));
    EXPECT_EQ(cavalrytargets::count(), 0);
    // The squad lets go of its dead target and the rider goes back to standing within one step of
    // the charge's end.
    steps(1);
    EXPECT_EQ(r->getSquad()->getTargetSquad(), nullptr) << "the enemy squad is dead";
    EXPECT_TRUE(runs(r, "AICStayAtPlace"));
}

TEST_F(CavalryCharge, TheBlowReachesOnlyWithin200OfTheEnemySquadsCentreElseTheChargeStartsAgain)
{
    // Two men far apart: the squad's centre lies 500 beyond the one the rider claims.
    TLBaseSquad* enemy = infantry(1, Vector3(2000, 0, -2000), 2, 0.0f);
    TLBaseUnit* near = enemy->getUnit(0);
    TLBaseUnit* far = enemy->getUnit(1);
    far->setPosition(Vector3(2000, 0, -3000));
    TLCavalryUnit* r = lone(0, Vector3(2000, 0, -1500));
    ASSERT_TRUE(charge(r, enemy));
    // Long enough to cover the 500 to the claimed man and to begin anew. The rider is then within
    // 120 of him, hence at least 500 − 120 = 380 from the squad's centre: it is the centre's
    // distance that withholds the blow, not the man's.
    steps(400);
    EXPECT_FLOAT_EQ(near->getHealth(), 100.0f) << "no blow out of reach";
    EXPECT_TRUE(runs(r, "AICAttack")) << "approaching again";
    EXPECT_LT((r->getPosition() - near->getPosition()).length(), 120.0f);
    // The other man comes close: the centre is in reach and the blow falls.
    far->setPosition(Vector3(2000, 0, -2150));
    // The men now stand at z −2000 and −2150, which puts the centre at −2075, only 75 from the
    // claimed man. No new order is given; the running charge finds its reach by itself.
    steps(200);
    EXPECT_TRUE(near->isDead());
}

TEST_F(CavalryCharge, ABlockedPassEndsEarlyButTheSecondBlowFallsAndTheRideOnNeedsRoom)
{
    // The rider comes from z +500, so a positive offset lies in front of the man and a negative
    // one behind him. Each blow takes 4000 here: 2000 left of 10000 means two blows, 6000 left
    // means one.
    struct Case {
        const char* what;
        float blockFrom, blockTo;  ///< along −z from the man (z offsets of the blocked band)
        float healthLeft;
        bool ridesOn;
    } cases[] = {
        {"a free field: two blows, then the ride on", 0, 0, 10000 - 8000, true},
        {"blocked just ahead of the pass: one blow", 57, 20, 10000 - 4000, true},
        {"no room 100 ahead afterwards: no ride on", -90, -160, 10000 - 8000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's index, taken from its address in the array, moves each field 1000 along x,
        // away from the men and riders of earlier cases. The loop must therefore go by reference;
        // a copy would have no place in the array.
        const Vector3 at(3000 + 1000 * float(&c - cases), 0, -3000);
        routes.blocks.clear();
        // Equal offsets mean no block. Otherwise the rectangle is given as least x, least z,
        // greatest x, greatest z, so the smaller offset comes first: 57 and 20 round z −3000 give
        // the band from −2980 to −2943.
        if (c.blockFrom != c.blockTo) routes.blocks.push_back({at.x - 100, at.z + c.blockTo, at.x + 100, at.z + c.blockFrom});
        TLBaseSquad* enemy = infantry(1, at, 1);
        TLBaseUnit* man = enemy->getUnit(0);
        // Enough health to outlive two blows, so that they can be counted from what is left.
        man->setMaxHealth(10000.0f);
        man->setHealth(10000.0f);
        TLCavalryUnit* r = lone(0, at + Vector3(0, 0, 500));
        ASSERT_TRUE(charge(r, enemy));
        float before = man->getHealth();
        int afterLastBlow = 0;
        for (int i = 0; i < 600 && runs(r, "AICAttack"); ++i) {
            steps(1);
            // Starts again at every blow, so at the end it holds the steps ridden since the last
            // one; 60 or more of them mean that he rode on.
            if (man->getHealth() != before) afterLastBlow = 0;
            else ++afterLastBlow;
            before = man->getHealth();
        }
        EXPECT_FLOAT_EQ(man->getHealth(), c.healthLeft);
        EXPECT_EQ(afterLastBlow >= 60, c.ridesOn);
        // The man is still alive, so the rider and his squad must be made to forget him, or the
        // charge could go on into the next case.
        r->clearCommands(false);
        r->getSquad()->setTargetSquad(nullptr, false);
        routes.blocks.clear();
    }
}

TEST_F(CavalryCharge, ATargetThatDiesHidesOrGoesLeavesNothingBehind)
{
    // Dies during the approach: no blow, the charge ends and lets go of him.
    TLBaseSquad* enemy = infantry(1, Vector3(1000, 0, -3000), 1);
    TLCavalryUnit* r = lone(0, Vector3(1000, 0, -1000));
    ASSERT_TRUE(charge(r, enemy));
    steps(5);
    enemy->getUnit(0)->kill(true);
    EXPECT_LT(untilChargeEnds(r), 100);
    EXPECT_EQ(cavalrytargets::count(), 0);
    EXPECT_FALSE(r->hasFlag(UF_IN_ATTACK));

    // Goes into a house: a charge on him is refused, and nothing is claimed.
    TLBaseSquad* hidden = infantry(1, Vector3(1000, 0, -2000), 2);
    // Claims unit 0, the first one free. Unit 1 goes into the house while that charge is running,
    // so he is the only enemy left when it ends.
    ASSERT_TRUE(charge(r, hidden));
    static_cast<TestUnit*>(hidden->getUnit(1))->state = UnitState::HOUSE;
    untilChargeEnds(r);
    EXPECT_TRUE(hidden->getUnit(0)->isDead());
    // Gives the rider time to pick a next target, so that the checks below would notice a charge
    // on the man in the house.
    steps(10);
    EXPECT_FALSE(hidden->getUnit(1)->isDead()) << "riders do not charge into houses";
    EXPECT_FALSE(runs(r, "AICAttack"));
    EXPECT_EQ(cavalrytargets::count(), 0);

    // Deleted during the charge: the charge ends, no pointer is left to it.
    TLBaseSquad* gone = infantry(1, Vector3(3000, 0, -1000), 2);
    ASSERT_TRUE(charge(r, gone));
    steps(5);
    // From here on the squad and its men must not be touched. The two checks that follow come
    // before any step: the deletion itself has to clear the claims and the squad's target.
    manager->deleteSquad(gone);
    EXPECT_EQ(cavalrytargets::count(), 0) << "the unit manager drops deleted units from the claims";
    EXPECT_EQ(r->getSquad()->getTargetSquad(), nullptr);
    EXPECT_LT(untilChargeEnds(r), 100);
    steps(2);
    EXPECT_TRUE(runs(r, "AICStayAtPlace"));
}

TEST_F(CavalryCharge, AChargeGoesOnAgainstTheNextEnemyUntilTheSquadIsGone)
{
    TLBaseSquad* enemy = infantry(1, Vector3(2000, 0, -3000), 4, 40.0f);
    TLBaseSquad* riders = band("horse", 0, Vector3(2000, 0, -2000), 2, 80.0f);
    ASSERT_TRUE(charge(rider(riders, 0), enemy));
    ASSERT_TRUE(charge(rider(riders, 1), enemy));
    // Each rider was ordered once, yet four men must fall to two riders, so the later charges have
    // to follow from the first without a new order.
    for (int i = 0; i < 3000 && !enemy->hasFlag(UF_DEAD); ++i) steps(1);
    EXPECT_TRUE(enemy->hasFlag(UF_DEAD));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(enemy->getUnit(i)->isDead()) << i;
    // Lets the last charge ride out before its claim and the squad's target are checked.
    steps(200);
    EXPECT_EQ(riders->getTargetSquad(), nullptr);
    EXPECT_EQ(cavalrytargets::count(), 0);
}

TEST_F(CavalryCharge, TheClaimsBelongToTheBattleAndEndWithIt)
{
    TLBaseSquad* enemy = infantry(1, Vector3(1000, 0, -2000), 2);
    TLCavalryUnit* r = lone(0, Vector3(1000, 0, -1000));
    ASSERT_TRUE(charge(r, enemy));
    EXPECT_TRUE(cavalrytargets::isClaimed(enemy->getUnit(0)));
    // The battle ends with the charge under way; the next one starts with nothing claimed.
    manager.reset();
    manager = std::make_unique<TLUnitManager>();
    EXPECT_EQ(cavalrytargets::count(), 0);
    TLBaseSquad* next = infantry(1, Vector3(1000, 0, -2000), 1);
    EXPECT_EQ(cavalrytargets::firstUnclaimed(next), next->getUnit(0));
}
