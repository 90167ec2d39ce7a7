/** @file ScenePostEffects.cpp The scene manager's post-processing: the chosen technique of the common effect over the finished image. */
#include "render/SceneManager.h"

#include <algorithm>

// First bodies: no technique is chosen and the final pass only hands over to the interface.

bool CSceneManager::setPostEffect(const std::string&) { return false; }

void CSceneManager::selectNextPostEffect() {}

void CSceneManager::useFadeOutPostEffect(bool) {}

void CSceneManager::setFadeOutValue(float value)
{
    // NaN fails both comparisons of a clamp; it fades nothing.
    m_fadeValue = value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

gfx::HRESULT CSceneManager::drawScreenQuad(rend::SemanticEffect*) { return 0; }

void CSceneManager::runPostStep(const std::string&) {}

void CSceneManager::renderPostProcessing()
{
    PROFILE_SCOPE("postprocessing");
    trace("postprocessing");
    if (m_commonEffect) repaintInterface(false);
}
