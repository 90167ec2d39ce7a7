/** @file WeaponsBench.cpp Shots in flight with their ray casts, and explosions among units, on a physics battlefield. */
#include <benchmark/benchmark.h>

#include "SideBySide.h"

#include <algorithm>
#include <cmath>

#include "core/attr/OIPLoader.h"
#include "core/maths/RandomTable.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/weapons/CExploManager.h"
#include "units/weapons/CShot.h"
#include "units/weapons/CShotManager.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/ShotParams.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

/// Rolling ground about height 100 over 2,048 × 2,048 units.
struct BenchGround : Physics::HeightsProvider {
    // 32 chunks of 64 units make the 2,048 units along each side.
    int chunkCountX() const override { return 32; }
    int chunkCountY() const override { return 32; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    // Heights stay between 90 and 110. At x = 157, y = 0 the sine is close to 1 and the ground
    // close to 110.
    float getHeight(float x, float y) const override { return 100.0f + 10.0f * std::sin(x * 0.01f) * std::cos(y * 0.013f); }
};

/// A unit on a soldier's body.
struct BenchSoldier : TLBaseUnit {
    BenchSoldier() { setUnitType(UnitType::soldier); }
    void give(Physics::PhysicObject* body)
    {
        // Ties both ways: the unit keeps the body, and the body names its owner, so a hit on the
        // body can be traced to the unit. The body must not be null.
        m_physicsBody = body;
        body->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerSoldier);
    }
};

/**
 * The physics over the ground with soldiers standing on it in ranks of 40 (50 apart, 1,000 fill
 * 2,000 × 1,250 units; 300, the units of a large battle, a third of that), the unit manager holding them, the weapon tables (a rifle bullet, a shell of radius 100) and the
 * shot and explosion managers. No scene: shots fly without models, explosions without effects.
 */
struct Battlefield {
    BenchGround ground;
    // Supplies the memory for the tables' tree, so it has to outlive it.
    OIP::BlockPool pool;
    // A raw pointer that the destructor frees with destroyTree, after the guns built from it are
    // gone.
    OIP::CompoundAttribute* tables = nullptr;
    std::unique_ptr<GameTimerManager> timers = std::make_unique<GameTimerManager>();
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<TLUnitManager> units;
    std::unique_ptr<GunsManager> guns;
    std::unique_ptr<CShotManager> shots;
    std::unique_ptr<CExploManager> explosions;

    explicit Battlefield(int soldiers)
    {
        // The fixed seed gives each new battlefield the same sequence, so shots and blasts are
        // repeatable between runs.
        RandomTable::init(5);
        // Recoils refer to ammunition by name: rifle leads to bullet, cannon to shell. The names
        // must agree between the two groups.
        const std::string xml =
            "<root><object name=\"GameParams\"><object name=\"Ammos\">"
            "<object name=\"bullet\"><string name=\"DamageType\" value=\"Frag\" /><float name=\"MaxDamage\" value=\"20\" />"
            "<float name=\"MinDamage\" value=\"10\" /><float name=\"VeloMax\" value=\"800\" /></object>"
            "<object name=\"shell\"><float name=\"DamageRadius\" value=\"100\" /><string name=\"DamageType\" value=\"Frag\" />"
            "<float name=\"MaxDamage\" value=\"80\" /><float name=\"MinDamage\" value=\"40\" /><float name=\"VeloMax\" value=\"400\" /></object>"
            "</object><object name=\"Recoils\"><object name=\"rifle\"><string name=\"Ammo\" value=\"bullet\" /></object>"
            "<object name=\"cannon\"><string name=\"Ammo\" value=\"shell\" /></object></object></object></root>";
        tables = OIP::loadAttributeTree(xml.data(), uint32_t(xml.size()), pool);
        // The ammunition names are bound before the guns manager reads the recoils that use them.
        RebindEnumTable(GetEnumTable("AmmoParams"), tables->findChild("Ammos"));
        guns = std::make_unique<GunsManager>(tables);
        physics = std::make_unique<Physics::PhysicManager>(nullptr, &ground);
        // The box is 1.8 high and is raised by 0.9, half of that, so it stands on the body's
        // origin instead of being sunk halfway through it.
        const std::string man =
            "<root><object name=\"Physics\"><object name=\"Bodies\"><object name=\"Man\"><object name=\"Shapes\">"
            "<object name=\"0\"><string name=\"Type\" value=\"Box\" /><fvector name=\"Size\" value=\"0.5, 1.8, 0.4\" />"
            "<fvector name=\"Translate\" value=\"0, 0.9, 0\" /></object></object></object></object></object></root>";
        physics->loadPhysicBytes("man", man.data(), man.size());
        physics->rebuildTerrain();
        units = std::make_unique<TLUnitManager>();
        for (int i = 0; i < soldiers; ++i) {
            auto* u = new BenchSoldier();
            u->setOwnPlayerId(i % 2);
            // Health this large never runs out: taking 80 from 1e30 leaves the same float. The
            // number of targets therefore stays constant however long the benchmark runs.
            u->setMaxHealth(1e30f);
            u->setHealth(1e30f);
            // Soldier 45 is in column 5 of rank 1, at x = 274 and z = -74. Ranks extend towards
            // negative z.
            const Vector3 at(24.0f + float(i % 40) * 50.0f, 100.0f, -24.0f - float(i / 40) * 50.0f);
            units->addUnit(u);
            u->setPosition(at);
            // The name joins the key the bytes were loaded under, man, and the body inside them,
            // Man, so the loading has to come first.
            Physics::PhysicObject* body = physics->createPhysicObject("man\\Man", "", at, Matrix3::identity(), 0);
            // Frozen and kinematic, the bodies stay where they are put and are not pushed about by
            // the simulation.
            body->setFrozen(true);
            body->setKinematic(true);
            u->give(body);
            u->updatePhysicsBody();
            // The constructor's parameter is also called soldiers, so the member needs the
            // explicit this.
            this->soldiers.push_back(u);
        }
        // Two steps, each followed by a sync, run before the shot and explosion managers are made,
        // so the bodies are settled in the world first.
        for (int i = 0; i < 2; ++i) {
            physics->update(1.0f / 30.0f);
            physics->getWorld()->sync();
        }
        shots = std::make_unique<CShotManager>();
        explosions = std::make_unique<CExploManager>();
    }
    ~Battlefield()
    {
        // Shots go before the units because they were made with a shooter's pointer, and the units
        // before the physics that holds their bodies. The tree is destroyed last.
        shots.reset();
        explosions.reset();
        units.reset();
        physics.reset();
        guns.reset();
        OIP::destroyTree(tables);
    }

    std::vector<TLBaseUnit*> soldiers;

    /// A rifle shot of a random soldier from a random place over the field, flat at a random heading, low enough
    /// to meet soldiers.
    void fireOne()
    {
        // Start places cover the area of 1,000 soldiers, whatever the number standing there. With
        // 300 the ranks end at z = -374, so many shots begin beyond them.
        const float x = RandomTable::range(50.0f, 1950.0f), z = -RandomTable::range(50.0f, 1200.0f);
        const float a = RandomTable::range(0.0f, 6.2831853f);
        // Converting to an unsigned type first keeps the remainder from being negative. The list
        // must not be empty, or this divides by zero.
        TLBaseUnit* shooter = soldiers[size_t(RandomTable::nextInt()) % soldiers.size()];
        // The shooter only lends his identity; the shot leaves from the random place, not from his
        // position. The 0.05 makes it climb by about three degrees.
        ShotParams p(shooter, guns->getRecoil("rifle"), Vector3(x, RandomTable::range(112.0f, 160.0f), z),
                     Vector3(std::cos(a), 0.05f, std::sin(a)), Vector3::ZERO, ShotModifiers());
        shots->createShot(p);
    }
};

void BM_ShotsInFlight(benchmark::State& state)
{
    // The second argument is the number of soldiers, the first the number of shots kept in the
    // air.
    Battlefield field(int(state.range(1)));
    const int n = int(state.range(0));
    while (int(field.shots->getShotCount()) < n) field.fireOne();
    // Counts the game's own steps alone, for the item rate reported at the end.
    int64_t steps = 0;
    // The reference: the textbook flight, each shot moved on and its step's segment tested against every
    // soldier's sphere.
    struct Shot {
        Vector3 at, velocity;
    };
    std::vector<Shot> plain;
    std::vector<Vector3> bodies;
    for (TLBaseUnit* s : field.soldiers) bodies.push_back(s->getPosition() + Vector3(0, 110, 0));
    for (int i = 0; i < n; ++i) {
        // Headings and places come from the index and not from RandomTable, so the reference
        // doesn't disturb the sequence the game's shots draw from.
        const float a = 0.37f * float(i);
        plain.push_back({Vector3(50.0f + float(i % 1900), 130.0f, -50.0f - float(i % 1150)),
                         Vector3(std::cos(a) * 800.0f, 0, std::sin(a) * 800.0f)});
    }
    bench::sideBySide(
        state,
        [&] {
            field.shots->update(1.0f / 30.0f);
            ++steps;
        },
        [&] {
            int hits = 0;
            for (Shot& s : plain) {
                // The start is kept before the shot moves on, because the test needs the whole
                // segment. At 800 a second, a step is about 26.7 long.
                const Vector3 step = s.velocity * (1.0f / 30.0f), from = s.at;
                s.at = s.at + step;
                const float length2 = step.x * step.x + step.y * step.y + step.z * step.z;
                for (const Vector3& b : bodies) {
                    const Vector3 to = b - from;
                    // The nearest point of the segment, as a fraction of the step. A soldier 40
                    // straight ahead gives 1.5, clamped to 1, which leaves him 13.3 away and
                    // missed. The divisor can't be zero, as each shot keeps its speed of 800.
                    const float t = std::clamp((to.x * step.x + to.y * step.y + to.z * step.z) / length2, 0.0f, 1.0f);
                    const Vector3 off = to - step * t;
                    // Compares squares to avoid a root; the comparison adds 1 for a hit within
                    // radius 1, otherwise 0. A hit doesn't stop the shot, so the reference does
                    // equal work each step.
                    hits += off.x * off.x + off.y * off.y + off.z * off.z < 1.0f;
                }
            }
            benchmark::DoNotOptimize(hits);
        },
        n,
        // Shots that hit something or timed out are replaced, so every step flies n of them.
        [&] {
            while (int(field.shots->getShotCount()) < n) field.fireOne();
        });
    state.counters["shots"] = double(n);
    state.counters["soldiers"] = double(state.range(1));
    state.SetItemsProcessed(steps * n);
    state.SetLabel(std::to_string(n) + " rifle shots among " + std::to_string(state.range(1)) +
                   " soldiers, a step, against each shot's segment tested with every soldier");
}
BENCHMARK(BM_ShotsInFlight)->Args({10000, 300})->Args({10000, 1000})->Unit(benchmark::kMillisecond);

void BM_ExplosionsInOneStep(benchmark::State& state)
{
    Battlefield field(1000);
    const int n = int(state.range(0));
    // The reference: each blast's damage worked out for every soldier by his distance, no grid asked.
    std::vector<Vector3> bodies;
    // Read once, which is enough because the soldiers never move.
    for (TLBaseUnit* s : field.soldiers) bodies.push_back(s->getPosition());
    bench::sideBySide(
        state,
        [&] {
            for (int i = 0; i < n; ++i) {
                ExploParams e;
                // Centres are spread over the 2,000 × 1,250 units that the 1,000 soldiers fill.
                e.position = Vector3(RandomTable::range(0.0f, 2000.0f), 100.0f, -RandomTable::range(0.0f, 1250.0f));
                // The same damage and radius as the shell's row, set by hand here and not read
                // from the tables.
                e.minDamage = 40.0f;
                e.maxDamage = 80.0f;
                e.radius = 100.0f;
                e.armourDamage = 10.0f;
                field.explosions->explode(e);
            }
        },
        [&] {
            float damage = 0;
            for (int i = 0; i < n; ++i) {
                // The reference blasts lie on a diagonal: with n = 100 they run from the corner at
                // 0, 0 to x = 1980, z = -1237.5.
                const Vector3 at(20.0f * float(i), 100.0f, -12.5f * float(i));
                for (const Vector3& b : bodies) {
                    const Vector3 d = b - at;
                    const float r2 = d.x * d.x + d.y * d.y + d.z * d.z;
                    // Damage falls in a straight line from 80 at the centre to 40 at the edge, so
                    // a soldier 50 away takes 60. The root is worked out only for those inside the
                    // radius.
                    if (r2 < 100.0f * 100.0f) damage += 80.0f - 40.0f * std::sqrt(r2) / 100.0f;
                }
            }
            benchmark::DoNotOptimize(damage);
        },
        n);
    state.SetLabel(std::to_string(n) + " blasts of 100 among 1,000 soldiers, against every soldier's distance to each");
    state.counters["explosions"] = double(n);
    // Widened before multiplying so that a long run can't overflow an int.
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}
BENCHMARK(BM_ExplosionsInOneStep)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
