/** @file AngleGeometry.h Angles, directions, colour packing and ground-plane geometry used across the game. */
#pragma once

#include "core/maths/Vector.h"

#include <cstdint>
#include <vector>

namespace shellmath {

inline constexpr float kTwoPi = 6.2831855f;   ///< 2π in single precision
inline constexpr float kHalfPi = 1.5707964f;  ///< π/2
inline constexpr float kPi = 3.1415927f;      ///< π

/// Three rotation angles in radians, in the order the conversions below write them.
struct EulerAngles {
    float bank = 0.0f;
    float heading = 0.0f;
    float attitude = 0.0f;
};

/**
 * Wraps an angle into [0, 2π], stores it back and returns it. A value within 0.001 of 2π becomes 0;
 * exactly 2π produced by the wrapping stays 2π. Huge values are reduced with one remainder step
 * instead of endless subtraction, and an infinite or NaN angle (no direction at all) becomes 0.
 */
float NormalizeAngle(float& angle);

/// Both ways round from b to a: aMinusB = a − b and bMinusA = b − a, each taken positive through 2π.
/// Equal angles leave both outputs untouched.
void AngleDifferences(float a, float b, float& aMinusB, float& bMinusA);

/// The yaw of a direction on the ground plane: 0 faces −Z, π/2 −X, π +Z, 3π/2 +X.
float GetYawFromDirection(const Vector3& direction);
/// The pitch of a direction from its y and z, wrapped into [0, 2π].
float GetPitchFromDirection(const Vector3& direction);

/// Euler angles of a rotation about a normalised axis (computed in double precision).
EulerAngles AxisAngleToEuler(double x, double y, double z, double angle);
/// Euler angles of a unit quaternion.
EulerAngles QuaternionToEuler(float x, float y, float z, float w);

/// 0xAARRGGBB from four channels: values up to 1 are fractions, above 1 already bytes; a channel
/// that ends outside 0..255 (or is NaN) becomes 255.
uint32_t PackColourARGB(float red, float green, float blue, float alpha);

/// Where segment AB crosses segment CD (x and y only; ends within 0.001 in parameter count);
/// false for parallel or missing segments, `out` then untouched.
bool SegmentIntersection2D(const Vector2& a, const Vector2& b, const Vector2& c, const Vector2& d, Vector2& out);
/// Distance of P from the infinite line through A and B; 0 when A and B (nearly) coincide.
float DistanceToLine2D(const Vector2& p, const Vector2& a, const Vector2& b);

/// Whether a point lies inside a polygon on the XZ plane (crossing count; y ignored).
bool IsPointInPolygonXZ(const Vector3& point, const std::vector<Vector3>& polygon);

/**
 * The points of a closed path (first point repeated at the end) that lie within `radius` of any
 * probe, in path order; with `withNeighbours` also the path point before the first of them and the
 * one after the last. Neighbours that a path too short does not have are left out.
 * True when anything was collected.
 */
bool CollectPathPointsNear(const std::vector<Vector3>& path, const std::vector<Vector3>& probes,
                           std::vector<Vector3>& out, float radius, bool withNeighbours);

} // namespace shellmath
