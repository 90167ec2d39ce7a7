/** @file BattleWorld.h A small campaign for the battles' tests: two players, squad templates with combat tables, persons and cities. */
#pragma once

#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLBattlePowerView.h"
#include "StrategicLevel/battles/SLBattleWorld.h"
#include "StrategicLevel/battles/SLTacticalBattleFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace battleworld {

/// A template row: name, nation, squad size, SLType, TableType, then any further keys.
inline std::string unit(const std::string& name, const std::string& nation, int size, const std::string& slType,
                        const std::string& tableType, const std::string& more = {})
{
    // Every template made here shares an industry cost of 10. `more` is appended after the common
    // fields as ready-made parameter markup, so it must be well formed by itself.
    return squadTemplate(name, nation, size, 1.0f, intField("IndustryCost", 10) + squadKinds(slType, tableType) + more);
}

// The default `body` of World. A test that needs other numbers passes its own text, keeping the
// order of the players because the tests address them by id.
inline std::string tables()
{
    // The rows and fields of SLCombatProbabilities use the SLType given to `unit`, not the
    // template's name: rifles appear as infantry, tanks as armour. The table is deliberately
    // sparse to read: artillery lists infantry alone, and air_scout, air_atomic, ballon, officer
    // and pacifist have no row. The infantry row also holds a string among its floats.
    return "<object name=\"Players\"><object name=\"Alba\"/><object name=\"Borea\"/><object name=\"Rebel\"/></object><object name=\"Relations\"/>"
           "<object name=\"Units\">" +
           unit("rifles", "Alba", 4, "infantry", "soldier", "<integer name=\"ExperienceCost\" value=\"50\"/>") +
           unit("guns", "Alba", 2, "artillery", "artillery") + unit("tanks", "Alba", 2, "armour", "tank") +
           unit("scouts", "Alba", 1, "air_scout", "plane", "<integer name=\"TechStage\" value=\"1\"/>") +
           unit("bomb", "Alba", 1, "air_atomic", "plane") + unit("fighters", "Alba", 1, "air_fighter", "plane") +
           unit("balloon", "Borea", 1, "ballon", "ballone") + unit("Officer_1", "Alba", 1, "officer", "soldier") +
           unit("pacifists", "Borea", 4, "pacifist", "soldier") + "</object>"
           "<object name=\"SLCombatProbabilities\">"
           "<object name=\"infantry\"><float name=\"infantry\" value=\"0.4\"/><float name=\"armour\" value=\"0.1\"/><float name=\"artillery\" value=\"0.5\"/><float name=\"pacifist\" value=\"0.5\"/><string name=\"Key\" value=\"x\"/></object>"
           "<object name=\"armour\"><float name=\"infantry\" value=\"0.6\"/><float name=\"armour\" value=\"0.3\"/><float name=\"pacifist\" value=\"0.6\"/></object>"
           "<object name=\"artillery\"><float name=\"infantry\" value=\"0.3\"/></object>"
           "<object name=\"air_fighter\"><float name=\"infantry\" value=\"0.2\"/></object>"
           "</object>"
           "<object name=\"SLSpecialCombatParams\"><object name=\"infantry\"><float name=\"Officers\" value=\"1\"/><float name=\"Fort\" value=\"0.2\"/></object></object>";
}

/// Cities on a line (x = 100 × id) with their owners, as the armies see them.
class Cities : public SLNullCities {
public:
    // Registers the object for as long as it lives. The destructor installs null rather than an
    // earlier object, so two of these should not overlap in time.
    Cities() { install(this); }
    ~Cities() override { install(nullptr); }
    int getCityCount() const override { return int(owners.size()); }
    // A city's id is its index in `owners`. Ids outside the list give −1, so callers may ask
    // without checking first.
    int getCityOwner(int cityId) const override { return cityId >= 0 && cityId < getCityCount() ? owners[size_t(cityId)] : -1; }
    // Computed from the id alone, with no range check: city 2 lies at x = 200 whether or not it
    // was added.
    Vector3 getCityPos(int cityId) const override { return Vector3(100.0f * float(cityId), 0.0f, 0.0f); }
    // World::addCity appends here and World::captureCity overwrites an entry; removing one would
    // shift the ids of the cities after it.
    std::vector<int> owners;
};

/// A tactical level that takes every battle it is handed and keeps the map's name.
struct TacticalLevel : SLTacticalBattleFace {
    TacticalLevel() { install(this); }
    ~TacticalLevel() override { install(nullptr); }
    bool startBattle(const std::string& mapName, const AttrHolder&) override
    {
        // The name is recorded before the answer is given, so a refused battle leaves its map in
        // the list too.
        maps.push_back(mapName);
        return accepts;
    }
    std::vector<std::string> maps;
    // Set to false to make the level turn battles down.
    bool accepts = true;
};

/**
 * The campaign of a battle test: players Alba (0, the local one unless a test says otherwise),
 * Borea (1) and Rebel (2); the squad templates and combat tables above; persons with armies the
 * world owns; cities with the armies manager's garrisons. What a battle changes in the campaign is
 * kept in `events`, one line each ("capture 1 by 0", "dead 5", "home 5", ...).
 */
class World : public SLBattleWorld {
public:
    struct Person {
        int player = -1;
        Vector3 pos{0, 0, 0};
        std::unique_ptr<SLArmy> army;
        // Death clears this flag and leaves the entry in `people`, so the record can still be
        // inspected and its id is not handed out again.
        bool alive = true;
        bool spy = false;
        int experience = 0;
        int zone = -1;       ///< the city whose zone the person stands in (−1: the city at its place)
        float reach = 0.0f;  ///< how far its armies reach
    };

    /// `body`: the parameter tables (players Alba, Borea and Rebel first; the squad templates; the combat tables).
    explicit World(uint32_t seed = 5, const std::string& body = tables()) : params(body), random(seed)
    {
        StrategicCVars_Register();
        // Set before the managers are built, so that the seeded generator is already current if
        // they draw from it; the same seed then repeats the same run.
        StrategicRandom::setCurrent(&random);
        players = std::make_unique<SLPlayersManager>("", params.root());
        players->setMyPlayerId(0);
        armies = std::make_unique<SLArmiesManager>(params.root());
        // Built last because it receives the world itself: by now the players, the armies and the
        // installed cities are there to answer its calls.
        manager = std::make_unique<CBattleManager>(*this, params.root());
    }
    ~World() override
    {
        // Teardown runs against the order of construction. The battle manager refers to this world
        // and goes first, then the persons' armies, then the two managers. The generator is
        // withdrawn at the end, before the `random` member it points to is destroyed.
        manager.reset();
        people.clear();
        armies.reset();
        players.reset();
        StrategicRandom::setCurrent(nullptr);
    }

    /// A city of the owner, its garrison holding the squads of the text ("rifles 3 guns 1").
    int addCity(int owner, const std::string& squads = {})
    {
        // The owner is entered before the garrison is requested, so getCityOwner already knows the
        // new id when the army is made.
        cities.owners.push_back(owner);
        const int id = int(cities.owners.size()) - 1;
        fill(*armies->findArmy(SLArmyRef::garrison(id), true), squads);
        return id;
    }
    /// A person of the player at the point, its army holding the squads of the text.
    int addPerson(int player, const Vector3& pos, const std::string& squads = {}, bool withArmy = true)
    {
        // Ids start at 10: the first person is 10, the second 11. In a world of up to ten cities
        // no person shares a number with a city, which keeps the event lines unambiguous.
        const int id = int(people.size()) + 10;
        Person& p = people[id];
        p.player = player;
        p.pos = pos;
        if (withArmy) {
            p.army = std::make_unique<SLArmy>(SLArmyRef::person(id));
            // The army gets its player before the squads are created in it.
            p.army->setPlayer(player);
            fill(*p.army, squads);
        }
        return id;
    }
    // Splits the text at spaces and reads it as pairs of template name and count. "rifles 3 guns
    // 1" calls createSquad three times with "rifles" and once with "guns"; the count is of squads,
    // not of men.
    static void fill(SLArmy& army, const std::string& text)
    {
        std::vector<std::string> words;
        std::string word;
        // The added space closes the last word, which would otherwise never be pushed.
        for (char c : text + " ")
            if (c == ' ') {
                // Skipping empty words lets the text hold leading or repeated spaces.
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        // Stopping at `i + 1` leaves out a final name that has no count. A count of zero creates
        // nothing, and one that is not a number makes std::stoi throw.
        for (size_t i = 0; i + 1 < words.size(); i += 2)
            for (int n = std::stoi(words[i + 1]); n > 0; --n) army.createSquad(words[i]);
    }
    SLArmy& garrison(int city) { return *armies->findArmy(SLArmyRef::garrison(city), true); }
    bool happened(const std::string& line) const
    {
        // Whole lines are compared, so "dead 1" does not match "dead 10", and a capture must be
        // asked for with its reason, as in "capture 1 by 0 reason 2".
        for (const std::string& e : events)
            if (e == line) return true;
        return false;
    }

    // SLBattleWorld
    int getLocalPlayer() const override { return players->getMyPlayerId(); }
    bool isLocalPlayerAI() const override { return localAI; }
    // True if at least one of the bits in `bit` is set, when a caller passes several.
    bool hasPlayersFlag(unsigned bit) const override { return (playersFlags & bit) != 0; }
    std::string getPlayerKey(int id) const override { return players->getPlayer(id) ? players->getPlayer(id)->getNationKey() : ""; }
    // Recorded but not credited to the player. The cast drops the fraction, so 12.9 is logged as
    // 12.
    void addIndustry(int id, float amount) override { events.push_back("industry " + std::to_string(id) + " " + std::to_string(int(amount))); }
    // The dead count as absent. The key, player, position and army queries go through this check
    // and fall back to their empty answers after killPerson.
    bool hasPerson(int id) const override { return people.count(id) && people.at(id).alive; }
    std::string getPersonKey(int id) const override { return hasPerson(id) ? "person" + std::to_string(id) : ""; }
    int getPersonPlayer(int id) const override { return hasPerson(id) ? people.at(id).player : -1; }
    SLArmy* getPersonArmy(int id) override
    {
        // An army without squads is reported as null, just like a missing one or that of a dead
        // person.
        return hasPerson(id) && people[id].army && !people[id].army->isEmpty() ? people[id].army.get() : nullptr;
    }
    Vector3 getPersonPos(int id) const override { return hasPerson(id) ? people.at(id).pos : Vector3(0, 0, 0); }
    void collectSquadsInReachOfPerson(int id, SLArmySquads& out) override
    {
        // The radius is a fixed 50, limit included, and does not use Person::reach. From x = 100,
        // an army of the same player at 150 joins and one at 151 does not. The person's own army
        // is at distance 0 and so is included.
        for (auto& [other, p] : people)
            if (p.alive && p.army && p.player == getPersonPlayer(id) && (p.pos - getPersonPos(id)).squaredLength() <= 50.0f * 50.0f)
                out.addAll(p.army->getSquads());
    }
    // Unlike hasPerson, this ignores `alive`: a spy is still reported as one after death.
    bool isSpy(int id) const override { return people.count(id) && people.at(id).spy; }
    void killPerson(int id) override
    {
        people[id].alive = false;
        events.push_back("dead " + std::to_string(id));
    }
    void returnPersonToCity(int id, int city) override
    {
        // Two lines are written so that a test can check the return with or without naming the
        // city. The person's position is not changed.
        events.push_back("home " + std::to_string(id));
        events.push_back("home " + std::to_string(id) + " in " + std::to_string(city));
    }
    int getPersonZoneCity(int id) const override
    {
        const auto p = people.find(id);
        if (p == people.end()) return -1;
        // An explicit zone wins over the position. With zone −1 a person at x = 100 is in city 1,
        // while one at x = 150 is in none and gets −1.
        return p->second.zone >= 0 ? p->second.zone : getCityAt(p->second.pos);
    }
    float getPersonReach(int id) const override { return people.count(id) ? people.at(id).reach : 0.0f; }
    /// The cities' zones lie on their line: each borders the one before and the one after.
    std::vector<int> getNeighbourCities(int id) const override
    {
        std::vector<int> out;
        // The ends of the line have a single neighbour: for city 0 the candidate −1 fails hasCity
        // and city 1 remains.
        for (int n : {id - 1, id + 1})
            if (hasCity(n)) out.push_back(n);
        return out;
    }
    // The pair is ordered: inserting {0, 1} makes 0 allied to 1 but not 1 to 0. A mutual alliance
    // takes both entries.
    bool areAllies(int a, int b) const override { return allies.count({a, b}) != 0; }
    void addPersonExperience(int id, int amount) override { people[id].experience += amount; }
    bool hasCity(int id) const override { return id >= 0 && id < cities.getCityCount(); }
    int getCityOwner(int id) const override { return cities.getCityOwner(id); }
    std::string getCityKey(int id) const override { return "City" + std::to_string(id); }
    Vector3 getCityPos(int id) const override { return cities.getCityPos(id); }
    SLArmy* getGarrison(int id) override { return hasCity(id) ? &garrison(id) : nullptr; }
    SLArmy* getFortificationArmy(int id) override
    {
        // Null unless the test has put the city in `fortified`, so no fortification army is
        // requested for a plain city.
        return hasCity(id) && fortified.count(id) ? armies->findArmy(SLArmyRef::fortification(id), true) : nullptr;
    }
    bool isFortificationVisible(int id) const override { return fortified.count(id) != 0; }
    void holdFortification(int id, int person, bool on) override
    {
        events.push_back(on ? "hold fort " + std::to_string(id) + " by " + std::to_string(person) : "let go fort " + std::to_string(id));
    }
    void collectSquadsInReachOfCity(int id, bool fortification, SLArmySquads& out) override
    {
        // One of the two armies is taken, never both. If the fortification is asked for and there
        // is none, the owner's persons within 50 of the city are still collected.
        if (SLArmy* own = fortification ? getFortificationArmy(id) : getGarrison(id)) out.addAll(own->getSquads());
        for (auto& [other, p] : people)
            if (p.alive && p.army && p.player == getCityOwner(id) && (p.pos - getCityPos(id)).squaredLength() <= 50.0f * 50.0f)
                out.addAll(p.army->getSquads());
    }
    int getCityAt(const Vector3& point) const override
    {
        // The match is within less than one unit: x = 100.5 is city 1, x = 101 is no city. With
        // cities 100 apart, at most one can match.
        for (int id = 0; id < cities.getCityCount(); ++id)
            if ((getCityPos(id) - point).squaredLength() < 1.0f) return id;
        return -1;
    }
    std::string getTacticMap(int id) const override { return "maps/city" + std::to_string(id); }
    bool isInRebellion(int id) const override { return rebellious.count(id) != 0; }
    void stopRebellion(int id, int person) override
    {
        // This changes state as well as the log, whereas startRebellion writes its line and leaves
        // `rebellious` alone.
        rebellious.erase(id);
        events.push_back("rebellion over " + std::to_string(id));
    }
    std::vector<int> getCitiesOfPlayer(int player) const override
    {
        std::vector<int> out;
        for (int id = 0; id < cities.getCityCount(); ++id)
            if (getCityOwner(id) == player) out.push_back(id);
        return out;
    }
    int getDissent(int id) const override { return dissent.count(id) ? dissent.at(id) : 0; }
    void startRebellion(int id) override { events.push_back("rebels " + std::to_string(id)); }
    void captureCity(int id, int player, int reason) override
    {
        // The owner list and the garrison's player change together, so the city and its army agree
        // on whose they are. The garrison's squads stay as they were. The id must be that of an
        // existing city, as it indexes the list directly.
        cities.owners[size_t(id)] = player;
        garrison(id).setPlayer(player);
        events.push_back("capture " + std::to_string(id) + " by " + std::to_string(player) + " reason " + std::to_string(reason));
    }
    void addBattleHistory(int id, int type, int won, int lost) override
    {
        events.push_back("history " + std::to_string(id) + " type " + std::to_string(type) + " " + std::to_string(won) + " " + std::to_string(lost));
    }
    bool isTutorial() const override { return tutorial; }
    void showMessage(const std::string& key) override { events.push_back("message " + key); }
    void postPersonDeath(int id) override { events.push_back("fell " + std::to_string(id)); }
    void showYieldBox(int id, const std::string& yes, const std::string& no) override { events.push_back("yield box " + yes + " / " + no); }
    void showCityLostBox(int id, int captor, const std::string& ok) override
    {
        events.push_back("lost box " + std::to_string(id) + " to " + std::to_string(captor) + " / " + ok);
    }
    void autoSave(const std::string& key) override { events.push_back("save " + key); }
    // The line starts with the hook's own name, so a test looks for the function followed by the
    // person's id.
    void callPersonHook(const std::string& function, int id) override { events.push_back(function + " " + std::to_string(id)); }
    void runScript(const std::string& text) override { events.push_back("script " + text); }
    float getCityPopulation(int id) const override { return population.count(id) ? population.at(id) : 0.0f; }
    void setCityPopulation(int id, float value) override { population[id] = value; }
    std::vector<std::string> getCityBuildings(int id) const override { return buildings.count(id) ? buildings.at(id) : std::vector<std::string>(); }
    void destroyCityBuilding(int id, const std::string& key) override
    {
        std::vector<std::string>& built = buildings[id];
        built.erase(std::find(built.begin(), built.end(), key));
    }
    // Extensions add up per city and timer name: 5 days and then 3 leave 8.
    void extendCityTimer(int id, const std::string& name, int days) override { timers[{id, name}] += days; }

    // Declared first, hence built before and destroyed after the managers that are given its root.
    ParamsTree params;
    StrategicRandom random;
    // Installs itself during member construction, before the constructor's body creates the armies
    // manager.
    Cities cities;
    TacticalLevel tactical;
    std::unique_ptr<SLPlayersManager> players;
    std::unique_ptr<SLArmiesManager> armies;
    std::map<int, Person> people;
    std::map<int, int> dissent;
    std::map<int, float> population;
    std::map<int, std::vector<std::string>> buildings;
    std::map<std::pair<int, std::string>, int> timers;
    std::set<int> fortified, rebellious;
    std::set<std::pair<int, int>> allies;  ///< (player, the player it stands allied to)
    std::vector<std::string> events;
    bool localAI = false;
    unsigned playersFlags = 0;  ///< the players manager's flag word beyond the computer-plays bit
    bool tutorial = false;
    std::unique_ptr<CBattleManager> manager;
};

}  // namespace battleworld
