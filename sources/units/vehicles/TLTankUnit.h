/** @file TLTankUnit.h The armoured vehicle: driving, terrain following, orders, death, and direct control by the player. */
#pragma once

#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"

#include <memory>
#include <vector>

class TLBridge;
class UnitRadiusSet;
namespace Scene {
class OFSIRenderObject;
}

/**
 * A tank (factory key "tank", unit kind tank), and the base of the trucks (TLTruckUnit.h).
 *
 * Its hull is one scene node: each step update turns it towards its look-at point (set by the
 * move commands) at its turn speed, eases its actual speed towards the requested one, moves it
 * along its forward axis and lets correctTransform follow the ground from four samples. Its guns
 * are sub-units: gun mounts (TLCannonUnit) carrying weapons, and weapons fixed to the hull; init
 * finds the weapons by their player roles. A tank standing still without a move command marks
 * its footprint in the path map; a bridge is held while crossing it. Orders become the tank
 * commands (TankMoveCommands.h, TankAttackCommands.h).
 *
 * The player may drive one tank directly (TankDirectControl.cpp): while UF_DIRECT_CONTROL is on,
 * its update reads the keys, aims the turret at the cursor, fires on the mouse buttons the level
 * forwards (onDirectControlMouse: button 0 left, 1 right; pressed), picks up bonuses and uses
 * fuel; orders and pushed commands are then dropped.
 *
 * Owns: what every unit owns, its order record, the direct-control ring, its three extra physics
 * bodies (released to the physics manager) and the combined render object (taken out of the
 * scene when the tank goes).
 */
class TLTankUnit : public TLBaseUnit {
public:
    /// The vehicle meaning of the high bits of the flag word (changed with UF_ROOT_ONLY).
    static constexpr unsigned UF_ROCKET_ARTILLERY = 0x100000;
    static constexpr unsigned UF_REVERSE = 0x200000;
    static constexpr unsigned UF_VEHICLE_COLLISION = 0x400000;
    static constexpr unsigned UF_VEHICLE_MOVING = 0x800000;
    static constexpr unsigned UF_ON_BRIDGE = 0x2000000;
    static constexpr unsigned UF_WAIT_BRIDGE = 0x4000000;
    static constexpr unsigned UF_NEAR_BRIDGE = 0x8000000;
    static constexpr unsigned UF_DIRECT_CONTROL = 0x10000000;
    static constexpr unsigned UF_DC_PRIMARY_FIRE = 0x20000000;
    static constexpr unsigned UF_DC_SECONDARY_FIRE = 0x40000000;
    static constexpr unsigned UF_DC_RING_ALLOWED = 0x80000000;
    /// The weapon flag the direct control sets while the player holds that weapon's trigger.
    static constexpr unsigned kWeaponFireHeld = 0x200000;

    TLTankUnit();
    ~TLTankUnit() override;

    // ---- the unit's virtual interface ----
    void onFlagsChanged(unsigned bits, bool on) override;
    bool executeOrder(TLTarget& target) override;
    bool onDamage(const DamageInfo& damage) override { return false; }
    bool die(bool quiet) override;
    void init(const OIP::IAttribute* description) override;
    void createPhysics(const OIP::IAttribute* description) override;
    bool saveToAttribute() override { return TLBaseUnit::saveToAttribute(); }
    bool loadFromAttribute(const AttrHolder& node) override
    {
        TLBaseUnit::loadFromAttribute(node);
        return true;
    }
    bool addCommand(AbstractCommand* command) override;
    bool pushCommand(AbstractCommand* command) override;
    float getSpeed(bool actual = false) const override { return actual ? m_currentSpeed : m_speed; }
    float getParam(int type) const override;
    bool canAutoAttack() const override;
    bool canAttack(TLBaseUnit* unit) const override;
    bool update() override;
    void updateDirectControl() override;
    /// Button 0 left (primary weapon), 1 right (secondary); the second argument: pressed (1) or released (0).
    void onDirectControlMouse(int button, int pressed) override;
    Vector3 getSize() const override { return Vector3(40.0f, 40.0f, 40.0f); }
    void removeFromMap() override;
    void updatePhysicsBody() override;
    void correctTransform() override;
    bool isNearGoal(const Vector3& point) const override { return isNear(point); }
    Vector3 getGoalPoint() const override { return m_referencePoint; }
    void setPathMoveFlag(bool on) override { m_onScriptedPath = on; }
    void useBonus(int bonusType) override { useBonusOfType(bonusType); }
    void pointFuelArrow() override;

    // ---- the tank's own operations ----
    /// True when the point (own position for zero) lies within d_TankDeltaIsNearSq of the move's goal.
    bool isNear(const Vector3& point) const;
    /// A bridge stands within d_tankNearBridgeDistanceSq.
    bool checkIsNearBridge() const;
    void setCurrentSpeed(float value) { m_currentSpeed = value; }
    float getCurrentSpeed() const { return m_currentSpeed; }
    /// The point the hull turns towards (zero: none); the move commands set it.
    void setLookAt(const Vector3& point) { m_lookAt = point; }
    const Vector3& getLookAt() const { return m_lookAt; }
    /// Shows or hides the own render objects of the unit and of all its sub-units.
    static void setSubPartsVisible(TLBaseUnit* unit, bool visible);
    /// Writes every part's world transform into the combined render object.
    void updateOFSIRO();
    void setReferencePoint(const Vector3& p) { m_referencePoint = p; }
    const Vector3& getReferencePoint() const { return m_referencePoint; }
    bool isOnScriptedPath() const { return m_onScriptedPath; }
    /// The footprint marked in the path map (zero: none).
    const Vector3& getFootprint() const { return m_footprint; }

    // ---- direct control ----
    /// The way ahead (forward) or behind is free of units, closed cells and broken bridges.
    bool checkPathAhead(bool forward);
    /// On a bridge: turns the hull onto the bridge's axis; true while the bridge steers.
    bool alignOnBridge(float forwardAxis);
    /// Turns the turret towards the point within its limits, at most d_gunRotSpeed a step.
    void aimDirectControlGuns(const Vector3& point);
    /// Chooses the weapon of that "PlayerWeaponType" for its trigger; false for an unknown value.
    bool selectPlayerWeapon(int type);
    /// Takes a bonus of that "BonusType" value; false when the tank cannot use or does not need it.
    bool useBonusOfType(int type);
    void updateFuel();

    float getFuel() const { return m_fuel; }
    void setFuel(float fuel) { m_fuel = fuel; }
    int getSuperAmmo() const { return m_superAmmo; }
    int getFlameAmmo() const { return m_flameAmmo; }
    int getPrimaryWeaponType() const { return m_primaryWeaponType; }
    int getEngineSound() const { return m_dcEngineSound; }
    float getEngineVolume() const { return m_dcEngineVolume; }
    UnitRadiusSet* getDirectControlRing() const { return m_dcRing.get(); }

    // ---- parts ----
    TLBaseUnit* getTurret() const { return m_turret; }
    TLBaseUnit* getPrimaryWeapon() const { return m_primaryWeapon; }
    TLBaseUnit* getSecondaryWeapon() const { return m_secondaryWeapon; }
    TLBaseUnit* getMainGun() const { return m_mainGun; }
    TLBaseUnit* getSuperMainGun() const { return m_superMainGun; }
    TLBaseUnit* getTurretMachineGun() const { return m_turretMachineGun; }
    TLBaseUnit* getArmourMachineGun() const { return m_armourMachineGun; }
    TLBaseUnit* getFlameThrower() const { return m_flameThrower; }
    TLBaseUnit* getRocketLauncher() const { return m_rocketLauncher; }
    Physics::PhysicObject* getSensorBody() const { return m_sensorBody; }
    Physics::PhysicObject* getCollisionBody() const { return m_collisionBody; }
    Physics::PhysicObject* getDirectControlBody() const { return m_dcCollisionBody; }
    const Vector3& getCollisionBoxSize() const { return m_collisionBoxSize; }
    Scene::OFSIRenderObject* getCombinedRenderObject() const { return m_combinedRenderObject; }
    const float* getGroundHeights() const { return m_groundHeights; }

    /// The unit an order names: its first unit, else the first living unit of its squad; null for none.
    static TLBaseUnit* firstTargetUnit(const TLTarget& target);
    /// The bridge piece at (or whose end lies nearest to) the point, within `radius`; null when none.
    static TLBridge* findBridge(const Vector3& point, float radius);

protected:
    /// Queues a command of an order (after `after`, or the anchor); dropped while the player drives.
    void queueOrder(AbstractCommand* command, AbstractCommand* after);
    /// Asks the host for the unit's path request again (its type or parameters changed).
    void renewPathRequest();
    /// Fills the weapon roles from the mounts and the hull.
    void findWeaponRoles();
    void buildCombinedRenderObject();
    void releaseCombinedRenderObject();
    void releaseBodies();
    void setBoxSize(Physics::PhysicObject* body, const Vector3& size);
    void playEngineSoundStep(bool driving);
    void fireDirectControlWeapons();

    int m_primaryWeaponType;
    Physics::PhysicObject* m_sensorBody = nullptr;
    Physics::PhysicObject* m_collisionBody = nullptr;
    Physics::PhysicObject* m_dcCollisionBody = nullptr;
    float m_pitchAccumulator = 0.0f;
    float m_currentSpeed = 0.0f;
    std::unique_ptr<TLTarget> m_orderTarget;
    int m_heightSkipCounter = 0;
    float m_groundHeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};  ///< back, front, side A, side B
    Vector3 m_referencePoint{0.0f, 0.0f, 0.0f};
    Vector3 m_collisionBoxSize{0.0f, 0.0f, 0.0f};
    Vector3 m_collisionBoxOffset{0.0f, 0.0f, 0.0f};
    bool m_onScriptedPath = false;
    bool m_dcBridgeAligned = false;
    float m_dcEngineVolume = 0.0f;
    Scene::OFSIRenderObject* m_combinedRenderObject = nullptr;  ///< the scene's; removed by the tank
    std::unique_ptr<UnitRadiusSet> m_dcRing;
    float m_fuel = 1.0f;
    TLBaseUnit* m_turret = nullptr;
    TLBaseUnit* m_primaryWeapon = nullptr;
    TLBaseUnit* m_secondaryWeapon = nullptr;
    TLBaseUnit* m_turretMachineGun = nullptr;
    TLBaseUnit* m_armourMachineGun = nullptr;
    TLBaseUnit* m_flameThrower = nullptr;
    TLBaseUnit* m_rocketLauncher = nullptr;
    TLBaseUnit* m_mainGun = nullptr;
    TLBaseUnit* m_superMainGun = nullptr;
    int m_dcEngineSound = -1;
    int m_superAmmo = 0;
    int m_flameAmmo = 0;
    Vector3 m_lookAt{0.0f, 0.0f, 0.0f};
    Vector3 m_footprint{0.0f, 0.0f, 0.0f};
    std::vector<TLBaseUnit*> m_parts;  ///< the parts drawn by the combined render object, in walk order
};
