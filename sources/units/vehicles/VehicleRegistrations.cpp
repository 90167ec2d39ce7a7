/** @file VehicleRegistrations.cpp The vehicles' factory keys and the overlap move they give the unit manager. */
#include "units/vehicles/VehicleRegistrations.h"

#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "engine/factory/ObjectFactory.h"
#include "units/commands/SavedFields.h"
#include "units/core/UnitHooks.h"
#include "units/vehicles/TLCannonUnit.h"
#include "units/vehicles/TLTankSquad.h"
#include "units/vehicles/TLTankUnit.h"
#include "units/vehicles/TLTruckUnits.h"
#include "units/vehicles/TankAttackCommands.h"
#include "units/vehicles/TankMoveCommands.h"

namespace {

template <class Base, class Made>
void registerVehicleClass(const char* key)
{
    const auto& registry = ObjectFactory<Base>::getRegistry();
    if (registry.find(key) == registry.end()) ObjectFactory<Base>::registerClass(&ObjectFactory<Base>::template createInstance<Made>, key);
}

}  // namespace

void RegisterVehicleObjects()
{
    registerVehicleClass<TLBaseUnit, TLTankUnit>("tank");
    registerVehicleClass<TLBaseUnit, TLTruckUnit>("supply");
    registerVehicleClass<TLBaseUnit, TLAAGunTruck>("aa_gun");
    registerVehicleClass<TLBaseUnit, TLCannonUnit>("Cannon");
    registerVehicleClass<TLBaseSquad, TLTankSquad>("tank");
    // Every command of the vehicles and their mounts, under the key its saves write (their type names are
    // other unit kinds' too). Saves carry these keys: never rename one.
    unitsave::registerCommand<AITankCommands::AICMoveTo>("AITankCommands::AICMoveTo");
    unitsave::registerCommand<AITankCommands::AICMoveToEx>("AITankCommands::AICMoveToEx");
    unitsave::registerCommand<AITankCommands::AICInAttack>("AITankCommands::AICInAttack");
    unitsave::registerCommand<AITankCommands::AICPatrol>("AITankCommands::AICPatrol");
    unitsave::registerCommand<AAGunCommands::AICInAttack>("AAGunCommands::AICInAttack");
    unitsave::registerCommand<AAGunCommands::AICJustFire>("AAGunCommands::AICJustFire");
    unitsave::registerCommand<AICannonCommands::AICRotateTo>("AICannonCommands::AICRotateTo");
    unitsave::registerCommand<AICannonCommands::AICFire>("AICannonCommands::AICFire");
    UnitTypeHooks& hooks = UnitTypeHooks::instance();
    if (!hooks.makeTankMove)
        hooks.makeTankMove = [](const Vector3& point, float tolerance) -> AbstractCommand* {
            auto* move = new AITankCommands::AICMoveToEx(point, tolerance, 100, false);
            move->setFlag(AITankCommands::AICMoveToEx::kOverlapMove, true);
            return move;
        };
}
