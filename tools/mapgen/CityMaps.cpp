/** @file CityMaps.cpp The strategic campaign's cities' battle maps, read off the strategic map round each city. */
#include "CityMaps.h"

#include "StrategicMapMaker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// How far from the city the battle map reaches on the strategic map, each way: its play area is twice this a side.
constexpr float kReach = 400.0f;
/// How far the window moves inland for a port, so the town stands on dry land with the coast along one side.
constexpr float kPortInland = 170.0f;
/// Strategic heights to battle heights: a rise of a hundred on the campaign's map is a rise of eighteen here.
constexpr float kReliefScale = 0.18f;
constexpr float kTownGround = 58.0f;  ///< the battle map's ground at the town's height
constexpr float kSeaBed = 44.0f;      ///< below the battle maps' water level (50)
constexpr float kShoreBand = 6.0f;    ///< the strategic heights over which the land goes down into the water
constexpr float kRiverSide = 0.3f;    ///< a river runs this far (play fractions) beside the town
constexpr float kAttackReach = 0.4f;  ///< the attackers start this far from the town's middle
constexpr float kAttackClear = 0.2f;  ///< and at least this far from a river's line, their rows and its bends kept dry
constexpr float kTownReach = 0.28f;   ///< the town's houses stand within this of its middle
constexpr float kFortReach = 0.2f;    ///< a fort's trench line stands this far out towards the attackers

struct Spot {
    float u, v;
};

float smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

/// The strategic map's heights between its cells' centres, so the battle map's land rolls instead of stepping.
float strategicHeight(const slmaker::MadeMap& map, float x, float z)
{
    const slfiles::HeightMapData& h = map.heights;
    const float cell = (h.x1 - h.x0) / float(h.width);
    const float fx = (x - h.x0) / cell - 0.5f, fz = (h.z1 - z) / cell - 0.5f;
    const float cx = std::floor(fx), cz = std::floor(fz), tx = fx - cx, tz = fz - cz;
    auto at = [&](float c, float r) { return slmaker::heightOfMap(map, h.x0 + (c + 0.5f) * cell, h.z1 - (r + 0.5f) * cell); };
    const float top = at(cx, cz) + (at(cx + 1, cz) - at(cx, cz)) * tx;
    const float bottom = at(cx, cz + 1) + (at(cx + 1, cz + 1) - at(cx, cz + 1)) * tx;
    return top + (bottom - top) * tz;
}

/// The window of the strategic map a city's battle map shows: its middle (the town) and the reach each way.
struct Window {
    float x, z;
    Spot spotOf(float px, float pz) const { return {0.5f + (px - x) / (2 * kReach), 0.5f - (pz - z) / (2 * kReach)}; }
    void pointOf(float u, float v, float& px, float& pz) const
    {
        px = x + (u - 0.5f) * 2 * kReach;
        pz = z - (v - 0.5f) * 2 * kReach;
    }
};

/// A port's window moves inland, away from the water round it, so the coast runs along one side of the map.
Window windowOf(const slmaker::MadeMap& map, const slmaker::MadeCity& city)
{
    Window w{city.x, city.z};
    if (!city.plan.port) return w;
    float sx = 0, sz = 0;
    for (int k = 0; k < 16; ++k) {
        const float a = float(k) * 0.39269908f;
        for (const float r : {120.0f, 240.0f, 360.0f})
            if (strategicHeight(map, city.x + r * std::cos(a), city.z + r * std::sin(a)) < 0.0f) sx += std::cos(a), sz += std::sin(a);
    }
    const float length = std::hypot(sx, sz);
    if (length > 0) w.x -= sx / length * kPortInland, w.z -= sz / length * kPortInland;
    return w;
}

/// A spot's place inside the play area, this far from its edges.
Spot inside(Spot s, float margin) { return {std::clamp(s.u, margin, 1 - margin), std::clamp(s.v, margin, 1 - margin)}; }

/// The road's course on the battle map: from the town's square along the strategic road's points to the map's edge.
/// The points nearer the city than `clear` are the town's (a port's lie between the town and the shore) and are left out.
std::vector<MapSpot> roadOnMap(const Window& w, const slmaker::MadeCity& city, const std::vector<Vector3>& road, float clear)
{
    std::vector<Vector3> points = road;
    if ((points.back() - Vector3(city.x, 0, city.z)).length() < (points.front() - Vector3(city.x, 0, city.z)).length())
        std::reverse(points.begin(), points.end());
    std::vector<MapSpot> spots{{0.5f, 0.5f}};
    for (const Vector3& p : points) {
        const Spot s = w.spotOf(p.x, p.z);
        if (std::hypot(s.u - 0.5f, s.v - 0.5f) < 0.12f || std::hypot(p.x - city.x, p.z - city.z) < clear) continue;
        if (s.u < 0 || s.u > 1 || s.v < 0 || s.v > 1) {
            // The last stretch runs on to the edge where the road leaves the map.
            const MapSpot& from = spots.back();
            float t = 1.0f;
            const float du = s.u - from.u, dv = s.v - from.v;
            if (s.u < 0) t = std::min(t, (0 - from.u) / du);
            if (s.u > 1) t = std::min(t, (1 - from.u) / du);
            if (s.v < 0) t = std::min(t, (0 - from.v) / dv);
            if (s.v > 1) t = std::min(t, (1 - from.v) / dv);
            spots.push_back({from.u + du * t, from.v + dv * t});
            return spots;
        }
        spots.push_back({s.u, s.v});
    }
    return spots;
}

}  // namespace

std::vector<CityBattleMap> CityBattleMaps(const slmaker::MadeMap& map)
{
    const std::vector<std::vector<Vector3>> roads = slmaker::roadsOfMap(map), rivers = slmaker::riversOfMap(map);
    std::vector<CityBattleMap> out;
    for (size_t index = 0; index < map.cities.size(); ++index) {
        const slmaker::MadeCity& city = map.cities[index];
        const Window w = windowOf(map, city);
        CityBattleMap made;
        made.city = city.plan.name;
        // The town's own height is the battle map's middle height; the land rises and falls about it, the water
        // (the sea or a lake, below 0 on the strategic map) lies below the battle map's water level.
        float cx, cz;
        w.pointOf(0.5f, 0.5f, cx, cz);
        const float townHeight = std::max(strategicHeight(map, cx, cz), 0.0f);
        const slmaker::MadeMap* strategic = &map;
        made.ground = [strategic, w, townHeight](float u, float v) {
            float x, z;
            w.pointOf(u, v, x, z);
            const float h = strategicHeight(*strategic, x, z);
            const auto land = [&](float sh) { return kTownGround + std::clamp((sh - townHeight) * kReliefScale, -4.0f, 24.0f); };
            if (h >= 0.0f) return land(h);
            return kSeaBed + (land(0.0f) - kSeaBed) * smooth((h + kShoreBand) / kShoreBand);
        };
        auto dry = [&](Spot s) { return made.ground(s.u, s.v) > 55.0f; };

        // A river that runs by an inland town runs beside it on its side, from north to south, with a bridge
        // on the road over it.
        if (!city.plan.port) {
            float nearest = std::numeric_limits<float>::max(), side = 1.0f;
            for (const auto& river : rivers)
                for (const Vector3& p : river) {
                    const float d = std::hypot(p.x - city.x, p.z - city.z);
                    if (d < nearest) nearest = d, side = p.x < city.x ? -1.0f : 1.0f;
                }
            if (nearest < kReach) made.riverAt = 0.5f + side * kRiverSide;
        }
        auto offRiver = [&](Spot s, float margin = 0.1f) { return made.riverAt < 0 || std::fabs(s.u - made.riverAt) > margin; };

        BattleMapPlan plan;
        plan.name = slmaker::battleMapOf(city);
        plan.seed = 101 + uint32_t(index) * 7;
        const bool capital = city.plan.buildings.find("Residence") != std::string::npos;
        plan.houses = 6 + city.plan.population / 250 + (capital ? 6 : 0);
        plan.houseGap = 120.0f;
        plan.packMiniMap = true;
        plan.villages = 1;
        plan.villageSpots = {{0.5f, 0.5f}};
        plan.villageReach = kTownReach;
        plan.trees = city.plan.port ? 120 : 220;
        plan.miscs = 10;
        plan.trenches = 0;
        plan.road = false;
        plan.squadsPerSide = 2;
        plan.unitsPerSquad = 4;
        // The roads leave the town where the strategic map's roads leave the city; over a river only by the bridge.
        for (const auto& road : roads) {
            const Vector3 a = road.front(), b = road.back(), here(city.x, 0, city.z);
            if (std::min((a - here).length(), (b - here).length()) > 120.0f) continue;
            std::vector<MapSpot> course = roadOnMap(w, city, road, city.plan.port ? kPortInland + 100.0f : 0.0f);
            bool crosses = false;
            for (const MapSpot& s : course)
                crosses = crosses || (made.riverAt >= 0 && (made.riverAt > 0.5f ? s.u > made.riverAt - 0.1f : s.u < made.riverAt + 0.1f));
            if (course.size() > 1 && !crosses) plan.roads.push_back(course);
        }
        if (made.riverAt >= 0) {
            plan.bridgeAt = 0.5f;
            plan.roads.push_back({{0.5f, 0.5f}, {made.riverAt > 0.5f ? 1.0f : 0.0f, 0.5f}});
        }
        // The city's wood beside it, where the map has one (a port has its lighthouse there instead).
        if (!city.plan.port) {
            const Vector3 wood = slmaker::woodBeside(city);
            const Spot s = w.spotOf(wood.x, wood.z);
            if (s.u > 0.08f && s.u < 0.92f && s.v > 0.08f && s.v < 0.92f && offRiver(s)) plan.woodSpots = {{s.u, s.v}};
        }

        // The attack comes by default from the nearest city of another nation, along the road nearest that way.
        float ax = 1.0f, az = 0.0f, best = std::numeric_limits<float>::max();
        for (const slmaker::MadeCity& other : map.cities) {
            const float d = std::hypot(other.x - city.x, other.z - city.z);
            if (other.plan.nation != city.plan.nation && d < best) best = d, ax = (other.x - city.x) / d, az = (other.z - city.z) / d;
        }
        Spot dir{ax, -az};  // on the battle map v grows southwards
        float closest = -1.0f;
        for (const auto& course : plan.roads) {
            const float du = course.back().u - 0.5f, dv = course.back().v - 0.5f, length = std::hypot(du, dv);
            const float along = (du * ax - dv * az) / length;
            if (length > 0 && along > 0.5f && along > closest) closest = along, dir = {du / length, dv / length};
        }
        // Turned round the town, a step at a time, until the attackers stand on dry land off the river: their
        // squads' rows reach some way from the spot, and the river winds a little about its line. A small island
        // may have no dry land that far out on any side; then they start nearer the town, never inside it.
        Spot attack = inside({0.5f + dir.u * kAttackReach, 0.5f + dir.v * kAttackReach}, 0.1f);
        auto clear = [&](Spot s) { return dry(s) && offRiver(s, kAttackClear); };
        for (float reach = kAttackReach; reach > 0.26f && !clear(attack); reach -= 0.04f)
            for (int step = 0; step < 12 && !clear(attack); ++step) {
                const float turn = float((step + 1) / 2) * 0.5235988f * (step % 2 ? 1.0f : -1.0f);
                const Spot d{dir.u * std::cos(turn) - dir.v * std::sin(turn), dir.u * std::sin(turn) + dir.v * std::cos(turn)};
                attack = inside({0.5f + d.u * reach, 0.5f + d.v * reach}, 0.1f);
            }
        const float du = attack.u - 0.5f, dv = attack.v - 0.5f, reach = std::hypot(du, dv);
        plan.starts[0] = {0.5f, 0.5f};
        plan.starts[1] = {attack.u, attack.v};
        // Each side faces the other (0 faces east, a quarter turn north).
        plan.headings[0] = std::atan2(-dv, du);
        plan.headings[1] = plan.headings[0] + 3.1415927f;
        plan.areas = {{"defend_1", "defend", {0.5f, 0.5f}, 8.0f, 0, -1},
                      {"attack_1", "attack", {attack.u, attack.v}, 10.0f, 0, -1},
                      {"key_town", "key_point", {0.5f, 0.5f}, 6.0f, 1, -1}};
        made.plans.push_back(plan);
        if (city.plan.fortification) {
            // The works' trench line stands before the town across the way the attack comes.
            const Spot line{0.5f + du / reach * kFortReach, 0.5f + dv / reach * kFortReach};
            BattleMapPlan fort = FortOf(plan, capital ? 9 : 7, {line.u, line.v});
            fort.trenchAcross = std::fabs(dv) > std::fabs(du);
            made.plans.push_back(fort);
        }
        out.push_back(made);
    }
    return out;
}
