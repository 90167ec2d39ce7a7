/** @file Turns.h The half and full turn in radians, one pair for every unit kind's steering maths. */
#pragma once

/// The vehicles' and the aircraft's maths name these through their own namespaces; being one
/// pair, code that sees both namespaces still finds a single kPi and kTwoPi.
namespace unitturns {
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.0f * kPi;
}  // namespace unitturns
