/** @file main.cpp Writes the first map's landscape, the battle map the missions play and the land data they need (see README.md). */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BattleMap.h"
#include "CityMaps.h"
#include "MissionEntitiesMap.h"
#include "StrategicMapMaker.h"
#include "Structures.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/io/CompressedBlob.h"
#include "core/memory/MemoryBuffer.h"
#include "platform/Files.h"
#include "platform/gfx/DdsFile.h"
#include "platform/gfx/Image.h"
#include "render/model/MeshFile.h"
#include "tacticlevel/level/GameSave.h"
#include "world/LandTextureSet.h"
#include "world/Landscape.h"
#include "world/LandscapeFile.h"
#include "world/SkyDome.h"

namespace {

constexpr const char* kMapName = "Meadow";
constexpr int kPlaySide = 100;         ///< vertices; the grid becomes 257 with its margin
constexpr const char* kBattleMapName = "Ashford";
constexpr int kBattleSide = 190;       ///< the trench line's play area; its grid becomes 257
constexpr int kTileImageSide = 128;    ///< the tile images; the atlas scales them to its tile size

// --- deterministic noise ---------------------------------------------------------------------------

uint32_t hash(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float lattice(int x, int y, uint32_t seed) { return (hash(x, y, seed) & 0xFFFF) / 65535.0f; }

/// Smooth value noise in 0..1 with a period of `cell` units.
float valueNoise(float x, float y, float cell, uint32_t seed)
{
    const float fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const float c = lattice(ix, iy + 1, seed), d = lattice(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

/// Octaves of value noise, 0..1.
float fractal(float x, float y, float cell, int octaves, uint32_t seed)
{
    float sum = 0, amplitude = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += valueNoise(x, y, cell, seed + o) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
        cell *= 0.5f;
    }
    return sum / total;
}

// --- writing helpers -------------------------------------------------------------------------------

bool makeFolders(const std::string& path)
{
    for (size_t at = path.find('/'); at != std::string::npos; at = path.find('/', at + 1))
        if (at > 0 && !plat::directoryExists(path.substr(0, at)) && !plat::createDirectory(path.substr(0, at))) return false;
    return true;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const bool ok = makeFolders(path) && plat::writeFile(path, bytes.data(), bytes.size());
    if (!ok) std::fprintf(stderr, "genmap: cannot write %s\n", path.c_str());
    return ok;
}

bool writeText(const std::string& path, const std::string& text)
{
    return writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

/// A B, G, R, A image from a colour function of the texel.
template <class F>
std::vector<uint8_t> paint(uint32_t w, uint32_t h, F colour)
{
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const std::array<float, 4> c = colour(x, y);  // r, g, b, a in 0..1
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(std::lround(std::clamp(c[2], 0.0f, 1.0f) * 255));
            p[1] = uint8_t(std::lround(std::clamp(c[1], 0.0f, 1.0f) * 255));
            p[2] = uint8_t(std::lround(std::clamp(c[0], 0.0f, 1.0f) * 255));
            p[3] = uint8_t(std::lround(std::clamp(c[3], 0.0f, 1.0f) * 255));
        }
    return px;
}

// --- the ground tiles ------------------------------------------------------------------------------

struct TileKind {
    const char* name;
    const char* file;
    float r, g, b;     ///< the base colour
    float variation;   ///< how far the noise moves it
    float grain;       ///< noise period in texels
};

// Palette order is the tile index the map's cells store: append, never reorder.
const TileKind kTiles[] = {
    {"Grass", "grass.tga", 0.30f, 0.46f, 0.18f, 0.22f, 16},
    {"Dry grass", "drygrass.tga", 0.55f, 0.52f, 0.26f, 0.20f, 12},
    {"Dirt", "dirt.tga", 0.42f, 0.31f, 0.20f, 0.25f, 10},
    {"Rock", "rock.tga", 0.50f, 0.49f, 0.47f, 0.30f, 24},
    {"Sand", "sand.tga", 0.76f, 0.69f, 0.48f, 0.12f, 6},
    {"Mud", "mud.tga", 0.28f, 0.23f, 0.17f, 0.18f, 20},
};
constexpr int kGrass = 0, kDryGrass = 1, kDirt = 2, kRock = 3, kSand = 4, kMud = 5;
constexpr int kTileCount = static_cast<int>(sizeof(kTiles) / sizeof(kTiles[0]));

/// The atlas tile side the set file gives; the landscape scales each image to it.
constexpr int kAtlasTileSide = 256;
/// Texels of the image kept off each edge: the ground repeats only the part of a tile inside the landscape's inset,
/// so that part must hold one whole period of the picture; a picture seamless over its full side shows a seam at
/// every repeat on the ground.
constexpr int kTileMargin = CLandTextureSet::kInset * kTileImageSide / kAtlasTileSide;
constexpr int kTilePeriod = kTileImageSide - 2 * kTileMargin;

/// Seamless noise over a square picture: the lattice wraps every `side` texels from `margin` on (the cells shrink a
/// little to fit a whole number of them), and texels before the margin or past the side carry the pattern on.
float wrappedNoise(uint32_t x, uint32_t y, float grain, uint32_t seed, int margin, int side)
{
    const int period = std::max(1, static_cast<int>(std::lround(side / grain)));
    const float cell = float(side) / float(period);
    auto wrapped = [&](uint32_t t) { return float(((int(t) - margin) % side + side) % side); };
    const float fx = wrapped(x) / cell, fy = wrapped(y) / cell;
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = fx - ix, ty = fy - iy;
    auto at = [&](int a, int b) { return lattice(a % period, b % period, seed); };
    const float sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
    const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

/// The ground tiles' noise: one period over the repeated part, the margins carrying it on as the mip levels read them.
float tileNoise(uint32_t x, uint32_t y, float grain, uint32_t seed) { return wrappedNoise(x, y, grain, seed, kTileMargin, kTilePeriod); }

bool writeTiles(const std::string& root)
{
    bool ok = true;
    for (int k = 0; k < kTileCount; ++k) {
        const TileKind& t = kTiles[k];
        const auto px = paint(kTileImageSide, kTileImageSide, [&](uint32_t x, uint32_t y) {
            const float n = 0.6f * tileNoise(x, y, t.grain, 11 + k) + 0.4f * tileNoise(x, y, t.grain / 4, 31 + k);
            const float f = 1.0f + (n - 0.5f) * 2.0f * t.variation;
            return std::array<float, 4>{t.r * f, t.g * f, t.b * f, 1.0f};
        });
        ok &= writeBytes(root + "LandTextures/" + t.file, gfx::encodeTga(px.data(), kTileImageSide, kTileImageSide, false, false, false));
    }
    std::string xml = "<?xml version=\"1.0\" ?>\n<TextureSet>\n  <SetName value=\"" + std::string(kMapName) +
                      "\"/>\n  <SetWidth value=\"1024\"/>\n  <SetHeight value=\"1024\"/>\n  <TileWidth value=\"" +
                      std::to_string(kAtlasTileSide) + "\"/>\n  <TileHeight value=\"" + std::to_string(kAtlasTileSide) + "\"/>\n  <MipMapCount value=\"5\"/>\n";
    for (const TileKind& t : kTiles)
        xml += "  <TextureTile>\n    <TileName value=\"" + std::string(t.name) + "\"/>\n    <Texture value=\"Tiles\\" + t.file +
               "\"/>\n    <TileColor r=\"" + std::to_string(std::lround(t.r * 255)) + "\" g=\"" + std::to_string(std::lround(t.g * 255)) +
               "\" b=\"" + std::to_string(std::lround(t.b * 255)) + "\" a=\"255\"/>\n  </TextureTile>\n";
    return ok && writeText(root + "LandTextures/" + kMapName + ".xml", xml + "</TextureSet>\n");
}

// --- brushes, water and sky ------------------------------------------------------------------------

bool writeBrushes(const std::string& root)
{
    const struct { const char* name; const char* file; uint32_t side; float hardness; } brushes[] = {
        {"Round 8", "round8.tga", 8, 0.8f}, {"Round 16", "round16.tga", 16, 0.8f}, {"Soft 16", "soft16.tga", 16, 0.0f}};
    std::string xml = "<?xml version=\"1.0\" ?>\n<Brushes>\n";
    bool ok = true;
    for (const auto& b : brushes) {
        const auto px = paint(b.side, b.side, [&](uint32_t x, uint32_t y) {
            const float c = (b.side - 1) * 0.5f;
            const float d = std::hypot(x - c, y - c) / c;  // 0 in the middle, 1 at the edge
            const float w = d >= 1 ? 0.0f : d <= b.hardness ? 1.0f : (1 - d) / (1 - b.hardness);
            return std::array<float, 4>{w, w, w, 1};
        });
        ok &= writeBytes(root + "LandTextures/Brushes/" + b.file, gfx::encodeTga(px.data(), b.side, b.side, false, false, false));
        xml += "  <Brush>\n    <Name value=\"" + std::string(b.name) + "\"/>\n    <Tga value=\"Data\\LandTextures\\Brushes\\" +
               b.file + "\"/>\n  </Brush>\n";
    }
    return ok && writeText(root + "LandTextures/Brushes.xml", xml + "</Brushes>\n");
}

bool writeWater(const std::string& root)
{
    bool ok = true;
    // Cube faces +X, -X, +Y, -Y, +Z, -Z: sky around and above, ground colour below.
    const uint32_t day[6] = {0xFF9DBBD8, 0xFF9DBBD8, 0xFF5A86C0, 0xFF4A5A3A, 0xFFA7C3DC, 0xFF93B1D0};
    const uint32_t dusk[6] = {0xFFC89A7A, 0xFF8A7C90, 0xFF4A5C8A, 0xFF3A3428, 0xFFB08C80, 0xFF9A8488};
    ok &= gfx::writeDdsFile(root + "LandTextures/SkyCubeDay.dds", gfx::makeCubeImage(32, day));
    ok &= gfx::writeDdsFile(root + "LandTextures/SkyCubeDusk.dds", gfx::makeCubeImage(32, dusk));
    ok &= writeText(root + "LandTextures/WaterRefl.xml",
                    "<?xml version=\"1.0\" ?>\n<WaterRefl>\n"
                    "  <Refl>\n    <Name value=\"Day\"/>\n    <Cubemap value=\"SkyCubeDay.dds\"/>\n  </Refl>\n"
                    "  <Refl>\n    <Name value=\"Dusk\"/>\n    <Cubemap value=\"SkyCubeDusk.dds\"/>\n  </Refl>\n"
                    "</WaterRefl>\n");
    // A gently rippled grey normal map and a reflectance ramp from looking down (u 0) to grazing (u 1).
    gfx::Image normals;
    normals.info.Width = normals.info.Height = 64;
    normals.info.Format = gfx::D3DFMT_A8R8G8B8;
    normals.levels.push_back(paint(64, 64, [](uint32_t x, uint32_t y) {
        const float n = wrappedNoise(x * 2, y * 2, 16, 77, 0, kTileImageSide);
        return std::array<float, 4>{0.5f + (n - 0.5f) * 0.3f, 0.5f + (n - 0.5f) * 0.3f, 1.0f, 1.0f};
    }));
    ok &= gfx::writeDdsFile(root + "LandTextures/w_gray.dds", normals);
    const auto ramp = paint(128, 1, [](uint32_t x, uint32_t) {
        const float f = 0.1f + 0.9f * (x / 127.0f);
        return std::array<float, 4>{f, f, f, 1.0f};
    });
    ok &= writeBytes(root + "LandTextures/fresnel_water_linear_wat.bmp", gfx::encodeBmp(ramp.data(), 128, 1, false));
    return ok;
}

bool writeSky(const std::string& root)
{
    const auto px = paint(4, 64, [](uint32_t, uint32_t y) {
        const float t = y / 63.0f;  // 0 at the zenith, 1 at the horizon
        return std::array<float, 4>{0.30f + 0.45f * t, 0.48f + 0.35f * t, 0.78f + 0.15f * t, 1.0f};
    });
    bool ok = writeBytes(root + "Misc/SkyDome/SkyDome.tga", gfx::encodeTga(px.data(), 4, 64, false, false, false));
    const MeshFile::Data dome = makeSkyDomeMesh(5000.0f, 8, 24, 0xFFFFFFFFu, 0xFFFFFFFFu, "SkyDome.tga");
    ok &= makeFolders(root + "Misc/SkyDome/SkyDome.bin") && MeshFile::writeFile(dome, root + "Misc/SkyDome/SkyDome.bin");
    return ok;
}

// --- the map ---------------------------------------------------------------------------------------

/// The lie of a map's land: rolling fields, a lake, a ridge, a river from north to south.
struct Terrain {
    float roll = 22.0f;          ///< how far the fields rise and fall about 58
    uint32_t seed = 5;           ///< of the fields' noise
    bool lake = true;            ///< in the south-west
    bool ridge = true;           ///< in the north-east
    bool meadowRiver = false;    ///< the first map's river (tile size 2)
    float riverAt = -1.0f;       ///< a river's middle as a fraction of the grid's width; none below 0
    float riverHalfWidth = 2.2f; ///< grid vertices from its middle to the banks
    /// A vale from west to east: hills rise north and south of this depth (fraction of the grid); none below 0.
    float valeAt = -1.0f;
    /// A ridge from north to south across the vale's end at this width (fraction of the grid); none below 0.
    float farRidgeAt = -1.0f;
    /// The land's heights at fractions of the play area, in place of the fields, lake and ridge; with it `riverAt`
    /// is a fraction of the play area's width too.
    std::function<float(float u, float v)> ground;
};

/// The ground under a river of the battle maps, its middle at that column: the same profile as the first map's, in the
/// terrain's width.
float cutRiver(float col, float row, float middle, const Terrain& t, float h)
{
    const float centre = middle + 3.0f * std::sin(row * 0.03f);
    const float d = std::fabs(col - centre) / t.riverHalfWidth;  // 0 mid-stream, 1 at the banks
    if (d >= 1.6f) return h;
    const float bed = 42.0f + 6.0f * d * d;
    if (d < 1.0f) return std::min(h, bed);
    const float s = (d - 1.0f) / 0.6f;
    return std::min(h, bed + (h - bed) * s * s * (3 - 2 * s));
}

/// Height of grid vertex (col, row) of the terrain, whose play area is `playSide` of the grid's `side` vertices.
float heightAt(int col, int row, int side, int playSide, const Terrain& t)
{
    const float x = static_cast<float>(col), y = static_cast<float>(row), s = static_cast<float>(side);
    if (t.ground) {
        const float margin = float(side - 1 - playSide) * 0.5f;
        const float h = t.ground((x - margin) / float(playSide), (y - margin) / float(playSide));
        return t.riverAt >= 0.0f ? cutRiver(x, y, margin + float(playSide) * t.riverAt, t, h) : h;
    }
    float h = 58.0f + t.roll * (fractal(x, y, 64.0f, 4, t.seed) - 0.5f) * 2.0f;
    const float lake = std::hypot(x - s * 0.36f, y - s * 0.62f) / (s * 0.16f);
    if (t.lake && lake < 1.0f) h -= 18.0f * (1 - lake * lake);
    const float ridge = std::hypot(x - s * 0.70f, y - s * 0.30f) / (s * 0.22f);
    if (t.ridge && ridge < 1.0f) h += 26.0f * (1 - ridge) * (1 - ridge);
    if (t.valeAt >= 0.0f) {
        const float off = std::min(1.0f, std::fabs(y / s - t.valeAt) / 0.36f);  // 0 along the vale's floor
        h += 24.0f * off * off * (3 - 2 * off);
    }
    if (t.farRidgeAt >= 0.0f) {
        const float d = std::fabs(x / s - t.farRidgeAt) / 0.1f;
        if (d < 1.0f) h += 14.0f * (1 - d * d);
    }
    if (t.riverAt >= 0.0f) h = cutRiver(x, y, s * t.riverAt, t, h);
    return t.meadowRiver ? mapstructures::carveRiver(col, row, side, h) : h;
}

/// How much of each tile the ground at a vertex shows (they sum to 1).
std::array<float, kTileCount> groundMix(const CLandscape& land, int col, int row)
{
    std::array<float, kTileCount> w{};
    const Vector3 p = land.GetGridVertex(col, row);
    const float slope = 1.0f - land.heights().normal(col, row).y;
    const float patch = fractal(float(col), float(row), 24.0f, 3, 91);
    if (p.y < 53.0f) {
        w[p.y < 47.0f ? kMud : kSand] = 1.0f;
    } else if (slope > 0.12f) {
        w[kRock] = 1.0f;
    } else {
        w[kGrass] = 1.0f - std::clamp((p.y - 66.0f) / 10.0f, 0.0f, 1.0f);
        w[kDryGrass] = 1.0f - w[kGrass];
        if (patch > 0.62f) {
            const float d = std::min(1.0f, (patch - 0.62f) * 8.0f);
            for (float& v : w) v *= 1 - d;
            w[kDirt] += d;
        }
        if (slope > 0.06f) {
            const float r = (slope - 0.06f) / 0.06f;
            for (float& v : w) v *= 1 - r;
            w[kRock] += r;
        }
    }
    return w;
}

void paintCells(CLandscape& land)
{
    LandCellGrid& cells = *land.cells();
    for (int r = 0; r < cells.height(); ++r)
        for (int c = 0; c < cells.width(); ++c) {
            const std::array<float, kTileCount> corner[4] = {groundMix(land, c, r), groundMix(land, c + 1, r),
                                                             groundMix(land, c, r + 1), groundMix(land, c + 1, r + 1)};
            // The four tiles the corners show most become the cell's layers.
            std::array<int, kTileCount> order{};
            std::array<float, kTileCount> total{};
            for (int t = 0; t < kTileCount; ++t) {
                order[t] = t;
                for (const auto& k : corner) total[t] += k[t];
            }
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return total[a] > total[b]; });
            LandCell& cell = cells.cell(c, r);
            for (int l = 0; l < LandCell::kLayers; ++l) {
                cell.layers[l].tile = order[l];
                for (int k = 0; k < 4; ++k) cell.layers[l].weights[k] = corner[k][order[l]];
            }
            cell.NormaliseWeights();
            for (int k = 0; k < 4; ++k)
                if (cell.cornerSum(k) == 0) cell.layers[0].weights[k] = 1;
            // A faint tint from the same noise keeps large fields from looking printed.
            for (int k = 0; k < 4; ++k) {
                const float n = fractal(float(c + (k & 1)), float(r + (k >> 1)), 12.0f, 2, 57);
                const uint32_t v = static_cast<uint32_t>(std::lround(225 + 30 * n));
                cell.colours[k] = 0xFF000000u | v << 16 | v << 8 | v;
            }
        }
}

/// A landscape of the first map's terrain over a play area of that many cells a side, built.
void buildLand(CLandscape& land, int playSide, const Terrain& terrain)
{
    land.Create(playSide, playSide, 60.0f);
    land.setSetName(std::string("Data\\LandTextures\\") + kMapName + ".xml");
    const int side = land.heights().width();
    std::vector<float> heights(size_t(side) * side);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) heights[size_t(r) * side + c] = heightAt(c, r, side, playSide, terrain);
    land.SetHeights(heights);
    paintCells(land);
    land.BuildGeometry();
}

/**
 * For its lifetime, the tile size of the game's configuration (`config.cfg` in the game root, the
 * data folder's parent), or the registered one when the file names none; then the one before.
 */
class GameTileSize {
public:
    explicit GameTileSize(const std::string& dataRoot) : before(cvars::w_tileSize->getString())
    {
        std::string text;
        if (plat::readFile(dataRoot + "../config.cfg", text)) CVar_LoadText(text.data(), text.size(), "config.cfg");
    }
    ~GameTileSize() { cvars::w_tileSize->setFromText(before); }
    GameTileSize(const GameTileSize&) = delete;
    GameTileSize& operator=(const GameTileSize&) = delete;

private:
    std::string before;
};

/// A battle map: its play area's side in tiles, the lie of its land and the plan of what stands on it.
struct BattleMapMaker {
    int playSide;
    Terrain terrain;
    BattleMapPlan (*plan)();
};

/// The trench line: the defenders ("USSR", the local player) start behind a line of trenches west of the ridge
/// with a battery of field guns; the attackers come over the ridge from the north-east with twice their squads
/// and a tank. The line is the map's key point: whoever stands in it holds it.
BattleMapPlan ashfordPlan()
{
    BattleMapPlan plan;
    plan.name = kBattleMapName;
    plan.trenches = 5;
    plan.starts[0] = {0.14f, 0.36f};
    plan.starts[1] = {0.9f, 0.12f};
    plan.headings[0] = 0.0f;        // east, at the ridge
    plan.headings[1] = 3.3f;        // west, a little south
    plan.trenchLine = {0.3f, 0.31f};
    plan.extraAttackerSquads = 4;
    plan.detachments = {{0, "fieldgun", "artillery", 2, {0.15f, 0.42f}}};
    plan.areas = {{"defend_1", "defend", {0.16f, 0.36f}, 26.0f, 0, -1},
                  {"attack_1", "attack", {0.9f, 0.12f}, 20.0f, 0, -1},
                  {"key_trench", "key_point", {0.3f, 0.31f}, 10.0f, 2, -1}};
    return plan;
}

/// The trench line made a fort: the defenders' line nearly twice as long, the attackers as on Ashford.
BattleMapPlan ashfordFortPlan() { return FortOf(ashfordPlan(), 9, {0.3f, 0.31f}); }

/// The river crossing: the local player ("USSR") attacks from the west bank over the one bridge; the
/// defenders hold the village on the east bank, a squad and a machine gun at the bridge, mortars behind.
BattleMapPlan tollbridgePlan()
{
    BattleMapPlan plan;
    plan.name = "Tollbridge";
    plan.seed = 61;
    plan.houses = 12;
    plan.trees = 700;
    plan.miscs = 12;
    plan.trenches = 0;
    plan.villages = 1;
    plan.villageSpots = {{0.74f, 0.4f}};
    plan.bridgeAt = 0.5f;
    plan.starts[0] = {0.14f, 0.5f};
    plan.starts[1] = {0.8f, 0.46f};
    plan.arrangeTypes[0] = "attack";
    plan.arrangeTypes[1] = "defend";
    plan.headings[0] = 0.0f;          // east, over the river
    plan.headings[1] = 3.1415927f;    // west
    // The computer player attacks a place only with twice the men that hold it: the attacker brings six
    // squads against the village's two.
    plan.squadsPerSide = 2;
    plan.extraFirstSquads = 4;
    plan.detachments = {{0, "tank_medium", "tank", 1, {0.12f, 0.36f}},
                        {0, "fieldgun", "artillery", 2, {0.2f, 0.64f}},
                        {1, "rifleman_allies", "soldier", 8, {0.58f, 0.56f}},
                        {1, "hmg", "machinegun", 1, {0.56f, 0.47f}},
                        {1, "mortar", "mortar", 2, {0.88f, 0.56f}}};
    plan.areas = {{"attack_1", "attack", {0.14f, 0.5f}, 22.0f, 0, -1},
                  {"defend_1", "defend", {0.78f, 0.5f}, 22.0f, 0, -1},
                  {"key_bridge", "key_point", {0.5f, 0.5f}, 8.0f, 1, 1}};
    return plan;
}

/// The river crossing made a fort, for a fortified city by a river: a line dug from north to south between the bridge
/// and the village.
BattleMapPlan tollbridgeFortPlan() { return FortOf(tollbridgePlan(), 7, {0.63f, 0.48f}); }

/// The village in the open field: the local player ("USSR") comes over the fields from the south-west with a
/// tank and field guns; the defenders hold the village with a machine gun and a tank, with a squad and mortars
/// on the farm to the north-east.
BattleMapPlan harrowbyPlan()
{
    BattleMapPlan plan;
    plan.name = "Harrowby";
    plan.seed = 17;
    plan.houses = 16;
    plan.trees = 450;
    plan.miscs = 16;
    plan.trenches = 0;
    plan.villages = 1;
    plan.villageSpots = {{0.52f, 0.48f}};
    plan.houseGap = 120.0f;
    plan.starts[0] = {0.16f, 0.84f};
    plan.starts[1] = {0.54f, 0.46f};
    plan.arrangeTypes[0] = "attack";
    plan.arrangeTypes[1] = "defend";
    plan.headings[0] = -0.7853982f;  // north-east, at the village
    plan.headings[1] = 2.3561945f;   // south-west
    plan.squadsPerSide = 2;
    plan.extraFirstSquads = 4;
    plan.detachments = {{0, "tank_medium", "tank", 1, {0.26f, 0.88f}},
                        {0, "fieldgun", "artillery", 2, {0.1f, 0.74f}},
                        {1, "hmg", "machinegun", 1, {0.42f, 0.56f}},
                        {1, "tank_medium", "tank", 1, {0.6f, 0.42f}},
                        {1, "rifleman_allies", "soldier", 8, {0.82f, 0.2f}},
                        {1, "mortar", "mortar", 2, {0.86f, 0.16f}}};
    plan.areas = {{"attack_1", "attack", {0.16f, 0.84f}, 20.0f, 0, -1},
                  {"defend_1", "defend", {0.54f, 0.46f}, 20.0f, 0, -1},
                  {"key_village", "key_point", {0.52f, 0.48f}, 10.0f, 1, -1}};
    return plan;
}

/// The western campaign's sides: the local player is "Allies" with its riflemen, the computer player "USSR".
void westernCampaignSides(BattleMapPlan& plan)
{
    plan.nations[0] = "Allies";
    plan.nations[1] = "USSR";
    plan.riflemen[0] = "rifleman_allies";
    plan.riflemen[1] = "rifleman_ussr";
}

/// The landing ground: the western campaign's men ("Allies", the local player) come down from the north-east to
/// the lake shore, where two squads with a machine gun and mortars hold the landing ground by a hamlet.
BattleMapPlan marlmerePlan()
{
    BattleMapPlan plan;
    plan.name = "Marlmere";
    plan.seed = 29;
    plan.houses = 8;
    plan.trees = 600;
    plan.miscs = 10;
    plan.trenches = 0;
    plan.villages = 1;
    plan.villageSpots = {{0.4f, 0.38f}};
    westernCampaignSides(plan);
    plan.starts[0] = {0.8f, 0.2f};
    plan.starts[1] = {0.5f, 0.44f};
    plan.arrangeTypes[0] = "attack";
    plan.arrangeTypes[1] = "defend";
    plan.headings[0] = 3.93f;   // south-west, down to the shore
    plan.headings[1] = 0.79f;   // north-east
    plan.squadsPerSide = 2;
    plan.extraFirstSquads = 3;
    plan.detachments = {{0, "tank_medium", "tank", 1, {0.86f, 0.26f}},
                        {0, "fieldgun", "artillery", 2, {0.88f, 0.14f}},
                        {1, "hmg", "machinegun", 1, {0.56f, 0.4f}},
                        {1, "mortar", "mortar", 2, {0.34f, 0.34f}}};
    plan.areas = {{"attack_1", "attack", {0.8f, 0.2f}, 18.0f, 0, -1},
                  {"defend_1", "defend", {0.5f, 0.44f}, 14.0f, 0, -1},
                  {"key_shore", "key_point", {0.52f, 0.47f}, 8.0f, 1, -1}};
    return plan;
}

/// The landing ground made a fort, for a fortified harbour: a line dug from north to south across the way down from
/// the north-east to the shore.
BattleMapPlan marlmereFortPlan() { return FortOf(marlmerePlan(), 7, {0.62f, 0.36f}); }

/// The bridge road: the western campaign's vanguard ("Allies") has come over the river by the road's bridge and
/// pushes inland along the road to the meadow, held by a squad and a machine gun, with a village and mortars behind;
/// it holds the meadow while the column comes over behind it.
BattleMapPlan kingsfordPlan()
{
    BattleMapPlan plan;
    plan.name = "Kingsford";
    plan.seed = 37;
    plan.houses = 10;
    plan.trees = 650;
    plan.miscs = 12;
    plan.trenches = 0;
    plan.villages = 1;
    plan.villageSpots = {{0.88f, 0.4f}};
    plan.bridgeAt = 0.5f;
    westernCampaignSides(plan);
    plan.starts[0] = {0.52f, 0.5f};
    plan.starts[1] = {0.8f, 0.46f};
    plan.arrangeTypes[0] = "attack";
    plan.arrangeTypes[1] = "defend";
    plan.headings[0] = 0.0f;
    plan.headings[1] = 3.1415927f;
    plan.squadsPerSide = 2;
    plan.extraFirstSquads = 4;
    plan.detachments = {{0, "tank_medium", "tank", 1, {0.5f, 0.4f}},
                        {0, "fieldgun", "artillery", 2, {0.5f, 0.62f}},
                        {1, "rifleman_ussr", "soldier", 8, {0.72f, 0.56f}},
                        {1, "hmg", "machinegun", 1, {0.7f, 0.46f}},
                        {1, "mortar", "mortar", 2, {0.92f, 0.56f}}};
    plan.areas = {{"attack_1", "attack", {0.52f, 0.5f}, 12.0f, 0, -1},
                  {"defend_1", "defend", {0.8f, 0.46f}, 14.0f, 0, -1},
                  {"key_meadow", "key_point", {0.72f, 0.5f}, 10.0f, 1, -1}};
    return plan;
}

/// The vale: the western campaign's last battle. Its men ("Allies") drive from the vale's mouth in the west between
/// the hills to the far ridge across its end, held by two squads with mortars; a village with a machine gun bars
/// the vale on the way.
BattleMapPlan hollowdalePlan()
{
    BattleMapPlan plan;
    plan.name = "Hollowdale";
    plan.seed = 53;
    plan.trees = 700;
    plan.miscs = 12;
    plan.trenches = 0;
    // The village in the vale and a hamlet on the far ridge's crest, whose houses the ridge's squads hold: the
    // computer player's free riflemen take the nearest houses with room, and without them on the crest its
    // defenders walked off to the village and left the crest to whoever came.
    plan.houses = 16;
    plan.villages = 2;
    plan.villageSpots = {{0.52f, 0.48f}, {0.86f, 0.52f}};
    plan.houseGap = 120.0f;
    westernCampaignSides(plan);
    plan.starts[0] = {0.1f, 0.5f};
    plan.starts[1] = {0.82f, 0.48f};
    plan.arrangeTypes[0] = "attack";
    plan.arrangeTypes[1] = "defend";
    plan.headings[0] = 0.0f;
    plan.headings[1] = 3.1415927f;
    plan.squadsPerSide = 2;
    plan.extraFirstSquads = 4;
    plan.detachments = {{0, "tank_medium", "tank", 1, {0.08f, 0.4f}},
                        {0, "fieldgun", "artillery", 2, {0.14f, 0.6f}},
                        {1, "hmg", "machinegun", 1, {0.5f, 0.5f}},
                        {1, "mortar", "mortar", 2, {0.9f, 0.44f}}};
    plan.areas = {{"attack_1", "attack", {0.1f, 0.5f}, 18.0f, 0, -1},
                  {"defend_1", "defend", {0.82f, 0.48f}, 14.0f, 0, -1},
                  {"key_ridge", "key_point", {0.82f, 0.5f}, 8.0f, 1, -1}};
    return plan;
}

/// The open field, where two armies that meet away from the towns fight: fields with two woods and a road from west
/// to east; the defenders (the side attacked) in the west, the attackers in the east, the middle nobody's.
BattleMapPlan openFieldPlan()
{
    BattleMapPlan plan;
    plan.name = "Openfield";
    plan.seed = 89;
    plan.houses = 0;
    plan.villages = 0;
    plan.trees = 260;
    plan.miscs = 0;
    plan.trenches = 0;
    plan.road = false;
    plan.packMiniMap = true;
    plan.roads = {{{0.0f, 0.56f}, {0.3f, 0.52f}, {0.7f, 0.47f}, {1.0f, 0.44f}}};
    plan.woodSpots = {{0.36f, 0.24f}, {0.66f, 0.78f}};
    plan.squadsPerSide = 2;
    plan.unitsPerSquad = 4;
    plan.starts[0] = {0.18f, 0.52f};
    plan.starts[1] = {0.82f, 0.46f};
    plan.headings[0] = 0.0f;        // east
    plan.headings[1] = 3.1415927f;  // west
    plan.areas = {{"defend_1", "defend", {0.18f, 0.52f}, 10.0f, 0, -1},
                  {"attack_1", "attack", {0.82f, 0.46f}, 10.0f, 0, -1},
                  {"key_field", "key_point", {0.5f, 0.5f}, 8.0f, 2, -1}};
    return plan;
}

/// The open field where a side that has dug in (its fortification flag) meets the other: a line before the defenders.
BattleMapPlan openFieldFortPlan() { return FortOf(openFieldPlan(), 5, {0.32f, 0.51f}); }

/// The maps of both campaigns: the eastern campaign's three, then the western campaign's three; then the forts on
/// which the strategic campaign fights for its fortified cities: in fields, by a river and on a coast.
std::vector<BattleMapMaker> battleMaps()
{
    Terrain trenchLine;  // the first map's fields, lake and ridge
    Terrain river;
    river.seed = 23;
    river.roll = 9.0f;
    river.lake = false;
    river.riverAt = 0.5f;
    Terrain field;
    field.seed = 41;
    field.roll = 9.0f;
    field.lake = false;
    field.ridge = false;
    Terrain shore;  // a lake in the south-west, no ridge
    shore.seed = 29;
    shore.roll = 12.0f;
    shore.ridge = false;
    Terrain bridgeRoad;
    bridgeRoad.seed = 37;
    bridgeRoad.roll = 10.0f;
    bridgeRoad.lake = false;
    bridgeRoad.riverAt = 0.34f;
    Terrain vale;
    vale.seed = 53;
    vale.roll = 6.0f;
    vale.lake = false;
    vale.ridge = false;
    vale.valeAt = 0.5f;
    vale.farRidgeAt = 0.84f;
    return {{kBattleSide, trenchLine, &ashfordPlan}, {160, river, &tollbridgePlan}, {144, field, &harrowbyPlan},
            {150, shore, &marlmerePlan}, {160, bridgeRoad, &kingsfordPlan}, {160, vale, &hollowdalePlan},
            {kBattleSide, trenchLine, &ashfordFortPlan}, {160, river, &tollbridgeFortPlan}, {150, shore, &marlmereFortPlan},
            {kCityPlaySide, field, &openFieldPlan}, {kCityPlaySide, field, &openFieldFortPlan}};
}

/// Writes a battle map and its mission entities, and prints where its key point (and the ground's height there) and
/// bridge lie, which the mission scripts name.
bool writeBattleMap(const CLandscape& land, const BattleMapPlan& plan, int playSide, const std::string& root)
{
    const std::string folder = root + "TacticMaps/" + plan.name + "/";
    BridgePlacement bridge;
    if (!makeFolders(folder + plan.name) || !WriteBattleMap(land, plan, folder, &bridge) || !WriteMapMissionEntities(land, folder, plan.name))
        return false;
    std::printf("genmap: %s, %d tiles a side", plan.name.c_str(), playSide);
    for (const BattleArea& area : plan.areas)
        if (area.warType == "key_point" && area.bridgeEnd < 0) {
            float x, z;
            BattleMapWorldPoint(land, area.at, x, z);
            std::printf(", %s at x %.0f z %.0f ground %.0f", area.name.c_str(), x, z, land.GetHeight(Vector3(x, 0, z)));
        }
    if (bridge.built) std::printf(", bridge from x %.0f to %.0f at z %.0f", bridge.westEnd, bridge.eastEnd, bridge.z);
    std::printf("\n");
    return true;
}

bool writeMap(const std::string& root)
{
    bool ok = true;
    {
        // The first map's landscape and what stands on it, at the registered tile size.
        CLandscape land(nullptr);
        Terrain meadow;
        meadow.meadowRiver = true;
        buildLand(land, kPlaySide, meadow);
        const std::string path = root + "TacticMaps/" + kMapName + "/" + kMapName + kLandscapeFileExtension;
        ok = makeFolders(path) && writeLandscapeFile(land, path);
        if (!ok) std::fprintf(stderr, "genmap: cannot write %s\n", path.c_str());
        ok = ok && mapstructures::writeStructures(land, root, kMapName);
    }
    // The battle maps the missions play, at the tile size the game plays with.
    const GameTileSize tile(root);
    for (const BattleMapMaker& map : battleMaps()) {
        CLandscape land(nullptr);
        buildLand(land, map.playSide, map.terrain);
        ok = ok && writeBattleMap(land, map.plan(), map.playSide, root);
    }
    // The strategic campaign's towns, each from its surroundings on the campaign's map as the strategic map maker
    // makes it, so a change of that map comes into these when both are made again.
    const slmaker::MadeMap campaign = slmaker::makeMap(slmaker::northmarkPlan());
    for (const CityBattleMap& city : CityBattleMaps(campaign)) {
        Terrain terrain;
        terrain.ground = city.ground;
        terrain.riverAt = city.riverAt;
        CLandscape land(nullptr);
        buildLand(land, kCityPlaySide, terrain);
        for (const BattleMapPlan& plan : city.plans) ok = ok && writeBattleMap(land, plan, kCityPlaySide, root);
    }
    return ok;
}

/**
 * The in-game test suites' maps: small, nearly flat fields with one squad of each side in two far
 * corners, so the battle neither ends nor crowds the middle where the scenarios put their units.
 * "!test_trench" has a line of trench pieces across the middle, from north to south, for a soldier
 * to cross from west to east; "!small_map64" a wider field for the guns and their crews. Each prints
 * its play area, which the test-data table's points ("AutoTestCast" in GameParams.xml) lie in.
 */
bool writeTestMaps(const std::string& root)
{
    const GameTileSize tile(root);
    struct TestMap {
        const char* name;
        int playSide;
        int trenches;
        int houses = 0;
        MapSpot starts[2] = {{0.06f, 0.06f}, {0.94f, 0.94f}};
        int unitsPerSquad = 2;
        const char* squads[2] = {"rifleman_ussr", "rifleman_allies"};  ///< each side's squad ("Units" rows)
    };
    // The house-soldier map: one house in the middle, a pair of machine gunners who take it close by and the other
    // side's pair a short shot away. Machine guns decide the fight over the house in a short run: a pair of
    // riflemen on each side often outlasted the short run's ceiling, one shot every few seconds.
    const TestMap maps[] = {{"!small_map", 64, 0},
                            {"!small_map64", 64, 0},
                            {"!test_map_small", 64, 0},
                            {"!test_trench", 64, 5},
                            {"!TestMap_HouseSoldier", 64, 0, 1, {{0.58f, 0.58f}, {0.55f, 0.394f}}, 2, {"gunner_ussr", "gunner_allies"}}};
    Terrain field;
    field.seed = 71;
    field.roll = 3.0f;
    field.lake = false;
    field.ridge = false;
    bool ok = true;
    for (const TestMap& map : maps) {
        CLandscape land(nullptr);
        buildLand(land, map.playSide, field);
        BattleMapPlan plan;
        plan.name = map.name;
        plan.seed = 83;
        plan.houses = map.houses;
        plan.villages = map.houses > 0 ? 1 : 0;
        if (map.houses > 0) plan.villageSpots = {{0.5f, 0.5f}};
        plan.trees = 12;
        plan.miscs = 0;
        plan.road = false;
        plan.trenches = map.trenches;
        plan.trenchLine = {0.5f, 0.5f};
        plan.squadsPerSide = 1;
        plan.unitsPerSquad = map.unitsPerSquad;
        plan.riflemen[0] = map.squads[0];
        plan.riflemen[1] = map.squads[1];
        plan.starts[0] = map.starts[0];
        plan.starts[1] = map.starts[1];
        plan.areas = {{"defend_1", "defend", map.starts[0], 4.0f, 0, -1}, {"attack_1", "attack", map.starts[1], 4.0f, 0, -1}};
        const std::string folder = root + "TacticMaps/" + plan.name + "/";
        ok = ok && makeFolders(folder + plan.name) && WriteBattleMap(land, plan, folder) && WriteMapMissionEntities(land, folder, plan.name);
        if (!ok) break;
        float x0, z0, x1, z1;
        BattleMapWorldPoint(land, {0, 0}, x0, z0);
        BattleMapWorldPoint(land, {1, 1}, x1, z1);
        std::printf("genmap: %s, play area x %.0f to %.0f, z %.0f to %.0f, ground at the middle %.0f\n", plan.name.c_str(), x0, x1,
                    z0, z1, land.GetHeight(Vector3((x0 + x1) / 2, 0, (z0 + z1) / 2)));
    }
    return ok;
}

/// Seeds of the world fuzz targets: TGA files of both depths and small landscape blocks naming "fuzzset.xml".
bool writeSeeds(const std::string& folder)
{
    bool ok = true;
    const auto px = paint(5, 3, [](uint32_t x, uint32_t y) { return std::array<float, 4>{x / 4.0f, y / 2.0f, 0.5f, 0.7f}; });
    ok &= writeBytes(folder + "tga_image/rgb24.tga", gfx::encodeTga(px.data(), 5, 3, false, false, false));
    ok &= writeBytes(folder + "tga_image/argb32.tga", gfx::encodeTga(px.data(), 5, 3, true, false, false));
    const struct { const char* file; int side; int tile; } maps[] = {{"flat.block", 2, 0}, {"painted.block", 6, 1}};
    for (const auto& m : maps) {
        CLandscape land(nullptr);
        land.Create(m.side, m.side, 60.0f);
        land.setSetName("fuzzset.xml");
        land.SetHeightCircle(2, 2, 2, 40.0f);
        land.FillBaseTexture(0);
        land.PaintTexture(2, 2, m.tile, 40.0f, 0);
        MemoryBuffer out;
        land.Save(out);
        const std::vector<uint8_t> block(out.data(), out.data() + out.size());
        ok &= writeBytes(folder + "landscape_block/" + m.file, block);
        // The same block packed as a landscape file, for the whole reading chain.
        std::string packed = m.file;
        packed.replace(packed.find(".block"), 6, ".land");
        ok &= makeFolders(folder + "landscape_file/" + packed);
        ok &= WriteCompressedFile(block.data(), static_cast<uint32_t>(block.size()), (folder + "landscape_file/" + packed).c_str());
    }
    // The landscape's XML lists, as the game's data holds them.
    ok &= writeText(folder + "land_brush_list/brushes.xml",
                    "<?xml version=\"1.0\" ?>\n<Brushes>\n  <Brush>\n    <Name value=\"Round\"/>\n"
                    "    <Tga value=\"round.tga\"/>\n  </Brush>\n  <Brush>\n    <Name value=\"Soft\"/>\n"
                    "    <Tga value=\"soft.tga\"/>\n  </Brush>\n</Brushes>\n");
    ok &= writeText(folder + "land_water_list/waterrefl.xml",
                    "<?xml version=\"1.0\" ?>\n<WaterRefl>\n  <Refl>\n    <Name value=\"Day\"/>\n"
                    "    <Cubemap value=\"day.dds\"/>\n  </Refl>\n  <Refl>\n    <Name value=\"Dusk\"/>\n"
                    "    <Cubemap value=\"dusk.dds\"/>\n  </Refl>\n</WaterRefl>\n");
    ok &= writeText(folder + "land_texture_set/set.xml",
                    "<?xml version=\"1.0\" ?>\n<TextureSet>\n  <SetName value=\"fuzz\"/>\n  <SetWidth value=\"8\"/>\n"
                    "  <SetHeight value=\"4\"/>\n  <TileWidth value=\"4\"/>\n  <TileHeight value=\"4\"/>\n"
                    "  <MipMapCount value=\"1\"/>\n  <TextureTile>\n    <TileName value=\"a\"/>\n"
                    "    <Texture value=\"Tiles\\a.tga\"/>\n    <TileColor r=\"255\" g=\"128\" b=\"0\" a=\"255\"/>\n"
                    "  </TextureTile>\n</TextureSet>\n");
    return ok;
}

/// Seeds of the tactical level's fuzz targets: a small whole map on "fuzzset.xml", as map data, map files and a game save.
bool writeBattleSeeds(const std::string& folder)
{
    CLandscape land(nullptr);
    land.Create(8, 8, 60.0f);
    land.setSetName("fuzzset.xml");
    land.SetHeightCircle(4, 4, 2, 66.0f);
    land.BuildGeometry();
    BattleMapPlan plan;
    plan.name = "seed";
    plan.houses = 2, plan.trees = 3, plan.miscs = 2, plan.squadsPerSide = 1, plan.unitsPerSquad = 2;
    const std::string work = folder + "map_files/";
    if (!makeFolders(work + "x") || !WriteBattleMap(land, plan, work)) return false;
    bool ok = makeFolders(folder + "map_data/x") && makeFolders(folder + "game_save/x");
    std::vector<uint8_t> mpa, description, units, camera;
    ok &= plat::readFile(work + "seed.mpa", mpa) && plat::readFile(work + "seed.xml", description) &&
          plat::readFile(work + "seed.units", units) && plat::readFile(work + "seed.camera", camera);
    ok &= writeBytes(folder + "map_data/seed.mpa", mpa);
    const std::string level = "<?xml version=\"1.0\" standalone=\"yes\" ?><root><object name=\"Level\">"
                              "<string name=\"Format\" value=\"TacticLevelSave\"/><string name=\"BaseName\" value=\"seed\"/>"
                              "<integer name=\"State\" value=\"2\"/></object></root>";
    const std::string state = "<?xml version=\"1.0\" standalone=\"yes\" ?><root><object name=\"State\"/></root>";
    ok &= writeBytes(folder + "game_save/seed.sav",
                     gamesave::write({{"level", std::vector<uint8_t>(level.begin(), level.end())},
                                      {"map", mpa},
                                      {"description", description},
                                      {"units", units},
                                      {"camera", camera},
                                      {"state", std::vector<uint8_t>(state.begin(), state.end())}}));
    // The map's other files are not read by the targets.
    for (const char* extra : {"seed.mpa", "seed.camera", "seed.arr", "seed_mm.tga"}) plat::deleteFile(work + extra);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "battleseeds") == 0) {
        std::string folder = argv[2];
        if (folder.back() != '/') folder += '/';
        return writeBattleSeeds(folder) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "testmaps") == 0) {
        std::string root = argv[2];
        if (root.back() != '/') root += '/';
        return writeTestMaps(root) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "seeds") == 0) {
        std::string folder = argv[2];
        if (folder.back() != '/') folder += '/';
        return writeSeeds(folder) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: genmap DATA_FOLDER | genmap testmaps DATA_FOLDER | genmap seeds FOLDER | genmap battleseeds FOLDER\n");
        return 2;
    }
    std::string root = argv[1];
    if (root.back() != '/') root += '/';
    const bool ok = writeTiles(root) && writeBrushes(root) && writeWater(root) && writeSky(root) && writeMap(root) && writeTestMaps(root);
    if (!ok) return 1;
    std::printf("genmap: wrote the map \"%s\", the battle maps and their land data under %s\n", kMapName, root.c_str());
    return 0;
}
