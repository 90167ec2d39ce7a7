/** @file SLShares.cpp Sharing a difference out over percentage shares. */
#include "StrategicLevel/map/map/SLShares.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace slmap {

// A target out of reach leaves every value at its bound. For example 10, 40, 50 within 0 to 60 and
// target 140: d is 40, so 50 takes 10 of its 13.3 and stops at 60, then 40 and 10 take 15 each,
// giving 25, 55, 60.
void DistributeToSum(std::vector<float>& values, float target, float min, float max)
{
    if (values.empty()) return;
    for (float v : values)
        if (!(v >= min && v <= max)) return;  // also refuses NaN
    const float sum = std::accumulate(values.begin(), values.end(), 0.0f);
    if (std::fabs(target - sum) < 1e-6f) return;
    float d = target - sum;
    std::vector<size_t> order(values.size());
    std::iota(order.begin(), order.end(), size_t(0));
    const auto room = [&](size_t i) { return d > 0 ? max - values[i] : values[i] - min; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return room(a) < room(b); });
    for (size_t k = 0; k < order.size(); ++k) {
        float& v = values[order[k]];
        const float before = v;
        v = std::clamp(v + d / float(order.size() - k), min, max);
        d -= v - before;
    }
}

}  // namespace slmap
