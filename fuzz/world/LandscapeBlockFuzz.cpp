/** @file LandscapeBlockFuzz.cpp Feeds arbitrary bytes to the landscape block reader, then builds what it accepted. */
#include <cstddef>
#include <cstdint>

#include "FuzzTextureSet.h"
#include "world/Landscape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::writeFuzzTextureSet();
    CLandscape land(nullptr);
    size_t position = 0;
    if (land.Load(data, size, position, 7, nullptr, 1.0f)) {
        if (position > size) __builtin_trap();
        land.BuildGeometry();
        land.getHeight(3.0f, 5.0f, false, true);
    }
    return 0;
}
