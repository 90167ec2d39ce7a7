/** @file VariableLookup.h The tactical variables by name, for code that reads a few of the table's rows. */
#pragma once

#include "core/config/CVar.h"
#include "tacticlevel/level/TacticCVars.h"

namespace tlvars {

/**
 * The variable of that name (the table registered first). Callers keep the pointer in a
 * function-local static: the registry keeps every variable for the whole run.
 */
inline CVar* find(const char* name)
{
    static const int registered = registerTacticVariables();
    (void)registered;
    return CVar_Find(name);
}

/// A component of a number variable, or the fallback when it is not registered.
inline float number(const CVar* v, int component, float fallback) { return v ? v->value.f[component] : fallback; }

}  // namespace tlvars
