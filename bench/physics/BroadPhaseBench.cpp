// Pair finding for 10,000 moving boxes: the sweep and prune against an all-pairs check.
#include "SideBySide.h"
#include "physics/dynamics/Body.h"
#include "physics/shapes/Box.h"
#include "physics/space/RadixSpace.h"
#include "physics/dynamics/World.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Phisics;

namespace {

// Times finding the contacts among 10,000 drifting boxes by RadixSpace, with a check of every pair
// as the reference, which also has a benchmark of its own. Both work on a MovingBoxes scene:
// move() shifts the boxes, the contacts are cleared, and then a collision pass appends to the
// shared contacts list. Without that clearing, contacts of earlier passes would stay in the count.
constexpr int kBoxes = 10000;

struct MovingBoxes {
    MovingBoxes() : world(kBoxes + 1, false) {
        world.setGravity(Vector3(0, 0, 0));
        std::mt19937 rng(17);
        // About 8 neighbours within reach of each box: a busy battlefield, not a pile.
        std::uniform_real_distribution<float> pos(0, 4000), size(10, 40), vel(-50, 50);
        for (int i = 0; i < kBoxes; ++i) {
            Body* b = world.createBody();
            Box* box = world.getSpace()->createBox(size(rng), size(rng), size(rng));
            // Heights are scaled to 0 to 200 against 4,000 across, so the boxes form a flat layer;
            // with no vertical velocity they stay in it.
            b->setPosition(Vector3(pos(rng), pos(rng) * 0.05f, pos(rng)));
            world.attachShape(b, box);
            bodies.push_back(b);
            velocities.push_back(Vector3(vel(rng), 0, vel(rng)));
        }
        world.sync();
        world.getSpace()->updateFromBodies();
    }
    void move(float dt) {
        // Positions are written directly, with no world step. At 50 units a second and 1/30 s, a
        // box moves at most about 1.67 units along each axis.
        for (int i = 0; i < kBoxes; ++i) bodies[i]->server.position = add(bodies[i]->server.position, scale(velocities[i], dt));
        // The qualified name calls Space's own version and bypasses any override, unlike the plain
        // call in the constructor.
        world.getSpace()->Space::updateFromBodies();
    }
    World world;
    std::vector<Body*> bodies;
    std::vector<Vector3> velocities;
    std::vector<ContactPoint> contacts;
};

/// The reference: every pair's boxes compared, the overlapping ones collided.
void bruteForcePairs(MovingBoxes& scene, std::vector<ContactPoint>& scratch) {
    const auto& shapes = scene.world.getSpace()->shapes;
    // Starting j at i + 1 visits each pair once: 10,000 × 9,999 / 2 = 49,995,000 box tests.
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            if (!aabbOverlaps(shapes[i]->server.aabb, shapes[j]->server.aabb)) continue;
            // The scratch vector must hold at least the 1,024 contacts promised here; only the
            // first n are copied out.
            const int n = shapes[i]->collide(shapes[j], ContactArray{scratch.data(), 1024}, true);
            scene.contacts.insert(scene.contacts.end(), scratch.begin(), scratch.begin() + n);
        }
    benchmark::DoNotOptimize(scene.contacts.data());
}

void BM_SweepAndPrune(benchmark::State& state) {
    MovingBoxes scene;
    // An unchecked cast: the world has to have been built with a RadixSpace.
    RadixSpace& space = static_cast<RadixSpace&>(*scene.world.getSpace());
    std::vector<ContactPoint> scratch(1024);
    long tests = 0, sweeps = 0;
    bench::sideBySide(
        state,
        [&] {
            space.collide(scene.contacts, 1.0f / 30);
            tests += space.lastPairTests;
            ++sweeps;
            benchmark::DoNotOptimize(scene.contacts.data());
        },
        [&] { bruteForcePairs(scene, scratch); }, 1.0,
        [&] {
            scene.move(1.0f / 30);
            scene.contacts.clear();
        });
    // The average for one sweep, to set against the 49,995,000 tests of the reference.
    state.counters["pair_tests"] = sweeps ? double(tests) / double(sweeps) : 0.0;
    state.counters["contacts"] = double(scene.contacts.size());
    state.SetLabel("10,000 boxes moving over 4 km, against every pair's boxes compared");
}
BENCHMARK(BM_SweepAndPrune)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_BruteForcePairs(benchmark::State& state) {
    MovingBoxes scene;
    std::vector<ContactPoint> scratch(1024);
    for (auto _ : state) {
        // Moving and clearing are kept out of the measured time.
        state.PauseTiming();
        scene.move(1.0f / 30);
        scene.contacts.clear();
        state.ResumeTiming();
        bruteForcePairs(scene, scratch);
    }
    state.counters["contacts"] = double(scene.contacts.size());
    state.SetLabel("the reference of BM_SweepAndPrune: 10,000 moving boxes, every pair compared");
}
BENCHMARK(BM_BruteForcePairs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
