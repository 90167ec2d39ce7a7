/** @file UnitVerbose.cpp The units' verbose-level bindings: type tests, names, unit types and the look-ups. */
#include "units/manager/UnitVerbose.h"

#include "core/diag/VerboseLevels.h"
#include "units/core/TLBaseUnit.h"
#include "units/infantry/TLManUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/TLTankUnit.h"

namespace unitverbose {
namespace {

// The registry hands over the base type, so the cast finds out whether the object is a unit;
// anything else gets an empty name.
std::string unitName(const VerboseObject& o)
{
    const auto* unit = dynamic_cast<const TLBaseUnit*>(&o);
    return unit ? unit->getName() : std::string();
}

}  // namespace

void bindRegistries()
{
    DebugManager& debug = DebugManager::getInstance();
    VerboseRegistry::Binding named;
    named.nameOf = unitName;
    bindVerboseClass<TLBaseUnit>("TLBaseUnit", named);
    VerboseRegistry::Binding typed;
    // Objects that are not units report the registry's own "no type" value, so they can't be
    // mistaken for a real unit type.
    typed.typeOf = [](const VerboseObject& o) {
        const auto* unit = dynamic_cast<const TLBaseUnit*>(&o);
        return unit ? unit->getUnitType() : VerboseRegistry::NO_UNIT_TYPE;
    };
    // Only this class gets the type function and only TLBaseUnit the name function; the remaining
    // three are bound without either.
    bindVerboseClass<TLManUnit>("TLManUnit", typed);
    bindVerboseClass<TLTankUnit>("TLTankUnit");
    bindVerboseClass<TLBaseSquad>("TLBaseSquad");
    bindVerboseClass<TLUnitManager>("TLUnitManager");

    // The queue look-up belongs to the command layer; keep whatever it installed.
    DebugManager::Lookups lookups = debug.lookups();
    // Each look-up fetches the manager when it is called instead of capturing it here, so it stays
    // valid when the manager is deleted or replaced, and gives null while there is none. The cast
    // turns a negative id into a large unsigned one: -1 becomes 4294967295.
    lookups.squadById = [](int id) -> const VerboseObject* {
        TLUnitManager* manager = TLUnitManager::getInstance();
        return manager ? manager->getSquadById(static_cast<uint32_t>(id)) : nullptr;
    };
    lookups.unitById = [](int id) -> const VerboseObject* {
        TLUnitManager* manager = TLUnitManager::getInstance();
        return manager ? manager->getUnitById(static_cast<uint32_t>(id)) : nullptr;
    };
    lookups.unitByName = [](const std::string& name) -> const VerboseObject* {
        TLUnitManager* manager = TLUnitManager::getInstance();
        return manager ? manager->getUnitByName(name) : nullptr;
    };
    debug.setLookups(std::move(lookups));
}

}  // namespace unitverbose
