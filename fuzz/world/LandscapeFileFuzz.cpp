/** @file LandscapeFileFuzz.cpp Feeds arbitrary bytes to the packed landscape file reader: unpacking, then the block's load. */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzScratch.h"
#include "FuzzTextureSet.h"
#include "world/Landscape.h"
#include "world/LandscapeFile.h"

namespace {

/// The seeds name the set "fuzzset.xml": it is written into the scratch folder the target works in.
void prepareOnce()
{
    if (fuzzing::enterScratchFolder()) fuzzing::writeFuzzTextureSet();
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
