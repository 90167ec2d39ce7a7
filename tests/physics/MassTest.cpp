/*
 * Checks mass records, box queries and material pairing against numbers worked out by hand or by
 * brute force. The mass tests pass shapes through compose, which turns, shifts and sums one record
 * per shape, and compare the total with parallel-axis sums about the body origin. The box tests
 * run small tables of rays and segments, then measure the pair sweep against a check of every pair
 * of the same random boxes.
 */
#include "physics/shapes/Box.h"
#include "physics/base/Contact.h"
#include "physics/base/Mass.h"
#include "physics/shapes/Sphere.h"
#include "physics/shapes/Transform.h"

#include "PhysicsTestUtil.h"

#include <algorithm>
#include <random>
#include <set>
#include <utility>

using namespace Phisics;
using namespace PhysicsTest;

namespace {

// All nine entries are compared, so a product of inertia lost on one side of the diagonal shows up
// too. The tolerance is absolute, not scaled to the size of the inertia.
void expectInertia(const Mass& m, const float (&e)[3][3], float tol = 1e-3f) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(el(m.inertia, i, j), e[i][j], tol) << "[" << i << "][" << j << "]";
}

// What the description loader does: each shape's mass moved into the body frame and summed.
Mass compose(const std::vector<std::pair<Shape*, std::pair<Matrix3, Vector3>>>& parts, float density) {
    Mass total;
    total.setZero();
    for (const auto& p : parts) {
        Mass m;
        m.setZero();
        // Zero as the second argument leaves the mass to density times volume. The turn comes
        // before the shift, so the shape turns about its own origin and is not swung around the
        // body's.
        p.first->computeMass(density, 0.0f, m);
        m.rotate(p.second.first);
        m.translate(p.second.second);
        total.add(m);
    }
    return total;
}

}  // namespace

TEST(Mass, BoxFormulaAndZeroCases) {
    Mass m;
    m.setZero();
    // A last argument of zero takes the mass from density: 0.5 * 48 = 24, and about x 24 / 12 *
    // (16 + 36) = 104. The 10 in the next setBox is the mass itself and overrides density.
    m.setBox(2, 4, 6, 0.5f, 0);
    EXPECT_FLOAT_EQ(m.mass, 24);
    expectInertia(m, {{104, 0, 0}, {0, 80, 0}, {0, 0, 40}});
    m.setBox(2, 4, 6, 0.5f, 10);
    EXPECT_FLOAT_EQ(m.mass, 10);

    Mass a, b;
    a.setZero();
    a.centre = vec3(1, 2, 3);
    b.setZero();
    a.add(b);  // two massless records: nothing changes, no division
    EXPECT_TRUE(near(a.centre, vec3(1, 2, 3)));

    Mass point;
    point.setZero();
    point.mass = 3;
    point.translate(vec3(0, 0, 0));
    expectInertia(point, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    point.translate(vec3(1, 0, 0));
    expectInertia(point, {{0, 0, 0}, {0, 3, 0}, {0, 0, 3}});
    EXPECT_TRUE(near(point.centre, vec3(1, 0, 0)));
    // This shift must start from the centre left at x = 1. Adding mass times squared shift alone
    // would still give the diagonal 3, 3, 6 but miss the product -3 * 1 * 1.
    point.translate(vec3(0, 1, 0));  // now at (1, 1, 0): a product of inertia appears, symmetric
    expectInertia(point, {{3, -3, 0}, {-3, 3, 0}, {0, 0, 6}});
}

TEST(Mass, ComposedShapesMatchTheParallelAxisSums) {
    struct Case {
        const char* what;
        std::vector<std::pair<Shape*, std::pair<Matrix3, Vector3>>> parts;
        float mass;
        Vector3 centre;
        float inertia[3][3];
    };
    Box unitA(1, 1, 1), unitB(1, 1, 1), slab(1, 2, 3);
    Sphere ball(1);
    Transform wrapped(new Box(1, 1, 1), vec3(0, 0, 0), identity3());
    // 4/3 times 3.1415. With full pi the mass would be about 0.00012 larger, more than the 1e-4
    // allowed below.
    const float ballMass = 4.1886668f;
    const float ballI = 0.4f * ballMass;
    // Inertia is about the body origin, not the combined centre. The quarter turn swaps the slab's
    // x and y sizes, so about x it has 6 / 12 * (1 + 9) = 5, plus 6 * 2 * 2 = 24 for its height.
    std::vector<Case> cases = {
        {"two unit cubes at x = -1 and +1",
         {{&unitA, {identity3(), vec3(-1, 0, 0)}}, {&unitB, {identity3(), vec3(1, 0, 0)}}},
         2,
         vec3(0, 0, 0),
         {{1.0f / 3, 0, 0}, {0, 1.0f / 3 + 2, 0}, {0, 0, 1.0f / 3 + 2}}},
        {"slab turned about z and raised along z",
         {{&slab, {rotZ(float(M_PI) / 2), vec3(0, 0, 2)}}},
         6,
         vec3(0, 0, 2),
         {{6.0f / 12 * (1 + 9) + 24, 0, 0}, {0, 6.0f / 12 * (4 + 9) + 24, 0}, {0, 0, 6.0f / 12 * (4 + 1)}}},
        {"sphere and a cube through a transform",
         {{&ball, {identity3(), vec3(0, 0, 0)}}, {&wrapped, {identity3(), vec3(0, 3, 0)}}},
         ballMass + 1,
         vec3(0, 3 / (ballMass + 1), 0),
         {{ballI + 1.0f / 6 + 9, 0, 0}, {0, ballI + 1.0f / 6, 0}, {0, 0, ballI + 1.0f / 6 + 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Mass m = compose(c.parts, 1.0f);
        EXPECT_NEAR(m.mass, c.mass, 1e-4f);
        EXPECT_TRUE(near(m.centre, c.centre));
        expectInertia(m, c.inertia);
    }
}

TEST(BoundingTests, RayAgainstBoxes) {
    const AABB box(0, 1, 0, 1, 0, 1);
    struct Case {
        const char* what;
        Vector3 origin, dir;
        bool hit;
        Vector3 at;
    };
    // The direction sets no reach: from x = -2 the face is two direction lengths away and still
    // counts as hit. An origin inside the box is its own hit point.
    const Case cases[] = {
        {"origin inside", vec3(0.5f, 0.5f, 0.5f), vec3(1, 0, 0), true, vec3(0.5f, 0.5f, 0.5f)},
        {"entering the -x face", vec3(-2, 0.5f, 0.5f), vec3(1, 0, 0), true, vec3(0, 0.5f, 0.5f)},
        {"box behind the origin", vec3(-2, 0.5f, 0.5f), vec3(-1, 0, 0), false, zeroVector()},
        {"parallel to a slab, outside it", vec3(-2, 2, 0.5f), vec3(1, 0, 0), false, zeroVector()},
        {"diagonal through a corner region", vec3(-1, -1, 0.5f), vec3(1, 1, 0), true, vec3(0, 0, 0.5f)},
        {"missing past an edge", vec3(-1, 1.5f, 0.5f), vec3(1, 0.1f, 0), false, zeroVector()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector3 hit;
        ASSERT_EQ(rayHitsAABB(box, c.origin, c.dir, hit), c.hit);
        if (c.hit) {
            EXPECT_TRUE(near(hit, c.at));
        }
    }
}

TEST(BoundingTests, SegmentsExitDistancesAndPairs) {
    const AABB box(0, 2, 0, 2, 0, 2);
    auto segment = [&](Vector3 a, Vector3 b) {
        const Vector3 half = scale(sub(b, a), 0.5f);
        const Vector3 absHalf(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z));
        return segmentOverlapsAABB(absHalf, half, add(a, half), box);
    };
    EXPECT_TRUE(segment(vec3(-1, 1, 1), vec3(3, 1, 1)));
    EXPECT_TRUE(segment(vec3(2, 1, 1), vec3(3, 1, 1)));  // touching the face counts
    EXPECT_FALSE(segment(vec3(-1, 3, 1), vec3(3, 3, 1)));
    EXPECT_FALSE(segment(vec3(2.5f, 3, 1), vec3(3, 2.5f, 1)));  // only the cross-product axis separates

    // The box is given by half sizes around its centre, so going down from the middle leaves it
    // after 2. The -7 shows that a point outside leaves the output untouched.
    float out = -7;
    EXPECT_TRUE(boxExitDistance(vec3(0, 0, 0), vec3(1, 2, 1), vec3(0, -1, 0), out));
    EXPECT_FLOAT_EQ(out, 2);
    out = -7;
    EXPECT_FALSE(boxExitDistance(vec3(0, 3, 0), vec3(1, 2, 1), vec3(0, -1, 0), out));
    EXPECT_FLOAT_EQ(out, -7);

    std::vector<int> pairs;
    EXPECT_FALSE(findOverlappingBoxPairs({}, pairs));
    EXPECT_FALSE(findOverlappingBoxPairs({AABB(0, 1, 0, 1, 0, 1)}, pairs));
    EXPECT_TRUE(findOverlappingBoxPairs({AABB(0, 1, 0, 1, 0, 1), AABB(1, 2, 0, 1, 0, 1)}, pairs));
    EXPECT_EQ(pairs, (std::vector<int>{0, 1}));

    // Random boxes with distinct lower x bounds: the sweep finds what a brute-force check finds.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 50), size(0.5f, 8);
    std::vector<AABB> boxes;
    for (int i = 0; i < 300; ++i) {
        const float x = pos(rng) + float(i) * 1e-3f, y = pos(rng), z = pos(rng);
        boxes.emplace_back(x, x + size(rng), y, y + size(rng), z, z + size(rng));
    }
    std::set<std::pair<int, int>> expected, found;
    for (int a = 0; a < 300; ++a)
        for (int b = a + 1; b < 300; ++b)
            if (aabbOverlaps(boxes[a], boxes[b])) expected.insert({a, b});
    // Drops the 0, 1 of the call above, which would otherwise spoil the size compared at the end.
    pairs.clear();
    findOverlappingBoxPairs(boxes, pairs);
    // Either index of a pair may come first, so both are put in ascending order to match the
    // brute-force set.
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2)
        found.insert({std::min(pairs[k], pairs[k + 1]), std::max(pairs[k], pairs[k + 1])});
    EXPECT_EQ(found, expected);
    // The set hides repeats; the length, two entries per pair, shows that no pair was reported
    // twice.
    EXPECT_EQ(pairs.size(), 2 * expected.size());
}

TEST(ContactMaterials, PairValuesAndTerrainFirstOrder) {
    const ContactMaterial a{0.3f, 50, 0.005f, 0, 0, 5, 0.0001f, false};
    const ContactMaterial b;
    const ContactMaterial m = combineMaterials(a, b);
    EXPECT_FLOAT_EQ(m.restitution, 0.3f);
    EXPECT_FLOAT_EQ(m.bounceVelocity, 50);
    EXPECT_FLOAT_EQ(m.friction, 0.005f);
    EXPECT_FLOAT_EQ(m.mHardPenetration, 5);
    EXPECT_FLOAT_EQ(m.mHardPenetrationVelo, 0.0001f);
    EXPECT_FALSE(m.noResponse);
    ContactMaterial quiet;
    quiet.noResponse = true;
    // quiet differs from b in this one flag, so the flag must come through from one side alone.
    EXPECT_TRUE(combineMaterials(b, quiet).noResponse);
}
