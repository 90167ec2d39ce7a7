/** @file TLBaseUnit.h The base of every unit on the battlefield: flags, queues, sub-units, combat and its virtual interface. */
#pragma once

#include "core/attr/Attr.h"
#include "core/diag/VerboseObject.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "core/memory/PtrArray.h"
#include "core/memory/Singleton.h"
#include "engine/command/GameTimer.h"
#include "engine/factory/ObjectFactory.h"
#include "map/MapUnitFace.h"
#include "render/objects/RenderObject.h"
#include "units/core/DamageInfo.h"
#include "units/core/UnitFlags.h"
// Complete here: getSquad answers the squad as the map's squad face too.
#include "units/squads/TLBaseSquad.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

class AbstractCommand;
class AICommandsQueue;
class MovableNode;
class MovableTree;
class TLTarget;
class UnitPathRequest;
class UnitRadiusSet;
namespace OIP {
class IAttribute;
}
namespace Physics {
class PhysicObject;
}
namespace Scene {
class Renderable;
}

/**
 * Criteria of TLBaseUnit::findSubUnits: a flag word saying which criteria are active, and
 * their values. Recursive by default.
 */
class SubUnitsFilter : public OCC::FlagObject<unsigned> {
public:
    enum : unsigned {
        RECURSIVE = 0x1,
        REQUIRE_FLAGS = 0x2,
        MATCH_TYPE = 0x4,
        EXCLUDE_TYPE = 0x8,
        MATCH_NAME = 0x10,
        MATCH_DESCRIPTION = 0x20,
        REJECT_FLAGS = 0x40,
    };
    SubUnitsFilter() { flags = RECURSIVE; }
    /// Whether the unit passes every active criterion.
    bool accepts(const class TLBaseUnit& unit) const;

    int unitType = -1;
    int excludedType = -1;
    unsigned requiredFlags = 0;
    unsigned absentFlags = 0;
    std::string descriptionName;
    std::string unitName;
};

/// What TLBaseUnit::groundHeightAt looks at and what it found.
struct GroundQuery {
    enum : unsigned { HOUSES_2 = 1, HOUSES_1 = 2, HOUSES_0 = 4 };
    Vector3 point{0.0f, 0.0f, 0.0f};
    unsigned flags = 0;         ///< which house lists to ask
    void* house = nullptr;      ///< the house found, or null
    float height = 0.0f;        ///< the answer
};

/// A key of the animation markers: (UnitState, AnimationType, variant), ordered in that order.
struct MarkerKey {
    int state = 0, animation = 0, variant = 0;
    bool operator<(const MarkerKey& o) const
    {
        return std::tie(state, animation, variant) < std::tie(o.state, o.animation, o.variant);
    }
};
/// A marker: its AnimMarkerType and the frame it falls on.
struct MarkerValue {
    int type = -1;
    int frame = 0;
};

/// Units in the order they were made (their numbers), the same in every replay, unlike their addresses.
struct UnitsByNumber {
    bool operator()(const TLBaseUnit* a, const TLBaseUnit* b) const;
};

/**
 * The base of every object that fights or moves on the battlefield.
 *
 * A unit belongs to a squad or, as a sub-unit, to another unit. Its flag word (UF_* bits)
 * calls back onFlagsChanged on every change, which keeps the squad's dead and visible flags,
 * the selection marker and the sub-units in step. Each game step its squad calls update, which
 * runs the sub-units, then the second queue, then the main queue, then the graphics. Damage
 * arrives through hit, death through kill; a dead unit is removed from the map by its own
 * timer but stays with the unit manager until the manager deletes it.
 *
 * The virtual operations below are the interface the unit types override. Overrides of
 * setPosition call this class's setPosition, which keeps the unit manager's spatial index.
 *
 * Owns: its two command queues (and through them their commands), its sub-units, the selection
 * marker, the fire-range rings, the path request, its scene node (a node of the scene's tree,
 * or a free-standing one when there is no scene). The render objects belong to the scene
 * manager (the unit removes them); the physics body to the physics manager (the unit releases
 * it). Not owned: the squad, the parent, the description and parameter table (trees of the
 * unit manager and the game parameters), the units in the enemy list, the contacts and the
 * target, which the unit manager clears here before it deletes any unit.
 *
 * Lifetime: made by the unit factory, initialised from its description (init), then owned by
 * the unit manager (or by its parent unit) until deleted.
 */
class TLBaseUnit : public CNamedObject,
                   public OCC::FlagObjectCB<TLBaseUnit, unsigned>,
                   public MapUnitFace,
                   public VerboseObject {
public:
    class UnitSelection;

    TLBaseUnit();
    ~TLBaseUnit() override;
    TLBaseUnit(const TLBaseUnit&) = delete;
    TLBaseUnit& operator=(const TLBaseUnit&) = delete;

    // ---- the virtual interface, in the order the unit types know it ----
    /// Shows or hides the main and dead render objects.
    virtual void setVisible(bool visible);
    /// Refreshes the nearest enemies; appends the enemies seen to `list` when given.
    virtual void updateEnemyList(PtrArray* list = nullptr);
    /**
     * PERF: while one lives, the enemy searches of its squad's men (updateEnemyList) choose among the
     * enemies gathered once around the whole squad (within its view radius of any point the men stand
     * on) instead of each asking the unit grid, whose cells in a crowd hold hundreds of men of both
     * sides: the same enemies, in the same order. A man who stands outside the gathered circle asks
     * the grid as before. No unit may move, die or change sides while it lives.
     */
    class SquadEnemyPool {
    public:
        explicit SquadEnemyPool(const TLBaseSquad* squad);
        ~SquadEnemyPool();
        SquadEnemyPool(const SquadEnemyPool&) = delete;
        SquadEnemyPool& operator=(const SquadEnemyPool&) = delete;

    private:
        friend class TLBaseUnit;
        const SquadEnemyPool* m_previous = nullptr;
        const TLBaseSquad* m_squad = nullptr;  ///< null: nothing gathered
        int m_player = -1;
        float m_radius = 0.0f;  ///< the squad's view radius when gathered
        Vector3 m_centre;
        float m_spread = 0.0f;  ///< the farthest man from the centre
        std::vector<TLBaseUnit*> m_enemies;  ///< in list order
    };
    /// The flag word's callback (bits as requested, their new state).
    virtual void onFlagsChanged(unsigned bits, bool on);
    virtual bool selectMoveSpeed(int mode) { return false; }
    /// Turns an order into commands; true when taken. The base takes none.
    virtual bool executeOrder(TLTarget& target) { return false; }
    /// Damage the unit type handles itself; false lets the base rule apply.
    virtual bool onDamage(const DamageInfo& damage) { return false; }
    virtual bool die(bool instant);
    /// The position and, when asked, the facing (rotation of (0, 0, −1)); the distance is for the unit types.
    virtual void getPositionAndDirection(Vector3& position, float distance, Vector3* direction) const;
    /// Reads the description: parameters, graphics, physics, placement, sub-units.
    virtual void init(const OIP::IAttribute* description);
    virtual void createGraphics(const OIP::IAttribute* description);
    virtual void createPhysics(const OIP::IAttribute* description);
    /// The line-of-sight test towards a unit or a point.
    virtual bool isVisibleToMe(TLBaseUnit* target, const Vector3& point, float boxSize);
    /// Stores the squad; builds the fire-range rings. True when a squad is set.
    virtual bool setSquad(TLBaseSquad* squad);
    TLBaseSquad* getSquad() const override { return m_squad; }
    /// Bits of a saved unit record: names, placement, sub-units, and (saved games) condition and commands.
    enum : int { kSaveNames = 1, kSavePlacement = 2, kSaveSubUnits = 4, kSaveState = 8 };
    /// Writes the unit's record "Unit" + name into `parent` (the kSave bits).
    virtual bool save(const AttrHolder& parent, int bits);
    /// Reads a record written by save; false when there is nothing to load.
    virtual bool load(const AttrHolder& record);
    /// Writes health and experience into the state node.
    virtual bool saveToAttribute();
    /// Takes the node as state node and reads health and experience from it.
    virtual bool loadFromAttribute(const AttrHolder& node);
    virtual void clearCommands(bool keepImportant);
    /// Appends to the main queue; the queue owns the command from here on.
    virtual bool addCommand(AbstractCommand* command);
    /// Puts a command in front of the orders: the base has no use for it and deletes it.
    virtual bool pushCommand(AbstractCommand* command);
    virtual Scene::Renderable* getRenderObject() const { return m_renderObject; }
    virtual void setPosition(const Vector3& position);
    Vector3 getPosition() const override;
    virtual void setRotation(const Quaternion& rotation);
    virtual Quaternion getRotation() const;
    virtual void move(const Vector3& offset);
    /// orientation := q × orientation.
    virtual void rotate(const Quaternion& q);
    virtual void setSpeed(float speed) { m_speed = speed; }
    virtual float getSpeed(bool signedSpeed = false) const { return m_speed; }
    virtual float setAnimationSpeed(float factor);
    virtual float getAnimationSpeed() const;
    virtual bool resetSpeed(int mode) { return true; }
    /// Stores the parameter table; a top-level unit takes health and armour from it.
    virtual void setParams(const OIP::IAttribute* table);
    /// A parameter of "ParamType" value `type`, with the unit's and its player's modifiers.
    float getParam(int type) const override;
    virtual bool canAutoAttack() const;
    virtual bool canAttack(TLBaseUnit* unit) const { return true; }
    virtual TLBaseUnit* findNearestEnemy() { return findNearestEnemyAt(getPosition()); }
    virtual TLBaseUnit* findNearestEnemyAt(const Vector3& point);
    virtual bool isStayingAtPlace() const;
    /// One game step; true.
    virtual bool update();
    virtual void updateDirectControl() {}
    virtual void onDirectControlMouse(int x, int y) {}
    /// Told when a shot the unit fired has ended (the shot is the shot manager's).
    virtual void onShotFinished(void* shot) {}
    /// Half extents: the largest over the sub-units, at least 15 with a render object; (6, 0, 6) when small.
    virtual Vector3 getSize() const;
    /// Appends the unit's flag lines and player id.
    virtual void getDebugInfo(std::string& text);
    /// The public entry of every order; true when the unit took it.
    virtual bool giveOrder(TLTarget& target);
    virtual bool addEnemy(TLBaseUnit* unit);
    virtual bool removeEnemy(TLBaseUnit* unit);
    /// Takes a dead unit off the map: no queues, no body, no marker, hidden.
    virtual void removeFromMap();
    /// Health, raised to 0 when negative.
    virtual void setHealth(float health) { m_health = health < 0.0f ? 0.0f : health; }
    virtual void stop();
    /// Keeps the physics body on the unit (and the sub-units' on theirs).
    virtual void updatePhysicsBody();
    virtual float getMorale() const { return 1.0f; }
    virtual void correctTransform() {}

    // ---- what the unit types answer for the layers above (defaults for a unit of no type) ----
    /// The "UnitState" of units that have postures (−1 for others).
    int getUnitState() const override { return -1; }
    /// Artillery pieces answer whether a crew serves them; every other unit counts as crewed.
    virtual bool hasCrew() const { return true; }
    /// Artillery pieces: the number of crew places; 0 for every other unit.
    virtual int getCrewPlaces() const { return 0; }
    /// Tanks: whether the goal point is near the point (their own position when zero).
    virtual bool isNearGoal(const Vector3& point) const { return false; }
    /// Tanks: the point they drive to (zero when none).
    virtual Vector3 getGoalPoint() const { return Vector3::ZERO; }
    /// Tanks: the path-move flag their own update reads.
    virtual void setPathMoveFlag(bool on) {}
    /// Tanks under direct control: use a bonus of "BonusType" value `bonusType` (−1: none).
    virtual void useBonus(int bonusType) {}
    /// Under direct control: an arrow on the ground points at the nearest fuel bonus (the base uses its rings).
    virtual void pointFuelArrow();
    /// Soldiers in a house or trench make their cover transparent to the line of sight while it casts.
    virtual void setCoverIgnoresRays(bool ignore) {}

    // ---- plain operations ----
    /// The squad's player, else the parent's, else the unit's own.
    int getPlayerId() const override;
    void setOwnPlayerId(int id) { m_ownPlayerId = id; }
    int getOwnPlayerId() const { return m_ownPlayerId; }
    /// The unit's place in the battle's order of arrival (the unit manager numbers them from 0 in each battle):
    /// what staggers its periodic work over the steps, the same in every replay of the battle.
    uint32_t getStepSlot() const { return m_stepSlot; }
    void setStepSlot(uint32_t slot) { m_stepSlot = slot; }
    /// The top of the parent chain; null with `asNull` (callers treating a sub-unit as none).
    TLBaseUnit* getRootUnit(bool asNull = false);
    TLBaseUnit* getParent() const { return m_parent; }
    int getUnitType() const override { return m_unitType; }
    unsigned getFlags() const override { return flags; }
    /// The weapon of the unit's squad; false without one.
    bool getSquadWeapon(MapWeaponRecord& out) const override;
    void setUnitType(int type) { m_unitType = type; }

    float getHealth() const { return m_health; }
    float getMaxHealth() const { return m_maxHealth; }
    void setMaxHealth(float value) { m_maxHealth = value; }
    void changeHealth(float delta) { setHealth(m_health + delta); }
    float getArmour() const { return m_armour; }
    void changeArmour(float delta);
    void setArmour(float value) { m_armour = value < 0.0f ? 0.0f : value; }
    float getExperience() const { return m_experience; }
    void setExperience(float value) { m_experience = value; }
    float getAge() const { return m_age; }
    bool isDead() const { return hasFlag(UF_DEAD); }

    void setTargetUnit(TLBaseUnit* unit);
    void setTargetPoint(const Vector3& point);
    TLBaseUnit* getTargetUnit() const { return m_targetUnit; }
    const Vector3& getTargetPoint() const { return m_targetPoint; }

    void addSubUnit(TLBaseUnit* unit);
    void removeSubUnit(TLBaseUnit* unit);
    const std::vector<TLBaseUnit*>& getSubUnits() const { return m_subUnits; }
    /// The first sub-unit accepted, or with a list every one appended and the last returned.
    TLBaseUnit* findSubUnits(const SubUnitsFilter& filter, PtrArray* list = nullptr) const;
    /// Clears the main queue of every sub-unit at every depth and, when asked, the unit's own.
    void clearAllQueues(bool includeSelf);

    /// The root's range: FireRange, limited by the squad's view radius (see the unit types' exceptions).
    float getFireRange() const;
    /// The shot sound, found once (the squad's weapon sound, else the parameter table's).
    const ShotSoundSet& getShotSoundFx() override;
    void stopShotSound();
    int getShotSoundInstance() const { return m_shotSoundInstance; }
    void setShotSoundInstance(int instance) { m_shotSoundInstance = instance; }
    /// Each unit enters the other's contact set (sub-units count as none).
    static void addContact(TLBaseUnit* unit, TLBaseUnit* other);
    const std::set<TLBaseUnit*, UnitsByNumber>& getContacts() const { return m_contacts; }
    void clearContacts() { m_contacts.clear(); }
    /// The height under the query point: a house's floor when the asked house lists hold one, else the ground.
    static float groundHeightAt(GroundQuery& query);
    /// x, z in [−s/2, s/2], y in [s/2, s], from three random-table draws.
    static Vector3 randomPointInBox(float size);
    /// Makes the selection marker for a unit with a squad (not animals, not sub-units); deletes it otherwise.
    void updateSelectionMarker();
    UnitSelection* getSelection() const { return m_selection.get(); }
    UnitRadiusSet* getFireRangeRings() const { return m_rings.get(); }

    void hit(const DamageInfo& damage);
    void kill(bool instant) override;
    /// Visible to the other players for 10 seconds (or no longer).
    void setSeenTimer(bool on) { m_seenTimer = on ? 10.0f : 0.0f; }
    float getSeenTimer() const { return m_seenTimer; }
    const DamageInfo& getLastHit() const { return m_lastHit; }
    const std::vector<TLBaseUnit*>& getEnemies() const { return m_enemies; }
    /// Up to four nearest enemies of the last updateEnemyList, null-terminated.
    TLBaseUnit* const* getNearestEnemies() const { return m_nearest; }

    AICommandsQueue* getMainQueue() const { return m_mainQueue.get(); }
    AICommandsQueue* getSecondQueue() const { return m_secondQueue.get(); }
    MovableNode* getSceneNode() const { return m_node; }
    Scene::Renderable* getDeadRenderObject() const { return m_deadRenderObject; }
    Physics::PhysicObject* getPhysicsBody() const override { return m_physicsBody; }
    const OIP::IAttribute* getParamTable() const { return m_params; }
    const OIP::IAttribute* getDescription() const { return m_description; }
    /// The description's name ("" without one).
    std::string getDescriptionName() const;
    const AttrHolder& getStateNode() const { return m_stateNode; }
    void setPathRequest(std::unique_ptr<UnitPathRequest> request);
    UnitPathRequest* getPathRequest() const { return m_pathRequest.get(); }

    int getMissionGroupId() const { return m_missionGroupId; }
    void setMissionGroupId(int id) { m_missionGroupId = id; }
    bool isGodMode() const { return m_godMode; }
    void setGodMode(bool on) { m_godMode = on; }
    bool getClearScriptQueueOnOrder() const { return m_clearScriptQueueOnOrder; }
    void setClearScriptQueueOnOrder(bool on) { m_clearScriptQueueOnOrder = on; }
    bool isNotToBeAttacked() const { return m_notToBeAttacked; }
    void setNotToBeAttacked(bool on) { m_notToBeAttacked = on; }
    float getSpeedOverride() const { return m_speedOverride; }
    void setSpeedOverride(float speed) { m_speedOverride = speed; }
    /// Tanks, AA guns and supply trucks: while set the unit keeps the speed a mission script gave it.
    bool getScriptSpeedControl() const { return m_scriptSpeedControl; }
    void setScriptSpeedControl(bool on) { m_scriptSpeedControl = on; }
    int getAttackers() const { return m_attackers; }
    void changeAttackers(int delta) { m_attackers += delta; }
    const Vector3& getTurningVelocity() const { return m_turningVelocity; }
    void setTurningVelocity(const Vector3& v) { m_turningVelocity = v; }
    const Vector3& getMovementDirection() const { return m_movementDirection; }
    void setMovementDirection(const Vector3& v) { m_movementDirection = v; }
    const Vector3& getObstaclePoint() const { return m_obstaclePoint; }
    void setObstaclePoint(const Vector3& p) { m_obstaclePoint = p; }
    const std::string& getExplosionName() const { return m_explosionName; }
    void setExplosionName(const std::string& name) { m_explosionName = name; }

    // ---- animation markers (read from the description) ----
    void readKeyframeAnimations(const OIP::IAttribute* description);
    void readMarkers(const OIP::IAttribute* description);
    /// The frame of the first marker of that key and type; −1 when none.
    int findMarkerFrame(const MarkerKey& key, int markerType) const;
    void addMarker(const MarkerKey& key, const MarkerValue& value) { m_markers.emplace(key, value); }

    // ---- bookkeeping of the unit manager ----
    Vector3 overlapVelocity{0.0f, 0.0f, 0.0f};  ///< used only by the overlap resolution
    int managerIndex = -1;                      ///< position in the manager's unit list, −1 when not listed
    int64_t gridKey = 0;                        ///< the spatial index's cell holding the unit
    int gridSlot = -1;                          ///< the unit's place in that cell, −1 when not indexed
    int64_t placeGridKey = 0;                   ///< the same for the fine index of the free-place search
    int placeGridSlot = -1;
    /// Forgets every pointer to the units of `gone` (enemy list, nearest enemies, target, contacts, last hit).
    void forgetUnits(const std::unordered_set<const TLBaseUnit*>& gone);
    void forgetUnit(const TLBaseUnit* gone) { forgetUnits({gone}); }
    /// The squad is going: the unit no longer names it (nothing else changes).
    void forgetSquad() { m_squad = nullptr; }

protected:
    /// The shared part of kill: flags, rings and the removal timer.
    void startRemovalTimer();
    void deleteFireRangeRings();
    void buildFireRangeRings();

    std::unique_ptr<UnitSelection> m_selection;
    DamageInfo m_lastHit;
    int m_shotSoundInstance = -1;
    const OIP::IAttribute* m_params = nullptr;
    std::unique_ptr<AICommandsQueue> m_mainQueue;
    std::unique_ptr<AICommandsQueue> m_secondQueue;
    AttrHolder m_stateNode;
    const OIP::IAttribute* m_description = nullptr;
    Vector3 m_turningVelocity{0.0f, 0.0f, 0.0f};
    float m_speed = 10.0f;
    float m_experience = 0.0f;
    int m_attackers = 0;
    Scene::Renderable* m_renderObject = nullptr;
    Scene::Renderable* m_deadRenderObject = nullptr;
    MovableNode* m_node = nullptr;
    MovableTree* m_nodeTree = nullptr;          ///< the tree that made the node; null for an own node
    std::unique_ptr<MovableNode> m_ownNode;     ///< the node when no scene is there
    Physics::PhysicObject* m_physicsBody = nullptr;
    std::vector<TLBaseUnit*> m_subUnits;
    TLBaseUnit* m_parent = nullptr;
    TLBaseSquad* m_squad = nullptr;
    std::unique_ptr<UnitPathRequest> m_pathRequest;
    std::vector<TLBaseUnit*> m_enemies;
    TLBaseUnit* m_targetUnit = nullptr;
    Vector3 m_targetPoint{0.0f, 0.0f, 0.0f};
    int m_missionGroupId = -1;
    float m_health = 1.0f;
    float m_maxHealth = 1.0f;
    float m_armour = 0.0f;
    bool m_godMode = false;
    bool m_clearScriptQueueOnOrder = false;
    float m_age = 0.0f;
    int m_unitType = -1;
    std::multimap<MarkerKey, MarkerValue> m_markers;
    Vector3 m_obstaclePoint{0.0f, 0.0f, 0.0f};
    std::string m_explosionName;
    ShotSoundSet m_shotSound;
    bool m_shotSoundResolved = false;
    std::unique_ptr<UnitRadiusSet> m_rings;
    int m_ownPlayerId = -1;
    uint32_t m_stepSlot = 0;
    float m_speedOverride = 0.0f;
    bool m_scriptSpeedControl = false;
    bool m_notToBeAttacked = false;
    Vector3 m_movementDirection{0.0f, 0.0f, 0.0f};
    std::set<TLBaseUnit*, UnitsByNumber> m_contacts;
    float m_seenTimer = 0.0f;
    TLBaseUnit* m_nearest[5] = {};
    GameTimerId m_removalTimer = 0;  ///< the pending removeFromMap call; 0 when none
    bool m_bodyDriven = true;        ///< the unit places its body; false once death handed it to the simulation
};

OBJECT_FACTORY_BASE_NAME(TLBaseUnit, "class TLBaseUnit");
