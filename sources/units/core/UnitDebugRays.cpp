/*
 * Keeps the rays in one shared deque: addRay appends at the back and drops from the front, so a
 * keep of 0 or less empties it.
 */
#include "units/core/UnitDebugRays.h"

namespace unitdebug {

namespace {
std::deque<Ray>& ring()
{
    static std::deque<Ray> r;
    return r;
}
}  // namespace

void addRay(const Vector3& from, const Vector3& to, unsigned colour, int keep)
{
    ring().push_back({from, to, colour});
    while (!ring().empty() && int(ring().size()) > (keep > 0 ? keep : 0)) ring().pop_front();
}

void clearRays() { ring().clear(); }

const std::deque<Ray>& rays() { return ring(); }

}  // namespace unitdebug
