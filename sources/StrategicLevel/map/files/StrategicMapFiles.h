/** @file StrategicMapFiles.h The strategic map's binary files: height map, byte grids (zones, passability) and the sea path table, read and written. */
#pragma once

#include "core/maths/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

/**
 * Byte formats of the strategic map, little-endian, field by field. Readers take bytes of any
 * origin and check every size against the bytes actually there before using it: a bad file gives
 * false and a reason, never a read past the end. Writers give exactly what the readers accept, so
 * tools, tests and the game make their files through here.
 */
namespace slfiles {

/// Height map: int32 W, int32 H, six float32 bounds x0 y0 z0 x1 y1 z1, then W × H float32 heights, row 0 at z1 (north).
struct HeightMapData {
    int32_t width = 0;
    int32_t height = 0;
    float x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    std::vector<float> heights;  ///< column + row × width
};
/// A height at or below this marks a cell without data.
constexpr float kNoHeight = -20000.0f;

/// Byte grid (zone grid, passability layer): int32 W, int32 H, then W × H bytes, row-major.
struct ByteGrid {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> cells;  ///< column + row × width
};

/// Largest side of any grid or height map accepted (a strategic map has a few hundred cells a side).
constexpr int32_t kMaxSide = 8192;

std::vector<uint8_t> writeHeightMap(const HeightMapData& map);
/// False with a reason for W or H ≤ 0 or above kMaxSide, x0 ≥ x1 or z0 ≥ z1 (or not finite), or a size other than 32 + 4 W H.
bool readHeightMap(const uint8_t* data, size_t size, HeightMapData& out, std::string& why);

std::vector<uint8_t> writeByteGrid(const ByteGrid& grid);
/// False with a reason for W or H ≤ 0 or above kMaxSide, or a size other than 8 + W H.
bool readByteGrid(const uint8_t* data, size_t size, ByteGrid& out, std::string& why);

/// Sea path table: n × n entries [from][to], each empty (no route) or the route's points.
using SeaPathTable = std::vector<std::vector<std::vector<Vector3>>>;
/// Records (int32 from, int32 to, int32 count, count × 3 float32) in row-major order, no header.
std::vector<uint8_t> writeSeaPathTable(const SeaPathTable& table);
/**
 * Reads a table written for exactly `cities` cities: every record must carry the expected row and
 * column, a count ≥ 0 whose points are there, finite coordinates, and nothing may follow the last
 * record. False with a reason otherwise (a table made for another number of cities among them).
 */
bool readSeaPathTable(const uint8_t* data, size_t size, int cities, SeaPathTable& out, std::string& why);

/**
 * The bytes of a game file: through the virtual file system when it runs (by path), else from the
 * game root; false when there is no such file.
 */
bool readGameFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace slfiles
