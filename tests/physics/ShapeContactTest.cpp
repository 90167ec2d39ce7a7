/*
 * Calls the contact and ray routines of single shapes directly, with no world or space around
 * them, and compares the results with geometry worked out by hand. A routine writes contacts into
 * the caller's array, bounded by the capacity in ContactArray, and returns how many it wrote;
 * entries past that count may be left from an earlier call. Contact normals point from the second
 * shape towards the first, and ray normals face back against the ray. Shapes must be turned and
 * placed before they are asked.
 */
#include "physics/shapes/Box.h"
#include "physics/shapes/Mesh.h"
#include "physics/shapes/Plane.h"
#include "physics/shapes/Ray.h"
#include "physics/shapes/Sphere.h"
#include "physics/shapes/Terrain.h"
#include "physics/shapes/Transform.h"
#include "physics/shapes/WaterPlane.h"

#include "PhysicsTestUtil.h"

#include <array>
#include <cmath>
#include <memory>

using namespace Phisics;
using namespace PhysicsTest;

namespace {

// Row-major n by n grid. The cast comes before the product, so the multiplication is done in
// std::size_t and not in int.
std::vector<float> flatHeights(int n, float h = 0.0f) { return std::vector<float>(std::size_t(n) * n, h); }

Sphere placedSphere(float r, const Vector3& p) {
    Sphere s(r);
    s.setPosition(p);
    return s;
}

}  // namespace

TEST(SpherePairs, PlaneSphereAndBoxContacts) {
    std::array<ContactPoint, 4> out;
    const ContactArray arr{out.data(), 4};
    Phisics::Plane ground(vec3(0, 1, 0), 0.0f);

    // Exactly touching a plane gives no contact, while two spheres that exactly touch, in the
    // table below, give one of depth 0.
    Sphere high = placedSphere(1, vec3(3, 1, 4));
    EXPECT_EQ(high.collideWithPlane(&ground, arr, false), 0);
    // The contact lies at the sphere's lowest point, 0.9 - 1 = -0.1, not on the plane.
    Sphere low = placedSphere(1, vec3(3, 0.9f, 4));
    ASSERT_EQ(low.collideWithPlane(&ground, arr, false), 1);
    EXPECT_TRUE(near(out[0].position, vec3(3, -0.1f, 4)));
    EXPECT_NEAR(out[0].depth, 0.1f, 1e-5f);
    EXPECT_TRUE(near(out[0].normal, vec3(0, 1, 0)));

    struct PairCase {
        const char* what;
        float ra, rb;
        Vector3 ca, cb;
        int count;
        Vector3 normal, position;
        float depth;
    };
    // Coincident centres give no direction, so the normal falls back to +x and the depth is the
    // sum of the radii, 3. In the overlapping case the surfaces lie at x = 1 and 2.5 - 2 = 0.5,
    // and the contact sits midway at 0.75.
    const PairCase pairs[] = {
        {"coincident centres", 1, 2, vec3(1, 1, 1), vec3(1, 1, 1), 1, vec3(1, 0, 0), vec3(1, 1, 1), 3},
        {"exactly touching", 1, 2, vec3(0, 0, 0), vec3(3, 0, 0), 1, vec3(-1, 0, 0), vec3(1, 0, 0), 0},
        {"overlapping by 0.5", 1, 2, vec3(0, 0, 0), vec3(2.5f, 0, 0), 1, vec3(-1, 0, 0), vec3(0.75f, 0, 0), 0.5f},
        {"apart", 1, 2, vec3(0, 0, 0), vec3(3.01f, 0, 0), 0, vec3(0, 0, 0), vec3(0, 0, 0), 0},
    };
    for (const PairCase& c : pairs) {
        SCOPED_TRACE(c.what);
        Sphere a = placedSphere(c.ra, c.ca), b = placedSphere(c.rb, c.cb);
        ASSERT_EQ(a.collideWithSphere(&b, arr, false), c.count);
        if (c.count == 0) continue;
        EXPECT_TRUE(near(out[0].normal, c.normal));
        EXPECT_TRUE(near(out[0].position, c.position));
        EXPECT_NEAR(out[0].depth, c.depth, 1e-5f);
        EXPECT_EQ(out[0].shape1, &a);
    }

    Box box(2, 2, 2);
    // The quarter turn leaves the cube's outline alone but lays its own +z axis along world +x.
    // The expected normals come out only if the result is turned back from the box's frame to the
    // world's.
    box.setRotation(rotY(float(M_PI) / 2));
    box.setPosition(vec3(10, 0, 0));
    // The second radius and centre are not read for these rows. With the centre inside, depth is
    // the radius plus the way out through the nearest face: 0.5 + (1 - 0.8) = 0.7, and the contact
    // stays at the centre. At the edge the offset (1, 1, 0) is as long as the radius, so touching
    // counts with depth 0.
    const PairCase boxCases[] = {
        {"centre on the +x face", 0.5f, 0, vec3(11, 0, 0), zeroVector(), 1, vec3(1, 0, 0), vec3(11, 0, 0), 0.5f},
        {"centre inside, nearest the +y face", 0.5f, 0, vec3(10, 0.8f, 0.1f), zeroVector(), 1, vec3(0, 1, 0),
         vec3(10, 0.8f, 0.1f), 0.7f},
        {"outside, touching an edge", std::sqrt(2.0f), 0, vec3(12, 2, 0), zeroVector(), 1, vec3(std::sqrt(0.5f), std::sqrt(0.5f), 0),
         vec3(11, 1, 0), 0},
        {"outside, clear", 0.5f, 0, vec3(12, 0, 0), zeroVector(), 0, zeroVector(), zeroVector(), 0},
    };
    for (const PairCase& c : boxCases) {
        SCOPED_TRACE(c.what);
        Sphere s = placedSphere(c.ra, c.ca);
        ASSERT_EQ(s.collideWithBox(&box, arr, false), c.count);
        if (c.count == 0) continue;
        EXPECT_TRUE(near(out[0].normal, c.normal));
        EXPECT_TRUE(near(out[0].position, c.position));
        EXPECT_NEAR(out[0].depth, c.depth, 1e-4f);
        EXPECT_EQ(out[0].shape1, &s);
        EXPECT_EQ(out[0].shape2, &box);
    }
}

TEST(ShapePairs, PairsNobodyOwnsGiveNoContacts) {
    std::array<ContactPoint, 1100> out;
    const ContactArray arr{out.data(), int(out.size())};
    Box box(1, 1, 1);
    // The sphere dips into the flat terrain and lies below the water level of 10, so the zero
    // contacts of those two pairs cannot be put down to distance.
    Sphere sphere = placedSphere(1, vec3(4, 0, 4));
    Terrain terrain(flatHeights(4), 8, vec3(0, 0, 0));
    Mesh mesh({0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 2});
    WaterPlane water(vec3(0, 1, 0), 10.0f);
    struct Pair {
        const char* what;
        Shape* a;
        Shape* b;
    };
    const Pair pairs[] = {{"box and mesh", &box, &mesh},         {"sphere and terrain", &sphere, &terrain},
                          {"sphere and mesh", &sphere, &mesh},   {"sphere and water", &sphere, &water},
                          {"terrain and mesh", &terrain, &mesh}, {"terrain and terrain", &terrain, &terrain}};
    // Asked in both orders, because either shape may be the one whose collide is called.
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(p.a->collide(p.b, arr, false), 0);
        EXPECT_EQ(p.b->collide(p.a, arr, false), 0);
    }
}

TEST(RayShape, HitsEachShapeKindWithDistanceAndNormal) {
    Phisics::Plane ground(vec3(0, 1, 0), 0.0f);
    Sphere sphere = placedSphere(2, vec3(0, 0, 0));
    Box box(1, 1, 1);
    box.setPosition(vec3(0, 0, 0));
    Terrain terrain(flatHeights(5), 8, vec3(0, 0, 0));
    terrain.updateAABB(false);
    // The cross product of the edges from vertex 0 to 1 and from 0 to 2 points down, so the front
    // is the side opposite to it. Swapping two indices would turn the face over and make the shot
    // from above miss.
    Mesh mesh({0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 2});  // one triangle, front face up
    mesh.updateAABB(false);
    Mesh turned = mesh;
    turned.setRotation(rotZ(float(M_PI) / 2));  // front face now towards -x
    // The box ends up at x = 10, not 20: the constructor's vector and the position set next are
    // not added, as the hit at 9.5 shows.
    Transform wrapped(new Box(1, 1, 1), vec3(10, 0, 0), identity3());
    wrapped.setPosition(vec3(10, 0, 0));
    WaterPlane water(vec3(0, 1, 0), 3.0f);  // shots meet the surface; nothing else casts rays at it

    struct Case {
        const char* what;
        Shape* target;
        Vector3 origin, direction;
        bool hit;
        Vector3 position, normal;
        float depth;
    };
    // A ray reaches as far as its direction is long. Depth depends on the target: a sphere gives
    // the distance from the origin (8 of 20), a box the length left beyond the hit (10 - 4.5 =
    // 5.5), and the slanting terrain shots the origin's height above the ground (5, though the hit
    // is about 15.8 away). Hits on different shapes can therefore be ranked by position but not by
    // depth. From inside a box or sphere, the exit point is the hit.
    const Case cases[] = {
        {"plane, halfway", &ground, vec3(0, 5, 0), vec3(0, -10, 0), true, vec3(0, 0, 0), vec3(0, 1, 0), 5},
        {"plane, too short", &ground, vec3(0, 5, 0), vec3(0, -4, 0), false, {}, {}, 0},
        {"plane, parallel inside it", &ground, vec3(0, 0, 0), vec3(1, 0, 0), false, {}, {}, 0},
        {"sphere from outside", &sphere, vec3(0, 0, -10), vec3(0, 0, 20), true, vec3(0, 0, -2), vec3(0, 0, -1), 8},
        {"sphere beyond reach", &sphere, vec3(0, 0, -10), vec3(0, 0, 5), false, {}, {}, 0},
        {"sphere from inside", &sphere, vec3(0, 0, 0), vec3(0, 0, 5), true, vec3(0, 0, 2), vec3(0, 0, -1), 2},
        {"box entry face", &box, vec3(-5, 0, 0), vec3(10, 0, 0), true, vec3(-0.5f, 0, 0), vec3(-1, 0, 0), 5.5f},
        {"box from inside", &box, vec3(0, 0, 0), vec3(2, 0, 0), true, vec3(0.5f, 0, 0), vec3(-1, 0, 0), 1.5f},
        {"box, ending short", &box, vec3(-5, 0, 0), vec3(4, 0, 0), false, {}, {}, 0},
        {"box, starting on a face outward", &box, vec3(0.5f, 0, 0), vec3(1, 0, 0), true, vec3(0.5f, 0, 0),
         vec3(-1, 0, 0), 1},
        {"terrain, vertical", &terrain, vec3(5, 10, 5), vec3(0, -20, 0), true, vec3(5, 0, 5), vec3(0, 1, 0), 10},
        {"terrain, walking three cells", &terrain, vec3(1, 5, 1), vec3(30, -10, 0), true, vec3(16, 0, 1),
         vec3(0, 1, 0), 5},
        {"terrain, walking backwards over z", &terrain, vec3(30, 4, 30), vec3(0, -8, -20), true, vec3(30, 0, 20),
         vec3(0, 1, 0), 4},
        {"terrain, ending above the ground", &terrain, vec3(1, 5, 1), vec3(30, -4, 0), false, {}, {}, 0},
        {"mesh front face", &mesh, vec3(0.2f, 1, 0.2f), vec3(0, -2, 0), true, vec3(0.2f, 0, 0.2f), vec3(0, 1, 0), 1},
        {"mesh back face", &mesh, vec3(0.2f, -1, 0.2f), vec3(0, 2, 0), false, {}, {}, 0},
        {"mesh beyond reach", &mesh, vec3(0.2f, 1, 0.2f), vec3(0, -0.5f, 0), false, {}, {}, 0},
        {"mesh turned about z", &turned, vec3(-1, 0.2f, 0.2f), vec3(2, 0, 0), true, vec3(0, 0.2f, 0.2f),
         vec3(-1, 0, 0), 1},
        {"water surface from above", &water, vec3(0, 5, 0), vec3(0, -4, 0), true, vec3(0, 3, 0), vec3(0, 1, 0), 2},
        {"water, ending above it", &water, vec3(0, 5, 0), vec3(1, -1, 0), false, {}, {}, 0},
        {"water, along it", &water, vec3(0, 3, 0), vec3(5, 0, 0), false, {}, {}, 0},
        {"box inside a transform", &wrapped, vec3(0, 0, 0), vec3(20, 0, 0), true, vec3(9.5f, 0, 0), vec3(-1, 0, 0),
         10.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ray ray(c.origin, c.direction);
        std::array<ContactPoint, 100> out;
        // Ray casts ask the target, so go through the target's ray hook.
        const int n = c.target->collideWithRay(&ray, ContactArray{out.data(), 100}, false);
        // One contact at most, however many surfaces the ray crosses. A wrong count ends the test
        // here, before stale or empty entries are read.
        ASSERT_EQ(n, c.hit ? 1 : 0);
        if (!c.hit) continue;
        EXPECT_TRUE(near(out[0].position, c.position, 2e-4f));
        EXPECT_TRUE(near(out[0].normal, c.normal, 1e-4f));
        EXPECT_NEAR(out[0].depth, c.depth, 2e-4f);
        EXPECT_EQ(out[0].shape1, &ray);
        // For a wrapped shape the contact names the child that was hit, not the Transform around
        // it.
        const Shape* expectedSecond = c.target == &wrapped ? wrapped.child : c.target;
        EXPECT_EQ(out[0].shape2, expectedSecond);
    }
}

TEST(RayShape, BoundsAndMass) {
    Ray r(vec3(0, 0, 0), vec3(-1, 2, 0));
    r.updateAABB(false);
    // Only the upper bounds carry the 0.01 margin, which keeps the box from being flat along an
    // axis where the ray does not move, such as z here.
    const AABB& b = r.client.aabb;
    EXPECT_FLOAT_EQ(b.minX, -1);
    EXPECT_FLOAT_EQ(b.maxX, 0.01f);
    EXPECT_FLOAT_EQ(b.minY, 0);
    EXPECT_FLOAT_EQ(b.maxY, 2.01f);
    EXPECT_FLOAT_EQ(b.maxZ, 0.01f);
    Ray ten(vec3(0, 0, 0), vec3(10, 0, 0));
    Mass m;
    // A ray's mass is its length times the density: 10 * 1.
    ten.computeMass(1, 0, m);
    EXPECT_FLOAT_EQ(m.mass, 10);
}

TEST(TerrainShape, BoxCornerAndVertexContacts) {
    Terrain terrain(flatHeights(4), 8, vec3(0, 0, 0));
    std::array<ContactPoint, 1024> out;
    const ContactArray arr{out.data(), 1024};
    // Half the space diagonal of a unit cube, which is the height of its centre when it stands on
    // one corner.
    const float cornerUp = std::sqrt(3.0f) / 2.0f;
    struct Case {
        const char* what;
        Vector3 centre;
        Matrix3 rotation;
        int mode;
        Vector3 size;
        int corners;   // contacts from box corners
        int vertices;  // contacts from grid vertices inside the box
        float depth;
    };
    // Grid vertices lie 8 apart, so a box 2 wide centred at 12 covers none and one centred at 16
    // covers the vertex at (16, 16). The two turns stand the cube on a corner, and lowering it by
    // 0.05 puts that corner alone under the ground. Mode 0 stops after the first contact, mode 1
    // collects them all.
    const Case cases[] = {
        {"flat box between vertices", vec3(12, 0, 12), identity3(), 1, vec3(2, 1, 2), 4, 0, 0.5f},
        {"flat box around a vertex", vec3(16, 0, 16), identity3(), 1, vec3(2, 1, 2), 4, 1, 0.5f},
        {"one contact when limited", vec3(16, 0, 16), identity3(), 0, vec3(2, 1, 2), 1, 0, 0.5f},
        {"box corner into the ground", vec3(12, cornerUp - 0.05f, 12),
         matMul(rotX(std::atan(1.0f / std::sqrt(2.0f))), rotZ(float(M_PI) / 4)), 1, vec3(1, 1, 1), 1, 0, 0.05f},
        {"beyond the far edge", vec3(40, 0, 40), identity3(), 1, vec3(2, 1, 2), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box box(c.size.x, c.size.y, c.size.z);
        box.setRotation(c.rotation);
        box.setPosition(c.centre);
        // The mode stays on the terrain shared by all cases, so each one has to set its own.
        terrain.setContactMode(c.mode);
        const int n = box.collide(&terrain, arr, false);
        ASSERT_EQ(n, c.corners + c.vertices);
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(near(out[i].normal, vec3(0, 1, 0)));
            EXPECT_NEAR(out[i].depth, c.depth, 1e-4f);
            EXPECT_EQ(out[i].shape1, &box);
            EXPECT_EQ(out[i].shape2, &terrain);
        }
        // Corner contacts are written first and grid vertices after them, so the vertex is found
        // in the last entry.
        if (c.vertices > 0) {
            EXPECT_TRUE(near(out[n - 1].position, vec3(16, 0, 16)));
        }
    }
    // The first corner in corner order is the one reported under the one-contact limit.
    terrain.setContactMode(0);
    Box box(2, 1, 2);
    box.setPosition(vec3(16, 0, 16));
    ASSERT_EQ(box.collide(&terrain, ContactArray{out.data(), 1024}, false), 1);
    // Corner order begins at the lowest x, y and z: 16 - 1, -0.5, 16 - 1.
    EXPECT_TRUE(near(out[0].position, vec3(15, -0.5f, 15)));
}

TEST(TerrainShape, GridSizeBoundsAndSlopedNormals) {
    std::vector<float> ten(10, 0.0f);
    ten[4] = 7.0f;
    ten[9] = 100.0f;  // beyond N² = 9: never read
    Terrain t(ten, 10, vec3(0, 0, 0));
    // The side is the whole part of the square root of the number of heights: 10 gives 3. The
    // bounds below then reach 3 * 10 = 30, a full cell past the last vertex at 20.
    EXPECT_EQ(t.gridSize, 3);
    t.updateAABB(false);
    EXPECT_FLOAT_EQ(t.client.aabb.maxX, 30);
    EXPECT_FLOAT_EQ(t.client.aabb.maxZ, 30);
    EXPECT_FLOAT_EQ(t.client.aabb.maxY, 100);  // min and max scan all heights given
    // The lower bound lies far beneath the lowest height, 0, so a body that has sunk under the
    // surface still overlaps the terrain's bounds.
    EXPECT_FLOAT_EQ(t.client.aabb.minY, -1000000.0f);

    // A slope rising along x: the ray meets the tilted plane with a unit normal facing up and back.
    std::vector<float> slope(16);
    // The x index runs fastest. Height rises 8 for each 8 along x, a slope of 45 degrees, so the
    // ground at x = 12 is 12 high.
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) slope[i + 4 * j] = float(i) * 8.0f;
    Terrain hill(slope, 8, vec3(0, 0, 0));
    Ray ray(vec3(12, 50, 4), vec3(0, -100, 0));
    std::array<ContactPoint, 4> out;
    ASSERT_EQ(hill.collideWithRay(&ray, ContactArray{out.data(), 4}, false), 1);
    EXPECT_TRUE(near(out[0].position, vec3(12, 12, 4), 1e-3f));
    EXPECT_TRUE(near(out[0].normal, vec3(-std::sqrt(0.5f), std::sqrt(0.5f), 0), 1e-4f));
}

TEST(MeshShape, NearestTriangleWinsAndBoundsCoverTheVertices) {
    // Two stacked triangles facing up; the upper one is nearer to a downward ray.
    Mesh mesh({0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 1}, {0, 1, 2, 3, 4, 5});
    // The ray runs from y = 3 to -1 and crosses both triangles. The nearer one comes second in the
    // index list, so keeping the first hit found would give y = 0 instead of 1.
    Ray ray(vec3(0.2f, 3, 0.2f), vec3(0, -4, 0));
    std::array<ContactPoint, 4> out;
    ASSERT_EQ(mesh.collideWithRay(&ray, ContactArray{out.data(), 4}, false), 1);
    EXPECT_TRUE(near(out[0].position, vec3(0.2f, 1, 0.2f)));

    // Three points on one line span no area and have no normal; such a triangle must give no
    // contact.
    Mesh degenerate({0, 0, 0, 1, 0, 0, 2, 0, 0}, {0, 1, 2});
    EXPECT_EQ(degenerate.collideWithRay(&ray, ContactArray{out.data(), 4}, false), 0);
    Mesh empty({0, 0, 0}, {});
    EXPECT_EQ(empty.collideWithRay(&ray, ContactArray{out.data(), 4}, false), 0);

    // Two vertices and no triangles are enough for bounds. They form a sphere around the middle of
    // the vertices' box, with half its diagonal as radius, so they hold however the mesh is
    // turned. They are already up to date after setPosition, with no call to updateAABB.
    Mesh box({-1, 0, -1, 1, 2, 1}, {});
    box.setPosition(vec3(5, 0, 0));
    const float r = std::sqrt(12.0f) / 2;
    EXPECT_NEAR(box.client.aabb.minX, 5 - r, 1e-5f);
    EXPECT_NEAR(box.client.aabb.maxY, 1 + r, 1e-5f);
}

TEST(MeshShape, TrianglesNamingMissingVerticesAreLeftOut) {
    const std::vector<float> v = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(Mesh::firstBadIndex(v, {0, 1, 2}), -1);
    // The result is a position in the index list, not the vertex number: with three vertices,
    // index 3 is the first one out of range and stands at position 2. Negative indices count as
    // bad too.
    EXPECT_EQ(Mesh::firstBadIndex(v, {0, 1, 3}), 2);
    EXPECT_EQ(Mesh::firstBadIndex(v, {0, -1, 2}), 1);
    // The middle triangle names vertex 9 and is dropped whole, leaving two triangles and six
    // indices. The last one has the reverse winding and faces down, so the ray from above meets
    // the first alone.
    Mesh m(v, {0, 1, 2, 0, 1, 9, 2, 1, 0});
    EXPECT_EQ(m.badTriangles, 1);
    EXPECT_EQ(m.indices.size(), 6u);
    Ray ray(vec3(0.2f, 1, 0.2f), vec3(0, -2, 0));
    std::array<ContactPoint, 4> out;
    EXPECT_EQ(m.collideWithRay(&ray, ContactArray{out.data(), 4}, false), 1);
}

TEST(WaterPlaneShape, GameSideQueriesSeeASolidPlane) {
    WaterPlane water(vec3(0, 1, 0), 2.0f);
    water.updateAABB(false);
    EXPECT_FLOAT_EQ(water.client.aabb.maxY, 2.01f);
    Box box(1, 1, 1);
    box.setPosition(vec3(0, 2, 0));
    std::array<ContactPoint, 8> out;
    const int n = box.collide(&water, ContactArray{out.data(), 8}, false);
    // Four bottom corners lie under the surface, each by 2 - 1.5 = 0.5, yet three contacts come
    // back although the array has room for eight. Code that counts on one contact per corner would
    // be wrong here.
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(out[i].shape2, &water);
        EXPECT_NEAR(out[i].depth, 0.5f, 1e-5f);
    }
}

TEST(PlaneShape, BoundsAreCappedOnlyForUpFacingPlanes) {
    Phisics::Plane up(vec3(0, 1, 0), 5.0f);
    up.updateAABB(false);
    EXPECT_FLOAT_EQ(up.client.aabb.maxY, 5.01f);
    EXPECT_FLOAT_EQ(up.client.aabb.maxX, 1e7f);
    // With a normal between two axes the half space has no highest y, so the bound stays at its
    // huge default. A normal along a single axis caps that axis at the plane's distance plus 0.01,
    // which for z below is -2 + 0.01 = -1.99.
    Phisics::Plane tilted(vec3(0.6f, 0.8f, 0), 5.0f);
    tilted.updateAABB(false);
    EXPECT_FLOAT_EQ(tilted.client.aabb.maxY, 1e7f);
    Phisics::Plane forward(vec3(0, 0, 1), -2.0f);
    forward.updateAABB(false);
    EXPECT_FLOAT_EQ(forward.client.aabb.maxZ, -1.99f);
}
