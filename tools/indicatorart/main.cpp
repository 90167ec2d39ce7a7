/** @file main.cpp Draws the default indicator marker, a red arrow pointing down: indicatorartwriter <data folder>. */

#include "platform/gfx/Image.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 64;

/// Inside the arrow: a shaft over the upper half, a head narrowing to its tip at the bottom.
bool inArrow(float x, float y)
{
    const float cx = kWidth / 2.0f;
    if (y < 30.0f) return std::fabs(x - cx) <= 6.0f && y >= 2.0f;
    const float halfWidth = 15.0f * (1.0f - (y - 30.0f) / 32.0f);  // 15 at the head's top, 0 at y = 62
    return std::fabs(x - cx) <= halfWidth;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: indicatorartwriter <data folder>\n");
        return 2;
    }
    std::vector<uint8_t> bgra;
    bgra.reserve(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const bool inside = inArrow(px, py);
            // A dark rim one pixel wide keeps the arrow readable on red ground.
            const bool rim = inside && (!inArrow(px - 1.5f, py) || !inArrow(px + 1.5f, py) || !inArrow(px, py - 1.5f) ||
                                        !inArrow(px, py + 1.5f));
            if (!inside)
                bgra.insert(bgra.end(), {0, 0, 0, 0});
            else if (rim)
                bgra.insert(bgra.end(), {0x10, 0x10, 0x60, 0xFF});
            else
                bgra.insert(bgra.end(), {0x20, 0x20, 0xE0, 0xFF});
        }
    const std::vector<uint8_t> tga = gfx::encodeTga(bgra.data(), kWidth, kHeight, true, true, true);
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "Textures" / "redarrow.tga";
    std::filesystem::create_directories(out.parent_path());
    FILE* f = std::fopen(out.string().c_str(), "wb");
    if (!f || std::fwrite(tga.data(), 1, tga.size(), f) != tga.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "indicatorartwriter: cannot write %s\n", out.string().c_str());
        return 1;
    }
    std::printf("%s: %zu bytes\n", out.string().c_str(), tga.size());
    return 0;
}
