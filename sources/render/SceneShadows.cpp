/** @file SceneShadows.cpp The scene manager's render targets, shadow fit and shadow pass. */
#include "render/SceneManager.h"

// First bodies: no targets are made and nothing is drawn into a shadow map yet, so scenes
// render unshadowed. The frame calls each of these at its place.

gfx::HRESULT CSceneManager::createShadowTargets() { return 0; }

gfx::HRESULT CSceneManager::createTempTarget() { return 0; }

gfx::HRESULT CSceneManager::createScreenTargets() { return 0; }

void CSceneManager::fitShadowCamera(CGameCamera*, rend::SceneLight*) {}

void CSceneManager::renderShadowPass()
{
    if (m_shadowsEnabled) {
        renderShadows();
        renderModelInstanceShadows();
    }
}

void CSceneManager::renderShadows() { PROFILE_SCOPE("CSceneManager::renderShadows"); }

void CSceneManager::renderModelInstanceShadows()
{
    if (!m_visibilityMgr) return;
    PROFILE_SCOPE("new render shadows");
}
