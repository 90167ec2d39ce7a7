/*
 * Makes the guns known to the factories by key, so that units, squads and queued commands can be
 * created from text. RegisterArtilleryObjects() has to run before a gun is created by key, a save
 * is loaded or a "CrewStance" step runs. The factory entries are added only where the key is still
 * free.
 */
#include "units/artillery/ArtilleryRegistrations.h"

#include "units/artillery/ArtilleryCommands.h"
#include "units/artillery/GunVariants.h"
#include "units/artillery/TLArtillerySquad.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"

#include <string>

namespace {

template <class Base, class T>
void registerGunObject(const char* key)
{
    const auto& registry = ObjectFactory<Base>::getRegistry();
    // A key already in the registry keeps its class, so calling this twice changes nothing for
    // units and squads.
    if (registry.find(key) == registry.end()) ObjectFactory<Base>::registerClass(&ObjectFactory<Base>::template createInstance<T>, key);
}

}  // namespace

void RegisterArtilleryObjects()
{
    registerGunObject<TLBaseUnit, TLArtilleryUnit>("artillery");
    registerGunObject<TLBaseUnit, TLHowitzerUnit>("howitzer");
    registerGunObject<TLBaseUnit, TLMachineGunUnit>("machinegun");
    registerGunObject<TLBaseUnit, TLMortarUnit>("mortar");
    // Every command of the guns, under the key its saves write (their type names are other unit kinds' too).
    // Saves carry these keys: never rename one.
    unitsave::registerCommand<AIArtilleryCommands::AICMoveToEx>("AIArtilleryCommands::AICMoveToEx");
    unitsave::registerCommand<AIArtilleryCommands::AICMoveTo>("AIArtilleryCommands::AICMoveTo");
    unitsave::registerCommand<AIArtilleryCommands::AICFire>("AIArtilleryCommands::AICFire");
    // This key, like those of the two path moves below, stands without the namespace; saves hold
    // it in this form.
    unitsave::registerCommand<AIArtilleryCommands::AICRotateAtPlace>("AICRotateAtPlace");
    unitsave::registerCommand<AIArtilleryCommands::AICStayAtPlace>("AIArtilleryCommands::AICStayAtPlace");
    unitsave::registerCommand<AIArtilleryCommands::AICMoveByPath>("AICMoveByPath");
    unitsave::registerCommand<AIArtilleryCommands::AICMoveStraight>("AICMoveStraight");
    // All four kinds share one squad class; they differ only in their units.
    for (const char* key : {"artillery", "howitzer", "machinegun", "mortar"}) registerGunObject<TLBaseSquad, TLArtillerySquad>(key);
    // Lets queueCrewStance() reach setCrewStance() from a queue. A unit that is no gun is passed
    // over.
    AICUnitStep::define("CrewStance", [](TLBaseUnit& unit, int state, bool, CHouse*) {
        if (auto* gun = dynamic_cast<TLArtilleryUnit*>(&unit)) gun->setCrewStance(state);
    });
}
