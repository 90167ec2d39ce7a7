// Builds small physics scenes the way the game layer does: a world, a terrain, boxes on bodies.
#pragma once

#include "physics/dynamics/Body.h"
#include "physics/shapes/Box.h"
#include "physics/space/RadixSpace.h"
#include "physics/space/Space.h"
#include "physics/shapes/Terrain.h"
#include "physics/dynamics/World.h"

#include <memory>
#include <vector>

namespace PhysicsTest {

using namespace Phisics;

struct Scene {
    // The battle's configuration: physics units (length × 100), its thresholds and default material.
    explicit Scene(int maxBodies = 256, bool threaded = false) : world(maxBodies, threaded) {
        world.setGravity(Vector3(0, -980, 0));
        world.linearSleepThreshold = 40000;
        world.angularSleepThreshold = 4;
        world.sleepDelay = 4;
        world.maxLinearSpeed = 10000;
        // The squared limits are stored separately and must match the plain ones: 10000 * 10000 =
        // 1e8 and 20 * 20 = 400. Change both together.
        world.maxLinearSpeedSq = 1e8f;
        world.maxAngularSpeed = 20;
        world.maxAngularSpeedSq = 400;
        world.maxContacts = 25000;
        ContactMaterial m;
        m.restitution = 0.3f;
        m.bounceVelocity = 50;
        m.friction = 0.005f;
        m.mHardPenetration = 5;
        m.mHardPenetrationVelo = 0.0001f;
        world.setDefaultMaterial(m);
    }
    Space& space() { return *world.getSpace(); }

    Terrain* flatTerrain(int n, int cell, float height = 0.0f) {
        // The cast comes before the product, so the count is computed as `size_t`: n = 9 gives 81
        // samples, all at `height`.
        return space().createTerrain(std::vector<float>(std::size_t(n) * n, height), cell, Vector3(0, 0, 0));
    }

    // The returned body belongs to the world and is valid only while the scene lives.
    Body* dynamicBox(const Vector3& size, const Vector3& at, float mass = 1.0f, const Quaternion& q = Quaternion()) {
        Body* b = world.createBody();
        Box* box = space().createBox(size.x, size.y, size.z);
        Mass m;
        m.setZero();
        box->computeMass(0.0f, mass, m);
        b->setMass(m);
        b->setPosition(at);
        b->setOrientation(q);
        // Attaching places the box from the body's pose, so the pose is set first and the box
        // itself is given none.
        world.attachShape(b, box);
        return b;
    }

    // With no body attached, the step never moves this box.
    Box* staticBox(const Vector3& size, const Vector3& at) {
        Box* box = space().createBox(size.x, size.y, size.z);
        box->setPosition(at);
        return box;
    }

    // At the default step, 30 frames make one second.
    void run(int frames, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < frames; ++i) world.update(dt);
    }

    World world;
};

}  // namespace PhysicsTest
