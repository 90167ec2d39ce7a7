/*
 * Checks how a body's changes travel from its client side to its server side. Setters act on the
 * client values at once and queue the body in dirtyBodies; World::sync empties that queue and
 * carries the values over. Bodies come from a pool of fixed size, and a destroyed one can be
 * created again only after a sync.
 */
#include "physics/dynamics/Body.h"
#include "physics/shapes/Box.h"
#include "physics/space/Space.h"
#include "physics/dynamics/World.h"

#include "PhysicsTestUtil.h"
#include "support/LogCapture.h"

using namespace Phisics;
using namespace PhysicsTest;

// Zero mass would make the inverse infinite, so the body falls back to mass 1 and an identity
// inverse inertia. For the box, the inertia about x is 6 / 12 * (2 * 2 + 3 * 3) = 6.5.
TEST(Body, SetMassGuardsZeroMassAndZeroInertia) {
    World world(2, false);
    Body* b = world.createBody();
    Mass m;
    m.setZero();
    EXPECT_TRUE(b->setMass(m));
    EXPECT_FLOAT_EQ(b->getMass(), 1);
    EXPECT_FLOAT_EQ(b->getInverseMass(), 1);
    EXPECT_TRUE(b->getInverseInertia() == identity3());
    m.setBox(1, 2, 3, 0, 6);
    b->setMass(m);
    EXPECT_FLOAT_EQ(b->getInverseMass(), 1.0f / 6);
    EXPECT_NEAR(el(b->getInverseInertia(), 0, 0), 1 / 6.5f, 1e-5f);
}

TEST(Body, OperationsQueueOnceAndForcesNeedADynamicBody) {
    World world(4, false);
    Body* b = world.createBody();
    world.sync();
    ASSERT_TRUE(world.dirtyBodies.empty());
    b->setPosition(vec3(1, 0, 0));
    b->setPosition(vec3(2, 0, 0));
    // Two changes before a sync leave one entry, and the last position wins.
    EXPECT_EQ(world.dirtyBodies.size(), 1u);
    EXPECT_TRUE(near(b->getPosition(), vec3(2, 0, 0)));
    world.sync();
    EXPECT_TRUE(near(b->server.position, vec3(2, 0, 0)));

    struct Case {
        MotionType type;
        bool queues;
    };
    // A force on a static or kinematic body is dropped: nothing is stored and nothing is queued.
    for (const Case c : {Case{Static, false}, Case{Kinematic, false}, Case{Dynamic, true}}) {
        SCOPED_TRACE(int(c.type));
        b->setMotionType(c.type);
        world.sync();
        b->addForce(vec3(0, 5, 0));
        b->addTorque(vec3(0, 1, 0));
        EXPECT_EQ(world.dirtyBodies.size(), c.queues ? 1u : 0u);
        EXPECT_TRUE(near(b->client.force, c.queues ? vec3(0, 5, 0) : zeroVector()));
        world.sync();
    }

    b->setSleeping(true);  // sleeping alone is not queued
    EXPECT_TRUE(world.dirtyBodies.empty());
    EXPECT_FLOAT_EQ(b->client.sleepCountdown, -1);
    b->setSleeping(false);
    // Waking, unlike falling asleep, queues the body.
    EXPECT_EQ(world.dirtyBodies.size(), 1u);
    EXPECT_TRUE(b->wakeRequest);
}

TEST(World, BodyPoolExhaustionAndReuse) {
    World world(3, false);
    Body* a = world.createBody();
    Body* b = world.createBody();
    Body* c = world.createBody();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(world.createBody(), nullptr);
    world.sync();
    world.destroyBody(b);
    EXPECT_EQ(world.createBody(), nullptr);  // free only after the next sync
    world.sync();
    EXPECT_EQ(world.createBody(), b);
    EXPECT_EQ(world.bodies.size(), 2u);
}

TEST(World, DestroyingABodyTwiceIsALoggedNoOp) {
    World world(3, false);
    Body* a = world.createBody();
    Body* keep = world.createBody();
    world.sync();
    LogCapture log;
    world.destroyBody(a);
    world.destroyBody(a);
    world.sync();
    world.destroyBody(a);  // long gone
    world.sync();
    // One error comes from the second call before the sync, the other from the call after it.
    EXPECT_EQ(log.count("ERROR"), 2u);
    EXPECT_EQ(world.freeBodies.size(), 2u);  // a once, the never-used third body once
    Body* x = world.createBody();
    Body* y = world.createBody();
    // A body freed twice would be handed out twice, and two owners would then share it.
    EXPECT_NE(x, y);
    EXPECT_NE(x, keep);
    EXPECT_NE(y, keep);
    EXPECT_EQ(world.createBody(), nullptr);
}

TEST(World, CreatedAndDestroyedInOneFrameEndsFree) {
    World world(2, false);
    Body* a = world.createBody();
    world.destroyBody(a);
    // The sync has to settle both the creation and the destruction, leaving the body in the free
    // list once.
    world.sync();
    EXPECT_TRUE(world.bodies.empty());
    EXPECT_EQ(world.freeBodies.size(), 2u);
}
