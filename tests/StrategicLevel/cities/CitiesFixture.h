/** @file CitiesFixture.h A small strategic world of cities written in the test: players, start entries, map objects. */
#pragma once

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/SLLiveCityWorld.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/files/ParamTables.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"

#include <memory>
#include <string>
#include <vector>

/// One city of the world: its key, start nation and population, its place, and any further start entries.
struct CityRow {
    std::string name;
    std::string nation;
    int population;
    float x, z;
    std::string extra{};
};

/// One nation of the world: its key and any further entries of its row (a "PoliticalSystem").
struct NationRow {
    std::string name;
    std::string extra{};
};

/**
 * Players "A" (the local one), "B" (or the nations given), "Neutral" and "Rebel" with empty budgets, and the cities of the
 * rows, started as a new game, with a random engine of the world's own. The world is the city face
 * and the players face while it lives.
 */
class CityWorld {
public:
    /// `extraTables`: further tables of the game parameters ("Units", "StrategicCityBuildings" ...).
    explicit CityWorld(const std::vector<CityRow>& rows, uint32_t seed = 7, const std::vector<NationRow>& nations = {{"A"}, {"B"}},
                       const std::string& extraTables = {})
        : m_random(seed), m_params(tables(rows, nations) + extraTables)
    {
        StrategicCVars_Register();
        StrategicRandom::setCurrent(&m_random);
        for (const CityRow& row : rows) {
            slfiles::MapObject object;
            object.name = "CITY_" + row.name;
            object.position = Vector3(row.x, 0, row.z);
            m_objects.push_back(object);
        }
        cities = std::make_unique<SLCityManager>(live);
        std::string why;
        built = cities->build(slparams::child(m_params.root(), "StrategicCitiesStartParams"), m_objects, why);
        players = std::make_unique<SLPlayersManager>("_T", m_params.root());
        cities->initCities();
        players->setMyPlayerId(0);
    }
    ~CityWorld()
    {
        players.reset();
        cities.reset();
        StrategicRandom::setCurrent(nullptr);
    }

    SLCity& city(const std::string& name) const { return *cities->getCity(name); }
    SLPlayer& player(int id) const { return *players->getPlayer(id); }
    /// The player's total of a resource (0 industry, 1 science).
    float treasury(int id, int resource) const { return players->getPlayer(id)->getBudget().getAmount(resource, 0); }
    void runDays(int first, int last)
    {
        for (int day = first; day <= last; ++day) cities->dailyUpdate(day);
    }
    const std::vector<slfiles::MapObject>& objects() const { return m_objects; }
    const OIP::IAttribute* params() const { return m_params.root(); }

    /// What the cities reach: the managers of this world as they are installed.
    SLLiveCityWorld live;
    bool built = false;
    std::unique_ptr<SLCityManager> cities;
    std::unique_ptr<SLPlayersManager> players;

private:
    static std::string tables(const std::vector<CityRow>& rows, std::vector<NationRow> nations)
    {
        std::string text = "<object name=\"Players_T\">";
        nations.push_back({"Neutral"});
        nations.push_back({"Rebel"});
        for (const NationRow& nation : nations)
            text += "<object name=\"" + nation.name + "\"><integer name=\"Industry\" value=\"0\"/><integer name=\"Science\" value=\"0\"/>" +
                    nation.extra + "</object>";
        // One skill, so that timers named after it count as a skill's.
        text += "</object><object name=\"PersonSkills\"><object name=\"Spy\"/></object><object name=\"StrategicCitiesStartParams\">";
        for (const CityRow& row : rows)
            text += "<object name=\"" + row.name + "\"><string name=\"Nation\" value=\"" + row.nation +
                    "\"/><integer name=\"Population\" value=\"" + std::to_string(row.population) +
                    "\"/>" + (row.extra.find("ProductionSpeed") == std::string::npos ? "<integer name=\"ProductionSpeed\" value=\"100\"/>" : "") + "<string name=\"ZoneId\" value=\"Zone" + row.name + "\"/>" +
                    row.extra + "</object>";
        return text + "</object>";
    }

    StrategicRandom m_random;
    ParamsTree m_params;
    std::vector<slfiles::MapObject> m_objects;
};
