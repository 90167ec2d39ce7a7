/*
 * Turns points and directions into the heights and rotations that movement code needs. A heading
 * is built by flattening the direction and passing it through the general rotation, which has its
 * own path for near reversals.
 */
#include "units/commands/MotionHelpers.h"

#include "physics/game/PhysicManager.h"

namespace motion {

float heightBelow(const Vector3& point, float above, int mask, float fallback)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return fallback;
    bool found = false;
    const float h = physics->getHeightBelow(Vector3(point.x, point.y + above, point.z), mask, nullptr, &found);
    return found ? h : fallback;
}

Quaternion rotationTowards(const Vector3& from, const Vector3& to)
{
    const Vector3 a = from.normalizedCopy();
    const Vector3 b = to.normalizedCopy();
    // A normalised vector has squared length 1, so anything under 0.5 had no direction to begin
    // with.
    if (a.squaredLength() < 0.5f || b.squaredLength() < 0.5f) return Quaternion::IDENTITY;
    // For (0, 0, −1) to (0, 0, 1) the dot product is −1, so the turn goes through side (−1, 0, 0)
    // as two quarter turns about the vertical.
    if (a.dotProduct(b) > -0.7f) return a.getRotationTo(b);
    // Through the side of `from` in the horizontal plane (the vertical's cross product), or any
    // perpendicular when `from` itself is vertical.
    Vector3 side = Vector3(0.0f, 1.0f, 0.0f).crossProduct(a);
    if (side.squaredLength() < 1e-8f) side = a.perpendicular();
    side.normalize();
    const Quaternion toSide = a.getRotationTo(side);
    const Quaternion toDest = side.getRotationTo(b);
    return toDest * toSide;
}

Quaternion headingTowards(const Vector3& direction)
{
    const Vector3 flat(direction.x, 0.0f, direction.z);
    Quaternion q = rotationTowards(Vector3(0.0f, 0.0f, -1.0f), flat);
    q.normalize();
    return q;
}

}  // namespace motion
