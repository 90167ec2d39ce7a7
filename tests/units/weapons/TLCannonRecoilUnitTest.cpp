/** @file TLCannonRecoilUnitTest.cpp The gun sub-unit: its weapon, rate of fire, bursts, ammunition, aiming, muzzles, targets. */
#include "units/weapons/TLCannonRecoilUnit.h"

#include "core/attr/OIPLoader.h"
#include "render/device/MovableNode.h"
#include "units/core/UnitEnv.h"
#include "support/LogCapture.h"
#include "units/core/UnitCVars.h"
#include "units/weapons/Ballistics.h"
#include "units/weapons/ShotTestSupport.h"
#include "units/weapons/WeaponCVars.h"

#include <cmath>

using namespace shottest;
using namespace weapontest;

namespace {

// Test fixture that extends the weapon tables through virtual overrides: Armoury::reloadTables()
// reads rows(), ammos(), recoils() and extraTables() when it builds the parameter tree, so a new
// weapon needs its rows here before any test can mount it. mounted() then puts one gun of a named
// row on a vehicle, and made() counts what it fired.
class Guns : public Firing {
protected:
    std::vector<unittest::Row> rows() const override
    {
        std::vector<unittest::Row> list = Firing::rows();
        unittest::Row rockets;
        rockets.name = "rockets";
        rockets.type = "reactiv_artillery";
        rockets.squadSize = 1;
        rockets.weapon = "cannon";
        list.push_back(rockets);
        return list;
    }
    std::vector<AmmoRow> ammos() const override
    {
        std::vector<AmmoRow> list = Armoury::ammos();
        // Its narrow, slow speed range keeps the arcs curved, which the elevation tests rely on;
        // Armoury's shell starts at 200 and its bullet at 600.
        AmmoRow slow;  // for the aiming: 150 to 300 units a second
        slow.name = "slow_shell";
        slow.veloMin = 150;
        slow.veloMax = 300;
        list.push_back(slow);
        return list;
    }
    std::vector<RecoilRow> recoils() const override
    {
        std::vector<RecoilRow> list = Armoury::recoils();
        RecoilRow mg;
        mg.name = "mg";
        mg.ammo = "bullet";
        mg.machineGun = true;
        // A rate of 0 means no interval between shots, so the tests can call this gun back to back
        // without touching its clock.
        mg.rof = 0;
        mg.roundsPerBurst = 3;
        RecoilRow howitzer;
        howitzer.name = "howitzer";
        howitzer.ammo = "slow_shell";
        // 60 rounds a minute give an interval of 60 / 60 = 1 second, the figure the rate-of-fire
        // cases are built on.
        howitzer.rof = 60;
        howitzer.roundsPerBurst = 1;
        howitzer.minYAngle = 0;
        howitzer.maxYAngle = 60;
        // Must match the script name that the muzzle flash test writes.
        howitzer.fx = "Flash";
        list.push_back(mg);
        list.push_back(howitzer);
        return list;
    }
    std::string extraTables() const override
    {
        auto row = [](const char* name, bool machineGun) {
            return std::string("<object name=\"") + name + "\"><boolean name=\"MachineGun\" value=\"" +
                   (machineGun ? "true" : "false") + "\" /></object>";
        };
        // Every gun needs a SubUnits row for setParams() in mounted(). "unknown_gun" has one here
        // but no Recoils row, which is how a test gets a gun without a weapon.
        return Firing::extraTables() + "<object name=\"SubUnits\">" + row("cannon", false) + row("mg", true) +
               row("howitzer", false) + row("unknown_gun", false) + "</object>";
    }

    /// A description node of the text (kept in the fixture's pool).
    const OIP::IAttribute* description(const std::string& xml)
    {
        // The tree takes its memory from the fixture's pool and is remembered in trees, because
        // the destructor has to release each one.
        const OIP::CompoundAttribute* root = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool);
        trees.push_back(root);
        return root;
    }
    /// A gun of the weapon row on a vehicle of the player at the point, the vehicle in a squad with shells and rounds.
    TLCannonRecoilUnit* mounted(const std::string& weapon, const Vector3& at = {300, 100, -300}, int player = 0,
                                const std::string& vehicleRow = "gun", const std::string& role = "")
    {
        // Each call overwrites the member, so vehicle is the carrier of the gun mounted last. A
        // test that changes an earlier gun's squad has to do so before mounting the next one.
        vehicle = bodied(UnitType::tank, at, player, "tank");
        vehicle->setParams(GetGameParam("Units", vehicleRow));
        TLBaseSquad* s = squad(vehicleRow, player, {vehicle});
        // Shells and rounds are separate stocks, given different amounts; machine guns draw on
        // rounds and cannons on shells, so a test can empty one and leave the other.
        s->setShells(10);
        s->setRounds(100);
        auto* gun = new TLCannonRecoilUnit();
        gun->setParams(GetGameParam("SubUnits", weapon));
        // The object's name repeats the weapon row. The role string is left out entirely when role
        // is empty, so a gun mounted with the defaults carries no role key at all.
        gun->init(description("<root><object name=\"" + weapon + "\"><fvector name=\"Translate\" value=\"0, 0.2, 0\" />" +
                              (role.empty() ? "" : "<string name=\"PlayerWeaponType\" value=\"" + role + "\" />") +
                              "</object></root>"));
        vehicle->addSubUnit(gun);
        settle();
        return gun;
    }
    /// Shots made since the count was taken.
    size_t made(size_t before) const { return shots->getShotCount() - before; }

    ~Guns() override
    {
        // The destructor body runs before the members are destroyed, so the pool still exists
        // while the trees go back to it.
        for (const OIP::CompoundAttribute* t : trees) OIP::destroyTree(const_cast<OIP::CompoundAttribute*>(t));
    }

    OIP::BlockPool pool;
    std::vector<const OIP::CompoundAttribute*> trees;
    // Null until mounted() has run once.
    Target* vehicle = nullptr;
};

}  // namespace

TEST_F(Guns, TheWeaponComesFromTheRowsNameAndTheRoleFromTheDescription)
{
    TLCannonRecoilUnit* gun = mounted("cannon", {300, 100, -300}, 0, "gun", "TurretMachineGun");
    EXPECT_EQ(gun->getWeapon(), guns->getRecoil("cannon"));
    EXPECT_EQ(gun->getUnitType(), UnitType::CannonRecoil);
    EXPECT_EQ(gun->getPlayerWeaponType(), PlayerWeaponType::TurretMachineGun);
    EXPECT_TRUE(gun->hasFlag(TLCannonRecoilUnit::FLAG_HAS_WEAPON_ROLE));

    // Capturing starts before the gun is mounted, as the error is logged while it is being set up.
    LogCapture log;
    TLCannonRecoilUnit* odd = mounted("unknown_gun", {500, 100, -300}, 0, "gun", "NoSuchRole");
    EXPECT_EQ(odd->getWeapon(), nullptr);
    EXPECT_TRUE(log.contains("None GunParams in recoilUnit: unknown_gun", "ERROR"));
    EXPECT_EQ(odd->getPlayerWeaponType(), -1) << "an unknown role is none";
    EXPECT_FALSE(odd->hasFlag(TLCannonRecoilUnit::FLAG_HAS_WEAPON_ROLE));
    const size_t before = shots->getShotCount();
    // True does not mean that a shot left: a gun without a weapon also answers true, so only the
    // shot count can prove that nothing flew.
    EXPECT_TRUE(odd->fireShot({600, 100, -300}));
    EXPECT_TRUE(odd->fireBurst({600, 100, -300}));
    EXPECT_EQ(made(before), 0u) << "without a weapon it never fires";
}

TEST_F(Guns, TheRateOfFireRefusesShotsUntilItsIntervalHasPassed)
{
    TLCannonRecoilUnit* gun = mounted("howitzer");  // 60 a minute: one a second
    const Vector3 aim(700, 100, -300);
    // The interval is 60 / (rate x modifier) seconds: a modifier of 2 halves the howitzer's second
    // to 0.5. The comparison is strict, so a gun is still refused at exactly 1.0 or 0.5 and fires
    // just after.
    const struct {
        float modifier, since;
        bool fires;
    } cases[] = {{1, 1.0f, false}, {1, 1.001f, true}, {2, 0.5f, false}, {2, 0.51f, true},
                 {0, 1.0f, false}, {0, 1.001f, true}};  // a factor of 0 is not applied
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "modifier " << c.modifier << " after " << c.since);
        // Player 0 is the owner that mounted() gives by default, so this modifier applies to the
        // gun made on the next line.
        host.players[0]->modifiers[ParamsMod::ROFMod] = c.modifier;
        TLCannonRecoilUnit* fresh = mounted("howitzer", {300, 100, -500});  // the modifier is read once per gun
        fresh->setTimeSinceShot(c.since);
        const size_t before = shots->getShotCount();
        EXPECT_EQ(fresh->fireShot(aim), c.fires);
        EXPECT_EQ(made(before), c.fires ? 1u : 0u);
        // Only a shot that left sets the clock back to zero; a refused one is not checked here.
        if (c.fires) {
            EXPECT_FLOAT_EQ(fresh->getTimeSinceShot(), 0.0f);
        }
    }
    // The first shot leaves at once; each update counts a game step.
    host.players[0]->modifiers[ParamsMod::ROFMod] = 1;
    EXPECT_TRUE(gun->fireShot(aim));
    // Ten steps must add up to less than the one-second interval, or the refusal below would turn
    // into a shot.
    for (int i = 0; i < 10; ++i) gun->update();
    EXPECT_NEAR(gun->getTimeSinceShot(), 10 * unitenv::stepTime(), 1e-5f);
    EXPECT_FALSE(gun->fireShot(aim));
}

TEST_F(Guns, ABurstFiresItsRoundsThenRestarts)
{
    TLCannonRecoilUnit* gun = mounted("mg");  // 3 a burst, no wait
    const size_t before = shots->getShotCount();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(gun->fireBurst({700, 110, -300}));
        // The counter goes up with the shot itself, reaching 3 on the last round. It is not reset
        // there but by the next call, which fires nothing.
        EXPECT_EQ(gun->getShotsInBurst(), i);
    }
    EXPECT_EQ(made(before), 3u);
    EXPECT_TRUE(gun->fireBurst({700, 110, -300})) << "the fourth call ends the burst";
    EXPECT_EQ(made(before), 3u);
    EXPECT_EQ(gun->getShotsInBurst(), 0);
    EXPECT_TRUE(gun->fireBurst({700, 110, -300}));
    EXPECT_EQ(made(before), 4u) << "and the next burst begins";

    // The burst command runs the same steps: a shot finishes it.
    auto* command = new AICannonRecoilCommands::AICShootBurst({700, 110, -300});
    command->setUnit(gun);
    // This is the second round of the burst begun above, so the total goes from 4 to 5, and one
    // update is enough to report the command finished.
    EXPECT_EQ(command->update(), 1);
    EXPECT_EQ(made(before), 5u);
    EXPECT_EQ(command->onEvent(CmdEventRemoving), CmdResultRunning);
    // The command was tied to the gun by setUnit() and never queued, so the test deletes it
    // itself.
    delete command;
}

TEST_F(Guns, WithoutAmmunitionNothingFliesUnlessItIsInfinite)
{
    TLCannonRecoilUnit* cannon = mounted("cannon");
    vehicle->getSquad()->setShells(0);
    // Far beyond the cannon's interval of 60 / 6 = 10 seconds, so the empty stock is the only
    // thing left that can stop the shot.
    cannon->setTimeSinceShot(1000);
    // Taken once for both guns, so the expected totals below are running ones: 0, 1, 1, 2.
    const size_t before = shots->getShotCount();
    EXPECT_TRUE(cannon->fireShot({700, 100, -300})) << "no shells: true, nothing fired";
    EXPECT_EQ(made(before), 0u);
    EXPECT_FLOAT_EQ(cannon->getTimeSinceShot(), 0.0f) << "the wait starts again";

    TLCannonRecoilUnit* mg = mounted("mg", {300, 100, -500});
    // vehicle now carries the machine gun, so this empties the shells of a different squad; its
    // 100 rounds remain.
    vehicle->getSquad()->setShells(0);
    EXPECT_TRUE(mg->fireShot({700, 100, -500}));
    EXPECT_EQ(made(before), 1u) << "a machine gun fires rounds, not shells";
    vehicle->getSquad()->setRounds(0);
    EXPECT_TRUE(mg->fireShot({700, 100, -500}));
    EXPECT_EQ(made(before), 1u);

    unittest::CVarSet infinite(unitcvars::ai_tlInfiniteAmmo, "true");
    EXPECT_TRUE(mg->fireShot({700, 100, -500}));
    EXPECT_EQ(made(before), 2u);
}

TEST_F(Guns, TheElevationSearchFindsASpeedWithinTheAmmunitionsRange)
{
    TLCannonRecoilUnit* gun = mounted("howitzer");
    const Vector3 start = gun->getSceneNode()->getWorldPosition();
    const Vector3 target(800, 100, -300);  // reachable between 150 and 300 units a second
    ASSERT_TRUE(gun->fireBurst(target));
    const ShotParams& p = shots->getShots().back()->getParams();
    const float speed = p.velocity.length();
    EXPECT_GE(speed, 150.0f - 1e-3f);
    EXPECT_LE(speed, 300.0f + 1e-3f);
    // Horizontal speed is constant along the arc, so the distance in x divided by it gives the
    // flight time: about 500 units at, say, 200 a second take 2.5 seconds. The height at that
    // moment must be the target's.
    const float t = (target.x - start.x) / p.velocity.x;
    EXPECT_NEAR(ShotPositionAt(start, p.velocity, t).y, target.y, 0.5f) << "the curve meets the target";

    // A target on a hill out of every solution: along the aim at the lowest speed.
    gun->setTimeSinceShot(1000);
    // The point is 100 units ahead and some 4900 up, a slope of about 89 degrees, well over the
    // row's maximum of 60. fireShot() still fires instead of refusing.
    ASSERT_TRUE(gun->fireShot(Vector3(400, 5000, -300)));
    const ShotParams& q = shots->getShots().back()->getParams();
    EXPECT_NEAR((q.velocity - gun->getAimDirection() * 150.0f).length(), 0.0f, 1e-3f);
}

TEST_F(Guns, AShotIntoTheGroundShortOfAUnitRaisesTheNextElevation)
{
    TLCannonRecoilUnit* gun = mounted("howitzer");
    gun->aimedAtUnit = true;
    // Straight into the ground in front: the shot hits the terrain.
    shots->createShot(ShotParams(gun, gun->getWeapon(), {350, 130, -300}, {1, -1, 0}, {700, 100, -300}, ShotModifiers()));
    flyOut();
    EXPECT_TRUE(gun->lastShotHitGround);
    // A raise adds 2 and happens only while the step is below 10, so 8 still becomes 10 but 10 and
    // 11 stay. When nothing is raised the flag stays set, which is why the loop sets it again for
    // each case.
    const struct {
        int from, to;
    } steps[] = {{0, 2}, {8, 10}, {10, 10}, {11, 11}};
    for (const auto& s : steps) {
        gun->setElevationStep(s.from);
        gun->lastShotHitGround = true;
        gun->setTimeSinceShot(1000);
        gun->fireShot({800, 100, -300});
        EXPECT_EQ(gun->getElevationStep(), s.to) << s.from;
        EXPECT_EQ(gun->lastShotHitGround, s.from >= 10) << "used when raised";
    }
    gun->lastShotHitGround = true;
    gun->setElevationStep(0);
    gun->setTimeSinceShot(1000);
    // With the variable off the same setup that gave step 2 in the first case leaves it at 0.
    unittest::CVarSet off(weaponcvars::d_useChangeAngleIfShotTerrain, "false");
    gun->fireShot({800, 100, -300});
    EXPECT_EQ(gun->getElevationStep(), 0);
}

TEST_F(Guns, WithoutAnAimPointTheGunFiresAlongItsBarrel)
{
    // The deviation is in radians: the cannon shoots exactly along its barrel, while the machine
    // gun strays by 0.02, a little over one degree.
    const struct {
        const char* weapon;
        float deviation;
    } cases[] = {{"cannon", 0.0f}, {"mg", 0.02f}};
    for (const auto& c : cases) {
        TLCannonRecoilUnit* gun = mounted(c.weapon);
        gun->setTimeSinceShot(1000);
        // Vector3::ZERO stands for "no aim point", so the world origin cannot be given as a
        // target.
        ASSERT_TRUE(gun->fireShot(Vector3::ZERO));
        const ShotParams& p = shots->getShots().back()->getParams();
        const AmmoParams* ammo = p.ammo;
        // Without a distance to solve for, the speed is the middle of the ammunition's range: (200
        // + 400) / 2 = 300 for the shell, (600 + 800) / 2 = 700 for the bullet.
        EXPECT_NEAR(p.velocity.length(), (ammo->getMinVelocity() + ammo->veloMax) * 0.5f, 1e-2f) << c.weapon;
        const Vector3 barrel = gun->getSceneNode()->getWorldOrientation().rotate(Vector3(0, 0, -1));
        // Rounding can push the dot product of two unit vectors slightly above 1, where acos gives
        // NaN; min() prevents that.
        EXPECT_NEAR(std::acos(std::min(1.0f, p.velocity.normalizedCopy().dotProduct(barrel))), c.deviation, 1e-3f) << c.weapon;
    }
}

TEST_F(Guns, ARocketLauncherSpreadsItsShotsOverItsTubesByTheRandomTable)
{
    // The weapon is the ordinary cannon; the vehicle's "rockets" row is what makes it fire from
    // tubes.
    TLCannonRecoilUnit* gun = mounted("cannon", {300, 100, -300}, 0, "rockets");
    // An empty stock also returns true without a shot, so ammunition is made endless to leave the
    // missing tubes as the only cause.
    unittest::CVarSet infinite(unitcvars::ai_tlInfiniteAmmo, "true");
    // Without tubes it fires nothing.
    gun->setTimeSinceShot(1000);
    size_t before = shots->getShotCount();
    EXPECT_TRUE(gun->fireShot({800, 100, -300}));
    EXPECT_EQ(made(before), 0u);

    std::vector<TLBaseUnit*> tubes;
    for (int i = 0; i < 4; ++i) {
        auto* tube = new unittest::TestUnit(UnitType::EffectUnit);
        // Four places 10 units apart, at x = -15, -5, 5 and 15, so a wrong tube misses the
        // tolerance clearly.
        tube->setPosition(Vector3(-15.0f + 10.0f * float(i), 0, 0));
        gun->addSubUnit(tube);
        tubes.push_back(tube);
    }
    // A fixed seed makes the sequence repeatable, and starting it here, after the setup, lets shot
    // k be matched with entry k.
    RandomTable::init(21);
    before = shots->getShotCount();
    for (int k = 1; k <= 8; ++k) {
        gun->setTimeSinceShot(1000);
        ASSERT_TRUE(gun->fireShot({800, 100, -300}));
        const Vector3 start = shots->getShots().back()->getParams().start;
        // The table entry modulo the tube count picks the tube: an entry of 7 gives 7 % 4 = 3, the
        // one at x = 15. Each shot may draw only one number, or the later shots would no longer
        // line up.
        const Vector3 expected = tubes[size_t(RandomTable::intAt(uint16_t(k)) % 4)]->getSceneNode()->getWorldPosition();
        EXPECT_NEAR((start - expected).length(), 0.0f, 1e-4f) << k;
    }
    EXPECT_EQ(made(before), 8u);
}

TEST_F(Guns, AGunPicksWhatItMayAttack)
{
    TLCannonRecoilUnit* cannon = mounted("cannon");
    TLCannonRecoilUnit* mg = mounted("mg", {300, 100, -500});
    // Targets belong to player 1, while both guns belong to player 0.
    auto target = [this](int type) {
        auto* t = unit(type, {600, 100, -300}, 1);
        return t;
    };
    unittest::TestUnit* shy = target(UnitType::soldier);
    shy->setNotToBeAttacked(true);
    unittest::TestUnit* crewless = target(UnitType::ArtilleryUnit);
    crewless->crewed = false;
    // Having no target counts as allowed. The crewed and crewless guns differ only in their crew,
    // and the tank appears for both weapons to show that the refusal comes from the machine gun.
    const struct {
        const char* what;
        TLCannonRecoilUnit* gun;
        TLBaseUnit* target;
        bool attack;
    } cases[] = {
        {"no target", cannon, nullptr, true},
        {"marked not to be attacked", cannon, shy, false},
        {"a balloon from a tank", cannon, target(UnitType::ballone), false},
        {"a crewed gun", cannon, target(UnitType::ArtilleryUnit), true},
        {"a gun without crew", cannon, crewless, false},
        {"a tank by a machine gun", mg, target(UnitType::tank), false},
        {"an anti-aircraft truck by a machine gun", mg, target(UnitType::AAGun), false},
        {"a soldier by a machine gun", mg, target(UnitType::soldier), true},
        {"a tank by a cannon", cannon, target(UnitType::tank), true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.gun->canAttack(c.target), c.attack) << c.what;
}

TEST_F(Guns, AVisibleVehicleShowsTheMuzzleFlash)
{
    script("Flash", kPuffScript);
    // Held by reference, so size() and back() below show the list as it is after each shot.
    auto& live = dynamic_cast<Scene::WorldParticleManager*>(effects->getParticleManager())->liveSystems();
    for (bool visible : {true, false}) {
        TLCannonRecoilUnit* gun = mounted("howitzer");
        vehicle->setFlag(UF_VISIBLE, visible);
        const size_t before = live.size();
        ASSERT_TRUE(gun->fireShot({800, 100, -300}));
        EXPECT_EQ(live.size() > before, visible);
        // With the vehicle hidden no system is added, and back() would return the one from the
        // visible pass.
        if (visible) {
            EXPECT_EQ(live.back()->scriptName(), "Flash");
            const Vector3 at = live.back()->getNode()->getPosition();
            EXPECT_NEAR((at - gun->getSceneNode()->getWorldPosition()).length(), 0.0f, 1e-4f) << "at the muzzle";
        }
    }
}
