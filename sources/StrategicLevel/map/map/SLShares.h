/** @file SLShares.h Moving a set of percentage shares to a new total, used by the city sliders and the economist. */
#pragma once

#include <vector>

namespace slmap {
/**
 * Moves the values towards the target sum within [min, max]: nothing when a value lies outside
 * or the sum is already there (within 1e-6). Otherwise the difference is shared out, the values
 * with the least room first (a stable order), each taking an equal part of what is left, so a
 * value that hits its bound hands the rest on to the roomier ones.
 */
void DistributeToSum(std::vector<float>& values, float target, float min, float max);
}  // namespace slmap
