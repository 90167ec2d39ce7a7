/** @file CityMaps.h The battle maps of the strategic campaign's cities, made from each city's surroundings on its map. */
#pragma once

#include "BattleMap.h"

#include <functional>
#include <string>
#include <vector>

namespace slmaker {
struct MadeMap;
}

/// The play area of a city's battle map in tiles a side: the most whose landscape grid stays 129 vertices.
constexpr int kCityPlaySide = 68;

/**
 * A city's battle map: the town and, for a fortified city, its "fort" twin on the same land; the ground's
 * height at a point of the play area given as fractions (u from the west edge, v from the northern edge; the
 * landscape's margin lies outside 0..1); and the river a town by a river gets, running from north to south.
 */
struct CityBattleMap {
    std::string city;
    std::vector<BattleMapPlan> plans;  ///< the town's, then the fort twin's
    std::function<float(float u, float v)> ground;
    float riverAt = -1.0f;  ///< the river's middle as a fraction of the play area's width; none below 0
};

/**
 * For every city of the made strategic map: its relief (the map's rises and hollows round it, scaled into the
 * battle map), the sea or a lake where the map has water near, a river with a bridge where one runs by, roads
 * leaving the town where the map's roads leave the city, the city's wood, the town (houses round a square, more
 * with more people, a capital's the most) with the garrison's deployment area and the key point "key_town" in it,
 * and the attackers' area outside it towards the nearest city of another nation at the start.
 */
std::vector<CityBattleMap> CityBattleMaps(const slmaker::MadeMap& map);
