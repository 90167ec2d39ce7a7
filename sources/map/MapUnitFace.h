/** @file MapUnitFace.h How map objects see units and squads, and the combat services the unit layer offers them. */
#pragma once

#include "core/maths/Vector.h"

#include <string>
#include <vector>

class MapSquadFace;

namespace Physics {
class PhysicObject;
}

/**
 * The weapon of a unit's squad as a house firing from its locators needs it: the weapon's row
 * name and its rate of fire in rounds a minute.
 */
struct MapWeaponRecord {
    std::string name;
    float rateOfFire = 0.0f;
};

/** The shot sound of a unit: the main sound file and those played when a burst begins and ends. */
struct ShotSoundSet {
    std::string main;
    std::string begin;
    std::string end;
};

/**
 * A unit as houses, bridges, trenches, trees and misc objects see it.
 *
 * The map layer sits below the units, so it never names the unit class: the unit class
 * implements this face, with these very names, and map objects keep `MapUnitFace` pointers.
 * Unit types and states are the values of the "UnitType" and "UnitState" enumerations, flags
 * the unit's flag word (the bits map objects read are named below).
 *
 * Methods added here later keep a default body, so unit classes written earlier still compile.
 * Owns: nothing. A unit that is deleted while map objects may hold it is first handed to
 * `CHouseManager::forgetUnit`, which drops every reference the map keeps.
 */
class MapUnitFace {
public:
    /// Bits of the unit's flag word that map objects read.
    enum : unsigned {
        FLAG_VISIBLE = 0x8,
        FLAG_DEAD = 0x10,
        FLAG_ON_BRIDGE = 0x2000000,       ///< a vehicle now crossing a bridge
        FLAG_WAITING_BRIDGE = 0x4000000,  ///< a vehicle waiting to enter a bridge
    };

    virtual ~MapUnitFace() = default;

    /// The unit's player: its squad's, else its parent's, else its own.
    virtual int getPlayerId() const = 0;
    virtual Vector3 getPosition() const = 0;
    /// Kills the unit; `instant` skips the dying animation.
    virtual void kill(bool instant) = 0;
    /// The "UnitType" value, −1 when unknown.
    virtual int getUnitType() const = 0;
    /// The "UnitState" value (STAND, LYING, TRENCH, HOUSE) of units that have one; −1 otherwise.
    virtual int getUnitState() const { return -1; }
    /// The unit's flag word.
    virtual unsigned getFlags() const = 0;
    /// The unit's squad, null for a unit without one.
    virtual MapSquadFace* getSquad() const = 0;
    /// The unit's parameter of "ParamType" index `type`, with its player's modifiers.
    virtual float getParam(int type) const = 0;
    /// Fills `out` with the weapon of the unit's squad; false when the squad has none.
    virtual bool getSquadWeapon(MapWeaponRecord& out) const = 0;
    /// The unit's shot sound, resolved once.
    virtual const ShotSoundSet& getShotSoundFx() = 0;
    /// The unit's physics body (trees read its bounds when a tank drives through), or null.
    virtual Physics::PhysicObject* getPhysicsBody() const { return nullptr; }

    bool isVisible() const { return (getFlags() & FLAG_VISIBLE) != 0; }
    bool isDead() const { return (getFlags() & FLAG_DEAD) != 0; }
};

/** A squad as map objects see it: the units-inside record of a house keeps the squads of its units. */
class MapSquadFace {
public:
    virtual ~MapSquadFace() = default;
    virtual int getPlayerId() const = 0;
    /// The first unit's "UnitType" value, −1 for an empty squad.
    virtual int getUnitType() const { return -1; }
};

/**
 * What map objects ask of the unit layer as a whole: the units around a point, and a shot fired
 * from a house. The unit layer installs one while a unit manager lives; with none installed a
 * house finds no enemies and fires nothing, and a bridge finds no waiting vehicle.
 *
 * Methods added here later keep a default body. Owns: nothing.
 */
class MapCombatFace {
public:
    virtual ~MapCombatFace() = default;

    /// The installed face, or null when no unit layer runs.
    static MapCombatFace* get();
    static void install(MapCombatFace* face);

    /**
     * Appends to `out` the units a house fires at: alive units of players other than `playerId`,
     * animals left out, within `radius` of `point` (the unit query's circle).
     */
    virtual void getEnemyUnits(int playerId, const Vector3& point, float radius, std::vector<MapUnitFace*>& out) = 0;

    /**
     * Fires one shot of the shooter's squad weapon from `start` along `direction` at `target`,
     * scattered by the shooter's precision. Answers the rate-of-fire modifier ("ROFMod") the shot
     * carries (1 without modifiers), or a value of 0 or less when no shot was made.
     */
    virtual float fireFromLocator(MapUnitFace& shooter, const Vector3& start, const Vector3& direction,
                                  MapUnitFace& target) = 0;

    /**
     * Appends to `out` the vehicles that may queue at a bridge: units of type "tank" or "AAGun"
     * executing their move command ("AICMoveToEx"), within `radius` of `point` (three-dimensional).
     */
    virtual void getBridgeVehicles(const Vector3& point, float radius, std::vector<MapUnitFace*>& out) = 0;
};
