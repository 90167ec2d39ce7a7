/** @file WaterPlane.h The water surface: buoyancy and drag on boxes in the step, a solid plane for game queries. */
#pragma once

#include "physics/shapes/Shape.h"

namespace Phisics {

class Body;

/**
 * The surface normal·p = offset; the water is below it. In the physics step
 * a box under the surface gets buoyancy at its submerged corners and drag
 * along its axes, applied straight to its body, and no contacts. On the game
 * thread it answers box queries as a solid plane, and ray casts (shots) where
 * they cross the surface. Only boxes interact with it in the step.
 */
class WaterPlane : public Shape {
public:
    WaterPlane();
    WaterPlane(const Vector3& normal, float offset);

    void computeAABB(bool serverSide) override;
    int collide(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideReserved(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithBox(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithRay(Shape* other, ContactArray contacts, bool serverSide) override;

    /// Adds a force at a world point to the body's server state, waking it and listing it as moved.
    static void addServerForceAtPoint(Body* body, const Vector3& force, const Vector3& point);
    static void addServerTorque(Body* body, const Vector3& torque);

    Vector3 normal{0.0f, 1.0f, 0.0f};  ///< points out of the water
    float offset = 0.0f;
    float buoyancyFactor = 1.0f;  ///< weight of displaced water per unit volume, in multiples of gravity
    Vector3 flowVelocity{0.0f, 0.0f, 0.0f};
    float linearDrag = 0.0f;
    float angularDrag = 0.0f;
};

}  // namespace Phisics
