/** @file CExploManagerTest.cpp Explosions: damage by distance and armour, who is spared, effects, craters, sounds, shakes, houses. */
#include "units/weapons/CExploManager.h"

#include "render/device/MovableNode.h"
#include "units/weapons/ShotTestSupport.h"
#include "units/weapons/WeaponCVars.h"
#include "world/Landscape.h"
#include "world/decals/DecalManager.h"

#include <cmath>

using namespace shottest;

namespace {

// A test has a landscape and a decal manager only after it calls ground(); until then `land` and
// `decals` are empty pointers. Crater checks and checks of height above the ground must therefore
// call ground() first, while the damage tests work without it.
class Explosions : public Firing {
protected:
    /// A sturdy soldier (1000 health) of the player at the point.
    Target* soldier(const Vector3& at, int player, int type = UnitType::soldier)
    {
        // The 1000 health set below keeps the blasts used on these units from killing them, so a
        // loss can be read directly as 1000 minus the remaining health.
        Target* t = bodied(type, at, player);
        t->setMaxHealth(1000.0f);
        t->setHealth(1000.0f);
        return t;
    }
    // Equal minimum and maximum damage leave no spread between them, so the loss depends on
    // distance alone and can be compared with an exact number. Source, normal, armour damage and
    // names keep their defaults until a test sets them.
    ExploParams blast(const Vector3& at, float damage, float radius = 100.0f)
    {
        ExploParams e;
        e.position = at;
        e.minDamage = e.maxDamage = damage;
        e.radius = radius;
        return e;
    }
    /// A flat landscape at the height and a decal manager over it; the centre of its grid.
    Vector3 ground(float height)
    {
        land = std::make_unique<CLandscape>(nullptr);
        land->Create(40, 40, height);
        decals = std::make_unique<CDecalManager>(effects.get());
        // The grid extends towards negative z, hence the minus sign on half the depth.
        return Vector3(land->worldWidth() * 0.5f, height, -land->worldDepth() * 0.5f);
    }
    // The cast result is dereferenced unchecked, so `effects` must hold a WorldParticleManager
    // here.
    Scene::WorldParticleManager& particles() { return *dynamic_cast<Scene::WorldParticleManager*>(effects->getParticleManager()); }
    void TearDown() override
    {
        // The decal manager goes first because it was made over the landscape and from `effects`.
        // Both go before the base class tears down, since the members' own destructors would run
        // only after that.
        decals.reset();
        land.reset();
        Firing::TearDown();
    }

    std::unique_ptr<CLandscape> land;
    std::unique_ptr<CDecalManager> decals;
};

}  // namespace

TEST_F(Explosions, DamageFallsOffLinearlyWithDistance)
{
    const Vector3 at(300, 100, -300);
    // The loss is 100 × (1 − distance / 100): 25 away gives 75. The edge is exclusive, as the unit
    // at exactly 100 is not found. The last unit is 60 away on the ground but √(60² + 90²) ≈ 108
    // in space, so it is found and its share stops at 0 instead of turning negative.
    const struct {
        Vector3 offset;
        bool found;
        float loss;
    } cases[] = {
        {{0, 0, 0}, true, 100},    {{25, 0, 0}, true, 75},  {{0, 0, 50}, true, 50},   {{-75, 0, 0}, true, 25},
        {{100, 0, 0}, false, 0},   {{120, 0, 0}, false, 0},
        {{60, 90, 0}, true, 0},  // inside the circle, beyond the radius in three dimensions: hit with nothing
    };
    std::vector<Target*> units;
    for (const auto& c : cases) units.push_back(soldier(at + c.offset, 1));
    explosions->applyDamage(blast(at, 100));
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(1000.0f - units[i]->getHealth(), cases[i].loss, 1e-3f);
        // Health alone cannot tell a unit hit for nothing from one never found, so the kind of the
        // last hit decides.
        EXPECT_EQ(units[i]->getLastHit().kind == DAMAGE_EXPLOSION, cases[i].found);
        if (cases[i].found) {
            EXPECT_EQ(units[i]->getLastHit().source, at);
        }
    }
}

TEST_F(Explosions, ArmourAboveThePiercingTakesNoHealthButLosesArmour)
{
    const Vector3 at(300, 100, -300);
    Target* tank = soldier(at + Vector3(50, 0, 0), 1);
    tank->setArmour(30);
    Target* light = soldier(at + Vector3(-50, 0, 0), 1);
    light->setArmour(10);
    // Both units stand 50 from the centre of a radius of 100, so the factor is 0.5. Armour 30
    // exceeds the piercing of 20: no health is lost and armour drops by 10 to 20. Armour 10 does
    // not exceed it: the full 50 health is lost and armour drops by 10 to 0.
    ExploParams e = blast(at, 100);
    e.armourDamage = 20;
    explosions->applyDamage(e);
    EXPECT_FLOAT_EQ(tank->getHealth(), 1000.0f);
    EXPECT_NEAR(tank->getArmour(), 30.0f - 0.5f * 20.0f, 1e-4f);
    EXPECT_NEAR(light->getHealth(), 1000.0f - 50.0f, 1e-3f);
    EXPECT_NEAR(light->getArmour(), 0.0f, 1e-4f);

    Target* healed = soldier(at + Vector3(0, 0, 20), 1);
    ExploParams script = blast(at, 10);
    // The unit stands 20 from the centre, where falloff would leave 0.8 of the damage, yet exactly
    // 1 is added: a negative minimum ignores distance. The result of 1001 also passes the maximum
    // health of 1000.
    script.minDamage = -1;
    explosions->applyDamage(script);
    EXPECT_FLOAT_EQ(healed->getHealth(), 1001.0f) << "a negative minimum gives every unit in range −1 health damage";
}

TEST_F(Explosions, TheSourceSparesWhoItShould)
{
    const Vector3 at(300, 100, -300);
    struct Case {
        const char* what;
        int sourceType;
        int unitType;
        int unitPlayer;
        int unitState;
        bool hit;
    };
    // The source always belongs to player 0, so unit player 0 means its own side. Compare the
    // first and third rows: the same unit in the open is spared by a soldier's blast and hit by a
    // tank's.
    const Case cases[] = {
        {"a grenade spares its own side", UnitType::soldier, UnitType::soldier, 0, UnitState::STAND, false},
        {"a grenade hits the enemy", UnitType::soldier, UnitType::soldier, 1, UnitState::STAND, true},
        {"a shell hits its own side in the open", UnitType::tank, UnitType::soldier, 0, UnitState::STAND, true},
        {"a shell spares its own side in a house", UnitType::tank, UnitType::soldier, 0, UnitState::HOUSE, false},
        {"a shell hits the enemy in a house", UnitType::tank, UnitType::soldier, 1, UnitState::HOUSE, true},
        {"anti-aircraft fire hits a plane", UnitType::AAGun, UnitType::plane, 1, UnitState::STAND, true},
        {"anti-aircraft fire leaves the ground alone", UnitType::AAGun, UnitType::tank, 1, UnitState::STAND, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target* source = soldier(at + Vector3(0, 0, 30), 0, c.sourceType);
        Target* unit = soldier(at + Vector3(30, 0, 0), c.unitPlayer, c.unitType);
        unit->state = c.unitState;
        ExploParams e = blast(at, 50);
        e.source = source;
        explosions->applyDamage(e);
        EXPECT_EQ(unit->getHealth() < 1000.0f, c.hit);
        EXPECT_FLOAT_EQ(source->getHealth(), 1000.0f) << "never the source itself";
        if (c.hit) {
            EXPECT_EQ(unit->getLastHit().attacker, source);
        }
        // Both units leave before the next case, whose pair is placed at the same two points.
        manager->removeUnit(source, true);
        manager->removeUnit(unit, true);
    }
}

TEST_F(Explosions, AnExplosionDamagesAHouseAndTheUnitsAroundIt)
{
    const Vector3 at(300, 100, -300);
    CHouse* house = cottage(at);
    ASSERT_NE(house, nullptr);
    const float before = house->getHealth();
    ASSERT_GT(before, 0.0f);
    Target* a = soldier(at + Vector3(60, 0, 0), 1);
    Target* b = soldier(at + Vector3(0, 0, -70), 1);
    // The blast is 40 from the house, 20 from `a` and about 81 from `b`, all within 150, so one
    // call must reach the house and both units.
    explosions->explode(blast(at + Vector3(40, 0, 0), 600, 150));
    EXPECT_TRUE(house->getHealth() < before || house->isDead()) << "health " << house->getHealth() << " of " << before;
    EXPECT_LT(a->getHealth(), 1000.0f);
    EXPECT_LT(b->getHealth(), 1000.0f);

    // Anti-aircraft fire leaves houses standing.
    CHouse* other = cottage(at + Vector3(0, 0, -500));
    const float whole = other->getHealth();
    Target* gun = soldier(at + Vector3(0, 0, -400), 0, UnitType::AAGun);
    // Damage, radius and the 40 units to the house match the first blast, so only the source's
    // type can explain the unchanged health. The first house is 500 away and out of range.
    ExploParams flak = blast(at + Vector3(40, 0, -500), 600, 150);
    flak.source = gun;
    explosions->explode(flak);
    EXPECT_FLOAT_EQ(other->getHealth(), whole);
}

TEST_F(Explosions, TheEffectStandsUprightInTheAirAndLeansWithTheGroundBelowIt)
{
    const Vector3 centre = ground(100);
    // Calling back() on an empty list is undefined, so the list is checked for being non-empty
    // before the first use.
    auto last = [this]() { return particles().liveSystems().back().get(); };
    auto count = [this](const std::string& name) {
        int n = 0;
        for (const auto& s : particles().liveSystems()) n += s->scriptName() == name;
        return n;
    };
    explosions->explode(blast(centre + Vector3(0, 40, 0), 10));
    ASSERT_FALSE(particles().liveSystems().empty());
    EXPECT_EQ(last()->scriptName(), "FireExplo") << "an air burst";
    EXPECT_NEAR((last()->getNode()->getOrientation().rotate(Vector3::UNIT_Y) - Vector3::UNIT_Y).length(), 0.0f, 1e-5f);

    ExploParams e = blast(centre + Vector3(0, 10, 0), 10);
    // The normal leans 45° and is not of unit length. Normalised, its y would be 0.707, below the
    // limit of 0.95, so y is raised to 0.95 and x becomes √(1 − 0.95²) = √0.0975 ≈ 0.312.
    e.normal = Vector3(1, 1, 0);
    explosions->explode(e);
    AdvParticleSystemContainer* near = nullptr;
    for (const auto& s : particles().liveSystems())
        if (s->scriptName() == "GroundExplo") near = s.get();
    ASSERT_NE(near, nullptr) << "the default effect near the ground";
    const Vector3 up = near->getNode()->getOrientation().rotate(Vector3::UNIT_Y);
    EXPECT_NEAR(up.y, 0.95f, 1e-4f) << "leaning no more than to y 0.95";
    EXPECT_NEAR(up.x, std::sqrt(0.0975f), 1e-4f) << "keeping its heading";
    EXPECT_NEAR(up.z, 0.0f, 1e-5f);

    e.effectName = "Boom";
    explosions->explode(e);
    EXPECT_EQ(count("Boom"), 1) << "a named effect is shown as named";
    EXPECT_EQ(count("GroundExplo"), 1);
}

TEST_F(Explosions, TheEffectsUpAxisFollowsTheNormalWithinItsLean)
{
    const float side = std::sqrt(0.0975f);
    const struct {
        Vector3 normal, up;
    } cases[] = {
        {{0, 1, 0}, {0, 1, 0}},          {{0, 0, 0}, {0, 1, 0}},  // hit nothing: upright
        {{0, 2, 0}, {0, 1, 0}},          {{3, 3, 0}, {side, 0.95f, 0}},
        {{0, 0.2f, -1}, {0, 0.95f, -side}}, {{0, -1, 0}, {0, -1, 0}},  // straight down has no heading to keep
    };
    // The normal may have any length, including zero. A normal such as (0, 0.2, −1) keeps its
    // heading along −z while its y is raised to 0.95.
    for (const auto& c : cases) {
        const Vector3 up = CExploManager::effectUpAxis(c.normal);
        EXPECT_NEAR((up - c.up).length(), 0.0f, 1e-4f) << c.normal;
    }
}

TEST_F(Explosions, CratersComeByChanceOnDryGroundAndFadeAway)
{
    const Vector3 centre = ground(100);
    // A fixed seed makes the shares below repeatable.
    RandomTable::init(3);
    const struct {
        float damage;
        float lo, hi;  ///< share of explosions that make a crater
    } cases[] = {{100, 1.0f, 1.0f}, {25, 0.4f, 0.6f}, {0, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        decals->clearDecals();
        const int n = 300;
        // Each case fires at a single point, and a share of exactly 1 at damage 100 needs 300
        // separate decals, so overlapping craters must neither merge nor be capped below that
        // number. For damage 25 the band of 0.4 to 0.6 allows 120 to 180 craters.
        for (int i = 0; i < n; ++i) explosions->explode(blast(centre, c.damage, 1));
        const float share = float(decals->decals().size()) / n;
        EXPECT_GE(share, c.lo) << c.damage;
        EXPECT_LE(share, c.hi) << c.damage;
    }
    explosions->explode(blast(centre + Vector3(0, 40, 0), 100, 1));
    decals->clearDecals();
    explosions->explode(blast(centre + Vector3(0, 40, 0), 100, 1));
    EXPECT_TRUE(decals->decals().empty()) << "an air burst leaves no crater";

    explosions->explode(blast(centre, 100, 1));
    ASSERT_EQ(decals->decals().size(), 1u);
    EXPECT_NEAR(decals->decals().front()->lifetime, 300.0f, 1e-3f);
    // The 320 steps of one second pass the lifetime of 300 with some margin.
    for (int s = 0; s < 320; ++s) decals->update(1.0f);
    EXPECT_TRUE(decals->decals().empty()) << "a crater goes after its five minutes";
}

TEST_F(Explosions, WaterNeverCraters)
{
    const Vector3 lake = ground(20);  // below the water surface at 50
    // On dry ground a damage of 100 already makes a crater every time, so the water is what
    // prevents it here.
    for (int i = 0; i < 50; ++i) explosions->explode(blast(lake, 100000, 1));
    EXPECT_TRUE(decals->decals().empty());
}

TEST_F(Explosions, TheSoundFollowsTheStrength)
{
    // Both limits belong to the medium sound: 1000 is already medium and 50000 still is. A given
    // name wins over the strength.
    const struct {
        float damage;
        const char* name;
        const char* sound;
    } cases[] = {{0, "", "SmallExplosion"},       {999, "", "SmallExplosion"},     {1000, "", "MediumExplosion"},
                 {50000, "", "MediumExplosion"}, {50001, "", "BigExplosion"},     {50001, "Thud", "Thud"}};
    for (const auto& c : cases) {
        ExploParams e;
        e.maxDamage = c.damage;
        e.soundName = c.name;
        EXPECT_EQ(CExploManager::soundNameFor(e), c.sound) << c.damage;
    }
    // The flag is an output. It is still true from the first call when the second one runs, so
    // effectNameFor must clear it as well as set it.
    bool aligned = false;
    EXPECT_EQ(CExploManager::effectNameFor(ExploParams(), true, aligned), "GroundExplo");
    EXPECT_TRUE(aligned);
    EXPECT_EQ(CExploManager::effectNameFor(ExploParams(), false, aligned), "FireExplo");
    EXPECT_FALSE(aligned);
}

TEST_F(Explosions, TheCameraShakesWhileItHasRoomForAnotherShaker)
{
    explosions->explode(blast({300, 100, -300}, 10));  // no camera: no shake, nothing else missing
    auto* camera = new CGameCamera("view");
    effects->setCamera(camera);
    // Seven explosions must be at least MAX_AFFECTORS for the check to hold; a larger limit needs
    // more explosions here.
    for (int i = 0; i < 7; ++i) explosions->explode(blast({300, 100, -300}, 10));
    EXPECT_EQ(camera->getAffectorCount(), CameraAffectorManager::MAX_AFFECTORS);
}
