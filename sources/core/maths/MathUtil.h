/** @file MathUtil.h Scalar helpers of the maths library: constants, rounding, clamping, angle wrap. */
#pragma once

#include <cmath>

namespace Maths {
inline constexpr float Pi = 3.14159265358979323846f;      ///< π in single precision
inline constexpr float TwoPi = 6.28318530717958647692f;   ///< one full turn
inline constexpr float HalfPi = 1.57079632679489661923f;  ///< a quarter turn
}  // namespace Maths

/// Single-precision trigonometry and roots; the maths code calls these rather than the double forms.
inline float FloatSin(float x) { return std::sin(x); }
inline float FloatCos(float x) { return std::cos(x); }
inline float FloatSqrt(float x) { return std::sqrt(x); }
inline float FloatAbs(float x) { return std::fabs(x); }

/// acos that accepts values slightly outside [-1, 1]: 0 at or above 1, π at or below −1.
inline float SafeAcos(float x)
{
    if (x >= 1.0f) return 0.0f;
    if (x <= -1.0f) return Maths::Pi;
    return std::acos(x);
}

/// Stores max(low, min(value, high)) into destination.
inline void SetClampedFloat(float& destination, float low, float high, float value)
{
    destination = value < high ? value : high;
    if (destination < low) destination = low;
}

/// The whole part of x (towards zero) held within int's range, NaN as 0: a plain cast of a value beyond the
/// range is undefined, and a number a file gave may be any.
inline int SaturatedInt(double x)
{
    if (!(x == x)) return 0;
    if (x >= 2147483647.0) return 2147483647;
    if (x <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(x);
}

/// a + b or a * b held within int's range.
inline int SaturatedSum(int a, int b) { return SaturatedInt(double(a) + double(b)); }
inline int SaturatedProduct(int a, int b) { return SaturatedInt(double(a) * double(b)); }

/// Nearest integer, ties to even (the default rounding mode), as the packing and grid code expect.
inline int FloatToInt(float x) { return static_cast<int>(std::lrintf(x)); }

/**
 * Wraps an angle in place into [0, 2π] and returns it. An angle within 0.001 of 2π becomes 0,
 * so a heading that has just completed a turn reads as "no turn". Angles far outside one turn
 * and non-finite ones are handled without an unbounded loop (non-finite angles become 0).
 */
float WrapAngle(float& angle);
