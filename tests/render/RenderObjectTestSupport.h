/** @file RenderObjectTestSupport.h A camera with a known view and vector comparisons for the render-object tests. */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "core/maths/Vector.h"
#include "render/camera/Camera.h"

namespace rotest {

/// At the origin looking down +z with a 90° field of view over a square view.
inline CBaseCamera cameraAlongZ(float nearDist = 1.0f, float farDist = 1000.0f)
{
    CBaseCamera camera;
    camera.setFov(float(M_PI) / 2.0f);
    camera.setAspect(1.0f);
    camera.setNearFar(nearDist, farDist);
    camera.updateProjection();
    camera.lookAt(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(0, 1, 0));
    return camera;
}

inline void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace rotest
