/** @file VehicleWeapons.cpp The vehicles' weapons answered through the weapon sub-units, unless another answerer is installed. */
#include "units/vehicles/VehicleWeapons.h"

#include "core/attr/OIPAttribute.h"
#include "engine/factory/EnumRegistry.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitRows.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/TLCannonRecoilUnit.h"

namespace {

VehicleWeapons*& installedWeapons()
{
    // Null until install() is called and never deleted here, so whoever installs an object keeps
    // it alive until another one, or null, takes its place.
    static VehicleWeapons* weapons = nullptr;
    return weapons;
}

// Casting the address rather than the reference yields null for a unit of another class instead of
// throwing std::bad_cast, so each caller tests the result first.
TLCannonRecoilUnit* gunOf(TLBaseUnit& unit) { return dynamic_cast<TLCannonRecoilUnit*>(&unit); }
const TLCannonRecoilUnit* gunOf(const TLBaseUnit& unit) { return dynamic_cast<const TLCannonRecoilUnit*>(&unit); }
const RecoilParams* recordOf(const TLBaseUnit& unit)
{
    const TLCannonRecoilUnit* gun = gunOf(unit);
    // Null has two causes, a unit of another class and a gun that has no record; the callers treat
    // both alike.
    return gun ? gun->getWeapon() : nullptr;
}

}  // namespace

VehicleWeapons* VehicleWeapons::get() { return installedWeapons(); }

void VehicleWeapons::install(VehicleWeapons* weapons) { installedWeapons() = weapons; }

bool VehicleWeapons::fireBurst(TLBaseUnit& weapon, const Vector3& point)
{
    TLCannonRecoilUnit* gun = gunOf(weapon);
    return gun && gun->fireBurst(point);
}

bool VehicleWeapons::isMachineGun(const TLBaseUnit& weapon) const
{
    const RecoilParams* record = recordOf(weapon);
    return record && record->machineGun;
}

bool VehicleWeapons::isFlameThrower(const TLBaseUnit& weapon) const
{
    const RecoilParams* record = recordOf(weapon);
    return record && record->ammo == "FlameThrowerAmmo";
}

int VehicleWeapons::getPlayerWeaponType(const TLBaseUnit& weapon) const
{
    if (const TLCannonRecoilUnit* gun = gunOf(weapon)) return gun->getPlayerWeaponType();
    const std::string role = unitrow::getStringOr(weapon.getDescription(), "PlayerWeaponType");
    // An empty role must not reach the table: -1 stands for no role.
    return role.empty() ? -1 : GetEnumTable("PlayerWeaponType").getValue(role.c_str());
}

void VehicleWeapons::setAimedAtUnit(TLBaseUnit& weapon, bool onUnit)
{
    if (TLCannonRecoilUnit* gun = gunOf(weapon)) gun->aimedAtUnit = onUnit;
}

void VehicleWeapons::resetElevationStep(TLBaseUnit& weapon)
{
    if (TLCannonRecoilUnit* gun = gunOf(weapon)) gun->setElevationStep(0);
}

void VehicleWeapons::resetAimCorrection(TLBaseUnit& weapon)
{
    TLCannonRecoilUnit* gun = gunOf(weapon);
    if (!gun) return;
    gun->setElevationStep(0);
    gun->lastShotHitGround = false;
    // Cleared too because a shell still in the air reads this flag when it lands: left set, a
    // ground hit would raise lastShotHitGround again after the reset.
    gun->aimedAtUnit = false;
}

float VehicleWeapons::getRateOfFire(const TLBaseUnit& weapon) const
{
    const RecoilParams* record = recordOf(weapon);
    // Zero marks a missing record, so test it before dividing by the rate.
    return record ? record->rateOfFire : 0.0f;
}

float VehicleWeapons::getTimeSinceShot(const TLBaseUnit& weapon) const
{
    const TLCannonRecoilUnit* gun = gunOf(weapon);
    return gun ? gun->getTimeSinceShot() : 0.0f;
}

float VehicleWeapons::getRofModifier(TLBaseUnit& weapon)
{
    TLCannonRecoilUnit* gun = gunOf(weapon);
    return gun ? gun->getRofModifier() : 1.0f;
}

namespace vehicleweapons {

VehicleWeapons& weapons()
{
    static VehicleWeapons base;
    VehicleWeapons* installed = VehicleWeapons::get();
    // Chosen anew at each call, so a reference kept across install() still points to the earlier
    // object.
    return installed ? *installed : base;
}

}  // namespace vehicleweapons
