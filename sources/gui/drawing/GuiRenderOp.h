/** @file GuiRenderOp.h The render record a drawable element hands to the GUI render pass, and its vertex. */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/maths/Colour.h"

namespace gui_elements {

/** A pre-transformed vertex in screen pixels (position, 1/w, ARGB colour, one texture pair): 28 bytes. */
struct GuiVertex {
    float x = 0, y = 0, z = 0;
    float rhw = 1.0f;
    uint32_t diffuse = 0;  ///< alpha in the top byte, then red, green, blue
    float u = 0, v = 0;
};
static_assert(sizeof(GuiVertex) == 28, "the GUI vertex is the device's 28-byte pre-transformed layout");

/// The device's flexible vertex format of GuiVertex (position with 1/w, diffuse, one texture pair).
constexpr uint32_t kGuiVertexFVF = 0x144;

/**
 * One element's drawing for a frame: its quads (vertices in groups of four, each drawn as a
 * two-triangle strip) with a material and texture frame, and its text lines. The three
 * line lists are parallel: line i is drawn at position i in colour i with the one font.
 */
struct GuiRenderOp {
    int primitiveType = 4;
    std::vector<std::wstring> lines;
    std::vector<std::pair<float, float>> linePositions;
    std::vector<Colour> lineColours;
    std::string fontName;
    int textureFrame = 0;
    std::string materialName;
    uint32_t zOrder = 0;  ///< the element's 32-bit z-value: overlay z-order high, number low
    std::vector<GuiVertex> vertices;
};

}  // namespace gui_elements
