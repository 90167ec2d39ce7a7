/*
 * Drives the physics manager through the life of its objects: loaded body text is made into
 * objects, updates step them, and releases, retirement and level clearing take them away. A
 * release freezes an object and leaves its destruction to the next update that runs, so checks
 * between the two calls still find it alive. The manager converts between game units and body
 * units, 8 of the latter to one of the former. Models and instance sets in the scene follow the
 * bodies and leave with them.
 */
#include "GamePhysicsFixture.h"

#include "physics/dynamics/Body.h"
#include "physics/shapes/Shape.h"
#include "physics/space/Space.h"

using namespace GamePhysicsTest;
using Physics::PhysicObject;

namespace {

// A dynamic box. A test loads this text under a name of its own and then asks for both names: load
// with "life" goes with make of life\C.
const std::string kCrate = bodyXml("C", "<string name=\"Material\" value=\"Wood\" />",
                                   shapeXml("0", "Box", "<float name=\"Mass\" value=\"20\" />"));
const std::string kWall = bodyXml("W", "<boolean name=\"Static\" value=\"true\" />", shapeXml("0", "Box", ""));

}  // namespace

TEST_F(GamePhysics, ReleasedObjectsGoAtTheNextUpdateEvenWhenReleasedTwice)
{
    ASSERT_TRUE(load("life", kCrate));
    const struct {
        const char* what;
        int releases;
        bool updateFirst;  ///< a frame runs between creation and release
    } cases[] = {
        {"created and released within a frame", 1, false},
        {"released after a frame", 1, true},
        {"released twice", 2, true},
        {"released twice within a frame", 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicObject* o = make("life\\C", Vector3(0, 20, 0));
        ASSERT_NE(o, nullptr);
        PhysicObject* other = make("life\\C", Vector3(5, 20, 0));
        if (c.updateFirst) physics->update(1.0f / 30);
        // Each repeated release returns true as well, and the second one must not make the update
        // destroy the object twice.
        for (int i = 0; i < c.releases; ++i) EXPECT_TRUE(physics->releasePhysicObject(o));
        EXPECT_TRUE(physics->isAlive(o));  // kept, frozen, until the update
        EXPECT_EQ(o->body->getMotionType(), Phisics::Static);
        physics->update(1.0f / 30);
        // From here on o is only a value to look up; its members are not read after the update
        // that destroyed it.
        EXPECT_FALSE(physics->isAlive(o));
        EXPECT_TRUE(physics->isAlive(other));
        EXPECT_TRUE(physics->releasePhysicObject(o));  // once more after its destruction: ignored
        physics->update(1.0f / 30);
        EXPECT_TRUE(physics->releasePhysicObject(other));
        physics->update(1.0f / 30);
        EXPECT_TRUE(physics->getObjects().empty());
    }
    physics->getWorld()->sync();
    EXPECT_TRUE(physics->getSpace()->shapes.empty());
    EXPECT_TRUE(physics->getWorld()->bodies.empty());
    EXPECT_TRUE(physics->releasePhysicObject(nullptr));
}

TEST_F(GamePhysics, BodiesBelowZeroAreRetiredUnlessKeptForEver)
{
    ASSERT_TRUE(load("fall", kCrate));
    const struct {
        const char* what;
        // Goes into lifetimeMode. -666 exempts the object from the check below zero, while the
        // other negative value here, -1, retires it even at height 50.
        float lifetime;
        float height;
        bool survives;
    } cases[] = {
        {"above ground", 180.0f, 50.0f, true},
        {"below ground", 180.0f, -5.0f, false},
        {"below ground, kept for ever", -666.0f, -5.0f, true},
        {"negative lifetime", -1.0f, 50.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicObject* o = make("fall\\C", Vector3(0, c.height, 0));
        ASSERT_NE(o, nullptr);
        o->lifetimeMode = c.lifetime;
        physics->update(1.0f / 30);  // the synchronisation judges the body
        physics->update(1.0f / 30);  // and the update after it destroys what was retired
        physics->update(1.0f / 30);
        // Three frames make a tenth of a second, in which a crate from 50 falls less than one game
        // unit, so it cannot pass zero by falling.
        EXPECT_EQ(physics->isAlive(o), c.survives);
        if (c.survives) { EXPECT_NEAR(o->nodePosition().y, o->body->getPosition().y * 0.125f, 1e-4f); }
        physics->clearLevel();
    }
}

TEST_F(GamePhysics, NothingHappensWhileUpdatesAreSwitchedOff)
{
    ASSERT_TRUE(load("off", kCrate));
    PhysicObject* o = make("off\\C", Vector3(0, 50, 0));
    physics->update(1.0f / 30);
    const float y = o->body->getPosition().y;
    {
        // The override lasts to the end of this block. The release inside it stays pending through
        // five updates, and the first update after the block carries it out.
        CVarOverride off("d_physicsUpdate", "false");
        physics->releasePhysicObject(o);
        for (int i = 0; i < 5; ++i) physics->update(1.0f / 30);
        EXPECT_TRUE(physics->isAlive(o));
        EXPECT_FLOAT_EQ(o->body->getPosition().y, y);
    }
    physics->update(1.0f / 30);
    EXPECT_FALSE(physics->isAlive(o));
}

TEST_F(GamePhysics, ObjectsFollowTheirBodiesAndModels)
{
    ASSERT_TRUE(load("follow", kCrate));
    PhysicObject* o = physics->createPhysicObject("follow\\C", "crate.mesh", Vector3(0, 50, 0), Matrix3::identity(), 0);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(scene.models.size(), 1u);
    FakeModel* model = scene.models[0].get();
    EXPECT_EQ(model->name, "crate.mesh");
    for (int i = 0; i < 10; ++i) physics->update(1.0f / 30);
    // Falling: the game side sees the body one step late, and the model stands where the node is.
    EXPECT_LT(o->getRenderPosition().y, 50.0f);
    EXPECT_LT(o->getLinearVelocity().y, 0.0f);
    EXPECT_FLOAT_EQ(model->matrix.m[3][1], o->getRenderPosition().y);

    // Setters multiply by 8 on the way to the body: a velocity of 3 becomes 24 and a position of 7
    // becomes 56.
    o->setLinearVelocity(Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(o->body->getLinearVelocity().z, 24.0f);
    o->setPosition(Vector3(7, 60, 0));
    EXPECT_FLOAT_EQ(o->body->getPosition().x, 56.0f);
    o->setFrozen(false);
    EXPECT_EQ(o->body->getMotionType(), Phisics::Dynamic);
    o->setKinematic(true);
    EXPECT_EQ(o->body->getMotionType(), Phisics::Kinematic);

    Vector3 lo, hi;
    ASSERT_TRUE(o->getBoundingBox(lo, hi));
    // The crate names no size, and its default side of 100 body units is 12.5 game units. The
    // object is not turned, so the extent along x is the side itself.
    EXPECT_NEAR(hi.x - lo.x, 100.0f / 8.0f, 0.05f);
    o->setQueryMask(0);
    o->setCollisionEnabled(false);
    for (Phisics::Shape* s : o->shapes) {
        EXPECT_EQ(s->queryMask, 0);
        EXPECT_TRUE(s->client.disabled);
    }

    physics->releasePhysicObject(o);
    physics->update(1.0f / 30);
    EXPECT_TRUE(scene.models.empty());
    EXPECT_EQ(scene.removedModels, 1);

    // Operations that need a body do nothing on a static object.
    ASSERT_TRUE(load("wall", kWall));
    PhysicObject* wall = make("wall\\W");
    wall->setFrozen(true);
    wall->setKinematic(true);
    wall->setLinearVelocity(Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(wall->getLinearVelocity().x, 0.0f);
    // An object without shapes has no box. lo and hi still hold the crate's box here, so finding
    // lo above hi shows that the failed call overwrote them with an inverted, empty one.
    PhysicObject bare;
    EXPECT_FALSE(bare.getBoundingBox(lo, hi));
    EXPECT_GT(lo.x, hi.x);
}

TEST_F(GamePhysics, AnInstancedSetLeavesTheSceneWithItsLastInstance)
{
    ASSERT_TRUE(load("inst", kCrate));
    FakeInstanceSet set;
    physics->addInstanceSet(&set);
    PhysicObject* a = make("inst\\C", Vector3(0, 10, 0));
    PhysicObject* b = make("inst\\C", Vector3(3, 10, 0));
    a->instanceSet = b->instanceSet = &set;
    a->instanceIndex = 0;
    b->instanceIndex = 1;
    set.instanceCount = 2;
    physics->update(1.0f / 30);
    physics->update(1.0f / 30);
    // Each instance takes three rows, so object 1 starts at row 3, with x in its w and y in the w
    // of row 4. The wide tolerance on y allows for two frames of falling.
    EXPECT_NEAR(set.rows[3].w, 3.0f, 1e-3f);  // object 1's rows carry its position in w
    EXPECT_NEAR(set.rows[4].w, 10.0f, 1.0f);
    physics->releasePhysicObject(a);
    physics->update(1.0f / 30);
    // The count drops with each destroyed instance, but the set stays in the scene while one is
    // left.
    EXPECT_EQ(set.instanceCount, 1);
    EXPECT_FLOAT_EQ(set.rows[0].x, 1.0f);
    EXPECT_EQ(scene.removedSets, 0);
    physics->releasePhysicObject(b);
    physics->update(1.0f / 30);
    EXPECT_EQ(set.instanceCount, 0);
    EXPECT_EQ(scene.removedSets, 1);
}

TEST_F(GamePhysics, ClearingTheLevelLeavesAnEmptyWorld)
{
    ASSERT_TRUE(load("clear", kCrate));
    ASSERT_TRUE(load("wall", kWall));
    for (int i = 0; i < 5; ++i) make("clear\\C", Vector3(i * 3.0f, 10, 0));
    make("wall\\W");
    physics->rebuildTerrain();
    physics->releasePhysicObject(physics->getObjects().front());
    physics->update(1.0f / 30);
    physics->rayCastCount = 12;
    physics->clearLevel();
    EXPECT_TRUE(physics->getObjects().empty());
    EXPECT_EQ(physics->getGroundObject(), nullptr);
    EXPECT_EQ(physics->getWaterObject(), nullptr);
    EXPECT_EQ(physics->rayCastCount, 0);
    EXPECT_TRUE(physics->getSpace()->shapes.empty());
    EXPECT_TRUE(physics->getWorld()->bodies.empty());

    for (int i = 0; i < 3; ++i) make("clear\\C", Vector3(i * 3.0f, 10, 0));
    physics->update(1.0f / 30);
    // Unlike a single release, releaseAll empties the list at once, without an update.
    physics->releaseAll();
    EXPECT_TRUE(physics->getObjects().empty());
    physics->getWorld()->sync();
    EXPECT_TRUE(physics->getWorld()->bodies.empty());
}

TEST_F(GamePhysics, DestroyingAllObjectsEmptiesTheListAndKeepsTheGroundAndTheWorldWorking)
{
    ASSERT_TRUE(load("all", kCrate));
    physics->rebuildTerrain();
    PhysicObject* ground = physics->getGroundObject();
    ASSERT_NE(ground, nullptr);
    physics->getWorld()->sync();
    // The shapes of ground and water alone, counted before the crates are made; the space has to
    // come back to exactly this number.
    const size_t groundShapes = physics->getSpace()->shapes.size();
    for (int i = 0; i < 4; ++i) make("all\\C", Vector3(i * 3.0f, 10, 0));
    ASSERT_EQ(physics->getObjects().size(), 4u);
    PhysicObject* released = physics->getObjects().front();
    // This object is still waiting for its destruction when destroyAllObjects runs, so it must be
    // handled there and not again by the update below.
    physics->releasePhysicObject(released);
    // A copy, because destroyAllObjects empties the list itself; the released object is still in
    // it.
    const std::vector<PhysicObject*> before = physics->getObjects();
    physics->destroyAllObjects();
    EXPECT_TRUE(physics->getObjects().empty());
    for (PhysicObject* o : before) EXPECT_FALSE(physics->isAlive(o));
    EXPECT_EQ(physics->getGroundObject(), ground);
    // A holder that releases its object afterwards, and the next update, find nothing of them.
    physics->releasePhysicObject(before.back());
    physics->update(1.0f / 30);
    EXPECT_TRUE(physics->getObjects().empty());
    physics->getWorld()->sync();
    EXPECT_EQ(physics->getSpace()->shapes.size(), groundShapes) << "a shape of a destroyed object stays";
    // The manager goes on making and stepping objects.
    PhysicObject* next = make("all\\C", Vector3(0, 10, 0));
    ASSERT_NE(next, nullptr);
    physics->update(1.0f / 30);
    EXPECT_TRUE(physics->isAlive(next));
    EXPECT_EQ(physics->getObjects().size(), 1u);
}

TEST_F(GamePhysics, TheWorldIsSetUpForBattle)
{
    Phisics::World& world = *physics->getWorld();
    // Values are in body units: 980 is 122.5 game units per second squared, and the squared speed
    // limit of 1e8 is a speed of 10000, or 1250 game units per second.
    EXPECT_FLOAT_EQ(world.gravity.y, -980.0f);
    EXPECT_FLOAT_EQ(world.linearSleepThreshold, 40000.0f);
    EXPECT_FLOAT_EQ(world.maxLinearSpeedSq, 1e8f);
    EXPECT_EQ(world.numSubSteps, 1);
    EXPECT_EQ(world.numIterations, 5);
    EXPECT_EQ(world.maxContacts, 25000);
    EXPECT_EQ(world.getSpace()->maxContactsPerPair, 16);
    EXPECT_FLOAT_EQ(world.getSpace()->defaultMaterial.friction, 0.005f);
    EXPECT_FLOAT_EQ(world.getSpace()->defaultMaterial.bounceVelocity, 50.0f);
    ASSERT_NE(world.getSpace()->findMaterial("Water"), nullptr);
    EXPECT_TRUE(world.getSpace()->findMaterial("Water")->noResponse);
    EXPECT_FALSE(world.getSpace()->findMaterial("Ice")->noResponse);
    EXPECT_EQ(world.updateListener, physics.get());

    // Samples of the group table. A group may collide with others and not with itself, as 0 does,
    // or with itself too, as 1 does.
    const struct {
        int a, b;
        bool collide;
    } pairs[] = {
        {0, 1, true},   {0, 0, false},  {1, 1, true},   {1, 2, false}, {2, 2, false}, {2, 5, true},
        {1, 6, true},   {2, 6, false},  {5, 6, true},   {5, 5, false}, {12, 12, true}, {12, 3, false},
        {11, 14, true}, {14, 14, true}, {10, 11, false}, {3, 3, true}, {15, 15, false}, {20, 21, true},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p.a << " with " << p.b);
        EXPECT_EQ(world.getSpace()->pairCollides(p.a, p.b), p.collide);
        EXPECT_EQ(world.getSpace()->pairCollides(p.b, p.a), p.collide);
    }
}
