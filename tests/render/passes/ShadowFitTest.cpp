/** @file ShadowFitTest.cpp The shadow fit: known placements for a camera looking straight down, tightness for an oblique one. */
#include <gtest/gtest.h>

#include <cmath>

#include "core/maths/MathUtil.h"
#include "render/camera/Camera.h"
#include "render/device/D3DXMath.h"
#include "render/effects/SceneLight.h"
#include "render/passes/ShadowFit.h"

using namespace rend;

namespace {

/// 90° square view from (0, h, 0) straight down; right is +x, up is +z. Near 10, far 1000.
CBaseCamera downwardCamera(float h, float fov = Maths::Pi / 2)
{
    CBaseCamera c;
    c.setFov(fov);
    c.setAspect(1.0f);
    c.setNearFar(10.0f, 1000.0f);
    c.setPosition(Vector3(0, h, 0));
    c.setAxes(Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(0, -1, 0));
    return c;
}

/// A sun shining along +x from x = −2000: its right is −z, its up +y, so the fit reads off world axes.
SceneLight sideLight()
{
    SceneLight l;
    D3DLIGHT9 d;
    d.Position[0] = -2000;
    d.Position[1] = 50;
    d.Direction[0] = 1;
    l.setLight(d);
    return l;
}

Vector3 project(const CBaseCamera& c, const Vector3& p)
{
    const Matrix4 vp = c.getViewMatrix() * c.getProjectionMatrix();
    Vector3 q;
    D3DXVec3TransformCoord(&q, &p, &vp);
    return q;
}

} // namespace

TEST(ShadowFit, PlacesTheLightBoxAroundTheSeenGround)
{
    // Straight down from 100 with a 90° view: the near plane is the square ±10 at y = 90, the side edges
    // meet the ground on the square ±100. A far end above the ground (f = 0.05: depth 59.5) is not clipped.
    const struct { float f, width, height, farZ; Vector3 position; } cases[] = {
        {1.0f, 200, 90, 700, {-600, 45, 0}},             // depth along the light 1900..2100, light y −50..40
        {0.2f, 200, 90, 700, {-600, 45, 0}},             // the cut is below the ground: the same box
        {0.05f, 119, 49.5f, 619, {-559.5f, 65.25f, 0}},  // far square ±59.5 at y = 40.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.f);
        CBaseCamera view = downwardCamera(100);
        SceneLight light = sideLight();
        CBaseCamera shadow;
        ASSERT_TRUE(fitShadowCamera(view, light, shadow, c.f));
        EXPECT_NEAR(light.volumeWidth, c.width, 0.01f);
        EXPECT_NEAR(light.volumeHeight, c.height, 0.01f);
        EXPECT_EQ(light.volumeNear, 0.0f);
        EXPECT_NEAR(light.volumeFar, c.farZ, 0.01f);
        EXPECT_NEAR(light.light.Position[0], c.position.x, 0.01f);
        EXPECT_NEAR(light.light.Position[1], c.position.y, 0.01f);
        EXPECT_NEAR(light.light.Position[2], c.position.z, 0.01f);
        EXPECT_EQ(light.light.Direction[0], 1.0f);  // only the position moves

        const gfx::D3DMATRIX& p = light.getProjection();
        EXPECT_NEAR(p.m[0][0], 2 / c.width, 1e-6f);
        EXPECT_NEAR(p.m[1][1], 2 / c.height, 1e-6f);
        EXPECT_NEAR(p.m[2][2], 1 / c.farZ, 1e-7f);
        EXPECT_NEAR(p.m[3][2], 0.0f, 1e-7f);

        // The shadow camera sits on the light, looks along it, and uses its projection.
        EXPECT_NEAR(shadow.getPosition().x, c.position.x, 0.01f);
        EXPECT_NEAR(shadow.getDirection().x, 1.0f, 1e-5f);
        EXPECT_NEAR(shadow.getUp().y, 1.0f, 1e-5f);
        EXPECT_NEAR(shadow.getProjectionMatrix().m[1][1], 2 / c.height, 1e-6f);
    }
    // A ground corner lands on the box corner, at the far end.
    CBaseCamera view = downwardCamera(100);
    SceneLight light = sideLight();
    CBaseCamera shadow;
    fitShadowCamera(view, light, shadow, 1.0f);
    const Vector3 q = project(shadow, Vector3(100, 0, 100));
    EXPECT_NEAR(q.x, -1.0f, 1e-4f);
    EXPECT_NEAR(q.y, -1.0f, 1e-4f);
    EXPECT_NEAR(q.z, 1.0f, 1e-4f);
    // The light's own matrices agree with the shadow camera (the view was marked stale).
    Vector3 viaLight;
    const Vector3 corner(100, 0, 100);
    const Matrix4 lightVP = fromD3DMatrix(light.getViewProjection());
    D3DXVec3TransformCoord(&viaLight, &corner, &lightVP);
    EXPECT_NEAR(viaLight.x, q.x, 1e-4f);
    EXPECT_NEAR(viaLight.y, q.y, 1e-4f);
}

TEST(ShadowFit, NoGroundInViewKeepsThePreviousPlacement)
{
    CBaseCamera below = downwardCamera(-50);
    SceneLight light = sideLight();
    light.setShadowVolume(300, 300, 1, 2000);
    CBaseCamera shadow;
    shadow.setPosition(Vector3(7, 8, 9));
    EXPECT_TRUE(shadowReceiverPoints(below, 1.0f).empty());
    EXPECT_FALSE(fitShadowCamera(below, light, shadow, 1.0f));
    EXPECT_EQ(light.light.Position[0], -2000.0f);
    EXPECT_EQ(light.volumeWidth, 300.0f);
    EXPECT_EQ(shadow.getPosition(), Vector3(7, 8, 9));
}

TEST(ShadowFit, AThinBoxIsWidenedSoTheProjectionStaysFinite)
{
    // A needle-thin view: seen from the side, the ground it meets is a point across the light.
    CBaseCamera view = downwardCamera(100, 1e-6f);
    SceneLight light = sideLight();
    CBaseCamera shadow;
    ASSERT_TRUE(fitShadowCamera(view, light, shadow, 1.0f));
    EXPECT_EQ(light.volumeWidth, kMinShadowExtent);
    EXPECT_NEAR(light.volumeHeight, 90.0f, 0.01f);
    const gfx::D3DMATRIX& s = light.getShadowMatrix();
    for (const auto& row : s.m)
        for (float v : row) EXPECT_TRUE(std::isfinite(v));
}

TEST(ShadowFit, AnObliqueViewIsBoundTightlyInLightSpace)
{
    CBaseCamera view;
    view.setFov(0.8f);
    view.setAspect(1.5f);
    view.setNearFar(1.0f, 2000.0f);
    view.lookAt(Vector3(0, 100, -100), Vector3(0, 0, 0), Vector3(0, 1, 0));
    SceneLight light;
    D3DLIGHT9 d;
    const float dir[3] = {-0.3f, -1.0f, 0.5f};
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    d.Position[0] = 300;
    d.Position[1] = 800;
    d.Position[2] = -200;
    for (int i = 0; i < 3; ++i) d.Direction[i] = dir[i] / len;
    light.setLight(d);
    CBaseCamera shadow;
    ASSERT_TRUE(fitShadowCamera(view, light, shadow, 0.2f));

    // Every receiver lies in the box; the box touches them on all four sides; the nearest one sits
    // the margin behind the light's near plane.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const Vector3& p : shadowReceiverPoints(view, 0.2f)) {
        EXPECT_GE(p.y, -1e-3f);
        const Vector3 q = project(shadow, p);
        const float c[3] = {q.x, q.y, q.z};
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::fmin(lo[i], c[i]);
            hi[i] = std::fmax(hi[i], c[i]);
        }
    }
    EXPECT_NEAR(lo[0], -1.0f, 1e-3f);
    EXPECT_NEAR(hi[0], 1.0f, 1e-3f);
    EXPECT_NEAR(lo[1], -1.0f, 1e-3f);
    EXPECT_NEAR(hi[1], 1.0f, 1e-3f);
    EXPECT_NEAR(lo[2] * light.volumeFar, kShadowDepthMargin, 0.1f);
    EXPECT_NEAR(hi[2], 1.0f, 1e-4f);
    EXPECT_NEAR(shadow.getDirection().x, d.Direction[0], 1e-4f);
    EXPECT_NEAR(shadow.getDirection().z, d.Direction[2], 1e-4f);
}
