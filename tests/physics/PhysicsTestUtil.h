// Small builders and matchers shared by the physics tests.
#pragma once

#include "physics/base/PhysicsMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace PhysicsTest {

using namespace Phisics;

// Matrices turn column vectors and are indexed row first: a quarter turn here takes +y to +z.
inline Matrix3 rotX(float a) {
    Matrix3 r = identity3();
    el(r, 1, 1) = std::cos(a);
    el(r, 1, 2) = -std::sin(a);
    el(r, 2, 1) = std::sin(a);
    el(r, 2, 2) = std::cos(a);
    return r;
}
// The minus sign sits below the diagonal, unlike in the other two, because a positive turn about y
// takes +z to +x.
inline Matrix3 rotY(float a) {
    Matrix3 r = identity3();
    el(r, 0, 0) = std::cos(a);
    el(r, 0, 2) = std::sin(a);
    el(r, 2, 0) = -std::sin(a);
    el(r, 2, 2) = std::cos(a);
    return r;
}
inline Matrix3 rotZ(float a) {
    Matrix3 r = identity3();
    el(r, 0, 0) = std::cos(a);
    el(r, 0, 1) = -std::sin(a);
    el(r, 1, 0) = std::sin(a);
    el(r, 1, 1) = std::cos(a);
    return r;
}
// The axis must have unit length, or the result is no unit quaternion. The scalar part goes last.
inline Quaternion quatAxisAngle(const Vector3& axis, float angle) {
    const float s = std::sin(angle / 2);
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

// The tolerance applies to each component, not to the distance. A NaN fails every comparison and
// so counts as a mismatch.
inline ::testing::AssertionResult near(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

}  // namespace PhysicsTest
