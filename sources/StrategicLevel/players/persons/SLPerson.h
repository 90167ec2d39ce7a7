/** @file SLPerson.h A person of the strategic campaign: a general, leader, spy or other figure. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "StrategicLevel/map/objects/SLGameObject.h"
#include "StrategicLevel/map/objects/SLMovableGameObject.h"
#include "StrategicLevel/players/days/SLDailyProcesses.h"
#include "StrategicLevel/players/economy/SLFactors.h"
#include "core/diag/VerboseObject.h"
#include "engine/command/ObjectCommand.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class SLAttackPersonActionCmd;
class SLPerson;
class SLPersonAbilities;
class SLPlayer;
class RecordFields;
struct SLTaskAI;
using SLPersonCommand = ObjectCommand<SLPerson>;

/**
 * A person's voyage: the sea path from a departure port to a landing port, sailed point by point
 * (one step of the person's speed factor × its owner's sea speed factor per person update, that is
 * per game step), then the landing in the port with the border rules.
 *
 * Owns: its path dots.
 */
class SLSeaTravel {
public:
    /// The dots of the route at sea (data/Textures/Rings).
    static constexpr const char* kLineTexture = "st_path_point_blue.tga";

    explicit SLSeaTravel(SLPerson& person);
    ~SLSeaTravel();
    SLSeaTravel(const SLSeaTravel&) = delete;
    SLSeaTravel& operator=(const SLSeaTravel&) = delete;

    /// The sea points of the stored path from one port to the other; false when there is none.
    bool buildSeaPath(int departureCity, int landingCity);
    bool enterSeaMode(int departureCity, int landingCity);
    void leaveSeaMode();
    /// The share of the army a foreign naval base sinks as the fleet lands under its guns.
    static constexpr float kNavalBaseLoss = 0.3f;
    /// One voyage step (nothing when not at sea).
    void update();
    void setVisible(bool visible);
    /// The port a voyage about to be ordered will land in (until the voyage starts or ends).
    void setLandingPort(int city) { m_landing = city; }
    /// A voyage resumed from a save: the boat is put back and the points it had passed are dropped.
    void resumeAt(const Vector3& boat);
    /// The port where the last sea crossing of the route to the point ends; −1 when the route has no sea leg.
    int findLandingPort(const Vector3& point) const;
    /**
     * The nearest port the person can walk to without a long detour: ports by straight distance,
     * the first whose land route is at most 1.5 times that distance; else the reachable port with
     * the shortest route; −1 when no port is reachable.
     */
    int findNearestPort() const;
    /// Lays out the walk from the landing port to the point, after the voyage (nothing without a landing port).
    void showLandLeg(const Vector3& point);
    /// A route at sea to show from a start point, in place of the sea points (nothing is ordered by it).
    void setSeaPath(const Vector3& start, const std::vector<Vector3>& points);
    SLPathRO& getLandLine() const { return *m_landLine; }
    SLPathRO& getSeaLine() const { return *m_line; }

    bool isSeaMode() const { return m_seaMode; }
    int getDeparturePort() const { return m_departure; }
    int getLandingPort() const { return m_landing; }
    const Vector3& getBoatPos() const { return m_boat; }
    const std::vector<Vector3>& getSeaPoints() const { return m_points; }

private:
    /// The landing port is a foreign, unallied city's naval base out of reach by land, and the person has squads.
    bool landsUnderNavalGuns(int landing) const;

    SLPerson& m_person;
    std::unique_ptr<class SLPathRO> m_line;
    std::unique_ptr<class SLPathRO> m_landLine;
    bool m_seaMode = false;
    int m_departure = -1;
    int m_landing = -1;
    std::vector<Vector3> m_points;
    Vector3 m_boat{0, 0, 0};
};

/**
 * A person of the campaign, made by the person manager from its entry in the "StrategicPerson"
 * table (the entry's name is the person's key). Free (no owner), in play (owner, in game) or dead;
 * players hire free persons and list them by id, the manager owns them all.
 *
 * In play a person walks its path one step a game step, runs its action queue every third step,
 * alarms the owner of a foreign territory it stands in every fortieth, sails when at sea, and keeps
 * for each of its professions the list of cities inside that profession's radius (Lua hooks on
 * entry and exit). Every position change passes the border rules (stand, stop or refuse with a
 * question), and each player sees it or not by the visibility rules.
 *
 * Owns: its abilities, factors, action queue, day-process queue and sea travel; its token through
 * the token manager and its info panel through the info panel manager.
 */
class SLPerson : public SLMovableGameObject, public SLGameObject, public SLMilitaryObject, public VerboseObject {
public:
    enum Flags : unsigned {
        FlagFortBuilding = 0x1, FlagLevelUpEffect = 0x2, FlagNeutralCrossing = 0x4, FlagQuestLock = 0x8,
        FlagImmunity = 0x10, FlagScienceFactor = 0x20, FlagQuestPerson = 0x40, FlagOrder = 0x100,
        FlagMoveDisabled = 0x200, FlagGuard = 0x400, FlagWatch = 0x800, FlagCanUpgrade = 0x1000, FlagCastEffect = 0x2000,
    };

    SLPerson(int id, const OIP::IAttribute* entry);
    ~SLPerson() override;

    int getId() const { return m_id; }
    /// The key: the name of the persons-table entry; empty without one.
    const std::string& getKey() const { return m_key; }
    const OIP::IAttribute* getParams() const { return m_params; }
    bool isConstructed() const { return m_constructed; }
    /// While its save is read (Lua hooks stay silent: the objects they would see are half loaded).
    bool isLoading() const { return m_loading; }
    SLPlayer* getPlayer() const { return m_player; }
    int getPlayerId() const;
    bool isInGame() const { return m_inGame; }
    bool isDead() const { return m_isDead; }
    const std::string& getNation() const { return m_nation; }
    int getPoliticType() const { return m_politicType; }
    const GameDate& getBirthDate() const { return m_birth; }
    const GameDate& getDeathDate() const { return m_death; }
    const std::string& getPortraitFile() const { return m_portrait; }
    SLPersonAbilities& getAbilities() { return *m_abilities; }
    const SLPersonAbilities& getAbilities() const { return *m_abilities; }
    SLPersonFactors& getFactors() { return m_factors; }
    const SLPersonFactors& getFactors() const { return m_factors; }
    ObjectCmdQueue<SLPerson>& getActions() { return *m_actions; }
    /// The day-based processes (timers, watches), stepped once per day of the person.
    SLDailyProcessesQueue<SLPerson, SLPersonCommand>& getDailyProcesses() { return *m_dailyProcesses; }
    SLSeaTravel& getSeaTravel() { return *m_sea; }
    bool isSeaMode() const { return m_sea->isSeaMode(); }
    unsigned getFlags() const { return m_flags; }
    bool hasFlag(unsigned flag) const { return (m_flags & flag) != 0; }
    void setFlag(unsigned flag, bool on) { m_flags = on ? m_flags | flag : m_flags & ~flag; }
    float getAntiKillerFactor() const { return m_antiKiller; }
    void setAntiKillerFactor(float factor) { m_antiKiller = factor; }
    const std::string& getSelectedEffect() const { return m_effectSel; }
    const std::string& getUnselectedEffect() const { return m_effectUnsel; }

    // Owner and state.
    void setPlayer(SLPlayer* player);
    void removeFromGame();
    void setPersonDead();
    /// Its owner lets it go, then it dies.
    void killSelf();
    /// Clears only the dead bit: the person stays out of play.
    void backToLife() { m_isDead = false; }
    void clearOwnerAndTask()
    {
        m_player = nullptr;
        m_task = nullptr;
    }

    // Queries.
    bool isMainPerson() const;
    /// Its army holds a squad (the armies answer through their face).
    bool hasSquads() const;
    bool isArmedOrSpy() const;
    bool isArmedOrProtected() const { return isArmedOrSpy() || hasFlag(FlagImmunity); }
    bool canMove() const { return !hasFlag(FlagMoveDisabled); }
    bool isForQuest() const { return hasFlag(FlagQuestPerson); }
    bool isLeader() const;
    /// Total level ÷ `ai_slPersonMaxLevel` × 2 + 0.5; 0.5 while the maximum is not positive.
    float getLevelRating() const;
    /// The largest ring of an "IsArmy" profession, truncated; −1 without one.
    int getMaxArmyRadius(std::string* profession = nullptr) const;
    AbstractCommand* findTimer(const std::string& name, int playerId) const override;
    /// Whether an "IsArmy" profession asked for an army (the armies make it when they exist).
    bool wantsArmy() const { return m_wantsArmy; }

    // Names and price.
    std::wstring getLocalizedName(bool biography) const;
    std::wstring getFullName() const;
    /// The short name: the first name's initial, ". ", the surname.
    std::wstring getName() const override;
    float getHiringCost(const SLPlayer* player) const;

    // The AI task (the war AI owns it).
    SLTaskAI* getTaskAI() const { return m_task; }
    /// Drops the old task at the war AI and takes the new one, with their AI log lines.
    void setTaskAI(SLTaskAI* task);

    // Programs of commands in the action queue.
    /// The owner turns hostile to the player before an attack (alliances end, Neutral's relations suffer).
    void declareWar(int playerId);
    /// Walk to the city, then attack it unless it changed hands; a computer player's war AI builds its own. False: no army profession or no way there.
    bool addAttackCityAction(int cityId);
    /// As the attack on a city, aimed at its fortification (no AI branch).
    bool addAttackFortAction(int cityId);
    /// Follow the target and attack it on contact; null when refused (at sea, no army profession, or nothing runs for the local player).
    SLAttackPersonActionCmd* addAttackPersonAction(SLPerson* target);
    /// Walk to the person, or to the city (its fortification when `fortification`), then exchange squads there.
    void addForcesExchangeActions(SLPerson* target, int cityId, bool fortification, int tolerance);
    /// An idle computer person in enemy land walks to its owner's nearest city.
    void goToHome();
    /// Placed at once in the city (−1: the owner's nearest).
    void returnToCity(int cityId);
    bool canStartFortification() const;
    bool startFortification();
    void cancelFortification();

    // Per frame and per day.
    /// The game-step counter of the last update (commands throttle themselves by it).
    int getStep() const { return m_lastStep; }
    /// `step`: the game-step counter (the action queue every third step, the territory alarm every fortieth).
    void update(int step);
    void update() override { update(m_lastStep + 1); }
    void dailyUpdate(int day);
    void stop() override;
    float getSpeedFactor() const override;
    void onStop() override;
    SLFish* createFish() override;
    /// The border rules, then the position change; a refused point leaves the person where it stands.
    void setPos(const Vector3& point) override;
    /// Places the person without border rules (loads, returns to a city).
    void placeAt(const Vector3& point);
    bool findPath(const Vector3& to, bool quiet) override;
    void select() override;
    void deselect() override;
    /// Runs when the person starts a move by order.
    void onMove();
    void setTokenVisible(bool visible);
    /**
     * The hover highlight: nothing without a token or while a level-up or cast effect plays; the
     * token stays lit while the person is selected. The map's person figures are outlines drawn
     * without effects, so the highlight is their outline's colour.
     */
    void setHighlighted(bool on);
    bool isHighlighted() const { return m_highlighted; }
    static constexpr uint32_t kPlainOutline = 0xFFFFFFFFu, kHighlightOutline = 0xFFFFD840u;

    // Radiuses.
    void updateCitiesInRadiuses();
    void clearCitiesInRadiuses() { m_citiesInRadiuses.clear(); }
    bool isCityInRadius(int city, const std::string& profession) const;
    const std::map<std::string, std::vector<int>>& getCitiesInRadiuses() const { return m_citiesInRadiuses; }
    bool isPointInRing(const std::string& ring, const Vector3& point) const;
    bool isPointInMaxRadius(const Vector3& point) const;

    // Territory and visibility.
    /// Accept, stop or refuse a point by the owner's relations with the land's owner.
    enum BorderAnswer { Accept, Stop, Refuse };
    BorderAnswer checkBorder(const Vector3& point);
    bool canMoveOnTerritory(const Vector3& point, bool quiet) const;
    /// Fills the map's territory rules for this person's search; true when they differ from the reset ones.
    bool setupTerritoryPassability() const;
    bool findRoute(const Vector3& from, const Vector3& to, std::vector<Vector3>* route, bool quiet) const;
    bool checkPathTo(const Vector3& to, int mode) const;
    /// The length of the route the city-route search takes to the point under this person's territory rules; −1 for none.
    float getPathLengthTo(const Vector3& to, int mode) const;
    /// Clears the action queue for a new program; a command running now is left to finish its update.
    void clearActionsForProgram();
    bool isVisibleForPlayer(const SLPlayer* viewer, bool ignoreRevealAll) const;

    // Sea.
    /**
     * Walks to the departure port of the first sea crossing towards the city and sails from there,
     * unless the landing port changed hands on the way: a program in `queue` (null: the action
     * queue, which then runs once). False when there is no such voyage.
     */
    bool moveToCityBySea(int landingCity, AbstractCmdQueue* queue = nullptr);
    /// The voyage towards the port where the route to the point lands.
    bool moveToPointBySea(const Vector3& point, AbstractCmdQueue& queue);
    /// A land route to the city, else the voyage; false when neither exists.
    bool canReachCity(int city);

    // Abilities' calls.
    void onArmyProfession() { m_wantsArmy = true; }
    /// A profession rose a level: the local player's own persons sound "Level-up" once made and not loading.
    void onLevelUp(const std::string& profession);
    /// The person's map token plays "PersonLevelUp" for 3 seconds.
    void playLevelUpAnimation() const;
    /// The person's map token shows that a skill was cast: "PersonCast" for 3 seconds.
    void flashCast() const;

    void store(const AttrHolder& parent) const override;
    bool load(const AttrHolder& node) override;

    /// Shown on the map to everyone whatever the rules (the developer's view).
    static bool s_revealAll;
    /// While its destructor runs (commands leave it alone then).
    bool isBeingDestroyed() const { return m_destroying; }

private:
    /// A skill-radius hook with the person's and the city's script objects and the profession (nothing without the person script class).
    void radiusHook(const char* hook, int city, const std::string& profession);
    void changePosition(const Vector3& point);
    /// Appends the common shape: walk (or stop when the city changes hands), then the action unless the walk gave up.
    void queueProgram(class SLGoToPointActionCmd* go, int watchedCity, int watchedOwner, AbstractCommand* action, AbstractCmdQueue& queue);
    /// The base data in its stored order, for both the save and the load; whether the person was in the game goes
    /// through inGame.
    RecordFields savedFields(bool& inGame);

    int m_id;
    bool m_constructed = false;
    bool m_loading = false;
    const OIP::IAttribute* m_params;
    std::string m_key;
    SLPlayer* m_player = nullptr;
    int m_politicType = 0;
    bool m_inGame = false;
    bool m_isDead = false;
    std::map<std::string, std::vector<int>> m_citiesInRadiuses;
    std::unique_ptr<SLPersonAbilities> m_abilities;
    bool m_highlighted = false;
    std::string m_effectSel = "PersonHilite";
    std::string m_effectUnsel;
    unsigned m_flags = 0;
    float m_antiKiller = 1.0f;
    std::unique_ptr<SLDailyProcessesQueue<SLPerson, SLPersonCommand>> m_dailyProcesses;
    std::unique_ptr<ObjectCmdQueue<SLPerson>> m_actions;
    bool m_clearActionsPending = false;
    bool m_updatingActions = false;
    std::unique_ptr<SLSeaTravel> m_sea;
    SLPersonFactors m_factors;
    std::string m_nation;
    float m_expGrowingCoef = 1.0f;
    GameDate m_birth;
    GameDate m_death;
    std::string m_portrait;
    bool m_wantsArmy = false;
    int m_lastStep = 0;
    SLTaskAI* m_task = nullptr;  ///< not owned
    bool m_destroying = false;
};
