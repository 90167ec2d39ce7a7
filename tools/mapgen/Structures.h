/** @file Structures.h What stands on the first map: its river, bridge, trench line, roads, houses, forest and objects. */
#pragma once

#include <string>

class CLandscape;

namespace mapstructures {

/// The ground height at grid vertex (col, row) with the river cut into it.
float carveRiver(int col, int row, int side, float height);

/**
 * Writes the map's description (TacticMaps/<name>/<name>.xml: "HousesManager" with the houses,
 * the bridge spans and the trench pieces, "SplineManager" with the roads) and its object sections
 * (<name>.objects: the tree section, then the misc section) for a landscape already built.
 */
bool writeStructures(const CLandscape& land, const std::string& root, const std::string& mapName);

}  // namespace mapstructures
