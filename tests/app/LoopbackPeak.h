/** @file LoopbackPeak.h How loud the next frames of a loopback device are. */
#pragma once

#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

/// Mixes the next frames (stereo) and returns the largest sample magnitude among them.
inline int loopbackPeak(audio::Device& device, int frames)
{
    std::vector<int16_t> mix(static_cast<size_t>(frames) * 2);
    EXPECT_TRUE(device.render(mix.data(), frames));
    int peak = 0;
    for (int16_t v : mix) peak = std::max(peak, std::abs(int(v)));
    return peak;
}
