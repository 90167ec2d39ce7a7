/** @file TgaImageFuzz.cpp Feeds arbitrary bytes to the TGA reader of brushes and height maps. */
#include <cstddef>
#include <cstdint>

#include "world/TgaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TgaImage image;
    if (image.LoadFromMemory(data, size) && image.pixels().size() != size_t(image.width()) * image.height())
        __builtin_trap();  // a success holds every pixel it announces
    return 0;
}
