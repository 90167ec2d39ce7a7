// The ground a city stands on, read from the land round it, and the battle map its clashes are fought on: its own.
#include "StrategicMapMaker.h"

#include "platform/Files.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

namespace {

/// A made map of one city in the middle of a square of land whose heights the function gives.
template <class Heights>
slmaker::MadeMap landOf(bool port, Heights heightAt)
{
    slmaker::MadeMap map;
    slfiles::HeightMapData& h = map.heights;
    h.width = h.height = 64;
    h.x0 = 0, h.x1 = 3200, h.z0 = -3200, h.z1 = 0, h.y0 = -200, h.y1 = 400;
    for (int r = 0; r < h.height; ++r)
        for (int c = 0; c < h.width; ++c) h.heights.push_back(heightAt((float(c) + 0.5f) * 50.0f, -(float(r) + 0.5f) * 50.0f));
    slmaker::MadeCity city;
    city.plan.name = "Here";
    city.plan.port = port;
    city.x = 1600, city.z = -1600, city.y = heightAt(city.x, city.z);
    map.cities.push_back(city);
    return map;
}

std::string readShipped(const std::string& path)
{
    std::string text;
    EXPECT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/" + path, text)) << path;
    return text;
}

}  // namespace

TEST(BattleGround, ACitysGroundIsReadFromTheLandRoundItAndItsClashesAreFoughtOnItsOwnMap)
{
    const struct {
        const char* name;
        bool port;
        float rise;  ///< how far the ground climbs from the city's west to its east over its reach
        float base;
        slmaker::CityGround ground;
    } rows[] = {
        {"a level plain", false, 20.0f, 60.0f, slmaker::CityGround::Plain},
        {"rolling fields", false, 90.0f, 60.0f, slmaker::CityGround::Fields},
        {"steep hills", false, 180.0f, 60.0f, slmaker::CityGround::Hills},
        {"a high town on level ground", false, 10.0f, 230.0f, slmaker::CityGround::Hills},
        {"a harbour, whatever its hills", true, 180.0f, 60.0f, slmaker::CityGround::Coast},
    };
    for (const auto& row : rows) {
        const slmaker::MadeMap map = landOf(row.port, [&](float x, float) {
            return row.base + row.rise * std::clamp((x - 1100.0f) / 1000.0f, 0.0f, 1.0f);
        });
        EXPECT_EQ(slmaker::groundOf(map, map.cities[0]), row.ground) << row.name;
        // Whatever its ground, the town is fought for on the map made of its own surroundings.
        EXPECT_EQ(slmaker::battleMapOf(map.cities[0]), "Here") << row.name;
    }
    // The sea round a town is no rise of its land: a level town by the water is a plain, not hills.
    const slmaker::MadeMap shore = landOf(false, [](float x, float) { return x < 1300.0f ? -150.0f : 60.0f; });
    EXPECT_EQ(slmaker::groundOf(shore, shore.cities[0]), slmaker::CityGround::Plain);
}

TEST(BattleGround, EveryShippedCityIsFoughtOnItsOwnMapAndEveryFortifiedOneHasItsFort)
{
    const slmaker::MadeMap made = slmaker::makeMap(slmaker::northmarkPlan());
    TiXmlDocument params;
    params.Parse(readShipped("data/xmlFiles/GameParams.xml").c_str());
    ASSERT_FALSE(params.Error()) << params.ErrorDesc();
    // The cities' start table of the game's parameters, as the map maker prints it.
    const std::function<const TiXmlElement*(const TiXmlElement*)> table = [&](const TiXmlElement* e) -> const TiXmlElement* {
        for (const TiXmlElement* child = e ? e->FirstChildElement("object") : nullptr; child; child = child->NextSiblingElement("object")) {
            if (child->Attribute("name") && std::string(child->Attribute("name")) == "StrategicCitiesStartParams") return child;
            if (const TiXmlElement* found = table(child)) return found;
        }
        return nullptr;
    };
    const TiXmlElement* start = table(params.RootElement());
    ASSERT_NE(start, nullptr);
    std::map<std::string, std::string> shipped;
    for (const TiXmlElement* city = start->FirstChildElement("object"); city; city = city->NextSiblingElement("object"))
        for (const TiXmlElement* v = city->FirstChildElement("string"); v; v = v->NextSiblingElement("string"))
            if (v->Attribute("name") && std::string(v->Attribute("name")) == "TacticMap") shipped[city->Attribute("name")] = v->Attribute("value");
    ASSERT_EQ(shipped.size(), made.cities.size()) << "every city of the map has its start entry";
    std::map<slmaker::CityGround, int> grounds;
    for (const slmaker::MadeCity& city : made.cities) {
        const slmaker::CityGround ground = slmaker::groundOf(made, city);
        ++grounds[ground];
        EXPECT_EQ(city.plan.tacticMap, city.plan.name) << city.plan.name;
        EXPECT_EQ(shipped[city.plan.name], city.plan.tacticMap) << city.plan.name << ": regenerate with `genstrategic params`";
        if (city.plan.port) EXPECT_EQ(ground, slmaker::CityGround::Coast) << city.plan.name;
        // The battle manager asks for the city's map, or its fort twin while the city's works stand.
        std::vector<std::string> maps = {city.plan.tacticMap};
        if (city.plan.fortification) maps.push_back(city.plan.tacticMap + "fort");
        for (const std::string& map : maps)
            for (const char* ending : {".mpa", ".xml", ".units", ".arr", ".camera", ".mse", "_mm.tga"})
                EXPECT_TRUE(plat::fileExists(std::string(TARNVALE_SOURCE_DIR) + "/data/TacticMaps/" + map + "/" + map + ending))
                    << city.plan.name << " is fought on " << map << ending;
    }
    // The campaign's land is varied enough that its clashes are not all fought on one map.
    EXPECT_GE(grounds.size(), 4u);
    EXPECT_GE(grounds[slmaker::CityGround::River], 1) << "a river runs through one of its towns";
}
