/** @file CommandFaces.h What the persons' commands reach of the battles, the war AI, the armies, the fortifications, diplomacy and the interface before they exist. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"
#include "engine/script/LuaObject.h"

#include <string>
#include <vector>

class SLArmy;

/**
 * The faces below stand for the subsystems a person's commands call into once the person has
 * arrived: the battle manager, the war AI with its forces provider, the armies, the fortifications,
 * the diplomacy that declares wars, and the windows. Each subsystem implements its face and
 * installs itself when it is built; until then `get()` answers with the null object, which records
 * every call, answers "none" and changes nothing. Installers keep ownership and uninstall before
 * they die. Main thread only.
 */

/// The type of a war AI's task: 0 "ttAttackCity" .. 8 "ttMinister".
enum SLTaskType {
    ttAttackCity = 0, ttAttackPerson, ttDissentChange, ttFort, ttApplySkill, ttForcesRedeployment, ttReinforcement,
    ttAgitation, ttMinister,
};
/// The name of a task type; "ttInvalid" for any other number.
const char* GetTaskTypeName(int type);

/**
 * The default priority of a task type: 2 ttAttackCity, 3 ttAttackPerson and ttReinforcement,
 * 1 ttFort, ttApplySkill and ttForcesRedeployment, 0 the agents' and ttDissentChange; −1 for any
 * other number (the placeholder type 10 of a task being loaded, or a damaged one), which ranks
 * below every type.
 */
int GetTaskDefaultPriority(int type);

/**
 * A task of a player's war AI that a person carries out: its name (as a rule the target city's),
 * type, priority and day (0 when made; kept by saves). The war AI owns it; persons point at it.
 */
struct SLTaskAI {
    std::string name;
    int type = -1;
    int priority = -1;
    int day = 0;

    /// A new task of that type with the type's default priority.
    static SLTaskAI make(const std::string& name, int type) { return SLTaskAI{name, type, GetTaskDefaultPriority(type), 0}; }
    /**
     * A person busy with this task may be taken for a task of `otherType`: this priority is below
     * that type's default. Never for a type without a priority, so an unknown kind of job takes
     * nobody away.
     */
    bool hasLowerPriority(int otherType) const
    {
        const int other = GetTaskDefaultPriority(otherType);
        return other >= 0 && priority < other;
    }
};

/// An army as the commands name it: a person's, a city's garrison, or a city's fortification's.
struct SLArmyRef {
    enum Kind { None, Person, Garrison, Fortification };
    Kind kind = None;
    int id = -1;  ///< the person's id, or the city's

    static SLArmyRef person(int personId) { return {Person, personId}; }
    static SLArmyRef garrison(int cityId) { return {Garrison, cityId}; }
    static SLArmyRef fortification(int cityId) { return {Fortification, cityId}; }
    bool isNone() const { return kind == None; }
    bool operator==(const SLArmyRef& o) const { return kind == o.kind && id == o.id; }
    /// "person 3", "garrison 2", "fortification 2", "none": how the null objects record it.
    std::string text() const;
};

/// The battle manager: a clash the commands start.
class SLBattlesFace {
public:
    virtual ~SLBattlesFace() = default;
    /// The person attacks the city (the three flags are false for an attack ordered on the map).
    virtual void attackCity(int cityId, int personId, bool first, bool second, bool third) = 0;
    virtual void attackPerson(int attackerId, int targetId) = 0;
    /**
     * The loyal squads of a rising city attack the rebels who now hold it. Their leader is no person
     * of the game but a stand-in (person id −1) who lives only for this call: `loyalists` is the
     * caller's army, held by SLArmyRef::person(-1) and fighting for its player. The battle is
     * resolved before the call returns; what is left of the loyalists stays in the army. False
     * when no battle was fought (a battle under way, nothing to fight, no battle manager).
     */
    virtual bool attackCityWithLoyalists(int cityId, SLArmy& loyalists) = 0;
    /// The battle window is open (an attacker waits until it closes).
    virtual bool isBattleWindowShown() const = 0;

    static SLBattlesFace& get();
    static void install(SLBattlesFace* face);
};

/// A player's war AI and its forces provider.
class SLWarAIFace {
public:
    virtual ~SLWarAIFace() = default;
    /// The war AI queues its own attack program for the person; false when it does not.
    virtual bool attackCity(int playerId, int personId, int cityId) = 0;
    /// A new task (the war AI keeps it); null when it holds one of that name and type already.
    virtual SLTaskAI* addTask(int playerId, const std::string& name, int type) = 0;
    virtual void removeTask(int playerId, SLTaskAI* task) = 0;
    /// Our army is strong enough against theirs (with the squads in reach of ours when asked).
    virtual bool hasSuperiority(int playerId, const SLArmyRef& ours, const SLArmyRef& theirs, bool squadsInReach) const = 0;
    /// The player's cities, least threatened first.
    virtual std::vector<int> getCitiesByThreat(int playerId) const = 0;
    /// The player's persons free for a task of that type, best first.
    virtual std::vector<int> getPersonsForTask(int playerId, int type) const = 0;
    /// The squads an army can spare as the player sees it.
    virtual int getSpareSquads(int playerId, const SLArmyRef& army) const = 0;
    /// Moves squads from the person's army into another (at most `maxSquads`; negative: no limit), then balances them.
    virtual void giveSquads(int playerId, int personId, const SLArmyRef& to, int maxSquads) = 0;
    /// Moves squads from an army into the person's (at most `maxSquads`; negative: no limit), then balances them.
    virtual void takeSquads(int playerId, const SLArmyRef& from, int personId, int maxSquads) = 0;
    /// The person of the player has just taken the city in battle: part of its army may stay as the garrison.
    virtual void leaveGarrison(int /*playerId*/, int /*cityId*/, int /*personId*/) {}
    /// The player's former city has risen: its war AI may send a general against it.
    virtual void putDownRebellion(int /*playerId*/, int /*cityId*/) {}
    /// The player's task of that name and type; null when its war AI holds none.
    virtual SLTaskAI* findTask(int /*playerId*/, const std::string& /*name*/, int /*type*/) const { return nullptr; }

    static SLWarAIFace& get();
    static void install(SLWarAIFace* face);
};

/// The armies of persons, garrisons and fortifications as the commands ask about them.
class SLForcesFace {
public:
    virtual ~SLForcesFace() = default;
    virtual bool hasArmy(const SLArmyRef& army) const = 0;
    virtual int getSquadCount(const SLArmyRef& army) const = 0;
    virtual int getSquadLimit(const SLArmyRef& army) const = 0;
    /// The id of the player the army fights for; −1 for none.
    virtual int getArmyPlayer(const SLArmyRef& army) const = 0;

    /// The army's script object (the army script class's); unbound (nil) for none.
    virtual LuaPlus::LuaObject getArmyScriptObject(const SLArmyRef& /*army*/) { return LuaPlus::LuaObject(); }

    /// The army has room for one more squad: min(limit, 50) − squads > 0.
    bool hasRoom(const SLArmyRef& army) const;

    /**
     * A person's or a garrison's army travels in its holder's save node, as its subtree "Army":
     * written there when the holder has an army (false when it has none), read back from there
     * (the army raised when missing; false when it cannot be raised or does not read). The armies
     * then leave that army out of their own save, and out of their own load.
     */
    virtual bool storeHeldArmy(const SLArmyRef& /*army*/, const AttrHolder& /*holderNode*/) const { return false; }
    virtual bool loadHeldArmy(const SLArmyRef& /*army*/, const AttrHolder& /*holderNode*/) { return false; }

    static SLForcesFace& get();
    static void install(SLForcesFace* face);
};

/// The cities' fortifications.
class SLFortificationsFace {
public:
    virtual ~SLFortificationsFace() = default;
    virtual bool hasFortification(int cityId) const = 0;
    /// Days of building left: negative when neither built nor being built, 0 when built.
    virtual int getDaysLeft(int cityId) const = 0;
    /// The days the building takes in all (its builder's level shortens it).
    virtual int getTotalDays(int cityId) const = 0;
    virtual Vector3 getPos(int cityId) const = 0;
    /// The fortification shows on the map.
    virtual bool isVisible(int cityId) const = 0;
    /// The slot of its map token in the token table; −1 without one.
    virtual int getTokenSlot(int /*cityId*/) const { return -1; }
    /// Lights the fortification's map token under the mouse, or puts it out.
    virtual void setHighlighted(int /*cityId*/, bool /*on*/) {}
    /// The player selected the fortification (its battle ring shows), or dropped it.
    virtual void setSelected(int /*cityId*/, bool /*on*/) {}
    virtual void startBuilding(int cityId, int builderId) = 0;
    /// No builder, not built, not being built.
    virtual void resetBuilding(int cityId) = 0;
    /// The artillery strikes it holds ready (the whole ones and the next one's part); 0 without one.
    virtual float getStrength(int /*cityId*/) const { return 0.0f; }
    virtual void setStrength(int /*cityId*/, float /*strikes*/) {}

    bool isBuilt(int cityId) const { return hasFortification(cityId) && getDaysLeft(cityId) == 0; }

    static SLFortificationsFace& get();
    static void install(SLFortificationsFace* face);
};

/// The diplomacy that starts wars and ends alliances.
class SLWarDiplomacyFace {
public:
    virtual ~SLWarDiplomacyFace() = default;
    /// Both directions of the relation between a and b become `type`, the value changing by `valueChange`.
    virtual void setMutualRelationType(int a, int b, int type, float valueChange) = 0;
    /// The player's diplomacy applies a war relation towards the target: with the diplomacy window's
    /// current offer record, or with an empty one.
    virtual void declareWar(int playerId, int targetId, bool withCurrentOffer) = 0;

    static SLWarDiplomacyFace& get();
    static void install(SLWarDiplomacyFace* face);
};

/// The windows the commands open.
class SLCommandGuiFace {
public:
    virtual ~SLCommandGuiFace() = default;
    /// The swap-armies window: the left army with its title first, the right army second.
    virtual void openArmiesSwap(int playerId, const SLArmyRef& left, const SLArmyRef& right) = 0;
    /// The Lua text that plays the war-start video for the local player; empty for none.
    virtual std::string getWarStartVideoCommand() const = 0;

    static SLCommandGuiFace& get();
    static void install(SLCommandGuiFace* face);
};

class SLNullBattles : public SLBattlesFace {
public:
    void attackCity(int cityId, int personId, bool first, bool second, bool third) override;
    void attackPerson(int attackerId, int targetId) override;
    bool attackCityWithLoyalists(int cityId, SLArmy& loyalists) override;
    bool isBattleWindowShown() const override { return false; }
    mutable FaceRecord record;
};

class SLNullWarAI : public SLWarAIFace {
public:
    bool attackCity(int playerId, int personId, int cityId) override;
    SLTaskAI* addTask(int playerId, const std::string& name, int type) override;
    void removeTask(int playerId, SLTaskAI* task) override;
    bool hasSuperiority(int, const SLArmyRef&, const SLArmyRef&, bool) const override { return false; }
    std::vector<int> getCitiesByThreat(int) const override { return {}; }
    std::vector<int> getPersonsForTask(int, int) const override { return {}; }
    int getSpareSquads(int, const SLArmyRef&) const override { return 0; }
    void giveSquads(int playerId, int personId, const SLArmyRef& to, int maxSquads) override;
    void takeSquads(int playerId, const SLArmyRef& from, int personId, int maxSquads) override;
    void leaveGarrison(int playerId, int cityId, int personId) override;
    void putDownRebellion(int playerId, int cityId) override;
    mutable FaceRecord record;
};

class SLNullForces : public SLForcesFace {
public:
    bool hasArmy(const SLArmyRef&) const override { return false; }
    int getSquadCount(const SLArmyRef&) const override { return 0; }
    int getSquadLimit(const SLArmyRef&) const override { return 0; }
    int getArmyPlayer(const SLArmyRef&) const override { return -1; }
};

class SLNullFortifications : public SLFortificationsFace {
public:
    bool hasFortification(int) const override { return false; }
    int getDaysLeft(int) const override { return -1; }
    int getTotalDays(int) const override { return 0; }
    Vector3 getPos(int) const override { return Vector3(0, 0, 0); }
    bool isVisible(int) const override { return false; }
    void startBuilding(int cityId, int builderId) override;
    void resetBuilding(int cityId) override;
    mutable FaceRecord record;
};

class SLNullWarDiplomacy : public SLWarDiplomacyFace {
public:
    void setMutualRelationType(int a, int b, int type, float valueChange) override;
    void declareWar(int playerId, int targetId, bool withCurrentOffer) override;
    mutable FaceRecord record;
};

class SLNullCommandGui : public SLCommandGuiFace {
public:
    void openArmiesSwap(int playerId, const SLArmyRef& left, const SLArmyRef& right) override;
    std::string getWarStartVideoCommand() const override { return std::string(); }
    mutable FaceRecord record;
};
