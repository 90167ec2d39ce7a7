/** @file CityMapsTest.cpp The strategic campaign's cities' battle maps: each read off the campaign's map round its city, and each loaded headless from data/. */
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CampaignBattle.h"
#include "CityMaps.h"
#include "StrategicMapMaker.h"
#include "map/houses/HouseManager.h"
#include "platform/Files.h"
#include "support/LogCapture.h"
#include "tacticlevel/areas/ArrangeArea.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "units/manager/TLUnitManager.h"
#include "world/Landscape.h"

namespace {

/// A city of the shipped campaign as its start entry in the game's parameters gives it.
struct ShippedCity {
    std::string name, map;
    bool fortified = false, capital = false;
    int population = 0;
};

std::vector<ShippedCity> shippedCities()
{
    std::string text;
    EXPECT_TRUE(plat::readFile(std::string(TARNVALE_SOURCE_DIR) + "/data/xmlFiles/GameParams.xml", text));
    TiXmlDocument params;
    params.Parse(text.c_str());
    const std::function<const TiXmlElement*(const TiXmlElement*)> table = [&](const TiXmlElement* e) -> const TiXmlElement* {
        for (const TiXmlElement* child = e ? e->FirstChildElement("object") : nullptr; child; child = child->NextSiblingElement("object")) {
            if (child->Attribute("name") && std::string(child->Attribute("name")) == "StrategicCitiesStartParams") return child;
            if (const TiXmlElement* found = table(child)) return found;
        }
        return nullptr;
    };
    std::vector<ShippedCity> cities;
    const TiXmlElement* start = table(params.RootElement());
    for (const TiXmlElement* row = start ? start->FirstChildElement("object") : nullptr; row; row = row->NextSiblingElement("object")) {
        ShippedCity city;
        city.name = row->Attribute("name");
        for (const TiXmlElement* v = row->FirstChildElement(); v; v = v->NextSiblingElement()) {
            const std::string name = v->Attribute("name") ? v->Attribute("name") : "", value = v->Attribute("value") ? v->Attribute("value") : "";
            if (name == "TacticMap") city.map = value;
            if (name == "Fortification") city.fortified = value == "true";
            if (name == "Population") city.population = std::atoi(value.c_str());
            if (name == "Buildings") city.capital = value.find("Residence") != std::string::npos;
        }
        cities.push_back(city);
    }
    return cities;
}

/// The houses of a kind standing within `reach` of a point (ground distance).
int housesNear(const std::string& kind, const Vector3& at, float reach)
{
    int n = 0;
    for (const CHouse* h : CHouseManager::getInstance()->getHouses()) {
        const Vector3 d = h->getPosition() - at;
        n += (kind.empty() || h->getTypeName() == kind) && std::hypot(d.x, d.z) < reach;
    }
    return n;
}

int townHouses() { return housesNear("cottage", Vector3(0, 0, 0), 1e9f) + housesNear("barn", Vector3(0, 0, 0), 1e9f); }

}  // namespace

// Read off the campaign's map: a port's town has the sea beside it and stands on dry land; a town a river runs by has
// the river and its bridge road; every town has a road for each of the campaign's roads that leave its city.
TEST(CityBattleMaps, EachTownIsReadOffTheLandRoundItsCityOnTheCampaignsMap)
{
    const slmaker::MadeMap made = slmaker::makeMap(slmaker::northmarkPlan());
    const std::vector<CityBattleMap> maps = CityBattleMaps(made);
    ASSERT_EQ(maps.size(), made.cities.size());
    const std::vector<std::vector<Vector3>> roads = slmaker::roadsOfMap(made);
    int rivers = 0;
    for (size_t i = 0; i < maps.size(); ++i) {
        const slmaker::MadeCity& city = made.cities[i];
        const CityBattleMap& map = maps[i];
        SCOPED_TRACE(city.plan.name);
        ASSERT_FALSE(map.plans.empty());
        EXPECT_EQ(map.plans[0].name, city.plan.name);
        EXPECT_EQ(map.plans.size(), city.plan.fortification ? 2u : 1u);
        // The town's square stands dry above the water (50), the land round it within the battle maps' heights.
        EXPECT_GT(map.ground(0.5f, 0.5f), 55.0f);
        float lowest = 1e9f, highest = -1e9f;
        for (float v = 0; v <= 1.0f; v += 0.05f)
            for (float u = 0; u <= 1.0f; u += 0.05f) lowest = std::min(lowest, map.ground(u, v)), highest = std::max(highest, map.ground(u, v));
        EXPECT_GE(lowest, 40.0f);
        EXPECT_LE(highest, 90.0f);
        if (city.plan.port) {
            EXPECT_LT(lowest, 50.0f) << "a harbour has the sea on its map";
        }
        rivers += map.riverAt >= 0;
        if (map.riverAt >= 0) {
            EXPECT_GE(map.plans[0].bridgeAt, 0.0f) << "a river has its bridge";
            EXPECT_GT(std::fabs(map.riverAt - 0.5f), 0.2f) << "the river runs beside the town, not through it";
        }
        int leaving = 0;
        for (const auto& road : roads) {
            const Vector3 here(city.x, 0, city.z);
            leaving += std::min((road.front() - here).length(), (road.back() - here).length()) < 120.0f;
        }
        // Every road starts on the town's square; over a river only the bridge's road leaves on its side.
        EXPECT_GE(int(map.plans[0].roads.size()), std::min(leaving, map.riverAt >= 0 ? 1 : leaving)) << leaving << " roads leave the city";
        for (const auto& course : map.plans[0].roads) {
            ASSERT_GE(course.size(), 2u);
            EXPECT_FLOAT_EQ(course.front().u, 0.5f);
            EXPECT_FLOAT_EQ(course.front().v, 0.5f);
            const MapSpot& end = course.back();
            EXPECT_TRUE(end.u <= 0.001f || end.u >= 0.999f || end.v <= 0.001f || end.v >= 0.999f) << "a road runs to the map's edge";
        }
        // The attackers start on dry land outside the town.
        const BattleArea& attack = map.plans[0].areas[1];
        ASSERT_EQ(attack.warType, "attack");
        EXPECT_GT(map.ground(attack.at.u, attack.at.v), 55.0f);
        EXPECT_GT(std::hypot(attack.at.u - 0.5f, attack.at.v - 0.5f), 0.25f);
    }
    EXPECT_GE(rivers, 1) << "a river runs by one of the campaign's towns";
}

// Each city of the shipped campaign is fought on its own map, named after it: the town's houses round its square
// (more for more people, a capital's the most), the garrison's deployment area and the key point in the town, the
// attackers' area outside it; a fortified city's twin has the trench line its works stand for.
TEST(CityBattleMaps, EveryCityOfTheCampaignOpensOnItsOwnTownAndAFortifiedOneOnItsTrenchLine)
{
    const std::vector<ShippedCity> cities = shippedCities();
    ASSERT_EQ(cities.size(), 20u);
    std::map<std::string, int> houses;
    for (const ShippedCity& city : cities) {
        SCOPED_TRACE(city.name);
        EXPECT_EQ(city.map, city.name) << "regenerate with `genstrategic params`";
        std::vector<std::string> maps = {city.map};
        if (city.fortified) maps.push_back(city.map + "fort");
        for (const std::string& name : maps) {
            SCOPED_TRACE(name);
            LogCapture log;
            campaigntest::CampaignBattle b(name);
            CTacticLevel& level = *b.level;
            ASSERT_EQ(level.getBaseName(), name);
            const CLandscape* land = level.getLandscape();
            ASSERT_NE(land, nullptr);
            EXPECT_EQ(land->playWidth(), kCityPlaySide);
            EXPECT_EQ(land->heights().width(), 129) << "a city map keeps to the small grid";
            // One attacking and one defending player, whom the campaign's hand-over fills with the armies.
            ASSERT_NE(level.getTLPlayer(1), nullptr);
            EXPECT_EQ(level.getTLPlayer(0)->getArrangeType(), "defend");
            EXPECT_EQ(level.getTLPlayer(1)->getArrangeType(), "attack");
            TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
            ASSERT_NE(areas, nullptr);
            ASSERT_EQ(areas->getContainer().getAreas("attack").size(), 1u);
            ASSERT_EQ(areas->getContainer().getAreas("defend").size(), 1u);
            const TLArrangeArea* key = areas->getContainer().findAreaByName(name == city.map ? "key_town" : "key_fort", "key_point");
            ASSERT_NE(key, nullptr);
            const Vector3 defend = areas->getContainer().getAreas("defend").front()->getWorldPosition();
            const Vector3 attack = areas->getContainer().getAreas("attack").front()->getWorldPosition();
            const int town = townHouses();
            EXPECT_GE(town, 8);
            // The garrison stands on the town's square, the houses round it; the attackers outside the town.
            EXPECT_EQ(housesNear("", defend, 120.0f), 0) << "the square is open";
            EXPECT_GE(housesNear("cottage", defend, 560.0f) + housesNear("barn", defend, 560.0f), std::min(town, 8));
            EXPECT_EQ(housesNear("cottage", attack, 250.0f) + housesNear("barn", attack, 250.0f), 0);
            EXPECT_GT(std::hypot(attack.x - defend.x, attack.z - defend.z), 550.0f);
            if (name == city.map) {
                EXPECT_LT(std::hypot(key->getWorldPosition().x - defend.x, key->getWorldPosition().z - defend.z), 1.0f) << "the key point is the town's";
                houses[city.name] = town;
            } else {
                EXPECT_GE(housesNear("trench_straight", Vector3(0, 0, 0), 1e9f), 7) << "the works' trench line";
                EXPECT_GE(housesNear("trench_straight", key->getWorldPosition(), 120.0f), 1) << "the key point is on the line";
            }
            TLUnitManager* units = TLUnitManager::getInstance();
            for (int i = 0; i < units->getUnitCount(); ++i)
                if (TLBaseUnit* unit = units->getUnit(i)) {
                    EXPECT_GE(land->GetHeight(unit->getPosition()), 50.0f) << unit->getName() << " stands in the water";
                }
            for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
        }
    }
    // A town grows with its people; a capital is the largest of all.
    for (const ShippedCity& a : cities)
        for (const ShippedCity& b : cities) {
            if (a.capital && !b.capital) {
                EXPECT_GT(houses[a.name], houses[b.name]) << a.name << " over " << b.name;
            }
            if (a.capital == b.capital && a.population >= b.population + 500) {
                EXPECT_GE(houses[a.name], houses[b.name]) << a.name << " over " << b.name;
            }
        }
}

// Two armies that meet away from the towns fight on the open field: no town, each side's deployment area at either
// end, the middle nobody's; a side dug in (its fortification flag) has its trench line before its area.
TEST(CityBattleMaps, AnOpenClashIsFoughtOnTheOpenFieldAndADugInSideBehindItsLine)
{
    for (const std::string name : {"Openfield", "Openfieldfort"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        campaigntest::CampaignBattle b(name);
        ASSERT_NE(b.level->getLandscape(), nullptr);
        EXPECT_EQ(b.level->getLandscape()->playWidth(), kCityPlaySide);
        ASSERT_NE(b.level->getTLPlayer(1), nullptr);
        EXPECT_EQ(b.level->getTLPlayer(0)->getArrangeType(), "defend");
        EXPECT_EQ(b.level->getTLPlayer(1)->getArrangeType(), "attack");
        TLArrangeAreaManager* areas = TLArrangeAreaManager::getInstance();
        ASSERT_NE(areas, nullptr);
        ASSERT_EQ(areas->getContainer().getAreas("attack").size(), 1u);
        ASSERT_EQ(areas->getContainer().getAreas("defend").size(), 1u);
        const Vector3 defend = areas->getContainer().getAreas("defend").front()->getWorldPosition();
        const Vector3 attack = areas->getContainer().getAreas("attack").front()->getWorldPosition();
        EXPECT_GT(std::hypot(attack.x - defend.x, attack.z - defend.z), 1000.0f);
        EXPECT_EQ(townHouses(), 0) << "no town on the open field";
        const bool fort = name == "Openfieldfort";
        ASSERT_NE(areas->getContainer().findAreaByName(fort ? "key_fort" : "key_field", "key_point"), nullptr);
        EXPECT_EQ(housesNear("trench_straight", Vector3(0, 0, 0), 1e9f), fort ? 5 : 0);
        for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
    }
}
