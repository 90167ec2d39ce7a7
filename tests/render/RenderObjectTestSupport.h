/** @file RenderObjectTestSupport.h A camera with a known view and vector comparisons for the render-object tests. */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/maths/Vector.h"
#include "platform/gfx/Image.h"
#include "render/camera/Camera.h"
#include "render/device/Texture.h"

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

/// Serves solid 4 × 4 pictures by name (colours as ARGB) to the texture container while it lives.
struct SolidPictureFiles {
    std::map<std::string, uint32_t> colours;
    explicit SolidPictureFiles(std::map<std::string, uint32_t> byName) : colours(std::move(byName))
    {
        CTextureContainer::setFileReader([this](const std::string& name, std::vector<uint8_t>& bytes) {
            auto it = colours.find(name);
            if (it == colours.end()) return false;
            const uint32_t c = it->second;
            std::vector<uint8_t> bgra;
            for (int i = 0; i < 16; ++i)
                bgra.insert(bgra.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
            bytes = gfx::encodeTga(bgra.data(), 4, 4, true, false, false);
            return true;
        });
    }
    ~SolidPictureFiles() { CTextureContainer::setFileReader(nullptr); }
};

/// 100 above the origin looking straight down, +x to the right and +z up the screen.
inline CBaseCamera cameraLookingDown(float aspect = 1.0f)
{
    CBaseCamera camera;
    camera.setFov(0.8f);
    camera.setAspect(aspect);
    camera.setNearFar(1.0f, 1000.0f);
    camera.lookAt({0, 100, 0}, {0, 0, 0.001f}, {0, 0, 1});
    return camera;
}

}  // namespace rotest
