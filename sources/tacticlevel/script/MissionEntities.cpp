/** @file MissionEntities.cpp The installed mission entities of the map. */
#include "tacticlevel/script/MissionEntities.h"

namespace {
MissionEntitiesFace* s_missionEntities = nullptr;
}  // namespace

MissionEntitiesFace* MissionEntitiesFace::get() { return s_missionEntities; }

void MissionEntitiesFace::install(MissionEntitiesFace* entities) { s_missionEntities = entities; }
