/** @file LandscapeFile.cpp Packed landscape files. */
#include "world/LandscapeFile.h"

#include "core/io/CompressedBlob.h"
#include "core/memory/MemoryBuffer.h"
#include "engine/vfs/VFSManager.h"
#include "render/device/RenderLog.h"
#include "world/Landscape.h"

namespace {
constexpr int kNewestMapVersion = 10;

// The landscape block's head: six numbers, the texture set's name (its length first), the height grid's sides.
constexpr size_t kFixedHeadBytes = 6 * 4 + 4;
constexpr size_t kHeadBytes = kFixedHeadBytes + CLandscape::kMaxSetNameLength + 2 * 4;

int32_t readI32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }

/// The size of a block whose head this is, by the sides it declares (its heights and cell records);
/// false when the head is cut short or declares what no block may hold.
bool declaredBlockSize(const std::vector<uint8_t>& head, uint64_t& bytes)
{
    if (head.size() < kFixedHeadBytes) return false;
    const int32_t nameLength = readI32(head.data() + kFixedHeadBytes - 4);
    if (nameLength < 0 || size_t(nameLength) > CLandscape::kMaxSetNameLength) return false;
    const size_t sides = kFixedHeadBytes + size_t(nameLength);
    if (head.size() < sides + 8) return false;
    const int32_t w = readI32(head.data() + sides), h = readI32(head.data() + sides + 4);
    if (w < 0 || h < 0 || w > CLandscape::kMaxStoredSide || h > CLandscape::kMaxStoredSide) return false;
    const uint64_t cells = w > 0 && h > 0 ? uint64_t(w - 1) * uint64_t(h - 1) : 0;
    bytes = sides + 8 + uint64_t(w) * uint64_t(h) * 4 + cells * CLandscape::kCellRecordBytes;
    return true;
}

}  // namespace

bool writeLandscapeFile(const CLandscape& landscape, const std::string& path)
{
    MemoryBuffer out;
    landscape.Save(out);
    return WriteCompressedFile(out.data(), out.size(), path.c_str());
}

bool readLandscapeFile(const std::string& path, std::vector<uint8_t>& block)
{
    std::vector<uint8_t> bytes;
    if (!VFS::readGameFile(path, bytes)) {
        rend::logEntry("ERROR", "readLandscapeFile: \"" + path + "\" was not found");
        return false;
    }
    TextBlobReader reader(bytes.data(), static_cast<uint32_t>(bytes.size()), path.c_str());
    // The packed size may claim far more than the block's own sides need (a small file can claim
    // half a gigabyte): the head is unpacked first, and the whole only when the claim fits it.
    std::vector<uint8_t> head;
    if (!reader.inflateHead(kHeadBytes, head)) return false;
    uint64_t bound = head.size();
    if (head.size() < reader.declaredSize() && !declaredBlockSize(head, bound)) bound = head.size();
    if (reader.declaredSize() > bound) {
        rend::logEntry("ERROR", "readLandscapeFile: \"" + path + "\" claims " + std::to_string(reader.declaredSize()) +
                                    " bytes, but the landscape its head describes holds " + std::to_string(bound));
        return false;
    }
    if (!reader.inflate()) return false;
    block.assign(reader.data(), reader.data() + reader.size());
    return true;
}

bool loadLandscapeFile(CLandscape& landscape, const std::string& path)
{
    std::vector<uint8_t> block;
    if (!readLandscapeFile(path, block)) return false;
    size_t position = 0;
    return landscape.Load(block.data(), block.size(), position, kNewestMapVersion, &path, 1.0f);
}
