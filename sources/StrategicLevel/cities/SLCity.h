/** @file SLCity.h One city of the strategic map: its factors, owner, day-based commands, its day and its save. */
#pragma once

#include "StrategicLevel/cities/CCityFactors.h"
#include "StrategicLevel/cities/SLCityCommands.h"
#include "StrategicLevel/cities/politics/SLCityPolitics.h"
#include "StrategicLevel/map/objects/SLGameObject.h"
#include "core/maths/Vector.h"
#include "engine/script/LuaObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class SLCityWorld;
class SLPerson;
class SLPlayer;

/**
 * A city, made by the city manager from its entry under "StrategicCitiesStartParams" (its name is
 * the entry's key, its id its index among the entries) and placed where its map object stands.
 *
 * It holds its skills influences (SLGameObject), its factors, its owner (a player id, −1 for none) and the owner before a rebellion, its
 * epidemic, its automatic-building switch, its hilite and flashing, and its day-process queue of
 * agents and timers, and its politics (SLCityPolitics). Its construction stack, buildings and
 * fortification are reached through SLCityPartsFace, which also keeps their parts of the save.
 *
 * The day (dailyUpdate) with the strategic day number: construction, the day's income, the day's
 * population change, on the city's weekly day its politics, rebellion check, separatism and the
 * local player's automatic building, the rebel checks, the fortification and the day-process
 * queue. A city without owner (its start nation names no player) runs only its fortification and
 * its queue: nobody earns from it and its population stays.
 *
 * Owns: its factors, its politics and its day-process queue; its script object (made once, forgotten with it).
 */
class SLCity : public SLGameObject {
public:
    /// Flag bit of `Flags`: the city's token is hilited.
    static constexpr uint32_t kHiliteFlag = 2;
    /// The rim of the token's disc, hilited or not (ARGB).
    static constexpr uint32_t kHiliteRim = 0xFFFFF0A0u, kPlainRim = 0xFF101010u;

    /**
     * Start "Population" (clamped to [0, 10000]), "ProductionSpeed" (as given) and "Separatism"
     * (clamped to [0, 100]) override the factor defaults; an absent one counts as 0. A negative
     * population is taken as 0 with a WARNING naming the city.
     */
    SLCity(SLCityWorld& world, int id, const OIP::IAttribute* params, const Vector3& position);
    ~SLCity() override;
    SLCity(const SLCity&) = delete;
    SLCity& operator=(const SLCity&) = delete;

    /// A new game: the start owner (the player whose key is "Nation") and the start "Buildings".
    void initFromStartData();

    /// What the city, its politics and its commands reach of the campaign.
    SLCityWorld& world() const { return m_world; }
    int getId() const { return Id; }
    /// Its start set-up is done (a new game's start owner and buildings, or a load).
    bool isPlaced() const { return IsPlaced; }
    const std::string& getKeyName() const { return Name; }
    const std::wstring& getName() const { return LocalizedName; }
    const OIP::IAttribute* getParams() const { return ParamsNode; }
    const Vector3& getPos() const { return m_position; }
    const std::string& getZoneId() const { return ZoneId; }
    const std::string& getCityType() const { return CityType; }
    bool isPort() const { return m_port; }
    std::string getTacticMap() const;
    CCityFactors& getFactors() { return Factors; }
    SLCityPolitics& getPolitics() { return *Politics; }
    const SLCityPolitics& getPolitics() const { return *Politics; }
    const CCityFactors& getFactors() const { return Factors; }
    SLPlayer* getPlayer() const;
    LuaPlus::LuaObject getScriptObject();
    /// The factor record as Lua sees it (SCCityFactors); nil without the script class.
    LuaPlus::LuaObject getFactorsScriptObject();

    /// LifeQuality × clamp(BonusLifeQuality, 0, 200) × 0.01.
    float getRealLifeQuality() const;
    /// Population × 0.0004, raised to 0.05 without an epidemic; times LifeQuality × 0.01 unless bare.
    float getGrowthRate(bool bare) const;
    /// max(0, BonusEpidemic − BonusLifeQuality × LifeQuality × 0.01) × 0.01.
    float getEpidemicChance() const;

    /**
     * The persons in the game whose zone city is this one: the player's (every player's when
     * negative), players in their order, each one's persons in its order.
     */
    std::vector<SLPerson*> getPersonsInZone(int playerId) const;
    /// min(garrison limit, 50) − the garrison's squads − the squads on order; may be negative.
    int getFreeGarrisonPlaces() const;
    /// The city may order a squad of the template now (room, money, people) and builds its kind (its building, its owner).
    bool canBuildSquad(const std::string& templateName) const;
    /// Appends each construction type of which the owner's nation has a template this city may build, in the types' order.
    void getBuildableSquadTemplates(std::vector<std::string>& out) const;
    /// Adds 1 under the squad type of every garrison squad and of every squad on order.
    void countSquadsByType(std::map<std::string, int>& counts) const;
    /**
     * A squad of the garrison leaves the game: taken out of the garrison, its people go back to the
     * city (the population held to [0, 10000]) and it is deleted. False, and nothing changes, for a
     * squad the garrison does not hold.
     */
    bool dismissSquad(class SLSquad* squad);
    /**
     * The persons' skill hooks for this city, as if each person in the game that has it in a
     * profession's radius had left it ("sl_skills_on_city_going_out_from_radius") and/or entered it
     * again ("sl_skills_on_city_entry_in_radius"); each hook gets the person's and the city's
     * script objects and the profession's name. Persons in the person manager's order, their
     * professions in theirs, both hooks of a pair before the next pair; a hook that fails ends it.
     */
    void runRadiusHooks(bool goingOut, bool entry);
    /// A city whose zone borders this one's belongs to the player.
    bool hasBordersOn(int playerId) const;
    /// The city's node in the route graph has a sea edge (false without a node).
    bool isSeaCity() const;

    /**
     * Appends the squads in the city's reach: its finished fortification's, then those of every
     * person of the owner in the game, with an army and not at sea, standing closer than its army
     * radius (none for a city without owner).
     */
    void collectSquadsInReach(std::vector<class SLSquad*>& out) const;

    /// The city's map token (a slot of the token manager); −1 while it has none.
    int getTokenSlot() const { return m_tokenSlot; }
    void setTokenSlot(int slot) { m_tokenSlot = slot; }

    /// A new owner at the start of a game: the player's city list and the owner fields, nothing else.
    void setStartOwner(int playerId);

    // The day.
    void dailyUpdate(int day);
    void updateResources();
    void updatePopulation();
    float calcDeltaPopulation();
    void updateFactors();
    void updateRebellion();
    float getRealWeekIndustry() const;
    float getRealWeekEducation() const;
    /// The bonus a Communist player's main person with a "Leader" level above 5 gives its cities.
    int GetLeaderBonus(const SLPlayer* player) const;
    void startEpidemic(int day);
    void stopEpidemic();
    bool isEpidemic() const { return IsEpidemic; }
    int getEpidemicStartTime() const { return EpidemicStartTime; }

    // Hilite and flashing; `now` is a millisecond tick.
    void setHilite(bool on);
    bool isHilited() const { return (Flags & kHiliteFlag) != 0; }
    void select();
    void deselect();
    bool isSelected() const { return IsSelected; }
    void setFlashing(bool on, uint32_t now);
    void updateFlashing(uint32_t now, bool underCursor);
    bool isFlashing() const { return IsFlashing; }

    // Agents and timers of the day-process queue.
    /// A player's agent, unless a "Purge" timer runs or the city holds one of that player already.
    void addAgent(int playerId);
    /// Whether the city holds an agent of the player (of anyone for −1).
    bool hasAgent(int playerId) const;
    void removeAgent(int playerId);
    void removeAllAgents();
    /// Appends the timer (null: nothing); the city takes it.
    void addTimer(SLCityTimerCmd* timer);
    /// The first timer of that name of the player (of anyone for −1).
    SLCityTimerCmd* findTimer(const std::string& name, int playerId) const override;
    std::vector<SLCityTimerCmd*> getTimers() const;
    void removeTimer(const std::string& name, int playerId);
    SLDailyProcessesQueue<SLCity, SLCityCommand>& getDailyQueue() { return *DailyQueue; }

    /// The city click script of game messages: sl_game_msg_log_on_city_name_click("<Name>").
    std::string getClickScript() const;
    /// The select script: a TAB, then SL:get_my_player():select_city("<Name>",false).
    std::string getSelectScript() const;

    /// Writes the city's node: "SLCity", "SkillsInfluences", "CityFactors", the parts, "Flags", "SLDailyProcessesQueue".
    void store(const AttrHolder& node) const override;
    /**
     * Reads what store wrote (or the keyed form of "SLCity"). A part that fails is logged and the
     * rest loads; an owner id that names no player becomes −1 (WARNING naming the city and field).
     * False only for a null node.
     */
    bool load(const AttrHolder& node) override;

    // The city's state, by its save keys.
    int PlayerId = -1;
    int OldPlayerId = -1;
    int PlayerChangingDay = -1;  ///< 0 at an owner change, one less each day: −value is the days since
    int GameState = 0;           ///< 1 while in rebellion
    std::string Nation;
    bool IsEpidemic = false;
    int EpidemicStartTime = 0;
    bool IsAutoBuilding = true;
    std::string mBuildingForAIBuilding;
    uint32_t Flags = 0;

private:
    void serializeStateStore(const AttrHolder& node) const;
    void serializeStateLoad(const AttrHolder& node);
    void checkOwnerIds();
    void distributeIncome(float industry, float education);
    void tellEpidemic(bool start);
    float weekIncome(float base, float cityBonus, int factor, float bonusMax) const;

    SLCityWorld& m_world;
    int Id;
    bool IsPlaced = false;
    const OIP::IAttribute* ParamsNode;
    CCityFactors Factors;
    std::string Name;
    std::wstring LocalizedName;
    std::string CityType;
    std::string ZoneId;
    Vector3 m_position;
    bool m_port = false;
    int m_tokenSlot = -1;
    bool IsSelected = false;
    bool IsFlashing = false;
    int FlashPeriod = 0;
    uint32_t FlashLastToggle = 0;
    int FlashDuration = 0;
    uint32_t FlashStart = 0;
    std::unique_ptr<SLCityPolitics> Politics;
    std::unique_ptr<SLDailyProcessesQueue<SLCity, SLCityCommand>> DailyQueue;
    LuaPlus::LuaObject ScriptObject;
    bool m_hasScriptObject = false;
    bool m_factorsShown = false;  ///< a factor object was handed out: forgotten with the city
};
