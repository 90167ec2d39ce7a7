/*
 * Checks the shape pools, the collision space and the transform shape one at a time, without
 * running a simulation step. A shape comes from a pool, is placed on its client side at once, and
 * joins `space.shapes` only when `sync` runs; removal is queued in the same way and ends with the
 * shape back in its pool. Most expectations therefore sit on one side or the other of a `sync`
 * call, and moving that call changes what they prove. Queries read the synced shapes, so each
 * query test syncs after placing them.
 */
#include "physics/dynamics/Body.h"
#include "physics/shapes/Box.h"
#include "physics/shapes/Mesh.h"
#include "physics/shapes/Plane.h"
#include "physics/shapes/Ray.h"
#include "physics/space/Space.h"
#include "physics/shapes/Sphere.h"
#include "physics/shapes/Terrain.h"
#include "physics/shapes/Transform.h"
#include "physics/dynamics/World.h"

#include "PhysicsTestUtil.h"
#include "support/LogCapture.h"

#include <array>
#include <set>

using namespace Phisics;
using namespace PhysicsTest;

namespace {

// Counts destructions so ownership of transform children can be checked.
struct CountedBox : Box {
    // The counter is kept by address, so it must outlive the box.
    explicit CountedBox(int& counter) : Box(1, 1, 1), deaths(&counter) {}
    ~CountedBox() override { ++*deaths; }
    int* deaths;
};

}  // namespace

// A pool grows by whole blocks and never moves an existing one, because callers hold raw pointers
// into it. With a block size of 10000, request 10001 is the one that adds a second block.
TEST(ShapePool, BlocksKeepAddressesAndHandOutLastFreedFirst) {
    ShapePool<Box> pool(10000);
    std::vector<Box*> taken;
    for (int i = 0; i < 10000; ++i) taken.push_back(pool.allocateShape());
    EXPECT_EQ(pool.blockCount(), 1u);
    EXPECT_EQ(taken[1], taken[0] - 1);  // the highest index goes first
    Box* next = pool.allocateShape();
    EXPECT_EQ(pool.blockCount(), 2u);
    // The new box must not alias any of the 10000 still in use.
    for (Box* b : taken) EXPECT_FALSE(b == next);
    taken[0]->sizeX = 3;  // the first block's shapes are still where they were
    EXPECT_FLOAT_EQ(taken[0]->sizeX, 3);

    // The free list works as a stack: the shape freed last comes back first, ahead of the unused
    // ones in the newer block.
    pool.free(taken[42]);
    EXPECT_EQ(pool.allocateShape(), taken[42]);

    ShapePool<Terrain> terrains(5);
    for (int i = 0; i < 5; ++i) terrains.allocateShape();
    EXPECT_EQ(terrains.blockCount(), 1u);
    terrains.allocateShape();
    EXPECT_EQ(terrains.blockCount(), 2u);
}

TEST(ShapePool, FreeingTwiceIsRefusedAndLogged) {
    ShapePool<Sphere> pool(4);
    Sphere* a = pool.allocateShape();
    Sphere* b = pool.allocateShape();
    LogCapture log;
    pool.free(a);
    pool.free(a);
    EXPECT_EQ(log.count("ERROR"), 1u);
    // Had the second free put the sphere on the list again, this call and the next would both
    // return it, and two users would share one object.
    EXPECT_EQ(pool.allocateShape(), a);
    EXPECT_NE(pool.allocateShape(), a);  // a is not handed out a second time
    (void)b;
}

TEST(Space, StartsWithoutTouchingThePools) {
    // A fresh space reserves its blocks but builds no shape until one is asked for.
    Space space(nullptr);
    EXPECT_EQ(space.pool<Box>(ShapeBox).available(), 10000u);
    EXPECT_EQ(space.pool<Mesh>(ShapeMesh).available(), 5000u);
    EXPECT_TRUE(space.shapes.empty());
}

TEST(Space, NewShapesJoinAtSyncAndRemovalSwapsWithTheLast) {
    Space space(nullptr);
    Box* a = space.createBox(1, 1, 1);
    a->setPosition(vec3(5, 0, 0));
    // The box is 1 wide and centred at x = 5, so its lower bound is 5 - 0.5 = 4.5. Only the client
    // copy has it so far; the server copy is checked after the sync.
    EXPECT_FLOAT_EQ(a->client.aabb.minX, 4.5f);  // placed at once...
    EXPECT_EQ(a->getMaterial(), &space.defaultMaterial);
    EXPECT_TRUE(space.shapes.empty());  // ...but not seen before the sync
    Box* b = space.createBox(1, 1, 1);
    Sphere* c = space.createSphere(1);
    space.sync();
    ASSERT_EQ(space.shapes.size(), 3u);
    EXPECT_FLOAT_EQ(a->server.aabb.minX, 4.5f);

    // Removal fills the gap with the last shape instead of shifting the rest: [a, b, c] without
    // index 0 becomes [c, b]. The moved shape's `spaceIndex` has to follow, or its own removal
    // later would hit the wrong slot.
    space.removeLater(a);
    space.sync();
    EXPECT_EQ(space.shapes, (std::vector<Shape*>{c, b}));
    EXPECT_EQ(c->spaceIndex, 0);
    EXPECT_TRUE(a->released);
    space.removeLater(b);  // the last one: the others stay put
    space.sync();
    EXPECT_EQ(space.shapes, (std::vector<Shape*>{c}));
}

TEST(Space, RemovingAShapeTwiceIsALoggedNoOp) {
    Space space(nullptr);
    Box* a = space.createBox(1, 1, 1);
    Box* b = space.createBox(1, 1, 1);
    space.sync();
    LogCapture log;
    space.removeLater(a);
    space.removeLater(a);  // queued twice before the sync
    space.sync();
    space.removeLater(a);  // and once more after it went back to the pool
    space.sync();
    // One error for the duplicate in the queue and one for the request made after the release; the
    // first, valid request logs nothing.
    EXPECT_EQ(log.count("ERROR"), 2u);
    EXPECT_EQ(space.shapes, (std::vector<Shape*>{b}));
    // The pool holds a once: the next two boxes are a and then a fresh one.
    Box* x = space.createBox(1, 1, 1);
    Box* y = space.createBox(1, 1, 1);
    EXPECT_EQ(x, a);
    EXPECT_NE(y, a);
    EXPECT_NE(y, b);
}

// Nine floats make three vertices, so the valid indices are 0 to 2. Both 3 and -1 are refused with
// a null result and one logged error each.
TEST(Space, RefusesMeshesWithIndicesPastTheVertices) {
    Space space(nullptr);
    LogCapture log;
    EXPECT_EQ(space.createMesh({0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 3}), nullptr);
    EXPECT_EQ(space.createMesh({0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, -1, 2}), nullptr);
    EXPECT_EQ(log.count("ERROR"), 2u);
    EXPECT_NE(space.createMesh({0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 2}), nullptr);
    // Only the valid mesh waits for the sync; the refused ones leave nothing in the queue.
    EXPECT_TRUE(space.pendingAdds.size() == 1u);
}

// The direction of the copy depends on the body. A shape without one is moved by the game, so
// client goes to server; a shape on a body is moved by the step, so server goes to client.
TEST(Space, SettersQueueOnceAndSyncCommitsTheRightDirection) {
    World world(8, false);
    Space& space = *world.getSpace();
    Box loose(1, 1, 1);
    loose.setPosition(vec3(1, 0, 0));
    EXPECT_FALSE(loose.changed);  // no space: never queued

    Box* fixed = space.createBox(1, 1, 1);
    Box* moving = space.createBox(1, 1, 1);
    Body* body = world.createBody();
    world.attachShape(body, moving);
    world.sync();
    // Measured here so that the check below counts only what the next two setters add: two changes
    // to one shape, one queue entry.
    const std::size_t before = space.changedShapes.size();
    fixed->setPosition(vec3(3, 0, 0));
    fixed->setDisabled(true);
    EXPECT_EQ(space.changedShapes.size(), before + 1);
    EXPECT_FALSE(fixed->server.disabled);  // only after the next sync
    moving->setPosition(vec3(9, 9, 9));
    EXPECT_TRUE(near(moving->client.position, body->getPosition()));  // a body shape stays with its body
    // Written straight to the server side, as a step would leave it, to show that the sync carries
    // it to the client.
    moving->server.position = vec3(7, 0, 0);
    space.sync();
    EXPECT_TRUE(near(fixed->server.position, vec3(3, 0, 0)));
    EXPECT_TRUE(fixed->server.disabled);
    EXPECT_TRUE(near(moving->client.position, vec3(7, 0, 0)));

    // Groups are clamped to 0..31, the range that fits a 32-bit mask, and the setter returns the
    // value it really stored.
    EXPECT_EQ(fixed->setCollisionGroup(-5), 0);
    EXPECT_EQ(fixed->setCollisionGroup(40), 31);
}

TEST(Space, PairFilterAndQueryMasks) {
    Space space(nullptr);
    // Group 40 is out of range. The call must change nothing, so all 32 valid pairs of group 3 are
    // checked in case the index wraps or is clamped onto one of them.
    space.setPairCollides(3, 40, false);
    for (int g = 0; g < 32; ++g) EXPECT_TRUE(space.pairCollides(3, g));
    // The filter is symmetric: either order of the two groups reads and writes the same setting.
    space.setPairCollides(3, 5, false);
    EXPECT_FALSE(space.pairCollides(3, 5));
    EXPECT_FALSE(space.pairCollides(5, 3));
    space.setPairCollides(5, 3, true);
    EXPECT_TRUE(space.pairCollides(3, 5));

    Box* a = space.createBox(2, 2, 2);
    Box* b = space.createBox(2, 2, 2);
    Box* hidden = space.createBox(2, 2, 2);
    a->setCollisionGroup(1);
    b->setCollisionGroup(2);
    // With no bits set, the box shares none with even the query mask -1, so no query below may
    // report it, although it lies exactly on top of `a`.
    hidden->queryMask = 0;
    // `a` covers x from -1 to 1 and `b` from 1 to 3. The case that starts at x = 3 meets `b` only
    // at its face, so touching counts as overlap.
    b->setPosition(vec3(2, 0, 0));  // touches a's box at x = 1
    space.sync();
    struct Case {
        const char* what;
        AABB box;
        int groupMask;
        std::vector<Shape*> expected;
    };
    const Case cases[] = {
        {"all groups", AABB(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f), -1, {a}},
        {"touching only", AABB(3, 4, -1, 1, -1, 1), -1, {b}},
        {"group 1 only", AABB(-10, 10, -10, 10, -10, 10), 1 << 1, {a}},
        {"groups 1 and 2", AABB(-10, 10, -10, 10, -10, 10), (1 << 1) | (1 << 2), {a, b}},
        {"group 0 holds only the hidden box", AABB(-10, 10, -10, 10, -10, 10), 1 << 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Shape*> out;
        EXPECT_EQ(space.aabbOverlap(c.box, out, c.groupMask, -1), !c.expected.empty());
        EXPECT_EQ(out, c.expected);
    }
}

// Both boxes stand in the same place, so the ray meets each at 5 - 1 = 4. On such a tie
// `raycastClosest` keeps the first shape and `raycastAABB` the last.
TEST(Space, RayCastsBreakTiesOppositeWaysAndReportSpheres) {
    Space space(nullptr);
    Box* first = space.createBox(2, 2, 2);
    Box* second = space.createBox(2, 2, 2);
    first->setPosition(vec3(5, 0, 0));
    second->setPosition(vec3(5, 0, 0));
    Sphere* ball = space.createSphere(1);
    ball->setPosition(vec3(0, 0, 5));
    space.sync();

    Ray ray(vec3(0, 0, 0), vec3(20, 0, 0));
    RayCastResult r;
    EXPECT_EQ(space.raycastClosest(&ray, r, -1, -1, nullptr), first);
    EXPECT_NEAR(r.distance, 4, 1e-5f);
    EXPECT_TRUE(near(r.normal, vec3(-1, 0, 0)));
    EXPECT_EQ(space.raycastAABB(&ray, r, -1), second);
    EXPECT_NEAR(r.distance, 4, 1e-5f);

    // The result still holds the distance 4 from the hits above. A miss has to overwrite it with
    // the full ray length, here 20.
    Ray miss(vec3(0, 10, 0), vec3(20, 0, 0));
    EXPECT_EQ(space.raycastAABB(&miss, r, -1), nullptr);
    EXPECT_FLOAT_EQ(r.distance, 20);
    EXPECT_EQ(space.raycastClosest(&miss, r, -1, -1, nullptr), nullptr);
    EXPECT_FLOAT_EQ(r.distance, 20);

    // Shots and sight lines meet sphere bodies as they meet boxes.
    Ray up(vec3(0, 0, 0), vec3(0, 0, 10));
    EXPECT_EQ(space.raycastClosest(&up, r, -1, -1, nullptr), ball);
    EXPECT_NEAR(r.distance, 4, 1e-5f);
    EXPECT_EQ(space.raycastClosest(&up, r, 1 << 3, -1, nullptr), nullptr);  // group filtered
}

// The first sphere is centred 0.8 past the box corner on each axis. Its bounds start at 0.8 and so
// overlap the box, but the corner is sqrt(3 * 0.64), about 1.39, away, which is more than the
// radius of 1.
TEST(Space, SphereOverlapUsesTheExactTest) {
    Space space(nullptr);
    Box* box = space.createBox(2, 2, 2);
    space.sync();
    std::vector<Shape*> out;
    // Bounding boxes meet at the corner region but the shapes do not.
    EXPECT_FALSE(space.sphereOverlap(vec3(1.8f, 1.8f, 1.8f), 1.0f, out, -1, -1, nullptr));
    EXPECT_TRUE(space.sphereOverlap(vec3(1.5f, 0, 0), 1.0f, out, -1, -1, nullptr));
    EXPECT_EQ(out, (std::vector<Shape*>{box}));
}

TEST(Transform, PlacesItsChildAndNamesItInContacts) {
    World world(4, false);
    Space& space = *world.getSpace();
    Body* body = world.createBody();
    body->setPosition(vec3(10, 0, 0));
    body->setOrientation(quatAxisAngle(vec3(0, 0, 1), float(M_PI) / 2));
    Transform* t = space.createTransform(new Box(1, 1, 1), vec3(0, 1, 0), identity3());
    world.attachShape(body, t);
    // The quarter turn about z takes the offset (0, 1, 0) to (-1, 0, 0); added to the body at x =
    // 10 that gives 9.
    EXPECT_TRUE(near(t->child->client.position, vec3(9, 0, 0)));
    EXPECT_TRUE(near(column(t->child->client.rotation, 0), vec3(0, 1, 0)));

    Transform* free = space.createTransform(new Box(1, 1, 1), vec3(4, 0.4f, 0), identity3());
    free->setPosition(vec3(4, 0.4f, 0));
    // Without a body, the position given is the child's own place in the world. The offset is not
    // added on top, which would give (8, 0.8, 0).
    EXPECT_TRUE(near(free->child->client.position, vec3(4, 0.4f, 0)));
    Phisics::Plane ground(vec3(0, 1, 0), 0.0f);
    std::array<ContactPoint, 8> out;
    ASSERT_EQ(free->collide(&ground, ContactArray{out.data(), 8}, false), 3);
    // Contacts name the child and not the transform, and the next call shows that this holds with
    // the two shapes swapped as well.
    EXPECT_EQ(out[0].shape1, free->child);
    ASSERT_EQ(ground.collide(free, ContactArray{out.data(), 8}, false), 3);
    EXPECT_EQ(out[0].shape1, free->child);

    EXPECT_EQ(free->setCollisionGroup(40), 31);
    EXPECT_EQ(free->child->collisionGroup, 31);

    int deaths = 0;
    {
        // The transform takes ownership of the child, which must therefore come from `new`.
        // Leaving the block destroys the transform and the child with it.
        Transform owner(new CountedBox(deaths), vec3(0, 0, 0), identity3());
    }
    EXPECT_EQ(deaths, 1);
    // A transform recycled from its pool deletes the child it still owned.
    Transform* recycled = space.createTransform(new CountedBox(deaths), vec3(0, 0, 0), identity3());
    space.sync();
    space.removeLater(recycled);
    space.sync();
    Transform* again = space.createTransform(new Box(1, 1, 1), vec3(0, 0, 0), identity3());
    EXPECT_EQ(again, recycled);
    // One death from the block above plus one for the child of the recycled transform.
    EXPECT_EQ(deaths, 2);
}
