/** @file PersonWorld.h The persons' test world: the small map with its routes, three players and a persons table. */
#pragma once

#include "StrategicLevel/map/SmallWorld.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "support/CVarOverride.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace personworld {

/// The id is in the list.
inline bool holds(const std::vector<int>& list, int id) { return std::find(list.begin(), list.end(), id) != list.end(); }

inline std::string personRow(const std::string& key, int id, const std::string& nation, const std::string& professions,
                      const std::string& extra = "")
{
    return "<object name=\"" + key + "\"><integer name=\"Key\" value=\"" + std::to_string(id) + "\"/><string name=\"Nation\" value=\"" +
           nation + "\"/><string name=\"Professions\" value=\"" + professions + "\"/><string name=\"strFirstName\" value=\"F_" + key +
           "\"/><string name=\"strLastName\" value=\"L_" + key + "\"/>" + extra + "</object>";
}

/// `moreRadiuses`: further rings of the "Radiuses" table (an army profession needs one for its army radius).
inline std::string tables(const std::string& moreRadiuses = "")
{
    std::string levels = "<object name=\"ProfessionLevels\">";
    for (int n = 1; n <= 10; ++n)
        levels += "<object name=\"" + std::to_string(n) + "\"><integer name=\"DExp\" value=\"" + std::to_string(10 * n) +
                  "\"/><boolean name=\"IsNewSkill\" value=\"" + (n % 2 ? "true" : "false") + "\"/></object>";
    levels += "</object>";
    // Children are held in name order: Amber 0, Blue 1, Neutral 2, as the small map's city owners number them; Rebel 3 owns none.
    return "<object name=\"Players\"><object name=\"Amber\"/><object name=\"Blue\"/><object name=\"Neutral\"/><object name=\"Rebel\"/></object>"
           "<object name=\"PersonProfessions\"><object name=\"General\"><boolean name=\"IsArmy\" value=\"true\"/></object>"
           "<object name=\"Leader\"><boolean name=\"IsArmy\" value=\"true\"/></object><object name=\"Spy\"/></object>"
           "<object name=\"Radiuses\"><object name=\"Spy\"><integer name=\"MinRadius\" value=\"10\"/><integer name=\"MaxRadius\" value=\"1000\"/></object>" + moreRadiuses + "</object>"
           "<object name=\"PersonSkills\"><object name=\"Watch\"><string name=\"Profession\" value=\"Spy\"/></object>"
           "<object name=\"AllRoundDefense\"><string name=\"Profession\" value=\"Spy\"/></object>"
           "<object name=\"Rally\"><string name=\"Profession\" value=\"Leader\"/><boolean name=\"IsKey\" value=\"true\"/></object></object>" +
           levels +
           "<object name=\"StrategicPerson\">" + personRow("Scout", 7, "Amber", "Spy;1") + personRow("Marshal", 2, "Amber", "General;2") +
           personRow("Envoy", 5, "Amber", "Leader;1") + personRow("Watcher", 9, "Blue", "Spy;2") +
           personRow("Old", 11, "Blue", "Leader;1", "<string name=\"tmDead\" value=\"1.1.1900\"/>") +
           personRow("Kid", 12, "Blue", "Leader;0", "<string name=\"tmBirth\" value=\"1.6.1775\"/>") +
           personRow("Late", 13, "Blue", "Leader;0", "<integer name=\"AppearanceInGame\" value=\"1805\"/>") +
           personRow("Quest", 14, "Blue", "Leader;0", "<boolean name=\"ForQuest\" value=\"true\"/>") +
           personRow("Twin", 2, "Blue", "Leader;0") + "</object>";
}

/// Relations by a table the test sets; unknown pairs are Neutral.
struct TableRelations : SLNullRelations {
    std::map<std::pair<int, int>, int> types;
    TableRelations() { install(this); }
    ~TableRelations() override { install(nullptr); }
    int getRelationType(int a, int b) const override
    {
        const auto it = types.find({a, b});
        return it == types.end() ? Neutral : it->second;
    }
    std::vector<int> getPlayersWithRelation(int player, int type) const override
    {
        std::vector<int> out;
        for (int other = 0; other < 2; ++other)
            if (other != player && getRelationType(player, other) == type) out.push_back(other);
        return out;
    }
    void both(int a, int b, int type) { types[{a, b}] = types[{b, a}] = type; }
};

/// The interface's null object installed for a test, with a message box the test may open.
struct Gui : SLNullPlayerGui {
    bool boxOpen = false;
    Gui() { install(this); }
    ~Gui() override { install(nullptr); }
    bool isMessageBoxShown() const override { return boxOpen; }
};

/// The session's numbers, seeded, for the life of the object.
struct Seeded {
    StrategicRandom random;
    explicit Seeded(uint32_t seed) : random(seed) { StrategicRandom::setCurrent(&random); }
    ~Seeded() { StrategicRandom::setCurrent(nullptr); }
};

struct QuietBorder : SLBorderObject {
    void setTexture(const std::string&, int, int) override {}
    void setVisible(bool) override {}
    void setRenderEffect(const std::string&) override {}
};

/// The small map with its routes, four players (Amber 0 owning the small map's "Red" cities, Blue 1, Neutral 2, Rebel 3) and the persons of the table.
struct PersonWorld {
    CVarOverride professions{"ai_slPersonMaxProfessions", "3"};
    CVarOverride maxLevel{"ai_slPersonMaxLevel", "10"};
    CVarOverride skills{"ai_slPersonSkillMax", "6"};
    CVarOverride tokenRadius{"ai_slPersonFishBradius", "20"};
    SmallWorld world{"persons_world"};
    std::unique_ptr<CStrategicMap> map = world.makeMap();
    ParamsTree params{tables()};
    TableRelations relations;
    SLZoneBorders borders;
    std::unique_ptr<SLFastPathFinder> routes;
    SLPlayersManager players{"", params.root()};
    SLFishManager tokens;
    std::unique_ptr<SLPersonManager> persons;

    explicit PersonWorld(const std::string& moreRadiuses = "") : params(tables(moreRadiuses))
    {
        map->computeSeaPathTable();
        for (const slfiles::BorderRecord& r : world.made.borders)
            borders.addBorder(SLZoneBorders::Kind(r.kind), r.zoneA, r.zoneB, std::make_unique<QuietBorder>());
        borders.init(world.startParams());
        routes = std::make_unique<SLFastPathFinder>();
        persons = std::make_unique<SLPersonManager>(params.root());
        players.setMyPlayerId(0);
    }
    SLPerson& person(const char* key) { return *persons->getPersonByName(key); }
    int city(const char* name) const { return world.cities.getCityIdByName(name); }
    Vector3 cityPos(const char* name) const { return world.cities.getCityPos(city(name)); }
    /// The person serves the player from the point on.
    SLPerson& put(const char* key, int player, const Vector3& at)
    {
        SLPerson& p = person(key);
        players.getPlayer(player)->persons().push_back(p.getId());
        p.setPlayer(players.getPlayer(player));
        p.createFish();
        p.placeAt(at);
        return p;
    }
    /// Game steps until the person stops (at most `limit`).
    int walk(SLPerson& p, int limit)
    {
        int steps = 0;
        while ((p.isMoving() || p.isSeaMode()) && steps < limit) persons->update(), ++steps;
        return steps;
    }
};

}  // namespace personworld
