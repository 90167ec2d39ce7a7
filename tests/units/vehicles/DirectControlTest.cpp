/** @file DirectControlTest.cpp The player driving a tank: keys, triggers, the turret at the cursor, bonuses, fuel and the end of it. */
#include "VehicleTestSupport.h"

#include "app/shell/ScreenMessage.h"
#include "units/vehicles/VehicleCVars.h"
#include "units/vehicles/VehicleMath.h"

using namespace vehicletest;

namespace {

// Puts a tank under the player's control and checks what keys, mouse buttons, bonuses, fuel and
// death do to it. The fixture makes the tank, hands it to the host as the driven unit and puts the
// cursor in front of it. A test then presses keys or buttons, lets drive run a number of steps,
// and reads the result from the tank or from the host and weapons of the test support, which
// record what reached them. A key acts during the steps between its press and its release, so the
// order of these calls matters.
constexpr int kW = 0x11, kS = 0x1F, kA = 0x1E, kD = 0x20, kUp = 0xC8;

// Tests start with the tank at z −500 and the cursor 400 farther along −z. A fatal failure in
// SetUp keeps the test body from running, so the tests use the tank without checking the pointer.
class DirectControl : public VehicleBattle {
protected:
    void SetUp() override
    {
        VehicleBattle::SetUp();
        tank = vehicle("dc_tank", 0, {500, 0, -500});
        ASSERT_NE(tank, nullptr);
        vehicleHost.setDirectControlUnit(tank);
        level.cursor = Vector3(500, 0, -900);
    }
    // The hull's own forward axis is −z; rotating it gives the heading in the world, whose x shows
    // the direction of a turn.
    Vector3 forward() const { return tank->getRotation().rotate(Vector3(0, 0, -1)); }

    TLTankUnit* tank = nullptr;
};

}  // namespace

TEST_F(DirectControl, TheKeysDriveAndTurnTheHullWithForwardAndRightWinningTies)
{
    EXPECT_GT(weapons.aimResets, 0) << "taking the tank over resets its weapons' aim corrections";
    // The ties are W with S, which must act like W alone, and A with D, which must give the same
    // −1 as D alone.
    const struct {
        std::vector<int> keys;
        float speedSign;  ///< of the requested speed
        float turnSign;   ///< of the turn towards +x (the forward axis' x after turning)
    } cases[] = {
        {{kW}, 1, 0}, {{kS}, -1, 0}, {{kW, kS}, 1, 0}, {{kUp}, 1, 0}, {{kD}, 0, -1}, {{kA}, 0, 1}, {{kA, kD}, 0, -1}, {{}, 0, 0},
    };
    for (const auto& c : cases) {
        // Heading, place and speed are put back for each case, or what is left of the previous one
        // would show up in the cases that expect 0.
        tank->setRotation(Quaternion::IDENTITY);
        tank->setPosition({500, 0, -500});
        tank->setCurrentSpeed(0.0f);
        // Keys go down in the listed order, so in the W and S case S is pressed last and forward
        // still wins: the latest key does not decide.
        for (int k : c.keys) key(k, true);
        drive(10);
        for (int k : c.keys) key(k, false);
        EXPECT_EQ(Sign(tank->getSpeed()), c.speedSign) << c.keys.size();
        if (c.speedSign != 0) {
            // Ten steps are enough to reach the full speed parameter, backwards as well as
            // forwards.
            EXPECT_FLOAT_EQ(std::fabs(tank->getSpeed()), tank->getParam(ParamType::Speed));
        }
        const float x = forward().x;
        if (c.turnSign == 0) {
            EXPECT_NEAR(x, 0.0f, 1e-4f);
        } else {
            EXPECT_EQ(Sign(x), c.turnSign);
        }
        if (c.turnSign != 0) {
            // Positive for A and for D alike, so the direction of a turn cannot be read from this
            // value.
            EXPECT_GT(tank->getTurningVelocity().y, 0.0f) << "the turn rate's size, whichever way";
        }
    }
    // Ten steps of W carried the hull forward along −z.
    tank->setPosition({500, 0, -500});
    tank->setRotation(Quaternion::IDENTITY);
    key(kW, true);
    drive(30);
    key(kW, false);
    EXPECT_LT(tank->getPosition().z, -520.0f);
    EXPECT_NEAR(vehicleHost.cameraTurn, 0.0f, 10.0f);
}

TEST_F(DirectControl, AUnitAheadStopsTheTankButTheWayBackStaysOpen)
{
    TLTankUnit* block = vehicle("tank", 0, {500, 0, -600});
    ASSERT_NE(block, nullptr);
    drive(2);
    // The other tank stands 100 ahead. The argument picks the direction tested: true for forward,
    // false for backward.
    EXPECT_FALSE(tank->checkPathAhead(true));
    EXPECT_TRUE(tank->checkPathAhead(false));
    key(kW, true);
    drive(5);
    EXPECT_EQ(tank->getSpeed(), 0.0f) << "asked to drive into it, the tank brakes";
    // W has to go up before S goes down: with both held forward wins, and the tank would stay
    // braked in front of the obstacle.
    key(kW, false);
    key(kS, true);
    drive(5);
    EXPECT_LT(tank->getSpeed(), 0.0f);
    key(kS, false);
    // A closed cell of the path map blocks too.
    vehicleHost.closedAreas.push_back({{500, 0, -400}, 60});
    EXPECT_FALSE(tank->checkPathAhead(false));
}

TEST_F(DirectControl, TheTriggersFireThePrimaryWeaponWhenTheTurretPointsAtTheCursor)
{
    // The first argument is the button, 0 for the primary and 1 for the secondary weapon; the
    // second is 1 for a press and 0 for a release.
    tank->onDirectControlMouse(0, 1);
    EXPECT_TRUE(tank->hasFlag(TLTankUnit::UF_DC_PRIMARY_FIRE));
    EXPECT_TRUE(tank->getPrimaryWeapon()->hasFlag(TLTankUnit::kWeaponFireHeld));
    level.cursor = Vector3(900, 0, -500);  // to the right: the turret turns there first
    // The cursor has moved a quarter turn aside. The turret cannot get there in 3 steps but does
    // within the 43 run in total, so the held trigger fires later without a second press.
    drive(3);
    EXPECT_EQ(weapons.countFor(tank->getMainGun()), 0) << "not yet pointing at the cursor";
    drive(40);
    EXPECT_GT(weapons.countFor(tank->getMainGun()), 0);
    tank->onDirectControlMouse(0, 0);
    EXPECT_FALSE(tank->getPrimaryWeapon()->hasFlag(TLTankUnit::kWeaponFireHeld));
    // The secondary trigger aims at a soldier near the cursor.
    TestUnit* man = soldier(level.cursor + Vector3(10, 0, 0), 1);
    // Emptied so that the last burst read below comes from the secondary trigger.
    weapons.bursts.clear();
    tank->onDirectControlMouse(1, 1);
    drive(2);
    ASSERT_GT(weapons.countFor(tank->getTurretMachineGun()), 0);
    // The burst goes to the soldier's own position, not to the cursor 10 units beside him.
    EXPECT_EQ(weapons.bursts.back().point, man->getPosition());
    tank->onDirectControlMouse(1, 0);
}

TEST_F(DirectControl, BonusesAreTakenOnlyWhenTheTankCanUseThem)
{
    tank->setHealth(tank->getMaxHealth());
    const struct {
        int type;
        float fuel;
        bool taken;
    } cases[] = {
        {BonusType::Fuel, 0.96f, false}, {BonusType::Fuel, 0.5f, true}, {BonusType::Health, 1.0f, false},
        {BonusType::FullHealth, 1.0f, false}, {BonusType::FlameThrower, 1.0f, true}, {-1, 1.0f, true},
    };
    // Health stays full throughout, which is why both health bonuses are refused. Fuel is refused
    // at 0.96 and taken at 0.5, and type −1 counts as taken too.
    for (const auto& c : cases) {
        tank->setFuel(c.fuel);
        EXPECT_EQ(tank->useBonusOfType(c.type), c.taken) << c.type << " at fuel " << c.fuel;
    }
    EXPECT_FLOAT_EQ(tank->getFuel(), 1.0f) << "the last case set it";
    tank->setFuel(0.5f);
    // A fuel bonus adds 0.05, and the health bonus below adds 15 percent of the maximum: 0.5
    // becomes 0.65.
    tank->useBonusOfType(BonusType::Fuel);
    EXPECT_FLOAT_EQ(tank->getFuel(), 0.55f);
    tank->setHealth(tank->getMaxHealth() * 0.5f);
    EXPECT_TRUE(tank->useBonusOfType(BonusType::Health));
    EXPECT_NEAR(tank->getHealth(), tank->getMaxHealth() * 0.65f, 1e-3f);
    EXPECT_TRUE(tank->useBonusOfType(BonusType::FullHealth));
    EXPECT_FLOAT_EQ(tank->getHealth(), tank->getMaxHealth());
    // The flame thrower: 100 of charge, at most 300, one a step while the right button is held.
    EXPECT_EQ(tank->getSecondaryWeapon(), tank->getFlameThrower());
    EXPECT_EQ(tank->getFlameAmmo(), 100);
    // The table above already gave the first 100. Two more bonuses reach 300 and the third adds
    // nothing.
    tank->useBonusOfType(BonusType::FlameThrower);
    tank->useBonusOfType(BonusType::FlameThrower);
    tank->useBonusOfType(BonusType::FlameThrower);
    EXPECT_EQ(tank->getFlameAmmo(), 300);
    EXPECT_FALSE(tank->useBonusOfType(BonusType::FlameThrower)) << "full";
    tank->onDirectControlMouse(1, 1);
    // Exactly as many steps as there is charge, one unit a step; a larger maximum would need a
    // longer run.
    drive(300);
    EXPECT_EQ(tank->getFlameAmmo(), 0);
    EXPECT_EQ(tank->getSecondaryWeapon(), tank->getTurretMachineGun()) << "back to the machine gun when it is used up";
}

TEST_F(DirectControl, SuperAmmunitionIsUsedUpShotByShotAndTheMainGunComesBack)
{
    ASSERT_TRUE(tank->useBonusOfType(BonusType::SuperAmmo));
    EXPECT_EQ(tank->getPrimaryWeapon(), tank->getSuperMainGun());
    EXPECT_EQ(tank->getSuperAmmo(), 10);
    level.cursor = Vector3(500, 0, -900);
    tank->onDirectControlMouse(0, 1);
    // The loop stops in the step that uses the last of the 10 rounds. The checks follow at once,
    // so the main gun must be back within that same step.
    for (int i = 0; i < 30 && tank->getSuperAmmo() > 0; ++i) drive(1);
    EXPECT_EQ(tank->getSuperAmmo(), 0);
    EXPECT_EQ(tank->getPrimaryWeapon(), tank->getMainGun());
    EXPECT_EQ(tank->getPrimaryWeaponType(), PlayerWeaponType::MainGun);
    EXPECT_FALSE(tank->hasFlag(TLTankUnit::UF_DC_PRIMARY_FIRE)) << "a change of weapon lets go of the trigger";
    EXPECT_FALSE(tank->selectPlayerWeapon(99));
}

TEST_F(DirectControl, DrivingUsesFuelAndLowFuelSlowsTheTankAndSaysSoOnce)
{
    ScreenMessage messages;
    messages.addMessageArea("__fuel_low", 0, 0);
    // Read before driving, while the fuel is full, because the parameter itself is halved when
    // fuel runs low.
    const float full = tank->getParam(ParamType::Speed);
    key(kW, true);
    drive(10);
    // Ten steps at 0.0001 each leave 0.999.
    EXPECT_NEAR(tank->getFuel(), 1.0f - 10 * 0.0001f, 1e-5f);
    tank->setFuel(0.04f);
    drive(2);
    EXPECT_FLOAT_EQ(tank->getParam(ParamType::Speed), full * 0.5f);
    EXPECT_EQ(messages.findMessageArea("__fuel_low")->lines.size(), 1u);
    drive(5);
    EXPECT_EQ(messages.findMessageArea("__fuel_low")->lines.size(), 1u) << "said once";
    EXPECT_LT(tank->getFuel(), 0.04f);
    // Seven steps at 0.00001 use 0.00007. The bound allows for eight steps and a little rounding,
    // far less than the normal rate would take.
    EXPECT_GT(tank->getFuel(), 0.04f - 8 * 0.00001f - 1e-6f) << "less is used when little is left";
    key(kW, false);
    // Refuelling removes the message within one step.
    tank->setFuel(0.5f);
    drive(1);
    EXPECT_TRUE(messages.findMessageArea("__fuel_low")->lines.empty());
}

TEST_F(DirectControl, KeysHeldWhileTheTankDiesMoveNothingAndDirectControlEnds)
{
    key(kW, true);
    key(kD, true);
    tank->onDirectControlMouse(0, 1);
    drive(5);
    tank->kill(false);
    // Taken right after the kill, so any movement or shot from the keys and trigger still held
    // during the next 20 steps would show.
    const Vector3 where = tank->getPosition();
    const size_t shots = weapons.bursts.size();
    drive(20);
    EXPECT_EQ(tank->getPosition(), where);
    EXPECT_EQ(weapons.bursts.size(), shots);
    EXPECT_EQ(vehicleHost.driven, nullptr);
    EXPECT_FALSE(tank->hasFlag(TLTankUnit::UF_DIRECT_CONTROL));
    // Orders and pushed commands were dropped while driven; now the wreck takes none either.
    TLTarget t;
    t.setPoint({0, 0, -100});
    EXPECT_FALSE(tank->giveOrder(t));
    key(kW, false);
    key(kD, false);
}

TEST_F(DirectControl, WhileDrivenTheTankTakesNoOrdersAndOnABridgeTheBridgeSteers)
{
    TLTarget t;
    t.setPoint({500, 0, -100});
    t.setFlag(TGT_USER_ORDER, true);
    // The return value is not looked at; the empty queue proves that even a user order was
    // dropped.
    tank->giveOrder(t);
    EXPECT_TRUE(tank->getMainQueue()->isEmpty());
    EXPECT_FALSE(tank->canAutoAttack());
    TLBridge* span = bridge({500, 0, -500});
    ASSERT_NE(span, nullptr);
    // The deck spans x 460 to 540 and z −670 to −330, with the tank in its middle.
    vehicleHost.deckX = 500;
    vehicleHost.deckHalfWidth = 40;
    vehicleHost.deckFromZ = -330;
    vehicleHost.deckToZ = -670;
    // Standing on the deck at an angle, the player's turn key is ignored: the hull turns onto the bridge.
    Quaternion skew;
    // At 0.4 rad the heading's z part is about 0.92, so the final check fails unless the hull
    // really turns. Its absolute value is taken because either direction along the bridge will do.
    skew.fromAngleAxis(0.4f, Vector3::UNIT_Y);
    tank->setRotation(skew);
    key(kW, true);
    key(kA, true);
    drive(40);
    key(kW, false);
    key(kA, false);
    EXPECT_NEAR(std::fabs(vehicles::flatUnit(forward()).z), 1.0f, 1e-4f) << "along the bridge";
}

TEST_F(DirectControl, ADrivenTankTakenOffTheMapLetsGoOfDirectControl)
{
    key(kW, true);
    drive(3);
    tank->removeFromMap();
    // W is still down during these steps, and the removed tank must not come back under control
    // because of it.
    drive(5);
    key(kW, false);
    EXPECT_EQ(vehicleHost.driven, nullptr);
    EXPECT_FALSE(tank->hasFlag(TLTankUnit::UF_DIRECT_CONTROL));
    EXPECT_TRUE(tank->hasFlag(UF_DEAD));
    EXPECT_EQ(tank->getEngineSound(), -1);
}
