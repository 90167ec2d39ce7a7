/** @file LandscapeFileFuzz.cpp Feeds arbitrary bytes to the packed landscape file reader: unpacking, then the block's load. */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzScratch.h"
#include "platform/Files.h"
#include "platform/gfx/Image.h"
#include "world/Landscape.h"
#include "world/LandscapeFile.h"

namespace {

/// In the scratch folder, the set the seeds name ("fuzzset.xml", two 4 x 4 tiles), so that the
/// fuzzer gets past the set lookup into the grids.
void prepareOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::current_path(fuzzing::scratchFolder());
    const std::string xml = "<TextureSet><SetWidth value=\"8\"/><SetHeight value=\"4\"/><TileWidth value=\"4\"/>"
                            "<TileHeight value=\"4\"/><MipMapCount value=\"1\"/>"
                            "<TextureTile><TileName value=\"a\"/><Texture value=\"fuzztile.tga\"/></TextureTile>"
                            "<TextureTile><TileName value=\"b\"/><Texture value=\"fuzztile.tga\"/></TextureTile></TextureSet>";
    plat::writeFile("fuzzset.xml", xml.data(), xml.size());
    const uint8_t bgra[16 * 4] = {};
    const std::vector<uint8_t> tga = gfx::encodeTga(bgra, 4, 4, false, false, false);
    plat::writeFile("fuzztile.tga", tga.data(), tga.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    prepareOnce();
    fuzzing::writeScratchFile("fuzz.land", data, size);
    CLandscape land(nullptr);
    if (loadLandscapeFile(land, "fuzz.land")) {
        land.BuildGeometry();
        land.getHeight(3.0f, 5.0f, false, true);
    }
    return 0;
}
