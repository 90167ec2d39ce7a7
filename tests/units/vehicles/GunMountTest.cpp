/** @file GunMountTest.cpp Gun mounts: yaw limits, the long way round, the aiming error, rest, own targets and firing. */
#include "VehicleTestSupport.h"

using namespace vehicletest;

namespace {

// Turns the gun mounts of a tank and checks how far they may go, how they aim, which enemies they
// choose and when they fire. Angles are written in degrees and multiplied by this factor, since
// the mounts work in radians. Some tests put a command into the mount's queue and update only that
// queue; others advance the whole battle with drive, where the mount acts by itself. Shots arrive
// as recorded bursts in weapons, which tests clear to count a new phase from zero.
constexpr float kDeg = 0.017453292f;

// The tank belongs to player 1, so units of player 0 are its enemies here. Both pointers are
// asserted in SetUp, and a fatal failure there keeps the test body from running.
class Mounts : public VehicleBattle {
protected:
    void SetUp() override
    {
        VehicleBattle::SetUp();
        tank = vehicle("tank", 1, {500, 0, -500});
        ASSERT_NE(tank, nullptr);
        turret = dynamic_cast<TLCannonUnit*>(tank->getTurret());
        ASSERT_NE(turret, nullptr);
    }
    /// The point at `yaw` (the mount's convention: 0 ahead along −z, growing towards +x) and `distance` from the tank.
    Vector3 at(float yawDegrees, float distance = 300.0f) const
    {
        const float a = yawDegrees * kDeg;
        // Yaw 0 gives a point along −z and yaw 90 one along +x: at(90, 250) is x 750, z −500 for a
        // tank at x 500, z −500.
        return tank->getPosition() + Vector3(std::sin(a), 0.0f, -std::cos(a)) * distance;
    }
    void setYaw(float yawDegrees)
    {
        // rotateYaw lowers the yaw by its argument, so current minus wanted ends at the wanted
        // angle: from 10 to 50 the argument is −40. Limits already set still apply.
        turret->rotateYaw(turret->getYaw() - yawDegrees * kDeg);
    }
    /// Runs a mount command alone until it ends (or the step limit); the number of updates.
    int run(AICommand* command, int limit = 400)
    {
        // Emptied first so that an earlier command cannot run ahead of this one. Only the queue is
        // updated, which keeps the mount's own target choice out of the count.
        turret->getMainQueue()->clear(false, false);
        turret->getMainQueue()->addCommand(command);
        int n = 0;
        while (!turret->getMainQueue()->isEmpty() && n < limit) {
            turret->getMainQueue()->update();
            ++n;
        }
        // A result equal to the limit means the command had not ended by itself, or ended just on
        // the last update.
        return n;
    }

    TLTankUnit* tank = nullptr;
    TLCannonUnit* turret = nullptr;
};

}  // namespace

TEST_F(Mounts, TheLimitsAllowAYawAndStopATurnJustInsideThem)
{
    turret->setYawLimits(-60 * kDeg, 60 * kDeg, false);
    const struct {
        // The edges themselves are allowed: 60 passes and 60.5 does not.
        float yaw;
        bool allowed;
    } yaws[] = {{0, true}, {-60, true}, {60, true}, {60.5f, false}, {-61, false}, {180, false}};
    for (const auto& y : yaws) {
        EXPECT_EQ(turret->isYawAllowed(y.yaw * kDeg), y.allowed) << y.yaw;
    }
    // Turning from 50 by −30 would reach 80, so it stops 0.001 rad inside the limit, at about
    // 59.94 degrees.
    const struct {
        float from, turn;  ///< degrees; rotateYaw lowers the yaw by the turn
        float expected;
    } turns[] = {{0, -30, 30}, {50, -30, 60 - 0.001f / kDeg}, {-50, 30, -60 + 0.001f / kDeg}, {10, 20, -10}};
    for (const auto& t : turns) {
        setYaw(t.from);
        turret->rotateYaw(t.turn * kDeg);
        // The tolerance of 0.01 degrees is finer than that margin of about 0.057, so stopping on
        // the limit itself would fail.
        EXPECT_NEAR(turret->getYaw() / kDeg, t.expected, 0.01f) << t.from << " turned " << t.turn;
    }
    // The second argument picks the side: above zero the result is positive, at zero or below it
    // is negative. A full turn is added or taken away only when the angle lies on the other side.
    EXPECT_EQ(TLCannonUnit::wrapAngle(1.0f, 0), 1.0f - 6.28318531f);
    EXPECT_EQ(TLCannonUnit::wrapAngle(1.0f, 1), 1.0f);
    EXPECT_EQ(TLCannonUnit::wrapAngle(-1.0f, 1), -1.0f + 6.28318531f);
    EXPECT_EQ(TLCannonUnit::wrapAngle(-1.0f, -1), -1.0f);
}

TEST_F(Mounts, ATargetOutsideTheLimitsEndsTheTurnWithAFailureAndTheFireWithoutAShot)
{
    turret->setYawLimits(-60 * kDeg, 60 * kDeg, false);
    auto* turn = new AICannonCommands::AICRotateTo(at(180));
    turret->getMainQueue()->addCommand(turn);
    // One update is enough: a point 180 degrees away can never be reached within ±60, so the
    // command ends at once with exit code 1 and does not wait at the limit.
    turret->getMainQueue()->update();
    EXPECT_TRUE(turret->getMainQueue()->isEmpty());
    EXPECT_EQ(turret->getMainQueue()->LastCmdExitCode, 1);
    TestUnit* behind = soldier(at(170), 0);
    EXPECT_FALSE(turret->canAttack(behind)) << "outside the arc";
    EXPECT_LE(run(new AICannonCommands::AICFire(behind, false, true)), 3);
    EXPECT_TRUE(weapons.bursts.empty());
    // Inside the arc the same command turns and fires.
    TestUnit* ahead = soldier(at(40), 0);
    drive(1);
    EXPECT_TRUE(turret->canAttack(ahead));
    run(new AICannonCommands::AICFire(ahead, false, false));
    // An update turns 0.05 rad, about 2.9 degrees, so the turret may fire while still up to one
    // such step off.
    EXPECT_NEAR(turret->getYaw() / kDeg, 40.0f, 3.0f);
    ASSERT_FALSE(weapons.bursts.empty());
    EXPECT_NEAR(weapons.bursts.back().point.y, ahead->getPosition().y + 10.0f, 1e-3f) << "aimed 10 above the target";
}

TEST_F(Mounts, AnArcWiderThanAHalfTurnIsCrossedTheLongWayNeverThroughTheGap)
{
    // These limits leave a gap of 20 degrees behind the tank. From 160 to −160 the short way is 40
    // degrees through that gap, the allowed way 320 degrees over the front.
    turret->setYawLimits(-170 * kDeg, 170 * kDeg, false);
    setYaw(160);
    auto* turn = new AICannonCommands::AICRotateTo(at(-160));
    turret->getMainQueue()->addCommand(turn);
    float previous = turret->getYaw();
    int updates = 0;
    while (!turret->getMainQueue()->isEmpty() && updates < 200) {
        turret->getMainQueue()->update();
        const float yaw = turret->getYaw();
        ASSERT_TRUE(turret->isYawAllowed(yaw)) << yaw / kDeg;
        // Going over the front from 160 means the yaw can only fall; a rise would be a turn
        // towards the gap.
        EXPECT_LE(yaw, previous + 1e-4f) << "always the same way round, at update " << updates;
        previous = yaw;
        ++updates;
    }
    EXPECT_TRUE(turret->getMainQueue()->isEmpty()) << "arrived";
    EXPECT_EQ(turret->getMainQueue()->LastCmdExitCode, 0);
    EXPECT_NEAR(turret->getYaw() / kDeg, -160.0f, 3.0f);
    // 320° at 0.05 rad an update.
    EXPECT_NEAR(float(updates), 320 * kDeg / 0.05f, 3.0f);
}

TEST_F(Mounts, TheAimingErrorShrinksForRepeatedOrdersAtAboutTheSamePoint)
{
    const Vector3 point = at(0, 400);
    const float distance = (point - tank->getPosition()).length();
    for (int order = 0; order < 7; ++order) {
        float worst = 0.0f;
        for (int draw = 0; draw < 40; ++draw) {
            // Each order at (nearly) the point of the one before: the repeat count only grows.
            Vector3 aim = point + Vector3(0.5f, 0, 0);
            if (draw == 0) aim = point;
            turret->applyScatter(aim);
            // applyScatter changes the point in place. The 0.5 offset of the later draws is
            // subtracted again so that only the error is measured.
            worst = std::max(worst, std::max(std::fabs(aim.x - point.x - (draw ? 0.5f : 0.0f)), std::fabs(aim.z - point.z)));
            if (order == 0) break;
        }
        const int repeats = std::min(turret->getRepeatCount(), 4);
        // At distance 400 the bound is 120 with no repeats and falls to 88 at four, after which
        // the test lowers it no further.
        const float bound = (1.0f - float(repeats) / 15.0f) * 0.3f * distance;
        EXPECT_LE(worst, bound + 1e-2f) << "order " << order;
    }
    EXPECT_GE(turret->getRepeatCount(), 4);
    // A point farther than about 7 away starts counting again.
    Vector3 far = point + Vector3(20, 0, 0);
    turret->applyScatter(far);
    EXPECT_EQ(turret->getRepeatCount(), 0);
}

TEST_F(Mounts, AnIdleTurretTurnsBackToRestAndPicksTheNearestEnemyItSees)
{
    // About 1 rad, so five updates bring it to 0.75 and the next forty are more than enough for
    // the rest. The last tolerance, 0.06, is just over one update's turn.
    setYaw(57.3f);
    const float start = turret->getYaw();
    drive(5);
    EXPECT_NEAR(turret->getYaw(), start - 5 * 0.05f, 0.02f) << "0.05 rad an update towards rest";
    drive(40);
    EXPECT_NEAR(turret->getYaw(), 0.0f, 0.06f);
    TestUnit* far = soldier(at(-90, 450), 0);
    TestUnit* near = soldier(at(90, 250), 0);
    drive(1);
    EXPECT_EQ(turret->findNearestEnemy(), near) << "not the one " << (far->getPosition() - tank->getPosition()).length() << " away";
    // The enemy stands a quarter turn to the side, so the run must cover turning there as well as
    // firing.
    drive(80);
    ASSERT_FALSE(weapons.bursts.empty());
    EXPECT_NEAR(weapons.bursts.back().point.x, near->getPosition().x, 120.0f);
    // Paused games and stopped AIs choose nothing.
    level.aiStopped = true;
    EXPECT_EQ(turret->findNearestEnemy(), nullptr);
}

TEST_F(Mounts, WhileThePlayerDrivesOnlyTheArmourMachineGunMountFiresByItself)
{
    TestUnit* enemy = soldier(at(0, 250), 0);
    vehicleHost.setDirectControlUnit(tank);
    level.cursor = enemy->getPosition();
    drive(30);
    EXPECT_TRUE(weapons.bursts.empty()) << "the turret waits for the player's trigger";
    // The flag is put on the same turret that has just stayed silent, so nothing but the flag
    // explains the shots that follow.
    turret->setFlag(TLCannonUnit::CF_ARMOUR_MG | UF_ROOT_ONLY, true);
    drive(30);
    EXPECT_FALSE(weapons.bursts.empty()) << "a mount with the armour machine gun keeps firing";
    weapons.bursts.clear();
    turret->setFlag(TLCannonUnit::CF_FLAME_SECONDARY | UF_ROOT_ONLY, true);
    // A fire command queued during the previous run could otherwise still shoot after the flag is
    // set.
    turret->getMainQueue()->clear(false, false);
    drive(30);
    EXPECT_TRUE(weapons.bursts.empty()) << "not while the flame thrower is the secondary weapon";
}

TEST_F(Mounts, AFireWithoutTargetShootsAlongTheBarrelAndFlameThrowersAreLeftToThePlayer)
{
    // A zero point stands for no target: the mount does not turn, and the bursts carry the zero
    // point on.
    run(new AICannonCommands::AICFire(Vector3::ZERO, false, false));
    ASSERT_EQ(weapons.bursts.size(), 2u) << "both weapons of the turret";
    EXPECT_TRUE(isZeroPoint(weapons.bursts[0].point));
    weapons.bursts.clear();
    weapons.answer = false;  // no shot leaves yet: the fire goes on
    auto* fire = new AICannonCommands::AICFire(Vector3::ZERO, false, false);
    // While the weapons answer false the command stays in the queue, so all 10 updates are used.
    // Two weapons are asked at each, which gives the 20 bursts.
    EXPECT_EQ(run(fire, 10), 10);
    EXPECT_EQ(weapons.bursts.size(), 20u);
    // A flame thrower on the mount is never fired by it.
    weapons.bursts.clear();
    weapons.answer = true;
    weapons.flames.insert(tank->getTurretMachineGun());
    // The unfinished command from before is still queued; run clears it first, so the single burst
    // belongs to this one.
    run(new AICannonCommands::AICFire(Vector3::ZERO, false, false));
    ASSERT_EQ(weapons.bursts.size(), 1u);
    EXPECT_EQ(weapons.bursts[0].weapon, tank->getMainGun());
}

TEST_F(Mounts, AMountOfMachineGunsOnlyLeavesArmourAloneButATurretWithABesideGunDoesNot)
{
    TLTankUnit* enemy = vehicle("tank", 0, {500, 0, -800});
    TLTankUnit* other = vehicle("dc_tank", 1, {800, 0, -500});
    ASSERT_TRUE(enemy && other);
    // The mount is reached through its gun's parent. It carries machine guns only, unlike the
    // turret, which has a gun beside its machine gun.
    auto* ball = dynamic_cast<TLCannonUnit*>(other->getArmourMachineGun()->getParent());
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->hasFlag(TLCannonUnit::CF_MACHINE_GUN));
    EXPECT_FALSE(ball->hasFlag(TLCannonUnit::CF_GUN));
    EXPECT_FALSE(ball->canAttackType(enemy));
    EXPECT_TRUE(turret->hasFlag(TLCannonUnit::CF_GUN | TLCannonUnit::CF_MACHINE_GUN));
    EXPECT_TRUE(turret->canAttackType(enemy));
    TestUnit* man = soldier({500, 0, -700}, 0);
    // The same mount accepts a soldier, so its refusal of the tank depends on the kind of target.
    EXPECT_TRUE(ball->canAttackType(man));
    // Aircraft are for the anti-aircraft truck.
    TestUnit* plane = unit(UnitType::plane, {500, 300, -700}, 0);
    EXPECT_FALSE(turret->canAttackType(plane));
}
