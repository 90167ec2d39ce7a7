/** @file LandscapeDraw.cpp Drawing the chunk meshes and the water quads. */
#include "world/LandscapeDraw.h"

#include "core/maths/Matrix.h"
#include "platform/gfx/Effect.h"
#include "render/draw/BufferPool.h"
#include "render/camera/Camera.h"
#include "render/draw/DrawDevice.h"
#include "render/scene/SceneManager.h"
#include "render/effects/SemanticEffect.h"
#include "world/Landscape.h"

namespace {

/// Draws one pooled geometry; false without one.
bool drawGeometry(const std::shared_ptr<rend::Geometry>& geometry, CSceneManager* scene)
{
    // A chunk without pooled geometry is skipped, and the false keeps it out of the caller's
    // count.
    if (!geometry) return false;
    geometry->bind();
    const uint32_t primitives = geometry->draw();
    ++CSceneManager::bufferDrawCalls();
    if (scene) scene->addPrimitives(static_cast<int32_t>(primitives));
    return true;
}

// Null without a scene or camera, which the Render methods take as "do not cull" rather than "draw
// nothing".
const Frustum* cameraFrustum(CSceneManager* scene)
{
    CBaseCamera* camera = scene ? scene->getCamera() : nullptr;
    return camera ? &camera->getFrustum() : nullptr;
}

void setVector(gfx::Effect* fx, const char* name, const float* v)
{
    // An effect that lacks the parameter is left as it is, so one missing name does not stop the
    // drawing.
    if (gfx::EffectHandle h = fx->getParameterByName(name)) fx->setVector(h, v);
}

} // namespace

CLandscapeRO::CLandscapeRO(CSceneManager* sceneManager, const CLandscape* landscape)
    : CRenderObject(kKind, sceneManager), m_landscape(landscape)
{
    setEffect(kEffectName);
    setUseEffect(true);
}

CLandscapeRO::~CLandscapeRO() = default;

void CLandscapeRO::Render(rend::SemanticEffect* effect)
{
    // Reset before the early return, so a frame that draws nothing reports 0 instead of the
    // previous count.
    m_drawn = 0;
    if (!effect || !rend::DrawDevice::current() || !m_landscape) return;
    // The chunks need no placement of their own: the effect works out x and z from the grid column
    // and row with vLandScale.
    const Matrix4 world = Matrix4::identity();
    effect->setWorldMatrix(&world.m[0][0], true);
    gfx::Effect* fx = effect->getEffect();
    // The cast is needed because textureSet() has no const form.
    CLandscape& land = const_cast<CLandscape&>(*m_landscape);
    const std::array<float, 4> scale = land.landScale(), texScale = land.landTexScale();
    setVector(fx, "vLandScale", scale.data());
    setVector(fx, "vLandTexScale", texScale.data());
    setVector(fx, "vLandDiffuse", land.landscapeDiffuse.data());
    if (gfx::EffectHandle h = fx->getParameterByName("tAtlas")) {
        const TexturePtr& atlas = land.textureSet().GetAtlas();
        // Without an atlas the parameter is set to null, so no texture from an earlier draw stays
        // bound to it.
        fx->setTexture(h, atlas ? atlas->getD3DTexture() : nullptr);
    }
    // The parameters are the same for all chunks, so they are set once and committed before the
    // first draw.
    effect->commitChanges();
    const Frustum* frustum = cameraFrustum(m_sceneManager);
    for (const LandChunk& chunk : m_landscape->chunks()) {
        if (chunk.empty() || (frustum && !frustum->isSphereVisible(chunk.centre, chunk.radius))) continue;
        // Adds 1 or 0, so only chunks that really drew are counted.
        m_drawn += drawGeometry(chunk.geometry, m_sceneManager);
    }
}

CLandWaterRO::CLandWaterRO(CSceneManager* sceneManager, const CLandscape* landscape)
    : CRenderObject(kKind, sceneManager), m_landscape(landscape)
{
    setEffect(CLandWater::kEffectName);
    setUseEffect(true);
}

CLandWaterRO::~CLandWaterRO() = default;

// Follows the same steps as the ground pass, but picks chunks by their water alone.
void CLandWaterRO::Render(rend::SemanticEffect* effect)
{
    m_drawn = 0;
    if (!effect || !rend::DrawDevice::current() || !m_landscape) return;
    const Matrix4 world = Matrix4::identity();
    effect->setWorldMatrix(&world.m[0][0], true);
    gfx::Effect* fx = effect->getEffect();
    CLandWater& water = const_cast<CLandscape&>(*m_landscape).water();
    setVector(fx, "gDeepColour", water.DeepColor.data());
    const std::array<float, 3> f = water.fresnelCoefs();
    // Padded to four floats because setVector takes a whole four-component vector.
    const float coefs[4] = {f[0], f[1], f[2], 0};
    setVector(fx, "vFresnelCoefs", coefs);
    effect->commitChanges();
    const Frustum* frustum = cameraFrustum(m_sceneManager);
    for (const LandChunk& chunk : m_landscape->chunks()) {
        // The water has its own bounding sphere, so it can be drawn while the ground of the same
        // chunk is culled, and the other way round.
        if (!chunk.water.built || (frustum && !frustum->isSphereVisible(chunk.water.centre, chunk.water.radius))) continue;
        m_drawn += drawGeometry(chunk.waterGeometry, m_sceneManager);
    }
}
