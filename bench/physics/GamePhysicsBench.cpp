// The game-side physics at battle scale: 1,000 objects built from description files, stepped on the landscape,
// and the queries the game asks every frame.
#include "engine/vfs/VFSManager.h"
#include "physics/game/CollisionManager.h"
#include "physics/game/MaterialManager.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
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
    for (auto _ : state) {
        battle.populate(3);
        state.PauseTiming();
        battle.physics->clearLevel();
        battle.physics->rebuildTerrain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CreateObjectsFromDescriptions)->Unit(benchmark::kMillisecond);

// One game step of 1,000 falling, tumbling and resting bodies (arg 0: the first second, arg 1: after 10 s).
void BM_StepOnTheLandscape(benchmark::State& state)
{
    Battle battle;
    battle.populate(5);
    const int warmUp = state.range(0) ? 300 : 2;
    for (int i = 0; i < warmUp; ++i) battle.physics->update(1.0f / 30.0f);
    for (auto _ : state) battle.physics->update(1.0f / 30.0f);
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
    for (auto _ : state) {
        collisions.onContacts(contacts.data(), int(contacts.size()));
        collisions.update(1.0f / 30.0f);
    }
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

void BM_RayCasts(benchmark::State& state)
{
    auto battle = settledBattle();
    const std::vector<Vector3> from = mapPoints(1, 15.0f, 40.0f), to = mapPoints(2, 15.0f, 40.0f);
    size_t k = 0;
    Physics::RayCastHit hit;
    for (auto _ : state) {
        const size_t i = k++ & 4095;
        benchmark::DoNotOptimize(battle->physics->rayCast(from[i], to[i], -1, &hit, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RayCasts);

void BM_HeightBelow(benchmark::State& state)
{
    auto battle = settledBattle();
    const std::vector<Vector3> points = mapPoints(3, 100.0f, 101.0f);
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(battle->physics->getHeightBelow(points[k++ & 4095], -1, nullptr));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeightBelow);

void BM_SphereCasts(benchmark::State& state)
{
    auto battle = settledBattle();
    const std::vector<Vector3> points = mapPoints(4, 20.0f, 24.0f);
    std::vector<Physics::PhysicObject*> found;
    size_t k = 0;
    for (auto _ : state) {
        found.clear();
        benchmark::DoNotOptimize(battle->physics->sphereCast(points[k++ & 4095], 8.0f, -1, &found, nullptr));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SphereCasts);

}  // namespace

BENCHMARK_MAIN();
