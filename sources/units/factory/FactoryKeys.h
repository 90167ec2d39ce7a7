/** @file FactoryKeys.h Registering a class of a unit type under its factory key, once. */
#pragma once

#include "engine/factory/ObjectFactory.h"

namespace unitfactory {

/// Registers `Made` under the key in the factory of `Base` unless the key is taken already (a second start-up keeps the first).
template <class Base, class Made>
void registerKey(const char* key)
{
    const auto& registry = ObjectFactory<Base>::getRegistry();
    if (registry.find(key) == registry.end()) ObjectFactory<Base>::registerClass(&ObjectFactory<Base>::template createInstance<Made>, key);
}

}  // namespace unitfactory
