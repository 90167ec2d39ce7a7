/** @file LandChunk.h Chunks of 16 x 16 landscape cells: packed vertices, merged corners and their water. */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/maths/Vector.h"
#include "world/LandWater.h"

class LandCellGrid;
namespace rend { class Geometry; }

/// The landscape vertex the splat effect reads (28 bytes; x and z are rebuilt from the grid column and row).
struct LandVertex {
    float y;
    int16_t nx, nz;     ///< normal x and z times 32000
    uint32_t weights;   ///< layer weights as bytes: 24-31 layer 1, 16-23 layer 2, 8-15 layer 3, 0-7 layer 0
    uint32_t colour;    ///< 0-23 the corner colour's RGB, 24-31 the water alpha
    uint8_t tiles[4];   ///< tile indices of layers 0..3
    int16_t column, row;
    int16_t u, v;       ///< tiling position inside a 4 x 4 block of cells, 0..4
};
static_assert(sizeof(LandVertex) == 28, "the vertex declaration expects 28 bytes");

/**
 * The geometry of one chunk, built from the cell grid: the merged vertices, 1536 indices (two
 * triangles per cell, split along corner 0 - corner 3), the bounds and the water part.
 * A chunk is empty (column and row -1) until built; building empties it first.
 */
struct LandChunk {
    static constexpr int kCells = 16;                   ///< cells per chunk side
    static constexpr int kVertices = kCells * kCells * 4;
    static constexpr int kIndices = kCells * kCells * 6;

    int column = -1;
    int row = -1;
    LandChunkWater water;
    int transparency = 0;
    int deepTransparency = 0;
    std::vector<LandVertex> vertices;
    std::vector<uint16_t> indices;
    float box[6] = {0, 0, 0, 0, 0, 0};  ///< min x, max x, min y, max y, min z, max z
    Vector3 centre;
    float radius = -1.0f;
    /// The pooled GPU copies of the mesh and of the water quad (none without a draw device).
    std::shared_ptr<rend::Geometry> geometry;
    std::shared_ptr<rend::Geometry> waterGeometry;

    void Clear(const CLandWater* water);
    bool empty() const { return column < 0; }
};

/// Water alpha of a vertex at height y: 0 above the water line, fading to `transparency` with depth.
int landWaterAlpha(float y, int transparency, int deepTransparency);

/// Packs a normalised layer weight into a byte (round to nearest).
uint8_t packLandWeight(float w);

/// Builds chunk (cx, cz) from the cells (and its water quad when `water` is given).
void buildLandChunk(LandChunk& chunk, const LandCellGrid& cells, int cx, int cz, int transparency,
                    int deepTransparency, const CLandWater* water, float tileSize);
