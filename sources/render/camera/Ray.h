/** @file Ray.h The picking ray: an origin and a direction. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"

/**
 * A half-line from an origin along a direction (not necessarily unit length). Picking casts
 * the camera's ray through a screen point against ground planes and objects.
 */
class CRay {
public:
    Vector3 origin{0.0f, 0.0f, 0.0f};     ///< start point, world space
    Vector3 direction{0.0f, 0.0f, 1.0f};  ///< direction of travel; straight ahead when no camera made the ray

    CRay() = default;
    CRay(const Vector3& o, const Vector3& d) : origin(o), direction(d) {}
    CRay(const CRay&) = default;
    CRay& operator=(const CRay&) = default;
    virtual ~CRay() = default;

    /**
     * Intersects with the plane n · p + d = 0 (n of unit length). A ray that runs parallel
     * within float precision never hits. @p t receives the ray parameter of the crossing
     * (0 when parallel); the result is true only when the plane lies ahead (t ≥ 0).
     */
    static bool intersectPlane(const CRay& ray, const Plane& plane, float& t);

    /// origin + direction × t.
    Vector3 pointAt(float t) const { return origin + direction * t; }
    Vector3 getPoint(float t) const { return pointAt(t); }
};
