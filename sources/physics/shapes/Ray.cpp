/*
 * Intersects a segment with planes, spheres and boxes, reporting at most one contact, while meshes
 * and terrains are handed the ray through their own collideWithRay. Each routine reads the
 * position and direction of the side asked for, so both must be current: syncFromBody derives them
 * from the body, and commitSync carries the direction across together with the placement.
 */
#include "physics/shapes/Ray.h"

#include "physics/dynamics/Body.h"
#include "physics/shapes/Box.h"
#include "physics/shapes/Plane.h"
#include "physics/shapes/Sphere.h"

#include <cmath>

namespace Phisics {

Ray::Ray() : Shape(zeroVector(), identity3()) { type = ShapeRay; }

Ray::Ray(const Vector3& origin, const Vector3& dir)
    : Shape(origin, identity3()),
      length(Phisics::length(dir)),
      localDirection(dir),
      localOrigin(origin),
      serverDirection(dir),
      clientDirection(dir) {
    type = ShapeRay;
}

// Turns the origin and direction held in the body's frame into world ones. Without a body the side
// keeps its values, so moving the ray leaves its direction alone.
void Ray::syncFromBody(bool serverSide) {
    if (body == nullptr) return;
    const BodyState& b = serverSide ? body->server : body->client;
    state(serverSide).position = add(mul(b.rotation, localOrigin), b.position);
    (serverSide ? serverDirection : clientDirection) = mul(b.rotation, localDirection);
}

// The direction lies outside ShapeState, so the base copy misses it; it has to travel the same
// way, server to client with a body and client to server without one.
void Ray::commitSync() {
    Shape::commitSync();
    if (body != nullptr)
        clientDirection = serverDirection;
    else
        serverDirection = clientDirection;
}

void Ray::computeAABB(bool serverSide) {
    ShapeState& st = state(serverSide);
    const Vector3& p = st.position;
    const Vector3& d = direction(serverSide);
    const Vector3 e = add(p, d);
    st.aabb = AABB(std::fmin(p.x, e.x), std::fmax(p.x, e.x) + 0.01f, std::fmin(p.y, e.y), std::fmax(p.y, e.y) + 0.01f,
                   std::fmin(p.z, e.z), std::fmax(p.z, e.z) + 0.01f);
}

void Ray::computeMass(float density, float totalMass, Mass& out) {
    const float L = Phisics::length(clientDirection);
    out.setBox(L, 0.1f * L, 0.1f * L, density, totalMass);
}

void Ray::debugDraw(std::vector<Vector3>& lines) {
    lines.push_back(client.position);
    lines.push_back(add(client.position, clientDirection));
}

int Ray::collide(Shape* other, ContactArray c, bool s) { return other->collideWithRay(this, c, s); }
int Ray::collideWithMesh(Shape* other, ContactArray c, bool s) { return other->collideWithRay(this, c, s); }
int Ray::collideWithTerrain(Shape* other, ContactArray c, bool s) { return other->collideWithRay(this, c, s); }

int Ray::collideWithPlane(Shape* other, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0) return 0;
    const Plane* plane = static_cast<const Plane*>(other);
    const Vector3& p = state(serverSide).position;
    const Vector3& d = direction(serverSide);
    const float k = dot(plane->normal, d);
    if (k == 0.0f) return 0;
    const float t = (plane->offset - dot(plane->normal, p)) / k;
    if (t < 0.0f || t > 1.0f) return 0;
    ContactPoint& out = contacts[0];
    out.shape1 = this;
    out.shape2 = other;
    out.position = add(p, scale(d, t));
    out.normal = plane->normal;
    // With a unit normal this is how far the end lies past the plane: from y = 10 with d = (0,
    // -20, 0) and the plane y = 0, k = -20, t = 0.5 and the depth is 10.
    out.depth = std::fabs(k) * (1.0f - t);
    return 1;
}

int Ray::collideWithSphere(Shape* other, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0) return 0;
    const Sphere* sphere = static_cast<const Sphere*>(other);
    const Vector3& p = state(serverSide).position;
    const Vector3& d = direction(serverSide);
    const Vector3 c = sphere->state(serverSide).position;
    const float r = sphere->radius;
    const float dl = Phisics::length(d);
    if (dl == 0.0f) return 0;
    const Vector3 u = scale(d, 1.0f / dl);
    // Solves |m + a·u| = r for a, the distance along the unit direction. With r = 1 at the origin,
    // a start at x = -3 and d = (5, 0, 0), b = -3 and q = 8, so disc = 1 and a = 2.
    const Vector3 m = sub(p, c);
    const float b = dot(m, u);
    const float q = lengthSq(m) - r * r;
    const float disc = b * b - q;
    if (disc < 0.0f) return 0;
    const float s = std::sqrt(disc);
    float a = -s - b;
    if (a < 0.0f) {
        a = s - b;
        if (a < 0.0f) return 0;
    }
    if (a > length) return 0;
    ContactPoint& out = contacts[0];
    out.shape1 = this;
    out.shape2 = other;
    out.position = add(p, scale(u, a));
    // A negative q means the start is inside the sphere; the normal then turns inward to face the
    // ray.
    out.normal = normalised(scale(sub(out.position, c), q < 0.0f ? -1.0f : 1.0f));
    // The distance from the start to the hit, unlike the plane and box routines, whose depth
    // measures the motion left beyond it.
    out.depth = a;
    return 1;
}

int Ray::collideWithBox(Shape* other, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0) return 0;
    const Box* box = static_cast<const Box*>(other);
    const ShapeState& bs = box->state(serverSide);
    const Vector3& p = state(serverSide).position;
    const Vector3& d = direction(serverSide);
    Vector3 o = mulT(bs.rotation, sub(p, bs.position));
    Vector3 e = mulT(bs.rotation, d);
    const Vector3 h = box->halfSizes();
    float sigma[3];
    for (int i = 0; i < 3; ++i) {
        // Mirrors the axes so that the ray never moves towards negative in the box frame; the
        // entry face is then the -h one, and sigma remembers its real side.
        if (comp(e, i) < 0.0f) {
            comp(o, i) = -comp(o, i);
            comp(e, i) = -comp(e, i);
            sigma[i] = 1.0f;
        } else {
            sigma[i] = -1.0f;
        }
    }
    for (int i = 0; i < 3; ++i) {
        // A start beyond a slab that moves away or stands still can't reach it. An axis without
        // motion that passes lies inside its slab and may be skipped below.
        if (comp(o, i) > comp(h, i)) return 0;
        if (comp(o, i) < -comp(h, i) && comp(e, i) == 0.0f) return 0;
    }
    if (e.x == 0.0f && e.y == 0.0f && e.z == 0.0f) return 0;
    float tNear = -kMaxFloat, tFar = kMaxFloat;
    int entry = 0, exit = 0;
    for (int i = 0; i < 3; ++i) {
        const float ei = comp(e, i);
        if (ei == 0.0f) continue;
        const float t1 = (-comp(h, i) - comp(o, i)) / ei;
        if (t1 > tNear) {
            tNear = t1;
            entry = i;
        }
        const float t2 = (comp(h, i) - comp(o, i)) / ei;
        if (t2 < tFar) {
            tFar = t2;
            exit = i;
        }
    }
    if (tNear > tFar) return 0;
    float t;
    int k;
    // A start inside the box has a negative tNear and reports the exit face, with the normal again
    // pointing back against the ray.
    if (tNear >= 0.0f) {
        t = tNear;
        k = entry;
    } else {
        t = tFar;
        k = exit;
    }
    if (t < 0.0f || t > 1.0f) return 0;
    ContactPoint& out = contacts[0];
    out.shape1 = this;
    out.shape2 = other;
    out.position = add(p, scale(d, t));
    out.normal = scale(column(bs.rotation, k), sigma[k]);
    out.depth = (1.0f - t) * comp(e, k);
    return 1;
}

}  // namespace Phisics
