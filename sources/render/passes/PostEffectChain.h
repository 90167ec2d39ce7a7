/** @file PostEffectChain.h The full-screen pass after the scene: fade, glow, tone map or plain recombination, chosen by technique name. */
#pragma once

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Effect.h"
#include "render/passes/PostEffectTargets.h"

#include <string>

namespace rend {

class SemanticEffect;

/// Technique names of the scene effect that the chain treats specially.
constexpr const char* kFadeOutTechnique = "FadeOut";
constexpr const char* kFogOfWarTechnique = "FogOfWarWithBump";
constexpr const char* kSummaTechnique = "Summa";

/**
 * Makes the named technique of the scene effect current when it validates and
 * stores the name in `currentPostEffect`. False without an effect or for a name
 * that does not validate; then nothing changes. The request is logged as a
 * MESSAGE only when the name differs from `lastRequested` (then updated), so
 * per-frame callers do not flood the log.
 */
bool setPostEffect(SemanticEffect* common, const std::string& name, std::string& currentPostEffect, std::string& lastRequested);

/** Steps to the next valid technique, wrapping to the first; no stored name changes. */
void selectNextPostEffect(SemanticEffect* common);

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
 * the 512 × 512 "TempRT" back into "GlowRT" for the next step (the frame's chain takes turns between
 * the two targets instead, with no copy).
 */
void runPostStep(SemanticEffect* common, const char* technique, const ScreenQuadVertex quad[4], int* immediateDraws = nullptr);

/**
 * The frame's post-processing over the finished back buffer, by the current
 * technique: fade parameters for "FadeOut"; the glow chain (ToneMap, HBlur,
 * VBlur at 512 × 512, each step drawing into the target the last one did not) for "AddGlow", "AddGlow2" and
 * "ToneMap", the final quad reading the last step's target; the scene moved
 * into "fsRT0" (exchanged with the back buffer, or copied where the two cannot
 * exchange) except for "Summa"; then the final quad over the back buffer, which
 * gets the scene back when that quad drew nothing.
 * Nothing without a scene effect.
 */
void runPostProcessing(SemanticEffect* common, float fadeValue, const float fadeColour[4], const ScreenQuadVertex quad[4],
                       int* immediateDraws = nullptr);

} // namespace rend
