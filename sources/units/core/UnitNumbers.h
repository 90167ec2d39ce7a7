/** @file UnitNumbers.h Whole numbers from the floating-point values of data, saves, scripts and positions. */
#pragma once

#include <climits>
#include <cmath>

/// The value truncated towards zero, held to the int range; 0 for NaN. Data and scripts may hold any
/// number, and a plain conversion of one outside the range is undefined.
inline int saturatingInt(double v)
{
    if (std::isnan(v)) return 0;
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(v);
}
