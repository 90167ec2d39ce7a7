/** @file TextureSetCatalogueFuzz.cpp Arbitrary bytes as the new-map panel's texture-set catalogue: read, and each offered set checked. */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzScratch.h"
#include "editor/panels/ToolPanels.h"
#include "platform/Files.h"

namespace {

/// The catalogue names set files of the land-texture folder: a set, one without a name and one that is no XML.
void enterScratchOnce()
{
    if (!fuzzing::enterScratchFolder()) return;
    std::filesystem::create_directories("Data/LandTextures");
    const struct {
        const char* name;
        const char* text;
    } sets[] = {
        {"Data/LandTextures/Meadow.xml", "<TextureSet><SetName value=\"Meadow\"/><TileWidth value=\"256\"/></TextureSet>"},
        {"Data/LandTextures/Marsh.xml", "<TextureSet><SetName value=\"Marsh\"/></TextureSet>"},
        {"Data/LandTextures/Nameless.xml", "<TextureSet><TileWidth value=\"256\"/></TextureSet>"},
        {"Data/LandTextures/Broken.xml", "<TextureSet><SetName value="},
    };
    for (const auto& set : sets)
        fuzzing::writeScratchFile(set.name, reinterpret_cast<const uint8_t*>(set.text), std::char_traits<char>::length(set.text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    enterScratchOnce();
    fuzzing::writeScratchFile("Sets.xml", data, size);
    // Every set offered is a choice a new map can keep and load again: a name, and a set path inside the game.
    for (const auto& [name, path] : CCreateNewMapListener::readSets("Sets.xml"))
        if (name.empty() || path.empty() || !plat::isRelativeGamePath(CCreateNewMapListener::kSetsFolder + path)) __builtin_trap();
    return 0;
}
