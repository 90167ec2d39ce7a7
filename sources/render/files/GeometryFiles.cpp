/** @file GeometryFiles.cpp The byte source of the geometry readers, and the zlib wrapper of their writers. */

#include "render/files/GeometryFiles.h"

#include "engine/vfs/VFSManager.h"
#include "render/files/ByteWriter.h"

#include <zlib.h>

namespace rend {

namespace {

// Routes whole-file reads to a replaceable reader or the game's file system, and packs written
// bytes with zlib behind two sizes. The reader lives in this one static, without a lock.
GeometryFileReader& geometryFileReader()
{
    static GeometryFileReader r;
    return r;
}

}  // namespace

bool readGeometryFile(const std::string& name, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (geometryFileReader()) return geometryFileReader()(name, bytes);
    return VFS::readGameFile(name, bytes);
}

void setGeometryFileReader(GeometryFileReader r) { geometryFileReader() = std::move(r); }

std::vector<uint8_t> wrapCompressed(const std::vector<uint8_t>& bytes)
{
    uLongf bound = compressBound(uLong(bytes.size()));
    // Eight bytes in front stay free for the two sizes.
    std::vector<uint8_t> packed(size_t(bound) + 8);
    uLongf size = bound;
    if (compress2(packed.data() + 8, &size, bytes.data(), uLong(bytes.size()), Z_BEST_COMPRESSION) != Z_OK) return {};
    packed.resize(size_t(size) + 8);
    for (int i = 0; i < 4; ++i) {
        // Low byte first: 1000 bytes packed into 300 begin with 2C 01 00 00 E8 03 00 00.
        packed[size_t(i)] = uint8_t(uint32_t(size) >> (8 * i));
        packed[size_t(4 + i)] = uint8_t(uint32_t(bytes.size()) >> (8 * i));
    }
    return packed;
}

}  // namespace rend
