/** @file ManSquadTest.cpp The infantry squad: grenade areas, orders to its men, the move point, counter-attacks, bunching, morale. */
#include "units/infantry/TLManSquad.h"

#include "units/infantry/InfantryTestSupport.h"

using namespace infantrytest;

namespace {

// Switches warAI off for each player, and does it after the base set-up because the players are
// read from the host that the base class provides.
class InfantrySquads : public Infantry {
protected:
    void SetUp() override
    {
        Infantry::SetUp();
        for (auto& player : host.players) player->warAI = false;
    }
};

}  // namespace

// Two circles overlap while the squared distance between their centres is below the sum of their
// squared radii, 100² + 100² = 20000. 141² = 19881 overlaps and 142² = 20164 does not, although
// both are far below the 200 at which ordinary circles touch. The 50 of height would lift the
// first row to 22381, so that row also proves that y is left out.
TEST(GrenadeAreas, CirclesOverlapBelowTheSumOfTheSquaredRadii)
{
    struct Case {
        float apart;
        bool overlap;
    } cases[] = {{141.0f, true}, {142.0f, false}, {0.0f, true}};
    for (const Case& c : cases)
        EXPECT_EQ(TLGrenadeAreas::overlaps({0, 0, 0}, 100.0f, {c.apart, 50.0f, 0}, 100.0f), c.overlap) << c.apart << " (height ignored)";

    TLGrenadeAreas areas;
    // Made-up addresses stand for two throwers. They serve as identities to store and compare;
    // following one would crash the test.
    const TLBaseUnit* a = reinterpret_cast<const TLBaseUnit*>(0x10);
    const TLBaseUnit* b = reinterpret_cast<const TLBaseUnit*>(0x20);
    EXPECT_TRUE(areas.isFree({0, 0, 0}, 100.0f, 0));
    areas.addArea({0, 0, 0}, 100.0f, a, 0);
    EXPECT_FALSE(areas.isFree({50, 0, 0}, 100.0f, 0)) << "one grenade at a spot";
    EXPECT_TRUE(areas.isFree({50, 0, 0}, 100.0f, 1)) << "a vehicle takes a second one";
    // The spot asked about at x = 50 now lies in both circles: 50² = 2500 and 40² = 1600, each
    // below 20000.
    areas.addArea({10, 0, 0}, 100.0f, b, 1);
    EXPECT_FALSE(areas.isFree({50, 0, 0}, 100.0f, 1)) << "but not a third";
    // The place does match here (distance 0, radii 1 and 100), so the key alone, 1 against the
    // stored 0, makes the removal fail. The next line repeats it with kAnyKey and succeeds.
    EXPECT_FALSE(areas.removeArea({0, 0, 0}, 1.0f, a, 1)) << "the key must match";
    EXPECT_TRUE(areas.removeArea({0, 0, 0}, 1.0f, a, TLGrenadeAreas::kAnyKey));
    // Owner and key fit the circle at x = 10, but 490² = 240100 is far above 1² + 100² = 10001.
    EXPECT_FALSE(areas.removeArea({500, 0, 0}, 1.0f, b, 1)) << "only an overlapping one";
    // A second area for b with a different place, radius and key. The empty list below shows that
    // removeAreasOf goes by the owner and takes out more than the first match.
    areas.addArea({900, 0, 0}, 10.0f, b, 0);
    areas.removeAreasOf(b);
    EXPECT_TRUE(areas.getAreas().empty());

    // The grenade areas are an uncrossed radius container: its own questions see the same circles, the
    // thrower as the user data and the key as the value, and it is deleted through the container.
    std::unique_ptr<UncrossedRadiusContainer> held = std::make_unique<TLGrenadeAreas>();
    auto& grenades = static_cast<TLGrenadeAreas&>(*held);
    grenades.addArea({0, 0, 0}, 100.0f, a, 1);
    EXPECT_FALSE(held->isFree({50, 0, 0}, 100.0f));
    ASSERT_EQ(held->getCircles().size(), 1u);
    EXPECT_EQ(held->getCircles()[0].userData, a);
    EXPECT_EQ(held->getCircles()[0].value, 1);
    // The container's own removal asks for neither owner nor key. A circle whose centre is 50 away
    // is enough, since 2500 is below 20000.
    EXPECT_TRUE(held->removeOverlapping({50, 0, 0}, 100.0f));
    EXPECT_TRUE(grenades.getAreas().empty());
}

// The rows bracket the limit at 69 and 71. The refused order comes first, so the formation point
// checked at the end can come only from the accepted one: for a leader at z = -100 it is -171. No
// step runs in between, so the leader still stands where the distances were measured from.
TEST_F(InfantrySquads, AUserOrderCloserThanSeventyToTheLeaderIsRefused)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 2);
    steps(1);
    TLBaseUnit* leader = squad->getLeader(false);
    struct Case {
        float distance;
        bool taken;
    } cases[] = {{69.0f, false}, {71.0f, true}};
    for (const Case& c : cases) {
        TLTarget order;
        order.setFlag(TGT_USER_ORDER, true);
        order.setPoint(leader->getPosition() + Vector3(0, 0, -c.distance));
        EXPECT_EQ(squad->giveOrder(order), c.taken) << c.distance;
    }
    EXPECT_FLOAT_EQ(squad->getFormationPoint().z, leader->getPosition().z - 71.0f);
}

TEST_F(InfantrySquads, ATransportedSquadRefusesEveryOrder)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 2);
    // UF_ROOT_ONLY keeps the flag on the squad itself and off its men. The point ordered below is
    // 500 away and is no user order, so the rule about seventy units cannot be the cause of the
    // refusal.
    squad->setFlag(UF_TRANSPORTED | UF_ROOT_ONLY, true);
    TLTarget order;
    order.setPoint({100, 0, -600});
    EXPECT_FALSE(squad->giveOrder(order));
}

TEST_F(InfantrySquads, TheMovePointMakesTheFirstManLeadAndMirrorsTheFormationOnAReversal)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 3);
    // The last man is made leader first, otherwise the change to man 0 by setMovePoint could not
    // be seen.
    squad->setLeader(squad->getUnit(2));
    squad->setMovePoint({100, 0, -500});
    EXPECT_EQ(squad->getLeader(false), squad->getUnit(0));
    EXPECT_FALSE(squad->isMirrored());
    squad->setMovePoint({100, 0, -500});
    EXPECT_FALSE(squad->isMirrored()) << "the same point changes nothing";
    // The men have not moved, so the direction from z = -100 flips from -z to +z, a half turn.
    squad->setMovePoint({100, 0, 300});
    EXPECT_TRUE(squad->isMirrored()) << "turned back";
    // From (100, -100) the old direction is (0, 400) and the new one (200, 400). Their dot product
    // is positive, a turn of about 27 degrees, so the mirroring stays as it was.
    squad->setMovePoint({300, 0, 300});
    EXPECT_TRUE(squad->isMirrored()) << "a turn of less than a right angle keeps it";
}

TEST_F(InfantrySquads, AnAttackedSquadWithoutATargetCounterAttacks)
{
    TLManSquad* ours = men("riflemen", 0, {100, 0, -100}, 2);
    TLManSquad* theirs = men("riflemen", 1, {100, 0, -400}, 2);
    steps(1);
    // The ambush is set so that the hit can be seen to end it.
    ours->setFlag(UF_AMBUSH | UF_ROOT_ONLY, true);
    DamageInfo shot;
    shot.attacker = theirs->getUnit(0);
    shot.healthDamage = 1.0f;
    shot.kind = DAMAGE_SHOT;
    ours->getUnit(0)->hit(shot);
    EXPECT_EQ(ours->getTargetSquad(), theirs);
    EXPECT_FALSE(ours->hasFlag(UF_AMBUSH));
    // The target squad is set at once by the hit, but the attack command is looked for after two
    // steps. Both men must run it, not just the one who was shot.
    steps(2);
    for (int i = 0; i < 2; ++i) EXPECT_NE(running(man(ours, i)).find("AICInAttack"), std::string::npos) << i;

    // A squad lying in wait for its own chance does not answer.
    TLManSquad* waiting = men("riflemen", 0, {600, 0, -100}, 1);
    waiting->setFlag(UF_LIE_AND_ATTACK | UF_ROOT_ONLY, true);
    waiting->getUnit(0)->hit(shot);
    EXPECT_EQ(waiting->getTargetSquad(), nullptr);
}

TEST_F(InfantrySquads, MenBunchedTogetherAreSpreadOverTheirPlaces)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 3, 2.0f);
    steps(2);
    // An idle squad is the precondition: the men are spread while the squad has no tasks.
    ASSERT_TRUE(squad->hasFlag(UF_NO_TASKS));
    // The check runs a fifth of the steps, only while the battle runs.
    for (int i = 0; i < 30 && !squad->getUnit(1)->getMainQueue()->findCommandInTree("AICMoveToEx"); ++i) steps(1);
    // The wait above watches man 1 and gives up after 30 steps. The other two may have been sent
    // instead, so all three queues are searched here.
    bool moving = false;
    for (int i = 0; i < 3; ++i) moving = moving || squad->getUnit(i)->getMainQueue()->findCommandInTree("AICMoveToEx");
    EXPECT_TRUE(moving);
    // Time for the men to reach their places. The closest of the three pairs is then measured, and
    // it must be more than 20 apart.
    steps(200);
    float nearest = 1e9f;
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            nearest = std::min(nearest, (squad->getUnit(i)->getPosition() - squad->getUnit(j)->getPosition()).length());
    EXPECT_GT(nearest, 20.0f);
}

TEST_F(InfantrySquads, MoraleAndStaminaAreTheMensMeansAndTheTopSpeedIsTheRunSpeed)
{
    TLManSquad* squad = men("riflemen", 0, {100, 0, -100}, 2);
    EXPECT_FLOAT_EQ(squad->getAverageMorale(), 100.0f);
    EXPECT_FLOAT_EQ(squad->averageStamina(), 70.0f);
    // The morale sum and the head count must both leave out the dead man. Dividing the survivor's
    // 100 by two men would give 50.
    squad->getUnit(0)->kill(true);
    EXPECT_FLOAT_EQ(squad->getAverageMorale(), 100.0f) << "the living only";
    EXPECT_FLOAT_EQ(squad->getMaxSpeed(), 60.0f);
    EXPECT_FALSE(squad->isInHouseOrTrench());
}

TEST_F(InfantrySquads, TheManagerSetsTheMoraleOfThePlayersSoldierSquadsOnTheLivingMen)
{
    TLManSquad* mine = men("riflemen", 0, {100, 0, -100}, 3);
    TLManSquad* theirs = men("riflemen", 1, {300, 0, -100}, 2);
    ASSERT_TRUE(mine && theirs);
    // Killed before the change, so he is the control for the rule that only living men are set.
    mine->getUnit(2)->kill(true);
    manager->setSoldierSquadsMorale(0, 40.0f);
    EXPECT_FLOAT_EQ(man(mine, 0)->getMorale(), 40.0f);
    EXPECT_FLOAT_EQ(man(mine, 1)->getMorale(), 40.0f);
    EXPECT_FLOAT_EQ(man(mine, 2)->getMorale(), 100.0f) << "the dead keep theirs";
    EXPECT_FLOAT_EQ(theirs->getAverageMorale(), 100.0f) << "another player's squads";
    // (40 + 40) / 2 = 40. Counting the dead man's 100 would give 60.
    EXPECT_FLOAT_EQ(mine->getAverageMorale(), 40.0f);
}
