// Shots among bodies: the broad phase's ray cast (octree candidates, exact test) side by side with a plain
// uniform grid over the same bodies whose candidates are each tested exactly, nearest hit kept.
#include "../SideBySide.h"
#include "PlainGrid.h"

#include "physics/dynamics/Body.h"
#include "physics/dynamics/World.h"
#include "physics/shapes/Box.h"
#include "physics/shapes/Ray.h"
#include "physics/space/RadixSpace.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace Phisics;
using shotbench::PlainGrid;
using shotbench::Shot;

namespace {

constexpr int kBodies = 1000;
constexpr int kShots = 10000;
// Physics lengths are the game's metres × 8, as the game's physics manager sets them.
constexpr float kField = 2000.0f * 8;  // the bodies stand on a 2 km square
constexpr float kCell = 32.0f * 8;     // the plain grid's cell

/// Octree depth for an extent, as the physics manager picks it: nodes near 200 m across (x, z) and
/// 200 m high, at most ten levels.
int depthFor(float extent, float nodeSize) { return int(std::clamp(std::round(std::log2(extent / nodeSize)), 0.0f, 10.0f)); }

/// 1,000 awake bodies (900 soldiers' boxes, 100 carts and guns) on an open 2 km field, the space's
/// octrees bounded as on a battle map, and 10,000 shots fired from chest height at a body 50 to
/// 400 m away, reaching a little past it.
struct Skirmish {
    Skirmish() : world(kBodies + 1, false) {
        world.setGravity(Vector3(0, 0, 0));
        const AABB bounds(0, kField, -100.0f * 8, 1000.0f * 8, 0, kField);
        world.getSpace()->setBounds(bounds, depthFor(kField, 1600), depthFor(bounds.maxY - bounds.minY, 1600),
                                    depthFor(kField, 1600));
        std::mt19937 rng(29);
        std::uniform_real_distribution<float> pos(0, kField), turn(0, 6.2831853f);
        std::uniform_int_distribution<int> kind(0, 9);
        for (int i = 0; i < kBodies; ++i) {
            const bool big = kind(rng) == 0;
            Body* b = world.createBody();
            Box* box = big ? world.getSpace()->createBox(16, 12, 32) : world.getSpace()->createBox(4, 14.4f, 3.2f);
            b->setPosition(Vector3(pos(rng), big ? 6.0f : 7.2f, pos(rng)));
            const float yaw = turn(rng);
            b->setOrientation(Quaternion(0.0f, std::sin(yaw / 2), 0.0f, std::cos(yaw / 2)));
            world.attachShape(b, box);
            bodies.push_back(b);
        }
        for (int k = 0; k < 2; ++k) {
            world.step(0.0f);
            world.sync();
        }
        std::uniform_int_distribution<int> anyBody(0, kBodies - 1);
        std::uniform_real_distribution<float> reach(50.0f * 8, 400.0f * 8), height(6, 12), past(1.05f, 1.3f);
        while (int(shots.size()) < kShots) {
            const Vector3 target = bodies[anyBody(rng)]->getPosition();
            const float a = turn(rng), r = reach(rng);
            const Vector3 from(target.x + r * std::cos(a), height(rng), target.z + r * std::sin(a));
            if (from.x < 0 || from.x > kField || from.z < 0 || from.z > kField) continue;
            shots.push_back({from, scale(sub(Vector3(target.x, height(rng), target.z), from), past(rng))});
        }
    }
    World world;
    std::vector<Body*> bodies;
    std::vector<Shot> shots;
};

/// 10,000 shots among 1,000 bodies: the space's ray cast against the plain grid's, the same nearest hit
/// each (`differ` counts shots where they disagree); ns a shot, candidates a shot for each.
void BM_ShotsAgainstPlainGrid(benchmark::State& state) {
    Skirmish field;
    RadixSpace& space = static_cast<RadixSpace&>(*field.world.getSpace());
    PlainGrid<shotbench::FixedField<int(kField), int(kCell)>> grid(space.shapes);
    long gridCandidates = 0;
    int differ = 0, hits = 0;
    for (const Shot& shot : field.shots) {
        Ray ray(shot.from, shot.along);
        RayCastResult a, b;
        Shape* sa = space.raycastClosest(&ray, a, -1, -1, nullptr);
        Shape* sb = grid.cast(shot, b, gridCandidates);
        differ += sa != sb || (sa != nullptr && a.distance != b.distance);
        hits += sa != nullptr;
    }
    std::vector<Shape*> found(field.shots.size());
    long candidates = 0;
    bench::sideBySide(
        state,
        [&] {
            for (std::size_t k = 0; k < field.shots.size(); ++k) {
                Ray ray(field.shots[k].from, field.shots[k].along);
                RayCastResult r;
                found[k] = space.raycastClosest(&ray, r, -1, -1, nullptr);
            }
        },
        [&] {
            for (std::size_t k = 0; k < field.shots.size(); ++k) {
                RayCastResult r;
                found[k] = grid.cast(field.shots[k], r, candidates);
            }
        },
        double(kShots));
    benchmark::DoNotOptimize(found.data());
    state.SetLabel(std::to_string(kBodies) + " bodies on a 2 km field, " + std::to_string(kShots) +
                   " shots of 50-400 m, grid cell 32 m");
    state.counters["hits"] = hits;
    state.counters["differ"] = differ;
    state.counters["grid_candidates"] = double(gridCandidates) / kShots;
}

}  // namespace

BENCHMARK(BM_ShotsAgainstPlainGrid)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
