/** @file main.cpp Paints the textures of the battlefield's effects by formula (see README.md). */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/gfx/Image.h"

namespace {

struct Rgba {
    float r, g, b, a;
};

/// A texture: its file under the data folder, its size and its colour at (u, v) in [0, 1).
struct Art {
    std::string file;
    uint32_t width, height;
    std::function<Rgba(float u, float v, uint32_t x, uint32_t y)> paint;
};

/// A repeatable value noise in [0, 1): the same bytes on every run and every machine.
float hashNoise(int x, int y, int seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float((h ^ (h >> 16)) & 0xFFFF) / 65536.0f;
}

float smoothNoise(float x, float y, int seed)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hashNoise(x0, y0, seed), b = hashNoise(x0 + 1, y0, seed);
    const float c = hashNoise(x0, y0 + 1, seed), d = hashNoise(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

/// Three octaves of smooth noise, in [0, 1).
float cloud(float u, float v, int seed)
{
    return 0.55f * smoothNoise(u * 4, v * 4, seed) + 0.3f * smoothNoise(u * 9, v * 9, seed + 1) +
           0.15f * smoothNoise(u * 19, v * 19, seed + 2);
}

/// 1 at the centre falling to 0 at radius 0.5.
float disc(float u, float v, float power = 1.0f)
{
    const float d = std::hypot(u - 0.5f, v - 0.5f) * 2.0f;
    return std::pow(std::clamp(1.0f - d, 0.0f, 1.0f), power);
}

const Art kArt[] = {
    // Particle cells: soft round shapes, white so that the alpha affector's colour tints them.
    {"Textures/Particles/ps_smoke.tga", 64, 64, [](float u, float v, uint32_t, uint32_t) {
         const float c = cloud(u, v, 11);
         const float shade = 0.55f + 0.45f * c;
         return Rgba{shade, shade, shade, disc(u, v, 1.3f) * (0.45f + 0.55f * c)};
     }},
    {"Textures/Particles/ps_fire.tga", 64, 64, [](float u, float v, uint32_t, uint32_t) {
         const float c = cloud(u, v, 23);
         const float core = disc(u, v, 0.8f);
         return Rgba{1.0f, 0.35f + 0.6f * core * c, 0.05f + 0.3f * core * core, core * (0.6f + 0.4f * c)};
     }},
    {"Textures/Particles/ps_flash.tga", 32, 32, [](float u, float v, uint32_t, uint32_t) {
         const float du = std::fabs(u - 0.5f), dv = std::fabs(v - 0.5f);
         const float star = std::max(std::clamp(1 - du * 8, 0.0f, 1.0f) * std::clamp(1 - dv * 2, 0.0f, 1.0f),
                                     std::clamp(1 - dv * 8, 0.0f, 1.0f) * std::clamp(1 - du * 2, 0.0f, 1.0f));
         return Rgba{1.0f, 0.9f, 0.6f, std::max(disc(u, v, 2.0f), star)};
     }},
    {"Textures/Particles/ps_spark.tga", 16, 16, [](float u, float v, uint32_t, uint32_t) {
         return Rgba{1.0f, 0.85f, 0.4f, disc(u, v, 3.0f)};
     }},
    {"Textures/Particles/ps_dust.tga", 64, 64, [](float u, float v, uint32_t, uint32_t) {
         const float c = cloud(u, v, 37);
         return Rgba{0.62f + 0.2f * c, 0.52f + 0.18f * c, 0.38f + 0.1f * c, disc(u, v, 1.6f) * (0.3f + 0.7f * c)};
     }},
    // Decals: a crater and a scorch, dark in the middle, frayed at the rim.
    {"Textures/Decals/crater.tga", 128, 128, [](float u, float v, uint32_t, uint32_t) {
         const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
         const float c = cloud(u, v, 41);
         const float rim = std::clamp(1.0f - std::fabs(d - 0.75f) * 6, 0.0f, 1.0f);
         const float dark = 0.12f + 0.25f * d + 0.25f * rim * c;
         return Rgba{dark * 1.1f, dark, dark * 0.8f, std::clamp((1.0f - d) * 3 + c * 0.3f - 0.2f, 0.0f, 1.0f)};
     }},
    {"Textures/Decals/scorch.tga", 64, 64, [](float u, float v, uint32_t, uint32_t) {
         const float c = cloud(u, v, 53);
         return Rgba{0.08f, 0.07f, 0.06f, disc(u, v, 0.7f) * (0.5f + 0.5f * c)};
     }},
    // Ground rings: one dot each; ground arrow to the fuel.
    {"Textures/Rings/st_path_point.tga", 16, 16, [](float u, float v, uint32_t, uint32_t) {
         return Rgba{1.0f, 1.0f, 0.85f, std::min(1.0f, disc(u, v, 0.6f) * 1.6f)};
     }},
    {"Textures/Rings/st_path_point_red.tga", 16, 16, [](float u, float v, uint32_t, uint32_t) {
         return Rgba{1.0f, 0.2f, 0.15f, std::min(1.0f, disc(u, v, 0.6f) * 1.6f)};
     }},
    {"Textures/Rings/arrow_fuel.tga", 32, 64, [](float u, float v, uint32_t, uint32_t) {
         // Points to -z (the top of the image): a head over the upper third, a shaft below.
         const float head = v < 0.4f && std::fabs(u - 0.5f) < v * 1.1f ? 1.0f : 0.0f;
         const float shaft = v >= 0.4f && std::fabs(u - 0.5f) < 0.14f ? 1.0f : 0.0f;
         return Rgba{1.0f, 0.75f, 0.1f, std::max(head, shaft)};
     }},
    // Leaves: a 256 x 256 atlas of 16 x 16 cells, each a small leaf in autumn colours.
    {"Textures/Leaves.tga", 256, 256, [](float, float, uint32_t x, uint32_t y) {
         const int cell = int(y / 16) * 16 + int(x / 16);
         const float lu = (float(x % 16) + 0.5f) / 16 - 0.5f, lv = (float(y % 16) + 0.5f) / 16 - 0.5f;
         const float turn = hashNoise(cell, 0, 61) * 3.14159f;
         const float a = lu * std::cos(turn) - lv * std::sin(turn), b = lu * std::sin(turn) + lv * std::cos(turn);
         const float inside = (a * a) / 0.2f + (b * b) / 0.05f < 1.0f ? 1.0f : 0.0f;
         const float hue = hashNoise(cell, 1, 67);
         return Rgba{0.45f + 0.5f * hue, 0.55f - 0.25f * hue, 0.1f, inside};
     }},
};

uint8_t byte(float c) { return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

bool write(const std::string& folder, const Art& art)
{
    std::vector<uint8_t> bgra(size_t(art.width) * art.height * 4);
    for (uint32_t y = 0; y < art.height; ++y)
        for (uint32_t x = 0; x < art.width; ++x) {
            const Rgba c = art.paint((float(x) + 0.5f) / float(art.width), (float(y) + 0.5f) / float(art.height), x, y);
            uint8_t* p = &bgra[(size_t(y) * art.width + x) * 4];
            p[0] = byte(c.b), p[1] = byte(c.g), p[2] = byte(c.r), p[3] = byte(c.a);
        }
    const std::vector<uint8_t> file = gfx::encodeTga(bgra.data(), art.width, art.height, true, false, true);
    const std::string path = folder + "/" + art.file;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        std::fprintf(stderr, "particlewriter: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: particlewriter <data folder>\n");
        return 2;
    }
    bool ok = true;
    for (const Art& art : kArt) ok = write(argv[1], art) && ok;
    return ok ? 0 : 1;
}
