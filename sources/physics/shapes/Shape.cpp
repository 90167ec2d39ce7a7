/*
 * Keeps a shape's two placements in step. The setters queue the shape through noteChanged and
 * write the client side; commitSync later carries the change over, in a direction that depends on
 * whether a body drives the shape. The space hears of a new client box or group through
 * clientBoxChanged.
 */
#include "physics/shapes/Shape.h"

#include "physics/dynamics/Body.h"
#include "physics/space/Octree.h"
#include "physics/space/Space.h"

namespace Phisics {

bool touchesTerrain(const ContactPoint& c) {
    return (c.shape1 != nullptr && c.shape1->type == ShapeTerrain) ||
           (c.shape2 != nullptr && c.shape2->type == ShapeTerrain);
}

Shape::Shape(const Vector3& position, const Matrix3& rotation) {
    server.position = position;
    server.rotation = rotation;
    client.position = position;
    client.rotation = rotation;
}

// Only the shape's own links are cleared, without telling the nodes or the space, so it must
// already be out of both. The type survives, since a pooled object keeps its kind.
void Shape::resetBase(const Vector3& position, const Matrix3& rotation) {
    const bool pooled = inPool;
    server = ShapeState();
    client = ShapeState();
    server.position = client.position = position;
    server.rotation = client.rotation = rotation;
    octreeNodes[0] = octreeNodes[1] = nullptr;
    body = nullptr;
    material = nullptr;
    queryMask = -1;
    collisionGroup = 0;
    owner = nullptr;
    spaceIndex = -1;
    released = false;
    contactMode = 1;
    changed = false;
    space = nullptr;
    nextOfBody = nullptr;
    removeQueued = false;
    inPool = pooled;
    groundMark = GroundMark();
    rayMark = RayMark();
}

int Shape::setCollisionGroup(int group) {
    if (group < 0) group = 0;
    if (group > 31) group = 31;
    collisionGroup = group;
    // The broad phase's masked queries skip branches without the group: the branches holding the shape learn it.
    for (OctreeNode* node : octreeNodes)
        if (node != nullptr) node->noteGroup(group);
    clientBoxChanged();
    return group;
}

void Shape::setDisabled(bool flag) {
    noteChanged();
    client.disabled = flag;
}

// Leaves the disabled flag and the queue mark as they are.
void Shape::copyClientToServer() {
    server.position = client.position;
    server.rotation = client.rotation;
    server.aabb = client.aabb;
}

void Shape::syncFromBody(bool serverSide) {
    if (body == nullptr) return;
    const BodyState& b = serverSide ? body->server : body->client;
    ShapeState& s = state(serverSide);
    s.position = b.position;
    s.rotation = b.rotation;
}

void Shape::commitSync() {
    changed = false;
    // A body moves its shape during the step, so the server side wins; without one the game's
    // client side does. The disabled flag comes from the client in both cases.
    if (body != nullptr) {
        client.position = server.position;
        client.rotation = server.rotation;
        client.aabb = server.aabb;
        clientBoxChanged();
    } else {
        server.position = client.position;
        server.rotation = client.rotation;
        server.aabb = client.aabb;
    }
    server.disabled = client.disabled;
}

void Shape::updateAABB(bool serverSide) {
    computeAABB(serverSide);
    if (!serverSide) clientBoxChanged();
}

void Shape::clientBoxChanged() {
    if (space != nullptr && spaceIndex >= 0) space->clientBoxChanged(this);
}

void Shape::noteChanged() {
    if (changed || space == nullptr) return;
    changed = true;
    space->changedShapes.push_back(this);
}

// With a body attached, syncFromBody overwrites p with the placement taken from the body, so p
// lasts only for a shape without one. The box comes last because it is computed from the final
// placement.
void Shape::setPosition(const Vector3& p) {
    noteChanged();
    client.position = p;
    syncFromBody(false);
    updateAABB(false);
}

void Shape::setRotation(const Matrix3& r) {
    noteChanged();
    client.rotation = r;
    syncFromBody(false);
    updateAABB(false);
}

}  // namespace Phisics
