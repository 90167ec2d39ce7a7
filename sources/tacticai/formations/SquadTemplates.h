/** @file SquadTemplates.h The places units of a squad take around their squad's position. */
#pragma once

#include "core/maths/Vector.h"

#include <vector>

/**
 * One squad template: offsets in the squad's own frame (x to the side, z forward, y 0), an order
 * in which a mirrored squad takes them, and the bounds of the offsets (the squad's footprint).
 */
struct SquadTemplate {
    std::vector<Vector3> offsets;
    std::vector<int> order;
    float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;

    /// How many units get a place: at most ten, and at most the offsets (the order's entries when mirrored).
    int placeCount(bool mirrored) const;
    /// The offset of unit j: offsets[order[j]] when mirrored, else offsets[j].
    Vector3 offsetOf(int j, bool mirrored) const;
};

/// The seven templates, built once: 0 the squad's usual, 1 for crossing a bridge, the others spare.
const std::vector<SquadTemplate>& GetSquadTemplates();
