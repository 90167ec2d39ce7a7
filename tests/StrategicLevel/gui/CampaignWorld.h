/** @file CampaignWorld.h A small campaign for the HUD's order panel and hire dialog: cities with their stacks, squads by type and nation, persons to hire, sciences. */
#pragma once

#include "../cities/CitiesFixture.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "support/CVarOverride.h"

#include <memory>
#include <string>
#include <vector>

namespace slpanels {

/**
 * Cities "Alpha" (A's, 5000 people) and "Gamma" (B's); players A (local, 0), B, Neutral, Rebel. Squads by type and
 * nation: "rifles_A" (2 men, 10 industry, 5 science, 100 people), "tanks_A" (needs the building "Factory"),
 * "rifles_B". Persons: Ann (General 1), Bob (Leader 3), Cid (General 2, Leader 1), Dan (Spy 1) and Eve (A's only,
 * born too late to serve), none in play.
 */
class CampaignWorld {
public:
    static std::string unit(const std::string& name, const std::string& nation, const std::string& extra = "")
    {
        return squadTemplate(name, nation, 2, 1.0f, squadCosts(3, 10, 5, 100) + squadKinds("infantry", "soldier") + extra);
    }
    static std::string person(const std::string& key, int id, const std::string& nation, const std::string& professions,
                              const std::string& extra = "")
    {
        return "<object name=\"" + key + "\"><integer name=\"Key\" value=\"" + std::to_string(id) + "\"/><string name=\"Nation\" value=\"" +
               nation + "\"/><string name=\"Professions\" value=\"" + professions + "\"/><string name=\"strFirstName\" value=\"F_" + key +
               "\"/><string name=\"strLastName\" value=\"L_" + key + "\"/>" + extra + "</object>";
    }
    static std::string tables()
    {
        std::string levels = "<object name=\"ProfessionLevels\">";
        for (int n = 1; n <= 10; ++n)
            levels += "<object name=\"" + std::to_string(n) + "\"><integer name=\"DExp\" value=\"" + std::to_string(10 * n) +
                      "\"/><boolean name=\"IsNewSkill\" value=\"false\"/></object>";
        levels += "</object>";
        return "<object name=\"Units\">" + unit("rifles_A", "A") + unit("tanks_A", "A", "<string name=\"NeededBuilding\" value=\"Factory\"/>") +
               unit("rifles_B", "B") + "</object>"
               "<object name=\"PersonProfessions\"><object name=\"General\"><string name=\"Icon\" value=\"general\"/></object>"
               "<object name=\"Leader\"><string name=\"Icon\" value=\"leader\"/></object><object name=\"Spy\"><string name=\"Icon\" value=\"spy\"/></object></object>" +
               levels +
               "<object name=\"StrategicPerson\">" + person("Ann", 1, "A", "General;1") + person("Bob", 2, "A", "Leader;3") +
               person("Cid", 3, "B", "General;2;Leader;1") + person("Dan", 4, "A", "Spy;1") +
               person("Eve", 5, "A", "Leader;1", "<integer name=\"AppearanceInGame\" value=\"3000\"/>") + "</object>";
    }

    CampaignWorld()
        : world({{"Alpha", "A", 5000, 0, 0}, {"Gamma", "B", 2000, 1000, 0}}, 7, {{"A"}, {"B"}}, tables()),
          maxProfessions("ai_slPersonMaxProfessions", "3"),
          maxLevel("ai_slPersonMaxLevel", "20"),
          armies(std::make_unique<SLArmiesManager>(world.params())),
          parts(std::make_unique<SLCityParts>(world.live, world.params())),
          persons(std::make_unique<SLPersonManager>(world.params()))
    {
        persons->createPersons();
        std::vector<SLPlayer*> all;
        for (int i = 0; i < world.players->getPlayerCount(); ++i) all.push_back(world.players->getPlayer(i));
        sciences = std::make_unique<SLSciences>(all, world.params());
    }
    ~CampaignWorld()
    {
        sciences.reset();
        persons.reset();
        parts.reset();
        armies.reset();
    }

    int id(const std::string& city) const { return world.city(city).getId(); }
    SLLocalConstructionStack& stack(const std::string& city) const { return *parts->getConstructionStack(id(city)); }
    SLPlayer& player(int p) const { return world.player(p); }
    SLPerson* personOf(const std::string& key) const { return persons->getPersonByName(key); }
    /// Money for the player's totals and its budget items (science, buildings, squads, persons).
    void fund(int p, float amount)
    {
        for (int item : {0, 1, 2, 3, 4})
            for (int resource : {0, 1}) player(p).addResource(resource, amount, item);
    }

    CityWorld world;
    CVarOverride maxProfessions;  ///< after the world, which registers the variables; before the persons
    CVarOverride maxLevel;
    std::unique_ptr<SLArmiesManager> armies;
    std::unique_ptr<SLCityParts> parts;
    std::unique_ptr<SLPersonManager> persons;
    std::unique_ptr<SLSciences> sciences;
};

}  // namespace slpanels
