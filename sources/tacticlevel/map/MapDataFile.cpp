/** @file MapDataFile.cpp Packing and unpacking map data files. */
#include "tacticlevel/map/MapDataFile.h"

#include <zlib.h>

#include <limits>


namespace mapdata {

namespace {

void put32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
}

int32_t get32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

}  // namespace

bool pack(const uint8_t* content, size_t size, std::vector<uint8_t>& file)
{
    if (size > std::numeric_limits<uint32_t>::max()) return false;
    uLongf bound = compressBound(uLong(size));
    file.assign(8 + size_t(bound), 0);
    // The fastest level: a map's block is tens of megabytes, and saving must not stall the game.
    if (compress2(file.data() + 8, &bound, content, uLong(size), Z_BEST_SPEED) != Z_OK) {
        file.clear();
        return false;
    }
    file.resize(8 + size_t(bound));
    put32(file.data(), uint32_t(bound));
    put32(file.data() + 4, uint32_t(size));
    return true;
}

std::vector<uint8_t> unpack(const uint8_t* file, size_t size, bool* inflated)
{
    if (inflated) *inflated = false;
    if (!file || size == 0) return {};
    // An uncompressed file is a valid old form, so a header that does not fit is no error here.
    if (size >= 8) {
        const uint32_t packed = uint32_t(get32(file)), length = uint32_t(get32(file + 4));
        // zlib never inflates beyond about 1032 bytes per packed byte: a larger claim is no zlib block.
        if (packed > 0 && packed <= size - 8 && uint64_t(length) <= uint64_t(packed) * 1032 + 64) {
            std::vector<uint8_t> content(length);
            uLongf produced = length;
            if (uncompress(content.data(), &produced, file + 8, packed) == Z_OK && produced == length) {
                if (inflated) *inflated = true;
                return content;
            }
        }
    }
    return std::vector<uint8_t>(file, file + size);
}

int readVersion(const uint8_t* content, size_t size, size_t& pos)
{
    pos = 0;
    if (size == 0) return 1;
    const uint8_t first = content[0];
    if (first > kHighestVersionByte) return 1;
    pos = 1;
    return first;
}

uint64_t fillerCount(const uint8_t* content, size_t size, size_t blockStart)
{
    if (blockStart > size || size - blockStart < 8) return 0;
    const int32_t x = get32(content + blockStart), z = get32(content + blockStart + 4);
    if (x <= 0 || z <= 0) return 0;
    return uint64_t(x) * uint64_t(z);
}

void appendFiller(std::vector<uint8_t>& out, uint64_t count) { out.insert(out.end(), size_t(count) * 2, 0); }

}  // namespace mapdata
