/** @file Plane.h Infinite half-space, built only as a short-lived temporary to reuse the plane routines. */
#pragma once

#include "physics/shapes/Shape.h"

namespace Phisics {

/**
 * The points p with normal·p = offset; the solid side is normal·p < offset.
 * Always in world coordinates: its placement is not read. Computes no pair
 * itself; the ray, box and sphere routines answer it.
 */
class Plane : public Shape {
public:
    Plane();
    Plane(const Vector3& normal, float offset);

    void computeAABB(bool serverSide) override;
    int collide(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithRay(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideReserved(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithBox(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithSphere(Shape* other, ContactArray contacts, bool serverSide) override;

    Vector3 normal{0.0f, 0.0f, 0.0f};  ///< stored as given, not normalised
    float offset = 0.0f;
};

/// The bounding box of a plane or water plane: unbounded except a cap above a +y or +z facing plane.
AABB planeBounds(const Vector3& normal, float offset);

}  // namespace Phisics
