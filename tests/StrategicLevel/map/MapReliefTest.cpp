// The lie of the campaign's land as the map maker makes it: hills, valleys cut for rivers, shores and the roads over them.
#include "StrategicMapMaker.h"

#include "StrategicLevel/map/decor/CStrategicObjectSet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Heights {
    const slfiles::HeightMapData& h;
    float cell() const { return (h.x1 - h.x0) / float(h.width); }
    float at(float x, float z) const
    {
        const int c = std::clamp(int((x - h.x0) / cell()), 0, h.width - 1), r = std::clamp(int((h.z1 - z) / cell()), 0, h.height - 1);
        return h.heights[size_t(c) + size_t(r) * size_t(h.width)];
    }
    /// The middle of the wet cell nearest to (x, z).
    Vector3 nearestWater(float x, float z) const
    {
        Vector3 best(0, 0, 0);
        float distance = std::numeric_limits<float>::max();
        for (int r = 0; r < h.height; ++r)
            for (int c = 0; c < h.width; ++c) {
                if (h.heights[size_t(c) + size_t(r) * size_t(h.width)] >= 0.0f) continue;
                const Vector3 p(h.x0 + (float(c) + 0.5f) * cell(), 0, h.z1 - (float(r) + 0.5f) * cell());
                if (const float d = std::hypot(p.x - x, p.z - z); d < distance) distance = d, best = p;
            }
        return best;
    }
};

/// The places of each named group's stretches, in map coordinates, for the groups whose names start with `kind`.
std::vector<std::vector<Vector3>> linesOf(const CStrategicObjectSet& set, const std::string& kind)
{
    std::vector<std::vector<Vector3>> lines;
    for (const auto& [name, group] : set.objects()) {
        if (name.rfind(kind, 0) != 0) continue;
        lines.emplace_back();
        for (const auto& stretch : group->children) lines.back().push_back(stretch->getWorldPosition());
    }
    return lines;
}

float distanceToLine(const std::vector<Vector3>& line, float x, float z)
{
    float best = std::numeric_limits<float>::max();
    for (const Vector3& p : line) best = std::min(best, std::hypot(p.x - x, p.z - z));
    return best;
}

const slmaker::MadeCity& cityNamed(const slmaker::MadeMap& map, const std::string& name)
{
    for (const slmaker::MadeCity& city : map.cities)
        if (city.plan.name == name) return city;
    ADD_FAILURE() << "no city " << name;
    return map.cities.front();
}

}  // namespace

TEST(MapRelief, APlannedRiverRunsFromItsSpringDownAValleyThatNeverRisesIntoTheWater)
{
    // Land with a sea along the north; the river's way crosses whatever hills the waves raise on it.
    slmaker::MapPlan plan;
    plan.size = 2000.0f;
    plan.heightCells = 40;
    plan.zoneCells = 40;
    plan.waters = {{1000, 300, 1400, 600, 0.0f}};
    plan.cities = {{"Inland", "Red", 600, -1500, false, false}};
    plan.rivers = {{{{1600, 0, -1850}, {1300, 0, -1000}, {1250, 0, -100}}, 160.0f, 200.0f}};
    const slmaker::MadeMap map = slmaker::makeMap(plan);
    const Heights ground{map.heights};
    CStrategicObjectSet set;
    std::string why;
    ASSERT_TRUE(set.loadText(slmaker::decorationsXml(map), why)) << why;
    const auto rivers = linesOf(set, "River");
    ASSERT_FALSE(rivers.empty());
    const std::vector<Vector3>& river = rivers.front();
    ASSERT_GE(river.size(), 6u);
    // It starts at the plan's spring and ends in the sea, not at the end of its planned course beyond the shore.
    EXPECT_LT(std::hypot(river.front().x - 1600.0f, river.front().z + 1850.0f), ground.cell() * 1.5f);
    bool wet = false;
    for (float dx : {-1.0f, 0.0f, 1.0f})
        for (float dz : {-1.0f, 0.0f, 1.0f}) wet = wet || ground.at(river.back().x + dx * ground.cell(), river.back().z + dz * ground.cell()) < 0.0f;
    EXPECT_TRUE(wet) << "its last stretch reaches the water within a cell";
    EXPECT_LT(river.back().z, -290.0f + ground.cell() * 2.0f) << "it stops at the shore";
    // Down its whole course the ground under it never climbs by more than the rise of a cell's side of its trough.
    float highest = ground.at(1600, -1850);
    for (size_t k = 1; k < river.size(); ++k) {
        const float h = std::max(0.0f, ground.at(river[k].x, river[k].z));
        EXPECT_LE(h, highest + 10.0f) << "stretch " << k;
        highest = std::min(highest, h);
    }
}

TEST(MapRelief, TheFirstCapitalLooksOverABayAndARiverAmongHillsAndKeepsItsRoadsToItsNeighbours)
{
    const slmaker::MadeMap map = slmaker::makeMap(slmaker::northmarkPlan());
    const Heights ground{map.heights};
    CStrategicObjectSet set;
    std::string why;
    ASSERT_TRUE(set.loadText(slmaker::decorationsXml(map), why)) << why;
    const slmaker::MadeCity& capital = cityNamed(map, "Alvmark");
    EXPECT_FALSE(capital.plan.port);
    // The shore nearest the capital lies north of it, near enough for the first view over it (about 240 each way).
    const Vector3 water = ground.nearestWater(capital.x, capital.z);
    const float shore = std::hypot(water.x - capital.x, water.z - capital.z);
    EXPECT_GT(shore, 120.0f);
    EXPECT_LT(shore, 300.0f);
    EXPECT_GT(water.z, capital.z) << "the bay lies north, where the view looks";
    // A river runs past it into the bay: near enough to see, clear of its walls and works.
    float river = std::numeric_limits<float>::max();
    for (const auto& line : linesOf(set, "River")) river = std::min(river, distanceToLine(line, capital.x, capital.z));
    EXPECT_GT(river, 140.0f);
    EXPECT_LT(river, 300.0f);
    // Hills round it: beyond the level ground of its streets the land rises and falls by more than a low rise.
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (float dz = -300; dz <= 300; dz += ground.cell())
        for (float dx = -300; dx <= 300; dx += ground.cell()) {
            if (std::hypot(dx, dz) < 150.0f) continue;
            const float h = ground.at(capital.x + dx, capital.z + dz);
            if (h < 0.0f) continue;
            low = std::min(low, h), high = std::max(high, h);
        }
    EXPECT_GT(high - low, 60.0f);
    // The roads to its neighbours still run over dry land round the bay's head.
    for (const char* neighbour : {"Stennford", "Kelby"}) {
        const slmaker::MadeCity& other = cityNamed(map, neighbour);
        bool joined = false;
        for (const auto& road : linesOf(set, "Road")) {
            const Vector3 a = road.front(), b = road.back();
            auto near = [&](const Vector3& p, const slmaker::MadeCity& c) { return std::hypot(p.x - c.x, p.z - c.z) < 120.0f; };
            joined = joined || (near(a, capital) && near(b, other)) || (near(b, capital) && near(a, other));
        }
        EXPECT_TRUE(joined) << "a road from Alvmark to " << neighbour;
    }
    // Ulmgrad, the first town the player marches on, looks over a mere; the nearest river stays out of its fields.
    const slmaker::MadeCity& town = cityNamed(map, "Ulmgrad");
    const Vector3 mere = ground.nearestWater(town.x, town.z);
    EXPECT_LT(std::hypot(mere.x - town.x, mere.z - town.z), 260.0f);
    EXPECT_EQ(slmaker::groundOf(map, town), slmaker::CityGround::Fields);
}
