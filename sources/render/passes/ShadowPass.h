/** @file ShadowPass.h Drawing the shadow casters into the main light's shadow map. */
#pragma once

#include "render/passes/ShadowTargets.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace rend {

class SemanticEffect;
struct SceneLight;

/**
 * Keeps one shadow effect begun (pass 0 only) across consecutive casters that
 * share it. Nothing is begun until the first caster, so every draw happens
 * inside a begun pass and every End matches a Begin.
 */
class ShadowEffectRun {
public:
    ShadowEffectRun() = default;
    ShadowEffectRun(const ShadowEffectRun&) = delete;
    ShadowEffectRun& operator=(const ShadowEffectRun&) = delete;
    ~ShadowEffectRun() { finish(); }

    /// Makes `effect` the begun one (ending the previous); false when the caster must be skipped
    /// (no shadow effect, or its Begin failed).
    bool use(SemanticEffect* effect);
    /// Ends the begun effect, if any.
    void finish();

private:
    SemanticEffect* current_ = nullptr;
    bool begun_ = false;
};

/**
 * Draws shadow casters sorted by their main effect (the order the scene lists
 * use), each with `draw(object, shadowEffect)` inside pass 0 of its shadow
 * effect; consecutive casters with one shadow effect share its Begin and End.
 * Casters without a shadow effect are skipped.
 */
template <class Object, class MainEffectOf, class ShadowEffectOf, class Draw>
void drawShadowCasters(std::vector<Object*>& casters, MainEffectOf mainEffect, ShadowEffectOf shadowEffect, Draw draw)
{
    std::sort(casters.begin(), casters.end(), [&](Object* a, Object* b) {
        return std::less<const void*>()(mainEffect(a), mainEffect(b));
    });
    ShadowEffectRun run;
    for (Object* o : casters) {
        SemanticEffect* e = shadowEffect(o);
        if (run.use(e)) draw(o, e);
    }
    run.finish();
}

/**
 * Binds the shadow map ("ShadowMapRT", with "ShadowmapZ" or a matching depth
 * surface) and clears colour and depth to white, which reads as "lit"
 * everywhere. False, with nothing bound or cleared, when no shadow map with a
 * device texture is registered: the clear would otherwise land on the target
 * still bound, the back buffer. The caller then draws no casters.
 */
bool beginShadowPass(const ShadowTargetState& state);
/** Binds the back buffer and the main depth surface again. */
void endShadowPass();

/**
 * Whether the light's orthographic shadow volume gives a finite projection:
 * positive finite width and height and far beyond near. A zero volume (a
 * configuration that never set one) would put infinities into every shadow
 * matrix, so its casters are not drawn.
 */
bool shadowVolumeUsable(const SceneLight& light);

} // namespace rend
