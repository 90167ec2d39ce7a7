/** @file UnitDebugRays.h The last line-of-sight rays, kept for the debug display while d_DebugRaycast is on. */
#pragma once

#include "core/maths/Vector.h"

#include <deque>

namespace unitdebug {

struct Ray {
    Vector3 from, to;
    unsigned colour;  ///< ARGB: green seen, red hidden
};

/// Appends a ray and keeps the last `keep`.
void addRay(const Vector3& from, const Vector3& to, unsigned colour, int keep);
void clearRays();
/// The ring, oldest first; the debug visualisers draw it.
const std::deque<Ray>& rays();

}  // namespace unitdebug
