/** @file Transform.h Places an owned child shape at a fixed offset and rotation inside a body. */
#pragma once

#include "physics/shapes/Shape.h"

namespace Phisics {

/**
 * Wrapper the space and broad phase hold for a shape that sits off a body's
 * origin. With a body, the transform's own placements are the child's offset
 * and rotation relative to the body; without one, the child's world
 * placement. Collision is done entirely by the child, so contacts name the
 * child, never the transform.
 *
 * Owns: the child (allocated singly, in no pool and no space). Transforms are
 * not copied; the pool re-initialises a recycled one with reset(), which
 * deletes the child it still owned.
 */
class Transform : public Shape {
public:
    Transform();
    Transform(Shape* child, const Vector3& position, const Matrix3& rotation);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform() override;

    /// Re-initialises a pooled transform for a new child (the old child is deleted).
    void reset(Shape* child, const Vector3& position, const Matrix3& rotation);

    void computeMass(float density, float totalMass, Mass& out) override;
    void debugDraw(std::vector<Vector3>& lines) override;
    void setContactMode(int mode) override;
    int collideWithWaterPlane(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithRay(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithTerrain(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithPlane(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithBox(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithSphere(Shape* other, ContactArray contacts, bool serverSide) override;
    int collide(Shape* other, ContactArray contacts, bool serverSide) override;
    int setCollisionGroup(int group) override;
    void setMaterial(ContactMaterial* m) override;
    void setOwner(void* o) override;
    void copyClientToServer() override;
    void setBody(Body* b) override;
    void computeAABB(bool serverSide) override;
    void syncFromBody(bool serverSide) override;
    void commitSync() override;
    void setReleased(bool flag) override;

    Shape* child = nullptr;
};

}  // namespace Phisics
