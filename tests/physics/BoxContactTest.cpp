/*
 * Compares the contacts of boxes against planes and other boxes with values worked out by hand,
 * then checks a box's bounds, mass and outline. placedBox sets up each box, and a ContactArray
 * wraps a local array together with the limit the collision code must keep to. In the expected
 * contacts the normal points from shape2 towards shape1, and depth is positive when the shapes
 * overlap. The shapes are used without a world, so no sync is needed.
 */
#include "physics/shapes/Box.h"
#include "physics/shapes/Plane.h"
#include "physics/shapes/Sphere.h"

#include "PhysicsTestUtil.h"

#include <array>
#include <cmath>

using namespace Phisics;
using namespace PhysicsTest;

namespace {

// The sizes are full side lengths: a unit cube rests on the ground with its centre at 0.5.
Box placedBox(float sx, float sy, float sz, const Vector3& p, const Matrix3& r = identity3()) {
    Box b(sx, sy, sz);
    b.setRotation(r);
    b.setPosition(p);
    return b;
}

struct Expected {
    Vector3 position;
    float depth;
};

}  // namespace

// Contacts start with the deepest corner and add those corners joined to it by an edge that also
// reach the plane. A cube lying flat therefore gives three contacts, not four, as the fourth
// corner of the face is diagonal to the first. Order matters here, since contacts are compared by
// index.
TEST(BoxPlane, ContactsFollowTheDeepestCornerAndItsNeighbours) {
    const Phisics::Plane ground(vec3(0, 1, 0), 0.0f);
    struct Case {
        const char* what;
        Vector3 centre;
        Matrix3 rotation;
        std::vector<Expected> contacts;
    };
    // Half of this is the distance from the centre of a unit cube to an edge, so a centre at s2 /
    // 2 - 0.1 sinks the edge by 0.1.
    const float s2 = std::sqrt(2.0f);
    const float cornerUp = std::sqrt(3.0f) / 2.0f;  // a cube standing on a corner
    const std::vector<Case> cases = {
        {"resting flat at depth 0", vec3(0, 0.5f, 0), identity3(),
         {{vec3(0.5f, 0, 0.5f), 0.0f}, {vec3(-0.5f, 0, 0.5f), 0.0f}, {vec3(0.5f, 0, -0.5f), 0.0f}}},
        {"sunk 0.25", vec3(2, 0.25f, 3), identity3(),
         {{vec3(2.5f, -0.25f, 3.5f), 0.25f}, {vec3(1.5f, -0.25f, 3.5f), 0.25f}, {vec3(2.5f, -0.25f, 2.5f), 0.25f}}},
        {"above the plane", vec3(0, 0.51f, 0), identity3(), {}},
        {"on an edge, turned 45 degrees about z", vec3(0, s2 / 2 - 0.1f, 0), rotZ(float(M_PI) / 4),
         {{vec3(0, -0.1f, 0.5f), 0.1f}, {vec3(0, -0.1f, -0.5f), 0.1f}}},
        {"on one corner", vec3(0, cornerUp - 0.05f, 0), matMul(rotX(std::atan(1.0f / s2)), rotZ(float(M_PI) / 4)),
         {{vec3(0, -0.05f, 0), 0.05f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box box = placedBox(1, 1, 1, c.centre, c.rotation);
        std::array<ContactPoint, 8> out;
        // The call takes a pointer to a non-const plane, while all the cases share one const
        // ground.
        const int n = box.collideWithPlane(const_cast<Phisics::Plane*>(&ground), ContactArray{out.data(), 8}, false);
        ASSERT_EQ(n, int(c.contacts.size()));
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(near(out[i].position, c.contacts[i].position, 2e-4f)) << "contact " << i;
            EXPECT_NEAR(out[i].depth, c.contacts[i].depth, 2e-4f);
            EXPECT_TRUE(near(out[i].normal, vec3(0, 1, 0)));
            EXPECT_EQ(out[i].shape1, &box);
            EXPECT_EQ(out[i].shape2, &ground);
        }
    }
}

TEST(BoxPlane, ReachedThroughEitherShapesCollide) {
    Phisics::Plane ground(vec3(0, 1, 0), 0.0f);
    Box box = placedBox(1, 1, 1, vec3(0, 0.4f, 0));
    std::array<ContactPoint, 8> out;
    // Called on the plane, the test still reports the box as shape1, so the normal keeps its
    // meaning whichever shape is asked.
    EXPECT_EQ(ground.collide(&box, ContactArray{out.data(), 8}, false), 3);
    EXPECT_EQ(out[0].shape1, &box);
    EXPECT_EQ(box.collide(&ground, ContactArray{out.data(), 8}, false), 3);
}

// The cube's underside is at 0.9 - 0.5 = 0.4 and the larger box's top at 0.5, hence depth 0.1. The
// crossed edges lie at 0.7071 and 1.4 - 0.7071 = 0.6929, so they overlap by about 0.0142 and the
// contact sits midway at 0.7.
TEST(BoxBox, KnownConfigurations) {
    const float s2h = std::sqrt(2.0f) / 2.0f;
    struct Case {
        const char* what;
        Box a, b;
        Vector3 normal;
        std::vector<Expected> contacts;  // compared as a set
        bool tie = false;                // two axes tie exactly: swapping may pick the other reference face
    };
    std::vector<Case> cases;
    cases.push_back({"cube resting face down on a larger box", placedBox(1, 1, 1, vec3(0, 0.9f, 0)),
                     placedBox(4, 1, 4, vec3(0, 0, 0)), vec3(0, 1, 0),
                     {{vec3(0.5f, 0.5f, 0.5f), 0.1f},
                      {vec3(-0.5f, 0.5f, 0.5f), 0.1f},
                      {vec3(0.5f, 0.5f, -0.5f), 0.1f},
                      {vec3(-0.5f, 0.5f, -0.5f), 0.1f}},
                     true});
    cases.push_back({"edge across edge", placedBox(1, 1, 1, vec3(0, 0, 0), rotZ(float(M_PI) / 4)),
                     placedBox(1, 1, 1, vec3(0, 1.4f, 0), rotX(float(M_PI) / 4)), vec3(0, -1, 0),
                     {{vec3(0, 0.7f, 0), 2 * s2h - 1.4f}}});
    cases.push_back({"apart by a small gap", placedBox(1, 1, 1, vec3(0, 0, 0)), placedBox(1, 1, 1, vec3(1.01f, 0, 0)),
                     vec3(0, 0, 0), {}});
    // At 1.45 the gap is only about 0.036, and the boxes still overlap along all their face
    // normals. Just the cross product of the two edges separates them, so a test of face axes
    // alone would report a hit.
    cases.push_back({"apart only along an edge axis", placedBox(1, 1, 1, vec3(0, 0, 0), rotZ(float(M_PI) / 4)),
                     placedBox(1, 1, 1, vec3(0, 1.45f, 0), rotX(float(M_PI) / 4)), vec3(0, 0, 0), {}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases are const and collideWithBox takes a non-const box, so copies are used; shape1
        // and shape2 must point to these copies.
        Box a = c.a, b = c.b;
        std::array<ContactPoint, 16> out;
        const int n = a.collideWithBox(&b, ContactArray{out.data(), 16}, false);
        ASSERT_EQ(n, int(c.contacts.size()));
        for (const Expected& e : c.contacts) {
            bool found = false;
            for (int i = 0; i < n; ++i)
                if (near(out[i].position, e.position, 2e-3f) && std::fabs(out[i].depth - e.depth) < 2e-3f) found = true;
            EXPECT_TRUE(found) << "missing contact at " << e.position.x << ", " << e.position.y << ", " << e.position.z;
        }
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(near(out[i].normal, c.normal));
            EXPECT_EQ(out[i].shape1, &a);
            EXPECT_EQ(out[i].shape2, &b);
        }
        // Swapping the boxes gives the same points and depths with the normal negated.
        std::array<ContactPoint, 16> swapped;
        ASSERT_EQ(b.collideWithBox(&a, ContactArray{swapped.data(), 16}, false), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(near(swapped[i].normal, neg(c.normal)));
            EXPECT_EQ(swapped[i].shape1, &b);
            // In a tie the swapped call may clip against the other face and give other points, so
            // just the count, normal and first shape are compared.
            if (c.tie) continue;
            bool found = false;
            for (int k = 0; k < n; ++k)
                if (near(swapped[i].position, out[k].position, 2e-3f) && std::fabs(swapped[i].depth - out[k].depth) < 2e-3f)
                    found = true;
            EXPECT_TRUE(found);
        }
    }
}

// Two equal squares turned 45 degrees against each other overlap in an octagon, hence eight
// contacts, each 0.5 - 0.45 = 0.05 deep. The array has room for 16, so a ninth contact would show
// up in the count.
TEST(BoxBox, QuarterTurnedStackGivesTheOctagonAndNeverMoreThanEight) {
    Box a = placedBox(1, 1, 1, vec3(0, 0, 0));
    Box b = placedBox(1, 1, 1, vec3(0, 0.95f, 0), rotY(float(M_PI) / 4));
    std::array<ContactPoint, 16> out;
    EXPECT_EQ(a.collideWithBox(&b, ContactArray{out.data(), 16}, false), 8);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i].depth, 0.05f, 1e-4f);

    // Random overlapping pairs: at most eight contacts, none with negative depth.
    for (int k = 0; k < 200; ++k) {
        // Sizes, places and turns all derive from k, so the same 200 pairs come up on each run.
        const float t = float(k);
        Box p = placedBox(1 + std::fmod(t, 3), 1, 2, vec3(0, 0, 0), matMul(rotY(t * 0.37f), rotX(t * 0.11f)));
        Box q = placedBox(2, 1 + std::fmod(t, 2), 1, vec3(std::sin(t), 0.8f + std::cos(t) * 0.3f, 0.2f),
                          matMul(rotZ(t * 0.23f), rotY(t * 0.05f)));
        const int n = p.collideWithBox(&q, ContactArray{out.data(), 16}, false);
        ASSERT_LE(n, 8);
        for (int i = 0; i < n; ++i) EXPECT_GE(out[i].depth, 0.0f);
    }
}

TEST(BoxBox, TouchingFacesAreNotApartAndALimitOfOneIsHonoured) {
    Box a = placedBox(1, 1, 1, vec3(0, 0, 0));
    Box b = placedBox(1, 1, 1, vec3(0, 1, 0));
    std::array<ContactPoint, 8> out;
    // A gap of exactly 0 still counts as contact and gives the four corners of the shared face.
    EXPECT_EQ(a.collideWithBox(&b, ContactArray{out.data(), 8}, false), 4);
    Box c = placedBox(1, 1, 1, vec3(0, 0.9f, 0));
    // The face has four contacts to offer, but the limit passed is 1 and nothing beyond it may be
    // written.
    EXPECT_EQ(a.collideWithBox(&c, ContactArray{out.data(), 1}, false), 1);
}

TEST(BoxShape, BoundsVolumeMassAndOutline) {
    // A quarter turn about y swaps the extents: the half length 3 now lies along x and the half
    // width 1 along z.
    Box b = placedBox(2, 4, 6, vec3(1, 2, 3), rotY(float(M_PI) / 2));
    const AABB& bb = b.client.aabb;
    EXPECT_NEAR(bb.minX, 1 - 3, 1e-5f);
    EXPECT_NEAR(bb.maxX, 1 + 3, 1e-5f);
    EXPECT_NEAR(bb.minY, 0, 1e-5f);
    EXPECT_NEAR(bb.maxZ, 3 + 1, 1e-5f);
    EXPECT_FLOAT_EQ(b.getVolume(), 48.0f);

    Box m(1, 2, 3);
    Mass mass;
    // With no mass given, density 2 times volume 6 makes 12, and the inertia about x is 12 / 12 *
    // (4 + 9) = 13. In the second call the given mass of 6 overrides the density and halves it.
    m.computeMass(2, 0, mass);
    EXPECT_FLOAT_EQ(mass.mass, 12.0f);
    EXPECT_NEAR(el(mass.inertia, 0, 0), 13, 1e-4f);
    EXPECT_NEAR(el(mass.inertia, 1, 1), 10, 1e-4f);
    EXPECT_NEAR(el(mass.inertia, 2, 2), 5, 1e-4f);
    m.computeMass(2, 6, mass);
    EXPECT_FLOAT_EQ(mass.mass, 6.0f);
    EXPECT_NEAR(el(mass.inertia, 0, 0), 6.5f, 1e-4f);

    std::vector<Vector3> lines;
    b.debugDraw(lines);
    // A box has 12 edges, each drawn as two end points. Every point is a corner, so its distance
    // from the centre along each axis is the half extent after the turn.
    ASSERT_EQ(lines.size(), 24u);
    for (const Vector3& p : lines) {
        EXPECT_NEAR(std::fabs(p.x - 1), 3, 1e-4f);
        EXPECT_NEAR(std::fabs(p.y - 2), 2, 1e-4f);
        EXPECT_NEAR(std::fabs(p.z - 3), 1, 1e-4f);
    }
}
