/*
 * Passes what is asked of the wrapper on to the child, so mass, contacts and bounds come from the
 * child alone. Settings such as body, owner and material are stored here and repeated on the
 * child, keeping the two in agreement. syncFromBody writes the child's placement from this shape's
 * offset, and computeAABB then copies up the child's box. Without a child, collisions give no
 * contacts.
 */
#include "physics/shapes/Transform.h"

#include "physics/dynamics/Body.h"

namespace Phisics {

Transform::Transform() : Shape(zeroVector(), identity3()) { type = ShapeTransform; }

Transform::Transform(Shape* c, const Vector3& position, const Matrix3& rotation) : Shape(position, rotation), child(c) {
    type = ShapeTransform;
}

Transform::~Transform() { delete child; }

void Transform::reset(Shape* c, const Vector3& position, const Matrix3& rotation) {
    // Passing the current child again keeps it alive; deleting it first would leave the pointer
    // stored below dangling.
    if (child != c) delete child;
    resetBase(position, rotation);
    child = c;
}

void Transform::computeMass(float density, float totalMass, Mass& out) {
    if (child) child->computeMass(density, totalMass, out);
}
void Transform::debugDraw(std::vector<Vector3>& lines) {
    if (child) child->debugDraw(lines);
}
void Transform::setContactMode(int mode) {
    contactMode = mode;
    if (child) child->setContactMode(mode);
}
int Transform::collideWithWaterPlane(Shape* o, ContactArray c, bool s) { return collide(o, c, s); }
int Transform::collideWithRay(Shape* o, ContactArray c, bool s) { return collide(o, c, s); }
int Transform::collideWithTerrain(Shape* o, ContactArray c, bool s) { return collide(o, c, s); }
int Transform::collideWithPlane(Shape* o, ContactArray c, bool s) { return collide(o, c, s); }
int Transform::collideWithBox(Shape* o, ContactArray c, bool s) { return collide(o, c, s); }
int Transform::collideWithSphere(Shape* o, ContactArray c, bool s) { return collide(o, c, s); }
// The child starts the dispatch afresh against the other shape, whichever shape's test led here.
int Transform::collide(Shape* o, ContactArray c, bool s) { return child ? child->collide(o, c, s) : 0; }

int Transform::setCollisionGroup(int group) {
    // The child receives the value the base call returned, which need not be the one requested.
    const int g = Shape::setCollisionGroup(group);
    return child ? child->setCollisionGroup(g) : g;
}
void Transform::setMaterial(ContactMaterial* m) {
    material = m;
    if (child) child->setMaterial(m);
}
void Transform::setOwner(void* o) {
    owner = o;
    if (child) child->setOwner(o);
}
void Transform::copyClientToServer() {
    if (child) child->copyClientToServer();
    Shape::copyClientToServer();
}
void Transform::setBody(Body* b) {
    body = b;
    if (child) child->setBody(b);
}
void Transform::computeAABB(bool serverSide) {
    if (!child) return;
    child->updateAABB(serverSide);
    state(serverSide).aabb = child->state(serverSide).aabb;
}
void Transform::syncFromBody(bool serverSide) {
    if (!child) return;
    const ShapeState& S = state(serverSide);
    ShapeState& C = child->state(serverSide);
    if (body != nullptr) {
        const BodyState& b = serverSide ? body->server : body->client;
        // The offset is turned with the body before its position is added: offset (1, 0, 0) on a
        // body at (10, 0, 0) turned half around y puts the child at (9, 0, 0).
        C.position = add(mul(b.rotation, S.position), b.position);
        C.rotation = matMul(b.rotation, S.rotation);
    } else {
        C.position = S.position;
        C.rotation = S.rotation;
    }
}
void Transform::commitSync() {
    if (child) child->commitSync();
    Shape::commitSync();
}
void Transform::setReleased(bool flag) {
    released = flag;
    if (child) child->setReleased(flag);
}

}  // namespace Phisics
