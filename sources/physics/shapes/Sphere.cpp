/*
 * Computes sphere contacts with planes, spheres and boxes, at most one per pair, and passes rays
 * on to the ray's own routine. The three routines share a pattern: the sphere is shape1, the
 * normal is the way to push it out of the other shape, and the depth is the overlap along that
 * normal. They don't read the sphere's rotation, which only debugDraw uses.
 */
#include "physics/shapes/Sphere.h"

#include "physics/shapes/Box.h"
#include "physics/shapes/Plane.h"

#include <cmath>

namespace Phisics {

Sphere::Sphere(float r) : Shape(zeroVector(), identity3()), radius(r) { type = ShapeSphere; }

void Sphere::computeAABB(bool serverSide) {
    ShapeState& st = state(serverSide);
    const Vector3& p = st.position;
    st.aabb = AABB(p.x - radius, p.x + radius, p.y - radius, p.y + radius, p.z - radius, p.z + radius);
}

void Sphere::computeMass(float density, float totalMass, Mass& out) {
    // 4/3 × 3.1415 in single precision: the masses of existing descriptions were tuned with it.
    out.mass = totalMass != 0.0f ? totalMass : radius * radius * radius * density * 4.1886668f;
    // 2/5·m·r² of a solid sphere, taken once the mass is final: radius 2 and density 1 give a mass
    // of about 33.5 and then 53.6. Only the diagonal is written.
    const float i = 0.4f * out.mass * radius * radius;
    el(out.inertia, 0, 0) = i;
    el(out.inertia, 1, 1) = i;
    el(out.inertia, 2, 2) = i;
}

void Sphere::debugDraw(std::vector<Vector3>& lines) {
    const Matrix3& R = client.rotation;
    const Vector3& o = client.position;
    for (int circle = 0; circle < 2; ++circle) {
        Vector3 prev = zeroVector();
        // The first point only seeds prev, so 21 points make 20 line pairs per circle; 20 × 0.314
        // = 6.28 just about closes it.
        for (int k = 0; k <= 20; ++k) {
            const float a = 0.314f * float(k);
            const Vector3 local = circle == 0 ? Vector3(radius * std::sin(a), 0.0f, radius * std::cos(a))
                                              : Vector3(0.0f, radius * std::cos(a), radius * std::sin(a));
            const Vector3 p = add(mul(R, local), o);
            if (k > 0) {
                lines.push_back(prev);
                lines.push_back(p);
            }
            prev = p;
        }
    }
}

int Sphere::collide(Shape* other, ContactArray c, bool s) { return other->collideWithSphere(this, c, s); }
int Sphere::collideWithTerrain(Shape* other, ContactArray c, bool s) { return other->collideWithSphere(this, c, s); }
int Sphere::collideWithRay(Shape* other, ContactArray c, bool s) { return other->collideWithSphere(this, c, s); }

int Sphere::collideWithPlane(Shape* other, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0) return 0;
    const Plane* plane = static_cast<const Plane*>(other);
    const Vector3 c = state(serverSide).position;
    contacts[0].shape1 = this;
    contacts[0].shape2 = other;
    // A centre at y = 0.75 with radius 1 over the plane y = 0 gives depth 0.25. A mere touch is no
    // contact here, while the sphere and box routines report it with depth 0.
    const float depth = plane->offset + radius - dot(plane->normal, c);
    if (depth <= 0.0f) return 0;
    contacts[0].normal = plane->normal;
    contacts[0].position = sub(c, scale(plane->normal, radius));
    contacts[0].depth = depth;
    return 1;
}

int Sphere::collideWithSphere(Shape* other, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0) return 0;
    const Sphere* b = static_cast<const Sphere*>(other);
    const Vector3 ca = state(serverSide).position;
    const Vector3 cb = b->state(serverSide).position;
    const Vector3 d = sub(ca, cb);
    const float R = radius + b->radius;
    const float dd = lengthSq(d);
    if (R * R < dd) return 0;
    ContactPoint& out = contacts[0];
    out.shape1 = this;
    out.shape2 = other;
    if (dd != 0.0f) {
        const float dist = std::sqrt(dd);
        out.normal = scale(d, 1.0f / dist);
        out.depth = R - dist;
        // The middle of the overlap: radii of 1 and centres at x = 1.5 and 0 give depth 0.5 and
        // position 1.5 + 0.25 - 1 = 0.75.
        out.position = add(ca, scale(out.normal, out.depth / 2.0f - radius));
    } else {
        // Coincident centres give no direction; a fixed one avoids dividing by zero.
        out.position = ca;
        out.normal = Vector3(1.0f, 0.0f, 0.0f);
        out.depth = R;
    }
    return 1;
}

int Sphere::collideWithBox(Shape* other, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0) return 0;
    const Box* box = static_cast<const Box*>(other);
    const ShapeState& bs = box->state(serverSide);
    const Vector3 cs = state(serverSide).position;
    const Vector3 m = sub(cs, bs.position);
    Vector3 l = mulT(bs.rotation, m);
    const Vector3 h = box->halfSizes();
    bool clamped = false;
    for (int i = 0; i < 3; ++i) {
        float& li = comp(l, i);
        const float hi = comp(h, i);
        if (li < -hi) {
            li = -hi;
            clamped = true;
        } else if (li > hi) {
            li = hi;
            clamped = true;
        }
    }
    ContactPoint& out = contacts[0];
    // The centre is inside the box, so clamping gives no direction and the nearest face decides.
    // Half sizes (1, 2, 3) and a local centre (0.5, 1.75, 0) leave 0.5, 0.25 and 3, so the normal
    // is the box's +y and the depth radius + 0.25.
    if (!clamped) {
        int k = 0;
        float best = h.x - std::fabs(l.x);
        for (int i = 1; i < 3; ++i) {
            const float di = comp(h, i) - std::fabs(comp(l, i));
            if (di < best) {
                best = di;
                k = i;
            }
        }
        Vector3 axis = zeroVector();
        comp(axis, k) = comp(l, k) > 0.0f ? 1.0f : -1.0f;
        out.shape1 = this;
        out.shape2 = other;
        out.position = cs;
        out.normal = mul(bs.rotation, axis);
        out.depth = radius + best;
        return 1;
    }
    // After clamping, l is the box point nearest to the centre. Both q and m are relative to the
    // box position, so r runs from that point to the sphere's centre.
    const Vector3 q = mul(bs.rotation, l);
    Vector3 r = sub(m, q);
    const float dist = length(r);
    const float depth = radius - dist;
    if (depth < 0.0f) return 0;
    r.normalize();
    out.shape1 = this;
    out.shape2 = other;
    out.position = add(bs.position, q);
    out.normal = r;
    out.depth = depth;
    return 1;
}

}  // namespace Phisics
