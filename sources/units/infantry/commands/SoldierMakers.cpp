/** @file SoldierMakers.cpp The soldier's own commands behind the makers his orders and squad use. */
#include "units/infantry/TLManUnit.h"

#include "units/infantry/commands/SoldierCombat.h"
#include "units/infantry/commands/SoldierCover.h"
#include "units/infantry/commands/SoldierGrenade.h"
#include "units/infantry/commands/SoldierPatrol.h"

// Builds the table of functions through which the soldier's commands are made without the caller
// knowing their classes. Each maker allocates a new command and hands it out as an AbstractCommand
// pointer, while the two patrol functions act on a command that exists already.
SoldierCommandMakers SoldierCommandMakers::defaultMakers()
{
    using namespace AISoldierCommands;
    SoldierCommandMakers m;
    m.attack = [](const TLTarget& target) -> AbstractCommand* { return new AICInAttack(target); };
    m.throwGrenade = [](const Vector3& point, bool vehicle) -> AbstractCommand* { return new AICThrowGrenade(point, vehicle ? 1 : 0); };
    m.houseChangeLocator = []() -> AbstractCommand* { return new AICHouseChangeLocator(nullptr); };
    m.patrol = [](const Vector3& point) -> AbstractCommand* { return new AICPatrol(point); };
    // The cast is checked, so a command of another type, or null, is left as it is.
    m.patrolAddPoint = [](AbstractCommand* patrol, const Vector3& point) {
        if (auto* p = dynamic_cast<AICPatrol*>(patrol)) p->addPoint(point);
    };
    m.patrolEngage = [](AbstractCommand* patrol, const TLTarget& target) {
        if (auto* p = dynamic_cast<AICPatrol*>(patrol)) p->engage(target);
    };
    m.captureGun = [](TLBaseUnit* gun) -> AbstractCommand* { return new AICCaptureGun(gun); };
    return m;
}
