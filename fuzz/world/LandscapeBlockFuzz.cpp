/** @file LandscapeBlockFuzz.cpp Feeds arbitrary bytes to the landscape block reader, then builds what it accepted. */
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "world/Landscape.h"

namespace {

/// The set the seeds name, so that the fuzzer gets past the set lookup into the grids.
void writeSetOnce()
{
    static bool written = false;
    if (written) return;
    written = true;
    const std::string xml = "<TextureSet><SetWidth value=\"8\"/><SetHeight value=\"4\"/><TileWidth value=\"4\"/>"
                            "<TileHeight value=\"4\"/><MipMapCount value=\"1\"/>"
                            "<TextureTile><TileName value=\"a\"/><Texture value=\"fuzztile.tga\"/></TextureTile>"
                            "<TextureTile><TileName value=\"b\"/><Texture value=\"fuzztile.tga\"/></TextureTile></TextureSet>";
    plat::writeFile("fuzzset.xml", xml.data(), xml.size());
    const uint8_t bgra[16 * 4] = {};
    const std::vector<uint8_t> tga = gfx::encodeTga(bgra, 4, 4, false, false, false);
    plat::writeFile("fuzztile.tga", tga.data(), tga.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeSetOnce();
    CLandscape land(nullptr);
    size_t position = 0;
    if (land.Load(data, size, position, 7, nullptr, 1.0f)) {
        if (position > size) __builtin_trap();
        land.BuildGeometry();
        land.getHeight(3.0f, 5.0f, false, true);
    }
    return 0;
}
