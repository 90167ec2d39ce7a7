/*
 * Creates shapes in per-kind pools, keeps the live ones in one flat array and answers ray and
 * overlap queries by scanning that array. A create call builds the shape in its pool slot,
 * attaches it and queues it in pendingAdds. Queries cannot find it until sync moves it into
 * shapes, and removeLater likewise only queues until sync calls removeNow. Each live shape stores
 * its own array position in spaceIndex, which lets removal skip a search, so code that reorders
 * shapes must update that field too.
 */
#include "physics/space/Space.h"

#include "physics/dynamics/Body.h"
#include "physics/shapes/Box.h"
#include "physics/shapes/Mesh.h"
#include "physics/base/PhysicsLog.h"
#include "physics/shapes/Plane.h"
#include "physics/shapes/Ray.h"
#include "physics/shapes/Sphere.h"
#include "physics/shapes/Terrain.h"
#include "physics/shapes/Transform.h"
#include "physics/shapes/WaterPlane.h"

#include <array>
#include <sstream>

namespace Phisics {

// The shape class of each pool must match its index: pool<T>() casts without a check, and removal
// picks the pool from the shape's own type field.
Space::Space(World* w) : world(w) {
    pools[ShapeBox] = std::make_unique<ShapePool<Box>>(10000);
    pools[ShapeTransform] = std::make_unique<ShapePool<Transform>>(10000);
    pools[ShapeMesh] = std::make_unique<ShapePool<Mesh>>(5000);
    pools[ShapeTerrain] = std::make_unique<ShapePool<Terrain>>(5);
    pools[ShapePlane] = std::make_unique<ShapePool<Plane>>(10);
    pools[ShapeRay] = std::make_unique<ShapePool<Ray>>(2000);
    pools[ShapeSphere] = std::make_unique<ShapePool<Sphere>>(1000);
    pools[ShapeWaterPlane] = std::make_unique<ShapePool<WaterPlane>>(5);
    shapes.reserve(10000);
    changedShapes.reserve(1024);
}

Space::~Space() {
    // Inside a destructor this virtual call runs Space's own version, since a derived class is
    // already gone. It must come before the pools are reset, because it reads the shapes and hands
    // them back.
    removeAll();
    for (auto& p : pools) p.reset();
}

// Common last step of the create calls, run on the finished shape so that the bounding box comes
// from its final dimensions. A shape that already carries a material keeps it; otherwise it points
// at this space's defaultMaterial.
void Space::attach(Shape* shape) {
    shape->space = this;
    shape->noteChanged();
    if (shape->getMaterial() == nullptr) shape->setMaterial(&defaultMaterial);
    shape->updateAABB(false);
    // Client and server boxes start out equal, before the first sync.
    shape->server.aabb = shape->client.aabb;
}

Box* Space::createBox(float sx, float sy, float sz) {
    Box* b = pool<Box>(ShapeBox).allocateShape();
    pendingAdds.push_back(b);
    *b = Box(sx, sy, sz);
    attach(b);
    return b;
}

Sphere* Space::createSphere(float radius) {
    Sphere* s = pool<Sphere>(ShapeSphere).allocateShape();
    pendingAdds.push_back(s);
    *s = Sphere(radius);
    attach(s);
    return s;
}

Ray* Space::createRay(const Vector3& origin, const Vector3& direction) {
    Ray* r = pool<Ray>(ShapeRay).allocateShape();
    pendingAdds.push_back(r);
    *r = Ray(origin, direction);
    attach(r);
    return r;
}

WaterPlane* Space::createWaterPlane(const Vector3& normal, float offset) {
    WaterPlane* w = pool<WaterPlane>(ShapeWaterPlane).allocateShape();
    pendingAdds.push_back(w);
    *w = WaterPlane(normal, offset);
    attach(w);
    return w;
}

Terrain* Space::createTerrain(const std::vector<float>& heights, int cellSize, const Vector3& position) {
    Terrain* t = pool<Terrain>(ShapeTerrain).allocateShape();
    pendingAdds.push_back(t);
    *t = Terrain(heights, cellSize, position);
    attach(t);
    return t;
}

Mesh* Space::createMesh(const std::vector<float>& vertices, const std::vector<int>& indices) {
    // Checked before a slot is taken, so a refused mesh leaves neither a pool entry nor a pending
    // add. The result is a position in indices, negative when all are good. Nine floats make three
    // vertices in the message.
    const int bad = Mesh::firstBadIndex(vertices, indices);
    if (bad >= 0) {
        std::ostringstream text;
        text << "Phisics::Space::createMesh: index " << bad << " names vertex " << indices[bad] << " but the mesh has "
             << vertices.size() / 3 << " vertices; mesh refused";
        logError(text.str());
        return nullptr;
    }
    Mesh* m = pool<Mesh>(ShapeMesh).allocateShape();
    pendingAdds.push_back(m);
    *m = Mesh(vertices, indices);
    attach(m);
    return m;
}

Transform* Space::createTransform(Shape* child, const Vector3& position, const Matrix3& rotation) {
    Transform* t = pool<Transform>(ShapeTransform).allocateShape();
    pendingAdds.push_back(t);
    t->reset(child, position, rotation);
    attach(t);
    return t;
}

void Space::removeLater(Shape* shape) {
    if (shape == nullptr) return;
    // The removeQueued flag keeps a pointer from entering the queue twice, which would free it
    // twice. spaceIndex is not consulted, so a shape still waiting in pendingAdds is not refused
    // for lacking one.
    if (shape->space != this || shape->inPool || shape->removeQueued) {
        logError(shape->removeQueued ? "Phisics::Space::removeLater: shape already queued for removal; ignored"
                                     : "Phisics::Space::removeLater: shape is not live in this space; ignored");
        return;
    }
    shape->removeQueued = true;
    pendingRemoves.push_back(shape);
}

// An existing record is overwritten in place, so pointers handed out by findMaterial stay valid
// and see the new values.
void Space::setMaterial(const std::string& name, const ContactMaterial& record) {
    auto it = namedMaterials.find(name);
    if (it == namedMaterials.end())
        namedMaterials.emplace(name, std::make_unique<ContactMaterial>(record));
    else
        *it->second = record;
}

ContactMaterial* Space::findMaterial(const std::string& name) {
    auto it = namedMaterials.find(name);
    return it == namedMaterials.end() ? nullptr : it->second.get();
}

void Space::setPairCollides(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    // The table stores 1 for a blocked pair, so its zeroed start lets every pair collide. Both
    // orders are written to make pairCollides(a, b) equal pairCollides(b, a).
    pairFilter[a][b] = collide ? 0 : 1;
    pairFilter[b][a] = collide ? 0 : 1;
}

void Space::updateFromBodies() {
    for (Shape* s : shapes) {
        s->syncFromBody(true);
        s->updateAABB(true);
    }
}

void Space::removeAll() {
    for (Shape* s : shapes) {
        if (s->body != nullptr) s->body->removeShape(s);
        s->spaceIndex = -1;
        pools[s->type]->free(s);
    }
    shapes.clear();
    changedShapes.clear();
}

// The order matters. Adds go first so that a shape created and removed between two syncs has an
// index by the time removeNow looks for it. Changes are committed before removals, while the
// shapes in that list have not yet been freed by this call.
void Space::sync() {
    for (Shape* s : pendingAdds) {
        // Taken before the push, so the size is the new shape's position: with seven shapes
        // present it gets index 7.
        s->spaceIndex = static_cast<int>(shapes.size());
        s->syncFromBody(false);
        s->updateAABB(false);
        s->copyClientToServer();
        shapes.push_back(s);
        s->setReleased(false);
        clientBoxChanged(s);
    }
    pendingAdds.clear();
    for (Shape* s : changedShapes) s->commitSync();
    changedShapes.clear();
    for (Shape* s : pendingRemoves) removeNow(s);
    pendingRemoves.clear();
}

// Fills the gap with the last shape instead of shifting the rest, so array order is not kept.
// Removing B from A, B, C, D moves D to index 1 and leaves A, D, C.
void Space::removeNow(Shape* shape) {
    if (shapes.empty()) return;
    const int index = shape->spaceIndex;
    if (index < 0 || index >= static_cast<int>(shapes.size()) || shapes[index] != shape) {
        logError("Phisics::Space::removeNow: shape is not in the shape array; ignored");
        return;
    }
    if (shape->body != nullptr) shape->body->removeShape(shape);
    Shape* last = shapes.back();
    shapes[index] = last;
    last->spaceIndex = index;
    pools[shape->type]->free(shape);
    shapes.pop_back();
    // Must follow the update of last->spaceIndex: when the removed shape is itself the last one,
    // that line has just written its old index back.
    shape->spaceIndex = -1;
    shape->setReleased(true);
}

Shape* Space::raycastAABB(Ray* ray, RayCastResult& result, int groupMask) {
    const Vector3 origin = ray->client.position;
    const Vector3 dir = ray->clientDirection;
    const float L = length(dir);
    Shape* best = nullptr;
    // Squared distances avoid a root per shape. A ray of length 5 starts the limit at 25; an entry
    // at distance 3 lowers it to 9, and one at 4 (16) is then rejected. On a miss the reported
    // distance is the ray's full length and result.point is left as it was.
    float bestSq = L * L;
    for (Shape* s : shapes) {
        if ((groupMask & (1 << s->collisionGroup)) == 0) continue;
        Vector3 p;
        if (!rayHitsAABB(s->client.aabb, origin, dir, p)) continue;
        const float dsq = lengthSq(sub(p, origin));
        if (dsq <= bestSq) {
            bestSq = dsq;
            result.point = p;
            best = s;
        }
    }
    result.distance = best != nullptr ? std::sqrt(bestSq) : L;
    result.shape = best;
    return best;
}

Shape* Space::raycastClosest(Ray* ray, RayCastResult& result, int groupMask, int queryMask, RayCastListener* listener) {
    // Shape tests receive this copy, so they cannot alter the caller's ray.
    Ray copy = *ray;
    const Vector3 origin = ray->client.position;
    // The ray's length is the first distance to beat, so a hit exactly at its end is not kept.
    // After a miss, distance still holds that length, while point and normal are untouched.
    result.distance = length(ray->clientDirection);
    result.shape = nullptr;
    std::array<ContactPoint, 100> hits;
    Shape* best = nullptr;
    for (Shape* s : shapes) {
        if ((groupMask & (1 << s->collisionGroup)) == 0) continue;
        Vector3 p;
        if (!rayHitsAABB(s->client.aabb, origin, ray->clientDirection, p)) continue;
        if (s->collideWithRay(&copy, ContactArray{hits.data(), static_cast<int>(hits.size())}, false) == 0) continue;
        if (takeNearerHit(s, hits[0], origin, result)) best = s;
    }
    return best;
}

Shape* Space::raycastDown(const Vector3& origin, const Vector3& down, RayCastResult& result, int groupMask) {
    Ray ray(origin, down);
    Shape* shape = raycastClosest(&ray, result, groupMask, -1, nullptr);
    result.normal = Vector3(0.0f, 0.0f, 0.0f);
    return shape;
}

bool Space::takeNearerHit(Shape* shape, const ContactPoint& hit, const Vector3& origin, RayCastResult& result) {
    const float d = length(sub(hit.position, origin));
    // Written as a negated less-than so that a NaN distance is rejected as well. With 10 in
    // result, hits at 4, 4 and 3 keep the first, drop the second and keep the third.
    if (!(d < result.distance)) return false;
    result.distance = d;
    result.point = hit.position;
    result.normal = hit.normal;
    result.shape = shape;
    return true;
}

// The return value speaks for this call alone, even when out already held shapes on entry.
bool Space::aabbOverlap(const AABB& box, std::vector<Shape*>& out, int groupMask, int queryMask) {
    bool any = false;
    for (Shape* s : shapes) {
        if (!passesMasks(s, groupMask, queryMask) || !aabbOverlaps(s->client.aabb, box)) continue;
        out.push_back(s);
        any = true;
    }
    return any;
}

bool Space::sphereOverlap(const Vector3& centre, float radius, std::vector<Shape*>& out, int groupMask,
                          int queryMask, RayCastListener* filter) {
    // A temporary sphere that never joins the space. Its box cheaply rules out distant shapes
    // before the exact test, so the position has to be set before the box is read.
    Sphere probe(radius);
    probe.setPosition(centre);
    const AABB box = probe.client.aabb;
    ContactPoint contact;
    for (Shape* s : shapes) {
        if (!passesMasks(s, groupMask, queryMask) || !aabbOverlaps(s->client.aabb, box)) continue;
        if (s->collideWithSphere(&probe, ContactArray{&contact, 1}, false) == 0) continue;
        if (filter != nullptr && !filter->accept(s, contact)) continue;
        out.push_back(s);
    }
    return !out.empty();
}

}  // namespace Phisics
