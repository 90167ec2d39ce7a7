/** @file SunlitPlateScene.h The stage of the renderer's pixel tests: a sunlit plate under fog, with shadows. */
#pragma once

#include <cstdint>
#include <vector>

#include "core/maths/Vector.h"
#include "render/device/RenderDevice.h"
#include "render/camera/Camera.h"
#include "render/objects/BoxRenderObject.h"
#include "render/scene/SceneManager.h"

namespace rendtest {

/**
 * Sets up `scene` for a pixel test: no post effects, shadows and fog on, one sun from above the left
 * front, a grass-coloured plate of 40 × 40 at height 0 with the octree around it, and a camera named
 * `cameraName` looking from `eye` at `at`.
 */
inline void setUpSunlitPlate(CSceneManager& scene, const char* cameraName, float aspect, const Vector3& eye,
                             const Vector3& at)
{
    scene.setPostProcessingWanted(false);
    scene.setShadowsEnabled(true);
    scene.setFog(true, 0xFF8FA3B8u, 0.004f);
    rend::D3DLIGHT9 sun{};
    sun.Type = 3;
    sun.Diffuse = {1.0f, 0.95f, 0.85f, 1.0f};
    sun.Ambient = {0.3f, 0.32f, 0.38f, 1.0f};
    Vector3 d(0.6f, -1.0f, 0.3f);
    d.normalize();
    sun.Direction[0] = d.x;
    sun.Direction[1] = d.y;
    sun.Direction[2] = d.z;
    sun.Position[1] = 300.0f;
    scene.addLight(sun);
    auto* plate = new CBoxRenderObject(&scene, {40, 0.05f, 40}, 0xFF6E8A55u);
    plate->setPosition({0, -0.05f, 0});
    scene.addRenderObject(8, plate);
    scene.setupVisibilityManager({-100, 100, -50, 50, -100, 100});
    auto* camera = new CGameCamera(cameraName);
    camera->setFov(0.9f);
    camera->setAspect(aspect);
    camera->setNearFar(1.0f, 300.0f);
    camera->lookAt(eye, at, {0, 1, 0});
    scene.setCamera(camera);
}

/// Draws one frame of `scene` and reads it back (B, G, R, A); false when the frame was skipped or not read.
inline bool drawSceneFrame(CSceneManager& scene, std::vector<uint8_t>& bgra, uint32_t& w, uint32_t& h)
{
    scene.beginRender(true);
    if (scene.isFrameSkipped()) return false;
    scene.renderScene();
    scene.endRender();
    return rend::g_device->readRenderTarget(bgra, w, h);
}

}  // namespace rendtest
