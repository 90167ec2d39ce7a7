/** @file PhysicsLog.h One place where the physics engine reports faults to the game log. */
#pragma once

#include <string>

namespace Phisics {

/// Writes one "ERROR" entry; the text starts with "Class::method:".
void logError(const std::string& text);

}  // namespace Phisics
