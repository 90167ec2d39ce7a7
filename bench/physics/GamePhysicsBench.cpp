// The game-side physics at battle scale: 1,000 objects built from description files, stepped on the landscape,
// and the queries the game asks every frame.
#include "SideBySide.h"
#include "engine/vfs/VFSManager.h"
#include "physics/dynamics/Body.h"
#include "physics/dynamics/World.h"
#include "physics/shapes/Box.h"
#include "physics/space/Space.h"
#include "physics/game/CollisionManager.h"
#include "physics/game/MaterialManager.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kObjects = 1000;

struct RollingLandscape : Physics::HeightsProvider {
    int chunkCountX() const override { return 8; }
    int chunkCountY() const override { return 8; }
    int chunkSizeX() const override { return 64; }
    int chunkSizeY() const override { return 64; }
    float getHeight(float x, float y) const override { return 20.0f + 6.0f * std::sin(x * 0.02f) * std::cos(y * 0.03f); }
};

/// A battle's physics over a 512 × 512 landscape with every shipped description loaded.
struct Battle {
    Battle()
    {
        materials = std::make_unique<Physics::MaterialManager>(std::string(TARNVALE_SOURCE_DIR) +
                                                               "/data/xmlFiles/Materials.xml");
        physics = std::make_unique<Physics::PhysicManager>(nullptr, &landscape);
        for (const char* name : {"box", "soldier", "debris", "house"}) {
            std::vector<uint8_t> bytes;
            VFS::readGameFile(std::string(TARNVALE_SOURCE_DIR) + "/data/Physics/" + name + ".phy", bytes);
            physics->loadPhysicBytes(name, bytes.data(), bytes.size());
        }
        physics->rebuildTerrain();
    }
    /// kObjects bodies from the descriptions, spread over the map above the ground.
    void populate(unsigned seed)
    {
        // Boxes only: spheres get no contacts from the terrain and would fall through it.
        static const char* specs[] = {"box\\Box", "soldier\\Soldier", "debris\\Plank", "debris\\Beam"};
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> x(20.0f, 460.0f), h(30.0f, 60.0f);  // the grid spans 0..480
        for (int i = 0; i < kObjects; ++i)
            physics->createPhysicObject(specs[i % 4], "", Vector3(x(rng), h(rng), -x(rng)), Matrix3::identity(), 0);
    }
    RollingLandscape landscape;
    std::unique_ptr<Physics::MaterialManager> materials;
    std::unique_ptr<Physics::PhysicManager> physics;
};

void BM_CreateObjectsFromDescriptions(benchmark::State& state)
{
    Battle battle;
    std::unique_ptr<Phisics::World> bare;
    bench::sideBySide(
        state, [&] { battle.populate(3); },
        [&] {
            // The same count of bodies with a box each, made straight in a world, no description read.
            std::mt19937 rng(3);
            std::uniform_real_distribution<float> x(20.0f, 460.0f), h(30.0f, 60.0f);
            for (int i = 0; i < kObjects; ++i) {
                Phisics::Body* b = bare->createBody();
                bare->attachShape(b, bare->getSpace()->createBox(1.0f, 1.0f, 1.0f));
                b->setPosition(Vector3(x(rng), h(rng), -x(rng)));
            }
        },
        kObjects,
        [&] {
            battle.physics->clearLevel();
            battle.physics->rebuildTerrain();
            bare = std::make_unique<Phisics::World>(kObjects + 1, false);
        });
    state.SetLabel("1,000 objects from the shipped box, soldier and debris files, against bare bodies with a box each");
}
BENCHMARK(BM_CreateObjectsFromDescriptions)->Unit(benchmark::kMillisecond);

// One game step of 1,000 falling, tumbling and resting bodies (arg 0: the first second, arg 1: after 10 s).
void BM_StepOnTheLandscape(benchmark::State& state)
{
    Battle battle;
    battle.populate(5);
    const int warmUp = state.range(0) ? 300 : 2;
    for (int i = 0; i < warmUp; ++i) battle.physics->update(1.0f / 30.0f);
    // The reference: a plain fall of as many points onto the same landscape, the least a step must do.
    struct Point {
        float x, y, z, vy;
    };
    std::vector<Point> points;
    for (const Phisics::Body* b : battle.physics->getWorld()->bodies)
        points.push_back({b->server.position.x, b->server.position.y, b->server.position.z, 0.0f});
    bench::sideBySide(
        state, [&] { battle.physics->update(1.0f / 30.0f); },
        [&] {
            for (Point& p : points) {
                p.vy -= 9.8f / 30.0f;
                p.y += p.vy / 30.0f;
                const float ground = battle.landscape.getHeight(p.x, -p.z);
                if (p.y < ground) p.y = ground, p.vy = 0.0f;
            }
            benchmark::DoNotOptimize(points.data());
        });
    state.SetLabel(std::string(state.range(0) ? "after 10 s" : "the first second") +
                   ": 1,000 bodies on a 512 m rolling landscape, against as many points falling onto its heights");
    state.counters["objects"] = static_cast<double>(battle.physics->getObjects().size());
    state.counters["bodies"] = static_cast<double>(battle.physics->getWorld()->bodies.size());
    state.counters["contacts"] = static_cast<double>(battle.physics->getWorld()->getContacts().size());
}
BENCHMARK(BM_StepOnTheLandscape)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// A populated battle two seconds in, when most bodies have landed.
std::unique_ptr<Battle> settledBattle()
{
    auto battle = std::make_unique<Battle>();
    battle->populate(7);
    for (int i = 0; i < 60; ++i) battle->physics->update(1.0f / 30.0f);
    return battle;
}

/// The impact handling's share of a step: the step's contacts of 1,000 settled bodies through the collision
/// manager (pair records, impulses, materials; a host that plays nothing), then its ageing of the records.
void BM_CollisionManagerStep(benchmark::State& state)
{
    auto battle = settledBattle();
    Physics::PhysicManager& physics = *battle->physics;
    Physics::PhysicsGameHost quiet;
    physics.setGameHost(&quiet);
    physics.setContactSink(nullptr);  // the benchmark hands the contacts over itself
    Physics::CollisionManager& collisions = *physics.getCollisionManager();
    collisions.update(2.0f);
    physics.update(1.0f / 30.0f);
    const std::vector<Phisics::ContactPoint> contacts = physics.getWorld()->getContacts();
    // The reference: one hash table of pair records, each contact adding its approach speed, the old ones dropped.
    std::unordered_map<uint64_t, std::pair<float, int>> records;
    int age = 0;
    bench::sideBySide(
        state,
        [&] {
            collisions.onContacts(contacts.data(), int(contacts.size()));
            collisions.update(1.0f / 30.0f);
        },
        [&] {
            ++age;
            for (const auto& c : contacts) {
                const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(c.shape1)) * 0x9E3779B97F4A7C15ull ^
                                     uint64_t(reinterpret_cast<uintptr_t>(c.shape2));
                auto& r = records[key];
                r.first += -c.normalVelocity;
                r.second = age;
            }
            for (auto it = records.begin(); it != records.end();)
                it = it->second.second < age - 30 ? records.erase(it) : std::next(it);
        });
    state.SetLabel("a step's contacts of 1,000 settled bodies, against one std::unordered_map of pair records");
    state.counters["bodies"] = double(physics.getWorld()->bodies.size());
    state.counters["contacts"] = double(contacts.size());
    state.counters["records"] = double(collisions.inUse());
    physics.setGameHost(nullptr);
}
BENCHMARK(BM_CollisionManagerStep)->Unit(benchmark::kMicrosecond);

/// 4096 points over the map at heights in [low, high).
std::vector<Vector3> mapPoints(unsigned seed, float low, float high)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> x(0.0f, 480.0f), h(low, high);
    std::vector<Vector3> points(4096);
    for (auto& p : points) p = Vector3(x(rng), h(rng), -x(rng));
    return points;
}

/// Every shape's box, the broad phase's data, for the references that test them all.
std::vector<Phisics::AABB> shapeBoxes(Battle& battle)
{
    std::vector<Phisics::AABB> boxes;
    for (const Phisics::Shape* shape : battle.physics->getWorld()->getSpace()->shapes) boxes.push_back(shape->server.aabb);
    return boxes;
}

/// The textbook slab test of the segment from a to b against a box.
bool segmentHitsBox(const Vector3& a, const Vector3& b, const Phisics::AABB& box)
{
    float t0 = 0.0f, t1 = 1.0f;
    const float from[3] = {a.x, a.y, a.z}, d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float lo = box.minOf(axis), hi = box.maxOf(axis);
        if (std::fabs(d[axis]) < 1e-9f) {
            if (from[axis] < lo || from[axis] > hi) return false;
            continue;
        }
        float u = (lo - from[axis]) / d[axis], v = (hi - from[axis]) / d[axis];
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

void BM_RayCasts(benchmark::State& state)
{
    auto battle = settledBattle();
    const std::vector<Vector3> from = mapPoints(1, 15.0f, 40.0f), to = mapPoints(2, 15.0f, 40.0f);
    const std::vector<Phisics::AABB> boxes = shapeBoxes(*battle);
    Physics::RayCastHit hit;
    bench::sideBySide(
        state,
        [&] {
            for (size_t i = 0; i < from.size(); ++i)
                benchmark::DoNotOptimize(battle->physics->rayCast(from[i], to[i], -1, &hit, nullptr));
        },
        [&] {
            for (size_t i = 0; i < from.size(); ++i) {
                int hits = 0;
                for (const auto& box : boxes) hits += segmentHitsBox(from[i], to[i], box);
                benchmark::DoNotOptimize(hits);
            }
        },
        double(from.size()));
    state.SetLabel("4,096 rays among 1,000 settled bodies, against the slab test on every shape's box");
}
BENCHMARK(BM_RayCasts)->Unit(benchmark::kMicrosecond);

void BM_HeightBelow(benchmark::State& state)
{
    auto battle = settledBattle();
    const std::vector<Vector3> points = mapPoints(3, 100.0f, 101.0f);
    bench::sideBySide(
        state, [&] { for (const auto& p : points) benchmark::DoNotOptimize(battle->physics->getHeightBelow(p, -1, nullptr)); },
        [&] { for (const auto& p : points) benchmark::DoNotOptimize(battle->landscape.getHeight(p.x, -p.z)); },
        double(points.size()));
    state.SetLabel("4,096 points 100 m up over 1,000 settled bodies, against the landscape's own height");
}
BENCHMARK(BM_HeightBelow)->Unit(benchmark::kMicrosecond);

void BM_SphereCasts(benchmark::State& state)
{
    auto battle = settledBattle();
    const std::vector<Vector3> points = mapPoints(4, 20.0f, 24.0f);
    const std::vector<Phisics::AABB> boxes = shapeBoxes(*battle);
    std::vector<Physics::PhysicObject*> found;
    bench::sideBySide(
        state,
        [&] {
            for (const auto& p : points) {
                found.clear();
                benchmark::DoNotOptimize(battle->physics->sphereCast(p, 8.0f, -1, &found, nullptr));
            }
        },
        [&] {
            for (const auto& p : points) {
                const Phisics::AABB reach(p.x - 8, p.x + 8, p.y - 8, p.y + 8, p.z - 8, p.z + 8);
                int near = 0;
                for (const auto& box : boxes) near += Phisics::aabbOverlaps(reach, box);
                benchmark::DoNotOptimize(near);
            }
        },
        double(points.size()));
    state.SetLabel("4,096 spheres of 8 m among 1,000 settled bodies, against every shape's box tested");
}
BENCHMARK(BM_SphereCasts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
