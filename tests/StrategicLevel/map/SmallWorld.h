/** @file SmallWorld.h A small strategic map made in the test: its files, its cities, its map objects. */
#pragma once

#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/ParamsTree.h"
#include "StrategicMapMaker.h"
#include "core/config/CVar.h"
#include "core/text/StringUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

/** The cities of a made map as the city face: owners by a table the test sets. */
class MadeCities : public SLCityFace {
public:
    /// Every city owned at the start, as in a campaign: Red 0, Blue 1, Neutral 2.
    explicit MadeCities(const slmaker::MadeMap& map) : m_map(map)
    {
        install(this);
        for (size_t i = 0; i < map.cities.size(); ++i) {
            const std::string& nation = map.cities[i].plan.nation;
            owners[int(i)] = nation == "Red" ? 0 : nation == "Blue" ? 1 : 2;
        }
    }
    ~MadeCities() override { install(nullptr); }
    int getCityCount() const override { return int(m_map.cities.size()); }
    int getCityOwner(int id) const override
    {
        const auto it = owners.find(id);
        return it == owners.end() ? -1 : it->second;
    }
    void setCityAutoBuilding(int, bool) override {}
    int getCityIdByName(const std::string& name) const override
    {
        for (size_t i = 0; i < m_map.cities.size(); ++i)
            if (m_map.cities[i].plan.name == name) return int(i);
        return -1;
    }
    std::string getCityName(int id) const override { return valid(id) ? m_map.cities[size_t(id)].plan.name : std::string(); }
    Vector3 getCityPos(int id) const override
    {
        return valid(id) ? Vector3(m_map.cities[size_t(id)].x, m_map.cities[size_t(id)].y, m_map.cities[size_t(id)].z) : Vector3(0, 0, 0);
    }
    std::string getCityNationKey(int id) const override { return valid(id) ? m_map.cities[size_t(id)].plan.nation : std::string(); }
    std::string getCityZoneId(int id) const override { return valid(id) ? m_map.cities[size_t(id)].zoneId : std::string(); }
    bool isCityPort(int id) const override { return valid(id) && m_map.cities[size_t(id)].plan.port; }
    bool hasCityBuilding(int id, const std::string& building) const override { return buildings.count({id, building}) > 0; }
    std::wstring getCityDisplayName(int id) const override { return StringToWString(getCityName(id)); }

    std::map<int, int> owners;
    std::set<std::pair<int, std::string>> buildings;  ///< (city, building) finished

private:
    bool valid(int id) const { return id >= 0 && size_t(id) < m_map.cities.size(); }
    const slmaker::MadeMap& m_map;
};

/**
 * A 2000-unit map of 32 × 32 height cells and 64 × 64 zone cells: a sea across the middle, an
 * island in it, three cities north of the sea (two of them ports), two south (one a port), and a
 * port on the island. Made by the map maker, written into the test's folder and loaded as the game
 * loads a campaign's map.
 */
inline slmaker::MapPlan smallPlan()
{
    slmaker::MapPlan plan;
    plan.size = 2000.0f;
    plan.heightCells = 32;
    plan.zoneCells = 64;
    plan.seed = 7;
    plan.waters = {{1000, -1000, 1400, 260, 0.0f}};
    plan.islands = {{1500, -1000, 120}};
    plan.cities = {
        {"Northa", "Red", 300, -300, false, true, "Ashford"},   {"Northb", "Red", 1000, -300, false, false, "Ashford"},
        {"Porta", "Blue", 600, -700, true, false, "Ashford"},   {"Southa", "Blue", 500, -1700, false, false, "Ashford"},
        {"Portb", "Blue", 1300, -1300, true, false, "Ashford"}, {"Isle", "Neutral", 1500, -1000, true, false, "Ashford"},
    };
    return plan;
}

/** The small map's files in a folder of the test, the zone variables pointing at them, and its cities. */
class SmallWorld {
public:
    /// The shards of one test binary share a working folder and run at once: each writes its maps apart.
    static std::string processFolder(const std::string& name) { return name + "-" + std::to_string(::getpid()); }

    explicit SmallWorld(const std::string& folder = processFolder("smallworld"), slmaker::MapPlan plan = smallPlan())
        : made(slmaker::makeMap(plan)),
          folder(folder),
          cities(made),
          params("<object name=\"StrategicCitiesStartParams\">" + slmaker::startParamsXml(made) + "</object>")
    {
        StrategicCVars_Register();
        EXPECT_TRUE(slmaker::writeMap(made, folder));
        m_zoneGrid = slcvars::ai_slZoneMap->getString();
        m_zonePicture = slcvars::ai_slZoneMapTex->getString();
        slcvars::ai_slZoneMap->setString(file(names.zones));
        slcvars::ai_slZoneMapTex->setString(file(names.picture));
    }
    ~SmallWorld()
    {
        slcvars::ai_slZoneMap->setString(m_zoneGrid);
        slcvars::ai_slZoneMapTex->setString(m_zonePicture);
    }
    std::string file(const std::string& name) const { return folder + "/" + name; }
    const OIP::IAttribute* startParams() const { return params.root()->findChild("StrategicCitiesStartParams"); }

    /// The strategic map with its heights and passability, as a campaign's start makes it.
    std::unique_ptr<CStrategicMap> makeMap()
    {
        auto map = std::make_unique<CStrategicMap>(0, startParams());
        EXPECT_TRUE(map->loadHeightMap(file(names.heights), 1.0f));
        auto passability = std::make_unique<CStrategicPassabilityMap>();
        const CStrategicHeightMap& h = map->getHeightMap();
        EXPECT_TRUE(passability->init(&h, file(names.land), file(names.sea), h.getMinCorner(), h.getMaxCorner(), 0.0f));
        map->setPassabilityMap(std::move(passability));
        return map;
    }

    slmaker::MadeMap made;
    slmaker::MapFileNames names;
    std::string folder;
    MadeCities cities;
    ParamsTree params;

private:
    std::string m_zoneGrid, m_zonePicture;
};
