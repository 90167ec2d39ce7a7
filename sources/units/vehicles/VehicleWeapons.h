/** @file VehicleWeapons.h What gun mounts and vehicles ask of their weapon sub-units, and who answers. */
#pragma once

#include "core/maths/Vector.h"

class TLBaseUnit;

/**
 * The weapon sub-units (unit kind CannonRecoil) as gun mounts, tanks and their squads use them:
 * fire a burst at a point, the weapon's kind and role, the aim-correction state the mount resets,
 * and the rate-of-fire figures of the squad's reload bar.
 *
 * The base answers through the weapon sub-unit itself (TLCannonRecoilUnit of the weapons folder);
 * a unit of another class fires nothing (fireBurst false), counts as a gun, not a machine gun,
 * and its role is read from its description ("PlayerWeaponType"). Tests and tools may install an
 * object of their own that answers instead (one that records the bursts, say).
 *
 * Owns: nothing. The weapon units belong to their vehicles.
 */
class VehicleWeapons {
public:
    virtual ~VehicleWeapons() = default;

    /// The installed weapons, or null (the base then answers).
    static VehicleWeapons* get();
    static void install(VehicleWeapons* weapons);

    /// One call of the weapon's burst at the point (zero: along the barrel); true when a shot left or the burst ended.
    virtual bool fireBurst(TLBaseUnit& weapon, const Vector3& point);
    /// The weapon record is a machine gun.
    virtual bool isMachineGun(const TLBaseUnit& weapon) const;
    /// Its ammunition is a flame thrower's ("FlameThrowerAmmo"; the mounts never fire those by themselves).
    virtual bool isFlameThrower(const TLBaseUnit& weapon) const;
    /// The "PlayerWeaponType" value of its role in a driven vehicle, −1 for none.
    virtual int getPlayerWeaponType(const TLBaseUnit& weapon) const;
    /// The aim point is (or is not) a target unit's position.
    virtual void setAimedAtUnit(TLBaseUnit& weapon, bool onUnit);
    /// The elevation search starts from its lowest step again (a new or moving target).
    virtual void resetElevationStep(TLBaseUnit& weapon);
    /// Forgets the corrections learnt from earlier shots (entering direct control).
    virtual void resetAimCorrection(TLBaseUnit& weapon);
    /// "ROF" of the record (shots a minute), 0 without a record.
    virtual float getRateOfFire(const TLBaseUnit& weapon) const;
    /// Seconds since the last shot.
    virtual float getTimeSinceShot(const TLBaseUnit& weapon) const;
    /// The owning player's rate-of-fire factor (1 without one).
    virtual float getRofModifier(TLBaseUnit& weapon);
};

namespace vehicleweapons {

/// The installed object, or the base.
VehicleWeapons& weapons();

}  // namespace vehicleweapons
