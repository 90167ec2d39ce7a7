/** @file ShadowFit.h Places the main light's orthographic shadow camera tightly around the ground the view sees. */
#pragma once

#include "core/maths/Vector.h"

#include <vector>

class CBaseCamera;

namespace rend {

struct SceneLight;

/// The light-space depth in front of the fitted box that still casts into it (tall casters, hills).
constexpr float kShadowDepthMargin = 500.0f;
/// Widths and heights below this are widened to it, so the orthographic projection never divides by zero.
constexpr float kMinShadowExtent = 0.001f;

/**
 * The points of the near part of the view frustum (far plane pulled in to
 * near·(1 − f) + far·f) that lie on or above the ground y = 0: the ends and
 * ground crossings of the frustum box's twelve edges, in world space. Points may
 * repeat; an empty result means the view sees no ground.
 */
std::vector<Vector3> shadowReceiverPoints(const CBaseCamera& view, float distanceFactor);

/**
 * The shadow fit: moves light 0 and gives it an orthographic volume that just
 * holds the receiver points (seen along the light), reaching `margin` further
 * towards the light, and puts the shadow camera on the light with that
 * projection. The light's direction is kept. False, with nothing changed, when
 * no receiver point exists.
 */
bool fitShadowCamera(const CBaseCamera& view, SceneLight& light, CBaseCamera& shadowCamera, float distanceFactor,
                     float margin = kShadowDepthMargin);

} // namespace rend
