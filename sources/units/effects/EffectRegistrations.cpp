/*
 * Ties the keys of two unit types and one saved command to the classes created for them.
 */
#include "units/effects/EffectRegistrations.h"

#include "units/effects/TLEffectUnit.h"
#include "units/effects/TLRotateUnit.h"
#include "units/commands/SavedFields.h"

namespace {

// T is the class created for the key. A key already taken, even by another class, keeps its
// present entry.
template <class T>
void registerPart(const char* key)
{
    const auto& registry = ObjectFactory<TLBaseUnit>::getRegistry();
    if (registry.find(key) == registry.end()) ObjectFactory<TLBaseUnit>::registerClass(&ObjectFactory<TLBaseUnit>::createInstance<T>, key);
}

}  // namespace

void RegisterEffectObjects()
{
    registerPart<TLEffectUnit>("EffectUnit");
    registerPart<TLRotateUnit>("RotateUnit");
    // Saves carry this key: never rename it.
    unitsave::registerCommand<AIRotateUnitCommands::AIFrontWheelUpdate>("AIFrontWheelUpdate");
}
