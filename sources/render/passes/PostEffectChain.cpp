/** @file PostEffectChain.cpp The post effect choice and the frame's full-screen passes. */
#include "render/passes/PostEffectChain.h"

#include "core/diag/LogStream.h"
#include "render/device/RenderDevice.h"
#include "render/effects/SemanticEffect.h"

#include <utility>

namespace rend {

using namespace gfx;

namespace {

bool isTechnique(gfx::Effect* fx, EffectHandle t, const char* name)
{
    const EffectHandle named = fx->getTechniqueByName(name);
    return named != 0 && named == t;
}

} // namespace

bool setPostEffect(SemanticEffect* common, const std::string& name, std::string& currentPostEffect, std::string& lastRequested)
{
    if (!common) return false;
    if (name != lastRequested) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "Set posteffect: " << name << "\n";
        OCC::LogStream::endl(log);
        lastRequested = name;
    }
    gfx::Effect* fx = common->getEffect();
    const EffectHandle t = fx->getTechniqueByName(name);
    if (!t || !fx->validateTechnique(t)) return false;
    fx->setTechnique(t);
    currentPostEffect = name;
    return true;
}

void selectNextPostEffect(SemanticEffect* common)
{
    if (!common) return;
    gfx::Effect* fx = common->getEffect();
    EffectHandle next = fx->findNextValidTechnique(fx->getCurrentTechnique());
    if (!next) next = fx->findNextValidTechnique(0);
    if (next) fx->setTechnique(next);
}

HRESULT drawScreenQuad(gfx::Effect* effect, const ScreenQuadVertex quad[4], int* immediateDraws)
{
    ScreenPassDevice& device = ScreenPassDevice::current();
    unsigned passes = 0;
    if (!effect || !effect->begin(&passes, 0)) return S_OK;
    HRESULT result = S_OK;
    for (unsigned p = 0; p < passes; ++p) {
        effect->beginPass(p);
        if (!device.drawScreenQuad(quad)) result = E_FAIL;
        if (immediateDraws) ++*immediateDraws;
        effect->endPass();
    }
    effect->end();
    return result;
}

namespace {

/// Draws the quad with the named technique (the current one when there is no such name), then puts the current one back.
void drawStep(gfx::Effect* fx, const char* technique, const ScreenQuadVertex quad[4], int* immediateDraws)
{
    const EffectHandle saved = fx->getCurrentTechnique();
    if (const EffectHandle t = fx->getTechniqueByName(technique)) fx->setTechnique(t);
    drawScreenQuad(fx, quad, immediateDraws);
    if (saved) fx->setTechnique(saved);
}

} // namespace

void runPostStep(SemanticEffect* common, const char* technique, const ScreenQuadVertex quad[4], int* immediateDraws)
{
    if (!common) return;
    drawStep(common->getEffect(), technique, quad, immediateDraws);
    const RECT glowRect{0, 0, kGlowTargetSize, kGlowTargetSize};
    ScreenPassDevice::current().stretchRect(findTarget(kTempTarget).get(), glowRect, findTarget(kGlowTarget).get());
}

void runPostProcessing(SemanticEffect* common, float fadeValue, const float fadeColour[4], const ScreenQuadVertex quad[4],
                       int* immediateDraws)
{
    if (!common) return;
    gfx::Effect* fx = common->getEffect();
    ScreenPassDevice& device = ScreenPassDevice::current();
    const EffectHandle t = fx->getCurrentTechnique();
    if (isTechnique(fx, t, kFadeOutTechnique)) {
        fx->setFloat(fx->getParameterByName("gFadeOutValue"), fadeValue);
        fx->setVector(fx->getParameterByName("gFadeOutColor"), fadeColour);
    }
    TexturePtr glow = findTarget(kGlowTarget);
    if (isTechnique(fx, t, "AddGlow") || isTechnique(fx, t, "AddGlow2") || isTechnique(fx, t, "ToneMap")) {
        // The steps take turns between the two 512 x 512 targets, each reading what the last one drew, so no
        // step's picture is copied back. Each target is cleared before it is drawn: what a step's quad leaves
        // uncovered is black, as in a target of its own.
        TexturePtr other = findTarget(kTempTarget);
        device.copyBackBuffer(glow.get());
        bool first = true;
        for (const char* step : {"ToneMap", "HBlur", "VBlur"}) {
            common->setSpecularTexture(glow.get());
            device.setRenderTarget(other.get());
            if (first) device.setDepthTarget(nullptr);
            first = false;
            device.clear(0, D3DCLEAR_TARGET);
            drawStep(fx, step, quad, immediateDraws);
            std::swap(glow, other);
        }
        device.setRenderTarget(Render::BackBufferTarget());
        device.setDepthTarget(Render::BackBufferTarget());
    }
    const TexturePtr screen = findTarget(kScreenTarget);
    bool exchanged = false;
    if (!isTechnique(fx, t, kSummaTechnique)) {
        // The final quad draws over the whole back buffer, so the scene can move into "fsRT0" rather than be copied.
        exchanged = device.exchangeBackBuffer(screen.get());
        if (!exchanged) device.copyBackBuffer(screen.get());
    }
    common->setModelTexture(screen.get());
    common->setSpecularTexture(glow.get());
    int drawn = 0;
    const HRESULT result = drawScreenQuad(fx, quad, &drawn);
    if (immediateDraws) *immediateDraws += drawn;
    // Nothing drew over the back buffer: the scene goes back into it.
    if (exchanged && (drawn == 0 || FAILED(result))) device.exchangeBackBuffer(screen.get());
}

} // namespace rend
