/** @file Polyline.h Outline and filled-area geometry drawn without effects, in the world or on the screen. */
#pragma once

#include "core/maths/Vector.h"
#include "render/draw/ImmediateDevice.h"
#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rend {

/// A world vertex of the outlines: position, colour, texture coordinates (FVF XYZ | DIFFUSE | TEX1).
struct PolyVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    gfx::D3DCOLOR colour = 0;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(PolyVertex) == 24, "the vertex stride the device is given");

/// A pre-transformed screen vertex (FVF XYZRHW | DIFFUSE | TEX1); the default is white at the origin.
struct ScreenVertex {
    float x = 0.0f, y = 0.0f, z = 0.0f, rhw = 1.0f;
    gfx::D3DCOLOR colour = 0xFFFFFFFFu;
    float u = 0.0f, v = 0.0f;
};
static_assert(sizeof(ScreenVertex) == 28, "the vertex stride the device is given");

constexpr uint32_t kPolyVertexFVF = gfx::D3DFVF_XYZ | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;         // 322
constexpr uint32_t kScreenVertexFVF = gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;    // 324
constexpr uint32_t kScreenLineFVF = gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE;                          // 68
constexpr gfx::D3DCOLOR kPolyLineDefaultColour = 0x7F7F7F7Fu;
/// Lines per outline draw call; longer outlines go out in several calls.
constexpr uint32_t kPolyLineChunkLines = 25000;
/// Texture coordinate just below 1, so the outline never samples the far edge of the texture.
constexpr float kPolyLineEdgeCoordinate = 0.99999f;

/// One draw call of a world outline: consecutive vertex pairs from `firstVertex`.
struct LineChunk {
    uint32_t firstVertex;
    uint32_t lines;
    bool operator==(const LineChunk&) const = default;
};

/**
 * The draw calls of an outline of `count` vertices drawn as a line list from vertex 1:
 * full chunks of 25000 lines, then the rest. A rest of less than one line makes no call.
 */
std::vector<LineChunk> outlineChunks(uint32_t count);

/**
 * A world-space outline and filled area. The outline is a line list over the given points,
 * which callers supply as pairs (segment start, segment end), or with `outlineLoop` a closed
 * line strip through them; the fill is either their own triangle list or a fan around the
 * centre of the points, drawn when it has a texture name or `plainFill` is set.
 *
 * Vertex 0 is the fan centre, vertices 1..n the points, vertex n + 1 repeats vertex 1 so
 * the fan closes. The outline count is n + 1 after setPoints; dropRepeatedEndPoint takes the
 * repeat away for point lists that are closed already.
 */
struct PolyLineShape {
    uint8_t depthTest = 1;             ///< ZENABLE while the outline is drawn
    uint32_t outlineCount = 0;         ///< see above
    uint32_t triangleCount = 0;        ///< explicit fill vertices
    gfx::D3DCOLOR outlineColour = kPolyLineDefaultColour;
    gfx::D3DCOLOR fillColour = kPolyLineDefaultColour;  ///< texture factor of the fill
    bool colourChanged = false;        ///< the next draw writes the outline colour into the vertices
    bool fill = false;
    bool outline = true;
    /// The outline joins the points in turn and closes on the first, instead of taking them in pairs.
    bool outlineLoop = false;
    /// The fill is drawn in its colour without a texture name (the plain fill of tokens).
    bool plainFill = false;
    std::string fillTexture;
    std::vector<PolyVertex> outlineVertices;
    std::vector<PolyVertex> triangleVertices;

    /**
     * Rebuilds the vertices from the points and, when given, the fill triangles. A list
     * holding a non-finite coordinate is refused with a WARNING and leaves the shape empty.
     */
    void setPoints(const std::vector<Vector3>* points, const std::vector<Vector3>* triangles);
    /// Turns the closed outline into an open one when its last vertex repeats the first point.
    void dropRepeatedEndPoint();
    /**
     * Outline, then fill, with the world transform given (Direct3D row-vector order).
     * Leaves the states it set; the flexible vertex format is put back.
     */
    void draw(ImmediateDevice& device, const gfx::D3DMATRIX& world, ImmediateDrawTally& tally);
};

/**
 * The same on the screen, in pixels: the outline is a closed line strip through the points,
 * the fill a triangle list or a fan. These arrays replace the shape's world vertices (which
 * stay empty); the shape keeps the colours, flags and counts, its outline count being the
 * number of points.
 */
struct ScreenPolyLine {
    std::vector<ScreenVertex> vertices;          ///< centre, points, first point again
    std::vector<ScreenVertex> triangleVertices;

    void setPoints(PolyLineShape& shape, const std::vector<Vector3>* points, const std::vector<Vector3>* triangles);
    /// Whether the centre or a point other than the last lies in [0, width] x [0, height].
    bool inViewport(const PolyLineShape& shape, float width, float height) const;
    void draw(PolyLineShape& shape, ImmediateDevice& device, ImmediateDrawTally& tally);
};

} // namespace rend
