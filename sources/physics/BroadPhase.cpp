/*
 * Builds the Space for a world; the caller owns it.
 */
#include "physics/Space.h"
#include "physics/WorldThread.h"

namespace Phisics {

std::unique_ptr<Space> makeBroadPhase(World* world) { return std::make_unique<Space>(world); }

}  // namespace Phisics
