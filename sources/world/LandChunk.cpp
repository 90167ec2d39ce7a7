/** @file LandChunk.cpp Building the packed, merged mesh of a landscape chunk. */
#include "world/LandChunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <tuple>

#include "render/draw/BufferPool.h"
#include "world/LandGrid.h"

void LandChunk::Clear(const CLandWater* w)
{
    column = row = -1;
    if (w) w->ClearChunkWater(water);
    else water = LandChunkWater{};
    vertices.clear();
    indices.clear();
    radius = -1.0f;
    geometry.reset();
    waterGeometry.reset();
}

int landWaterAlpha(float y, int transparency, int deepTransparency)
{
    const float L = CLandWater::kWaterLevel;
    if (y >= L) return 0;
    const float D = static_cast<float>(deepTransparency);
    if (std::fabs(L - D) <= 0.0001f) return 0;
    // A deep level at or above the water line would turn the ratio negative: no fade then.
    const float ratio = (L - y) / (L - D);
    if (ratio <= 0) return 0;
    const int a = static_cast<int>(std::min(255.0f, ratio * 255.0f));
    return std::min(a, transparency);
}

uint8_t packLandWeight(float w)
{
    // Round half away from zero, as lround does, without the library call: v - int(v) is exact for 0 <= v <= 255.
    if (!(w > 0.0f)) return 0;  // also a weight that is not a number
    const float v = std::min(w, 1.0f) * 255.0f;
    const int whole = static_cast<int>(v);
    return static_cast<uint8_t>(v - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
}

namespace {

int32_t tileKey(const uint8_t t[4])
{
    const uint32_t u = t[0] | t[1] << 8 | t[2] << 16 | static_cast<uint32_t>(t[3]) << 24;
    int32_t s;
    std::memcpy(&s, &u, 4);
    return s;
}

void growSphere(Vector3& centre, float& radius, const Vector3& p)
{
    if (radius < 0) {
        centre = p;
        radius = 0;
        return;
    }
    const Vector3 d = p - centre;
    if (d.squaredLength() > radius * radius) {
        const float dist = d.length();
        centre += d * (0.5f * (1 - radius / dist));
        radius += (dist - radius) * 0.5f;
    }
}

/// The mesh vertex of corner k of cell (c, r).
inline LandVertex cornerVertex(const LandCell& cell, int c, int r, int k, const uint8_t tiles[4], int transparency,
                               int deepTransparency)
{
    const Vector3& p = cell.positions[k];
    const Vector3& n = cell.normals[k];
    LandVertex v{};
    v.y = p.y;
    v.nx = static_cast<int16_t>(n.x * 32000.0f);
    v.nz = static_cast<int16_t>(n.z * 32000.0f);
    v.weights = uint32_t(packLandWeight(cell.layers[1].weights[k])) << 24 |
                uint32_t(packLandWeight(cell.layers[2].weights[k])) << 16 |
                uint32_t(packLandWeight(cell.layers[3].weights[k])) << 8 | packLandWeight(cell.layers[0].weights[k]);
    v.colour = (cell.colours[k] & 0x00FFFFFFu) |
               static_cast<uint32_t>(landWaterAlpha(p.y, transparency, deepTransparency)) << 24;
    std::copy(tiles, tiles + 4, v.tiles);
    v.column = static_cast<int16_t>(c + (k & 1));
    v.row = static_cast<int16_t>(r + (k >> 1));
    v.u = static_cast<int16_t>(c % 4 + (k & 1));
    v.v = static_cast<int16_t>(r % 4 + (k >> 1));
    return v;
}

/// The corners of a cell in the order its raw vertices are kept (two triangles: slots 0 1 2 and 0 2 3).
constexpr int kCornerOfSlot[4] = {0, 2, 3, 1};

/// The merge as a sort of every raw vertex by grid corner, tiling position and tiles; equal keys become one vertex.
void mergeBySorting(const std::vector<LandVertex>& raw, std::vector<LandVertex>& vertices, std::vector<uint16_t>& remap)
{
    auto key = [&](uint16_t i) {
        const LandVertex& v = raw[i];
        return std::make_tuple(v.column, v.row, v.u, v.v, tileKey(v.tiles));
    };
    std::vector<uint16_t> order(raw.size());
    std::iota(order.begin(), order.end(), uint16_t(0));
    std::sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return key(a) < key(b); });
    vertices.clear();
    uint16_t lastKept = 0;
    for (uint16_t i : order) {
        if (!vertices.empty()) {
            if (key(i) == key(lastKept)) {
                remap[i] = static_cast<uint16_t>(vertices.size() - 1);
                continue;
            }
        }
        remap[i] = static_cast<uint16_t>(vertices.size());
        vertices.push_back(raw[i]);
        lastKept = i;
    }
}

/**
 * The same merge corner by corner: the raw vertices of a grid corner come from the (at most four) cells around it,
 * so ordering those few by tiling position and tiles gives the sort's order. Where vertices of equal keys differ in
 * anything else, which one a sort keeps is up to the sort: false then, and the caller sorts.
 */
bool mergeByCorners(const std::vector<LandVertex>& raw, std::vector<LandVertex>& vertices, std::vector<uint16_t>& remap)
{
    constexpr int K = LandChunk::kCells;
    constexpr int kSlotOfCorner[4] = {0, 3, 1, 2};
    // (u, v, tiles) of each raw vertex as one number of the same order (the tiles compared as a signed word).
    static thread_local std::vector<uint64_t> keys;
    keys.resize(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const LandVertex& v = raw[i];
        keys[i] = uint64_t(uint16_t(v.u)) << 48 | uint64_t(uint16_t(v.v)) << 32 | (uint32_t(tileKey(v.tiles)) ^ 0x80000000u);
    }
    vertices.clear();
    for (int C = 0; C <= K; ++C)
        for (int R = 0; R <= K; ++R) {
            uint16_t found[4];
            int n = 0;
            // Cells up-left, up, left, here; the corner of each that lies on (C, R).
            if (C > 0 && R > 0) found[n++] = uint16_t(4 * ((R - 1) * K + C - 1) + kSlotOfCorner[3]);
            if (C < K && R > 0) found[n++] = uint16_t(4 * ((R - 1) * K + C) + kSlotOfCorner[2]);
            if (C > 0 && R < K) found[n++] = uint16_t(4 * (R * K + C - 1) + kSlotOfCorner[1]);
            if (C < K && R < K) found[n++] = uint16_t(4 * (R * K + C) + kSlotOfCorner[0]);
            // Most corners: every cell around has the same key, and they become one vertex in any order.
            const uint64_t k0 = keys[found[0]];
            bool same = true;
            for (int i = 1; i < n; ++i) same = same & (keys[found[i]] == k0);
            if (same) {
                const LandVertex& kept = raw[found[0]];
                for (int i = 1; i < n; ++i)
                    if (std::memcmp(&raw[found[i]], &kept, sizeof(LandVertex)) != 0) return false;
                const uint16_t at = static_cast<uint16_t>(vertices.size());
                for (int i = 0; i < n; ++i) remap[found[i]] = at;
                vertices.push_back(kept);
                continue;
            }
            for (int i = 1; i < n; ++i)
                for (int j = i; j > 0 && keys[found[j]] < keys[found[j - 1]]; --j) std::swap(found[j], found[j - 1]);
            for (int i = 0; i < n; ++i) {
                const uint16_t v = found[i];
                if (i > 0 && keys[found[i - 1]] == keys[v]) {  // the same key as the vertex kept last
                    if (std::memcmp(&raw[v], &vertices.back(), sizeof(LandVertex)) != 0) return false;
                    remap[v] = static_cast<uint16_t>(vertices.size() - 1);
                    continue;
                }
                remap[v] = static_cast<uint16_t>(vertices.size());
                vertices.push_back(raw[v]);
            }
        }
    return true;
}

} // namespace

void buildLandChunk(LandChunk& chunk, const LandCellGrid& cells, int cx, int cz, int transparency,
                    int deepTransparency, const CLandWater* water, float tileSize)
{
    chunk.Clear(water);
    chunk.column = cx;
    chunk.row = cz;
    chunk.transparency = transparency;
    chunk.deepTransparency = deepTransparency;
    float box[6] = {100000, -100000, 100000, -100000, 100000, -100000};
    chunk.centre = Vector3(0, 0, 0);
    chunk.radius = -1.0f;
    // The raw and merged vertices and the remap table are kept from build to build.
    static thread_local std::vector<LandVertex> raw, merged;
    static thread_local std::vector<uint16_t> remap;
    raw.resize(LandChunk::kVertices);
    remap.assign(LandChunk::kVertices, 0);
    LandVertex* out = raw.data();
    for (int r = LandChunk::kCells * cz; r < LandChunk::kCells * (cz + 1); ++r)
        for (int c = LandChunk::kCells * cx; c < LandChunk::kCells * (cx + 1); ++c) {
            const LandCell& cell = cells.cell(c, r);
            // A chunk reads 16 cells of a row, then jumps a grid row on: the cells two rows on are fetched meanwhile,
            // and in the chunk's last rows those of the next chunk's first rows.
            const bool lastRows = r + 2 >= LandChunk::kCells * (cz + 1);
            const int aheadColumn = lastRows ? c + LandChunk::kCells : c;
            const int aheadRow = lastRows ? r + 2 - LandChunk::kCells : r + 2;
            if (aheadColumn < cells.width() && aheadRow < cells.height()) {
                const char* ahead = reinterpret_cast<const char*>(&cells.cell(aheadColumn, aheadRow));
                for (size_t line = 0; line < sizeof(LandCell); line += 64) __builtin_prefetch(ahead + line);
            }
            if (std::any_of(cell.positions.begin(), cell.positions.end(),
                            [](const Vector3& p) { return p.y < CLandWater::kWaterLevel; })) {
                chunk.water.cells.push_back(c + r * cells.width());
                chunk.water.cellCoords.emplace_back(c, r);
            }
            uint8_t tiles[4];
            for (int l = 0; l < 4; ++l) tiles[l] = static_cast<uint8_t>(cell.layers[l].tile);
            for (int k : kCornerOfSlot) {
                *out++ = cornerVertex(cell, c, r, k, tiles, transparency, deepTransparency);
                const Vector3& p = cell.positions[k];
                box[0] = std::min(box[0], p.x), box[1] = std::max(box[1], p.x);
                box[2] = std::min(box[2], p.y), box[3] = std::max(box[3], p.y);
                box[4] = std::min(box[4], p.z), box[5] = std::max(box[5], p.z);
            }
            for (int k : {0, 3, 2, 1}) growSphere(chunk.centre, chunk.radius, cell.positions[k]);
        }
    std::copy(box, box + 6, chunk.box);

    // Corners shared by neighbouring cells with the same tiling position and tile layers become one vertex.
    merged.reserve(LandChunk::kVertices);
    if (!mergeByCorners(raw, merged, remap)) mergeBySorting(raw, merged, remap);
    chunk.vertices.assign(merged.begin(), merged.end());
    chunk.indices.resize(LandChunk::kIndices);
    uint16_t* index = chunk.indices.data();
    for (size_t q = 0; q < raw.size(); q += 4) {
        const uint16_t a = remap[q], b = remap[q + 1], c = remap[q + 2], d = remap[q + 3];
        index[0] = a, index[1] = b, index[2] = c, index[3] = a, index[4] = c, index[5] = d;
        index += 6;
    }
    if (water) water->BuildChunkWater(chunk.water, tileSize);
}
