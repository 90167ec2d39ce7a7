/** @file ShapePicture.h A map shape drawn from above on a small test target, counted by its colours. */
#pragma once

#include "platform/gfx/Device.h"
#include "render/RenderTestDevice.h"
#include "render/draw/ImmediateDevice.h"
#include "render/objects/PolylineRenderObject.h"

#include <cstdint>

namespace shapetest {

/// How a shape looks on a 32 x 32 target: its fill and rim pixels, the rim by quadrant, the centre pixel.
struct ShapePicture {
    int fill = 0, rim = 0;
    int rimByQuadrant[4] = {};
    uint32_t centre = 0;
};

/**
 * Draws the shape's world geometry with the map's x and z as the target's x and y, `scale` clip units a
 * map unit (the default puts 10 units at 0.8, about 13 px from the centre), over black.
 */
inline ShapePicture drawnFromAbove(rendertest::RendererOnDevice& r, const CPolyLineRenderObject& shape, float scale = 0.08f)
{
    gfx::Device* dev = r.t->device.get();
    dev->Clear(0, nullptr, gfx::D3DCLEAR_TARGET | gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    // View and projection are identity: the world matrix alone takes the map to the clip.
    gfx::D3DMATRIX fromAbove{};
    fromAbove.m[0][0] = scale;
    fromAbove.m[2][1] = scale;
    fromAbove.m[3][2] = 0.5f;
    fromAbove.m[3][3] = 1.0f;
    rend::PolyLineShape geometry = shape.shape();
    rend::ImmediateDrawTally tally;
    geometry.draw(*rend::ImmediateDevice::current(), fromAbove, tally);
    r.t->read();
    ShapePicture picture;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const uint32_t c = r.t->at(x, y);
            if (c == shape.getFillColour()) ++picture.fill;
            if (c == shape.getOutlineColour()) {
                ++picture.rim;
                ++picture.rimByQuadrant[(x < 16 ? 0 : 1) + (y < 16 ? 0 : 2)];
            }
        }
    picture.centre = r.t->at(16, 16);
    return picture;
}

}  // namespace shapetest
