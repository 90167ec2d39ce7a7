/** @file Colour.h Float colour (r, g, b, a) and its packing into 32-bit device words. */
#pragma once

#include <cstdint>

/// Four float channels, nominally in [0, 1].
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Colour() = default;
    constexpr Colour(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }

    /// Alpha in bits 24–31, red 16–23, green 8–15, blue 0–7.
    uint32_t getAsARGB() const;
    /// The channels of a word in that layout, each byte divided by 255.
    void setAsARGB(uint32_t argb);
    /// Red in bits 24–31, green 16–23, blue 8–15, alpha 0–7.
    uint32_t getAsRGBA() const;

    /// One channel as a byte: ×255, nearest with ties to even, clamped to 0..255 so an
    /// out-of-range channel never spills into its neighbour (NaN gives 0).
    static uint32_t channelToByte(float channel);
};
