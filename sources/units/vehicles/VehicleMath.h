/** @file VehicleMath.h Small vector helpers the vehicles and their commands share. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "units/core/Turns.h"

#include <cmath>
#include <sstream>
#include <string>

namespace vehicles {

using unitturns::kPi;
using unitturns::kTwoPi;

/// The horizontal part of v, normalised (left as it is when it has none).
inline Vector3 flatUnit(Vector3 v)
{
    v.y = 0.0f;
    if (v.squaredLength() > 1e-12f) v.normalize();
    return v;
}

/// The rotation by `angle` about the unit axis.
inline Quaternion angleAxis(float angle, const Vector3& axis)
{
    Quaternion q;
    q.fromAngleAxis(angle, axis);
    return q;
}

/**
 * The turn about the vertical axis that takes the horizontal direction `from` onto `to` (both
 * flattened): the shortest such turn, up to a half turn. Identity when either has no horizontal
 * part. (The general shortest arc between two opposite directions passes through an arbitrary
 * perpendicular, which for a hull would tip it over instead of turning it.)
 */
inline Quaternion flatTurn(const Vector3& from, const Vector3& to)
{
    const Vector3 a = flatUnit(from), b = flatUnit(to);
    if (a.squaredLength() < 0.5f || b.squaredLength() < 0.5f) return Quaternion::IDENTITY;
    // Positive angles about +y turn −z towards −x: the angle from a to b is atan2 of (a × b).y.
    return angleAxis(std::atan2(a.crossProduct(b).y, a.dotProduct(b)), Vector3::UNIT_Y);
}

/// "V3{x, y, z}".
inline std::string pointText(const Vector3& v)
{
    std::ostringstream out;
    out << "V3{" << v.x << ", " << v.y << ", " << v.z << "}";
    return out.str();
}

}  // namespace vehicles
