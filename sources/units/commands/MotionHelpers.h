/** @file MotionHelpers.h Small steps the ground and air movement commands share: heights under a point, turns about the vertical. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

namespace motion {

/// The collision groups of the ground and of what units stand on.
constexpr int kGroundMask = 0x8020;

/**
 * The height where a ray cast straight down from `above` over the point first meets a body of
 * the mask; `fallback` when nothing is met (or there is no physics world).
 */
float heightBelow(const Vector3& point, float above, int mask, float fallback);

/**
 * The shortest-arc rotation turning direction `from` onto `to`. For nearly opposite directions
 * (dot product of the normalised vectors at or below −0.7) it turns through the horizontal side
 * of `from` instead, so a turn on the ground stays a turn about the vertical and never rolls the
 * unit over. Zero vectors give the identity.
 */
Quaternion rotationTowards(const Vector3& from, const Vector3& to);

/// The rotation that turns the model's forward axis (0, 0, −1) onto the horizontal part of `direction`.
Quaternion headingTowards(const Vector3& direction);

}  // namespace motion
