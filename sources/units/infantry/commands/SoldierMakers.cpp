/** @file SoldierMakers.cpp The soldier's own commands behind the makers his orders and squad use. */
#include "units/infantry/TLManUnit.h"

#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCover.h"
#include "units/infantry/commands/SoldierGrenade.h"

SoldierCommandMakers SoldierCommandMakers::defaultMakers()
{
    using namespace AISoldierCommands;
    SoldierCommandMakers m;
    m.attack = [](const TLTarget& target) -> AbstractCommand* { return new AICInAttack(target); };
    m.throwGrenade = [](const Vector3& point, bool vehicle) -> AbstractCommand* { return new AICThrowGrenade(point, vehicle ? 1 : 0); };
    m.houseChangeLocator = []() -> AbstractCommand* { return new AICHouseChangeLocator(nullptr); };
    return m;
}
