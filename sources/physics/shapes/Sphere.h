/** @file Sphere.h The sphere shape with its plane, sphere and box contact routines. */
#pragma once

#include "physics/shapes/Shape.h"

namespace Phisics {

/**
 * Sphere about its position. Computes its own contacts against planes,
 * spheres and boxes, and answers rays through the ray's routine. Terrains,
 * meshes and water planes give it no contacts.
 */
class Sphere : public Shape {
public:
    explicit Sphere(float radius = 1.0f);

    void computeAABB(bool serverSide) override;
    void computeMass(float density, float totalMass, Mass& out) override;
    void debugDraw(std::vector<Vector3>& lines) override;
    int collide(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithTerrain(Shape* other, ContactArray contacts, bool serverSide) override;
    /// Forwarded to the ray's sphere routine, so ray casts report spheres like every other kind.
    int collideWithRay(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithPlane(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithSphere(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithBox(Shape* other, ContactArray contacts, bool serverSide) override;

    float radius;
};

}  // namespace Phisics
