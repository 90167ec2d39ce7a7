/** @file MapMaths.h Rotations map objects share. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

namespace map {

/// Distance in the horizontal plane (x and z).
inline float distanceXZ(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return FloatSqrt(dx * dx + dz * dz);
}

/// The rotation of a map object's angles: Ry(y)·Rx(x)·Rz(z).
inline Matrix3 rotationYXZ(const Vector3& angles)
{
    Matrix3 m;
    m.fromEulerAnglesYXZ(angles.y, angles.x, angles.z);
    return m;
}

inline Quaternion quaternionOf(const Matrix3& m)
{
    Quaternion q;
    q.fromRotationMatrix(m);
    return q;
}

/// The orientation of an effect port: its angles in X, Y, Z order with y negated, the third row negated.
inline Matrix3 effectPortMatrix(const Vector3& rotate)
{
    Matrix3 m;
    m.fromEulerAnglesXYZ(rotate.x, -rotate.y, rotate.z);
    for (int c = 0; c < 3; ++c) m.m[2][c] = -m.m[2][c];
    return m;
}

}  // namespace map
