/*
 * Carries out the game's operations on a body's client state; apart from reset, it does not write
 * the server state. Changes to position, velocity, mass, force or motion type queue the body so
 * that the world's next sync picks them up, and transformChanged tells that sync to take the
 * client's transform and velocities too.
 */
#include "physics/dynamics/Body.h"

#include "physics/shapes/Shape.h"
#include "physics/space/Space.h"
#include "physics/dynamics/World.h"

namespace Phisics {

Body::Body() { contactJoints.reserve(10); }

// Keeps world and alive: the link to the world outlasts each use of the pool slot, and World sets
// alive itself.
void Body::reset() {
    client = BodyState();
    server = BodyState();
    sleepDelay = 1000.0f;
    visited = 0;
    userData = nullptr;
    listIndex = -1;
    joints.clear();
    contactJoints.clear();
    wakeRequest = false;
    transformChanged = false;
    shapes = nullptr;
    islandIndex = 0;
}

void Body::queue() {
    // The flag keeps the body in dirtyBodies once, however many setters run before the sync clears
    // it. Without a world there is no list to join, but the setter still changes the client state.
    if (client.queued || world == nullptr) return;
    client.queued = true;
    world->dirtyBodies.push_back(this);
}

void Body::setPosition(const Vector3& p) {
    queue();
    client.position = p;
    transformChanged = true;
    updateShapes();
}

void Body::setOrientation(const Quaternion& q) {
    queue();
    client.orientation = q;
    client.rotation = rotationOf(q);
    transformChanged = true;
    updateShapes();
}

void Body::setLinearVelocity(const Vector3& v) {
    queue();
    client.linearVelocity = v;
    transformChanged = true;
}

bool Body::setMass(const Mass& m) {
    queue();
    client.mass = m.mass < 1e-6f ? 1.0f : m.mass;
    client.inverseMass = 1.0f / client.mass;
    const Matrix3 inertia = isBitwiseZero(m.inertia) ? identity3() : m.inertia;
    client.inverseInertiaLocal = inverse(inertia);
    return true;
}

void Body::addForce(const Vector3& f) {
    if (client.motionType != Dynamic) return;
    queue();
    client.sleepCountdown = sleepDelay;
    wakeRequest = true;
    client.asleep = false;
    // Pushes add up until the sync hands over the sum: 3 and then 4 along x arrive as 7.
    client.force = add(client.force, f);
}

void Body::addTorque(const Vector3& t) {
    if (client.motionType != Dynamic) return;
    queue();
    client.sleepCountdown = sleepDelay;
    wakeRequest = true;
    client.asleep = false;
    client.torque = add(client.torque, t);
}

void Body::setSleeping(bool sleeping) {
    client.asleep = sleeping;
    if (sleeping) {
        client.sleepCountdown = -1.0f;
        return;
    }
    queue();
    wakeRequest = true;
    client.sleepCountdown = sleepDelay;
}

void Body::setMotionType(MotionType type) {
    queue();
    client.motionType = type;
}

void Body::removeShape(Shape* shape) {
    // Walking the links instead of the shapes lets one write unlink the head or a later entry.
    Shape** link = &shapes;
    while (*link != nullptr) {
        if (*link == shape) {
            *link = shape->nextOfBody;
            shape->nextOfBody = nullptr;
            return;
        }
        link = &(*link)->nextOfBody;
    }
}

void Body::updateShapes() {
    for (Shape* s = shapes; s != nullptr; s = s->nextOfBody) {
        s->syncFromBody(false);
        s->updateAABB(false);
    }
}

void Body::noteShapesChanged() {
    for (Shape* s = shapes; s != nullptr; s = s->nextOfBody) s->noteChanged();
}

}  // namespace Phisics
