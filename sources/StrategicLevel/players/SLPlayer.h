/** @file SLPlayer.h One side of the strategic campaign: a nation, or the pseudo players "Rebel" and "Neutral". */
#pragma once

#include "StrategicLevel/players/days/SLDailyProcesses.h"
#include "StrategicLevel/players/economy/SLBudget.h"
#include "StrategicLevel/players/economy/SLFactors.h"
#include "core/maths/Colour.h"
#include "core/maths/Vector.h"

#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

class SLMovableGameObject;
class SLPerson;
class SLPlayer;
class SLGlobalConstructionStack;
class SLPlayerConstructionStack;
/// Every command a player runs in its own queues.
using SLPlayerCommand = ObjectCommand<SLPlayer>;

/**
 * A strategic player, made by the players manager from one row of the "Players" table; its id is
 * its index there, and its name key is the row's key (a nation key, "Rebel" or "Neutral").
 *
 * It holds its budget and factors, its day-process queue with its timers, the phase shifts of its
 * weekly, monthly and yearly work, its persons (by id, the main person first) and prisoners, its
 * cities (by name), its colour and rating, whether it lives, and its construction stacks (the
 * CurrentDay signal has the global one offer its waiting queries at the next update). Its AI,
 * diplomacy, science, politics and armies are reached through their faces (players/faces/), which
 * also keep their parts of the player's save.
 *
 * The day chain of a living player, in this order: rating, diplomacy, AI (AI-controlled only),
 * science, every person's day (with the AI's skill step), the day-process queue, the armies, the
 * local player's resource-balance check, the war AI's landing step.
 *
 * Lifecycle: constructed with the manager, loaded after construction when a game is loaded,
 * prepared once, destroyed with the manager. Owns: budget, factors, day-process queue, its two
 * construction stacks (the global one knows the four query kinds from construction on).
 */
class SLPlayer {
public:
    /// The row's "Industry" and "Science" numbers are booked into the budget through the shares the
    /// peace budget texts give; the shifts are drawn from the session's random numbers.
    SLPlayer(int id, const OIP::IAttribute* row);
    virtual ~SLPlayer();
    SLPlayer(const SLPlayer&) = delete;
    SLPlayer& operator=(const SLPlayer&) = delete;

    int getId() const { return m_id; }
    /// The row's key: the nation key, "Rebel" or "Neutral".
    const std::string& getNationKey() const { return m_nation; }
    /// The display name: the string-table text of "IDS_NATION_" + the nation key.
    const std::wstring& getName() const { return m_name; }
    const OIP::IAttribute* getParams() const { return m_row; }
    /**
     * The nation whose squad templates (the "Nation" of the "Units" rows, the battles' nations)
     * this player builds: the row's "UnitsNation", or the nation key when the row names none.
     */
    std::string getUnitsNation() const;
    bool isRebel() const { return m_nation == "Rebel"; }
    bool isNeutral() const { return m_nation == "Neutral"; }
    bool isAlive() const { return IsAlive; }
    /// The player sits at this computer (the players manager's local player).
    bool isMyPlayer() const;
    /// The computer plays it: any other player, or the local one while its AI is switched on.
    bool isAIControlled() const;

    /// The name of the map-token picture of this player's persons: the nation's "PersonChip"; "no_chip" without one.
    std::string getPersonChip() const;
    const Colour& getColour() const { return m_colour; }
    int getRating() const { return m_rating; }
    /// The largest size of a rating: far over any campaign's, and room for the balance of many against one.
    static constexpr int kMaxRating = 1000000000;

    // Persons and prisoners, by id; the main person stands first.
    const std::vector<int>& getPersons() const { return m_persons; }
    std::vector<int>& persons() { return m_persons; }
    const std::vector<int>& getCaptives() const { return m_captives; }
    std::vector<int>& captives() { return m_captives; }

    // Cities, by name (the cities themselves belong to the city manager).
    const std::vector<std::string>& getCityNames() const { return m_cities; }
    void addCity(const std::string& name) { m_cities.push_back(name); }
    /// Removes every entry of that name.
    void removeCity(const std::string& name);
    /// The ids of the player's cities that the cities know, in list order.
    std::vector<int> getCities() const;
    /// The nearest city to the point (by the length of the land route, else by straight distance; ties: the first); −1 without cities.
    int getNearestCity(const Vector3& point, bool byPath) const;
    int countCitiesWithBuilding(const std::string& building) const;
    /// The sum of the population factors of the cities the player owns, each truncated first.
    int getPopulation() const;

    /**
     * The player's "Player" node of a battle's hand-over tree (made when missing, kept): "Nation",
     * "MyPlayer" (whether it is the level's player for the battle), "SLId".
     */
    void writeBattleInfo(const AttrHolder& node, bool myPlayer);
    const AttrHolder& getBattleNode() const { return m_battleNode; }

    // Resources (resource 0 industry, 1 science; item 0 the total).
    /// The item, or 0 for the local player playing by hand while its AI does not spend by items.
    int effectiveBudgetItem(int item) const;
    float getResource(int resource, int item) const;
    void addResource(int resource, float amount, int item);
    /// The fortification item (or the total, by the rule above) pays a fortification's industry cost.
    bool canAffordFortification() const;
    /**
     * For the local player: 0 when it has no city with a "Shipyard" (rich and poor 0); otherwise the
     * exchange factor for its shipyard count (at most 4), with its richer resource and the amounts.
     */
    float getExchangeFactor(float& rich, float& poor, bool& industryIsRicher) const;
    /// The main bar's balance button for the local player, whatever player it is asked of.
    void checkResourcesDisbalance() const;

    // Relations of this player towards another.
    bool isEnemy(int other) const;
    bool isAlly(int other) const;
    bool isNeutralTo(int other) const;
    bool hasEnemies() const;
    /// The rating minus the ratings of every player whose relation towards this one is Opponents.
    int getRatingBalance() const;

    void updateRating();
    /// Every army's day.
    void updateArmies(bool replenish);
    /// A living player without cities dies; answers whether it lives.
    bool checkAlive();
    int getMainPerson() const { return MainPersonId; }
    /// Names the main person by id without any rule (a new game's start, tests): it moves to the front.
    void setMainPerson(int personId);

    // Hiring, the main person and prisoners (SLPlayerPersons.cpp). Persons are looked up by id in
    // the person manager; an id it does not know is passed over.
    /// The person with id MainPersonId; null when there is none.
    SLPerson* findMainPerson() const;
    /// The person of that key when it is in play and in this player's list; null otherwise.
    SLPerson* getPerson(const std::string& key) const;
    /// The row's "IsPersonHiring" (true when missing) and room below `ai_slMaxHiredPersons`.
    bool canHirePerson() const;
    /// Not a dissident of the political system, a price that is not negative, no other nation's person only.
    bool canHire(const SLPerson* person) const;
    /// The person serves this player from the position on; other players' pending hires of it are withdrawn.
    void hirePerson(SLPerson* person, const Vector3& position);
    /// The person leaves the list; the main person's leaving asks for a new one, or ends in Anarchism.
    void removePerson(int personId);
    /// The person leaves the list and the game; not the main person while the change is blocked.
    void dischargePerson(SLPerson* person);
    /// A "Leader" of the list becomes the main person, first in the list; its political type becomes the system's.
    void setMainPerson(SLPerson* person);
    /// The timer "MainPersonChangeBlocking" runs and there is a main person (the local player is told until when).
    bool isMainPersonChangeBlocked() const;
    /**
     * Sends the persons that stand in the land of `ownerId` (in the zone of `zoneCityId` only, unless
     * it is −1) back to `homeCityId` (−1: each to its nearest city) at once; persons at sea stay. In
     * a land whose owner is hostile to this player, persons with squads and spies stay where they are.
     * Otherwise a person goes home when the owner is this player's enemy or ally, when it has squads,
     * or when it is neither armed, a spy nor immune; a diplomat (immune) in a neutral land stays.
     * Nothing happens before the player is prepared. A Neutral player without cities instead
     * disbands its persons' armies and discharges them all.
     */
    void teleportPersonsToHome(int ownerId, int zoneCityId, int homeCityId);
    /// The person stops and becomes this player's prisoner; false when it was one already.
    bool addCaptive(SLPerson* person);
    void removeCaptive(int personId);
    /**
     * The city a person freed near the object goes to: the city of the object's zone, then its
     * neighbours (last first); the first this player or an ally owns. With `person`, a city nearer
     * to it than its largest army radius is passed over. −1 for none.
     */
    int findRefugeCity(const SLMovableGameObject& object, const SLPerson* person) const;
    /// The captive escapes to a refuge city of its owner, by a chance of its total level × 0.04.
    bool tryRunAwayFromFate(SLPerson* captive);
    void executeCaptive(SLPerson* captive);
    void pardonCaptive(SLPerson* captive);
    void setWatchByPerson(SLPerson* captive);
    void hireCaptive(SLPerson* captive);
    /// The computer decides every captive's fate by chance; the local player's window opens for its choice.
    void processCaptives();
    /// A message about the person to the local player, when it or the person's owner is concerned and its AI is off.
    void showPersonMessage(const std::string& textKey, const SLPerson& person) const;
    /// The strategic AI log's line "0", TAB, the nation key, TAB, the text.
    void writeAILog(const std::string& text) const;

    // Persons on land that changes hands (SLPlayerPersons.cpp); nothing before the player is prepared.
    /**
     * This player's persons standing on the land of `territoryOwnerId` (only those in the zone of
     * `zoneCityId` when it is 0 or more; none at sea) leave it: at war, an unarmed person without a
     * spy ability is taken prisoner by a chance of its level rating; the rest of an enemy's or
     * ally's persons go back to `returnCityId` (−1: the nearest own city); on neutral terms only the
     * armed, and the persons with neither spy ability nor immunity, go back. A "Neutral" player left
     * without cities disbands and discharges every person instead.
     */
    void expelPersons(int territoryOwnerId, int zoneCityId, int returnCityId);
    /// The city changed hands to `newOwner`: this player's persons in its zone leave the new owner's land.
    void onCityCaptured(int newOwner, int cityId) { expelPersons(newOwner, cityId, -1); }
    /// Every person of this player that attacks a city of `playerId`, or a person of it (or one gone), stops.
    void stopAttacksOn(int playerId);
    /// Terms with `playerId` changed: this player's persons on its land, in every zone, leave it by the rules of
    /// `expelPersons`, and every attack on it stops.
    void leaveTerritoryOf(int playerId);
    /// Shows or hides the drawn path of every person of this player but the first one it has selected.
    void showUnselectedPaths(bool on);

    SLBudget& getBudget() { return m_budget; }
    const SLBudget& getBudget() const { return m_budget; }
    SLPlayerFactors& getFactors() { return m_factors; }
    const SLPlayerFactors& getFactors() const { return m_factors; }
    SLDailyProcessesQueue<SLPlayer, SLPlayerCommand>& getDailyProcesses() { return *m_dailyProcesses; }
    /// The registry of query prototypes and the queue of the player's pending queries (a technology waiting for money).
    SLGlobalConstructionStack& getGlobalConstructionStack() { return *m_globalStack; }
    /// The player's own stack that its queries belong to.
    SLPlayerConstructionStack& getLocalConstructionStack() { return *m_localStack; }

    /// The first timer of the day-process queue with that name; null when none.
    class SLPlayerTimerCmd* getTimer(const std::string& name) const;
    /// A new timer of `days` days that calls the Lua global `function` with `params` when it runs out.
    void addTimer(const std::string& name, int days, const std::string& function, const LuaPlus::LuaObject& params);
    /// Removes every timer of that name; the number removed.
    int removeTimer(const std::string& name);

    /// Per frame.
    void update();
    /// The player's day (a living player only): the steps of the day chain in their order.
    void dailyUpdate(int day);
    /// Once after creation or loading.
    void prepare(bool skipBonus);
    bool isPrepared() const { return m_prepared; }
    /// Alive → dead, final: IsAlive cleared, then onDeath.
    void makeDead();

    /// Writes "Player_<id>" into the players manager's node.
    void store(const AttrHolder& managerNode) const;
    /// Reads "Player_<id>"; false when that node is missing. A part that fails is logged and loading goes on.
    bool load(const AttrHolder& managerNode);

    int MainPersonId = -1;
    bool IsAlive = true;
    int CurrentDay = 0;       ///< construction signal for the global construction stack; saved
    int WeekRndShift = 0;     ///< phase of the weekly work: the id
    int MonthRndShift = 0;    ///< 0..29
    int YearRndShift = 0;     ///< 0..364
    int ArmySquadsLimit = 50;
    /// Days a rebel city of this player waits beyond `ai_slRebelToNeutralCityDuration`: 0..29, fixed by the nation key.
    int RebelDelay = 0;

protected:
    /// Construction cleared, persons out of the game, the local player's selection dropped or the
    /// others' defeat announced, the defeat window while the local AI is off. Not for "Rebel" and "Neutral".
    virtual void onDeath();

private:
    int m_id;
    const OIP::IAttribute* m_row;
    std::string m_nation;
    std::wstring m_name;
    bool m_prepared = false;
    Colour m_colour{1, 1, 1, 1};
    int m_rating = 0;
    std::vector<int> m_persons;
    std::vector<int> m_captives;
    std::vector<std::string> m_cities;
    AttrHolder m_battleNode;
    SLBudget m_budget;
    SLPlayerFactors m_factors;
    std::unique_ptr<SLDailyProcessesQueue<SLPlayer, SLPlayerCommand>> m_dailyProcesses;
    std::unique_ptr<SLGlobalConstructionStack> m_globalStack;
    std::unique_ptr<SLPlayerConstructionStack> m_localStack;
};

/** A player's day timer ("SLPlayerTimerCmd"): one step per day of its player; re-created from saves by its type name. */
class SLPlayerTimerCmd : public SLPlayerCommand, public SLTimerCmd {
public:
    SLPlayerTimerCmd() = default;
    SLPlayerTimerCmd(std::string name, int duration, std::string function, LuaPlus::LuaObject params)
        : SLTimerCmd(std::move(name), duration, std::move(function), std::move(params))
    {
    }

    int update() override { return tick() ? 1 : 0; }
    const char* getType() const override { return "SLPlayerTimerCmd"; }
    void save(const AttrHolder& attr) override;
    bool load(const AttrHolder& attr) override;
};
