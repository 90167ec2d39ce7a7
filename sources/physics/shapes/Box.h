/** @file Box.h The oriented box shape with its box–plane and box–box contact routines. */
#pragma once

#include "physics/shapes/Shape.h"

namespace Phisics {

/**
 * Oriented box centred on its position; its local axes are the columns of
 * the rotation. Computes its own contacts against planes and other boxes;
 * spheres, rays, terrains and water planes compute theirs against it.
 */
class Box : public Shape {
public:
    Box(float sizeX = 1.0f, float sizeY = 1.0f, float sizeZ = 1.0f);

    void computeMass(float density, float mass, Mass& out) override;
    void debugDraw(std::vector<Vector3>& lines) override;
    float getVolume() override { return sizeX * sizeY * sizeZ; }
    int collide(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithWaterPlane(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithRay(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithTerrain(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithSphere(Shape* other, ContactArray contacts, bool serverSide) override;
    /// Up to three contacts: the deepest corner and its two deepest neighbours.
    int collideWithPlane(Shape* other, ContactArray contacts, bool serverSide) override;
    /// Separating axes over 15 candidates; one edge–edge contact or up to 8 clipped face points.
    int collideWithBox(Shape* other, ContactArray contacts, bool serverSide) override;
    void computeAABB(bool serverSide) override;

    Vector3 halfSizes() const { return Vector3(sizeX * 0.5f, sizeY * 0.5f, sizeZ * 0.5f); }

    float sizeX;  ///< full side length along local x
    float sizeY;
    float sizeZ;
};

}  // namespace Phisics
