/** @file Ray.h The ray shape: a segment used for queries and as a body shape, with plane, sphere and box routines. */
#pragma once

#include "physics/shapes/Shape.h"

namespace Phisics {

/**
 * Segment from a placement's position p to p + d, d being that side's world
 * direction; its length is the ray's reach. Placed only by position and
 * direction: the copies' rotations stay the identity. Every contact of a ray
 * names the ray as shape1.
 */
class Ray final : public Shape {
public:
    Ray();
    Ray(const Vector3& origin, const Vector3& direction);

    void syncFromBody(bool serverSide) override;
    void commitSync() override;
    void computeAABB(bool serverSide) override;
    void computeMass(float density, float totalMass, Mass& out) override;
    void debugDraw(std::vector<Vector3>& lines) override;
    int collide(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithMesh(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithTerrain(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithPlane(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithSphere(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithBox(Shape* other, ContactArray contacts, bool serverSide) override;

    const Vector3& direction(bool serverSide) const { return serverSide ? serverDirection : clientDirection; }

    float length = 0.0f;
    Vector3 localDirection{0.0f, 0.0f, 0.0f};
    Vector3 localOrigin{0.0f, 0.0f, 0.0f};
    Vector3 serverDirection{0.0f, 0.0f, 0.0f};
    Vector3 clientDirection{0.0f, 0.0f, 0.0f};
};

}  // namespace Phisics
