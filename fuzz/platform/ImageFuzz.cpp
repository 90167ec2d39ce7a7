/** @file ImageFuzz.cpp Feeds arbitrary bytes to one image decoder (chosen by IMAGE_DECODER) and to the dispatcher. */

#include "platform/gfx/Image.h"

#include <cstdint>
#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    gfx::Image img;
    // The decoder reads the header only, then everything.
    gfx::IMAGE_DECODER(data, size, img, true);
    if (gfx::SUCCEEDED(gfx::IMAGE_DECODER(data, size, img, false))) {
        // A success must hold every level it announces, at its size.
        for (uint32_t f = 0; f < img.faces; ++f)
            for (uint32_t l = 0; l < img.info.MipLevels; ++l)
                if (img.level(f, l).size() != size_t(img.levelWidth(l)) * img.levelHeight(l) * 4) __builtin_trap();
    }
    gfx::ImageInfo info;
    gfx::getImageInfo(data, size, &info);
    return 0;
}
