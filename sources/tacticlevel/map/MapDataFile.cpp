/** @file MapDataFile.cpp Packing and unpacking map data files. */
#include "tacticlevel/map/MapDataFile.h"

#include <zlib.h>

#include <limits>
#include <string>

#include "world/Landscape.h"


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

// The landscape block's head: six numbers, the texture set's name (its length first), the height grid's sides.
constexpr size_t kFixedHeadBytes = 6 * 4 + 4;
constexpr size_t kHeadBytes = 1 + kFixedHeadBytes + CLandscape::kMaxSetNameLength + 2 * 4;
/// What the trees and misc objects behind the landscape may take: far beyond the game's maps (a few megabytes).
constexpr uint64_t kObjectSectionsBytes = 64u << 20;

/// The first `want` bytes (or fewer, for a shorter stream) of a zlib stream; false when the stream is damaged there.
bool inflatePrefix(const uint8_t* packed, size_t size, size_t want, std::vector<uint8_t>& out, std::string& failure)
{
    out.assign(want, 0);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        failure = "cannot be inflated (zlib has no memory)";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(packed);
    stream.avail_in = uInt(std::min<size_t>(size, std::numeric_limits<uInt>::max()));
    stream.next_out = out.data();
    stream.avail_out = uInt(want);
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    out.resize(want - stream.avail_out);
    inflateEnd(&stream);
    if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
        failure = std::string("does not inflate: its zlib stream is damaged (") + (stream.msg ? stream.msg : zError(result)) + ")";
        return false;
    }
    return true;
}

/// The most a content whose head this is can hold: the landscape block its head describes, the filler behind it
/// and the trees and objects; false when the head describes no block a landscape may have.
bool contentBound(const std::vector<uint8_t>& head, uint64_t& bound)
{
    size_t pos = 0;
    readVersion(head.data(), head.size(), pos);
    if (head.size() < pos + kFixedHeadBytes) return false;
    const int32_t nameLength = get32(head.data() + pos + kFixedHeadBytes - 4);
    if (nameLength < 0 || size_t(nameLength) > CLandscape::kMaxSetNameLength) return false;
    const size_t sides = pos + kFixedHeadBytes + size_t(nameLength);
    if (head.size() < sides + 8) return false;
    const int32_t w = get32(head.data() + sides), h = get32(head.data() + sides + 4);
    if (w < 0 || h < 0 || w > CLandscape::kMaxStoredSide || h > CLandscape::kMaxStoredSide) return false;
    const uint64_t cells = w > 0 && h > 0 ? uint64_t(w - 1) * uint64_t(h - 1) : 0;
    bound = sides + 8 + uint64_t(w) * uint64_t(h) * 4 + cells * CLandscape::kCellRecordBytes + cells * 2 + kObjectSectionsBytes;
    return true;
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

std::vector<uint8_t> unpack(const uint8_t* file, size_t size, bool* inflated, std::string* failure)
{
    if (inflated) *inflated = false;
    if (failure) failure->clear();
    if (!file || size == 0) return {};
    auto fail = [&](const std::string& why) {
        if (failure) *failure = why;
        return std::vector<uint8_t>();
    };
    // An uncompressed file is a valid old form, so a header that does not fit is no error here. A packed one
    // begins with a zlib stream's header (every writer of the game's writes 0x78 and a checked second byte).
    if (size >= 10) {
        const uint32_t packed = uint32_t(get32(file)), length = uint32_t(get32(file + 4));
        const bool zlibStream = file[8] == 0x78 && (unsigned(file[8]) * 256u + file[9]) % 31u == 0;
        // A packed file whose stream stops before the length its header gives was cut short (a copy or a download
        // broken off): read as the old uncompressed form it would give only nonsense about its landscape.
        if (packed > size - 8 && zlibStream)
            return fail("is cut short: its packed map data (the landscape, trees and objects) takes " + std::to_string(packed) +
                        " bytes, the file holds " + std::to_string(size - 8) + " of them");
        if (packed > 0 && packed <= size - 8 && zlibStream) {
            // zlib never inflates beyond about 1032 bytes per packed byte.
            if (uint64_t(length) > uint64_t(packed) * 1032 + 64)
                return fail("claims " + std::to_string(length) + " bytes of content from " + std::to_string(packed) +
                            " packed ones, more than zlib can make of them");
            // What the content may hold is what its landscape's head describes: the head is inflated first,
            // and the whole only when the claim fits it (a small file can claim half a gigabyte).
            std::vector<uint8_t> head;
            std::string why;
            if (!inflatePrefix(file + 8, packed, std::min<size_t>(kHeadBytes, length), head, why)) return fail(why);
            uint64_t bound = head.size();
            if (head.size() < length && !contentBound(head, bound)) bound = head.size();
            if (length > bound)
                return fail("claims " + std::to_string(length) + " bytes of content, but the landscape its head describes "
                            "holds with its trees and objects at most " + std::to_string(bound));
            std::vector<uint8_t> content(length);
            uLongf produced = length;
            const int result = uncompress(content.data(), &produced, file + 8, packed);
            if (result != Z_OK || produced != length)
                return fail("does not inflate to the " + std::to_string(length) + " bytes it claims (" +
                            (result == Z_OK ? std::to_string(produced) + " bytes" : std::string("zlib: ") + zError(result)) + ")");
            if (inflated) *inflated = true;
            return content;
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
