/** @file LandscapeView.cpp Drawing a map's landscape for pictures and pixel tests. */
#include "world/LandscapeView.h"

#include "platform/gfx/Device.h"
#include "platform/gfx/EffectGLDevice.h"
#include "platform/gfx/Image.h"
#include "render/camera/Camera.h"
#include "render/scene/DemoScene.h"
#include "render/effects/SceneLight.h"
#include "render/scene/SceneManager.h"
#include "world/Landscape.h"
#include "world/LandscapeFile.h"

LandscapeView::LandscapeView(const rend::DemoRenderer& renderer, const std::string& mapFile, Camera camera)
    : m_device(renderer.device())
{
    m_scene = std::make_unique<CSceneManager>(m_device, renderer.effects());
    m_scene->setPostProcessingWanted(false);
    m_scene->setShadowsEnabled(false);
    // Haze the colour of the sky's horizon, so the far edge of the map melts into it.
    m_scene->setFog(true, 0xFFB4C8DCu, 0.0012f);
    gfx::D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    m_scene->setSceneMaterial(material);

    rend::D3DLIGHT9 sun;
    sun.Type = 3;  // directional
    sun.Diffuse = {1.0f, 0.95f, 0.85f, 1.0f};
    sun.Ambient = {0.36f, 0.38f, 0.44f, 1.0f};
    Vector3 d(0.6f, -0.8f, 0.3f);
    d.normalize();
    sun.Direction[0] = d.x;
    sun.Direction[1] = d.y;
    sun.Direction[2] = d.z;
    m_scene->addLight(sun);

    auto* cam = new CGameCamera("landscape");
    cam->setFov(0.9f);
    cam->setAspect(static_cast<float>(kWidth) / static_cast<float>(kHeight));
    cam->setNearFar(2.0f, 3000.0f);
    m_scene->setCamera(cam);

    m_landscape = std::make_unique<CLandscape>(m_scene.get());
    // The environment a map's description would set: clear, slightly green water.
    CLandWater& water = m_landscape->water();
    water.DeepColor = {0.12f, 0.26f, 0.30f, 0.82f};
    water.ShallowColor = {0.30f, 0.45f, 0.45f, 1.0f};
    m_loaded = loadLandscapeFile(*m_landscape, mapFile);
    if (m_loaded) m_landscape->BuildGeometry();
    placeCamera(camera);
}

LandscapeView::~LandscapeView()
{
    m_landscape.reset();  // takes its draw objects out of the scene first
    m_scene.reset();
}

void LandscapeView::placeCamera(Camera camera)
{
    CGameCamera* cam = m_scene->getCamera();
    const float w = m_landscape->heights().width() * m_landscape->tileSize();
    const Vector3 centre(w * 0.5f, 55.0f, -w * 0.5f);
    if (camera == Camera::TopDown) {
        m_scene->setFog(false, 0, 0.0f);  // seen from high above, the haze would veil the whole map
        cam->lookAt(centre + Vector3(0, w * 0.95f, 0), centre, Vector3(0, 0, 1));
    } else {
        cam->lookAt(centre + Vector3(-w * 0.22f, w * 0.2f, w * 0.3f), centre + Vector3(w * 0.05f, 0, -w * 0.08f),
                    Vector3(0, 1, 0));
    }
}

bool LandscapeView::renderFrame()
{
    m_scene->beginRender(true);
    if (m_scene->isFrameSkipped() || CSceneManager::isDeviceLost()) return false;
    m_scene->renderScene();
    m_scene->endRender();
    return true;
}

bool LandscapeView::readFrame(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height) const
{
    return m_device && m_device->readRenderTarget(bgra, width, height);
}

bool LandscapeView::saveFrame(const std::string& path) const
{
    std::vector<uint8_t> bgra;
    uint32_t w = 0, h = 0;
    return readFrame(bgra, w, h) && gfx::writePng(path, w, h, bgra.data());
}
