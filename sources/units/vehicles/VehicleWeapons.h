/** @file VehicleWeapons.h What gun mounts and vehicles ask of their weapon sub-units, and who answers. */
#pragma once

#include "core/maths/Vector.h"

class TLBaseUnit;

/**
 * The weapon sub-units (unit kind CannonRecoil) as gun mounts, tanks and their squads use them:
 * fire a burst at a point, the weapon's kind and role, the aim-correction state the mount resets,
 * and the rate-of-fire figures of the squad's reload bar.
 *
 * The weapons' own layer installs the one answering object while it lives; its class is theirs,
 * the vehicles never name it. With none installed a weapon fires nothing (fireBurst answers
 * false), counts as a gun, not a machine gun, and its role is read from its description
 * ("PlayerWeaponType"). Methods added later keep a default body.
 *
 * Owns: nothing. The weapon units belong to their vehicles.
 */
class VehicleWeapons {
public:
    virtual ~VehicleWeapons() = default;

    /// The installed weapons, or null.
    static VehicleWeapons* get();
    static void install(VehicleWeapons* weapons);

    /// One call of the weapon's burst at the point (zero: along the barrel); true when a shot left or the burst ended.
    virtual bool fireBurst(TLBaseUnit& weapon, const Vector3& point) { return false; }
    /// The weapon record is a machine gun.
    virtual bool isMachineGun(const TLBaseUnit& weapon) const { return false; }
    /// Its ammunition is a flame thrower's (the mounts never fire those by themselves).
    virtual bool isFlameThrower(const TLBaseUnit& weapon) const { return false; }
    /// The "PlayerWeaponType" value of its role in a driven vehicle, −1 for none.
    virtual int getPlayerWeaponType(const TLBaseUnit& weapon) const;
    /// The aim point is (or is not) a target unit's position.
    virtual void setAimedAtUnit(TLBaseUnit& weapon, bool onUnit) {}
    /// The elevation search starts from its lowest step again (a new or moving target).
    virtual void resetElevationStep(TLBaseUnit& weapon) {}
    /// Forgets the corrections learnt from earlier shots (entering direct control).
    virtual void resetAimCorrection(TLBaseUnit& weapon) {}
    /// "ROF" of the record (shots a minute), 0 without a record.
    virtual float getRateOfFire(const TLBaseUnit& weapon) const { return 0.0f; }
    /// Seconds since the last shot.
    virtual float getTimeSinceShot(const TLBaseUnit& weapon) const { return 0.0f; }
    /// The owning player's rate-of-fire factor (1 without one).
    virtual float getRofModifier(TLBaseUnit& weapon) { return 1.0f; }
};

namespace vehicleweapons {

/// The installed object, or one with every default answer.
VehicleWeapons& weapons();

}  // namespace vehicleweapons
