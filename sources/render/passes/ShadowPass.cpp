/** @file ShadowPass.cpp Shadow effect runs and the shadow map binding. */
#include "render/passes/ShadowPass.h"

#include "render/passes/PostEffectTargets.h"
#include "render/device/RenderDevice.h"
#include "render/effects/SceneLight.h"
#include "render/effects/SemanticEffect.h"

#include <cmath>

namespace rend {

// Prepares the shadow map for the casters and keeps their effect begun across neighbouring draws.
// beginShadowPass binds and clears the map, casters draw through a ShadowEffectRun, and
// endShadowPass returns to the back buffer. A run remembers its effect and whether it began, so a
// failed effect is not tried again for the next caster sharing it.
bool ShadowEffectRun::use(SemanticEffect* effect)
{
    if (!effect) return false;
    if (effect == current_) return begun_;
    finish();
    current_ = effect;
    gfx::Effect* fx = effect->getEffect();
    unsigned passes = 0;
    begun_ = fx->begin(&passes, 0);
    // Begin worked but the pass did not, so End is called here: finish() skips an effect whose
    // begun_ is false.
    if (begun_ && !fx->beginPass(0)) {
        fx->end();
        begun_ = false;
    }
    return begun_;
}

void ShadowEffectRun::finish()
{
    if (current_ && begun_) {
        gfx::Effect* fx = current_->getEffect();
        fx->endPass();
        fx->end();
    }
    current_ = nullptr;
    begun_ = false;
}

bool beginShadowPass(const ShadowTargetState& state)
{
    const TexturePtr map = findTarget(kShadowMapTarget);
    if (!map || !map->getD3DTexture()) return false;
    ScreenPassDevice& device = ScreenPassDevice::current();
    device.setRenderTarget(map.get());
    device.setDepthTarget(state.depthTexture ? state.depthTexture.get() : Render::MatchingDepthTexture());
    device.clear(0xFFFFFFFFu, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER);
    return true;
}

void endShadowPass()
{
    ScreenPassDevice& device = ScreenPassDevice::current();
    device.setRenderTarget(Render::BackBufferTarget());
    device.setDepthTarget(Render::BackBufferTarget());
}

bool shadowVolumeUsable(const SceneLight& light)
{
    const auto finite = [](float v) { return std::isfinite(v); };
    // An infinite width would pass the > 0 test, hence the separate finiteness checks.
    return finite(light.volumeWidth) && finite(light.volumeHeight) && finite(light.volumeNear) && finite(light.volumeFar) &&
           light.volumeWidth > 0 && light.volumeHeight > 0 && light.volumeFar > light.volumeNear;
}

} // namespace rend
