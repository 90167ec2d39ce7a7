/** @file ScenePostEffects.cpp The scene manager's post-processing: the chosen technique of the common effect over the finished image. */
#include "render/scene/SceneManager.h"

#include "render/passes/PostEffectChain.h"
#include "render/effects/SemanticEffect.h"

#include <algorithm>

// Applies a technique of the common effect to the finished image. The setters choose the technique
// and the fade value ahead of time; renderPostProcessing, which renderScene calls after the scene
// lists, passes them on with a copy of m_screenQuad. createScreenTargets fills that quad, so it
// has to run first.
bool CSceneManager::setPostEffect(const std::string& name)
{
    return rend::setPostEffect(m_commonEffect, name, m_currentPostEffect, m_lastRequestedPostEffect);
}

void CSceneManager::selectNextPostEffect() { rend::selectNextPostEffect(m_commonEffect); }

// Switching off selects the fog-of-war technique, not whichever one was active before.
void CSceneManager::useFadeOutPostEffect(bool on)
{
    if (!m_commonEffect) return;
    setPostEffect(on ? rend::kFadeOutTechnique : rend::kFogOfWarTechnique);
}

void CSceneManager::setFadeOutValue(float value)
{
    // NaN fails both comparisons of a clamp; it fades nothing.
    m_fadeValue = value == value ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

namespace {

template <class Vertex>
void copyQuad(const std::array<Vertex, 4>& from, rend::ScreenQuadVertex to[4])
{
    for (size_t i = 0; i < 4; ++i) to[i] = {from[i].x, from[i].y, from[i].z, from[i].u, from[i].v};
}

} // namespace

// A null effect draws nothing and still returns 0, so callers see no failure.
gfx::HRESULT CSceneManager::drawScreenQuad(rend::SemanticEffect* effect)
{
    if (!effect) return 0;
    rend::ScreenQuadVertex quad[4];
    copyQuad(m_screenQuad, quad);
    return rend::drawScreenQuad(effect->getEffect(), quad, &immediateDrawCalls());
}

void CSceneManager::runPostStep(const std::string& techniqueName)
{
    rend::ScreenQuadVertex quad[4];
    copyQuad(m_screenQuad, quad);
    rend::runPostStep(m_commonEffect, techniqueName.c_str(), quad, &immediateDrawCalls());
}

void CSceneManager::renderPostProcessing()
{
    PROFILE_SCOPE("postprocessing");
    trace("postprocessing");
    if (!m_commonEffect) return;
    rend::ScreenQuadVertex quad[4];
    copyQuad(m_screenQuad, quad);
    rend::runPostProcessing(m_commonEffect, m_fadeValue, m_fadeColour, quad, &immediateDrawCalls());
    // Comes after the effect, so what it paints is not altered by the post-processing.
    repaintInterface(false);
}
