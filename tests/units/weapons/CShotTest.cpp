/** @file CShotTest.cpp Shots in flight: hits and damage, time and fuse, water, pushes, pass-through, trails, tracers, ricochets. */
#include "units/weapons/CShot.h"

#include "support/LogCapture.h"
#include "units/weapons/ShotTestSupport.h"
#include "units/weapons/WeaponCVars.h"
#include "units/weapons/WeaponHooks.h"

#include <cmath>

using namespace shottest;
using namespace weapontest;

namespace {

// Extends the base tables with one ammunition per behaviour under test and a weapon for each,
// named "w_" plus the ammunition's name. Both overrides feed the tables from which the weapons are
// loaded, so a test can fire any of them by name.
class Shots : public Firing {
protected:
    std::vector<AmmoRow> ammos() const override
    {
        // Starting from the base list keeps the weapons that the tests use but this class does not
        // add, such as "rifle" and "cannon", supplied with their ammunition.
        std::vector<AmmoRow> list = Armoury::ammos();
        AmmoRow ap;  // fixed health damage, armour piercing 20
        ap.name = "ap_bullet";
        ap.minDamage = ap.maxDamage = 10;
        ap.damageArmor = 20;
        ap.veloMax = 800;
        AmmoRow flak;
        flak.name = "flak";
        // A negative action time selects the altitude fuse: the shot ends once it is above its
        // target's height, and not after a number of seconds.
        flak.actionTime = -1;
        flak.veloMax = 500;
        AmmoRow push;
        push.name = "push";
        // A negative maximum damage makes the shot push only. The radius of 100 is set so that a
        // test can show that no explosion takes place within it.
        push.maxDamage = -1;
        push.damageRadius = 100;
        AmmoRow trail;
        trail.name = "trail_shell";
        trail.trace = "ShellTrail";
        trail.mesh = "shell.bin";
        trail.veloMax = 400;
        AmmoRow tracer;
        tracer.name = "tracer_bullet";
        tracer.tracer = "Tracers";
        // A probability of 1 gives every shot a streak, so the tracer test can count them exactly.
        tracer.tracerProb = 1;
        tracer.veloMax = 800;
        AmmoRow bouncing;
        bouncing.name = "metal_bullet";
        bouncing.material = "Metal";
        bouncing.veloMax = 600;
        AmmoRow gas;
        gas.name = "gas_shell";
        gas.damageType = "Gas";
        gas.damageRadius = 120;
        // For gas this is how long the cloud lasts, as the gas test checks, together with the
        // radius of 120.
        gas.actionTime = 8;
        gas.veloMax = 300;
        AmmoRow flame;
        flame.name = "flame";
        flame.damageType = "Fire";
        flame.actionTime = 0.5f;
        flame.veloMax = 60;
        list.insert(list.end(), {ap, flak, push, trail, tracer, bouncing, gas, flame});
        return list;
    }
    std::vector<RecoilRow> recoils() const override
    {
        std::vector<RecoilRow> list = Armoury::recoils();
        // These names must match the ammunition added in ammos(). A new row there also needs its
        // name here, or no weapon will fire it.
        for (const char* ammo : {"ap_bullet", "flak", "push", "trail_shell", "tracer_bullet", "metal_bullet", "gas_shell", "flame"}) {
            RecoilRow r;
            r.name = std::string("w_") + ammo;
            r.ammo = ammo;
            list.push_back(r);
        }
        return list;
    }
};

/// The hooks a gas shell and an artillery squad reach, recorded.
struct RecordingHooks : ShotHooks {
    // The object installs itself for its own lifetime and installs null when it goes, so the hooks
    // never point at a dead recorder. Two at once would not work: the second replaces the first,
    // and whichever goes first removes the hooks for both.
    RecordingHooks() { install(this); }
    ~RecordingHooks() override { install(nullptr); }
    bool startGasCloud(const Vector3& position, float radius, float duration, TLBaseUnit* owner) override
    {
        clouds.push_back({position, radius, duration, owner});
        return true;
    }
    int selectedDamageType(const TLBaseSquad&) const override { return selected; }
    struct Cloud {
        Vector3 position;
        float radius, duration;
        TLBaseUnit* owner;
    };
    std::vector<Cloud> clouds;
    // −1 stands for no selection, in which case the shell's own damage type applies.
    int selected = -1;
};

}  // namespace

TEST_F(Shots, AShotHitsDamagesAndKillsAUnit)
{
    Target* shooter = bodied(UnitType::soldier, {100, 100, -300}, 0);
    Target* target = bodied(UnitType::soldier, {300, 100, -300}, 1);
    settle();
    int fired = 0;
    // The limit of 30 ends the loop if shots stop doing damage, so that a failure does not become
    // an endless test.
    while (!target->isDead() && fired < 30) {
        const float before = target->getHealth();
        CShot* shot = fire("rifle", shooter, {110, 111, -300}, {1, 0, 0});
        const Flight f = follow(shot);
        ++fired;
        ASSERT_EQ(f.state, CShot::Hit);
        EXPECT_EQ(f.hitKind, Physics::OwnerSoldier);
        EXPECT_NEAR(f.end.x, 300 - 3.125f, 0.5f) << "the shot stops on the body's near face";
        const float loss = before - target->getHealth();
        // The killing shot is exempt from the range because the health left before it may be less
        // than the damage it deals.
        EXPECT_TRUE(target->isDead() || (loss >= 10.0f && loss <= 20.0f)) << loss;
        EXPECT_EQ(target->getLastHit().kind, DAMAGE_SHOT);
        EXPECT_EQ(target->getLastHit().attacker, shooter);
        ASSERT_FALSE(shooter->finished.empty());
        // The pointer is only compared, not followed, as the shot's flight is already over.
        EXPECT_EQ(shooter->finished.back(), shot) << "the shooter is told which shot ended";
    }
    EXPECT_TRUE(target->isDead());
    // With 10 to 20 damage a shot, 100 health lasts at least 100 / 20 = 5 and at most 100 / 10 =
    // 10 shots.
    EXPECT_GE(fired, 5);
    EXPECT_LE(fired, 10);
}

TEST_F(Shots, ADirectHitDamagesByTheArmourAgainstTheAmmunition)
{
    // Health damage 10 (× modifier), armour piercing g = 20 (× modifier).
    const struct {
        float armour, modifier;
        // The values follow damage × (1 − armour / g), never below 0. Armour 10 against g = 20
        // leaves 10 × 0.5 = 5. A modifier of 2 doubles both damage and g, so the same armour
        // leaves 20 × (1 − 10 / 40) = 15.
        float health;             ///< expected health loss
        // Up to g the bound is g itself. Above g it shrinks as g² / armour, so armour 30 gives 400
        // / 30 ≈ 13.3. Beyond 2g nothing is lost: 40 is still worn down and 41 is not; with the
        // modifier at 2, 90 lies beyond 80.
        float armourMax;          ///< armour loss lies in [0, armourMax); 0: none
    } cases[] = {
        {0, 1, 10, 0},           {10, 1, 5, 20},           {30, 1, 0, 400.0f / 30}, {40, 1, 0, 10},
        {41, 1, 0, 0},           {10, 2, 15, 40},          {50, 2, 0, 1600.0f / 50}, {90, 2, 0, 0},
    };
    Target* shooter = bodied(UnitType::soldier, {100, 100, -500}, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "armour " << c.armour << " modifier " << c.modifier);
        // The modifier belongs to the shooter's player, number 0, and not to the target's.
        host.players[0]->modifiers[ParamsMod::DamageMod] = c.modifier;
        Target* target = bodied(UnitType::soldier, {300, 100, -500}, 1);
        target->setArmour(c.armour);
        settle();
        fire("w_ap_bullet", shooter, {110, 111, -500}, {1, 0, 0});
        flyOut();
        EXPECT_NEAR(100.0f - target->getHealth(), c.health, 1e-3f);
        const float armourLoss = c.armour - target->getArmour();
        // Zero needs its own branch, because the half-open range [0, 0) would contain no value at
        // all.
        if (c.armourMax == 0.0f) {
            EXPECT_FLOAT_EQ(armourLoss, 0.0f);
        } else {
            EXPECT_GE(armourLoss, 0.0f);
            EXPECT_LT(armourLoss, c.armourMax + 1e-4f);
        }
        // The next target is placed at the same point, so this one has to be out of the way before
        // the next shot.
        manager->removeUnit(target, true);
        settle();
    }
}

TEST_F(Shots, OnlySoldiersAndArtilleryTakeDirectHits)
{
    const struct {
        int type;
        const char* body;
        bool damaged;
    } cases[] = {{UnitType::soldier, "man", true}, {UnitType::animal, "man", true},
                 {UnitType::tank, "tank", false}, {UnitType::ArtilleryUnit, "tank", true}};
    Target* shooter = bodied(UnitType::soldier, {100, 100, -300}, 0);
    for (const auto& c : cases) {
        Target* target = bodied(c.type, {300, 100, -300}, 1, c.body);
        settle();
        const Flight f = follow(fire("rifle", shooter, {110, 111, -300}, {1, 0, 0}));
        // The state is a hit in every case, also for the tank, which stops the shot without losing
        // health.
        EXPECT_EQ(f.state, CShot::Hit) << c.type;
        EXPECT_EQ(target->getHealth() < 100.0f, c.damaged) << c.type;
        manager->removeUnit(target, true);
        settle();
    }
}

TEST_F(Shots, AShotEndsWhenItsTimeRunsOut)
{
    // Straight up at 800: it climbs for more than six seconds, so only its five seconds end it.
    const Flight f = follow(fire("rifle", nullptr, {100, 110, -100}, {0, 1, 0}));
    EXPECT_EQ(f.state, CShot::TimedOut);
    EXPECT_GT(f.time, 5.0f);
    // A step of nominally 1/30 second may count for 0.5 to 1.5 times that. Five seconds are 150
    // nominal steps, so at least 150 / 1.5 = 100 and at most 150 / 0.5 = 300, plus one for the
    // step that passes the limit.
    EXPECT_GE(f.steps, int(5 * 30 / 1.5f));
    EXPECT_LE(f.steps, int(5 * 30 / 0.5f) + 1);
}

TEST_F(Shots, TheAltitudeFuseGoesOffAboveTheTarget)
{
    const Flight below = follow(fire("w_flak", nullptr, {100, 300, -100}, {1, 0, 0}, {400, 150, -100}));
    EXPECT_EQ(below.state, CShot::TimedOut);
    EXPECT_EQ(below.steps, 1) << "a target below the muzzle: the first step ends it";

    // The target's height of 400 lies above the muzzle at 110, so the fuse has to wait for the
    // climb.
    const Flight above = follow(fire("w_flak", nullptr, {100, 110, -100}, {1, 1, 0}, {400, 400, -100}));
    EXPECT_EQ(above.state, CShot::TimedOut);
    EXPECT_GT(above.end.y, 400.0f);
    // The longest step is 1.5 / 30 second, which at 500 units a second covers 25 units. Using the
    // whole speed and not just its vertical part makes 425 a generous limit.
    EXPECT_LT(above.end.y, 400.0f + 500.0f / 30 * 1.5f) << "within one step's climb";
}

TEST_F(Shots, WaterSlowsAShotToATenthAndItGoesOnToTheBottom)
{
    const struct {
        const char* weapon;
        Vector3 target;
    } cases[] = {{"rifle", {800, 0, -300}}, {"w_flak", {700, 2000, -300}}};  // the fuse's target is far above
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weapon);
        CShot* shot = fire(c.weapon, nullptr, {680, 120, -300}, {1, -1, 0}, c.target);
        bool slowed = false;
        for (int i = 0; i < 100 && !slowed; ++i) {
            shots->update(1.0f / 30);
            ASSERT_EQ(shots->getShotCount(), 1u) << "the surface does not end it";
            if (shot->getLastHitKind() != Physics::OwnerWater) continue;
            slowed = true;
            // getParams().velocity is the velocity of the flight from here on, while getVelocity()
            // still gives the one with which the shot struck the water. The ratio between them is
            // the slowing.
            EXPECT_NEAR(shot->getParams().velocity.length(), 0.1f * shot->getVelocity().length(), 0.01f);
            // A flight is computed from its start and velocity, so changing the velocity in
            // mid-air needs a new start too; with the old one the shot would jump.
            EXPECT_NEAR(shot->getParams().start.y, shot->getPosition().y, 1e-4f) << "on from the end of the step";
            EXPECT_LT(shot->getPosition().y, 50.0f);
        }
        EXPECT_TRUE(slowed);
        const Flight f = follow(shot);
        EXPECT_EQ(f.state, CShot::Hit);
        EXPECT_EQ(f.hitKind, Physics::OwnerTerrain) << "through the surface, onto the lake's bed";
        EXPECT_LT(f.end.y, 50.0f);
    }
}

TEST_F(Shots, AShotThatLeavesTheMapIsRemoved)
{
    // Beyond the field: nothing but the water surface below, then nothing at all.
    for (const char* weapon : {"rifle", "w_flak"}) {
        // The target at height 5000 keeps the altitude fuse of "w_flak" from ending the shot,
        // which leaves the fall through the floor as the only way out.
        const Flight f = follow(fire(weapon, nullptr, {3000, 200, -300}, {0, -1, 0}, {3000, 5000, -300}), 20000);
        EXPECT_EQ(f.state, CShot::LeftMap) << weapon;
        EXPECT_LT(f.end.y, CShot::kFloorHeight);
    }
    EXPECT_EQ(shots->getShotCount(), 0u);
}

TEST_F(Shots, ANegativeMaximumDamageOnlyPushes)
{
    Target* target = bodied(UnitType::soldier, {300, 100, -300}, 1);
    Target* near = bodied(UnitType::soldier, {320, 100, -300}, 1);
    settle();
    // The count is taken after the bodies have settled and before the shot, so the difference of
    // one below belongs to the hit.
    const size_t before = physics->affectorCount();
    const Flight f = follow(fire("w_push", nullptr, {110, 111, -300}, {1, 0, 0}));
    EXPECT_EQ(f.state, CShot::PushOnly);
    EXPECT_FLOAT_EQ(target->getHealth(), 100.0f);
    // This unit stands 20 behind the target, well within the ammunition's radius of 100, so an
    // explosion would have reached it.
    EXPECT_FLOAT_EQ(near->getHealth(), 100.0f) << "no explosion";
    EXPECT_EQ(physics->affectorCount(), before + 1) << "a shock wave at the hit";
}

TEST_F(Shots, ShotsPassWhatTheirShooterMayNotHit)
{
    const Vector3 row(0, 100, -300);
    auto line = [&](float x) { return row + Vector3(x, 0, 0); };
    struct Case {
        const char* what;
        int shooterType;
        const char* shooterBody;
        bool blockerOwn;     ///< the unit in between is the shooter's player's
        bool blockerHit;     ///< the shot stops at it
        bool fromInside;     ///< the shot starts inside the shooter's own body
        bool inHouse;
    };
    const Case cases[] = {
        {"a rifleman through his own side", UnitType::soldier, "man", true, false, false, false},
        {"a rifleman into the enemy in front", UnitType::soldier, "man", false, true, false, false},
        {"a tank into its own infantry", UnitType::tank, "tank", true, true, false, false},
        {"a tank out of its own body", UnitType::tank, "tank", false, false, true, false},
        {"a soldier out of his house", UnitType::soldier, "man", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target* shooter = bodied(c.shooterType, line(100), 0, c.shooterBody);
        Target* blocker = nullptr;
        Physics::PhysicObject* house = nullptr;
        if (c.inHouse) {
            // The wall stands at the shooter's own point, so the shot starts inside both his body
            // and his cover. `cover` and the HOUSE state together tell the shot which obstacle to
            // ignore.
            house = wall(line(100));
            shooter->cover = house;
            shooter->state = UnitState::HOUSE;
        } else if (!c.fromInside) {
            blocker = bodied(UnitType::soldier, line(200), c.blockerOwn ? 0 : 1);
        }
        Target* enemy = bodied(UnitType::soldier, line(400), 1);
        settle();
        fire("rifle", shooter, c.fromInside ? line(100) + Vector3(0, 11, 0) : line(110) + Vector3(0, 11, 0), {1, 0, 0});
        flyOut();
        if (blocker) {
            EXPECT_EQ(blocker->getHealth() < 100.0f, c.blockerHit);
        }
        // The enemy stands at 400, behind the blocker at 200, and is hurt exactly when nothing
        // stopped the shot before him.
        EXPECT_EQ(enemy->getHealth() < 100.0f, !c.blockerHit);
        EXPECT_FLOAT_EQ(shooter->getHealth(), 100.0f);
        if (c.inHouse) {
            EXPECT_GT(shooter->coverSwitches, 0);
            // Each cast switches the cover off and on again, so an odd count would mean that the
            // house was left open for other shots.
            EXPECT_EQ(shooter->coverSwitches % 2, 0) << "the house is solid again after each cast";
        }
        for (Target* t : {shooter, blocker, enemy})
            if (t) manager->removeUnit(t, true);
        // The wall is released after the units, so that no shooter is left with `cover` pointing
        // at a released object.
        if (house) physics->releasePhysicObject(house);
        settle();
    }
}

TEST_F(Shots, AnUnseenShootersShotsFlyWithoutTrailOrModelButStillHit)
{
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "seen" : "unseen");
        Target* shooter = bodied(UnitType::soldier, {100, 100, -300}, 0);
        shooter->setFlag(UF_VISIBLE, visible);
        Target* target = bodied(UnitType::soldier, {200, 100, -300}, 1);
        settle();
        CShot* shot = fire("w_trail_shell", shooter, {110, 111, -300}, {1, 0, 0});
        // These checks come before follow(), which flies the shot to its end.
        EXPECT_EQ(shot->getTrail() != nullptr, visible);
        EXPECT_EQ(shot->getMesh() != nullptr, visible);
        // The node exists for an unseen shooter as well; only what hangs on it is left out.
        ASSERT_NE(shot->getNode(), nullptr);
        EXPECT_EQ(follow(shot).state, CShot::Hit);
        EXPECT_LT(target->getHealth(), 100.0f);
        manager->removeUnit(shooter, true);
        manager->removeUnit(target, true);
        settle();
    }
    const CShot* free = fire("w_trail_shell", nullptr, {100, 300, -100}, {1, 0, 0});
    EXPECT_NE(free->getTrail(), nullptr) << "a shot of nobody shows its trail";
}

TEST_F(Shots, TracerStreaksFollowTheirShotsAndGoWithThem)
{
    CShot* a = fire("w_tracer_bullet", nullptr, {100, 300, -100}, {1, 0, 0});
    CShot* b = fire("w_tracer_bullet", nullptr, {100, 300, -200}, {1, 0.2f, 0});
    fire("rifle", nullptr, {100, 300, -300}, {1, 0, 0});
    // The system is found by the ammunition's tracer name and shared by all shots with that name,
    // so two shots give one system with two particles.
    AdvParticleSystemContainer* tracers = shots->getTracerSystem("Tracers");
    ASSERT_NE(tracers, nullptr) << "made on first use";
    EXPECT_EQ(tracers->liveCount(), 2) << "one streak per tracer shot, none for the plain bullet";
    EXPECT_TRUE(a->getParams().hasTracer && b->getParams().hasTracer);
    shots->update(1.0f / 30);
    for (CShot* s : {a, b}) {
        // The shot itself is the key by which its streak is found, which is how the two stay
        // paired.
        AdvParticle* streak = tracers->findParticleByOwner(s);
        ASSERT_NE(streak, nullptr);
        // The particle's velocity serves as the streak's axis and not as a speed. Its length,
        // between 0.5 and 1.25, scales the streak.
        const Vector3 axis = streak->velocity;
        EXPECT_GE(axis.length(), 0.5f - 1e-4f);
        EXPECT_LT(axis.length(), 1.25f + 1e-4f);
        EXPECT_NEAR((axis.normalizedCopy() - s->getVelocity().normalizedCopy()).length(), 0.0f, 1e-4f) << "along the flight";
        // The particle's position is the middle of the streak, so the tip lies half its length
        // further on. With size 10 and an axis of length 1, the middle is 5 behind the shot.
        const Vector3 tip = streak->position + axis * (streak->size * 0.5f);
        EXPECT_NEAR((tip - s->getPosition()).length(), 0.0f, 1e-3f) << "ending at the shot";
    }
    flyOut();
    EXPECT_EQ(tracers->liveCount(), 0) << "a streak goes with its shot";
    fire("w_tracer_bullet", nullptr, {100, 300, -100}, {1, 0, 0});
    // clear() also lets go of the tracer systems, so `tracers` must not be used after this line.
    shots->clear();
    EXPECT_EQ(shots->getShotCount(), 0u);
    EXPECT_EQ(shots->getTracerSystem("Tracers"), nullptr) << "let go at clear";
    fire("w_tracer_bullet", nullptr, {100, 300, -100}, {1, 0, 0});
    EXPECT_NE(shots->getTracerSystem("Tracers"), nullptr) << "and made again on the next tracer";
}

TEST_F(Shots, AGrazingHitOnAMaterialWithAnInteractionRicochets)
{
    // Metal on ground reflects up to 60° from the normal: 10° down glances off, 70° down stops.
    const struct {
        float degreesDown;
        bool ricochet;
        bool enabled;
    } cases[] = {{10, true, true}, {70, false, true}, {10, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.degreesDown << "° " << (c.enabled ? "on" : "off"));
        unittest::CVarSet ricochets(weaponcvars::d_enableRicochet, c.enabled ? "true" : "false");
        // The angle is measured down from the horizontal. Gravity steepens the path a little: at
        // 600 units a second, a 10° shot falling 40 units strikes at about 14°, still a grazing
        // hit.
        const float a = c.degreesDown * 0.017453292f;
        CShot* shot = fire("w_metal_bullet", nullptr, {100, 140, -300}, {std::cos(a), -std::sin(a), 0});
        // Counted after firing, so whatever the muzzle shows is not mistaken for the impact's
        // effect.
        const size_t effectsBefore = dynamic_cast<Scene::WorldParticleManager*>(effects->getParticleManager())->liveSystems().size();
        bool bounced = false;
        for (int i = 0; i < 200 && shots->getShotCount() > 0; ++i) {
            const float vyBefore = shot->getVelocity().y;
            shots->update(1.0f / 30);
            // The count is tested first because a shot that stopped at the ground is gone and must
            // not be read. A bounce shows as a step that began falling and ended with an upward
            // velocity for the flight ahead.
            if (shots->getShotCount() > 0 && vyBefore < 0.0f && shot->getParams().velocity.y > 0.0f) {
                bounced = true;
                // Half the speed it struck with, reflected about the ground's normal.
                EXPECT_NEAR(shot->getParams().velocity.length(), 0.5f * shot->getVelocity().length(), 0.5f);
                // Vertical part over length is the sine of the climb angle. It must equal the sine
                // of the angle of descent, with the sign reversed, as in a mirror.
                EXPECT_NEAR(shot->getParams().velocity.y / shot->getParams().velocity.length(),
                            -shot->getVelocity().y / shot->getVelocity().length(), 0.02f);
                EXPECT_GE(shot->getPosition().y, 100.0f);
                break;
            }
        }
        EXPECT_EQ(bounced, c.ricochet);
        const size_t effectsAfter = dynamic_cast<Scene::WorldParticleManager*>(effects->getParticleManager())->liveSystems().size();
        // This holds for all three cases: the effect appears whether the shot bounces, stops or
        // has ricochets switched off.
        EXPECT_GT(effectsAfter, effectsBefore) << "the pair's effect shows at the impact";
        // A shot that bounced is still in flight here and would otherwise carry over into the next
        // case.
        shots->clear();
    }
}

TEST_F(Shots, AFinishedShellExplodesAndArmourPiercingHitsHarderInASmallerRadius)
{
    // The shell: damage 40..80, radius 100, piercing 50. Armour piercing: × 2 damage, × 0.5 radius.
    const struct {
        const char* type;
        float distance;
        bool damaged;
    } cases[] = {{"Frag", 40, true}, {"Frag", 70, true}, {"ArmourPiersing", 40, true}, {"ArmourPiersing", 70, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " at " << c.distance);
        AmmoRow shell;
        shell.name = "test_shell";
        shell.type = "Shell";
        shell.damageType = c.type;
        shell.damageRadius = 100;
        shell.damageArmor = 50;
        shell.minDamage = 40;
        shell.maxDamage = 80;
        shell.veloMax = 400;
        // The manager is built from the game parameters, so it goes before they are replaced and
        // is made anew from the new tables afterwards. Firing "gun" before that would not find
        // this case's shell.
        guns.reset();
        RecoilRow gun;
        gun.name = "gun";
        gun.ammo = "test_shell";
        unittest::loadParams(rows(), tablesXml({shell}, {gun}) + extraTables());
        guns = std::make_unique<GunsManager>(GetGameParams());
        Target* near = bodied(UnitType::soldier, {500 + c.distance, 100, -300}, 1);
        settle();
        // Straight down onto the ground at (500, 100, −1700).
        const Flight f = follow(fire("gun", nullptr, {500, 300, -300}, {0, -1, 0}));
        EXPECT_EQ(f.hitKind, Physics::OwnerTerrain);
        EXPECT_EQ(near->getHealth() < 100.0f, c.damaged);
        if (c.damaged) {
            EXPECT_EQ(near->getLastHit().kind, DAMAGE_EXPLOSION);
            // The share is measured from where the shot really ended. At about 40 units, "Frag"
            // has 1 − 40 / 100 = 0.6 and costs 24 to 48 health. "ArmourPiersing" has 1 − 40 / 50 =
            // 0.2, doubled in damage, and costs 16 to 32. At 70 the second is out of its radius of
            // 50.
            const float f1 = 1.0f - (near->getPosition() - f.end).length() / (std::string(c.type) == "Frag" ? 100.0f : 50.0f);
            const float k = std::string(c.type) == "Frag" ? 1.0f : 2.0f;
            EXPECT_GE(100.0f - near->getHealth(), f1 * 40 * k - 0.5f);
            EXPECT_LE(100.0f - near->getHealth(), f1 * 80 * k + 0.5f);
        }
        manager->removeUnit(near, true);
        settle();
    }
}

TEST_F(Shots, GasShellsReleaseACloudAndArtilleryFiresItsSelectedAmmunition)
{
    RecordingHooks hooks;
    Target* gunner = bodied(UnitType::soldier, {100, 100, -300}, 0);
    const Flight f = follow(fire("w_gas_shell", gunner, {300, 300, -300}, {0, -1, 0}));
    ASSERT_EQ(hooks.clouds.size(), 1u);
    EXPECT_NEAR((hooks.clouds[0].position - f.end).length(), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(hooks.clouds[0].radius, 120);
    EXPECT_FLOAT_EQ(hooks.clouds[0].duration, 8);
    EXPECT_EQ(hooks.clouds[0].owner, gunner);

    // An artillery squad that selected gas fires gas whatever its shell says.
    Target* gun = bodied(UnitType::ArtilleryUnit, {100, 100, -500}, 0, "tank");
    // The selection is asked of a squad, so the gun needs one before hooks.selected can have any
    // effect.
    squad("gun", 0, {gun});
    hooks.selected = AmmoDamageType::Gas;
    follow(fire("cannon", gun, {300, 300, -500}, {0, -1, 0}));
    EXPECT_EQ(hooks.clouds.size(), 2u);
    hooks.selected = -1;
    follow(fire("cannon", gun, {300, 300, -500}, {0, -1, 0}));
    // The count stays at 2, which also shows that the cannon's own shell is not gas and that the
    // second cloud came from the selection alone.
    EXPECT_EQ(hooks.clouds.size(), 2u) << "no selection: the shell's own damage type";
}

TEST_F(Shots, AFlameBurnsTheOtherPlayersUnitsAlongItsWay)
{
    Target* flamer = bodied(UnitType::tank, {100, 100, -300}, 0, "tank");
    Target* enemy = bodied(UnitType::soldier, {140, 100, -300}, 1);
    Target* friendBy = bodied(UnitType::soldier, {140, 100, -2110}, 0);
    settle();
    // Half a second at 60 units a second takes the flame about 30 units, so the enemy, 40 ahead of
    // the flamer, has to stay this close to be burnt.
    fire("w_flame", flamer, {100, 110, -300}, {1, 0, 0});
    flyOut();
    EXPECT_EQ(enemy->getLastHit().kind, DAMAGE_FIRE);
    EXPECT_EQ(enemy->getLastHit().attacker, flamer);
    EXPECT_NE(friendBy->getLastHit().kind, DAMAGE_FIRE) << "own units are spared";
}

TEST_F(Shots, AHouseHitMayKillTheEnemyInsideAndUnitsFireFromWindows)
{
    CHouse* house = cottage({300, 100, -300});
    ASSERT_NE(house, nullptr);
    unittest::TestUnit* inside = unit(UnitType::soldier, {300, 100, -300}, 1);
    // The unit has to be inside before the shot, as the house passes the hit on to its occupants.
    ASSERT_TRUE(house->addUnitInside(inside));
    Target* shooter = bodied(UnitType::soldier, {100, 100, -300}, 0);
    settle();
    const Flight f = follow(fire("rifle", shooter, {110, 115, -300}, {1, 0, 0}));
    EXPECT_EQ(f.hitKind, Physics::OwnerHouse);
    EXPECT_TRUE(inside->isDead()) << "the house type kills the first unit inside with certainty";

    // A unit inside fires from a window through the unit layer's combat face.
    Target* sniper = bodied(UnitType::soldier, {300, 100, -300}, 0);
    // The call below names no weapon, so the sniper needs a squad that carries one.
    squad("rifle", 0, {sniper});
    MapCombatFace* combat = MapCombatFace::get();
    ASSERT_NE(combat, nullptr);
    const size_t before = shots->getShotCount();
    // The window is at height 120 above the sniper's own position and faces −x, towards the
    // shooter at 100. The caller gives the muzzle explicitly, so the unit does not have to stand
    // there.
    const float m = combat->fireFromLocator(*sniper, {300, 120, -300}, {-1, 0, 0}, *shooter);
    EXPECT_FLOAT_EQ(m, 1.0f) << "the rate-of-fire modifier the shot carries";
    EXPECT_EQ(shots->getShotCount(), before + 1);
}

TEST_F(Shots, AWeaponThatCannotFireMakesNoShot)
{
    LogCapture log;
    // Without a recoil row there is no weapon to fire, and createShot has to refuse before it
    // reads any of its values.
    ShotParams none(nullptr, nullptr, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, ShotModifiers());
    EXPECT_FALSE(shots->createShot(none));
    ShotParams rifle(nullptr, guns->getRecoil("rifle"), {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, ShotModifiers());
    // An infinite velocity has no usable flight path, so the shot is refused even though its
    // weapon is valid. The second call shows that a refusal leaves nothing behind that would let
    // the same parameters through.
    rifle.velocity.x = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(shots->createShot(rifle));
    EXPECT_FALSE(shots->createShot(rifle));
    EXPECT_EQ(shots->getShotCount(), 0u);
    EXPECT_TRUE(log.contains("CShotManager::createShot", "ERROR"));
}
