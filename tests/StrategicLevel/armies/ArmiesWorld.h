/** @file ArmiesWorld.h A small campaign for the armies' tests: players, templates and a few cities. */
#pragma once

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayersManager.h"

#include <map>
#include <string>
#include <vector>

/// A template row: name, nation, size, health, production time, industry, science, population, then any further keys.
inline std::string unitRow(const std::string& name, const std::string& nation, int size, float health, int days, int industry,
                           int science, int population, const std::string& more = {})
{
    return squadTemplate(name, nation, size, health, squadCosts(days, industry, science, population) + more);
}

// The tests count on these numbers: alba_tanks take 4 days, alba_rifles_1 take 2, and borea_rifles
// are there to show that changes to Alba's templates leave another nation's alone. The last row
// has neither nation nor costs.
inline const std::string kUnits =
    "<object name=\"Units\">" + unitRow("alba_rifles_1", "Alba", 3, 1.0f, 2, 10, 2, 100, "<string name=\"SLType\" value=\"infantry\"/><string name=\"TableType\" value=\"infantry\"/>") +
    unitRow("alba_tanks", "Alba", 2, 1.0f, 4, 50, 5, 40, "<string name=\"SLType\" value=\"armour\"/><string name=\"TableType\" value=\"tank\"/><integer name=\"ExperienceCost\" value=\"3\"/>") +
    unitRow("alba_bombers", "Alba", 1, 1.0f, 4, 80, 20, 10, "<string name=\"SLType\" value=\"air_bomber\"/><string name=\"TableType\" value=\"plane\"/>") +
    unitRow("borea_rifles", "Borea", 4, 1.0f, 2, 8, 1, 100, "<string name=\"SLType\" value=\"infantry\"/><string name=\"TableType\" value=\"infantry\"/>") +
    "<object name=\"empty\"/></object>";

/// Cities at x = 10 × id, owned as the test says, with a population each.
class LineOfCities : public SLNullCities {
public:
    // Registers itself as the campaign's cities, and the destructor withdraws whatever is
    // registered, so two of these must not overlap. Declare it before the world that uses it.
    explicit LineOfCities(std::vector<int> owners) : owners(std::move(owners)) { install(this); }
    ~LineOfCities() override { install(nullptr); }
    int getCityCount() const override { return int(owners.size()); }
    // An id outside the line has no owner: with two cities, 0 and 1 are valid and 2 gives -1.
    int getCityOwner(int cityId) const override { return cityId >= 0 && cityId < getCityCount() ? owners[size_t(cityId)] : -1; }
    Vector3 getCityPos(int cityId) const override { return Vector3(10.0f * float(cityId), 0.0f, 0.0f); }
    std::vector<int> owners;
};

/// The players Alba (0) and Borea (1) with relations a test may set, the squad templates and the armies.
class ArmiesWorld : public SLNullRelations {
public:
    explicit ArmiesWorld(const std::string& extra = {})
        : params("<object name=\"Players\"><object name=\"Alba\"/><object name=\"Borea\"/></object><object name=\"Relations\"/>" + kUnits + extra),
          random(77)
    {
        // The generator and the relations go in before the managers are built, so both are in
        // place while those constructors run. The fixed seed makes the draws the same in each run.
        StrategicRandom::setCurrent(&random);
        SLRelationsFace::install(this);
        players = std::make_unique<SLPlayersManager>("", params.root());
        armies = std::make_unique<SLArmiesManager>(params.root());
    }
    ~ArmiesWorld() override
    {
        // Torn down in reverse: the armies, then the players, and only then the relations and the
        // generator they were built under.
        armies.reset();
        players.reset();
        SLRelationsFace::install(nullptr);
        StrategicRandom::setCurrent(nullptr);
    }
    int getRelationType(int a, int b) const override
    {
        // The pair is ordered: {0, 1} says nothing about {1, 0}, so a mutual relation needs both
        // entries. A pair not set reads as -1.
        const auto found = relations.find({a, b});
        return found == relations.end() ? -1 : found->second;
    }
    SLSquadManager& squads() { return armies->getSquadManager(); }

    std::map<std::pair<int, int>, int> relations;
    // Declared ahead of the managers, so the tree outlives the players and armies made from its
    // root.
    ParamsTree params;
    StrategicRandom random;
    std::unique_ptr<SLPlayersManager> players;
    std::unique_ptr<SLArmiesManager> armies;
};
