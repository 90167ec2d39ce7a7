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
    return static_cast<uint8_t>(std::lround(std::clamp(w, 0.0f, 1.0f) * 255.0f));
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
    std::vector<LandVertex> raw;
    raw.reserve(LandChunk::kVertices);
    for (int r = LandChunk::kCells * cz; r < LandChunk::kCells * (cz + 1); ++r)
        for (int c = LandChunk::kCells * cx; c < LandChunk::kCells * (cx + 1); ++c) {
            const LandCell& cell = cells.cell(c, r);
            if (std::any_of(cell.positions.begin(), cell.positions.end(),
                            [](const Vector3& p) { return p.y < CLandWater::kWaterLevel; })) {
                chunk.water.cells.push_back(c + r * cells.width());
                chunk.water.cellCoords.emplace_back(c, r);
            }
            uint8_t tiles[4];
            for (int l = 0; l < 4; ++l) tiles[l] = static_cast<uint8_t>(cell.layers[l].tile);
            for (int k : {0, 2, 3, 1}) {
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
                raw.push_back(v);
                box[0] = std::min(box[0], p.x), box[1] = std::max(box[1], p.x);
                box[2] = std::min(box[2], p.y), box[3] = std::max(box[3], p.y);
                box[4] = std::min(box[4], p.z), box[5] = std::max(box[5], p.z);
            }
            for (int k : {0, 3, 2, 1}) growSphere(chunk.centre, chunk.radius, cell.positions[k]);
        }
    std::copy(box, box + 6, chunk.box);

    // Corners shared by neighbouring cells with the same tiling position and tile layers become one vertex.
    auto key = [&](uint16_t i) {
        const LandVertex& v = raw[i];
        return std::make_tuple(v.column, v.row, v.u, v.v, tileKey(v.tiles));
    };
    std::vector<uint16_t> order(raw.size());
    std::iota(order.begin(), order.end(), uint16_t(0));
    std::sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return key(a) < key(b); });
    std::vector<uint16_t> remap(raw.size());
    chunk.vertices.clear();
    uint16_t lastKept = 0;
    for (uint16_t i : order) {
        if (!chunk.vertices.empty()) {
            if (key(i) == key(lastKept)) {
                remap[i] = static_cast<uint16_t>(chunk.vertices.size() - 1);
                continue;
            }
        }
        remap[i] = static_cast<uint16_t>(chunk.vertices.size());
        chunk.vertices.push_back(raw[i]);
        lastKept = i;
    }
    chunk.indices.clear();
    chunk.indices.reserve(LandChunk::kIndices);
    for (size_t q = 0; q < raw.size(); q += 4) {
        const uint16_t a = remap[q], b = remap[q + 1], c = remap[q + 2], d = remap[q + 3];
        for (uint16_t i : {a, b, c, a, c, d}) chunk.indices.push_back(i);
    }
    if (water) water->BuildChunkWater(chunk.water, tileSize);
}
