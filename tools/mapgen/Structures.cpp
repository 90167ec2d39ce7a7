/** @file Structures.cpp The first map's river, bridge, trench line, roads, houses, forest and misc objects. */
#include "Structures.h"

#include "platform/Files.h"
#include "world/Landscape.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <vector>

namespace mapstructures {

namespace {

constexpr float kRiverCentre = 0.58f;  ///< of the grid's width
constexpr float kRiverHalfWidth = 13.0f;  ///< grid vertices
constexpr float kBridgeZ = -300.0f;
constexpr float kSpan = 100.0f;  ///< one bridge span (8 m)

/// The river's centre column at a row: a gentle bend.
float riverColumn(float row, int side) { return float(side) * kRiverCentre + 6.0f * std::sin(row * 0.045f); }

uint32_t mix(uint32_t h)
{
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

/// A number in [0, 1) from a seed: the same on every run.
float unit(uint32_t seed) { return float(mix(seed * 2654435761u + 97u) & 0xFFFF) / 65536.0f; }

std::string num(float v)
{
    std::ostringstream s;
    s.precision(9);
    s << v;
    return s.str();
}

std::string vec(const std::string& tag, float x, float y, float z)
{
    return "<" + tag + " X=\"" + num(x) + "\" Y=\"" + num(y) + "\" Z=\"" + num(z) + "\" />";
}

std::string value(const std::string& tag, const std::string& v) { return "<" + tag + " value=\"" + v + "\" />"; }

struct Bytes {
    std::vector<uint8_t> b;
    template <class T>
    void put(const T& v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        b.insert(b.end(), p, p + sizeof(T));
    }
};

float groundAt(const CLandscape& land, float x, float z) { return land.GetHeight(Vector3(x, 0, z)); }

std::string house(const std::string& type, float x, float y, float z, float yaw)
{
    return "    <House>" + value("Visible", "1") + vec("Pos", x, y, z) + value("Name", type) +
           value("TimeToDead", "-1") + value("CurrentDeadTime", "-1") + value("Dead", "0") + value("DeadAndClear", "0") +
           value("UserObjectPlayer", "0") + value("UserObjectNum", "0") + vec("Rotate", 0, yaw, 0) + "</House>\n";
}

std::string road(int index, const std::vector<Vector3>& points, const char* texture, float width)
{
    const Vector3 pos(points.front().x, 0, points.front().z);
    std::string s = "    <Spline" + std::to_string(index) + ">" + vec("Pos", pos.x, 0, pos.z) + value("AlphaRadius", "1") +
                    value("SizeOfTexture", "16") + value("NumOfTextureTiles", "1") + value("NumOfTiles", "1") +
                    value("Width", num(width)) + value("Texture", texture) +
                    value("SplinePointsCount", std::to_string(points.size()));
    for (size_t k = 0; k < points.size(); ++k)
        s += vec("Point" + std::to_string(k), points[k].x - pos.x, 0, points[k].z - pos.z);
    return s + "</Spline" + std::to_string(index) + ">\n";
}

bool write(const std::string& path, const std::string& text)
{
    const bool ok = plat::writeFile(path, text.data(), text.size());
    if (!ok) std::fprintf(stderr, "genmap: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

float carveRiver(int col, int row, int side, float h)
{
    const float d = std::fabs(float(col) - riverColumn(float(row), side)) / kRiverHalfWidth;  // 0 mid-stream, 1 at the banks
    if (d >= 1.6f) return h;
    const float bed = 42.0f + 6.0f * d * d;  // below the water's 50 in the middle third, up to the banks
    if (d < 1.0f) return std::min(h, bed);
    // Beyond the banks the ground blends back over a strip of 0.6 half-widths.
    const float t = (d - 1.0f) / 0.6f;
    return std::min(h, bed + (h - bed) * t * t * (3 - 2 * t));
}

bool writeStructures(const CLandscape& land, const std::string& root, const std::string& mapName)
{
    const int side = land.heights().width();
    const float tile = land.tileSize();
    const float riverX = riverColumn(-kBridgeZ / tile, side) * tile;

    // The bridge: two spans end to end across the river, their length along x; the trench line west of it.
    std::string houses;
    const float bankY = std::max(groundAt(land, riverX - kSpan, kBridgeZ), groundAt(land, riverX + kSpan, kBridgeZ));
    for (float x : {riverX - kSpan * 0.5f, riverX + kSpan * 0.5f}) houses += house("bridge_span", x, bankY - 4.0f, kBridgeZ, 1.5707964f);
    for (float z : {-170.0f, -270.0f, -370.0f}) houses += house("trench_straight", 120.0f, groundAt(land, 120, z), z, 0.0f);
    houses += house("cottage", 60.0f, groundAt(land, 60, -210), -210.0f, 0.3f);
    houses += house("barn", 62.0f, groundAt(land, 62, -420), -420.0f, -0.2f);

    // The road from the west edge over the bridge to the east, and a lane to the houses.
    const float westEnd = riverX - kSpan - 4.0f, eastEnd = riverX + kSpan + 4.0f;
    std::string roads = "    " + value("SplinesCount", "2") + "\n";
    roads += road(0, {{8, 0, -330}, {80, 0, -318}, {150, 0, -302}, {westEnd, 0, kBridgeZ}}, "Data\\Misc\\Splines\\road_dirt.tga", 24);
    roads += road(1, {{eastEnd, 0, kBridgeZ}, {450, 0, -290}, {506, 0, -262}}, "Data\\Misc\\Splines\\road_dirt.tga", 24);

    const std::string xml = "<?xml version=\"1.0\" ?>\n<!-- The first map's description: what stands on it. Written by "
                            "tools/mapgen (genmap). -->\n<All>\n" + value("Name", mapName) + "\n" + value("MapName", mapName) +
                            "\n<HousesManager>\n" + houses + "</HousesManager>\n<SplineManager>\n" + roads + "</SplineManager>\n</All>\n";
    const std::string folder = root + "TacticMaps/" + mapName + "/";
    bool ok = write(folder + mapName + ".xml", xml);

    // The forest in the north-east, bushes along the river, grass over the meadow.
    Bytes trees;
    std::vector<std::pair<Vector3, uint16_t>> placed;
    for (uint32_t i = 0; i < 140; ++i) {
        const float x = 370.0f + unit(i * 3) * 135.0f, z = -30.0f - unit(i * 3 + 1) * 190.0f;
        placed.push_back({{x, groundAt(land, x, z), z}, uint16_t(unit(i * 3 + 2) < 0.65f ? 1 : 2)});
    }
    for (uint32_t i = 0; i < 24; ++i) {
        const float z = -40.0f - float(i) * 19.0f;
        const float x = riverColumn(-z / tile, side) * tile + (i % 2 ? 1.0f : -1.0f) * (kRiverHalfWidth * tile * 1.35f);
        if (std::fabs(z - kBridgeZ) < 40.0f) continue;  // the bridge's approaches stay clear
        placed.push_back({{x, groundAt(land, x, z), z}, 3});
    }
    for (uint32_t i = 0; i < 80; ++i) {
        const float x = 20.0f + unit(1000 + i * 2) * 220.0f, z = -40.0f - unit(1001 + i * 2) * 440.0f;
        placed.push_back({{x, groundAt(land, x, z), z}, 4});
    }
    trees.put(uint32_t(placed.size()));
    for (size_t i = 0; i < placed.size(); ++i) {
        trees.put(uint8_t(6));
        trees.put(placed[i].second);
        trees.put(placed[i].first.x), trees.put(placed[i].first.y), trees.put(placed[i].first.z);
        trees.put(unit(uint32_t(5000 + i)) * 6.2831855f);
        trees.put(uint8_t(3));
    }

    // Crates and barrels by the houses, a fence along the lane, bonuses by the bridge.
    struct Misc {
        float x, z, yaw;
        uint16_t type;
    };
    const Misc miscs[] = {{92, -236, 0.2f, 1}, {96, -250, 0.9f, 1}, {88, -445, 0.0f, 1}, {100, -230, 0.0f, 2},
                          {104, -228, 0.0f, 2}, {98, -452, 0.0f, 2}, {20, -280, 0.0f, 3},  {58, -274, 0.05f, 3},
                          {96, -266, 0.1f, 3},  {westEnd - 20, -276, 0.0f, 10}, {eastEnd + 20, -322, 0.0f, 11}};
    Bytes objects;
    objects.put(uint32_t(sizeof(miscs) / sizeof(miscs[0])));
    for (const Misc& m : miscs) {
        objects.put(m.x), objects.put(groundAt(land, m.x, m.z)), objects.put(m.z);
        objects.put(m.type);
        objects.put(uint8_t(0));
        objects.put(0.0f), objects.put(m.yaw), objects.put(0.0f);
        objects.put(0.0f);
    }
    std::vector<uint8_t> sections = trees.b;
    sections.insert(sections.end(), objects.b.begin(), objects.b.end());
    ok &= plat::writeFile(folder + mapName + ".objects", sections.data(), sections.size());
    return ok;
}

}  // namespace mapstructures
