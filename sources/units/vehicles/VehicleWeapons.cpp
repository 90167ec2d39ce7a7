/** @file VehicleWeapons.cpp The installed weapons of the vehicles and the default role lookup. */
#include "units/vehicles/VehicleWeapons.h"

#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "core/attr/OIPAttribute.h"
#include "engine/factory/EnumRegistry.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitRows.h"

namespace {

VehicleWeapons*& installedWeapons()
{
    static VehicleWeapons* weapons = nullptr;
    return weapons;
}

}  // namespace

VehicleWeapons* VehicleWeapons::get() { return installedWeapons(); }

void VehicleWeapons::install(VehicleWeapons* weapons) { installedWeapons() = weapons; }

int VehicleWeapons::getPlayerWeaponType(const TLBaseUnit& weapon) const
{
    const std::string role = unitrow::getStringOr(weapon.getDescription(), "PlayerWeaponType");
    return role.empty() ? -1 : GetEnumTable("PlayerWeaponType").getValue(role.c_str());
}

namespace vehicleweapons {

VehicleWeapons& weapons()
{
    static VehicleWeapons none;
    VehicleWeapons* installed = VehicleWeapons::get();
    return installed ? *installed : none;
}

}  // namespace vehicleweapons
