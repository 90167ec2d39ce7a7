/*
 * Stores a triangle list and finds the nearest front-facing triangle that a ray hits. The
 * constructor filters the indices and computes a bounding sphere once, and computeAABB later moves
 * that sphere with the pose. Code that changes the vertices afterwards must therefore renew the
 * sphere and keep the indices in range, since the ray and drawing loops read them unchecked.
 */
#include "physics/shapes/Mesh.h"

#include "physics/shapes/Ray.h"

#include <cmath>

namespace Phisics {

Mesh::Mesh() : Shape(zeroVector(), identity3()) { type = ShapeMesh; }

int Mesh::firstBadIndex(const std::vector<float>& v, const std::vector<int>& idx) {
    const long long count = static_cast<long long>(v.size() / 3);
    // One or two indices left over after the last full triangle are ignored, as in the
    // constructor. With three vertices, the list 0, 1, 3 returns 2.
    const std::size_t used = idx.size() - idx.size() % 3;
    for (std::size_t k = 0; k < used; ++k)
        if (idx[k] < 0 || idx[k] >= count) return static_cast<int>(k);
    return -1;
}

Mesh::Mesh(const std::vector<float>& v, const std::vector<int>& idx) : Shape(zeroVector(), identity3()), vertices(v) {
    type = ShapeMesh;
    const long long count = static_cast<long long>(v.size() / 3);
    indices.reserve(idx.size());
    for (std::size_t k = 0; k + 2 < idx.size(); k += 3) {
        const int a = idx[k], b = idx[k + 1], c = idx[k + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
            ++badTriangles;
            continue;
        }
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
    Vector3 lo(10000000.0f, 10000000.0f, 10000000.0f), hi(-10000000.0f, -10000000.0f, -10000000.0f);
    for (long long i = 0; i < count; ++i) {
        const Vector3 p = vertex(static_cast<int>(i));
        for (int a = 0; a < 3; ++a) {
            if (comp(p, a) < comp(lo, a)) comp(lo, a) = comp(p, a);
            if (comp(p, a) > comp(hi, a)) comp(hi, a) = comp(p, a);
        }
    }
    boundCentre = scale(add(lo, hi), 0.5f);
    // Half the diagonal of the local bounding box, which reaches every vertex: extents 2, 2 and 1
    // give 3 / 2 = 1.5.
    boundRadius = length(sub(hi, lo)) / 2.0f;
}

void Mesh::computeAABB(bool serverSide) {
    ShapeState& st = state(serverSide);
    // Rotating the centre is enough, because a sphere's extent is the same in every orientation.
    const Vector3 w = add(mul(st.rotation, boundCentre), st.position);
    const float r = boundRadius;
    st.aabb = AABB(w.x - r, w.x + r, w.y - r, w.y + r, w.z - r, w.z + r);
}

void Mesh::debugDraw(std::vector<Vector3>& lines) {
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
        Vector3 v[3];
        for (int i = 0; i < 3; ++i) v[i] = add(mul(client.rotation, vertex(indices[k + i])), client.position);
        for (int i = 0; i < 3; ++i) {
            lines.push_back(v[i]);
            lines.push_back(v[(i + 1) % 3]);
        }
    }
}

int Mesh::collide(Shape* other, ContactArray c, bool s) { return other->collideWithMesh(this, c, s); }

float rayTriangle(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& o, const Vector3& e) {
    const Vector3 E1 = sub(v1, v2);
    const Vector3 E2 = sub(v0, v2);
    const Vector3 P = cross(e, E2);
    const float det = dot(E1, P);
    // Rejects back faces and rays parallel to the triangle. u, v and t stay multiplied by det, so
    // the division is left to a sure hit. For v0 (0,1,0), v1 (1,0,0), v2 at the origin, o
    // (0.25,0.25,1) and e (0,0,-2), det is 2, u and v are 0.5, t is 1, and the result is 0.5.
    if (det < 0.000001f) return -1.0f;
    const Vector3 S = sub(o, v2);
    const float u = dot(S, P);
    if (std::signbit(u) || u > det) return -1.0f;
    const Vector3 Q = cross(S, E1);
    const float v = dot(e, Q);
    if (std::signbit(v) || u + v > det) return -1.0f;
    const float t = dot(E2, Q);
    if (std::signbit(t) || t > det) return -1.0f;
    return t / det;
}

int Mesh::collideWithRay(Shape* other, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0) return 0;
    Ray* ray = static_cast<Ray*>(other);
    const ShapeState& st = state(serverSide);
    const Vector3 p = ray->state(serverSide).position;
    const Vector3 d = ray->direction(serverSide);
    // Moving the ray into the mesh's frame spares transforming every vertex. Rotation and shift
    // keep proportions, so the t found there also holds on the world ray.
    const Vector3 o = mulT(st.rotation, sub(p, st.position));
    const Vector3 e = mulT(st.rotation, d);
    if (indices.empty()) return 0;
    float best = kMaxFloat;
    std::size_t bestTri = indices.size();
    for (std::size_t k = 0; k + 2 < indices.size(); k += 3) {
        const float t = rayTriangle(vertex(indices[k]), vertex(indices[k + 1]), vertex(indices[k + 2]), o, e);
        // At equal distance the triangle listed first stays.
        if (t >= 0.0f && t < best) {
            best = t;
            bestTri = k;
        }
    }
    if (bestTri == indices.size()) return 0;
    const Vector3 v0 = vertex(indices[bestTri]), v1 = vertex(indices[bestTri + 1]), v2 = vertex(indices[bestTri + 2]);
    const Vector3 n = normalised(cross(sub(v2, v0), sub(v1, v0)));
    ContactPoint& c = contacts[0];
    c.shape1 = other;
    c.shape2 = this;
    c.position = add(p, scale(d, best));
    c.normal = mul(st.rotation, n);
    // The part of the ray beyond the hit, measured along the normal: a ray of length 2 that
    // strikes head-on halfway has depth 0.5 * 2 = 1.
    c.depth = (1.0f - best) * std::fabs(dot(c.normal, d));
    return 1;
}

}  // namespace Phisics
