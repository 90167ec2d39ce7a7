/** @file TacticHost.cpp The one installed tactical host. */
#include "map/TacticHost.h"

namespace {
TacticHost* g_tacticHost = nullptr;
}

TacticHost* TacticHost::get() { return g_tacticHost; }

void TacticHost::install(TacticHost* host) { g_tacticHost = host; }
