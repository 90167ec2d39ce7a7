/** @file PartsFixture.h Cities with their buildings, construction stacks, garrisons and zone history, for the construction and capture tests. */
#pragma once

#include "CitiesFixture.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/parts/SLBuildings.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

/// Relations a test sets pair by pair; every other pair is Neutral.
class TableRelations : public SLNullRelations {
public:
    TableRelations() { install(this); }
    ~TableRelations() override { install(nullptr); }
    int getRelationType(int a, int b) const override
    {
        const auto found = types.find({a, b});
        return found == types.end() ? Neutral : found->second;
    }
    void setWar(int a, int b)
    {
        types[{a, b}] = Opponents;
        types[{b, a}] = Opponents;
    }
    std::map<std::pair<int, int>, int> types;
};

/// The interface as a record: messages and boxes are read back from it.
class RecordedGui : public SLNullPlayerGui {
public:
    RecordedGui() { install(this); }
    ~RecordedGui() override { install(nullptr); }
};

/**
 * Cities "Alpha" (A's capital, 5000 people), "Beta" (A, 3000), "Gamma" (B, 2000) and "Nowhere" (no owner); players A
 * (the local one, 0), B (1), Neutral (2), Rebel (3); Gamma may not build "Forge" and "Wall". Buildings: "Residence" (600/200, 4 weeks), "Mill" (100/20, 1
 * week, needed by "Forge"), "Forge" (50/0, 2 weeks, needs "Mill"). Squads: "b_rifles" (B's: 2 men at 10 industry, 5
 * science and 100 people each, 3 days, dissent 4), "a_rifles" and "a_soldiers" (A's, the soldiers the rebels raise).
 */
class PartsWorld {
public:
    static std::string unit(const std::string& name, const std::string& nation, const std::string& type)
    {
        return squadTemplate(name, nation, 2, 1.0f, squadCosts(3, 10, 5, 100) + intField("DeltaDissent", 4) + squadKinds(type, type));
    }
    static std::string tables()
    {
        return "<object name=\"StrategicCityBuildings\">"
               "<object name=\"Residence\"><integer name=\"industry\" value=\"600\"/><integer name=\"science\" value=\"200\"/>"
               "<integer name=\"buildTime\" value=\"4\"/></object>"
               "<object name=\"Mill\"><integer name=\"industry\" value=\"100\"/><integer name=\"science\" value=\"20\"/>"
               "<integer name=\"buildTime\" value=\"1\"/><string name=\"discoverForBuild\" value=\"Forge\"/></object>"
               "<object name=\"Forge\"><integer name=\"industry\" value=\"50\"/><integer name=\"buildTime\" value=\"2\"/>"
               "<string name=\"needToBuild\" value=\"Mill\"/></object></object>"
               "<object name=\"Units\">" +
               unit("b_rifles", "B", "infantry") + unit("a_rifles", "A", "infantry") + unit("a_soldiers", "A", "soldier") + "</object>";
    }

    /// `extraTables`: further tables of the game parameters (a battle's "SLCombatProbabilities").
    explicit PartsWorld(uint32_t seed = 7, const std::string& extraTables = {})
        : world({{"Alpha", "A", 5000, 0, 0}, {"Beta", "A", 3000, 500, 0}, {"Gamma", "B", 2000, 1000, 0, "<string name=\"DisabledBuildings\" value=\"Forge Wall\"/>"}, {"Nowhere", "Nobody", 100, 1500, 0}},
                seed, {{"A"}, {"B"}}, tables() + extraTables),
          zones(slparams::child(world.params(), "StrategicCitiesStartParams")),
          armies(std::make_unique<SLArmiesManager>(world.params())),
          parts(std::make_unique<SLCityParts>(world.live, world.params()))
    {
        parts->getBuildings(id("Alpha"))->addBuilding("Residence", false);
    }
    ~PartsWorld()
    {
        parts.reset();
        armies.reset();
    }

    int id(const std::string& city) const { return world.city(city).getId(); }
    SLCity& city(const std::string& name) const { return world.city(name); }
    SLLocalConstructionStack& stack(const std::string& city) const { return *parts->getConstructionStack(id(city)); }
    SLBuildings& buildings(const std::string& city) const { return *parts->getBuildings(id(city)); }
    SLArmy& garrison(const std::string& city) const { return *armies->findArmy(SLArmyRef::garrison(id(city)), true); }
    SLPlayer& player(int p) const { return world.player(p); }
    /// Money for the player's buildings (item 2) and squads (item 3).
    void fund(int p, float amount)
    {
        for (int item : {2, 3})
            for (int resource : {0, 1}) player(p).addResource(resource, amount, item);
    }

    TableRelations relations;
    RecordedGui gui;
    CityWorld world;
    SLZoneMap zones;
    std::unique_ptr<SLArmiesManager> armies;
    std::unique_ptr<SLCityParts> parts;
};
