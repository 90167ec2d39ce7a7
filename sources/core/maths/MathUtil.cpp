/** @file MathUtil.cpp Angle wrap. */
#include "core/maths/MathUtil.h"

float WrapAngle(float& angle)
{
    if (!std::isfinite(angle)) {
        angle = 0.0f;  // no turn is better than a NaN heading spreading through the game
        return angle;
    }
    if (FloatAbs(angle - Maths::TwoPi) <= 0.001f) {
        angle = 0.0f;
        return angle;
    }
    // A few turns are unwound step by step (the usual case, exact for one step); far outside
    // one turn a single fmod comes first, because there subtracting 2π no longer changes the float.
    constexpr float stepLimit = 8.0f * Maths::TwoPi;
    if (angle > stepLimit || angle < -stepLimit) angle = std::fmod(angle, Maths::TwoPi);
    while (angle < 0.0f) angle += Maths::TwoPi;
    while (angle > Maths::TwoPi) angle -= Maths::TwoPi;
    return angle;
}
