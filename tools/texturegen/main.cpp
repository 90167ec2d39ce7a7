/** @file main.cpp Writes the computed textures of data/Textures (see README.md). */
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"

namespace {

/** A texel's colour and opacity, each 0..1. */
struct Texel {
    float r, g, b, a;
};

/** One texture: its file name, its size, whether alpha is kept, and the texel at a centre's u and v. */
struct Lookup {
    const char* file;
    uint32_t width, height;
    bool alpha;
    std::function<Texel(float u, float v)> value;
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
    {"fresnel_water_linear.bmp", 128, 1, false, [](float u, float) {
         const float f = waterFresnel(u);
         return Texel{f, f, f, 1.0f};
     }},
    {"Texture_for_lines.bmp", 16, 4, true, [](float u, float) { return Texel{1.0f, 1.0f, 1.0f, lineOpacity(u)}; }},
    // A key area's ring spot: a white disc whose edge fades out; the ring's vertex colours tint it.
    {"round_keyarea.dds", 32, 32, true, [](float u, float v) {
         const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f));
         return Texel{1.0f, 1.0f, 1.0f, std::fmin(1.0f, std::fmax(0.0f, (0.45f - r) * 8.0f))};
     }},
};

bool write(const std::string& folder, const Lookup& l)
{
    std::vector<uint8_t> bgra(size_t(l.width) * l.height * 4);
    for (uint32_t y = 0; y < l.height; ++y)
        for (uint32_t x = 0; x < l.width; ++x) {
            const float u = (x + 0.5f) / float(l.width), v = (y + 0.5f) / float(l.height);
            const Texel t = l.value(u, v);
            auto byte = [](float c) { return uint8_t(std::lround(std::fmin(1.0f, std::fmax(0.0f, c)) * 255.0f)); };
            uint8_t* p = &bgra[(size_t(y) * l.width + x) * 4];
            p[0] = byte(t.b);
            p[1] = byte(t.g);
            p[2] = byte(t.r);
            p[3] = l.alpha ? byte(t.a) : 255;
        }
    const std::string name = l.file;
    std::vector<uint8_t> file;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0) {
        gfx::Image image;
        image.info.Width = l.width;
        image.info.Height = l.height;
        image.info.Format = gfx::D3DFMT_A8R8G8B8;
        image.info.ImageFileFormat = gfx::IFF_DDS;
        image.levels.push_back(bgra);
        file = gfx::encodeDds(image);
    } else {
        file = gfx::encodeBmp(bgra.data(), l.width, l.height, l.alpha);
    }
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
