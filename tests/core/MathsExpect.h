/** @file MathsExpect.h Element-wise near-equality checks of vectors and quaternions for the core tests. */
#pragma once

#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

#include <gtest/gtest.h>

inline void expectNear(const Vector3& expected, const Vector3& actual, float tol = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
}

inline void expectNear(const Quaternion& expected, const Quaternion& actual, float tol = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tol);
    EXPECT_NEAR(expected.y, actual.y, tol);
    EXPECT_NEAR(expected.z, actual.z, tol);
    EXPECT_NEAR(expected.w, actual.w, tol);
}
