/** @file Textures.h The plain textures of our figures: one colour with a lighter corner. */
#pragma once

#include "platform/gfx/Image.h"

#include <cstdint>
#include <vector>

namespace figuretextures {

/// A 4 × 4 texture of one colour (0xRRGGBB) with a lighter corner, as a TGA file.
inline std::vector<uint8_t> plain(uint32_t colour)
{
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i) {
        const uint32_t c = i == 0 ? (colour | 0x303030u) : colour;
        px.insert(px.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), 0xFF});
    }
    return gfx::encodeTga(px.data(), 4, 4, false, false, true);
}

}  // namespace figuretextures
