/** @file TruckTest.cpp Trucks in a column, the anti-aircraft truck's volleys at an aircraft on a fixed course, the vehicles' squad bar. */
#include "VehicleTestSupport.h"

#include "render/device/MovableNode.h"
#include "units/vehicles/TLTankSquad.h"

using namespace vehicletest;

namespace {

// Covers the supply truck, the anti-aircraft truck and the bar of the vehicles' squad. Shots are
// judged by the bursts the fake weapons record.
class Trucks : public VehicleBattle {
protected:
    // A null target is allowed and gives an order without a unit, which the refusal test fills
    // with a point instead.
    static TLTarget attackOn(TLBaseUnit* target)
    {
        TLTarget t;
        if (target) t.addUnit(target);
        t.setFlag(TGT_USER_ORDER, true);
        t.cursorName.clear();
        return t;
    }
};

}  // namespace

// All four trucks get the same goal, so they can only end apart if each finds a place of its own.
TEST_F(Trucks, AColumnOfTrucksDrivesItsRoadAndEachEndsOnAFreePlace)
{
    vehicleHost.via = {{300, 0, -400}, {700, 0, -400}};
    std::vector<TLTruckUnit*> column;
    for (int i = 0; i < 4; ++i) {
        // The trucks stand 70 apart at z −100, −30, 40 and 110. The road leads towards −z, so the
        // first one made is at the head.
        TLTruckUnit* truck = vehicle<TLTruckUnit>("truck", 1, {300, 0, -100.0f + 70.0f * float(i)});
        ASSERT_NE(truck, nullptr);
        EXPECT_EQ(truck->getUnitType(), UnitType::supply);
        EXPECT_FALSE(truck->canAttack(truck)) << "a supply truck never attacks";
        column.push_back(truck);
    }
    // A separate loop, so the whole column is standing before the first truck plans its route.
    for (TLTruckUnit* truck : column) {
        TLTarget t;
        t.setPoint({700, 0, -800});
        t.setFlag(TGT_USER_ORDER, true);
        t.cursorName.clear();
        ASSERT_TRUE(truck->giveOrder(t));
    }
    int steps = 0;
    auto allDone = [&] {
        for (TLTruckUnit* t : column)
            if (!t->getMainQueue()->isEmpty()) return false;
        return true;
    };
    // Checked again before each step. The limit of 3000, or 100 s, ends the loop if trucks block
    // each other.
    for (; steps < 3000 && !allDone(); ++steps) drive(1);
    EXPECT_TRUE(allDone()) << "after " << steps << " steps";
    for (size_t i = 0; i < column.size(); ++i) {
        EXPECT_LT((column[i]->getPosition() - Vector3(700, 0, -800)).length(), 400.0f) << i;
        // Starting at i + 1 compares each pair once and no truck with itself.
        for (size_t j = i + 1; j < column.size(); ++j)
            EXPECT_GT((column[i]->getPosition() - column[j]->getPosition()).length(), 60.0f) << i << " and " << j;
    }
    // With the moves over, none of the places they reserved may stay blocked.
    EXPECT_TRUE(manager->getReservedPlaces().empty());
}

TEST_F(Trucks, TheAntiAircraftTruckFiresAVolleyAheadOfAnAircraftOnAFixedCourse)
{
    TLAAGunTruck* aa = vehicle<TLAAGunTruck>("aa_truck", 1, {500, 0, -500});
    ASSERT_NE(aa, nullptr);
    EXPECT_EQ(aa->getUnitType(), UnitType::AAGun);
    // An aircraft flying along +x at 300 high and 150 a second, its nose along its course.
    TestUnit* plane = unit(UnitType::plane, {200, 300, -700}, 0);
    // The aircraft needs a squad, because the truck keeps firing at its target's squad after the
    // ordered volley.
    squad("rifle", 0, {plane});
    Quaternion nose;
    // A turn of −90° about the y axis takes the forward axis from −z to +x, the way the aircraft
    // flies. The volley's lead is measured along that nose.
    nose.fromAngleAxis(-1.5707963f, Vector3::UNIT_Y);
    plane->setRotation(nose);
    TLTarget order = attackOn(plane);
    // Worked out before the aircraft moves: from x = 200 the first volley has to go to x = 400,
    // however far the aircraft has flown by the time the barrels are ready.
    const Vector3 aim = plane->getPosition() + Vector3(200, 0, 0);
    ASSERT_TRUE(aa->giveOrder(order));
    for (int i = 0; i < 90; ++i) {
        // The test moves the aircraft itself: 5 a step at 30 steps a second gives the 150 a
        // second. After 90 steps it is at x = 650.
        plane->setPosition(plane->getPosition() + Vector3(5, 0, 0));
        drive(1);
    }
    std::vector<TLCannonUnit*> mounts;
    vehicles::collectMounts(*aa, mounts);
    ASSERT_EQ(mounts.size(), 2u);
    for (TLCannonUnit* mount : mounts) {
        std::vector<TLBaseUnit*> barrels;
        vehicles::collectWeapons(*mount, barrels);
        ASSERT_EQ(barrels.size(), 1u);
        ASSERT_GE(weapons.countFor(barrels[0]), 1) << "each mount fired";
        // The ordered volley, then (the squad keeps the aircraft's squad as its target) one volley after
        // another, each 200 ahead of the aircraft where it was then, 10 above it.
        bool first = true;
        for (const auto& b : weapons.bursts) {
            // The list mixes the bursts of both barrels in the order they were fired, so the other
            // barrel's are skipped before "first" is looked at.
            if (b.weapon != barrels[0]) continue;
            if (first) {
                EXPECT_NEAR(b.point.x, aim.x, 1e-2f);
            }
            first = false;
            EXPECT_NEAR(b.point.y, aim.y + 10.0f, 1e-2f);
            EXPECT_NEAR(b.point.z, aim.z, 1e-2f);
            // Later volleys lead an aircraft that was further back than it is now, so none may lie
            // beyond 650 + 200 = 850.
            EXPECT_LE(b.point.x, plane->getPosition().x + 200.0f + 1e-2f);
        }
    }
}

// The orders go in without a step being run, so accepted volleys stay in the queue and can be
// counted.
TEST_F(Trucks, TheAntiAircraftTruckRefusesGroundTargetsPointsAndUnseenAircraft)
{
    TLAAGunTruck* aa = vehicle<TLAAGunTruck>("aa_truck", 1, {500, 0, -500});
    TLTankUnit* tank = vehicle("tank", 0, {500, 0, -800});
    TestUnit* plane = unit(UnitType::plane, {500, 300, -900}, 0);
    TLBaseSquad* planes = squad("rifle", 0, {plane});
    ASSERT_TRUE(aa && tank);
    const struct {
        const char* name;
        TLBaseUnit* target;
        bool visible;
        unsigned extra;
        bool taken;
    } cases[] = {
        {"a tank", tank, true, 0, false},
        {"a point", nullptr, true, TGT_ATTACK_POINT, false},
        {"an unseen aircraft", plane, false, 0, false},
        {"a seen aircraft", plane, true, 0, true},
        {"another volley", plane, true, 0, true},
    };
    size_t queued = 0;
    for (const auto& c : cases) {
        plane->setFlag(UF_VISIBLE, c.visible);
        // Set again for each case, so the unseen aircraft has a target squad to be cleared.
        aa->getSquad()->setTargetSquad(planes, false);
        TLTarget t = attackOn(c.target);
        if (c.extra) {
            // Turns the order without a unit into an attack on a point.
            t.setFlag(c.extra, true);
            t.setPoint({600, 0, -600});
        }
        EXPECT_EQ(aa->executeOrder(t), c.taken) << c.name;
        // The expected size over the five cases is 0, 0, 0, 1 and 2: a refusal adds nothing, and a
        // second volley does not push out the first.
        if (c.taken) ++queued;
        EXPECT_EQ(aa->getMainQueue()->size(), queued) << c.name << ": volleys queue up, nothing is cleared";
        if (!c.visible) {
            EXPECT_EQ(aa->getSquad()->getTargetSquad(), nullptr) << "an unseen aircraft is forgotten";
        }
    }
}

TEST_F(Trucks, AFireWithoutAimPointShootsStraightAheadOfTheFirstBarrelAndTheOthersFollow)
{
    TLAAGunTruck* aa = vehicle<TLAAGunTruck>("aa_truck", 1, {500, 0, -500});
    ASSERT_NE(aa, nullptr);
    // No aim point is passed in, so the command has to work one out from the barrels themselves.
    aa->addCommand(new AAGunCommands::AICJustFire());
    drive(60);
    std::vector<TLCannonUnit*> mounts;
    vehicles::collectMounts(*aa, mounts);
    ASSERT_EQ(mounts.size(), 2u);
    std::vector<TLBaseUnit*> first, second;
    vehicles::collectWeapons(*mounts[0], first);
    vehicles::collectWeapons(*mounts[1], second);
    ASSERT_GE(weapons.countFor(first[0]), 1);
    ASSERT_GE(weapons.countFor(second[0]), 1);
    Vector3 a, b;
    // Later bursts overwrite earlier ones, so a and b end up as the last burst of each barrel.
    for (const auto& burst : weapons.bursts) {
        if (burst.weapon == first[0]) a = burst.point;
        if (burst.weapon == second[0]) b = burst.point;
    }
    EXPECT_LT((a - b).length(), 1e-3f) << "both at the same point";
    // The point lies 300 from the first barrel. The 12 allows for the barrel's node not being
    // exactly where the distance is measured from.
    EXPECT_NEAR((a - first[0]->getSceneNode()->getWorldPosition()).length(), 300.0f, 12.0f);
}

// The same call is checked in both modes, first as reload progress and then as fuel.
TEST_F(Trucks, TheVehicleSquadBarShowsFuelWhileDrivenElseTheMainGunsReload)
{
    TLTankUnit* mine = vehicle("tank", 0, {300, 0, -300});
    TLTankUnit* theirs = vehicle("tank", 1, {600, 0, -600});
    TLTruckUnit* truck = vehicle<TLTruckUnit>("truck", 0, {300, 0, -600});
    ASSERT_TRUE(mine && theirs && truck);
    auto* squad = dynamic_cast<TLTankSquad*>(mine->getSquad());
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->getBarWeapon(), mine->getMainGun()) << "the first weapon that is not a machine gun";
    EXPECT_EQ(dynamic_cast<TLTankSquad*>(theirs->getSquad())->getBarWeapon(), nullptr) << "only the local player's squads";
    weapons.rateOfFire = 30.0f;  // a shot every 2 s
    weapons.timeSinceShot = 0.5f;
    // 30 shots a minute means 2 s between shots, so 0.5 s after one the bar is at 0.5 / 2 = 0.25.
    EXPECT_FLOAT_EQ(squad->computeBarValue(), 0.25f);
    weapons.timeSinceShot = 9.0f;
    // 9 / 2 would be 4.5, but a loaded gun shows a full bar.
    EXPECT_FLOAT_EQ(squad->computeBarValue(), 1.0f) << "clamped";
    vehicleHost.setDirectControlUnit(mine);
    mine->setFuel(0.4f);
    // The gun is still loaded and would give 1, so 0.4 proves that the bar has changed over to the
    // fuel.
    EXPECT_FLOAT_EQ(squad->computeBarValue(), 0.4f);
    EXPECT_FLOAT_EQ(squad->getMaxSpeed(), 60.0f) << "the template's Speed";
}
