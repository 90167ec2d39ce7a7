/** @file DemoScene.cpp The demo scene and the renderer set-up it is drawn with. */
#include "render/scene/DemoScene.h"

#include <cmath>
#include <cstdlib>

#include "core/diag/LogStream.h"
#include "engine/vfs/ArchiveFS.h"
#include "engine/vfs/VFSManager.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/EffectGLDevice.h"
#include "platform/gfx/Image.h"
#include "render/objects/BoxRenderObject.h"
#include "render/camera/Camera.h"
#include "render/effects/EffectSystem.h"
#include "render/scene/FrameParams.h"
#include "render/draw/GfxDrawDevice.h"
#include "render/model/Mesh.h"
#include "render/model/MeshContainer.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/device/RenderDevice.h"
#include "render/effects/SceneLight.h"
#include "render/scene/SceneManager.h"
#include "render/device/Texture.h"

namespace rend {

namespace {

// The scene list the demo's objects go to.
constexpr int kSolidList = 8;

constexpr float kCircleRadius = 34.0f;
constexpr float kCameraHeight = 15.0f;
constexpr float kTurnPerSecond = 0.4f;  // radians
constexpr float kHouseScale = 2.0f;      // the test house is 4 × 6; twice that stands beside the boxes

} // namespace

DemoRenderer::DemoRenderer(gfx::Device* device, const std::string& dataFolder) : m_device(device)
{
    m_files = std::make_unique<VFS::VFSManager>();
    VFS::ArchiveFS::ScanDirectory(*m_files, dataFolder, ".svn");
    // A null device leaves this false without looking at the data. The result is only recorded:
    // the rest of the set-up runs either way, so ready() has to be asked before the renderer is
    // used.
    m_ready = device && m_files->getFile("Common.fx", VFS::VFSManager::ByName);
    m_effects = std::make_unique<gfx::EffectGLDevice>(device);
    m_draws = std::make_unique<GfxDrawDevice>(device);
    // The effect system is handed plain pointers to both adapters, so the destructor shuts it down
    // before it resets either of them.
    EffectSystem::startup(m_effects.get(), m_draws.get());
    m_textures = std::make_unique<CTextureContainer>();
    registerMeshResources();
    m_meshes = std::make_unique<MeshContainer>();
    Render::acquireSurfaces();
}

DemoRenderer::~DemoRenderer()
{
    // Models keep blocks of the shared pools that the effect system's shutdown takes down.
    if (m_meshes) m_meshes->releaseAll();
    EffectSystem::shutdown();
    releaseFrameTextures();  // before the container lets its textures go
    CObjFileRenderObject::releaseSharedTextures();
    m_meshes.reset();  // mesh buffers and textures go back before their containers and the draw device
    m_textures.reset();
    // This has to run after the containers are gone but before the adapters are. That is why the
    // members are reset by hand: their automatic destruction would start only after the whole
    // body.
    Render::shutdown();
    m_draws.reset();
    m_effects.reset();
    m_files.reset();
}

// The device and the effect adapter are borrowed from the renderer, so the renderer has to outlive
// the scene.
DemoScene::DemoScene(const DemoRenderer& renderer) : m_device(renderer.device())
{
    m_scene = std::make_unique<CSceneManager>(m_device, renderer.effects());
    m_scene->setPostProcessingWanted(true);
    m_scene->setShadowsEnabled(true);
    if (!m_scene->setPostEffect(kPostEffect)) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "DemoScene: the post effect \"" << kPostEffect << "\" is not usable; the frame is shown as drawn";
        OCC::LogStream::endl(log);
        m_scene->setPostProcessingWanted(false);
    }
    // The sky is the fog colour: the frame clears with it and the far boxes fade into it.
    m_scene->setFog(true, 0xFF8FA3B8u, 0.012f);
    // The braces zero the fields not set here. White diffuse and ambient leave the light's colours
    // untinted.
    gfx::D3DMATERIAL9 material{};
    material.Diffuse = {1, 1, 1, 1};
    material.Ambient = {1, 1, 1, 1};
    m_scene->setSceneMaterial(material);

    auto* camera = new CGameCamera("demo");
    camera->setFov(0.9f);
    camera->setAspect(static_cast<float>(kWidth) / static_cast<float>(kHeight));
    camera->setNearFar(1.0f, 400.0f);
    m_scene->setCamera(camera);
    // This must follow setCamera: setTime fetches the camera from the scene and does nothing when
    // there is none.
    setTime(0.0f);

    addLight();
    addBoxes();
    addHouse();
}

// m_boxes and m_house point at objects of the scene manager, so they are not deleted here and
// dangle once it is reset.
DemoScene::~DemoScene() { m_scene.reset(); }

void DemoScene::addLight()
{
    D3DLIGHT9 sun;
    sun.Type = 3;  // directional
    sun.Diffuse = {1.0f, 0.94f, 0.82f, 1.0f};
    sun.Ambient = {0.32f, 0.34f, 0.4f, 1.0f};
    // The vector has length 1.19 and becomes about (0.46, -0.84, 0.29). It runs from the sun to
    // the ground; writeGlobalParams negates it for the shaders that want the opposite sense.
    Vector3 d(0.55f, -1.0f, 0.35f);
    d.normalize();
    sun.Direction[0] = d.x;
    sun.Direction[1] = d.y;
    sun.Direction[2] = d.z;
    sun.Position[1] = 300.0f;
    m_scene->addLight(sun);
}

void DemoScene::addBoxes()
{
    // Positions are box centres, so a centre height equal to the half height stands a box on the
    // plate: 2.5 - 2.5 = 0. The plate has to stay the first entry, because the loop recognises it
    // by m_boxes still being empty.
    const struct {
        Vector3 position, halfExtents;
        uint32_t colour;
    } boxes[] = {
        {{0.0f, -0.05f, 0.0f}, {26.0f, 0.05f, 26.0f}, 0xFF6E8A55u},  // the ground plate, its top at 0
        {{-7.0f, 2.5f, 1.0f}, {2.5f, 2.5f, 2.5f}, 0xFFC8402Cu},
        {{6.0f, 3.5f, -5.0f}, {1.8f, 3.5f, 1.8f}, 0xFF3A66C8u},
        {{3.0f, 1.2f, 8.0f}, {3.5f, 1.2f, 2.0f}, 0xFFE0C040u},
    };
    for (const auto& b : boxes) {
        auto* box = new CBoxRenderObject(m_scene.get(), b.halfExtents, b.colour);
        box->setPosition(b.position);
        // The plate only receives: it lies below every caster.
        box->setCastsShadow(!m_boxes.empty());
        m_scene->addRenderObject(kSolidList, box);
        // Appending before setCastsShadow is called would make the plate a caster too.
        m_boxes.push_back(box);
    }
}

void DemoScene::addHouse()
{
    m_house = new CObjFileRenderObject(m_scene.get(), kHouseFile, "", "", true, kHouseScale);
    m_house->setEffect("Default");
    m_house->setPosition(Vector3(-3.0f, 0.0f, -11.0f));
    m_scene->addRenderObject(kSolidList, m_house);
}

void DemoScene::setTime(float seconds)
{
    CGameCamera* camera = m_scene->getCamera();
    if (!camera) return;
    // At time 0 the angle is 0.6 and the eye is near (19.2, 15, -28.1); at 2.5 s the angle is 1.6
    // and the eye is near (34, 15, 1).
    const float a = 0.6f + kTurnPerSecond * seconds;
    const Vector3 eye(kCircleRadius * std::sin(a), kCameraHeight, -kCircleRadius * std::cos(a));
    camera->lookAt(eye, Vector3(0.0f, 2.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f));
}

bool DemoScene::renderFrame()
{
    m_scene->beginRender(true);
    // Whether the frame is skipped is known only after beginRender. Such a frame gets neither
    // renderScene nor endRender.
    if (m_scene->isFrameSkipped() || CSceneManager::isDeviceLost()) return false;
    m_scene->renderScene();
    m_scene->endRender();
    return true;
}

bool DemoScene::renderFrames(float seconds)
{
    setTime(0.0f);
    const bool first = renderFrame();
    setTime(seconds);
    // renderFrame stands on the left of && so that the second frame is drawn even when the first
    // one failed.
    return renderFrame() && first;
}

bool DemoScene::readFrame(std::vector<uint8_t>& bgra, uint32_t& width, uint32_t& height) const
{
    return m_device && m_device->readRenderTarget(bgra, width, height);
}

bool DemoScene::saveFrame(const std::string& path) const
{
    std::vector<uint8_t> bgra;
    uint32_t w = 0, h = 0;
    return readFrame(bgra, w, h) && gfx::writePng(path, w, h, bgra.data());
}

HeadlessDevice::HeadlessDevice(const std::string& title, uint32_t width, uint32_t height)
{
    m_window = gfx::Window::create(title, int(width), int(height), false);
    if (m_window) m_d3d = gfx::Direct3D::create();
    gfx::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
    pp.Windowed = true;
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    pp.PresentationInterval = gfx::D3DPRESENT_INTERVAL_IMMEDIATE;
    // Without a window m_d3d is still null, so the test stops before CreateDevice is reached.
    if (!m_d3d || gfx::FAILED(m_d3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, m_window.get(),
                                                  gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &m_device)))
        m_device = nullptr;
    // The three globals are set together or are all null. After a failure the members may still
    // hold a window and a Direct3D object, which the destructor cleans up.
    g_device = m_device;
    g_d3d = m_device ? m_d3d : nullptr;
    g_window = m_device ? m_window.get() : nullptr;
}

HeadlessDevice::~HeadlessDevice()
{
    // The globals are cleared first so that they never point at released objects. The device goes
    // before the Direct3D object that made it, and the window goes last, as a member destroyed
    // after this body.
    g_device = nullptr;
    g_d3d = nullptr;
    g_window = nullptr;
    if (m_device) m_device->Release();
    if (m_d3d) m_d3d->Release();
}

ImageDifference compareImages(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, uint32_t width,
                              uint32_t height, int channelTolerance)
{
    ImageDifference d;
    // Widening before the multiplication keeps a large image from overflowing 32 bits.
    const size_t bytes = size_t(width) * height * 4;
    d.sizesMatch = a.size() == bytes && b.size() == bytes;
    // Mismatched sizes also return zero differences, so callers must check sizesMatch before
    // trusting the counts. Two empty images match, and leaving here avoids a division by zero
    // below.
    if (!d.sizesMatch || bytes == 0) return d;
    uint64_t sum = 0;
    for (size_t p = 0; p < bytes; p += 4) {
        bool differs = false;
        for (size_t c = 0; c < 3; ++c) {
            const int diff = std::abs(int(a[p + c]) - int(b[p + c]));
            sum += uint64_t(diff);
            // A difference equal to the tolerance does not count the pixel, yet it is still part
            // of the mean.
            differs = differs || diff > channelTolerance;
        }
        if (differs) ++d.differingPixels;
    }
    // For a 2 × 1 image whose first pixel differs by 3, 0 and 6, the sum is 9 over 6 channels, a
    // mean of 1.5; with a tolerance of 4 one pixel is counted.
    d.meanChannelDifference = double(sum) / double(size_t(width) * height * 3);
    return d;
}

} // namespace rend
