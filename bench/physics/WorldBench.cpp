// A pile of 1,000 boxes dropped on a 256 × 256 height field, 600 steps: our world against Bullet.
#include "physics/dynamics/Body.h"
#include "physics/shapes/Box.h"
#include "physics/space/Space.h"
#include "physics/shapes/Terrain.h"
#include "physics/dynamics/World.h"

#include "physics/WorldScene.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Samples per side, not cells: 256 samples span 255 cells of 32, or 8160.
constexpr int kGrid = 256;
constexpr int kCell = 32;
constexpr int kSteps = 600;
// At 30 steps a second, 600 steps simulate 20 seconds.
constexpr float kDt = 1.0f / 30.0f;
constexpr float kBox = 40.0f;

float groundHeight(int i, int j) { return 40.0f * std::sin(i * 0.07f) * std::cos(j * 0.05f); }

// Sample (i, j) is stored at i + j * kGrid. Both worlds are built from this one function, so they
// get the same ground.
std::vector<float> heights() {
    std::vector<float> h(std::size_t(kGrid) * kGrid);
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) h[i + j * kGrid] = groundHeight(i, j);
    return h;
}

// Box k of the pile: a 10 × 10 × 10 block over the middle of the map, a little apart.
void pilePosition(int k, float& x, float& y, float& z) {
    // The digits of k place the box: units along x, tens along z, hundreds upwards, with a pitch
    // of 46. Box 237 lands at centre + 92, centre - 92 and height 212. The lowest layer's
    // undersides are at 100, clear of the ground's peak of 40.
    const float centre = kGrid * kCell * 0.5f;
    x = centre + float(k % 10 - 5) * (kBox + 6);
    z = centre + float((k / 10) % 10 - 5) * (kBox + 6);
    y = 120.0f + float(k / 100) * (kBox + 6);
}

// Returns the mean milliseconds per step and overwrites awake with the number of bodies not asleep
// at the end.
double runOurs(int& awake) {
    using namespace Phisics;
    // The battle's world configuration, shared with the physics tests.
    PhysicsTest::Scene scene(2000);
    World& world = scene.world;
    Space& space = *world.getSpace();
    space.createTerrain(heights(), kCell, Vector3(0, 0, 0));
    // The box encloses the terrain and the pile, whose top starts at 554.
    space.setBounds(AABB(0, kGrid * kCell, -2000, 6000, 0, kGrid * kCell), 10, 10, 10);
    std::vector<Body*> bodies;
    for (int k = 0; k < 1000; ++k) {
        float x, y, z;
        pilePosition(k, x, y, z);
        Body* b = world.createBody();
        Box* box = space.createBox(kBox, kBox, kBox);
        Mass mass;
        mass.setZero();
        box->computeMass(0, 100, mass);
        b->setMass(mass);
        b->setPosition(Vector3(x, y, z));
        world.attachShape(b, box);
        bodies.push_back(b);
    }
    world.sync();
    // The clock starts once the scene is built, so just the stepping is timed.
    const auto start = std::chrono::steady_clock::now();
    for (int s = 0; s < kSteps; ++s) world.update(kDt);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    awake = 0;
    for (Body* b : bodies) awake += b->client.asleep ? 0 : 1;
    return ms / kSteps;
}

double runBullet(int& awake) {
    // The world holds pointers to these objects, so they are declared before it and destroyed
    // after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -980, 0));
    world.getSolverInfo().m_numIterations = 5;

    // The height field shape refers to this array without copying it, so h has to outlive the
    // terrain.
    std::vector<float> h = heights();
    float lo = h[0], hi = h[0];
    for (float v : h) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // The 1 makes y the up axis. The lowest and highest samples set the shape's vertical bounds
    // and hence the centring undone below.
    btHeightfieldTerrainShape terrain(kGrid, kGrid, h.data(), 1.0f, lo, hi, 1, PHY_FLOAT, false);
    // Bullet spaces samples one unit apart; the scaling widens that to 32 and leaves heights
    // alone.
    terrain.setLocalScaling(btVector3(kCell, 1, kCell));
    btTransform t;
    t.setIdentity();
    // Bullet centres a height field on its bounds.
    t.setOrigin(btVector3((kGrid - 1) * kCell * 0.5f, (lo + hi) * 0.5f, (kGrid - 1) * kCell * 0.5f));
    // Mass 0 makes the body static. It has no motion state, so its transform is set directly.
    btRigidBody ground(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &terrain));
    ground.setWorldTransform(t);
    world.addRigidBody(&ground);

    // Bullet takes half extents. All the boxes share this shape and the inertia computed from it.
    btBoxShape boxShape(btVector3(kBox / 2, kBox / 2, kBox / 2));
    btVector3 inertia;
    boxShape.calculateLocalInertia(100, inertia);
    // Bullet keeps raw pointers to states and bodies; separate allocations keep them valid as the
    // vectors grow.
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int k = 0; k < 1000; ++k) {
        float x, y, z;
        pilePosition(k, x, y, z);
        btTransform bt;
        bt.setIdentity();
        bt.setOrigin(btVector3(x, y, z));
        states.push_back(std::make_unique<btDefaultMotionState>(bt));
        btRigidBody::btRigidBodyConstructionInfo info(100, states.back().get(), &boxShape, inertia);
        info.m_friction = 0.3f;
        info.m_restitution = 0.3f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setSleepingThresholds(200, 2);  // the same thresholds as our world's
        world.addRigidBody(bodies.back().get());
    }
    const auto start = std::chrono::steady_clock::now();
    // One substep of exactly kDt per call. With the default fixed step of 1/60 and a limit of one
    // substep, half the time would be dropped.
    for (int s = 0; s < kSteps; ++s) world.stepSimulation(kDt, 1, kDt);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    awake = 0;
    for (auto& b : bodies) awake += b->isActive() ? 1 : 0;
    // The bodies are declared after the world and so destroyed before it; removing them first
    // leaves it no dangling pointers.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(&ground);
    return ms / kSteps;
}

void BM_PileOf1000Boxes(benchmark::State& state) {
    double ours = 0, bullet = 0;
    int oursAwake = 0, bulletAwake = 0;
    for (auto _ : state) {
        ours = runOurs(oursAwake);
        bullet = runBullet(bulletAwake);
    }
    state.counters["ours_ms_per_step"] = ours;
    state.counters["bullet_ms_per_step"] = bullet;
    state.counters["ours_over_bullet"] = ours / bullet;
    state.counters["ours_awake_at_end"] = oursAwake;
    state.counters["bullet_awake_at_end"] = bulletAwake;
    // Milliseconds to nanoseconds: 2 ms per step becomes 2,000,000.
    state.counters["project_ns"] = ours * 1e6;
    state.counters["reference_ns"] = bullet * 1e6;
    state.counters["ratio"] = bullet > 0 ? ours / bullet : 0.0;
    state.SetLabel("a pile of 1,000 boxes on a plane, one step, against Bullet's world on the same pile");
}
// One iteration already runs 600 steps in each world. Its own time includes both set-ups, so the
// per-step figures are in the counters.
BENCHMARK(BM_PileOf1000Boxes)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
