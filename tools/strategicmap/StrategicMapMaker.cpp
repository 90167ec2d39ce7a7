/** @file StrategicMapMaker.cpp Heights from water shapes and waves, zones by nearest city, borders from the zone grid. */
#include "StrategicMapMaker.h"

#include "core/maths/ValueNoise.h"
#include "platform/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <sstream>

namespace slmaker {

namespace {

/// Numbers in 0..1 drawn one after another from a start that a seed gives.
class Draws {
public:
    explicit Draws(uint32_t start) : m_state(start) {}
    float next()
    {
        m_state = m_state * 1103515245u + 12345u;
        return float((m_state >> 8) & 0xFFFF) / 65535.0f;
    }

private:
    uint32_t m_state;
};

/// A smooth field in 0..1: a few plane waves whose directions and phases come from the seed.
struct Waves {
    float kx[6], kz[6], phase[6];
    explicit Waves(uint32_t seed)
    {
        Draws draws(seed * 2654435761u + 12345u);
        auto next = [&draws] { return draws.next(); };
        for (int i = 0; i < 6; ++i) {
            const float angle = next() * 6.2831853f, wavelength = 700.0f + 2200.0f * next();
            kx[i] = std::cos(angle) * 6.2831853f / wavelength;
            kz[i] = std::sin(angle) * 6.2831853f / wavelength;
            phase[i] = next() * 6.2831853f;
        }
    }
    float at(float x, float z) const
    {
        float sum = 0.0f;
        for (int i = 0; i < 6; ++i) sum += std::cos(kx[i] * x + kz[i] * z + phase[i]);
        return 0.5f + sum / 12.0f;
    }
};

struct Ground {
    int n;
    float cell;
    std::vector<float> heights;  // per cell centre
    std::vector<int> landmass;   // per cell: component id, −1 for water
    bool water(int c, int r) const { return heights[size_t(c) + size_t(r) * size_t(n)] < 0.0f; }
    Vector3 centre(int c, int r) const { return {(float(c) + 0.5f) * cell, 0.0f, -(float(r) + 0.5f) * cell}; }
    bool inside(int c, int r) const { return c >= 0 && r >= 0 && c < n && r < n; }
    void cellOf(float x, float z, int& c, int& r) const
    {
        c = std::clamp(int(x / cell), 0, n - 1);
        r = std::clamp(int(-z / cell), 0, n - 1);
    }
};

/// Sharp crests a few hundred across: the long waves alone give slopes too gentle for the light to show up close.
struct Ridges {
    float kx[4], kz[4], phase[4];
    explicit Ridges(uint32_t seed)
    {
        Draws draws(seed * 2246822519u + 374761393u);
        auto next = [&draws] { return draws.next(); };
        for (int i = 0; i < 4; ++i) {
            const float angle = (float(i) + 0.6f * next()) * 0.785398f, wavelength = 300.0f + 200.0f * next();
            kx[i] = std::cos(angle) * 3.14159265f / wavelength;
            kz[i] = std::sin(angle) * 3.14159265f / wavelength;
            phase[i] = next() * 6.2831853f;
        }
    }
    /// 0 in the valleys to 1 on the crests, whose tops are sharp and whose feet are broad.
    float at(float x, float z) const
    {
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i) {
            const float crest = 1.0f - std::fabs(std::sin(kx[i] * x + kz[i] * z + phase[i]));
            sum += crest * crest;
        }
        return sum / 4.0f;
    }
};

// A click on the city's disc selects the city before its works, so the works stand far enough out that
// all of their square (half the token's reach on a side) lies beyond the disc: on a diagonal its nearest
// corner is kFortDistance − 30·√2 ≈ 68 from the city, past the disc's 60.
constexpr float kFortDistance = 110.0f;

/// How high the crests rise where the hills are highest. The land is kept level under a city's token (its
/// place may move to the middle of its cell) and its works' square, and the hills rise over the next stretch.
constexpr float kRidgeHeight = 75.0f;
constexpr float kCityLevelReach = 110.0f;
constexpr float kWorksLevelReach = 50.0f;
constexpr float kRidgeRamp = 110.0f;
/// Within so many cells of the water the land sinks to its shore and the crests with it, so the shores show their sand.
constexpr int kShoreCells = 2;
constexpr float kBeach = 36.0f;

void raiseRidges(Ground& g, const MapPlan& plan)
{
    // Each land cell's distance from the water in cells, by a flood out from every wet cell.
    std::vector<int> fromWater(g.heights.size(), std::numeric_limits<int>::max());
    std::queue<int> open;
    for (int at = 0; at < g.n * g.n; ++at)
        if (g.heights[size_t(at)] < 0.0f) fromWater[size_t(at)] = 0, open.push(at);
    while (!open.empty()) {
        const int at = open.front();
        open.pop();
        const int c = at % g.n, r = at / g.n;
        const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
        for (int k = 0; k < 4; ++k) {
            const int nc = c + dc[k], nr = r + dr[k], next = nc + nr * g.n;
            if (!g.inside(nc, nr) || fromWater[size_t(next)] <= fromWater[size_t(at)] + 1) continue;
            fromWater[size_t(next)] = fromWater[size_t(at)] + 1;
            open.push(next);
        }
    }
    const Ridges ridges(plan.seed + 11);
    const Waves reach(plan.seed + 13);
    for (int r = 0; r < g.n; ++r)
        for (int c = 0; c < g.n; ++c) {
            const size_t at = size_t(c) + size_t(r) * size_t(g.n);
            if (g.heights[at] < 0.0f) continue;
            const Vector3 p = g.centre(c, r);
            float keep = std::min(1.0f, float(fromWater[at]) / float(kShoreCells));
            auto level = [&](float x, float z, float reach) {
                keep = std::min(keep, std::clamp((std::hypot(p.x - x, p.z - z) - reach) / kRidgeRamp, 0.0f, 1.0f));
            };
            for (const CityPlan& city : plan.cities) {
                level(city.x, city.z, kCityLevelReach);
                // Every diagonal the works may take (fortificationPlace picks among them later).
                const float d = kFortDistance / std::sqrt(2.0f);
                if (city.fortification)
                    for (const float sx : {-d, d})
                        for (const float sz : {-d, d}) level(city.x + sx, city.z + sz, kWorksLevelReach);
            }
            // The land falls to the water over the last cells, so its shores are beaches rather than banks.
            if (fromWater[at] <= kShoreCells && g.heights[at] > kBeach)
                g.heights[at] = kBeach + (g.heights[at] - kBeach) * float(fromWater[at]) / float(kShoreCells + 1);
            // The hills gather in broad uplands and thin out over the lowlands between them.
            const float upland = std::clamp(reach.at(p.x * 0.8f, p.z * 0.8f) * 1.6f - 0.3f, 0.5f, 1.0f);
            g.heights[at] += kRidgeHeight * upland * keep * ridges.at(p.x, p.z);
        }
}

/// The nearest point of a course: how far it lies, and how far along the course (0 at the spring, 1 at its end).
void nearestOnCourse(const std::vector<Vector3>& course, const Vector3& p, float& distance, float& along)
{
    float total = 0.0f;
    for (size_t k = 0; k + 1 < course.size(); ++k) total += std::hypot(course[k + 1].x - course[k].x, course[k + 1].z - course[k].z);
    distance = std::numeric_limits<float>::max(), along = 0.0f;
    float walked = 0.0f;
    for (size_t k = 0; k + 1 < course.size(); ++k) {
        const Vector3 a = course[k], ab = course[k + 1] - a;
        const float length = std::hypot(ab.x, ab.z);
        const float t = length > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / (length * length), 0.0f, 1.0f) : 0.0f;
        const float d = std::hypot(p.x - (a.x + ab.x * t), p.z - (a.z + ab.z * t));
        if (d < distance) distance = d, along = total > 0 ? (walked + length * t) / total : 0.0f;
        walked += length;
    }
}

// The valley falls from the spring to the water and never rises on the way, so the water runs down all of it and
// every stretch of the river lies on its floor; the flood that finds the other rivers' ways climbs it first.
void cutValley(Ground& g, const RiverPlan& river)
{
    if (river.course.size() < 2) return;
    // The floor every ten along the course: the even fall from the spring, or lower where the land already is.
    float total = 0.0f;
    for (size_t k = 0; k + 1 < river.course.size(); ++k)
        total += std::hypot(river.course[k + 1].x - river.course[k].x, river.course[k + 1].z - river.course[k].z);
    if (total <= 0.0f) return;
    const int samples = std::max(2, int(total / 10.0f));
    std::vector<float> floors(size_t(samples) + 1);
    float lowest = river.springHeight;
    for (int i = 0; i <= samples; ++i) {
        float walk = total * float(i) / float(samples);
        Vector3 at = river.course.back();
        for (size_t k = 0; k + 1 < river.course.size(); ++k) {
            const Vector3 a = river.course[k], b = river.course[k + 1];
            const float length = std::hypot(b.x - a.x, b.z - a.z);
            if (walk <= length || k + 2 == river.course.size()) {
                at = a + (b - a) * (length > 0 ? std::min(1.0f, walk / length) : 0.0f);
                break;
            }
            walk -= length;
        }
        int c = 0, r = 0;
        g.cellOf(at.x, at.z, c, r);
        const float even = river.springHeight + (12.0f - river.springHeight) * float(i) / float(samples);
        lowest = std::min({lowest, even, std::max(12.0f, g.heights[size_t(c) + size_t(r) * size_t(g.n)])});
        floors[size_t(i)] = lowest;
    }
    for (int r = 0; r < g.n; ++r)
        for (int c = 0; c < g.n; ++c) {
            float& h = g.heights[size_t(c) + size_t(r) * size_t(g.n)];
            if (h < 0.0f) continue;
            float distance = 0, along = 0;
            nearestOnCourse(river.course, g.centre(c, r), distance, along);
            if (distance >= river.width) continue;
            // The sides rise from the floor in a smooth trough.
            const float floor = floors[size_t(std::lround(along * float(samples)))];
            const float side = distance / river.width, weight = 1.0f - side * side * (3.0f - 2.0f * side);
            const float cut = floor + 40.0f * side;
            if (cut < h) h += (cut - h) * weight;
        }
}

Ground makeGround(const MapPlan& plan)
{
    Ground g{plan.heightCells, plan.size / float(plan.heightCells), {}, {}};
    const Waves terrain(plan.seed), edges(plan.seed + 7);
    g.heights.resize(size_t(g.n) * size_t(g.n));
    for (int r = 0; r < g.n; ++r)
        for (int c = 0; c < g.n; ++c) {
            const Vector3 p = g.centre(c, r);
            float depth = 0.0f;  // > 0 under water: how far inside
            for (const Water& w : plan.waters) {
                const float dx = (p.x - w.x) / w.rx, dz = (p.z - w.z) / w.rz;
                const float edge = 1.0f + w.ragged * (edges.at(p.x, p.z) - 0.5f) * 2.0f;
                depth = std::max(depth, edge - std::sqrt(dx * dx + dz * dz));
            }
            for (const Island& i : plan.islands) {
                const float d = (Vector3(p.x, 0, p.z) - Vector3(i.x, 0, i.z)).length();
                if (d < i.radius * (0.85f + 0.3f * edges.at(p.x * 2.0f, p.z * 2.0f))) depth = 0.0f;
            }
            float& h = g.heights[size_t(c) + size_t(r) * size_t(g.n)];
            if (depth > 0.0f)
                h = -20.0f - 180.0f * std::min(1.0f, depth * 3.0f);
            else
                h = 15.0f + 260.0f * terrain.at(p.x, p.z) * terrain.at(p.z * 1.7f, p.x * 1.3f);
        }
    raiseRidges(g, plan);
    for (const RiverPlan& river : plan.rivers) cutValley(g, river);
    // Landmasses: land cells joined side by side.
    g.landmass.assign(g.heights.size(), -1);
    int next = 0;
    for (int start = 0; start < int(g.heights.size()); ++start) {
        if (g.landmass[size_t(start)] >= 0 || g.heights[size_t(start)] < 0.0f) continue;
        std::queue<int> open;
        open.push(start);
        g.landmass[size_t(start)] = next;
        while (!open.empty()) {
            const int at = open.front();
            open.pop();
            const int c = at % g.n, r = at / g.n;
            const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
            for (int k = 0; k < 4; ++k) {
                const int nc = c + dc[k], nr = r + dr[k];
                if (!g.inside(nc, nr) || g.water(nc, nr)) continue;
                int& mark = g.landmass[size_t(nc) + size_t(nr) * size_t(g.n)];
                if (mark >= 0) continue;
                mark = next;
                open.push(nc + nr * g.n);
            }
        }
        ++next;
    }
    return g;
}

// A land cell with water beside it (not only at a corner: a ship cannot squeeze past two corners).
bool coastal(const Ground& g, int c, int r)
{
    if (g.water(c, r)) return false;
    const int dc[] = {1, -1, 0, 0}, dr[] = {0, 0, 1, -1};
    for (int k = 0; k < 4; ++k)
        if (g.inside(c + dc[k], r + dr[k]) && g.water(c + dc[k], r + dr[k])) return true;
    return false;
}

// The cell a city stands on: ports on the nearest coast, others on the nearest land.
void placeCity(const Ground& g, MadeCity& city, int& cellC, int& cellR)
{
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (int r = 0; r < g.n; ++r)
        for (int c = 0; c < g.n; ++c) {
            if (g.water(c, r) || (city.plan.port && !coastal(g, c, r))) continue;
            const Vector3 p = g.centre(c, r);
            const float d = std::hypot(p.x - city.plan.x, p.z - city.plan.z);
            if (d < bestDistance) bestDistance = d, best = c + r * g.n;
        }
    cellC = best % g.n;
    cellR = best / g.n;
    const Vector3 p = g.centre(cellC, cellR);
    city.x = p.x;
    city.z = p.z;
    city.y = g.heights[size_t(best)];
}

std::vector<uint8_t> zonePictureOf(const slfiles::ByteGrid& zones)
{
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;  // uncompressed true colour
    tga[12] = uint8_t(zones.width), tga[13] = uint8_t(zones.width >> 8);
    tga[14] = uint8_t(zones.height), tga[15] = uint8_t(zones.height >> 8);
    tga[16] = 24;
    for (int row = zones.height - 1; row >= 0; --row)  // bottom-up
        for (int x = 0; x < zones.width; ++x) {
            const uint8_t value = zones.cells[size_t(x) + size_t(row) * size_t(zones.width)];
            tga.push_back(value ? 60 : 200);                  // blue: the sea shows
            tga.push_back(value ? uint8_t(40 + value * 9) : 0);  // green: neighbouring zones differ to the eye
            tga.push_back(value);                             // red: the zone value the game reads
        }
    return tga;
}

void addSegment(std::vector<slfiles::BorderRecord>& list, std::map<std::pair<int, std::string>, size_t>& index, int kind,
                const std::string& a, const std::string& b, const Vector3& p, const Vector3& q)
{
    const auto key = std::make_pair(kind, a + "|" + b);
    auto it = index.find(key);
    if (it == index.end()) {
        it = index.emplace(key, list.size()).first;
        list.push_back({kind, a, b, {}});
    }
    list[it->second].points.push_back(p);
    list[it->second].points.push_back(q);
}

// The heights (15 to 275 over the sea) and their rise and fall round a city that make its ground hills, or
// rolling fields rather than a plain.
constexpr float kHillHeight = 200.0f;
constexpr float kHillRelief = 110.0f;
constexpr float kFieldRelief = 60.0f;

// South-east of the city when that is its own dry land, else the first other diagonal that is; else south-east.
Vector3 fortificationPlace(const Ground& g, const slfiles::ByteGrid& zones, float zoneCell, const MadeCity& city)
{
    const float d = kFortDistance / std::sqrt(2.0f);
    const float sides[4][2] = {{d, -d}, {-d, -d}, {d, d}, {-d, d}};
    for (const auto& side : sides) {
        const float x = city.x + side[0], z = city.z + side[1];
        int c = 0, r = 0;
        g.cellOf(x, z, c, r);
        const int zx = std::clamp(int(x / zoneCell), 0, zones.width - 1), zy = std::clamp(int(-z / zoneCell), 0, zones.height - 1);
        if (x < 0 || z > 0 || g.water(c, r) || zones.cells[size_t(zx) + size_t(zy) * size_t(zones.width)] != city.zoneValue)
            continue;
        return {x, g.heights[size_t(c) + size_t(r) * size_t(g.n)], z};
    }
    return {city.x + d, city.y, city.z - d};
}

}  // namespace

MadeMap makeMap(const MapPlan& plan)
{
    MadeMap map;
    const Ground g = makeGround(plan);
    const int n = g.n;
    map.heights.width = map.heights.height = n;
    map.heights.x0 = 0, map.heights.y0 = -200, map.heights.z0 = -plan.size;
    map.heights.x1 = plan.size, map.heights.y1 = 400, map.heights.z1 = 0;
    map.heights.heights = g.heights;
    for (const RiverPlan& river : plan.rivers)
        if (river.course.size() >= 2) map.riverCourses.push_back(river.course);

    // Cities, and the landmass each stands on.
    std::vector<int> cityLandmass;
    std::vector<int> portCells;
    for (size_t i = 0; i < plan.cities.size(); ++i) {
        MadeCity city;
        city.plan = plan.cities[i];
        int c = 0, r = 0;
        placeCity(g, city, c, r);
        city.zoneValue = int(i) + 1;
        city.zoneId = "Zone" + city.plan.name;
        cityLandmass.push_back(g.landmass[size_t(c) + size_t(r) * size_t(n)]);
        if (city.plan.port) portCells.push_back(c + r * n);
        map.cities.push_back(city);
    }

    // Zones: each land cell to the nearest city of its landmass, the distance stretched a little by the waves.
    const Waves wobble(plan.seed + 3);
    const int zn = plan.zoneCells;
    const float zoneCell = plan.size / float(zn);
    map.zones.width = map.zones.height = zn;
    map.zones.cells.assign(size_t(zn) * size_t(zn), 0);
    for (int y = 0; y < zn; ++y)
        for (int x = 0; x < zn; ++x) {
            const float px = (float(x) + 0.5f) * zoneCell, pz = -(float(y) + 0.5f) * zoneCell;
            int c = 0, r = 0;
            g.cellOf(px, pz, c, r);
            const int mass = g.landmass[size_t(c) + size_t(r) * size_t(n)];
            if (mass < 0) continue;
            float best = std::numeric_limits<float>::max();
            for (size_t i = 0; i < map.cities.size(); ++i) {
                if (cityLandmass[i] != mass) continue;
                const float d = std::hypot(px - map.cities[i].x, pz - map.cities[i].z) *
                                (0.8f + 0.4f * wobble.at(px + float(i) * 977.0f, pz));
                if (d < best) best = d, map.zones.cells[size_t(x) + size_t(y) * size_t(zn)] = uint8_t(map.cities[i].zoneValue);
            }
        }
    map.zonePicture = zonePictureOf(map.zones);

    // Passability: the land layer blocks water, the sea layer land, save the ports' own cells.
    map.land.width = map.land.height = map.sea.width = map.sea.height = n;
    map.land.cells.resize(size_t(n) * size_t(n));
    map.sea.cells.resize(size_t(n) * size_t(n));
    for (size_t i = 0; i < g.heights.size(); ++i) {
        const bool wet = g.heights[i] < 0.0f;
        map.land.cells[i] = wet ? 1 : 0;
        map.sea.cells[i] = wet ? 0 : 1;
    }
    for (int cell : portCells) map.sea.cells[size_t(cell)] = 0;

    // Borders along the zone cells' edges: each side of a border between two city zones drawn a little
    // inside its own zone, the merged line on the edge itself, and the coasts one-sided.
    std::map<std::pair<int, std::string>, size_t> index;
    const float inset = zoneCell * 0.3f;
    auto zoneName = [&](int value) { return value > 0 ? map.cities[size_t(value - 1)].zoneId : std::string("Sea"); };
    for (int y = 0; y < zn; ++y)
        for (int x = 0; x < zn; ++x) {
            const int a = map.zones.cells[size_t(x) + size_t(y) * size_t(zn)];
            for (int side = 0; side < 2; ++side) {
                const int nx = x + (side == 0), ny = y + (side == 1);
                if (nx >= zn || ny >= zn) continue;
                const int b = map.zones.cells[size_t(nx) + size_t(ny) * size_t(zn)];
                if (a == b) continue;
                // The edge between the cells, and the direction from a's cell into b's.
                Vector3 p, q, towardsB;
                if (side == 0) {
                    p = {float(nx) * zoneCell, 0, -float(y) * zoneCell};
                    q = {float(nx) * zoneCell, 0, -float(y + 1) * zoneCell};
                    towardsB = {1, 0, 0};
                } else {
                    p = {float(x) * zoneCell, 0, -float(ny) * zoneCell};
                    q = {float(x + 1) * zoneCell, 0, -float(ny) * zoneCell};
                    towardsB = {0, 0, -1};
                }
                const Vector3 intoA = towardsB * -inset, intoB = towardsB * inset;
                if (a > 0 && b > 0) {
                    addSegment(map.borders, index, slfiles::BorderRecord::Shared, zoneName(a), zoneName(b), p + intoA, q + intoA);
                    addSegment(map.borders, index, slfiles::BorderRecord::Shared, zoneName(b), zoneName(a), p + intoB, q + intoB);
                    addSegment(map.borders, index, slfiles::BorderRecord::Merged, zoneName(a), zoneName(b), p, q);
                    addSegment(map.borders, index, slfiles::BorderRecord::Merged, zoneName(b), zoneName(a), p, q);
                } else if (a > 0) {
                    addSegment(map.borders, index, slfiles::BorderRecord::OneSided, zoneName(a), "Sea", p + intoA, q + intoA);
                } else {
                    addSegment(map.borders, index, slfiles::BorderRecord::OneSided, zoneName(b), "Sea", p + intoB, q + intoB);
                }
            }
        }

    for (const MadeCity& city : map.cities) {
        map.objects.push_back({slfiles::MapObject::City, "CITY_" + city.plan.name, "city.om", {city.x, city.y, city.z}});
        if (city.plan.fortification) {
            const Vector3 fort = fortificationPlace(g, map.zones, zoneCell, city);
            map.objects.push_back({slfiles::MapObject::Fortification, "FORT_OF_ZONE_" + city.plan.name, "fort.om", fort});
        }
    }
    for (MadeCity& city : map.cities)
        if (city.plan.tacticMap.empty()) city.plan.tacticMap = battleMapOf(city);
    return map;
}

bool writeMap(const MadeMap& map, const std::string& folder, const MapFileNames& names)
{
    // Every folder on the way, each made when missing.
    for (size_t cut = folder.find('/', 1); ; cut = folder.find('/', cut + 1)) {
        plat::createDirectory(folder.substr(0, cut));
        if (cut == std::string::npos) break;
    }
    auto bytes = [&](const std::string& name, const std::vector<uint8_t>& data) {
        return plat::writeFile(folder + "/" + name, data.data(), data.size());
    };
    auto text = [&](const std::string& name, const std::string& data) {
        return plat::writeFile(folder + "/" + name, data.data(), data.size());
    };
    return bytes(names.heights, slfiles::writeHeightMap(map.heights)) && bytes(names.zones, slfiles::writeByteGrid(map.zones)) &&
           bytes(names.picture, map.zonePicture) && bytes(names.land, slfiles::writeByteGrid(map.land)) &&
           bytes(names.sea, slfiles::writeByteGrid(map.sea)) && text(names.borders, slfiles::writeBorders(map.borders)) &&
           text(names.objects, slfiles::writeMapObjects(map.objects)) && text(names.decorations, decorationsXml(map));
}

namespace {

/// The made heights read back at a point: what the decorations stand on.
struct HeightsAt {
    const slfiles::HeightMapData& h;
    float cell() const { return (h.x1 - h.x0) / float(h.width); }
    float at(float x, float z) const
    {
        const int c = std::clamp(int((x - h.x0) / cell()), 0, h.width - 1), r = std::clamp(int((h.z1 - z) / cell()), 0, h.height - 1);
        return h.heights[size_t(c) + size_t(r) * size_t(h.width)];
    }
    bool inside(float x, float z) const { return x > h.x0 && x < h.x1 && z > h.z0 && z < h.z1; }
    /// Dry all along from a to b, tested every twenty.
    bool dryLine(const Vector3& a, const Vector3& b) const
    {
        const int steps = std::max(1, int((b - a).length() / 20.0f));
        for (int i = 0; i <= steps; ++i) {
            const Vector3 p = a + (b - a) * (float(i) / float(steps));
            if (!inside(p.x, p.z) || at(p.x, p.z) < 8.0f) return false;
        }
        return true;
    }
};

/// A number in 0..1 that a place and a salt always give.
float hashed(int i, int j, uint32_t salt)
{
    uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u ^ salt * 83492791u;
    h ^= h >> 13, h *= 0x5bd1e995u, h ^= h >> 15;
    return float(h & 0xFFFF) / 65535.0f;
}

float segmentDistance(const Vector3& p, const Vector3& a, const Vector3& b)
{
    const Vector3 ab = b - a;
    const float len2 = ab.x * ab.x + ab.z * ab.z;
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.z - a.z) * ab.z) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + ab.x * t), p.z - (a.z + ab.z * t));
}

class DecorationWriter {
public:
    std::ostringstream out;
    void vec(const char* tag, float x, float y, float z)
    {
        // Three decimals are finer than any figure on the map shows.
        auto round = [](float v) { return double(std::lround(double(v) * 1000.0)) / 1000.0; };
        out << "<" << tag << " x=\"" << round(x) << "\" y=\"" << round(y) << "\" z=\"" << round(z) << "\"/>";
    }
    /// A named group of objects at the origin; the objects inside give their places on the map.
    void openGroup(const std::string& name) { out << "  <Object><ObjectType value=\"0\"/><Name value=\"OBJ_" << name << "\"/>\n"; }
    void closeGroup() { out << "  </Object>\n"; }
    void leaf(const std::string& name, const char* file, const Vector3& worldAt, float yaw, const Vector3& scale)
    {
        out << "    <Object><Name value=\"" << name << "\"/><ObjectFileName value=\"" << file << "\"/>";
        vec("Translate", std::round(worldAt.x), 0, std::round(-worldAt.z));  // files keep z pointing south
        if (yaw != 0.0f) vec("Rotate", 0, yaw, 0);
        if (scale.x != 1.0f || scale.z != 1.0f) vec("Scale", scale.x, 1, scale.z);
        out << "</Object>\n";
    }
    /// A line of flat stretches along the points, each as long as its step.
    void line(const char* file, const std::vector<Vector3>& points, float widthFrom, float widthTo)
    {
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector3 a = points[i], b = points[i + 1], mid = (a + b) * 0.5f;
            const float length = std::hypot(b.x - a.x, b.z - a.z);
            if (length < 1.0f) continue;
            // Each stretch a little longer than its step, so the joints of a bending line show no gap.
            const float width = widthFrom + (widthTo - widthFrom) * float(i) / float(std::max<size_t>(1, points.size() - 2));
            leaf("S" + std::to_string(i), file, mid, std::atan2(-(b.z - a.z), b.x - a.x), Vector3((length + 10.0f) / 100.0f, 1, width));
        }
    }
};

/// How far from a city's middle its roads begin: past the largest token's rim.
constexpr float kRoadClearOfCity = 65.0f;

/// Roads from each city to its two nearest neighbours it reaches over dry land, bending a little on the way.
std::vector<std::vector<Vector3>> roadsOf(const MadeMap& map, const HeightsAt& ground)
{
    std::vector<std::vector<Vector3>> roads;
    std::vector<std::pair<size_t, size_t>> joined;
    for (size_t i = 0; i < map.cities.size(); ++i) {
        std::vector<std::pair<float, size_t>> near;
        const Vector3 a(map.cities[i].x, 0, map.cities[i].z);
        for (size_t j = 0; j < map.cities.size(); ++j)
            if (j != i) near.push_back({(Vector3(map.cities[j].x, 0, map.cities[j].z) - a).length(), j});
        std::sort(near.begin(), near.end());
        int made = 0;
        for (const auto& [distance, j] : near) {
            if (made == 2 || distance > 2600.0f) break;
            const auto pair = std::make_pair(std::min(i, j), std::max(i, j));
            const Vector3 b(map.cities[j].x, 0, map.cities[j].z);
            // Bent sideways by a sixteenth of its length in the middle, the side from the pair.
            const Vector3 along = (b - a) * (1.0f / distance), side(-along.z, 0, along.x);
            const float bend = distance / 16.0f * (hashed(int(pair.first), int(pair.second), 5) < 0.5f ? -1.0f : 1.0f);
            // It leaves each city at the rim of its token, which the road would otherwise cross.
            std::vector<Vector3> points;
            const float rim = std::min(kRoadClearOfCity / distance, 0.3f);
            const int steps = std::max(2, int(distance / 110.0f));
            for (int k = 0; k <= steps; ++k) {
                const float t = rim + (1.0f - 2.0f * rim) * float(k) / float(steps);
                points.push_back(a + (b - a) * t + side * (bend * std::sin(t * 3.14159265f)));
            }
            bool dry = true;
            for (size_t k = 0; k + 1 < points.size() && dry; ++k) dry = ground.dryLine(points[k], points[k + 1]);
            if (!dry) continue;
            ++made;
            if (std::find(joined.begin(), joined.end(), pair) != joined.end()) continue;
            joined.push_back(pair);
            roads.push_back(points);
        }
    }
    return roads;
}

bool nearAny(const Vector3& p, const std::vector<std::vector<Vector3>>& lines, float reach)
{
    for (const auto& line : lines)
        for (size_t k = 0; k + 1 < line.size(); ++k)
            if (segmentDistance(p, line[k], line[k + 1]) < reach) return true;
    return false;
}

/// How far from a city's middle a river the map finds must keep: clear of the largest token and its works.
constexpr float kRiverClearOfCity = 100.0f;

/**
 * Rivers from high ground to the water. Every land cell learns its way down by a flood that rises from the
 * water, lowest land first: a cell's way leads to the neighbour it was reached from, so a river fills a
 * hollow and leaves it over its lowest lip rather than circling in it.
 */
std::vector<std::vector<Vector3>> riversOf(const MadeMap& map, const HeightsAt& ground)
{
    const slfiles::HeightMapData& h = map.heights;
    const int n = h.width;
    const float cell = ground.cell();
    auto height = [&](int at) { return h.heights[size_t(at)]; };
    auto centre = [&](int at) { return Vector3(h.x0 + (float(at % n) + 0.5f) * cell, 0, h.z1 - (float(at / n) + 0.5f) * cell); };
    std::vector<int> downhill(size_t(n) * size_t(n), -1);
    std::vector<char> reached(downhill.size(), 0);
    using Open = std::pair<float, int>;
    std::priority_queue<Open, std::vector<Open>, std::greater<Open>> open;
    for (int at = 0; at < n * n; ++at)
        if (height(at) < 0.0f) reached[size_t(at)] = 1, open.push({height(at), at});
    while (!open.empty()) {
        const auto [level, at] = open.top();
        open.pop();
        const int c = at % n, r = at / n;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int nc = c + dc, nr = r + dr, next = nc + nr * n;
                if (nc < 0 || nr < 0 || nc >= n || nr >= n || reached[size_t(next)]) continue;
                reached[size_t(next)] = 1;
                downhill[size_t(next)] = at;
                open.push({std::max(level, height(next)), next});
            }
    }
    std::vector<std::vector<Vector3>> rivers;
    std::vector<Vector3> springs;
    // The plan's own rivers first, down their valleys a step of a cell and a half at a time to the first water.
    for (const std::vector<Vector3>& planned : map.riverCourses) {
        std::vector<Vector3> course{Vector3(planned.front().x, 0, planned.front().z)};
        for (size_t k = 0; k + 1 < planned.size() && ground.at(course.back().x, course.back().z) >= 0.0f; ++k) {
            const Vector3 a(planned[k].x, 0, planned[k].z), b(planned[k + 1].x, 0, planned[k + 1].z);
            const int steps = std::max(1, int(std::lround((b - a).length() / (cell * 1.5f))));
            for (int i = 1; i <= steps && ground.at(course.back().x, course.back().z) >= 0.0f; ++i)
                course.push_back(a + (b - a) * (float(i) / float(steps)));
        }
        springs.push_back(course.front());
        rivers.push_back(course);
    }
    // Then one from every third cell of high ground.
    std::vector<int> candidates;
    for (int r = 2; r < n - 2; r += 3)
        for (int c = 2; c < n - 2; c += 3) candidates.push_back(c + r * n);
    for (const int spring : candidates) {
        if (rivers.size() >= 9 + map.riverCourses.size()) break;
        if (height(spring) < 150.0f) continue;
        const Vector3 source = centre(spring);
        bool crowded = false;
        for (const Vector3& other : springs) crowded = crowded || (other - source).length() < 1500.0f;
        for (const MadeCity& city : map.cities) crowded = crowded || std::hypot(city.x - source.x, city.z - source.z) < 300.0f;
        if (crowded) continue;
        std::vector<Vector3> course{source};
        int at = spring;
        for (int step = 0; step < n * 2 && downhill[size_t(at)] >= 0 && height(at) >= 0.0f; ++step) {
            at = downhill[size_t(at)];
            course.push_back(centre(at));
        }
        // A short brook is lost on the map, a very long one has wandered over a flat: neither is kept.
        if (height(at) >= 0.0f || course.size() < 10 || course.size() > 70) continue;
        // Nor one that runs under a city's token, or beside a river already drawn, which it would seem to double.
        bool clear = true;
        for (const Vector3& p : course) {
            for (const MadeCity& city : map.cities) clear = clear && std::hypot(city.x - p.x, city.z - p.z) > kRiverClearOfCity;
            clear = clear && !nearAny(p, rivers, cell * 2.0f);
        }
        if (!clear) continue;
        // Softened once, so the course bends instead of turning at the cells' corners.
        std::vector<Vector3> soft{course.front()};
        for (size_t k = 0; k + 1 < course.size(); ++k) {
            soft.push_back(course[k] * 0.75f + course[k + 1] * 0.25f);
            soft.push_back(course[k] * 0.25f + course[k + 1] * 0.75f);
        }
        soft.push_back(course.back());
        std::vector<Vector3> thinned;
        for (size_t k = 0; k < soft.size(); k += 3) thinned.push_back(soft[k]);
        if (thinned.back().x != soft.back().x || thinned.back().z != soft.back().z) thinned.push_back(soft.back());
        springs.push_back(source);
        rivers.push_back(thinned);
    }
    return rivers;
}

/// How near a river must run by a city for its clashes to be fought at a crossing.
constexpr float kRiverReach = 320.0f;
/// How far round a city its ground is read: about the reach of a battle map, and of the city's nearest lands.
constexpr float kGroundReach = 480.0f;

}  // namespace

CityGround groundOf(const MadeMap& map, const MadeCity& city)
{
    if (city.plan.port) return CityGround::Coast;
    const slfiles::HeightMapData& h = map.heights;
    if (h.width <= 0 || h.heights.size() != size_t(h.width) * size_t(h.height)) return CityGround::Fields;
    const HeightsAt ground{h};
    const Vector3 at(city.x, 0, city.z);
    if (nearAny(at, riversOf(map, ground), kRiverReach)) return CityGround::River;
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    const float step = ground.cell();
    for (float dz = -kGroundReach; dz <= kGroundReach; dz += step)
        for (float dx = -kGroundReach; dx <= kGroundReach; dx += step) {
            if (dx * dx + dz * dz > kGroundReach * kGroundReach || !ground.inside(at.x + dx, at.z + dz)) continue;
            const float y = ground.at(at.x + dx, at.z + dz);
            if (y < 0.0f) continue;  // the sea is no part of the land the armies meet on
            low = std::min(low, y), high = std::max(high, y);
        }
    if (high < low) return CityGround::Fields;
    if (city.y > kHillHeight || high - low > kHillRelief) return CityGround::Hills;
    return high - low > kFieldRelief ? CityGround::Fields : CityGround::Plain;
}

std::string battleMapOf(const MadeCity& city) { return city.plan.name; }

std::vector<std::vector<Vector3>> roadsOfMap(const MadeMap& map)
{
    if (map.heights.width <= 0 || map.heights.heights.size() != size_t(map.heights.width) * size_t(map.heights.height)) return {};
    return roadsOf(map, HeightsAt{map.heights});
}

std::vector<std::vector<Vector3>> riversOfMap(const MadeMap& map)
{
    if (map.heights.width <= 0 || map.heights.heights.size() != size_t(map.heights.width) * size_t(map.heights.height)) return {};
    return riversOf(map, HeightsAt{map.heights});
}

Vector3 woodBeside(const MadeCity& city) { return Vector3(city.x - 150.0f, 0, city.z + 110.0f); }

float heightOfMap(const MadeMap& map, float x, float z)
{
    if (map.heights.width <= 0 || map.heights.heights.size() != size_t(map.heights.width) * size_t(map.heights.height)) return 0.0f;
    return HeightsAt{map.heights}.at(x, z);
}

const char* groundName(CityGround ground)
{
    switch (ground) {
    case CityGround::Coast: return "coast";
    case CityGround::River: return "river";
    case CityGround::Hills: return "hills";
    case CityGround::Fields: return "fields";
    case CityGround::Plain: return "plain";
    }
    return "fields";
}

std::string decorationsXml(const MadeMap& map)
{
    DecorationWriter w;
    std::ostringstream& out = w.out;
    out << "<?xml version=\"1.0\" ?>\n<!-- The decorations of the map: written by genstrategic. -->\n<StrategicObjects>\n";
    auto vec = [&](const char* tag, float x, float y, float z) { w.vec(tag, x, y, z); };
    for (const MadeCity& city : map.cities) {
        // Beside the city, towards the north-west, clear of its token. Files keep z pointing south.
        const Vector3 beside = woodBeside(city);
        const float x = beside.x, z = -beside.z;
        if (city.plan.port) {
            out << "  <Object><ObjectType value=\"0\"/><Name value=\"OBJ_Lighthouse" << city.plan.name
                << "\"/><ObjectFileName value=\"Lighthouse.shape\"/>";
            vec("Translate", x, 0, z);
            vec("Scale", 1, 1, 1);
            out << "\n    <Object><ObjectType value=\"3\"/><Name value=\"Beam" << city.plan.name
                << "\"/><ObjectFileName value=\"Beam.shape\"/>";
            vec("Translate", 0, 30, 0);
            out << "</Object></Object>\n";
            continue;
        }
        out << "  <Object><ObjectType value=\"0\"/><Name value=\"OBJ_Wood" << city.plan.name << "\"/><ObjectFileName value=\"Wood.shape\"/>";
        vec("Translate", x, 0, z);
        out << "\n";
        const float trees[3][2] = {{0, 0}, {55, 25}, {20, 60}};
        for (int i = 0; i < 3; ++i) {
            out << "    <Object><ObjectType value=\"0\"/><Name value=\"Tree" << i << "\"/><ObjectFileName value=\"Tree.shape\"/>";
            vec("Translate", trees[i][0], 0, trees[i][1]);
            vec("Scale", 1.0f - 0.15f * float(i), 1, 1.0f - 0.15f * float(i));
            out << "</Object>\n";
        }
        out << "  </Object>\n";
    }
    if (map.heights.width <= 0 || map.heights.heights.size() != size_t(map.heights.width) * size_t(map.heights.height)) {
        out << "</StrategicObjects>\n";
        return out.str();
    }
    const HeightsAt ground{map.heights};
    const std::vector<std::vector<Vector3>> roads = roadsOf(map, ground), rivers = riversOf(map, ground);
    for (size_t i = 0; i < roads.size(); ++i) {
        w.openGroup("Road" + std::to_string(i));
        w.line("Road.shape", roads[i], 1.0f, 1.0f);
        w.closeGroup();
    }
    for (size_t i = 0; i < rivers.size(); ++i) {
        w.openGroup("River" + std::to_string(i));
        w.line("River.shape", rivers[i], 0.45f, 1.4f);
        w.closeGroup();
    }
    // Villages by the longer roads, a little off the way at their middle.
    int villages = 0;
    for (const auto& road : roads) {
        const Vector3 a = road.front(), b = road.back();
        if ((b - a).length() < 1300.0f) continue;
        const Vector3 mid = road[road.size() / 2], along = (b - a) * (1.0f / (b - a).length()), side(-along.z, 0, along.x);
        const Vector3 at = mid + side * 70.0f;
        if (ground.at(at.x, at.z) < 10.0f || nearAny(at, rivers, 60.0f)) continue;
        w.openGroup("Village" + std::to_string(villages++));
        const float yaw = std::atan2(-along.z, along.x);
        const float places[4][2] = {{0, 0}, {32, 10}, {-28, 18}, {8, 36}};
        for (int k = 0; k < 4; ++k)
            w.leaf("House" + std::to_string(k), "House.shape", at + along * places[k][0] + side * places[k][1], yaw, Vector3(1, 1, 1));
        w.closeGroup();
    }
    // Forests on the middle heights, in patches, clear of the cities, the roads and the rivers.
    int forests = 0;
    const float spacing = 260.0f;
    for (int j = 1; float(j) * spacing < map.heights.z1 - map.heights.z0; ++j)
        for (int i = 1; float(i) * spacing < map.heights.x1 - map.heights.x0; ++i) {
            const float patch = hashed(i / 3, j / 3, 11) * 0.6f + hashed(i, j, 12) * 0.4f;
            if (patch < 0.64f) continue;
            const Vector3 at(map.heights.x0 + float(i) * spacing + (hashed(i, j, 13) - 0.5f) * 120.0f, 0,
                             map.heights.z1 - float(j) * spacing + (hashed(i, j, 14) - 0.5f) * 120.0f);
            const float h = ground.at(at.x, at.z);
            if (h < 45.0f || h > 215.0f) continue;
            bool clear = !nearAny(at, roads, 90.0f) && !nearAny(at, rivers, 80.0f);
            for (const MadeCity& city : map.cities) clear = clear && std::hypot(city.x - at.x, city.z - at.z) > 280.0f;
            if (!clear) continue;
            w.openGroup("Forest" + std::to_string(forests++));
            const int trees = 3 + int(hashed(i, j, 15) * 4.0f);
            for (int k = 0; k < trees; ++k) {
                const float angle = float(k) * 2.4f + hashed(i, j, 16) * 6.28f, reach = 22.0f + 14.0f * float(k % 3) * 1.6f;
                const Vector3 tree = at + Vector3(std::cos(angle) * reach, 0, std::sin(angle) * reach);
                if (ground.at(tree.x, tree.z) < 10.0f) continue;
                const float size = 0.75f + 0.35f * hashed(i * 7 + k, j, 17);
                w.leaf("Tree" + std::to_string(k), "Tree.shape", tree, 0.0f, Vector3(size, 1, size));
            }
            w.closeGroup();
        }
    out << "</StrategicObjects>\n";
    return out.str();
}

namespace {

std::vector<uint8_t> picture32(int side, const std::function<uint32_t(int x, int y)>& argb)
{
    std::vector<uint8_t> tga(18, 0);
    tga[2] = 2;
    tga[12] = uint8_t(side), tga[13] = uint8_t(side >> 8);
    tga[14] = uint8_t(side), tga[15] = uint8_t(side >> 8);
    tga[16] = 32;
    tga[17] = 8;  // eight bits of alpha
    for (int y = side - 1; y >= 0; --y)
        for (int x = 0; x < side; ++x) {
            const uint32_t c = argb(x, y);
            for (int shift : {0, 8, 16, 24}) tga.push_back(uint8_t(c >> shift));
        }
    return tga;
}

}  // namespace

std::vector<uint8_t> fogCloudsPicture()
{
    constexpr int side = 128;
    return picture32(side, [](int x, int y) {
        float v = 0.0f, weight = 0.5f;
        for (int octave = 0, cells = 4; octave < 4; ++octave, cells *= 2, weight *= 0.5f)
            v += weight * SmoothValueNoise(float(x) * float(cells) / side, float(y) * float(cells) / side, 1910u + uint32_t(octave), cells);
        // Wisps, not a blanket: the thickest cloud lets half the map through.
        const float cloud = std::clamp((v - 0.45f) * 1.6f, 0.0f, 0.5f);
        const uint32_t a = uint32_t(cloud * 255.0f + 0.5f);
        return a << 24 | 0xF0F4F8u;
    });
}

std::vector<uint8_t> fogMaskPicture()
{
    constexpr int side = 64;
    return picture32(side, [](int x, int y) {
        // Thick beyond the map's rim, a thin veil over all its land (the sheets reach a tenth past the map on each
        // side): clouds over the land hid its shores and hills from the player's first look.
        const float dx = (float(x) + 0.5f) / side * 2 - 1, dy = (float(y) + 0.5f) / side * 2 - 1;
        const float rim = std::clamp(std::max(std::fabs(dx), std::fabs(dy)) * 2.0f - 1.2f, 0.08f, 1.0f);
        return uint32_t(rim * 255.0f + 0.5f) << 24 | 0xFFFFFFu;
    });
}

std::string startParamsXml(const MadeMap& map)
{
    // Calm cities at the start, a little apart, so their first crises do not all come in one week.
    const int kStartDissent[4] = {10, 15, 20, 25};
    const std::pair<const char*, int> kStartFactions[] = {{"Communism", 10}, {"Fascism", 5},    {"Monarchism", 10}, {"Oligarchism", 10},
                                                          {"Anarchism", 10}, {"Socialism", 10}, {"Democracy", 15}};
    std::ostringstream out;
    for (size_t index = 0; index < map.cities.size(); ++index) {
        const MadeCity& city = map.cities[index];
        out << "            <object name=\"" << city.plan.name << "\">\n"
            << "                <integer name=\"ZoneColour\" value=\"" << city.zoneValue << "\" />\n"
            << "                <string name=\"ZoneId\" value=\"" << city.zoneId << "\" />\n"
            << "                <string name=\"TacticMap\" value=\"" << city.plan.tacticMap << "\" />\n"
            << "                <string name=\"Nation\" value=\"" << city.plan.nation << "\" />\n"
            << "                <boolean name=\"IsPort\" value=\"" << (city.plan.port ? "true" : "false") << "\" />\n"
            << "                <boolean name=\"Fortification\" value=\"" << (city.plan.fortification ? "true" : "false")
            << "\" />\n"
            << "                <integer name=\"Population\" value=\"" << city.plan.population << "\" />\n"
            << "                <integer name=\"ProductionSpeed\" value=\"100\" />\n"
            << "                <float name=\"DissentLevel\" value=\"" << kStartDissent[index % 4] << "\" />\n";
        // The start supporters of each political system, in percent; the rest of the people are neutral.
        for (const auto& [system, percent] : kStartFactions)
            out << "                <integer name=\"" << system << "\" value=\"" << percent << "\" />\n";
        if (!city.plan.buildings.empty())
            out << "                <string name=\"Buildings\" value=\"" << city.plan.buildings << "\" />\n";
        out << "            </object>\n";
    }
    return out.str();
}

MapPlan northmarkPlan()
{
    MapPlan plan;
    plan.seed = 1910;
    // An inland sea in the middle, opening south through a strait into the ocean along the south coast.
    plan.waters = {{4300, -4300, 1750, 1250, 0.12f}, {5650, -6200, 330, 1300, 0.10f}, {4000, -8300, 5200, 1050, 0.08f}};
    plan.islands = {{4200, -4250, 420}};
    // A bay of the northern sea reaching down towards the first capital, and a river from the hills south-east of
    // it past its walls into the bay: the player sees shore and river from his first look at his land.
    plan.waters.push_back({1400, 200, 500, 1175, 0.03f});
    // A mere among the fields north-east of Ulmgrad, Borovia's nearest town to the player.
    plan.waters.push_back({5330, -1060, 200, 110, 0.05f});
    plan.rivers.push_back({{{1800, 0, -1800}, {1560, 0, -1460}, {1430, 0, -1140}, {1390, 0, -860}, {1360, 0, -600}}, 150.0f, 200.0f});
    // Borsk keeps the crossing its clashes were always fought at: a river past it into a bay of its own.
    plan.waters.push_back({6950, 150, 330, 800, 0.04f});
    plan.rivers.push_back({{{7150, 0, -1700}, {7030, 0, -1300}, {6990, 0, -950}, {6960, 0, -500}}, 150.0f, 200.0f});
    plan.cities = {
        {"Alvmark", "Alvenia", 1200, -1100, false, true},
        {"Stennford", "Alvenia", 2600, -900, false, false},
        {"Harrowgate", "Alvenia", 2900, -3300, true, false},
        {"Kelby", "Alvenia", 900, -2700, false, false},
        {"Borsk", "Borovia", 6800, -1000, false, true},
        {"Ulmgrad", "Borovia", 5200, -1300, false, false},
        {"Veshka", "Borovia", 5600, -3200, true, false},
        {"Zarin", "Borovia", 7300, -2600, false, false},
        {"Carsholm", "Carsland", 1100, -5100, false, true},
        {"Tideport", "Carsland", 2300, -7000, true, false},
        {"Merrow", "Carsland", 2900, -5400, true, false},
        {"Ashgrove", "Carsland", 700, -6700, false, false},
        {"Draven", "Dravenna", 7000, -5000, false, true},
        {"Saltreach", "Dravenna", 6000, -5300, true, false},
        {"Quellin", "Dravenna", 7400, -6600, false, false},
        {"Orvane", "Dravenna", 6500, -7000, true, false},
        // The island's harbour keeps works of its own: the one fortification a fleet reaches only over the sea.
        {"Isleholm", "Neutral", 4200, -4250, true, true},
        {"Midfield", "Neutral", 4100, -1800, false, false},
        {"Greymoor", "Neutral", 3900, -6300, false, false},
        {"Fenwick", "Neutral", 4700, -7000, true, false},
    };
    // The capitals are the great cities; the neutral towns are small.
    const struct {
        const char* name;
        int population;
    } sizes[] = {{"Alvmark", 4200}, {"Stennford", 1800}, {"Harrowgate", 2400}, {"Kelby", 1300}, {"Borsk", 3900},
                 {"Ulmgrad", 2100}, {"Veshka", 1700}, {"Zarin", 1200}, {"Carsholm", 3600}, {"Tideport", 2200},
                 {"Merrow", 1500}, {"Ashgrove", 1100}, {"Draven", 3400}, {"Saltreach", 1900}, {"Quellin", 1400},
                 {"Orvane", 1600}, {"Isleholm", 700}, {"Midfield", 900}, {"Greymoor", 800}, {"Fenwick", 600}};
    // Each nation governs from its capital's residence; the neutral lands have no government to house.
    const char* const capitals[] = {"Alvmark", "Borsk", "Carsholm", "Draven"};
    for (CityPlan& city : plan.cities) {
        for (const auto& size : sizes)
            if (city.name == size.name) city.population = size.population;
        for (const char* capital : capitals)
            if (city.name == capital) city.buildings = "Residence";
    }
    return plan;
}

}  // namespace slmaker
