/** @file StrategicMapFiles.cpp Checked reading and writing of the strategic map's byte formats. */
#include "StrategicLevel/map/files/StrategicMapFiles.h"

#include "engine/vfs/ArchiveBytes.h"
#include "engine/vfs/VFSManager.h"
#include "platform/Files.h"

#include <cmath>
#include <cstring>

namespace slfiles {

namespace {

// Converts height maps, byte grids and sea path tables to and from flat bytes, and fetches the
// bytes of a game file. The writers append number by number and check nothing, so the sizes in
// their input must already agree with its contents. The readers fill a local result and move it to
// the caller only after the last check, so a failed read leaves the output as it was and sets the
// reason.
void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Shifting gives the low byte first on any machine: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putI32(std::vector<uint8_t>& out, int32_t v) { putU32(out, uint32_t(v)); }
void putF32(std::vector<uint8_t>& out, float f)
{
    // The bit pattern is copied, not the value converted, so the float comes back exactly. 1.0
    // becomes 0x3F800000.
    uint32_t v;
    std::memcpy(&v, &f, 4);
    putU32(out, v);
}

bool getI32(VFS::ByteReader& r, int32_t& v)
{
    uint32_t u = 0;
    if (!r.u32(u)) return false;
    v = int32_t(u);
    return true;
}
bool getF32(VFS::ByteReader& r, float& f)
{
    uint32_t u = 0;
    if (!r.u32(u)) return false;
    std::memcpy(&f, &u, 4);
    return true;
}

bool readSides(VFS::ByteReader& r, int32_t& w, int32_t& h, std::string& why)
{
    if (!getI32(r, w) || !getI32(r, h)) {
        why = "shorter than its 8-byte head";
        return false;
    }
    // Limiting the sides here keeps the later products small: 8192 x 8192 cells of 4 bytes make
    // 268435456 bytes, which fits even a 32-bit size.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        why = "size " + std::to_string(w) + " x " + std::to_string(h) + " is not 1 to " + std::to_string(kMaxSide) + " a side";
        return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> writeHeightMap(const HeightMapData& map)
{
    std::vector<uint8_t> out;
    out.reserve(32 + map.heights.size() * 4);
    putI32(out, map.width);
    putI32(out, map.height);
    // This order is the file's order and must stay the same as in the bounds array of
    // readHeightMap.
    for (float f : {map.x0, map.y0, map.z0, map.x1, map.y1, map.z1}) putF32(out, f);
    for (float h : map.heights) putF32(out, h);
    return out;
}

bool readHeightMap(const uint8_t* data, size_t size, HeightMapData& out, std::string& why)
{
    VFS::ByteReader r(data, size);
    HeightMapData map;
    if (!readSides(r, map.width, map.height, why)) return false;
    float* bounds[] = {&map.x0, &map.y0, &map.z0, &map.x1, &map.y1, &map.z1};
    for (float* b : bounds)
        if (!getF32(r, *b)) {
            why = "cut short in its bounds";
            return false;
        }
    for (float* b : bounds)
        if (!std::isfinite(*b)) {
            why = "bounds are not finite numbers";
            return false;
        }
    // Only x and z need an extent, since CStrategicHeightMap divides them into cells; y0 and y1
    // may be equal.
    if (!(map.x0 < map.x1) || !(map.z0 < map.z1)) {
        why = "bounds are empty (x0 must lie below x1 and z0 below z1)";
        return false;
    }
    const size_t cells = size_t(map.width) * size_t(map.height);
    // The length must match exactly, and it is tested before the heights are allocated. A 2 x 3
    // map needs 24 bytes after its 32-byte head.
    if (r.left() != cells * 4) {
        why = "holds " + std::to_string(r.left()) + " bytes of heights for " + std::to_string(map.width) + " x " +
              std::to_string(map.height) + " cells (" + std::to_string(cells * 4) + " expected)";
        return false;
    }
    map.heights.resize(cells);
    // The result of getF32 can be ignored because the length test above has shown that every
    // height is there.
    for (float& h : map.heights) getF32(r, h);
    out = std::move(map);
    return true;
}

std::vector<uint8_t> writeByteGrid(const ByteGrid& grid)
{
    std::vector<uint8_t> out;
    out.reserve(8 + grid.cells.size());
    putI32(out, grid.width);
    putI32(out, grid.height);
    out.insert(out.end(), grid.cells.begin(), grid.cells.end());
    return out;
}

bool readByteGrid(const uint8_t* data, size_t size, ByteGrid& out, std::string& why)
{
    VFS::ByteReader r(data, size);
    ByteGrid grid;
    if (!readSides(r, grid.width, grid.height, why)) return false;
    const size_t cells = size_t(grid.width) * size_t(grid.height);
    if (r.left() != cells) {
        why = "holds " + std::to_string(r.left()) + " cell bytes for " + std::to_string(grid.width) + " x " +
              std::to_string(grid.height) + " cells";
        return false;
    }
    // The 8 bytes skipped are the two sides that readSides has taken from the reader.
    grid.cells.assign(data + 8, data + 8 + cells);
    out = std::move(grid);
    return true;
}

std::vector<uint8_t> writeSeaPathTable(const SeaPathTable& table)
{
    std::vector<uint8_t> out;
    for (size_t from = 0; from < table.size(); ++from)
        for (size_t to = 0; to < table[from].size(); ++to) {
            const std::vector<Vector3>& points = table[from][to];
            // A pair without a route still gets its 12-byte record with a count of 0, because the
            // reader expects every pair in turn. Two cities without routes make 4 x 12 = 48 bytes.
            putI32(out, int32_t(from));
            putI32(out, int32_t(to));
            putI32(out, int32_t(points.size()));
            for (const Vector3& p : points) {
                putF32(out, p.x);
                putF32(out, p.y);
                putF32(out, p.z);
            }
        }
    return out;
}

bool readSeaPathTable(const uint8_t* data, size_t size, int cities, SeaPathTable& out, std::string& why)
{
    if (cities < 0) {
        why = "a negative number of cities";
        return false;
    }
    VFS::ByteReader r(data, size);
    SeaPathTable table;
    table.assign(size_t(cities), std::vector<std::vector<Vector3>>(size_t(cities)));
    for (int from = 0; from < cities; ++from)
        for (int to = 0; to < cities; ++to) {
            int32_t f = 0, t = 0, count = 0;
            if (!getI32(r, f) || !getI32(r, t) || !getI32(r, count)) {
                why = "ends before the record (" + std::to_string(from) + ", " + std::to_string(to) + ")";
                return false;
            }
            // The pair is compared with the expected position, which catches a table made for more
            // cities. One for three cities read as two fails at its third record, (0, 2), where
            // (1, 0) belongs.
            if (f != from || t != to) {
                why = "holds the record (" + std::to_string(f) + ", " + std::to_string(t) + ") where (" +
                      std::to_string(from) + ", " + std::to_string(to) + ") belongs";
                return false;
            }
            // A point takes 12 bytes. Dividing the bytes left, instead of multiplying the count,
            // cannot overflow, and the test comes before the resize so a false count allocates
            // nothing. With 30 bytes left, 2 points pass and 3 do not.
            if (count < 0 || size_t(count) > r.left() / 12) {
                why = "record (" + std::to_string(from) + ", " + std::to_string(to) + ") counts " + std::to_string(count) +
                      " points the file does not hold";
                return false;
            }
            std::vector<Vector3>& points = table[size_t(from)][size_t(to)];
            points.resize(size_t(count));
            for (Vector3& p : points) {
                getF32(r, p.x);
                getF32(r, p.y);
                getF32(r, p.z);
                if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                    why = "record (" + std::to_string(from) + ", " + std::to_string(to) + ") holds a point that is not finite";
                    return false;
                }
            }
        }
    // Needed beside the position test: a table for three cities read as one matches at (0, 0) and
    // shows only by the records left over. For zero cities just an empty input passes.
    if (r.left() != 0) {
        why = "holds more records than " + std::to_string(cities) + " cities have";
        return false;
    }
    out = std::move(table);
    return true;
}

bool readGameFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // The disk is tried when there is no file manager, when it does not find the path, and also
    // when the file it opened gives no data.
    if (VFS::VFSManager* files = VFS::VFSManager::getInstance()) {
        VFS::FileHandle file = files->getFile(path, VFS::VFSManager::ByPath);
        if (file) {
            const uint8_t* data = file->getData(0, 0);
            // Copied before the close, since the pointer comes from the open file.
            if (data) bytes.assign(data, data + file->getSize());
            file->close();
            if (data) return true;
        }
    }
    return plat::readFile(path, bytes);
}

}  // namespace slfiles
