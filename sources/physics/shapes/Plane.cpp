/*
 * Holds a half-space and passes its pairs on: whichever pair hook is called hands the plane to the
 * other shape's collideWithPlane, which does the arithmetic and fills the contacts.
 */
#include "physics/shapes/Plane.h"

namespace Phisics {

AABB planeBounds(const Vector3& n, float offset) {
    const float big = 10000000.0f;
    AABB b(-big, big, -big, big, -big, big);
    // The exact zero tests matter: a tilted plane rises without limit somewhere, so it gets no
    // cap. For the unit normal (0, 1, 0) and offset 5, maxY becomes 5.01.
    if (n.x == 0.0f && n.z == 0.0f && n.y > 0.0f) b.maxY = offset + 0.01f;
    if (n.x == 0.0f && n.y == 0.0f && n.z > 0.0f) b.maxZ = offset + 0.01f;
    return b;
}

Plane::Plane() : Shape(zeroVector(), identity3()) { type = ShapePlane; }

Plane::Plane(const Vector3& n, float d) : Shape(zeroVector(), identity3()), normal(n), offset(d) { type = ShapePlane; }

void Plane::computeAABB(bool serverSide) { state(serverSide).aabb = planeBounds(normal, offset); }

int Plane::collide(Shape* other, ContactArray c, bool s) { return other->collideWithPlane(this, c, s); }
int Plane::collideWithRay(Shape* other, ContactArray c, bool s) { return other->collideWithPlane(this, c, s); }
int Plane::collideReserved(Shape* other, ContactArray c, bool s) { return other->collideWithPlane(this, c, s); }
int Plane::collideWithBox(Shape* other, ContactArray c, bool s) { return other->collideWithPlane(this, c, s); }
int Plane::collideWithSphere(Shape* other, ContactArray c, bool s) { return other->collideWithPlane(this, c, s); }

}  // namespace Phisics
