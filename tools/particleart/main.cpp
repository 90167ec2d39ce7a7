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
    // Ground rings: one dot each; ground arrows to the fuel and to a mission's target.
    {"Textures/Rings/st_path_point.tga", 16, 16, [](float u, float v, uint32_t, uint32_t) {
         return Rgba{1.0f, 1.0f, 0.85f, std::min(1.0f, disc(u, v, 0.6f) * 1.6f)};
     }},
    {"Textures/Rings/st_path_point_red.tga", 16, 16, [](float u, float v, uint32_t, uint32_t) {
         return Rgba{1.0f, 0.2f, 0.15f, std::min(1.0f, disc(u, v, 0.6f) * 1.6f)};
     }},
    // A voyage's route over the sea on the campaign map: a pale blue dot that reads on the water.
    {"Textures/Rings/st_path_point_blue.tga", 16, 16, [](float u, float v, uint32_t, uint32_t) {
         return Rgba{0.55f, 0.85f, 1.0f, std::min(1.0f, disc(u, v, 0.6f) * 1.6f)};
     }},
    // The bomber's direction arrow: a brighter red dot, seen at a glance over the fields.
    {"Textures/Rings/st_path_point_red_bright.tga", 16, 16, [](float u, float v, uint32_t, uint32_t) {
         return Rgba{1.0f, 0.35f, 0.25f, std::min(1.0f, disc(u, v, 0.7f) * 2.0f)};
     }},
    {"Textures/Rings/arrow_fuel.tga", 32, 64, [](float u, float v, uint32_t, uint32_t) {
         // Points to -z (the top of the image): a head over the upper third, a shaft below.
         const float head = v < 0.4f && std::fabs(u - 0.5f) < v * 1.1f ? 1.0f : 0.0f;
         const float shaft = v >= 0.4f && std::fabs(u - 0.5f) < 0.14f ? 1.0f : 0.0f;
         return Rgba{1.0f, 0.75f, 0.1f, std::max(head, shaft)};
     }},
    // Ground arrow to a mission's target: a broad head and shaft in red with a pale rim, pointing to -z.
    {"Textures/Rings/arrow_target.tga", 64, 64, [](float u, float v, uint32_t, uint32_t) {
         const float x = std::fabs(u - 0.5f);
         const float head = v < 0.5f ? v * 0.9f - x : -1.0f;     // inside where positive
         const float shaft = v >= 0.5f && v < 0.96f ? 0.17f - x : -1.0f;
         const float inside = std::max(head, shaft);
         if (inside < 0.0f) return Rgba{0, 0, 0, 0};
         const float rim = inside < 0.05f ? 1.0f : 0.0f;
         return Rgba{1.0f, 0.15f + 0.8f * rim, 0.1f + 0.8f * rim, 1.0f};
     }},
    // The flag on a selected squad's move target: a dark pole along the left edge, a blue pennant at its top,
    // its foot at the bottom of the image (the billboard stands on its lower edge).
    {"Textures/Rings/icon_flagBlue.tga", 16, 32, [](float u, float v, uint32_t, uint32_t) {
         if (u < 0.22f) return Rgba{0.25f, 0.2f, 0.15f, 1.0f};
         const float flutter = 0.03f * std::sin(u * 9.0f);
         const bool cloth = v > 0.04f + flutter && v < 0.42f + flutter - (u - 0.22f) * 0.35f;
         if (!cloth) return Rgba{0, 0, 0, 0};
         const float shade = 0.75f + 0.25f * std::cos(u * 12.0f);
         return Rgba{0.15f * shade, 0.4f * shade, 1.0f * shade, 1.0f};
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
    // A tracer streak: a hot core along the length (v), soft across it (u), fading at both ends.
    {"Textures/Particles/ps_tracer.tga", 16, 64, [](float u, float v, uint32_t, uint32_t) {
         const float across = std::clamp(1.0f - std::fabs(u - 0.5f) * 2.2f, 0.0f, 1.0f);
         const float along = std::clamp(std::min(v, 1.0f - v) * 6.0f, 0.0f, 1.0f);
         return Rgba{1.0f, 0.8f + 0.2f * across, 0.45f + 0.5f * across * across, across * across * along};
     }},
};

/// The craters explosions leave, three of them (DDS, as the explosions name them): a dark bowl with a torn rim
/// of thrown-up earth, each with its own noise and a slightly different rim.
struct Crater {
    const char* file;
    int seed;
    float rim;
};
const Crater kCraters[] = {{"Textures/Decals/zHole1.dds", 71, 0.72f}, {"Textures/Decals/zHole2.dds", 83, 0.66f},
                           {"Textures/Decals/zHole3.dds", 97, 0.78f}};

Rgba craterPixel(float u, float v, const Crater& c)
{
    const float du = u - 0.5f, dv = v - 0.5f;
    const float turn = std::atan2(dv, du);
    // The rim wanders with the heading, so the hole is never a perfect circle.
    const float edge = c.rim + 0.08f * (smoothNoise(std::cos(turn) * 3 + 5, std::sin(turn) * 3 + 5, c.seed) - 0.5f);
    const float d = std::hypot(du, dv) * 2 / edge;
    const float grain = cloud(u, v, c.seed + 1);
    const float bowl = 0.1f + 0.22f * d * d + 0.1f * grain;
    const float rim = std::clamp(1.0f - std::fabs(d - 1.0f) * 5, 0.0f, 1.0f);
    const float shade = bowl + 0.3f * rim * grain;
    const float alpha = std::clamp((1.25f - d) * 3.0f + grain * 0.3f - 0.15f, 0.0f, 1.0f);
    return Rgba{shade * 1.05f, shade * 0.95f, shade * 0.8f, alpha};
}

uint8_t byte(float c) { return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

bool writeBytes(const std::string& path, const std::vector<uint8_t>& file)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    if (!out) {
        std::fprintf(stderr, "particlewriter: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    return true;
}

bool writeCrater(const std::string& folder, const Crater& c)
{
    constexpr uint32_t kSide = 128;
    gfx::Image image;
    image.info.Width = image.info.Height = kSide;
    image.info.Format = gfx::D3DFMT_A8R8G8B8;
    image.info.ImageFileFormat = gfx::IFF_DDS;
    std::vector<uint8_t> bgra(size_t(kSide) * kSide * 4);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x) {
            const Rgba p = craterPixel((float(x) + 0.5f) / kSide, (float(y) + 0.5f) / kSide, c);
            uint8_t* q = &bgra[(size_t(y) * kSide + x) * 4];
            q[0] = byte(p.b), q[1] = byte(p.g), q[2] = byte(p.r), q[3] = byte(p.a);
        }
    image.levels.push_back(std::move(bgra));
    return writeBytes(folder + "/" + c.file, gfx::encodeDds(image));
}

bool write(const std::string& folder, const Art& art)
{
    std::vector<uint8_t> bgra(size_t(art.width) * art.height * 4);
    for (uint32_t y = 0; y < art.height; ++y)
        for (uint32_t x = 0; x < art.width; ++x) {
            const Rgba c = art.paint((float(x) + 0.5f) / float(art.width), (float(y) + 0.5f) / float(art.height), x, y);
            uint8_t* p = &bgra[(size_t(y) * art.width + x) * 4];
            p[0] = byte(c.b), p[1] = byte(c.g), p[2] = byte(c.r), p[3] = byte(c.a);
        }
    return writeBytes(folder + "/" + art.file, gfx::encodeTga(bgra.data(), art.width, art.height, true, false, true));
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
    for (const Crater& c : kCraters) ok = writeCrater(argv[1], c) && ok;
    return ok ? 0 : 1;
}
