#include "units/artillery/ArtilleryRegistrations.h"

#include "units/artillery/ArtilleryCommands.h"
#include "units/artillery/GunVariants.h"
#include "units/artillery/TLArtillerySquad.h"
#include "units/artillery/TLArtilleryUnit.h"

#include <string>

namespace {

template <class Base, class T>
void registerGunObject(const char* key)
{
    const auto& registry = ObjectFactory<Base>::getRegistry();
    if (registry.find(key) == registry.end()) ObjectFactory<Base>::registerClass(&ObjectFactory<Base>::template createInstance<T>, key);
}

}  // namespace

void RegisterArtilleryObjects()
{
    registerGunObject<TLBaseUnit, TLArtilleryUnit>("artillery");
    registerGunObject<TLBaseUnit, TLHowitzerUnit>("howitzer");
    registerGunObject<TLBaseUnit, TLMachineGunUnit>("machinegun");
    registerGunObject<TLBaseUnit, TLMortarUnit>("mortar");
    // The moves share their type names with other unit kinds' commands: saved under keys of their own.
    registerGunObject<AbstractCommand, AIArtilleryCommands::AICMoveToEx>("AIArtilleryCommands::AICMoveToEx");
    registerGunObject<AbstractCommand, AIArtilleryCommands::AICMoveTo>("AIArtilleryCommands::AICMoveTo");
    for (const char* key : {"artillery", "howitzer", "machinegun", "mortar"}) registerGunObject<TLBaseSquad, TLArtillerySquad>(key);
}
