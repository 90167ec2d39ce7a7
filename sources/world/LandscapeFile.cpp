/** @file LandscapeFile.cpp Packed landscape files. */
#include "world/LandscapeFile.h"

#include "core/io/CompressedBlob.h"
#include "core/memory/MemoryBuffer.h"
#include "engine/vfs/VFSManager.h"
#include "render/device/RenderLog.h"
#include "world/Landscape.h"

namespace {
constexpr int kNewestMapVersion = 10;
}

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
