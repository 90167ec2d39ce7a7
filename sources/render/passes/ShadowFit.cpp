/** @file ShadowFit.cpp The shadow fit: clip the near view frustum to the ground, bound it in light space. */
#include "render/passes/ShadowFit.h"

#include "render/camera/Camera.h"
#include "render/device/D3DXMath.h"
#include "render/effects/SceneLight.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rend {

namespace {

// Near quad 0–3, far quad 4–7 (same corner order), then the four side edges.
constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

float widened(float extent) { return std::fabs(extent) < kMinShadowExtent ? kMinShadowExtent : extent; }

} // namespace

std::vector<Vector3> shadowReceiverPoints(const CBaseCamera& view, float distanceFactor)
{
    Vector3 corners[8];
    getCameraFrustumCorners(corners, view, distanceFactor);
    Matrix4 toWorld;
    const Matrix4 v = view.getViewMatrix();
    if (!D3DXMatrixInverse(&toWorld, nullptr, &v)) return {};
    for (Vector3& c : corners) D3DXVec3TransformCoord(&c, &c, &toWorld);

    // The ground: the plane through three points of y = 0, normal up.
    const Vector3 g0(0, 0, 0), g1(-10, 0, 10), g2(10, 0, 10);
    Plane ground;
    D3DXPlaneFromPoints(&ground, &g0, &g1, &g2);
    auto height = [&](const Vector3& p) { return ground.a * p.x + ground.b * p.y + ground.c * p.z + ground.d; };

    std::vector<Vector3> points;
    points.reserve(24);
    for (const auto& e : kEdges) {
        const Vector3& p0 = corners[e[0]];
        const Vector3& p1 = corners[e[1]];
        const float d0 = height(p0), d1 = height(p1);
        if (d0 <= 0 && d1 <= 0) continue;
        if (d0 < 0 || d1 < 0) {
            // Exactly one end is below: keep the crossing and the end above.
            const Vector3 cut = p0 + (p1 - p0) * (d0 / (d0 - d1));
            points.push_back(d0 < 0 ? cut : p0);
            points.push_back(d0 < 0 ? p1 : cut);
        } else {
            points.push_back(p0);
            points.push_back(p1);
        }
    }
    return points;
}

bool fitShadowCamera(const CBaseCamera& view, SceneLight& light, CBaseCamera& shadowCamera, float distanceFactor, float margin)
{
    const std::vector<Vector3> points = shadowReceiverPoints(view, distanceFactor);
    if (points.empty()) return false;

    constexpr float kHuge = std::numeric_limits<float>::max();
    const Matrix4 v1 = fromD3DMatrix(light.getView());
    float minX = kHuge, maxX = -kHuge;
    for (const Vector3& p : points) {
        Vector3 q;
        D3DXVec3TransformCoord(&q, &p, &v1);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
    }
    const float width = widened(maxX - minX);
    const float centreX = (minX + maxX) / 2;

    // The light's axes are the columns of its view rotation. The second look-at
    // looks along −x, so its first coordinate is the depth along the light and
    // its second the light's own y.
    const Vector3 x(v1.m[0][0], v1.m[1][0], v1.m[2][0]);
    const Vector3 y(v1.m[0][1], v1.m[1][1], v1.m[2][1]);
    const Vector3 z(v1.m[0][2], v1.m[1][2], v1.m[2][2]);
    const Vector3 position(light.light.Position[0], light.light.Position[1], light.light.Position[2]);
    const Vector3 at = position - x;
    Matrix4 v2;
    D3DXMatrixLookAtLH(&v2, &position, &at, &y);
    float minD = kHuge, maxD = -kHuge, minY = kHuge, maxY = -kHuge;
    for (const Vector3& p : points) {
        Vector3 q;
        D3DXVec3TransformCoord(&q, &p, &v2);
        minD = std::min(minD, q.x);
        maxD = std::max(maxD, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    const float height = widened(maxY - minY);
    const float centreY = (minY + maxY) / 2;

    const Vector3 placed = position + x * centreX + y * centreY + z * (minD - margin);
    light.light.Position[0] = placed.x;
    light.light.Position[1] = placed.y;
    light.light.Position[2] = placed.z;
    light.setShadowVolume(width, height, 0.0f, margin + (maxD - minD));
    light.viewStale = 1;
    const Matrix4 projection = fromD3DMatrix(light.getProjection());

    shadowCamera.setPosition(placed);
    shadowCamera.setAxes(x, y, z);
    shadowCamera.setProjectionMatrix(projection);
    return true;
}

} // namespace rend
