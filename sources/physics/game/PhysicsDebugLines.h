/** @file PhysicsDebugLines.h The physics debug lines drawn through the renderer's debug line list. */
#pragma once

#include "physics/game/PhysicsHosts.h"

#include <vector>

namespace Physics {

/**
 * A scene for the physics that draws only its debug lines: it keeps the
 * three point lists with their visibility and hands the visible ones to
 * the renderer's debug lines once per drawn frame (draw), since those are
 * emptied after every frame. Makes no models.
 *
 * Owns: copies of the point lists.
 */
class PhysicsDebugLines : public PhysicsScene {
public:
    PhysicModel* createModel(const std::string&) override { return nullptr; }
    void removeModel(PhysicModel*) override {}
    void removeInstanceSet(PhysicInstanceSet*) override {}
    void setDebugLines(DebugLineKind kind, const std::vector<Vector3>& points) override;
    void setDebugLinesVisible(DebugLineKind kind, bool visible) override;
    void removeDebugLines(DebugLineKind kind) override;
    bool hasDebugLines(DebugLineKind kind) const override { return m_lists[kind].exists; }

    /// Queues every visible list's segments (point pairs) as debug lines of its colour.
    void draw() const;

private:
    struct List {
        std::vector<Vector3> points;
        bool exists = false;
        bool visible = false;
    };
    List m_lists[DebugLineKindCount];
};

}  // namespace Physics
