/** @file FrustumTest.cpp Frustum planes from device-style (clip z in [0, 1]) matrices and the visibility tests. */
#include <gtest/gtest.h>

#include "core/maths/Frustum.h"

namespace {

// Camera at the origin looking down +z, 90° field of view, near 1, far 100.
Frustum straightAhead()
{
    Frustum f;
    f.setFromMatrix(Matrix4::perspectiveFovLH(Maths::HalfPi, 1.0f, 1.0f, 100.0f));
    return f;
}

}  // namespace

TEST(Frustum, PlanesAreNormalisedAndPointInward)
{
    const Frustum f = straightAhead();
    for (const Plane& p : f.planes) EXPECT_NEAR(1.0f, p.getNormal().length(), 1e-5f);
    EXPECT_NEAR(1.0f, f.planes[Frustum::NEAR_PLANE].c, 1e-6f);
    EXPECT_NEAR(-1.0f, f.planes[Frustum::NEAR_PLANE].d, 1e-5f);  // near plane z = 1 (clip z = 0)
    EXPECT_NEAR(-1.0f, f.planes[Frustum::FAR_PLANE].c, 1e-6f);
    EXPECT_NEAR(100.0f, f.planes[Frustum::FAR_PLANE].d, 1e-3f);
    EXPECT_GT(f.planes[Frustum::LEFT].a, 0.0f);
    EXPECT_LT(f.planes[Frustum::RIGHT].a, 0.0f);
    EXPECT_LT(f.planes[Frustum::TOP].b, 0.0f);
    EXPECT_GT(f.planes[Frustum::BOTTOM].b, 0.0f);
}

TEST(Frustum, PointTestMatchesTheClipVolume)
{
    // A turned camera: inside means −w < x < w, −w < y < w and 0 < z < w in clip space.
    const Matrix4 vp = Matrix4::lookAtLH({10, 5, -20}, {0, 0, 0}, {0, 1, 0}) *
                       Matrix4::perspectiveFovLH(1.0f, 4.0f / 3.0f, 0.5f, 200.0f);
    Frustum f;
    f.setFromMatrix(vp);
    int inside = 0;
    for (float x = -60; x <= 60; x += 7.5f) {
        for (float y = -40; y <= 40; y += 9.0f) {
            for (float z = -60; z <= 200; z += 13.0f) {
                const Vector3 p(x, y, z);
                const Vector4 c = Vector4(p, 1.0f) * vp;
                const bool clipInside = -c.w < c.x && c.x < c.w && -c.w < c.y && c.y < c.w && 0 < c.z && c.z < c.w;
                EXPECT_EQ(clipInside, f.isPointInside(p)) << p;
                inside += clipInside;
            }
        }
    }
    EXPECT_GT(inside, 50);  // the grid really crosses the volume
}

TEST(Frustum, BoundaryCasesOfPointsSpheresAndBoxes)
{
    const Frustum f = straightAhead();
    EXPECT_FALSE(f.isPointInside({0, 0, 1}));  // on the near plane
    EXPECT_TRUE(f.isPointInside({0, 0, 50}));
    EXPECT_FALSE(f.isPointInside({0, 0, 0.5f}));
    EXPECT_FALSE(f.isPointInside({60, 0, 50}));
    EXPECT_FALSE(f.isPointInside({0, 0, 101}));

    EXPECT_TRUE(f.isSphereVisible({0, 0, 0}, 1.0f));  // centre exactly −radius from the near plane
    EXPECT_FALSE(f.isSphereVisible({0, 0, 0}, 0.99f));
    EXPECT_TRUE(f.isSphereVisible({0, 0, 150}, 51.0f));

    const struct {
        const char* what;
        Frustum::Box box;
        bool visible;
        int cls;
    } boxes[] = {
        {"well inside", {-1, 1, -1, 1, 10, 20}, true, Frustum::INSIDE},
        {"straddles the near plane", {-0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 2}, true, Frustum::INTERSECTING},
        {"behind the camera", {-1, 1, -1, 1, -5, -2}, false, Frustum::OUTSIDE},
        {"touches the near plane with corners only", {-0.5f, 0.5f, -0.5f, 0.5f, 0, 1}, false, Frustum::OUTSIDE},
        {"beyond the far plane", {-1, 1, -1, 1, 150, 160}, false, Frustum::OUTSIDE},
        {"off to the right", {80, 90, -1, 1, 10, 20}, false, Frustum::OUTSIDE},
        {"encloses the whole frustum", {-500, 500, -500, 500, -500, 500}, true, Frustum::INTERSECTING},
    };
    for (const auto& b : boxes) {
        EXPECT_EQ(b.visible, f.isBoxVisible(b.box)) << b.what;
        EXPECT_EQ(b.cls, f.classifyBox(b.box)) << b.what;
    }
}
