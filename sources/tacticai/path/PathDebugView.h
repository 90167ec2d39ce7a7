/** @file PathDebugView.h Where the path search shows the node chain of its last route while debugging. */
#pragma once

#include "core/maths/Vector.h"

#include <cstdint>
#include <vector>

namespace AI::Path {

/**
 * Draws the last route's node chain as one line (`d_lastPathShow`), replacing the line drawn
 * before. The tactical level installs a view that puts the points on the ground and draws them;
 * with none installed nothing is shown.
 */
class PathDebugView {
public:
    static constexpr uint32_t kLastPathColour = 0x8800FFFF;
    virtual ~PathDebugView() = default;
    /// The centres of the chain's cells, last node first.
    virtual void showLastPath(const std::vector<Vector3>& centres, uint32_t colour) = 0;

    static PathDebugView* get();
    static void install(PathDebugView* view);
};

/// Hands the chain to the installed view, if any.
void showLastPath(const std::vector<Vector3>& centres);

}  // namespace AI::Path
