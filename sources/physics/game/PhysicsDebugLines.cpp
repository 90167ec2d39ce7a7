/*
 * Keeps one point list per debug line kind and queues the visible ones as coloured segments on
 * each draw call. Points set once are drawn again every time, until they are hidden, replaced or
 * removed.
 */
#include "physics/game/PhysicsDebugLines.h"

#include "core/maths/Colour.h"
#include "render/draw/DebugDraw.h"

namespace Physics {

namespace {

// Shape outlines green, joints blue, the terrain grid cyan.
const Colour kColours[DebugLineKindCount] = {Colour(0.0f, 1.0f, 0.0f), Colour(0.0f, 0.0f, 1.0f),
                                             Colour(0.0f, 1.0f, 1.0f)};

}  // namespace

void PhysicsDebugLines::setDebugLines(DebugLineKind kind, const std::vector<Vector3>& points)
{
    List& list = m_lists[kind];
    // Replacing the points of an existing list keeps its visibility, so a hidden list stays
    // hidden.
    if (!list.exists) list.visible = true;  // a new line object is shown
    list.exists = true;
    list.points = points;
}

void PhysicsDebugLines::setDebugLinesVisible(DebugLineKind kind, bool visible)
{
    m_lists[kind].visible = visible;
}

void PhysicsDebugLines::removeDebugLines(DebugLineKind kind)
{
    m_lists[kind] = List();
}

void PhysicsDebugLines::draw() const
{
    for (int k = 0; k < DebugLineKindCount; ++k) {
        const List& list = m_lists[k];
        if (!list.exists || !list.visible) continue;
        // A last point without a partner is skipped: five points give two segments.
        for (size_t i = 0; i + 1 < list.points.size(); i += 2)
            DebugDraw::addLine(list.points[i], list.points[i + 1], kColours[k]);
    }
}

}  // namespace Physics
