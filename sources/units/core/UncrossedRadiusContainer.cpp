/** @file UncrossedRadiusContainer.cpp Circles that must not cross. */
#include "units/core/UncrossedRadiusContainer.h"

#include <algorithm>

// The comparison is strict: radii 3 and 4 give 9 + 16 = 25, so centres 4.9 apart (24.01) cross.
// Two circles of radius 0 never do, even on the same spot.
bool UncrossedRadiusContainer::crosses(const Vector3& a, float ra, const Vector3& b, float rb)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz < ra * ra + rb * rb;
}

bool UncrossedRadiusContainer::isFree(const Vector3& centre, float radius) const
{
    return std::none_of(m_circles.begin(), m_circles.end(),
                        [&](const Circle& c) { return crosses(c.centre, c.radius, centre, radius); });
}

bool UncrossedRadiusContainer::add(const Vector3& centre, float radius, void* userData, int value, bool check)
{
    // With check false the circle goes in whatever it covers, so held circles may cross one
    // another.
    if (check && !isFree(centre, radius)) return false;
    m_circles.push_back({centre, radius, userData, value});
    return true;
}

bool UncrossedRadiusContainer::removeOverlapping(const Vector3& centre, float radius)
{
    const auto it = std::find_if(m_circles.begin(), m_circles.end(),
                                 [&](const Circle& c) { return crosses(c.centre, c.radius, centre, radius); });
    if (it == m_circles.end()) return false;
    // The later circles move down one place, which invalidates references to them taken from
    // getCircles().
    m_circles.erase(it);
    return true;
}
