/** @file MissionEntitiesMap.h The mission entities of a written battle map: its ".mse" file. */
#pragma once

#include <string>

class CLandscape;

/**
 * Writes `folder` + `name` + ".mse" beside a battle map WriteBattleMap has written there, from that
 * map's own files: a zone "zone_" + the area's name round each area of B.arr (deployment areas and
 * key points, on the ground), the road of B.xml as the path "path_road", and "path_attack" from the
 * attackers' deployment area to the first key point (the way a bomber called on the attack comes in).
 * False when the map's files cannot be read or the file cannot be written.
 */
bool WriteMapMissionEntities(const CLandscape& land, const std::string& folder, const std::string& name);
