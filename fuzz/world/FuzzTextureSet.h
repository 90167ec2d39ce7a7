/** @file FuzzTextureSet.h The small texture set "fuzzset.xml" the landscape and map seeds name, written once into the working folder,
    so that a fuzzer gets past the set lookup into the grids. */
#pragma once

#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/gfx/Image.h"

namespace fuzzing {

inline void writeFuzzTextureSet()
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

}  // namespace fuzzing
