/** @file DebugToolHooks.cpp The debug tools' hooks of the shell. */
#include "app/DebugToolHooks.h"

#include <utility>

DebugToolHooks& CurrentDebugToolHooks()
{
    static DebugToolHooks hooks;
    return hooks;
}

void InstallDebugToolHooks(DebugToolHooks hooks) { CurrentDebugToolHooks() = std::move(hooks); }
