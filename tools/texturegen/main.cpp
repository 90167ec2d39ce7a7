/** @file main.cpp Writes the computed lookup textures of data/Textures (see README.md). */
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"

namespace {

/** One texture: its file name, its size and the grey value (0..1) of a texel from its centre's u and v. */
struct Lookup {
    const char* file;
    uint32_t width, height;
    std::function<float(float u, float v)> value;
    std::function<float(float u, float v)> alpha = nullptr;  ///< none: opaque, written without an alpha channel
};

/// Reflectance of water seen at an angle whose cosine is c: Schlick's approximation.
float waterFresnel(float c)
{
    const float n = 1.333f;
    const float r0 = ((n - 1.0f) / (n + 1.0f)) * ((n - 1.0f) / (n + 1.0f));
    return r0 + (1.0f - r0) * std::pow(1.0f - c, 5.0f);
}

/// Opacity across a thick screen line (u runs across its width): soft at both edges, solid in the middle half.
float lineOpacity(float u) { return std::fmin(1.0f, (0.5f - std::fabs(u - 0.5f)) * 4.0f); }

const Lookup kLookups[] = {
    {"fresnel_water_linear.bmp", 128, 1, [](float u, float) { return waterFresnel(u); }},
    {"Texture_for_lines.bmp", 16, 4, [](float, float) { return 1.0f; }, [](float u, float) { return lineOpacity(u); }},
};

bool write(const std::string& folder, const Lookup& l)
{
    std::vector<uint8_t> bgra(size_t(l.width) * l.height * 4);
    for (uint32_t y = 0; y < l.height; ++y)
        for (uint32_t x = 0; x < l.width; ++x) {
            const float u = (x + 0.5f) / float(l.width), v = (y + 0.5f) / float(l.height);
            const float g = std::fmin(1.0f, std::fmax(0.0f, l.value(u, v)));
            uint8_t* p = &bgra[(size_t(y) * l.width + x) * 4];
            p[0] = p[1] = p[2] = uint8_t(std::lround(g * 255.0f));
            p[3] = l.alpha ? uint8_t(std::lround(std::fmin(1.0f, std::fmax(0.0f, l.alpha(u, v))) * 255.0f)) : 255;
        }
    const std::vector<uint8_t> file = gfx::encodeBmp(bgra.data(), l.width, l.height, bool(l.alpha));
    const std::string path = folder + "/Textures/" + l.file;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        std::fprintf(stderr, "texturewriter: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: texturewriter <data folder>\n");
        return 2;
    }
    bool ok = true;
    for (const Lookup& l : kLookups) ok = write(argv[1], l) && ok;
    return ok ? 0 : 1;
}
