/** @file SceneShadows.cpp The scene manager's render targets, shadow fit and shadow pass. */
#include "render/scene/SceneManager.h"

#include "core/config/CoreCVars.h"
#include "render/camera/Camera.h"
#include "render/draw/DrawDevice.h"
#include "render/draw/DrawQueue.h"
#include "render/passes/PostEffectTargets.h"
#include "render/objects/Renderable.h"
#include "render/passes/ShadowFit.h"
#include "render/passes/ShadowPass.h"
#include "render/passes/ShadowTargets.h"

namespace {

/// Draw-queue pass category of shadow casters.
constexpr int kShadowcastCategory = 2;

} // namespace

gfx::HRESULT CSceneManager::createShadowTargets()
{
    rend::ShadowTargetState state;
    state.depthTexture = m_depthTexture;
    state.width = m_shadowMapWidth;
    state.height = m_shadowMapHeight;
    rend::createShadowTargets(m_renderTargets, state);
    m_hardwareShadowMaps = state.hardwareShadowMaps;
    m_depthTexture = state.depthTexture;
    return 0;
}

gfx::HRESULT CSceneManager::createTempTarget() { return rend::createTempTarget(m_renderTargets); }

gfx::HRESULT CSceneManager::createScreenTargets()
{
    rend::ScreenQuadVertex quad[4];
    rend::createScreenTargets(m_renderTargets, quad);
    for (size_t i = 0; i < 4; ++i) m_screenQuad[i] = {quad[i].x, quad[i].y, quad[i].z, quad[i].u, quad[i].v};
    return 0;
}

void CSceneManager::fitShadowCamera(CGameCamera* viewCamera, rend::SceneLight* light)
{
    if (!viewCamera || !light || !m_shadowCamera) return;
    const float f = cvars::w_shDistFactor ? cvars::w_shDistFactor->getFloat() : 0.2f;
    rend::fitShadowCamera(*viewCamera, *light, *m_shadowCamera, f, m_shadowDepthMargin);
}

void CSceneManager::renderShadowPass()
{
    rend::ShadowTargetState state;
    state.depthTexture = m_depthTexture;
    // The map is still bound and cleared white with shadows off, so shaders that read it see "lit".
    if (!rend::beginShadowPass(state)) return;
    // A light without a usable volume (a configuration that never set one) would fill the shadow
    // matrices with infinities; its casters are not drawn and the map stays white.
    const rend::SceneLight* sun = getLight(0);
    if (m_shadowsEnabled && (!sun || rend::shadowVolumeUsable(*sun))) {
        renderShadows();
        renderModelInstanceShadows();
    }
    rend::endShadowPass();
}

void CSceneManager::renderShadows()
{
    PROFILE_SCOPE("CSceneManager::renderShadows");
    // Entries of objects removed during the frame are null: they have no effects and are skipped.
    rend::drawShadowCasters(
        m_shadowCasters, [](Scene::Renderable* o) { return o ? o->getEffect() : nullptr; },
        [](Scene::Renderable* o) { return o ? o->getShadowEffect() : nullptr; },
        [](Scene::Renderable* o, rend::SemanticEffect* e) { o->Render(e); });
}

void CSceneManager::renderModelInstanceShadows()
{
    if (!m_visibilityMgr || !m_shadowCamera) return;
    PROFILE_SCOPE("new render shadows");
    ModelInstancePasses& passes = modelInstancePasses();
    setupGlobalParams(m_shadowCamera);
    findModelInstances(passes, *m_shadowCamera);
    rend::DrawQueue& queue = rend::DrawQueue::instance();
    // A full queue is flushed as the code below flushes it, and the collecting goes on.
    queue.setFlushWhenFull(kShadowcastCategory, false);
    passes.collectBucket(*this, 2, 0);
    queue.flush(kShadowcastCategory, false);
    queue.setFlushWhenFull(kShadowcastCategory, true);
    passes.collectBucket(*this, 7, 0);
    passes.collectBucket(*this, 12, 0);
    queue.flush(kShadowcastCategory, true);
    queue.clearFlushWhenFull();
    if (rend::DrawDevice* device = rend::DrawDevice::current()) device->clearShaders();
}
