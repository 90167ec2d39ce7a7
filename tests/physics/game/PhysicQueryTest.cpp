/*
 * Checks the manager's ray, sphere and box queries against the plain search of the Space base
 * class, in a scene of 60 static objects built from a fixed seed. The manager takes game units and
 * the space takes the same values times 8, so distances and points from the space are divided by 8
 * before they are compared. The remaining tests pin down single answers, such as misses and ground
 * heights. Where a test adds shapes, it calls settle before it queries them.
 */
#include "GamePhysicsFixture.h"

#include "physics/shapes/Box.h"
#include "physics/shapes/Ray.h"
#include "physics/shapes/Shape.h"
#include "physics/space/Space.h"

#include <algorithm>
#include <random>

using namespace GamePhysicsTest;
using Physics::PhysicObject;

namespace {

const std::string kPost = bodyXml("P", "<boolean name=\"Static\" value=\"true\" />",
                                  shapeXml("0", "Box", "<fvector name=\"Size\" value=\"0.5, 2, 0.5\" />"));
// Balls sit in group 3, so a query with a mask that lacks bit 3 must pass through them.
const std::string kBall = bodyXml("S", "<boolean name=\"Static\" value=\"true\" /><integer name=\"CollisionGroupID\" value=\"3\" />",
                                  shapeXml("0", "Sphere", "<fvector name=\"Size\" value=\"0.4, 0, 0\" />"));

class Queries : public GamePhysics {
protected:
    void SetUp() override
    {
        GamePhysics::SetUp();
        ASSERT_TRUE(load("post", kPost));
        ASSERT_TRUE(load("ball", kBall));
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> x(0.0f, 60.0f), y(0.0f, 10.0f);
        Matrix3 turn;
        for (int i = 0; i < 60; ++i) {
            turn.fromEulerAnglesZYX(0.0f, y(rng), 0.0f);
            const bool ball = i % 3 == 0;
            ASSERT_NE(physics->createPhysicObject(ball ? "ball\\S" : "post\\P", "", Vector3(x(rng), y(rng), -x(rng)),
                                                  turn, 0),
                      nullptr);
        }
        settle();
    }
};

}  // namespace

TEST_F(Queries, RayCastsAgreeWithBruteForceInGameUnits)
{
    Phisics::Space& space = *physics->getSpace();
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> x(-5.0f, 65.0f), y(-2.0f, 12.0f);
    int hits = 0;
    for (int k = 0; k < 300; ++k) {
        SCOPED_TRACE(k);
        const Vector3 from(x(rng), y(rng), -x(rng)), to(x(rng), y(rng), -x(rng));
        const int mask = k % 4 == 0 ? ~(1 << 3) : -1;
        Physics::RayCastHit hit;
        PhysicObject* o = physics->rayCast(from, to, mask, &hit, nullptr);

        Phisics::Ray ray(from * 8.0f, (to - from) * 8.0f);
        Phisics::RayCastResult slow;
        // Naming the base class switches off virtual dispatch, so the plain search runs whatever
        // kind of space the manager has built.
        Phisics::Shape* expected = space.Space::raycastClosest(&ray, slow, mask, -1, nullptr);
        ASSERT_EQ(hit.shape, expected);
        if (!expected) {
            EXPECT_EQ(o, nullptr);
            continue;
        }
        ++hits;
        EXPECT_EQ(o, expected->getOwner());
        EXPECT_NEAR(hit.distance, slow.distance / 8.0f, 1e-3f);
        EXPECT_NEAR(hit.point.x, slow.point.x / 8.0f, 1e-3f);
        EXPECT_NEAR(hit.point.z, slow.point.z / 8.0f, 1e-3f);
        if (mask != -1) { EXPECT_NE(expected->getCollisionGroup(), 3); }
    }
    // Without a fair number of hits the comparison would prove little. The count below rises once
    // per rayCast, hit or miss.
    EXPECT_GT(hits, 20);
    EXPECT_EQ(physics->rayCastCount, 300);
}

TEST_F(Queries, OverlapsAgreeWithBruteForceAndListEachObjectOnce)
{
    Phisics::Space& space = *physics->getSpace();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(0.0f, 60.0f), y(0.0f, 10.0f), r(0.5f, 6.0f);
    for (int k = 0; k < 200; ++k) {
        SCOPED_TRACE(k);
        const Vector3 c(x(rng), y(rng), -x(rng));
        const float radius = r(rng);
        std::vector<PhysicObject*> found;
        const bool any = physics->sphereCast(c, radius, -1, &found, nullptr);
        std::vector<Phisics::Shape*> slow;
        space.Space::sphereOverlap(c * 8.0f, radius * 8.0f, slow, -1, -1, nullptr);
        std::vector<PhysicObject*> expected;
        // The space gives shapes, the manager objects. Sorting and dropping repeats gives the form
        // the manager has to return: each object once and in pointer order, because the vectors
        // are compared entry by entry.
        for (Phisics::Shape* s : slow) expected.push_back(static_cast<PhysicObject*>(s->getOwner()));
        std::sort(expected.begin(), expected.end());
        expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
        EXPECT_EQ(any, !slow.empty());
        EXPECT_EQ(found, expected);

        // The box is given as minimum and maximum per axis in game units. The probe takes full
        // sides in body units, hence radius times 2 times 8: a radius of 3 gives a side of 48.
        const Phisics::AABB box(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - radius, c.z + radius);
        found.clear();
        const bool inBox = physics->overlapBox(box, &found, -1);
        // Brute force: every shape whose box meets the query box and which touches it exactly.
        Phisics::Box probe(radius * 16.0f, radius * 16.0f, radius * 16.0f);
        probe.setPosition(c * 8.0f);
        Phisics::ContactPoint contact;
        expected.clear();
        for (Phisics::Shape* s : space.shapes)
            if (Phisics::aabbOverlaps(s->client.aabb, probe.client.aabb) &&
                s->collideWithBox(&probe, Phisics::ContactArray{&contact, 1}, false) != 0)
                expected.push_back(static_cast<PhysicObject*>(s->getOwner()));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(inBox, !expected.empty());
        EXPECT_EQ(found, expected);  // one shape per object here
    }
}

TEST_F(Queries, ShapesWithoutObjectsCountAsOneNullEntry)
{
    physics->clearLevel();
    Phisics::Space& space = *physics->getSpace();
    // In body units the boxes span -4 to 4 and 0 to 8 along x. The sphere below has its centre at
    // 2 and a radius of 8, so it touches both, and their two missing owners make one null entry.
    for (float x : {0.0f, 4.0f}) {
        Phisics::Box* box = space.createBox(8, 8, 8);
        box->setPosition(Vector3(x, 0, 0));
        physics->getWorld()->attachShape(nullptr, box);
    }
    settle();
    std::vector<PhysicObject*> found;
    EXPECT_TRUE(physics->sphereCast(Vector3(0.25f, 0, 0), 1.0f, -1, &found, nullptr));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], nullptr);
    EXPECT_FALSE(physics->sphereCast(Vector3(50, 50, 50), 1.0f, -1, &found, nullptr));
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(Queries, HeightBelowReportsMisses)
{
    physics->rebuildTerrain();
    settle();
    const struct {
        const char* what;
        Vector3 from;
        int mask;
        bool found;
        // The 19.5 expected over the terrain is the base of 10 plus 8 and 1.5 for the slopes, at a
        // point clear of the posts.
        float height;  ///< when found
    } cases[] = {
        {"over the terrain", Vector3(80.0f, 200.0f, -30.0f), -1, true, 10.0f + 8.0f + 1.5f},
        {"under the terrain", Vector3(80.0f, -20.0f, -30.0f), -1, false, -1.0f},
        {"terrain masked out", Vector3(80.0f, 200.0f, -30.0f), ~(1 << 5) & ~(1 << 6), false, -1.0f},
        {"off the map", Vector3(-500.0f, 200.0f, 500.0f), ~(1 << 6), false, -1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sentinel is an address that is only compared, never read. With it and a flag that
        // starts out wrong, a call that fails to write either result is noticed.
        PhysicObject* sentinel = reinterpret_cast<PhysicObject*>(&landscape);
        PhysicObject* out = sentinel;
        bool found = !c.found;
        const float h = physics->getHeightBelow(c.from, c.mask & ~(1 << 6), &out, &found);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_NEAR(h, c.height, 1e-2f);
            EXPECT_EQ(out, physics->getGroundObject());
        } else {
            EXPECT_FLOAT_EQ(h, -1.0f);
            EXPECT_EQ(out, nullptr);
        }
    }
}

TEST_F(Queries, GroundHeightFollowsTheLandscapeAndIgnoresEverythingElse)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> x(1.0f, 95.0f);
    for (int k = 0; k < 20; ++k) {
        const Vector3 p(x(rng), 40.0f, -x(rng));
        bool found = false;
        // No terrain has been built yet, so the height comes from the landscape itself. The
        // landscape counts its second axis along negative z.
        EXPECT_FLOAT_EQ(physics->getGroundHeight(p, &found), landscape.getHeight(p.x, -p.z));
        EXPECT_TRUE(found);
    }
    physics->rebuildTerrain();
    settle();
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        // The posts stand on the ground here, and the water plane at 50 lies above it: neither counts.
        const Vector3 p(x(rng), 40.0f, -x(rng));
        bool found = false;
        EXPECT_NEAR(physics->getGroundHeight(p, &found), landscape.getHeight(p.x, -p.z), 1e-3f);
        EXPECT_TRUE(found);
    }
    bool found = true;
    // The ground does lie under this point, but 5000 up is too far away to find it, and the height
    // given is 0.
    EXPECT_FLOAT_EQ(physics->getGroundHeight(Vector3(1.0f, 5000.0f, -1.0f), &found), 0.0f);
    EXPECT_FALSE(found);
}

TEST_F(Queries, OverlapPairsOfPlainBoxes)
{
    // Box 1 shares only the face at x = 1 with box 0, which counts as an overlap; box 3 lies
    // inside box 0; box 2 is far off.
    const std::vector<Phisics::AABB> boxes = {
        {0, 1, 0, 1, 0, 1}, {1, 2, 0, 1, 0, 1}, {5, 6, 5, 6, 5, 6}, {0.5f, 0.6f, 0.5f, 0.6f, 0.5f, 0.6f}};
    std::vector<int> pairs;
    EXPECT_TRUE(physics->findOverlapPairs(boxes, pairs));
    std::vector<std::pair<int, int>> found;
    // The indices come as a flat list, two by two. Ordering each pair and then the list makes the
    // check independent of the order found.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        found.emplace_back(std::min(pairs[i], pairs[i + 1]), std::max(pairs[i], pairs[i + 1]));
    std::sort(found.begin(), found.end());
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 3}};
    EXPECT_EQ(found, expected);
}
