/*
 * Measures how far a box lies below a plane and turns that into forces and torques added to its
 * body's server state. Corner depths share out the buoyancy, and the submerged fraction of the
 * volume scales the drag. The two add functions accumulate into the body, wake it and queue it
 * with its world, so several calls in one step simply sum. Client queries leave the body alone and
 * return contacts instead.
 */
#include "physics/shapes/WaterPlane.h"

#include "physics/dynamics/Body.h"
#include "physics/shapes/Box.h"
#include "physics/shapes/Plane.h"
#include "physics/shapes/Ray.h"
#include "physics/dynamics/World.h"

#include <array>
#include <cmath>

namespace Phisics {

WaterPlane::WaterPlane() : Shape(zeroVector(), identity3()) { type = ShapeWaterPlane; }

// The normal is stored as given; depths worked out from it are true distances only if it has unit
// length.
WaterPlane::WaterPlane(const Vector3& n, float d) : Shape(zeroVector(), identity3()), normal(n), offset(d) {
    type = ShapeWaterPlane;
}

void WaterPlane::computeAABB(bool serverSide) { state(serverSide).aabb = planeBounds(normal, offset); }

int WaterPlane::collide(Shape* other, ContactArray c, bool s) { return other->collideWithWaterPlane(this, c, s); }
int WaterPlane::collideReserved(Shape* other, ContactArray c, bool s) {
    return other->collideWithWaterPlane(this, c, s);
}

int WaterPlane::collideWithRay(Shape* other, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0) return 0;
    const Ray* ray = static_cast<const Ray*>(other);
    const Vector3& p = ray->state(serverSide).position;
    const Vector3& d = ray->direction(serverSide);
    const float k = dot(normal, d);
    if (k == 0.0f) return 0;
    // t is the fraction of the direction vector travelled at the crossing, so only 0 to 1 counts
    // as a hit, from either side of the surface.
    const float t = (offset - dot(normal, p)) / k;
    if (t < 0.0f || t > 1.0f) return 0;
    ContactPoint& out = contacts[0];
    out.shape1 = other;
    out.shape2 = this;
    out.position = add(p, scale(d, t));
    out.normal = normal;
    // How far the ray's end lies past the surface: from height 3 along (0, -4, 0) to water at 0, k
    // is -4, t is 0.75 and the depth is 1.
    out.depth = std::fabs(k) * (1.0f - t);
    return 1;
}

void WaterPlane::addServerForceAtPoint(Body* body, const Vector3& force, const Vector3& point) {
    BodyState& s = body->server;
    s.asleep = false;
    s.sleepCountdown = body->sleepDelay;
    s.force = add(s.force, force);
    s.torque = add(s.torque, cross(sub(point, s.position), force));
    // The flag keeps a body from being listed twice however many forces it gets; a body without a
    // world is not listed.
    if (!s.queued && body->world != nullptr) {
        s.queued = true;
        body->world->movedBodies.push_back(body);
    }
}

void WaterPlane::addServerTorque(Body* body, const Vector3& torque) {
    BodyState& s = body->server;
    s.asleep = false;
    s.sleepCountdown = body->sleepDelay;
    s.torque = add(s.torque, torque);
    if (!s.queued && body->world != nullptr) {
        s.queued = true;
        body->world->movedBodies.push_back(body);
    }
}

int WaterPlane::collideWithBox(Shape* other, ContactArray contacts, bool serverSide) {
    Box* box = static_cast<Box*>(other);
    if (!serverSide) {
        // Game-thread queries see the water as a solid plane.
        Plane plane(normal, offset);
        std::array<ContactPoint, 16> scratch;
        const int count = box->collideWithPlane(&plane, ContactArray{scratch.data(), 16}, false);
        int written = 0;
        for (int i = 0; i < count && written < contacts.capacity; ++i) {
            // The plane tested against is a local that dies on return, so each contact must name
            // this shape instead.
            scratch[i].shape2 = this;
            contacts[written++] = scratch[i];
        }
        return written;
    }
    Body* body = box->body;
    const ShapeState& st = box->server;
    const Vector3 c = st.position;
    const Vector3 h = box->halfSizes();
    const Vector3 ax = scale(column(st.rotation, 0), h.x);
    const Vector3 ay = scale(column(st.rotation, 1), h.y);
    const Vector3 az = scale(column(st.rotation, 2), h.z);
    const float centreDepth = offset - dot(normal, c);
    // Half the box's extent along the normal, whatever its rotation.
    const float e = std::fabs(dot(normal, ax)) + std::fabs(dot(normal, ay)) + std::fabs(dot(normal, az));
    const float V = box->getVolume();
    // A box without extent along the normal or without volume displaces nothing measurable.
    if (!(e > 0.0f) || !(V > 0.0f)) return 0;
    const float top = centreDepth < e ? centreDepth : e;
    // Treats volume as growing evenly with depth, which is exact for an upright box. With volume
    // 8, half height 1 and the centre 0.5 under, top is 0.5 and 8 · 1.5 / 2 = 6 is submerged. A
    // box wholly above gets a negative value, which the checks below turn into no force.
    const float submerged = V * (top + e) / (2.0f * e);
    const bool dynamic = body != nullptr && body->server.motionType == Dynamic;
    // Past this point the body is known to exist, and the code below relies on that.
    if (!dynamic) return 0;
    const Vector3 gravity = body->world != nullptr ? body->world->gravity : Vector3(0.0f, -9.8f, 0.0f);

    Vector3 corners[8];
    float depth[8];
    float sum = 0.0f;
    int k = 0;
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2)
            for (int sz = -1; sz <= 1; sz += 2) {
                corners[k] = add(add(add(c, scale(ax, float(sx))), scale(ay, float(sy))), scale(az, float(sz)));
                depth[k] = offset - dot(normal, corners[k]);
                if (depth[k] > 0.0f) sum += depth[k];
                ++k;
            }
    if (sum > 0.0f) {
        for (int i = 0; i < 8; ++i) {
            if (depth[i] <= 0.0f) continue;
            // The shares add up to 1, so the total lift is that of the submerged volume, while
            // deeper corners push harder and so turn a tilted box. In the example above the four
            // bottom corners are each 1.5 deep, sum is 6, and each carries a quarter.
            const Vector3 F = scale(gravity, -(depth[i] / sum) * submerged * buoyancyFactor);
            addServerForceAtPoint(body, F, corners[i]);
        }
    }
    const float fraction = submerged / V;
    if (fraction > 0.0f) {
        // Entry i is the area of the face across axis i, reduced to the submerged fraction.
        const float A[3] = {fraction * box->sizeY * box->sizeZ, fraction * box->sizeX * box->sizeZ,
                            fraction * box->sizeX * box->sizeY};
        // Drag works on the velocity relative to the flow, so a body at rest in moving water is
        // carried along.
        const Vector3 v = sub(body->server.linearVelocity, flowVelocity);
        const Vector3 w = body->server.angularVelocity;
        for (int i = 0; i < 3; ++i) {
            const Vector3 u = column(st.rotation, i);
            addServerForceAtPoint(body, scale(u, -(dot(v, u) * A[i]) * linearDrag), c);
        }
        for (int i = 0; i < 3; ++i) {
            const Vector3 u = column(st.rotation, i);
            // Spin about one axis is resisted by the faces across the other two: for axis 0, A[1]
            // + A[2].
            addServerTorque(body, scale(u, -(dot(w, u) * (A[(i + 1) % 3] + A[(i + 2) % 3])) * angularDrag));
        }
    }
    return 0;
}

}  // namespace Phisics
