/** @file MovePoints.h Where a soldier's walk heads now, for the watchers and the panels. */
#pragma once

#include "core/maths/Vector.h"
#include "units/infantry/commands/SoldierMove.h"

#include <vector>

namespace debugvis {

/// The route point the walk heads for now; the zero vector past the route's end (or before it has one).
inline Vector3 currentPathPoint(const AISoldierCommands::AICMoveToEx& move)
{
    const int index = move.getRouteIndex();
    const std::vector<Vector3>& route = move.getRoute();
    return index >= 0 && size_t(index) < route.size() ? route[size_t(index)] : Vector3(0.0f, 0.0f, 0.0f);
}

}  // namespace debugvis
