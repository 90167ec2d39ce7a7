/*
 * Sends each physics error to the game log as one complete entry.
 */
#include "physics/base/PhysicsLog.h"

#include "core/diag/LogStream.h"

namespace Phisics {

void logError(const std::string& text) {
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    OCC::LogStream::endl(log);
}

}  // namespace Phisics
