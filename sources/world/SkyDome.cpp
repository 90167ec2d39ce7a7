/** @file SkyDome.cpp The sky dome that follows the camera. */
#include "world/SkyDome.h"

#include <cmath>

#include "core/config/CoreCVars.h"
#include "core/config/CVar.h"
#include "platform/gfx/Device.h"
#include "render/camera/Camera.h"
#include "render/device/D3DXMath.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/device/RenderDevice.h"
#include "render/scene/SceneManager.h"

SkyDomeRO::SkyDomeRO(CSceneManager* sceneManager) : CRenderObject(kKind, sceneManager)
{
    if (cvars::w_bgShowSkydome && !cvars::w_bgShowSkydome->getBool()) return;
    if (!sceneManager) return;
    m_mesh = new CObjFileRenderObject(sceneManager, kMeshFile, kMeshFolder, "", false, -1.0f);
    if (!m_mesh->getMesh()) {
        // No dome in the data: the sky stays the clear colour.
        delete m_mesh;
        m_mesh = nullptr;
        return;
    }
    sceneManager->addRenderObject(1, m_mesh);
    // The dome draws the mesh itself, with its own planes; the list must not draw it again.
    m_mesh->setVisible(false);
    m_mesh->setRenderState(gfx::D3DRS_ZENABLE, 1);
    // The dome is drawn before the ground with planes of its own: depths it wrote would be measured on another scale
    // than the ground's, and the far ground, failing against them, would end in a curve with sky beyond. The sky is
    // the backdrop: it hides nothing.
    m_mesh->setRenderState(gfx::D3DRS_ZWRITEENABLE, 0);
    m_mesh->setRenderState(gfx::D3DRS_FOGENABLE, 0);
    m_mesh->setRenderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    m_mesh->setRenderState(gfx::D3DRS_ALPHATESTENABLE, 0);
}

SkyDomeRO::~SkyDomeRO() = default;

void SkyDomeRO::Render_cam(CBaseCamera* camera)
{
    if (!m_mesh || !camera) return;
    gfx::Device* device = rend::g_device;
    const float savedNear = camera->getNear(), savedFar = camera->getFar();
    camera->setNearFar(kNear, kFar);
    camera->updateProjection();
    if (m_sceneManager) m_sceneManager->setupGlobalParams(camera);
    if (device) {
        const gfx::D3DMATRIX projection = toD3DMatrix(camera->getProjectionMatrix());
        device->SetTransform(gfx::D3DTS_PROJECTION, &projection);
        device->SetSamplerState(0, gfx::D3DSAMP_MINFILTER, gfx::D3DTEXF_LINEAR);
        device->SetSamplerState(0, gfx::D3DSAMP_MAGFILTER, gfx::D3DTEXF_LINEAR);
    }
    m_mesh->setPosition(camera->getPosition() - Vector3(0, kSink, 0));
    if (m_mesh->applyStates()) {
        m_mesh->Render_cam(camera);
        m_mesh->restoreStates();
    }
    camera->setNearFar(savedNear, savedFar);
    camera->updateProjection();
    if (m_sceneManager) m_sceneManager->setupGlobalParams(camera);
    if (device) {
        const gfx::D3DMATRIX projection = toD3DMatrix(camera->getProjectionMatrix());
        device->SetTransform(gfx::D3DTS_PROJECTION, &projection);
    }
}

MeshFile::Data makeSkyDomeMesh(float radius, int rings, int segments, uint32_t horizon, uint32_t zenith,
                               const std::string& texture)
{
    MeshFile::Data d;
    MeshFile::Material m;
    m.name = "sky";
    m.texture = texture;
    m.firstFlag = true;
    m.specular = false;
    d.materials.push_back(m);
    auto mix = [&](float t) {
        uint32_t out = 0;
        for (int s = 0; s < 32; s += 8) {
            const float a = (horizon >> s) & 0xFF, b = (zenith >> s) & 0xFF;
            out |= static_cast<uint32_t>(std::lround(a + (b - a) * t)) << s;
        }
        return out;
    };
    const float kPi = 3.14159265f;
    for (int r = 0; r <= rings; ++r) {
        // From a little below the horizon (the dome sits 500 under the eye) up to the zenith.
        const float t = static_cast<float>(r) / rings;
        const float elevation = -0.1f + t * (kPi * 0.5f + 0.1f);
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * s / segments;
            const Vector3 p(std::cos(elevation) * std::cos(a), std::sin(elevation), std::cos(elevation) * std::sin(a));
            d.addVertex(p * radius, p * -1.0f, static_cast<float>(s) / segments, 1.0f - t, mix(t));
        }
    }
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const uint16_t i0 = static_cast<uint16_t>(r * (segments + 1) + s), i1 = i0 + 1;
            const uint16_t i2 = static_cast<uint16_t>(i0 + segments + 1), i3 = i2 + 1;
            d.addTriangle(i0, i2, i1, 0);
            d.addTriangle(i1, i2, i3, 0);
        }
    d.fitMirroredBox();
    return d;
}
