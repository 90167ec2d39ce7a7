/** @file VehicleMath.h Small vector helpers the vehicles and their commands share. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

#include <sstream>
#include <string>

namespace vehicles {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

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

/// "V3{x, y, z}".
inline std::string pointText(const Vector3& v)
{
    std::ostringstream out;
    out << "V3{" << v.x << ", " << v.y << ", " << v.z << "}";
    return out.str();
}

}  // namespace vehicles
