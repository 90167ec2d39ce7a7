/** @file DiplomacyFixture.h Four nations with the pseudo players, their relations, world policy and diplomacies, and the faces the tests steer. */
#pragma once

#include "StrategicLevel/ParamsTree.h"
#include "DiplomacyStack.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacyManager.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "core/config/CVar.h"
#include "engine/script/ScriptManager.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

/// Ids in the table's name order.
enum : int { kAlba = 0, kBorea = 1, kCorva = 2, kDunmar = 3, kNeutral = 4, kRebel = 5 };

/// Cities by name, each with its owner; the others answer "none".
class TestCities : public SLNullCities {
public:
    TestCities() { install(this); }
    ~TestCities() override { install(nullptr); }
    int getCityCount() const override { return int(owners.size()); }
    int getCityOwner(int cityId) const override { return cityId >= 0 && cityId < getCityCount() ? owners[size_t(cityId)] : -1; }
    int getCityIdByName(const std::string& name) const override
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return int(i);
        return -1;
    }
    void getCitiesWeekTotals(int playerId, float& industry, float& education) const override
    {
        const auto it = weekTotals.find(playerId);
        industry = it != weekTotals.end() ? it->second.first : 0.0f;
        education = it != weekTotals.end() ? it->second.second : 0.0f;
    }
    std::vector<int> owners;
    std::vector<std::string> names;
    /// Each player's weekly industry and education from its cities.
    std::map<int, std::pair<float, float>> weekTotals;
};

/// The date, the day, the tutorial switch, the neighbours and the commanders the tests set.
class TestWorld : public SLDiplomacyWorldFace {
public:
    TestWorld() { install(this); }
    ~TestWorld() override { install(nullptr); }
    GameDate currentDate() const override { return date; }
    int dayNumber() const override { return day; }
    bool isTutorial() const override { return tutorial; }
    void getNeighbourCities(int cityId, std::vector<int>& out) const override
    {
        const auto it = neighbours.find(cityId);
        if (it != neighbours.end()) out = it->second;
    }
    int countPersonsWithArmy(int playerId) const override
    {
        const auto it = commanders.find(playerId);
        return it != commanders.end() ? it->second : 0;
    }

    GameDate date{1910, 5, 1};
    int day = 1;
    bool tutorial = false;
    std::map<int, std::vector<int>> neighbours;
    std::map<int, int> commanders;
};

/// Each player's forces: a strength (its power points are strength + 1 without cities) and a squad count.
class TestArmies : public SLNullArmies {
public:
    TestArmies() { install(this); }
    ~TestArmies() override { install(nullptr); }
    int armiesSize(int playerId, float& power) const override
    {
        const auto it = strength.find(playerId);
        power = it != strength.end() ? it->second : 0.0f;
        const auto s = squads.find(playerId);
        return s != squads.end() ? s->second : 0;
    }
    std::map<int, float> strength;
    std::map<int, int> squads;
};

class RecordingGui : public SLNullDiplomacyGui {
public:
    RecordingGui() { install(this); }
    ~RecordingGui() override { install(nullptr); }
};

/// A configuration variable set for one test and put back after it.
class CVarSetting {
public:
    CVarSetting(CVar* variable, const std::string& value) : m_variable(variable), m_old(variable->getValueText())
    {
        m_variable->setFromText(value);
    }
    ~CVarSetting() { m_variable->setFromText(m_old); }

private:
    CVar* m_variable;
    std::string m_old;
};

inline std::string diplomacyPlayersTable()
{
    std::string body = "<object name=\"Players\">";
    for (const char* name : {"Alba", "Borea", "Corva", "Dunmar", "Neutral", "Rebel"})
        body += std::string("<object name=\"") + name + "\"><integer name=\"Industry\" value=\"0\"/><integer name=\"Science\" value=\"0\"/></object>";
    return body + "</object>";
}

inline std::string diplomacyRelationTypes()
{
    return "<object name=\"RelationsTypes\">"
           "<object name=\"Neutral\"><float name=\"Opponents\" value=\"-30\"/><float name=\"Allies\" value=\"20\"/></object>"
           "<object name=\"Opponents\"><float name=\"Neutral\" value=\"20\"/></object>"
           "<object name=\"Allies\"><float name=\"Neutral\" value=\"-10\"/></object>"
           "</object>";
}

/**
 * The world of a diplomacy test: a script manager, the session's random numbers (seed 86), the
 * faces above installed, and the stack of the players Alba, Borea, Corva, Dunmar, Neutral and Rebel
 * (prepared, the computer's initiatives off). `extra` adds parameter tables (start relations).
 * Nobody is the local player until a test names one.
 */
class DiplomacyWorld {
public:
    explicit DiplomacyWorld(const std::string& extra = "")
        : params(diplomacyPlayersTable() + diplomacyRelationTypes() + extra), random(86), current(&random), stack(params.root()),
          relations(stack.relations), world(stack.world), players(stack.players), diplomacy(stack.diplomacy)
    {
    }

    SLDiplomacy& of(int id) { return *diplomacy->getDiplomacy(id); }
    SLPlayer& player(int id) { return *players->getPlayer(id); }
    int type(int a, int b) const { return relations->getRelationType(a, b); }
    float value(int a, int b) const { return relations->getRelation(a, b)->Value; }
    /// Strengths in player order; every player's power points and the world's figures follow.
    void setStrengths(std::initializer_list<float> values)
    {
        int id = 0;
        for (float v : values) armies.strength[id++] = v;
        refresh();
    }
    void refresh()
    {
        for (int id = 0; id < players->getPlayerCount(); ++id) players->getPlayer(id)->updateRating();
        world->recalculate();
        for (int id = 0; id < players->getPlayerCount(); ++id) of(id).rebuildPriorityList();
    }
    /// A whole day of every player's diplomacy, the relations' and the world's.
    void day()
    {
        ++worldFace.day;
        worldFace.date.addDays(1);
        relations->dailyUpdate();
        world->dailyUpdate();
        for (int id = 0; id < players->getPlayerCount(); ++id) diplomacy->dailyUpdate(id);
    }

    ScriptMgr::ScriptManager scripts;
    ParamsTree params;
    StrategicRandom random;
    /// The session's random numbers are these while the world lives.
    struct CurrentRandom {
        explicit CurrentRandom(StrategicRandom* engine) { StrategicRandom::setCurrent(engine); }
        ~CurrentRandom() { StrategicRandom::setCurrent(nullptr); }
    } current;
    TestCities cities;
    TestWorld worldFace;
    TestArmies armies;
    RecordingGui gui;
    DiplomacyStack stack;
    std::unique_ptr<CRelationsManager>& relations;
    std::unique_ptr<SLWorldPolicy>& world;
    std::unique_ptr<SLPlayersManager>& players;
    std::unique_ptr<SLDiplomacyManager>& diplomacy;
};
