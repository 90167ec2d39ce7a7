/** @file MapUnitFace.cpp The one installed combat face of the unit layer. */
#include "map/MapUnitFace.h"

namespace {
MapCombatFace* g_mapCombatFace = nullptr;
}

MapCombatFace* MapCombatFace::get() { return g_mapCombatFace; }

void MapCombatFace::install(MapCombatFace* face) { g_mapCombatFace = face; }
