#include "WorldScene.h"

#include "physics/space/Octree.h"
#include "physics/shapes/Ray.h"
#include "physics/shapes/Sphere.h"
#include "physics/shapes/Terrain.h"

#include "PhysicsTestUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <utility>

using namespace Phisics;
using namespace PhysicsTest;

namespace {

using PairSet = std::set<std::pair<Shape*, Shape*>>;

std::pair<Shape*, Shape*> unordered(Shape* a, Shape* b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

// What the sweep must find: every pair with an active member that is not filtered out and touches.
PairSet bruteForcePairs(RadixSpace& space) {
    PairSet pairs;
    std::vector<ContactPoint> scratch(1024);
    const auto& shapes = space.shapes;
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j) {
            Shape* a = shapes[i];
            Shape* b = shapes[j];
            if (a->server.disabled || b->server.disabled) continue;
            if (!RadixSpace::isActive(a) && !RadixSpace::isActive(b)) continue;
            if (a->body == b->body || !aabbOverlaps(a->server.aabb, b->server.aabb)) continue;
            if (!space.pairCollides(a->collisionGroup, b->collisionGroup)) continue;
            if (a->collide(b, ContactArray{scratch.data(), 1024}, true) > 0) pairs.insert(unordered(a, b));
        }
    return pairs;
}

PairSet sweptPairs(RadixSpace& space) {
    std::vector<ContactPoint> contacts;
    space.collide(contacts, 1.0f / 30);
    PairSet pairs;
    for (const ContactPoint& c : contacts) pairs.insert(unordered(c.shape1, c.shape2));
    return pairs;
}

// A random scene: static boxes, awake and sleeping bodies, some disabled, a few filtered groups.
void buildScene(Scene& s, unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> pos(0, 400), size(5, 40);
    std::uniform_int_distribution<int> kind(0, 9), group(0, 3);
    s.space().setPairCollides(2, 3, false);
    for (int i = 0; i < count; ++i) {
        const Vector3 at(pos(rng), pos(rng) * 0.25f, pos(rng));
        const Vector3 sz(size(rng), size(rng), size(rng));
        const int k = kind(rng);
        Shape* shape;
        if (k < 3) {
            shape = s.staticBox(sz, at);
        } else {
            Body* b = s.dynamicBox(sz, at, 1.0f, quatAxisAngle(vec3(0, 1, 0), 0.1f * float(i)));
            shape = b->shapes;
            if (k == 9) b->setMotionType(Kinematic);
            if (k == 8) b->server.asleep = true;  // set after the sync below
        }
        shape->setCollisionGroup(group(rng));
        if (k == 7) shape->setDisabled(true);
    }
    s.world.sync();
    for (Body* b : s.world.bodies)
        if (b->shapes != nullptr && b->shapes->client.position.x < 40) b->server.asleep = true;
    s.space().updateFromBodies();
}

}  // namespace

TEST(BroadPhase, FindsExactlyThePairsABruteForceCheckFinds) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        Scene s(512);
        buildScene(s, seed, 300);
        RadixSpace& space = static_cast<RadixSpace&>(s.space());
        const PairSet expected = bruteForcePairs(space);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(sweptPairs(space), expected);
        // Twice in a row: the sorters answer from coherence and still agree.
        EXPECT_EQ(sweptPairs(space), expected);
    }
}

TEST(BroadPhase, EdgeCasesOfTheSweep) {
    {
        RadixSpace lonely(nullptr);  // without a world nothing collides
        Box* a = lonely.createBox(1, 1, 1);
        Box* b = lonely.createBox(1, 1, 1);
        (void)a;
        (void)b;
        lonely.sync();
        std::vector<ContactPoint> out;
        EXPECT_EQ(lonely.collide(out, 0.1f), 0);
    }
    Scene s;
    s.staticBox(vec3(10, 10, 10), vec3(0, 0, 0));
    s.staticBox(vec3(10, 10, 10), vec3(1, 0, 0));
    s.world.sync();
    std::vector<ContactPoint> out;
    EXPECT_EQ(s.space().collide(out, 0.1f), 0);  // only inactive shapes

    // An awake box with the same lower x as a static box it overlaps: tested once.
    Body* b = s.dynamicBox(vec3(10, 10, 10), vec3(0, 9, 0));
    s.world.sync();
    s.space().updateFromBodies();
    RadixSpace& space = static_cast<RadixSpace&>(s.space());
    out.clear();
    space.collide(out, 0.1f);
    EXPECT_EQ(space.lastPairTests, 2);  // one per static box
    EXPECT_EQ(out.size(), 8u);          // four face contacts against each

    // Two shapes of one body never collide.
    Box* second = s.space().createBox(10, 10, 10);
    s.world.attachShape(b, second);
    s.world.sync();
    s.space().updateFromBodies();
    out.clear();
    space.collide(out, 0.1f);
    for (const ContactPoint& c : out) EXPECT_FALSE(c.shape1->body == b && c.shape2->body == b);
}

TEST(BroadPhase, QueriesAgreeWithBruteForce) {
    Scene s(512);
    buildScene(s, 9, 250);
    RadixSpace& space = static_cast<RadixSpace&>(s.space());
    // The query octree is the one the last step built: one step, then the sync that swaps them.
    s.world.step(0.0f);
    s.world.sync();
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> pos(-20, 420), dir(-300, 300);
    for (int k = 0; k < 200; ++k) {
        SCOPED_TRACE(k);
        Ray ray(vec3(pos(rng), pos(rng) * 0.25f, pos(rng)), vec3(dir(rng), dir(rng) * 0.3f, dir(rng)));
        RayCastResult fast, slow;
        Shape* hitFast = space.raycastClosest(&ray, fast, -1, -1, nullptr);
        Shape* hitSlow = space.Space::raycastClosest(&ray, slow, -1, -1, nullptr);
        if (hitSlow != nullptr && hitSlow->client.disabled) continue;  // the octree skips disabled shapes
        EXPECT_EQ(hitFast == nullptr, hitSlow == nullptr);
        EXPECT_NEAR(fast.distance, slow.distance, 1e-3f);

        const Vector3 c(pos(rng), pos(rng) * 0.25f, pos(rng));
        const float r = 5 + std::fabs(dir(rng)) * 0.1f;
        std::vector<Shape*> a, b;
        space.sphereOverlap(c, r, a, -1, -1, nullptr);
        space.Space::sphereOverlap(c, r, b, -1, -1, nullptr);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b);

        const AABB box(c.x - r, c.x + r, c.y - r, c.y + r, c.z - r, c.z + r);
        std::vector<Shape*> fastBox, slowBox, exact;
        space.aabbOverlap(box, fastBox, -1, -1);
        space.Space::aabbOverlap(box, slowBox, -1, -1);
        Box probe(2 * r, 2 * r, 2 * r);
        probe.setPosition(c);
        ContactPoint one;
        for (Shape* sh : slowBox)
            if (sh->collideWithBox(&probe, ContactArray{&one, 1}, false) != 0) exact.push_back(sh);
        std::sort(fastBox.begin(), fastBox.end());
        std::sort(exact.begin(), exact.end());
        EXPECT_EQ(fastBox, exact);
    }
}

// A masked ray skips the octree's branches that never held its groups: it must still find what a
// scan of every shape finds, also for shapes whose group changed after they were stored.
TEST(BroadPhase, MaskedRaysAgreeWithBruteForceWhenGroupsChange) {
    Scene s(512);
    buildScene(s, 11, 250);
    RadixSpace& space = static_cast<RadixSpace&>(s.space());
    s.world.step(0.0f);
    s.world.sync();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-20, 420), dir(-300, 300);
    std::uniform_int_distribution<int> pick(0, 9);
    const int masks[] = {1 << 0, 1 << 1, (1 << 2) | (1 << 3), 1 << 5, (1 << 5) | (1 << 15), 1 << 15};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {  // groups 5 and 15 appear only now, on stored shapes
            for (Shape* sh : space.shapes)
                if (pick(rng) < 3) sh->setCollisionGroup(pick(rng) < 5 ? 5 : 15);
        }
        int hits = 0;
        for (int k = 0; k < 300; ++k) {
            SCOPED_TRACE(k);
            const int mask = masks[k % 6];
            Ray ray(vec3(pos(rng), pos(rng) * 0.25f + 60, pos(rng)), vec3(dir(rng) * 0.2f, -400, dir(rng) * 0.2f));
            RayCastResult fast, slow;
            Shape* hitFast = space.raycastClosest(&ray, fast, mask, -1, nullptr);
            Shape* hitSlow = space.Space::raycastClosest(&ray, slow, mask, -1, nullptr);
            if (hitSlow != nullptr && hitSlow->client.disabled) continue;  // the octree skips disabled shapes
            EXPECT_EQ(hitFast, hitSlow);
            EXPECT_NEAR(fast.distance, slow.distance, 1e-3f);
            hits += hitSlow != nullptr && round == 1 && (mask & (1 << 15)) != 0 ? 1 : 0;
        }
        if (round == 1) {
            EXPECT_GT(hits, 0);
        }
    }
}

TEST(BroadPhase, RayListenerAndMasks) {
    Scene s;
    Box* near_ = s.staticBox(vec3(2, 2, 2), vec3(5, 0, 0));
    Box* far_ = s.staticBox(vec3(2, 2, 2), vec3(10, 0, 0));
    far_->setCollisionGroup(4);
    s.world.step(0.0f);
    s.world.sync();
    s.world.step(0.0f);
    s.world.sync();
    RadixSpace& space = static_cast<RadixSpace&>(s.space());
    struct RejectFirst : RayCastListener {
        Shape* reject;
        bool accept(Shape* sh, const ContactPoint&) override { return sh != reject; }
    } listener;
    listener.reject = near_;
    Ray shortRay(vec3(0, 0, 0), vec3(3.9f, 0, 0));
    Ray longRay(vec3(0, 0, 0), vec3(20, 0, 0));
    RayCastResult r;
    EXPECT_EQ(space.raycastClosest(&shortRay, r, -1, -1, nullptr), nullptr);
    EXPECT_EQ(space.raycastClosest(&longRay, r, -1, -1, nullptr), near_);
    EXPECT_NEAR(r.distance, 4, 1e-4f);
    EXPECT_EQ(space.raycastClosest(&longRay, r, -1, -1, &listener), far_);
    EXPECT_EQ(space.raycastClosest(&longRay, r, -1 & ~(1 << 4), -1, &listener), nullptr);
    near_->queryMask = 0;
    EXPECT_EQ(space.raycastClosest(&longRay, r, -1, -1, nullptr), far_);

    std::vector<Shape*> out{far_};
    EXPECT_TRUE(space.aabbOverlap(AABB(100, 101, 100, 101, 100, 101), out, -1, -1));  // earlier contents count
    EXPECT_EQ(space.rayCastCount, 5);
    s.world.sync();
    EXPECT_EQ(space.rayCastCount, 0);
}

TEST(BroadPhase, NewShapesAreFoundAfterTheSecondSync) {
    Scene s;
    Box* box = s.staticBox(vec3(2, 2, 2), vec3(5, 0, 0));
    RadixSpace& space = static_cast<RadixSpace&>(s.space());
    Ray ray(vec3(0, 0, 0), vec3(20, 0, 0));
    RayCastResult r;
    s.world.update(1.0f / 30);  // sync adds it; the step puts it into the server octree
    EXPECT_EQ(space.raycastClosest(&ray, r, -1, -1, nullptr), nullptr);
    s.world.update(1.0f / 30);  // this sync makes that octree the query octree
    EXPECT_EQ(space.raycastClosest(&ray, r, -1, -1, nullptr), box);
}

TEST(Octree, PlacementRules) {
    const AABB bounds(0, 64, 0, 64, 0, 64);
    struct Case {
        const char* what;
        AABB box;
        int limitY;
        int depth;        // expected node depth
        AABB nodeBounds;  // expected node cell
    };
    const Case cases[] = {
        {"small box down to the depth limit", AABB(1, 2, 1, 2, 1, 2), 5, 5, AABB(0, 2, 0, 2, 0, 2)},
        {"centre on the root's centre plane goes low", AABB(31, 33, 1, 2, 1, 2), 5, 5, AABB(30, 32, 0, 2, 0, 2)},
        {"larger than half the root stays at the root", AABB(1, 40, 1, 2, 1, 2), 5, 0, bounds},
        {"centre outside the root stays at the root", AABB(70, 71, 1, 2, 1, 2), 5, 0, bounds},
        {"y never split", AABB(1, 2, 1, 2, 1, 2), 0, 5, AABB(0, 2, 0, 64, 0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Octree tree(bounds, 0, 5, c.limitY, -1);
        Box shape(1, 1, 1);
        shape.server.aabb = c.box;
        tree.update(&shape);
        OctreeNode* n = shape.octreeNodes[0];
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->depth, c.depth);
        EXPECT_FLOAT_EQ(n->bounds.minX, c.nodeBounds.minX);
        EXPECT_FLOAT_EQ(n->bounds.maxX, c.nodeBounds.maxX);
        EXPECT_FLOAT_EQ(n->bounds.minY, c.nodeBounds.minY);
        EXPECT_FLOAT_EQ(n->bounds.maxY, c.nodeBounds.maxY);
        EXPECT_EQ(tree.root()->subtreeCount, 1);
        tree.remove(&shape);
        EXPECT_EQ(tree.root()->subtreeCount, 0);
        EXPECT_EQ(shape.octreeNodes[0], nullptr);
        tree.remove(&shape);  // no longer stored: nothing happens
    }
    // A shape that shrinks is re-inserted from the root into a deeper node.
    Octree tree(bounds, 1, 10, -1, -1);
    Box shape(1, 1, 1);
    shape.server.aabb = AABB(1, 20, 1, 20, 1, 20);
    tree.update(&shape);
    const int before = shape.octreeNodes[1]->depth;
    shape.server.aabb = AABB(1, 2, 1, 2, 1, 2);
    tree.update(&shape);
    EXPECT_GT(shape.octreeNodes[1]->depth, before);
    EXPECT_EQ(tree.root()->subtreeCount, 1);
    EXPECT_LE(tree.maxDepth(), 10);
    tree.clear();
    EXPECT_EQ(shape.octreeNodes[1], nullptr);
}

namespace {

struct DownCastTally {
    int onTerrain = 0, onOthers = 0;
    int open = 0;  ///< answered by the ground grid without the octree walk
};

// The quick straight-down cast against the ray cast at each point, for masks with and without the
// terrain's group and the houses': the same shape, and the same point and distance to the bit.
void expectDownCastsAsTheRayCast(RadixSpace& space, const Terrain* terrain, const std::vector<Vector3>& points,
                                 DownCastTally& tally) {
    const Vector3 down(0, -8000, 0);
    for (std::size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE(k);
        for (int mask : {1 << 5, (1 << 5) | (1 << 15), 1 << 15, -1}) {
            Ray ray(points[k], down);
            RayCastResult cast, quick;
            Shape* hitCast = space.raycastClosest(&ray, cast, mask, -1, nullptr);
            const int open = space.openGroundCount;
            Shape* hitQuick = space.raycastDown(points[k], down, quick, mask);
            tally.open += space.openGroundCount - open;
            ASSERT_EQ(hitQuick, hitCast) << mask;
            if (!hitCast) continue;
            EXPECT_EQ(quick.point.x, cast.point.x);
            EXPECT_EQ(quick.point.y, cast.point.y);
            EXPECT_EQ(quick.point.z, cast.point.z);
            EXPECT_EQ(quick.distance, cast.distance);
            (hitCast == terrain ? tally.onTerrain : tally.onOthers) += 1;
        }
    }
}

std::vector<float> randomHeights(std::mt19937& rng, int n) {
    std::uniform_real_distribution<float> height(-300, 900);
    std::vector<float> heights(std::size_t(n) * n);
    for (float& h : heights) h = height(rng);
    return heights;
}

}  // namespace

// Ground queries cast straight down by the thousand; their quick way over open terrain must give
// the ray cast's own point, bit for bit, on a power-of-two cell and on another, on cell edges and
// diagonals, and fall back where boxes of the asked groups stand in the column.
TEST(BroadPhase, StraightDownCastsGiveTheRayCastsHitToTheBit) {
    struct Grid {
        int cell;
        Vector3 at;
    };
    for (const Grid& grid : {Grid{256, vec3(-512, 3, -2048)}, Grid{100, vec3(37.5f, -20, 11.25f)}}) {
        SCOPED_TRACE(grid.cell);
        Scene s(512);
        std::mt19937 rng(uint32_t(grid.cell));
        std::uniform_real_distribution<float> height(-300, 900);
        constexpr int n = 17;
        Terrain* terrain = s.space().createTerrain(randomHeights(rng, n), grid.cell, grid.at);
        terrain->setCollisionGroup(5);
        const float span = float(grid.cell * (n - 1));
        std::uniform_real_distribution<float> along(-0.1f * span, 1.1f * span);
        for (int i = 0; i < 12; ++i) {
            Box* house = s.staticBox(vec3(150, 400, 150), add(grid.at, vec3(along(rng), 500, along(rng))));
            house->setCollisionGroup(i % 3 == 0 ? 15 : 1);
        }
        for (int k = 0; k < 2; ++k) {
            s.world.step(0.0f);
            s.world.sync();
        }
        std::uniform_int_distribution<int> corner(0, n - 1);
        std::uniform_real_distribution<float> unit(0, 1);
        std::vector<Vector3> points;
        for (int k = 0; k < 3000; ++k) {
            Vector3 p(along(rng), height(rng) + 400, along(rng));
            if (k % 3 == 1) {  // on a cell's diagonal or its edges
                const float f = unit(rng) * float(grid.cell);
                p.x = grid.at.x + float(corner(rng) * grid.cell) + f;
                p.z = grid.at.z + float(corner(rng) * grid.cell) + (k % 2 ? f : 0.0f);
            }
            points.push_back(k % 3 == 1 ? p : add(grid.at, p));
        }
        DownCastTally tally;
        expectDownCastsAsTheRayCast(static_cast<RadixSpace&>(s.space()), terrain, points, tally);
        EXPECT_GT(tally.onTerrain, 2000);
        EXPECT_GT(tally.onOthers, 20);
        EXPECT_GT(tally.open, 1000);
    }
}

// The quick way trusts a grid of what stands over the ground, so the grid must follow every change:
// bodies pushed a little by the game (before any sync), carried by the step, switched between groups,
// removed and replaced, and the terrain refilled. Each column is cast through the bodies' own boxes,
// where a grid that missed a change would let the terrain answer for a body.
TEST(BroadPhase, StraightDownCastsStayExactAsBodiesMoveChangeGroupsAndGo) {
    Scene s(512);
    std::mt19937 rng(11);
    constexpr int n = 17, cell = 128;
    const Vector3 at(-300, 0, 200);
    Terrain* terrain = s.space().createTerrain(randomHeights(rng, n), cell, at);
    terrain->setCollisionGroup(5);
    RadixSpace& space = static_cast<RadixSpace&>(s.space());
    const float span = float(cell * (n - 1));
    std::uniform_real_distribution<float> along(0.05f * span, 0.95f * span), nudge(-30, 30), unit(0, 1);
    const int groups[] = {1, 5, 15, 3};
    std::uniform_int_distribution<int> pickGroup(0, 3), pick(0, 9);
    auto addBody = [&] {
        Body* b = s.dynamicBox(vec3(60, 80, 60), add(at, vec3(along(rng), 1000, along(rng))));
        if (pick(rng) < 5) b->setMotionType(Kinematic);
        b->setLinearVelocity(vec3(nudge(rng) * 20, 0, nudge(rng) * 20));
        b->shapes->setCollisionGroup(groups[pickGroup(rng)]);
        return b;
    };
    std::vector<Body*> bodies;
    for (int i = 0; i < 60; ++i) bodies.push_back(addBody());
    s.run(2);

    // Through each body's box: its centre and points near its corners, then a few anywhere.
    auto columns = [&] {
        std::vector<Vector3> points;
        for (Body* b : bodies) {
            const AABB& box = b->shapes->client.aabb;
            points.push_back(vec3(0.5f * (box.minX + box.maxX), 2000, 0.5f * (box.minZ + box.maxZ)));
            for (int c = 0; c < 2; ++c)
                points.push_back(vec3(box.minX + unit(rng) * 3, 2000, c ? box.maxZ - unit(rng) * 3 : box.minZ + 1));
        }
        for (int k = 0; k < 40; ++k) points.push_back(add(at, vec3(along(rng), 2000, along(rng))));
        return points;
    };
    DownCastTally tally;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        for (Body*& b : bodies) {
            const int what = pick(rng);
            if (what < 3) {
                b->setPosition(add(b->getPosition(), vec3(nudge(rng), 0, nudge(rng))));
            } else if (what < 5) {
                b->shapes->setCollisionGroup(groups[pickGroup(rng)]);
            } else if (what == 5) {
                s.space().removeLater(b->shapes);
                s.world.destroyBody(b);
                b = nullptr;
            }
        }
        bodies.erase(std::remove(bodies.begin(), bodies.end(), nullptr), bodies.end());
        // Changed by the game, not yet synchronised.
        expectDownCastsAsTheRayCast(space, terrain, columns(), tally);
        if (round == 6) terrain->setHeights(randomHeights(rng, n), cell, at);
        s.run(1);
        while (bodies.size() < 60) bodies.push_back(addBody());
        // Carried by the step and synchronised; the removed ones gone.
        expectDownCastsAsTheRayCast(space, terrain, columns(), tally);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(tally.onOthers, 1000);
    EXPECT_GT(tally.open, 1000);
}

namespace {

std::uint64_t foldBits(std::uint64_t h, float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return (h ^ u) * 1099511628211ull;
}

}  // namespace

// A soldier's ground contact as the game asks it (from a little above him, straight down a long way,
// against the ground and the houses, bridges and trenches' boards: groups 5 and 15) must be the ray
// cast's, to the bit: over open ground, beside and under houses and bridges, in trenches, among men
// of other groups walking by, on a terrain refilled, moved, and under octrees whose bounds are set
// again. The last figure pins the answers of the whole run.
TEST(BroadPhase, GroundQueriesAmongHousesBridgesTrenchesAndMovingBodiesAreTheRayCast) {
    struct Ground {
        int cell;
        Vector3 at;
        std::uint64_t pinned;
    };
    for (const Ground& ground : {Ground{128, vec3(0, 0, 0), 5867128182405690882ull},
                                       Ground{100, vec3(-3000, -40, 1234.5f), 18190980235425589954ull}}) {
        SCOPED_TRACE(ground.cell);
        Scene s(1024);
        s.world.setGravity(vec3(0, 0, 0));
        std::mt19937 rng(uint32_t(ground.cell) * 7u);
        constexpr int n = 33;
        const float span = float(ground.cell * (n - 1));
        s.space().setBounds(AABB(ground.at.x, ground.at.x + span, -2000, 6000, ground.at.z, ground.at.z + span), 3, 2, 3);
        std::uniform_real_distribution<float> rolling(-30, 60), unit(0, 1);
        auto landscape = [&] {
            std::vector<float> heights(std::size_t(n) * n);
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    // Trenches: two strips dug 120 below the rolling ground.
                    heights[std::size_t(j) * n + i] = rolling(rng) - (i == 7 || j == 20 ? 120.0f : 0.0f);
            return heights;
        };
        Terrain* terrain = s.space().createTerrain(landscape(), ground.cell, ground.at);
        terrain->setCollisionGroup(5);
        std::uniform_real_distribution<float> along(0.02f * span, 0.98f * span);
        for (int i = 0; i < 25; ++i) {
            Box* house = s.staticBox(vec3(200, 240, 160), add(ground.at, vec3(along(rng), 100, along(rng))));
            house->setCollisionGroup(15);
        }
        for (int i = 0; i < 6; ++i) {
            // Bridges over the trenches, and boards along them.
            Box* bridge = s.staticBox(vec3(60, 10, 600), add(ground.at, vec3(along(rng), 40, 20.0f * float(ground.cell))));
            bridge->setCollisionGroup(15);
            Box* board = s.staticBox(vec3(40, 6, 300), add(ground.at, vec3(7.0f * float(ground.cell) + 10, -60, along(rng))));
            board->setCollisionGroup(i % 2 ? 15 : 3);
        }
        std::vector<Body*> men;
        const int groups[] = {1, 2, 15, 5};
        for (int i = 0; i < 300; ++i) {
            Body* man = s.dynamicBox(vec3(4, 14, 3), add(ground.at, vec3(along(rng), 20, along(rng))));
            man->setMotionType(Kinematic);
            man->setLinearVelocity(vec3(40 * unit(rng) - 20, 0, 40 * unit(rng) - 20));
            man->shapes->setCollisionGroup(groups[i % 13 == 0 ? 2 + (i % 2) : i % 2]);
            men.push_back(man);
        }
        s.run(2);
        RadixSpace& space = static_cast<RadixSpace&>(s.space());
        space.setClearGroups(0x8020);  // as the game sets it: men of other groups walk over clear ground
        const Vector3 down(0, -800000, 0);
        std::uint64_t h = 14695981039346656037ull;
        int onTerrain = 0, onOthers = 0, open = 0, clear = 0;
        auto cast = [&](const Vector3& from) {
            for (int mask : {0x8020, 0x20, -1}) {
                Ray ray(from, down);
                RayCastResult want, got;
                Shape* wanted = space.raycastClosest(&ray, want, mask, -1, nullptr);
                const int before = space.openGroundCount;
                Shape* shape = space.raycastDown(from, down, got, mask);
                open += space.openGroundCount - before;
                ASSERT_EQ(shape, wanted) << mask << " at " << from.x << " " << from.y << " " << from.z;
                Vector3 quick;
                if (space.groundHitDown(from, down, mask, quick) != nullptr) {
                    ++clear;
                    ASSERT_EQ(wanted, terrain) << mask << " at " << from.x << " " << from.y << " " << from.z;
                    EXPECT_EQ(quick.x, want.point.x);
                    EXPECT_EQ(quick.y, want.point.y);
                    EXPECT_EQ(quick.z, want.point.z);
                }
                h = foldBits(h, float(shape == nullptr ? 0 : shape == terrain ? 1 : 2));
                if (shape == nullptr) continue;
                EXPECT_EQ(got.point.x, want.point.x);
                EXPECT_EQ(got.point.y, want.point.y);
                EXPECT_EQ(got.point.z, want.point.z);
                EXPECT_EQ(got.distance, want.distance);
                EXPECT_EQ(got.normal.x, 0.0f);
                EXPECT_EQ(got.normal.y, 0.0f);
                EXPECT_EQ(got.normal.z, 0.0f);
                for (float f : {got.point.x, got.point.y, got.point.z, got.distance}) h = foldBits(h, f);
                (shape == terrain ? onTerrain : onOthers) += 1;
            }
        };
        auto castAll = [&] {
            // Each man's contact from 30 m above him, as his step asks it, then points anywhere,
            // on cell edges and diagonals, and beyond the terrain.
            for (Body* man : men) {
                const Vector3 p = man->getPosition();
                cast(vec3(p.x, p.y + 240, p.z));
            }
            std::uniform_int_distribution<int> corner(0, n - 1);
            for (int k = 0; k < 200; ++k) {
                Vector3 p = add(ground.at, vec3(along(rng), 300 * unit(rng) - 50, along(rng)));
                if (k % 4 == 1) p.x = ground.at.x + float(corner(rng) * ground.cell);
                if (k % 4 == 2) p.z = ground.at.z + float(corner(rng) * ground.cell) + (p.x - ground.at.x) -
                                      float(ground.cell) * std::floor((p.x - ground.at.x) / float(ground.cell));
                if (k % 50 == 3) p.x = ground.at.x - 10;
                cast(p);
            }
        };
        std::uniform_real_distribution<float> nudge(-25, 25);
        for (int round = 0; round < 6; ++round) {
            SCOPED_TRACE(round);
            castAll();
            for (Body* man : men)
                if (unit(rng) < 0.3f) man->setPosition(add(man->getPosition(), vec3(nudge(rng), 0, nudge(rng))));
            castAll();  // moved by the game, not yet synchronised
            if (round == 2) terrain->setHeights(landscape(), ground.cell, ground.at);
            if (round == 3) terrain->setPosition(add(ground.at, vec3(0, 15, 0)));
            if (round == 4)
                s.space().setBounds(AABB(ground.at.x - 500, ground.at.x + span + 500, -4000, 8000, ground.at.z - 500,
                                         ground.at.z + span + 500),
                                    4, 2, 4);
            castAll();
            s.run(1);
            castAll();
            if (HasFatalFailure()) return;
        }
        EXPECT_GT(onTerrain, 5000);
        EXPECT_GT(onOthers, 500);
        EXPECT_GT(open, 5000);
        EXPECT_GT(clear, 2000);
        EXPECT_EQ(h, ground.pinned);
    }
}

// The quick ground hit answers from a cell with nothing over it, so it must give the ray cast's
// point to the bit over open ground and in a trench, stand aside under a house, a bridge or a man,
// and answer again where the man stood once he has walked away.
TEST(BroadPhase, TheQuickGroundHitIsTheRayCastsOrStandsAside) {
    Scene s(1024);
    s.world.setGravity(vec3(0, 0, 0));
    constexpr int n = 33, cell = 128;
    const float span = float(cell * (n - 1));
    s.space().setBounds(AABB(0, span, -2000, 6000, 0, span), 3, 2, 3);
    std::vector<float> heights(std::size_t(n) * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            heights[std::size_t(j) * n + i] = 10.0f * float((i * 7 + j * 3) % 5) - (i == 7 ? 120.0f : 0.0f);
    Terrain* terrain = s.space().createTerrain(heights, cell, vec3(0, 0, 0));
    terrain->setCollisionGroup(5);
    const float trench = 7.0f * cell + 3.0f;
    s.staticBox(vec3(200, 240, 160), vec3(2000, 100, 2000))->setCollisionGroup(15);
    s.staticBox(vec3(60, 10, 600), vec3(trench, 40, 3000))->setCollisionGroup(15);
    // Men of the game's own group stand over open ground without barring it; this one is of a ground group.
    static_cast<RadixSpace&>(s.space()).setClearGroups(0x8020);
    s.dynamicBox(vec3(4, 14, 3), vec3(1000.5f, 20, 1500.25f))->shapes->setCollisionGroup(1);
    Body* man = s.dynamicBox(vec3(4, 14, 3), vec3(3000, 20, 1000));
    man->setMotionType(Kinematic);
    man->shapes->setCollisionGroup(15);
    s.run(2);
    RadixSpace& space = static_cast<RadixSpace&>(s.space());
    const Vector3 down(0, -800000, 0);
    struct Column {
        const char* what;
        Vector3 from;
        bool quick;  ///< whether the quick hit answers there
    };
    auto check = [&](const Column& c) {
        SCOPED_TRACE(c.what);
        Ray ray(c.from, down);
        RayCastResult want;
        Shape* wanted = space.raycastClosest(&ray, want, 0x8020, -1, nullptr);
        Vector3 hit;
        Terrain* got = space.groundHitDown(c.from, down, 0x8020, hit);
        ASSERT_EQ(got != nullptr, c.quick);
        if (!c.quick) return;
        ASSERT_EQ(wanted, terrain);
        EXPECT_EQ(hit.x, want.point.x);
        EXPECT_EQ(hit.y, want.point.y);
        EXPECT_EQ(hit.z, want.point.z);
    };
    const Column columns[] = {
        {"open ground", vec3(1000.5f, 240, 1500.25f), true},
        {"on a cell's diagonal", vec3(5.0f * cell + 40, 240, 9.0f * cell + 40), true},
        {"in the trench", vec3(trench, 240, 600), true},
        {"under the house", vec3(2000, 240, 2000), false},
        {"on the bridge", vec3(trench, 240, 3000), false},
        {"under the man", vec3(3000, 240, 1000), false},
        {"beyond the terrain", vec3(-10, 240, 1000), false},
    };
    for (const Column& c : columns) check(c);
    // Moved by the game, then by the step (which takes him on from where his body stood): each
    // time only the column he stands in now is barred.
    const Vector3 stood(3000, 240, 1000), went(1000, 240, 3500);
    man->setPosition(vec3(went.x, 20, went.z));
    check({"where the man stood, moved by the game", stood, true});
    s.run(1);
    const AABB& box = man->shapes->client.aabb;
    const Vector3 now(0.5f * (box.minX + box.maxX), 240, 0.5f * (box.minZ + box.maxZ));
    const bool back = now.x == stood.x && now.z == stood.z;
    check({"where the man stands after the step", now, false});
    check({"where the man is not after the step", back ? went : stood, true});
}
