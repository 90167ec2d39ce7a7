/** @file ScreenVertex.h The pre-transformed vertex of screen-space drawing (lines, rectangles, text backgrounds). */
#pragma once

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

/**
 * A vertex already in screen pixels (x right, y down, z depth) with reciprocal w, a colour
 * and one texture coordinate pair: 28 bytes, vertex format XYZRHW | DIFFUSE | TEX1.
 * A default vertex is white, at the origin, with rhw 1 and texture coordinates (0, 0).
 */
struct ScreenVertex {
    static constexpr uint32_t FVF = gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;

    float x = 0.0f, y = 0.0f, z = 0.0f;
    float rhw = 1.0f;
    uint32_t colour = 0xFFFFFFFFu;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(ScreenVertex) == 28, "the vertex format expects 28 bytes");
