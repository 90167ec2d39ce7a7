/** @file TLCannonUnit.h The gun mount: a turning sub-unit that carries weapons, with its turn and fire commands. */
#pragma once

#include "units/commands/AICommand.h"
#include "units/core/TLBaseUnit.h"
#include "units/vehicles/UnitRef.h"

/**
 * A rotating gun mount (unit kind Cannon): a tank's turret, the gun part of a field gun, a gun
 * carried by a vehicle. A sub-unit created from a "SubUnits" entry; its own sub-units are the
 * weapons (kind CannonRecoil). It turns about its parent's vertical axis within the limits of
 * its description ("RotYMin", "RotYMax" in degrees; neither given: no limits), returns to the
 * yaw of its description's "Rotate" when idle, and fires its weapons through
 * AICannonCommands::AICFire. On a tank it picks its own targets whenever its queue is empty.
 *
 * Yaw is measured on the mount's own (local) rotation as atan2(f.x, −f.z) with f = rotation ×
 * (0, 0, −1): 0 straight ahead, growing as the forward axis turns towards +x.
 *
 * Mount flags (set by init with UF_ROOT_ONLY): CF_GUN it carries a gun that is not a machine gun,
 * CF_MACHINE_GUN it carries a machine gun, CF_ARMOUR_MG it carries the armour machine gun of a
 * driven tank; CF_FLAME_SECONDARY is set by the tank's direct control while the flame thrower is
 * its secondary weapon.
 *
 * Owns: what every unit owns. The last target is kept by number.
 */
class TLCannonUnit : public TLBaseUnit {
public:
    static constexpr unsigned CF_GUN = 0x100000;
    static constexpr unsigned CF_MACHINE_GUN = 0x200000;
    static constexpr unsigned CF_ARMOUR_MG = 0x400000;
    static constexpr unsigned CF_FLAME_SECONDARY = 0x800000;

    TLCannonUnit();
    ~TLCannonUnit() override;

    /// Keeps the order's point as the aim point (scattered with TGT_TYPE_FLAG_2000); queues nothing.
    bool executeOrder(TLTarget& target) override;
    void init(const OIP::IAttribute* description) override;
    /// A shoot animation (MountShootAnimation) is wrapped with the shot; anything else is queued as it is.
    bool addCommand(AbstractCommand* command) override;
    /// canAttackType and the target within the limits (isTargetInArc, not precise).
    bool canAttack(TLBaseUnit* target) const override;
    /// The nearest enemy a tank's mount may fire at (none for mounts of other units).
    TLBaseUnit* findNearestEnemy() override;
    bool update() override;

    /// The target kind is one this mount may fire at (ignoring the limits); a mount of machine guns only never
    /// fires at tanks and anti-aircraft trucks.
    bool canAttackType(TLBaseUnit* target) const;
    /// precise: the point within about 18° of the barrel line; else its yaw in the root's frame within the limits.
    bool isTargetInArc(const Vector3& point, bool precise) const;
    /// The root's squad has shells for a gun or rounds for a machine gun.
    bool hasAmmunition() const;
    /// Adds the aiming error to the point (smaller for repeated orders at about the same point).
    void applyScatter(Vector3& point);

    bool isYawAllowed(float yaw) const;
    /// The current yaw (local rotation).
    float getYaw() const;
    /// Turns so that the yaw becomes yaw − x, stopping 0.001 inside a limit it would pass.
    void rotateYaw(float x);
    /// angle − 2π for a positive angle unless direction is 1; angle + 2π for a negative one unless direction is −1.
    static float wrapAngle(float angle, int direction);
    /**
     * The turn direction for a turn of `delta` from the current yaw: −1 when the short turn would
     * leave an allowed arc wider than π (the long way round is taken), else 1.
     */
    float turnDirection(float delta) const;

    float getRotYMin() const { return m_rotYMin; }
    float getRotYMax() const { return m_rotYMax; }
    float getRestYaw() const { return m_restYaw; }
    bool hasUnlimitedYaw() const { return m_unlimitedYaw; }
    const Vector3& getOrderPoint() const { return m_orderPoint; }
    const Vector3& getLastAimPoint() const { return m_lastAimPoint; }
    int getRepeatCount() const { return m_repeatCount; }
    TLBaseUnit* getLastTarget() const { return m_lastTarget.get(); }
    void setLastTarget(TLBaseUnit* unit) { m_lastTarget.set(unit); }
    /// Sets the limits (radians; both zero with `unlimited` for none), as init reads them.
    void setYawLimits(float minimum, float maximum, bool unlimited);

private:
    float m_rotYMin = 0.0f;
    float m_rotYMax = 0.0f;
    UnitRef m_lastTarget;
    Vector3 m_orderPoint{0.0f, 0.0f, 0.0f};
    Vector3 m_lastAimPoint{0.0f, 0.0f, 0.0f};
    int m_repeatCount = 0;
    float m_restYaw = 0.0f;
    bool m_unlimitedYaw = false;
};

/**
 * The shoot animation of a field gun (the keyframe animation command of the artillery): what a
 * mount needs to fire at the frame the animation marks. The artillery's animation command
 * implements it; the mount finds it by a run-time cast.
 */
class MountShootAnimation {
public:
    virtual ~MountShootAnimation() = default;
    /// The "AnimationType" value the command plays.
    virtual int getAnimationType() const = 0;
    /// Whether the sub-units play along.
    virtual void setWithSubUnits(bool on) = 0;
    virtual void setLooping(bool on) = 0;
};

namespace AICannonCommands {

/**
 * Turns a mount towards a unit or a point at 0.05 rad per update, or back to its rest yaw. A
 * goal outside the limits (also one turn away) ends it at once with exit code 1.
 */
class AICRotateTo : public AIUnitCommand<TLCannonUnit> {
public:
    /// Back to the rest yaw.
    AICRotateTo() : m_toRest(true) {}
    explicit AICRotateTo(const Vector3& point) : m_targetPoint(point) {}
    explicit AICRotateTo(TLBaseUnit* unit) : m_targetUnit(unit) {}
    const char* getType() const override { return "AICRotateTo"; }
    int update() override;
    bool isToRest() const { return m_toRest; }
    /// The point, the unit or the rest; a loaded turn goes on.
    void savedFields(unitsave::Fields& fields) override;


private:
    Vector3 m_targetPoint{0.0f, 0.0f, 0.0f};
    UnitRef m_targetUnit;
    bool m_toRest = false;
};

/**
 * Fires a mount's weapons at a unit or a point: turns first (unless created as fired, when it
 * fires at once), then calls every weapon's burst until a shot has left. Ends when a shot left,
 * when a weapon refuses the target, when the target died or when the turn failed. Flame
 * throwers are never fired by it. Refused at its start when the mount has no ammunition.
 */
class AICFire : public AIUnitCommand<TLCannonUnit> {
public:
    AICFire(TLBaseUnit* unit, bool fired, bool withScatter);
    AICFire(const Vector3& point, bool fired, bool withScatter);
    /// A fire at nothing that a loaded save fills in.
    AICFire() = default;
    const char* getType() const override { return "AICFire"; }
    int onEvent(int event) override;
    int update() override;
    /// The target, whether it had a unit, fired and scatter; a loaded fire goes on with its turn.
    void savedFields(unitsave::Fields& fields) override;

    TLBaseUnit* getTargetUnit() const { return m_targetUnit.get(); }
    const Vector3& getTargetPoint() const { return m_targetPoint; }
    bool hasFired() const { return m_fired; }

private:
    Vector3 m_targetPoint{0.0f, 0.0f, 0.0f};
    UnitRef m_targetUnit;
    bool m_hadTarget = false;  ///< a unit was given (so its death ends the command)
    bool m_fired = false;
    bool m_withScatter = false;
};

}  // namespace AICannonCommands

namespace vehicles {

/// The gun mounts of a unit (searched at every depth), in sub-unit order.
void collectMounts(const TLBaseUnit& unit, std::vector<TLCannonUnit*>& out);
/// The weapon sub-units (kind CannonRecoil) of a unit, at every depth or directly below it.
void collectWeapons(const TLBaseUnit& unit, std::vector<TLBaseUnit*>& out, bool recursive = true);
/// a wrapped into [0, 2π).
float wrapTwoPi(float a);

}  // namespace vehicles
