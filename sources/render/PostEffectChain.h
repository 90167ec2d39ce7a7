/** @file PostEffectChain.h The full-screen pass after the scene: fade, glow, tone map or plain recombination, chosen by technique name. */
#pragma once

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Effect.h"
#include "render/PostEffectTargets.h"

#include <string>

namespace rend {

class SemanticEffect;

/// Technique names of the scene effect that the chain treats specially.
constexpr const char* kFadeOutTechnique = "FadeOut";
constexpr const char* kFogOfWarTechnique = "FogOfWarWithBump";
constexpr const char* kSummaTechnique = "Summa";

/**
 * What a view keeps of its post-processing between frames. The chosen post
 * effect itself is the scene effect's current technique; the name here is the
 * one last accepted by setPostEffect.
 */
struct PostEffectState {
    float fadeColour[4] = {0, 0, 0, 1};
    float fadeValue = 1.0f;             ///< in [0, 1]
    std::string currentPostEffect;      ///< last name setPostEffect accepted
    std::string lastRequested;          ///< last name setPostEffect was asked for (logged on change only)
};

/**
 * Makes the named technique of the scene effect current when it validates.
 * False without an effect or for a name that does not validate; then nothing
 * changes. The request is logged as a MESSAGE when the name differs from the
 * previous request, so per-frame callers do not flood the log.
 */
bool setPostEffect(SemanticEffect* common, PostEffectState& state, const std::string& name);

/** Steps to the next valid technique, wrapping to the first; the stored name is left as it is. */
void selectNextPostEffect(SemanticEffect* common);

/** "FadeOut" when on, else "FogOfWarWithBump". */
void useFadeOutPostEffect(SemanticEffect* common, PostEffectState& state, bool on);

/** The fade value, clamped to [0, 1] (NaN counts as 0). */
void setFadeOutValue(PostEffectState& state, float value);

/**
 * Draws the quad once per pass of the effect's current technique (Begin with
 * state saving). 0 when every draw succeeded and also when Begin fails (nothing
 * drawn); E_FAIL when a draw failed, the remaining passes still running.
 * `immediateDraws` (optional) counts the draws.
 */
gfx::HRESULT drawScreenQuad(gfx::Effect* effect, const ScreenQuadVertex quad[4], int* immediateDraws = nullptr);

/**
 * One step of the glow chain: draws the quad with the named technique (or the
 * current one when there is no such name) into the bound target, then copies
 * the 512 × 512 "TempRT" back into "GlowRT" for the next step.
 */
void runPostStep(SemanticEffect* common, const char* technique, const ScreenQuadVertex quad[4], int* immediateDraws = nullptr);

/**
 * The frame's post-processing over the finished back buffer, by the current
 * technique: fade parameters for "FadeOut"; the glow chain (ToneMap, HBlur,
 * VBlur at 512 × 512) for "AddGlow", "AddGlow2" and "ToneMap"; the scene copied
 * into "fsRT0" except for "Summa"; then the final quad over the back buffer.
 * Nothing without a scene effect.
 */
void runPostProcessing(SemanticEffect* common, const PostEffectState& state, const ScreenQuadVertex quad[4],
                       int* immediateDraws = nullptr);

} // namespace rend
