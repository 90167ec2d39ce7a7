/** @file D3DXMathTest.cpp The maths helpers against values worked out by hand from their formulas. */

#include "render/device/D3DXMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Expected values are read row by row: i / 4 is the row and i % 4 the column. Vectors are rows, so
// a translation sits in elements 12 to 14.
void expectMatrix(const Matrix4& m, const float (&e)[16], float tol = 1e-5f)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m.m[i / 4][i % 4], e[i], tol) << "element " << i / 4 << "," << i % 4;
}

}  // namespace

TEST(D3DXMath, ViewAndProjectionMatricesFollowTheLeftHandedFormulas)
{
    Matrix4 m;
    const Vector3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&m, &eye, &at, &up);
    // The origin lies 5 units ahead of the eye, hence the 5 in the last row.
    expectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1});
    const Vector3 side(10, 0, 0);
    D3DXMatrixLookAtLH(&m, &side, &at, &up);  // looking along −x: the view z axis is world −x
    expectMatrix(m, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 10, 1});

    D3DXMatrixPerspectiveFovLH(&m, float(M_PI) / 2, 2.0f, 1.0f, 101.0f);
    // At 90 degrees the y scale is 1 / tan(45°) = 1, and the aspect of 2 halves it for x. The
    // depth terms are 101 / (101 − 1) = 1.01 and −1 · 1.01.
    expectMatrix(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0});
    // Near plane to clip z 0, far plane to 1.
    Vector3 p, q(0, 0, 1), r(0, 0, 101);
    D3DXVec3TransformCoord(&p, &q, &m);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    D3DXVec3TransformCoord(&p, &r, &m);
    EXPECT_NEAR(p.z, 1.0f, 1e-6f);

    D3DXMatrixOrthoLH(&m, 4, 2, 10, 20);
    // Scales are 2/4, 2/2 and 1/(20 − 10); the depth offset is −10 · 0.1 = −1.
    expectMatrix(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.1f, 0, 0, 0, -1, 1});
}

TEST(D3DXMath, InverseMultiplyAndTransformsAgree)
{
    Matrix4 t, s, ts, inv, id;
    D3DXMatrixTranslation(&t, 1, 2, 3);
    D3DXMatrixScaling(&s, 2, 2, 2);
    D3DXMatrixMultiply(&ts, &t, &s);  // translate first, then scale
    Vector3 p, o(0, 0, 0);
    D3DXVec3TransformCoord(&p, &o, &ts);
    EXPECT_EQ(p, Vector3(2, 4, 6));
    float det = 0;
    ASSERT_TRUE(D3DXMatrixInverse(&inv, &det, &ts));
    // Scaling three axes by 2 multiplies volume by 2³ = 8; the translation does not change the
    // determinant.
    EXPECT_NEAR(det, 8.0f, 1e-5f);
    D3DXMatrixMultiply(&id, &ts, &inv);
    expectMatrix(id, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    Matrix4 singular;  // all zero
    EXPECT_EQ(D3DXMatrixInverse(&inv, &det, &singular), nullptr);
    const Vector3 dir(1, 0, 0);
    D3DXVec3TransformNormal(&p, &dir, &ts);
    EXPECT_EQ(p, Vector3(2, 0, 0));  // directions ignore the translation
}

TEST(D3DXMath, PlaneAndBoundingVolumes)
{
    Plane pl;
    const Vector3 a(0, 5, 0), b(0, 5, 1), c(1, 5, 0);
    // The order of the points decides the normal: (0, 0, 1) × (1, 0, 0) = (0, 1, 0), and swapping
    // b and c would turn it down. Then d = −n·a = −5.
    D3DXPlaneFromPoints(&pl, &a, &b, &c);
    EXPECT_NEAR(pl.b, 1.0f, 1e-6f);  // (b − a) × (c − a) points up
    EXPECT_NEAR(pl.d, -5.0f, 1e-6f);
    const Vector3 pts[] = {{-1, 0, 0}, {1, 0, 0}, {0, 3, 0}, {0, -1, 0}};
    Vector3 centre, lo, hi;
    float radius = 0;
    ASSERT_EQ(D3DXComputeBoundingSphere(pts, 4, sizeof(Vector3), &centre, &radius), gfx::S_OK);
    // The centre is the average of the points, y = (0 + 0 + 3 − 1) / 4 = 0.5, and not the middle
    // of the box, which would be 1. The farthest point, at y = 3, sets the radius of 2.5.
    EXPECT_EQ(centre, Vector3(0, 0.5f, 0));
    EXPECT_NEAR(radius, 2.5f, 1e-6f);
    ASSERT_EQ(D3DXComputeBoundingBox(pts, 4, sizeof(Vector3), &lo, &hi), gfx::S_OK);
    EXPECT_EQ(lo, Vector3(-1, -1, 0));
    EXPECT_EQ(hi, Vector3(1, 3, 0));
    // Without points there is no average to take, so the call reports an error.
    EXPECT_EQ(D3DXComputeBoundingSphere(pts, 0, 0, &centre, &radius), gfx::E_INVALIDARG);
}
