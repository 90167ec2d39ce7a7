/** @file LandscapeDraw.cpp Drawing the chunk meshes and the water quads. */
#include "world/LandscapeDraw.h"

#include "core/Matrix.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "render/Camera.h"
#include "render/RenderDevice.h"
#include "render/SceneManager.h"
#include "render/SemanticEffect.h"
#include "world/Landscape.h"

namespace {

// The packed vertex, attribute by attribute (offsets follow from the type sizes).
const gfx::D3DVERTEXELEMENT9 kLandDeclaration[] = {
    {0, 0, gfx::D3DDECLTYPE_FLOAT1, 0, gfx::D3DDECLUSAGE_POSITION, 0},
    {0, 4, gfx::D3DDECLTYPE_SHORT2, 0, gfx::D3DDECLUSAGE_NORMAL, 0},
    {0, 8, gfx::D3DDECLTYPE_D3DCOLOR, 0, gfx::D3DDECLUSAGE_COLOR, 0},
    {0, 12, gfx::D3DDECLTYPE_D3DCOLOR, 0, gfx::D3DDECLUSAGE_COLOR, 1},
    {0, 16, gfx::D3DDECLTYPE_UBYTE4, 0, gfx::D3DDECLUSAGE_TEXCOORD, 0},
    {0, 20, gfx::D3DDECLTYPE_SHORT4, 0, gfx::D3DDECLUSAGE_TEXCOORD, 1},
    gfx::D3DDECL_END(),
};

constexpr uint32_t kWaterFVF = gfx::D3DFVF_XYZ | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;
const uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

const Frustum* cameraFrustum(CSceneManager* scene)
{
    CBaseCamera* camera = scene ? scene->getCamera() : nullptr;
    return camera ? &camera->getFrustum() : nullptr;
}

void setVector(gfx::Effect* fx, const char* name, const float* v)
{
    if (gfx::EffectHandle h = fx->getParameterByName(name)) fx->setVector(h, v);
}

} // namespace

CLandscapeRO::CLandscapeRO(CSceneManager* sceneManager, const CLandscape* landscape)
    : CRenderObject(kKind, sceneManager), m_landscape(landscape)
{
    setEffect(kEffectName);
    setUseEffect(true);
}

CLandscapeRO::~CLandscapeRO() { InvalidateDeviceObjects(); }

gfx::HRESULT CLandscapeRO::InvalidateDeviceObjects()
{
    if (m_declaration) m_declaration->Release();
    m_declaration = nullptr;
    return 0;
}

void CLandscapeRO::Render(rend::SemanticEffect* effect)
{
    m_drawn = 0;
    gfx::Device* device = rend::g_device;
    if (!effect || !device || !m_landscape) return;
    if (!m_declaration && device->CreateVertexDeclaration(kLandDeclaration, &m_declaration) != 0) return;
    const Matrix4 world = Matrix4::identity();
    effect->setWorldMatrix(&world.m[0][0], true);
    gfx::Effect* fx = effect->getEffect();
    CLandscape& land = const_cast<CLandscape&>(*m_landscape);
    const std::array<float, 4> scale = land.landScale(), texScale = land.landTexScale();
    setVector(fx, "vLandScale", scale.data());
    setVector(fx, "vLandTexScale", texScale.data());
    setVector(fx, "vLandDiffuse", land.landscapeDiffuse.data());
    if (gfx::EffectHandle h = fx->getParameterByName("tAtlas")) {
        const TexturePtr& atlas = land.textureSet().GetAtlas();
        fx->setTexture(h, atlas ? atlas->getD3DTexture() : nullptr);
    }
    effect->commitChanges();
    uint32_t previousFVF = 0;
    device->GetFVF(&previousFVF);
    device->SetVertexDeclaration(m_declaration);
    const Frustum* frustum = cameraFrustum(m_sceneManager);
    for (const LandChunk& chunk : m_landscape->chunks()) {
        if (chunk.empty() || chunk.vertices.empty()) continue;
        if (frustum && !frustum->isSphereVisible(chunk.centre, chunk.radius)) continue;
        device->DrawIndexedPrimitiveUP(gfx::D3DPT_TRIANGLELIST, 0, static_cast<uint32_t>(chunk.vertices.size()),
                                       static_cast<uint32_t>(chunk.indices.size() / 3), chunk.indices.data(),
                                       gfx::D3DFMT_INDEX16, chunk.vertices.data(), sizeof(LandVertex));
        ++CSceneManager::immediateDrawCalls();
        if (m_sceneManager) m_sceneManager->addPrimitives(static_cast<int32_t>(chunk.indices.size() / 3));
        ++m_drawn;
    }
    device->SetFVF(previousFVF);
}

CLandWaterRO::CLandWaterRO(CSceneManager* sceneManager, const CLandscape* landscape)
    : CRenderObject(kKind, sceneManager), m_landscape(landscape)
{
    setEffect(CLandWater::kEffectName);
    setUseEffect(true);
}

CLandWaterRO::~CLandWaterRO() = default;

void CLandWaterRO::Render(rend::SemanticEffect* effect)
{
    m_drawn = 0;
    gfx::Device* device = rend::g_device;
    if (!effect || !device || !m_landscape) return;
    const Matrix4 world = Matrix4::identity();
    effect->setWorldMatrix(&world.m[0][0], true);
    gfx::Effect* fx = effect->getEffect();
    CLandWater& water = const_cast<CLandscape&>(*m_landscape).water();
    setVector(fx, "gDeepColour", water.DeepColor.data());
    const std::array<float, 3> f = water.fresnelCoefs();
    const float coefs[4] = {f[0], f[1], f[2], 0};
    setVector(fx, "vFresnelCoefs", coefs);
    effect->commitChanges();
    uint32_t previousFVF = 0;
    device->GetFVF(&previousFVF);
    device->SetFVF(kWaterFVF);
    const Frustum* frustum = cameraFrustum(m_sceneManager);
    for (const LandChunk& chunk : m_landscape->chunks()) {
        if (!chunk.water.built) continue;
        if (frustum && !frustum->isSphereVisible(chunk.water.centre, chunk.water.radius)) continue;
        device->DrawIndexedPrimitiveUP(gfx::D3DPT_TRIANGLELIST, 0, 4, 2, kQuadIndices, gfx::D3DFMT_INDEX16,
                                       chunk.water.vertices.data(), sizeof(LandWaterVertex));
        ++CSceneManager::immediateDrawCalls();
        if (m_sceneManager) m_sceneManager->addPrimitives(2);
        ++m_drawn;
    }
    device->SetFVF(previousFVF);
}
