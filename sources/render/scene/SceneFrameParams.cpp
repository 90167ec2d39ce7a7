/** @file SceneFrameParams.cpp The scene manager's frame shader inputs: its fields gathered and written through FrameParams.h. */
#include "render/scene/SceneManager.h"

#include "core/diag/Profiler.h"
#include "platform/gfx/Device.h"
#include "render/camera/Camera.h"
#include "render/scene/FrameParams.h"
#include "render/device/RenderDevice.h"
#include "render/effects/SemanticEffect.h"

void CSceneManager::setupGlobalParams(const CBaseCamera* camera)
{
    PROFILE_SCOPE("setup global params");
    if (!camera) return;
    rend::GlobalParamInputs in;
    in.camera = camera;
    in.sun = getLight(0);
    in.shadowCamera = m_shadowCamera;
    in.shadowMapWidth = m_shadowMapWidth;
    in.hardwareShadowMaps = m_hardwareShadowMaps;
    in.depthTexture = m_depthTexture;
    in.time = accumulatedTime();
    in.landscape = rend::currentLandscape();
    in.cells = rend::landscapeCellSizes();
    rend::writeGlobalParams(in);
}

void CSceneManager::setupCommonParams(const CBaseCamera* camera)
{
    if (!m_commonEffect) return;
    rend::CommonParamInputs in;
    in.camera = camera;
    in.sun = getLight(0);
    in.material = &m_sceneMaterial;
    in.shadowMapWidth = m_shadowMapWidth;
    in.shadowMapHeight = m_shadowMapHeight;
    in.hardwareShadowMaps = m_hardwareShadowMaps;
    in.depthTexture = m_depthTexture;
    in.fog = {m_fogEnabled, m_fogColour, m_fogDensity};
    for (int i = 0; i < 4; ++i) {
        in.luminanceFactor[i] = m_luminanceFactor[i];
        in.bloomSaturation[i] = m_bloomSaturation[i];
        in.brightnessFactor[i] = m_brightnessFactor[i];
    }
    rend::writeCommonEffectParams(*m_commonEffect, in);
    setupLocalLights(camera);
    // The frame sets the reciprocal shadow-map sizes once more after the fog states; fog touches no
    // effect value, so doing it here gives the shaders the same inputs.
    m_commonEffect->setShadowMapWidth(static_cast<float>(m_shadowMapWidth));
    m_commonEffect->setShadowMapHeight(static_cast<float>(m_shadowMapHeight));
}

void CSceneManager::setupLocalLights(const CBaseCamera* camera)
{
    // One block for every scene manager: the global vLights record points into its copy.
    static rend::LocalLightBlock block;
    if (camera)
        rend::selectLocalLights(m_lights, camera->getFrustum(), block);
    else
        block.reset();
    rend::uploadLocalLights(block, m_commonEffect);
}

void CSceneManager::applyFogStates()
{
    if (gfx::Device* device = m_device ? m_device : rend::g_device)
        rend::applyFogStates(*device, rend::FogSettings{m_fogEnabled, m_fogColour, m_fogDensity});
}

Matrix4 CSceneManager::buildGlobalFadeMatrix(const CBaseCamera* camera)
{
    const rend::LandscapeFrameInfo* landscape = camera ? rend::currentLandscape() : nullptr;
    return rend::buildGlobalFadeMatrix(camera ? *camera : CBaseCamera(), landscape, rend::landscapeCellSizes());
}
