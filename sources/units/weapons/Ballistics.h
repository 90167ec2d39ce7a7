/** @file Ballistics.h The flight of a shot under gravity, and the two aiming solutions guns use. */
#pragma once

#include "core/maths/Vector.h"

/// The gravity every shot falls with, in world units per second squared.
inline constexpr Vector3 kShotGravity{0.0f, -122.5f, 0.0f};

/// Where a shot launched from `start` with velocity `velocity` is after `time` seconds.
inline Vector3 ShotPositionAt(const Vector3& start, const Vector3& velocity, float time)
{
    return start + velocity * time + kShotGravity * (0.5f * time * time);
}

/**
 * The launch speed along `direction` that carries a shot from `start` through `target`, or −1
 * when there is none: a direction without horizontal part, or a target on or above the line of
 * the direction (a shot falls below that line, never above it).
 */
float BallisticLaunchSpeed(const Vector3& start, const Vector3& target, const Vector3& direction);

/**
 * The velocity of the given speed that carries a shot from `from` through `to` with an
 * elevation within [minAngle, maxAngle] widened by 0.01 radian on each side. The flat solution
 * is preferred, the steep one taken only when the flat one lies outside the window; the zero
 * vector when neither does, when the speed is not positive, when `to` lies straight above or
 * below `from`, or when the speed cannot reach `to` at all.
 */
Vector3 BallisticLaunchVelocity(const Vector3& from, const Vector3& to, float speed, float minAngle, float maxAngle);

/// The names the gun code uses for the two solutions.
inline float ballisticSpeedForDirection(const Vector3& start, const Vector3& target, const Vector3& direction)
{
    return BallisticLaunchSpeed(start, target, direction);
}
inline Vector3 ballisticVelocityForSpeed(const Vector3& start, const Vector3& target, float speed, float minAngle,
                                         float maxAngle)
{
    return BallisticLaunchVelocity(start, target, speed, minAngle, maxAngle);
}
