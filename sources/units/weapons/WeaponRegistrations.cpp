/*
 * Registers the weapon classes with the object factories and hands the game manager a pair of
 * callbacks that build and delete the single guns manager, which is owned here.
 */
#include "units/weapons/WeaponRegistrations.h"

#include "app/GameManagerHooks.h"
#include "app/GameParams.h"
#include "engine/command/AbstractCommand.h"
#include "engine/factory/ObjectFactory.h"
#include "units/weapons/GunsManager.h"
#include "units/weapons/TLCannonRecoilUnit.h"

#include <memory>

namespace {

std::unique_ptr<GunsManager> g_gunsManager;

template <class Base>
bool weaponKeyRegistered(const std::string& key)
{
    const auto& registry = ObjectFactory<Base>::getRegistry();
    return registry.find(key) != registry.end();
}

}  // namespace

void RegisterWeaponObjects()
{
    // The key is looked up first, so a second call changes nothing and an earlier registration
    // under the same name is kept.
    if (!weaponKeyRegistered<TLBaseUnit>("CannonRecoil"))
        ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<TLCannonRecoilUnit>, "CannonRecoil");
    if (!weaponKeyRegistered<AbstractCommand>("AICShootBurst"))
        ObjectFactory<AbstractCommand>::registerClass(
            &ObjectFactory<AbstractCommand>::createInstance<AICannonRecoilCommands::AICShootBurst>, "AICShootBurst");
}

void InstallWeapons()
{
    RegisterWeaponObjects();
    GameManagerMaker guns;
    // Runs when the callback is called, not at installation, so the game parameters are fetched
    // only at that point.
    guns.create = [](const AttrHolder&) { g_gunsManager = std::make_unique<GunsManager>(GetGameParams()); };
    guns.destroy = [] { g_gunsManager.reset(); };
    guns.doneStep = 13;
    AddGameManagerMaker(std::move(guns));
}
