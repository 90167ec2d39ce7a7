/** @file UncrossedRadiusContainer.h Circles on the ground that new circles must not cross (grenade and support target areas). */
#pragma once

#include "core/maths/Vector.h"

#include <vector>

/**
 * A list of circles on the ground, in insertion order. Two circles cross when the squared
 * horizontal distance of their centres is below the sum of their squared radii (not the square
 * of the sum: circles of radius 3 and 4 five apart do not cross); heights are ignored. Squads keep
 * their grenade areas apart with it, and players their support target areas.
 *
 * Owns: its array only; the user data are the caller's.
 */
class UncrossedRadiusContainer {
public:
    struct Circle {
        Vector3 centre;
        float radius = 0;
        void* userData = nullptr;  ///< not owned
        int value = 0;
    };

    UncrossedRadiusContainer() = default;
    virtual ~UncrossedRadiusContainer() = default;

    /// True when no held circle crosses the given one.
    bool isFree(const Vector3& centre, float radius) const;
    /// Appends the circle, unless check is true and a held circle crosses it (then false).
    bool add(const Vector3& centre, float radius, void* userData, int value, bool check);
    /// Removes the first held circle that crosses the given one, keeping the order of the rest; false when none does.
    bool removeOverlapping(const Vector3& centre, float radius);

    const std::vector<Circle>& getCircles() const { return m_circles; }

    static bool crosses(const Vector3& a, float ra, const Vector3& b, float rb);
    void clear() { m_circles.clear(); }

protected:
    /// Subclasses filter the circles by their user data and values.
    std::vector<Circle> m_circles;
};
