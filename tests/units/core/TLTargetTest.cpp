/** @file TLTargetTest.cpp The order target: its point and house rules, copies, the unit list from a squad and the choice of whom to shoot. */
#include "units/core/TLTarget.h"

#include "map/houses/BasicHouse.h"
#include "map/houses/House.h"
#include "units/UnitTestSupport.h"

using namespace unittest;

namespace {

class OrderTarget : public Battle {};

// Each setter changes a value together with its bit, and returns the target so that calls can be
// chained. Zero, null and a count of 0 stand for "not set" and take the bit away again.
TEST_F(OrderTarget, SettersKeepTheirBitsInStepWithTheirValues)
{
    CBasicHouse cottage, bridge;
    bridge.kind = Bridge;
    CHouse house(&cottage), span(&bridge);
    TLBaseSquad* squad = line("rifle", 1, {0, 0, 0}, 1);

    TLTarget t;
    EXPECT_EQ(t.flags, 0u);
    EXPECT_TRUE(t.setPoint({0, 0, 0}).point == Vector3(0, 0, 0));
    EXPECT_FALSE(t.hasFlag(TF_POINT)) << "the zero point is no point";
    t.setPoint({5, 0, 0});
    EXPECT_TRUE(t.hasFlag(TF_POINT));
    t.setPoint({0, 0, 0});
    EXPECT_FALSE(t.hasFlag(TF_POINT));

    t.setHouse(&house).setSquad(squad).setShotCount(3);
    EXPECT_EQ(t.house, &house);
    EXPECT_TRUE(t.hasFlag(TF_HOUSE | TF_SQUAD | TF_SHOT_COUNT));
    // A bridge is ignored rather than treated as null: the house set before and its bit both stay.
    t.setHouse(&span);
    EXPECT_EQ(t.house, &house) << "a bridge changes nothing";
    EXPECT_TRUE(t.hasFlag(TF_HOUSE));
    t.setHouse(nullptr).setSquad(nullptr).setShotCount(0);
    EXPECT_EQ(t.flags & (TF_HOUSE | TF_SQUAD | TF_SHOT_COUNT), 0u);
    EXPECT_EQ(t.house, nullptr);
    EXPECT_EQ(t.squad, nullptr);
}

TEST_F(OrderTarget, ACopyKeepsEverythingWithItsOwnListAndThePlacementLeavesSquadCursorAndShots)
{
    TestUnit* a = unit(UnitType::soldier, {0, 0, 0}, 1);
    TLTarget source;
    source.cursorName = "attack";
    source.addUnit(a).setPoint({1, 2, 3}).setShotCount(4);
    TLTarget copy(source);
    // The squad hands copies to its units: a fire order's shots reach them.
    EXPECT_EQ(copy.getShotCount(), 4);
    EXPECT_TRUE(copy.hasFlag(TF_SHOT_COUNT | TF_UNITS | TF_POINT));
    EXPECT_EQ(copy.cursorName, "attack");
    // Emptying the copy's list shows whether the two share it; the source must still have its one
    // unit.
    copy.units.clear();
    EXPECT_EQ(source.getUnitCount(), 1) << "the copy's list is its own";

    TLBaseSquad* squad = line("rifle", 1, {0, 0, 0}, 1);
    TLTarget placed;
    placed.cursorName = "move";
    placed.setSquad(squad).setShotCount(2);
    // Units, point and flags come from the source; squad, cursor and shot count stay. The flags
    // are taken over whole, so the placed target keeps its squad pointer while the bits are those
    // of the source, and its 2 shots stay although the source has 4.
    placed.assignPlacement(source);
    EXPECT_EQ(placed.getUnitCount(), 1);
    EXPECT_TRUE(placed.point == Vector3(1, 2, 3));
    EXPECT_EQ(placed.flags, source.flags);
    EXPECT_EQ(placed.squad, squad);
    EXPECT_EQ(placed.cursorName, "move");
    EXPECT_EQ(placed.getShotCount(), 2);
}

// Unit 0 has two attackers and unit 3 is dead, so units 1 and 2 tie at none and the first of them
// wins. The list is filled by the first pick, not by setSquad.
TEST_F(OrderTarget, TheLeastAttackedLivingUnitIsPickedAndTheListIsFilledOnce)
{
    TLBaseSquad* squad = line("rifle", 1, {0, 0, 0}, 4);
    TLBaseUnit* u[4] = {squad->getUnit(0), squad->getUnit(1), squad->getUnit(2), squad->getUnit(3)};
    u[0]->changeAttackers(2);
    u[3]->kill(true);
    TLTarget t;
    t.setSquad(squad);
    EXPECT_EQ(t.pickUnit(0, false), u[1]) << "fewest attackers, the first of equals";
    ASSERT_EQ(t.getUnitCount(), 3) << "the squad's living units";
    EXPECT_TRUE(t.hasFlag(TF_UNITS_FROM_SQUAD));
    // With true the picked unit also leaves the list: [0, 1, 2] loses unit 1, and unit 2 moves
    // into its place, giving [0, 2].
    EXPECT_EQ(t.pickUnit(0, true), u[1]);
    ASSERT_EQ(t.getUnitCount(), 2);
    EXPECT_EQ(t.getUnit(0), u[0]);
    EXPECT_EQ(t.getUnit(1), u[2]) << "the last one takes the removed one's place";
    EXPECT_EQ(t.pickUnit(UF_VISIBLE, false), nullptr) << "every unit carries an excluded bit";

    TLBaseSquad* fallen = line("rifle", 1, {500, 0, 0}, 2);
    fallen->getUnit(0)->kill(true);
    fallen->getUnit(1)->kill(true);
    TLTarget none;
    none.setSquad(fallen);
    EXPECT_EQ(none.pickLivingUnit(false), nullptr);
    // The unit lives again, but the first pick has already filled this target's list and found
    // nobody. A new target would be needed to see it.
    fallen->getUnit(0)->setFlag(UF_DEAD, false);
    EXPECT_EQ(none.pickLivingUnit(false), nullptr) << "the list is filled once per target";
}

}  // namespace
