/*
 * Finds the contacts of an oriented box with planes and other boxes, and supplies its bounds and
 * debug edges. Pairs meet by double dispatch: collide asks the other shape to run its routine for
 * boxes, so the unchecked casts to Plane and Box rely on the caller passing that kind. The
 * serverSide flag picks the pose that is read, and computeAABB stores its bounds in that same
 * pose. The contact routines written out here fill the caller's array up to its capacity and
 * return the count, with shape1 set to this box and the normal pointing towards it.
 */
#include "physics/shapes/Box.h"

#include "physics/shapes/Plane.h"

#include <algorithm>
#include <cmath>

namespace Phisics {

Box::Box(float sx, float sy, float sz) : Shape(zeroVector(), identity3()), sizeX(sx), sizeY(sy), sizeZ(sz) {
    type = ShapeBox;
}

void Box::computeMass(float density, float mass, Mass& out) { out.setBox(sizeX, sizeY, sizeZ, density, mass); }

// Draws the client pose. Each row of seg is one edge, given as two corners in signs of the half
// axes: four edges at local y = -1, four at y = +1, then the four that join them.
void Box::debugDraw(std::vector<Vector3>& lines) {
    const Vector3 o = client.position;
    const Vector3 X = scale(column(client.rotation, 0), sizeX * 0.5f);
    const Vector3 Y = scale(column(client.rotation, 1), sizeY * 0.5f);
    const Vector3 Z = scale(column(client.rotation, 2), sizeZ * 0.5f);
    auto V = [&](int a, int b, int c) { return add(add(add(o, scale(X, float(a))), scale(Y, float(b))), scale(Z, float(c))); };
    const int seg[12][6] = {{-1, -1, -1, 1, -1, -1}, {1, -1, -1, 1, -1, 1}, {1, -1, 1, -1, -1, 1},
                            {-1, -1, 1, -1, -1, -1}, {-1, 1, -1, 1, 1, -1}, {1, 1, -1, 1, 1, 1},
                            {1, 1, 1, -1, 1, 1},     {-1, 1, 1, -1, 1, -1}, {-1, -1, -1, -1, 1, -1},
                            {1, -1, -1, 1, 1, -1},   {1, -1, 1, 1, 1, 1},   {-1, -1, 1, -1, 1, 1}};
    for (const auto& s : seg) {
        lines.push_back(V(s[0], s[1], s[2]));
        lines.push_back(V(s[3], s[4], s[5]));
    }
}

// These forwarders need the other class to compute box contacts itself; one that called back into
// the box would recurse without end. For two boxes, a.collide(&b) runs b.collideWithBox(&a), so b
// becomes shape1.
int Box::collide(Shape* other, ContactArray c, bool s) { return other->collideWithBox(this, c, s); }
int Box::collideWithWaterPlane(Shape* other, ContactArray c, bool s) { return other->collideWithBox(this, c, s); }
int Box::collideWithRay(Shape* other, ContactArray c, bool s) { return other->collideWithBox(this, c, s); }
int Box::collideWithTerrain(Shape* other, ContactArray c, bool s) { return other->collideWithBox(this, c, s); }
int Box::collideWithSphere(Shape* other, ContactArray c, bool s) { return other->collideWithBox(this, c, s); }

void Box::computeAABB(bool serverSide) {
    ShapeState& st = state(serverSide);
    const Matrix3& R = st.rotation;
    // Each world extent adds up the half sides projected on that axis; the absolute values keep
    // opposite signs from cancelling. A cube of side 2 turned 45 degrees about y gets ex = 0.5 *
    // (1.414 + 0 + 1.414) = 1.414.
    const float ex = 0.5f * (std::fabs(el(R, 0, 0) * sizeX) + std::fabs(el(R, 0, 1) * sizeY) + std::fabs(el(R, 0, 2) * sizeZ));
    const float ey = 0.5f * (std::fabs(el(R, 1, 0) * sizeX) + std::fabs(el(R, 1, 1) * sizeY) + std::fabs(el(R, 1, 2) * sizeZ));
    const float ez = 0.5f * (std::fabs(el(R, 2, 0) * sizeX) + std::fabs(el(R, 2, 1) * sizeY) + std::fabs(el(R, 2, 2) * sizeZ));
    const Vector3& p = st.position;
    st.aabb = AABB(p.x - ex, p.x + ex, p.y - ey, p.y + ey, p.z - ez, p.z + ez);
}

int Box::collideWithPlane(Shape* other, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0) return 0;
    const Plane* plane = static_cast<const Plane*>(other);
    const ShapeState& st = state(serverSide);
    const Vector3 n = plane->normal;
    const float d = plane->offset;
    const float h[3] = {sizeX * 0.5f, sizeY * 0.5f, sizeZ * 0.5f};
    Vector3 a[3];
    float A[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = scale(column(st.rotation, i), h[i]);
        A[i] = dot(n, a[i]);
    }
    const Vector3& p = st.position;
    // Plane points satisfy dot(n, x) = d, so this is how far the deepest corner lies under the
    // plane. An unrotated cube of side 2 centred 0.9 above a floor with d = 0 gives 0 + 1 - 0.9 =
    // 0.1. Exact touching gives 0 and still makes a contact.
    const float depth = d + std::fabs(A[0]) + std::fabs(A[1]) + std::fabs(A[2]) - dot(n, p);
    if (depth < 0.0f) return 0;
    Vector3 q = p;
    // Stepping against the normal along every axis reaches the deepest corner.
    for (int i = 0; i < 3; ++i) q = A[i] > 0.0f ? sub(q, a[i]) : add(q, a[i]);
    contacts[0].position = q;
    contacts[0].normal = n;
    contacts[0].depth = depth;
    contacts[0].shape1 = this;
    contacts[0].shape2 = other;
    Vector3 corner[3];
    float e[3];
    for (int i = 0; i < 3; ++i) {
        // One full side back along an axis leads to a neighbouring corner. For the cube above, the
        // x and z neighbours are 0.1 deep as well and the y neighbour is at -1.9, so three
        // contacts come out.
        corner[i] = A[i] > 0.0f ? add(q, scale(a[i], 2.0f)) : sub(q, scale(a[i], 2.0f));
        e[i] = d - dot(n, corner[i]);
    }
    int order[3] = {0, 1, 2};
    // With the deeper neighbours first, the loop below can stop at the first one above the plane.
    // Equal depths keep their axis order, so a resting box gets its contacts in a steady order.
    std::stable_sort(order, order + 3, [&](int x, int y) { return e[x] > e[y]; });
    int count = 1;
    for (int k = 0; k < 2; ++k) {
        const int i = order[k];
        if (e[i] < 0.0f || count >= contacts.capacity) return count;
        contacts[count].position = corner[i];
        contacts[count].normal = n;
        contacts[count].depth = e[i];
        contacts[count].shape1 = this;
        contacts[count].shape2 = other;
        ++count;
    }
    return count;
}

namespace {

/// Clips a polygon against the rectangle |x| < h0, |y| < h1; returns the points left (at most 8).
int clipQuad(const float h[2], const float quad[8], float out[16]) {
    // Each of the four cuts reads one buffer and writes the other. A buffer holds eight points,
    // which is why the loops stop at n = 8.
    float buffer[2][16];
    std::copy(quad, quad + 8, buffer[0]);
    int count = 4;
    int cur = 0;
    for (int dir = 0; dir < 2; ++dir) {
        for (int sign = -1; sign <= 1; sign += 2) {
            const float* in = buffer[cur];
            float* res = buffer[1 - cur];
            int n = 0;
            for (int i = 0; i < count && n < 8; ++i) {
                const float* p = in + 2 * i;
                const float* q = in + 2 * ((i + 1) % count);
                // A point exactly on the border counts as outside, but the crossing point computed
                // below puts it back if its neighbour is inside.
                const bool pIn = sign * p[dir] < h[dir];
                const bool qIn = sign * q[dir] < h[dir];
                if (pIn) {
                    res[2 * n] = p[0];
                    res[2 * n + 1] = p[1];
                    ++n;
                    if (n >= 8) break;
                }
                if (pIn != qIn) {
                    // One end is inside and the other is not, so q[dir] - p[dir] cannot be zero.
                    // With h = 1, an edge from 0.5 to 2 is cut a third of the way along.
                    res[2 * n + 1 - dir] = p[1 - dir] + (q[1 - dir] - p[1 - dir]) / (q[dir] - p[dir]) * (sign * h[dir] - p[dir]);
                    res[2 * n + dir] = sign * h[dir];
                    ++n;
                }
            }
            count = n;
            cur = 1 - cur;
            if (count >= 8) {
                std::copy(buffer[cur], buffer[cur] + 16, out);
                return 8;
            }
        }
    }
    std::copy(buffer[cur], buffer[cur] + 2 * count, out);
    return count;
}

}  // namespace

int Box::collideWithBox(Shape* other, ContactArray contacts, bool serverSide) {
    Box* box2 = static_cast<Box*>(other);
    const ShapeState& s1 = state(serverSide);
    const ShapeState& s2 = box2->state(serverSide);
    const Vector3 p1 = s1.position, p2 = s2.position;
    const Matrix3& R1 = s1.rotation;
    const Matrix3& R2 = s2.rotation;
    const float A[3] = {sizeX * 0.5f, sizeY * 0.5f, sizeZ * 0.5f};
    const float B[3] = {box2->sizeX * 0.5f, box2->sizeY * 0.5f, box2->sizeZ * 0.5f};
    Vector3 ca[3], cb[3];
    for (int i = 0; i < 3; ++i) {
        ca[i] = column(R1, i);
        cb[i] = column(R2, i);
    }
    const Vector3 p = sub(p2, p1);
    const float pp[3] = {dot(ca[0], p), dot(ca[1], p), dot(ca[2], p)};
    float M[3][3], Q[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // M holds box 2's axes in box 1's frame; the absolute values in Q give the projected
            // half extents of one box on the other's axes.
            M[i][j] = dot(ca[i], cb[j]);
            Q[i][j] = std::fabs(M[i][j]);
        }

    // s tracks the largest signed gap, which is negative while the boxes overlap, so it ends at
    // the axis of least penetration. code names that axis: 1 to 3 for box 1's faces, 4 to 6 for
    // box 2's, 7 to 15 for edge pairs.
    float s = -kMaxFloat;
    int code = 0;
    bool invert = false;
    Vector3 normal = zeroVector();  // world axis for face codes, box-1 frame axis for edge codes

    // Face axes of box 1 then box 2.
    for (int i = 0; i < 3; ++i) {
        const float expr = pp[i];
        const float radius = A[i] + B[0] * Q[i][0] + B[1] * Q[i][1] + B[2] * Q[i][2];
        // Inside these loops s2 is the gap on the tested axis and hides the pose reference of the
        // same name. A single positive gap proves the boxes apart; zero still counts as touching.
        const float s2 = std::fabs(expr) - radius;
        if (s2 > 0.0f) return 0;
        if (s2 > s) {
            s = s2;
            normal = ca[i];
            invert = expr < 0.0f;
            code = 1 + i;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float expr = dot(cb[j], p);
        const float radius = A[0] * Q[0][j] + A[1] * Q[1][j] + A[2] * Q[2][j] + B[j];
        const float s2 = std::fabs(expr) - radius;
        if (s2 > 0.0f) return 0;
        if (s2 > s) {
            s = s2;
            normal = cb[j];
            invert = expr < 0.0f;
            code = 4 + j;
        }
    }
    // Edge axes: edge i of box 1 crossed with edge j of box 2, in box 1's frame. An edge axis
    // must beat the best face axis by 5% so that near-parallel cases prefer the stabler face contact.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float expr = pp[i2] * M[i1][j] - pp[i1] * M[i2][j];
            const float radius = A[i1] * Q[i2][j] + A[i2] * Q[i1][j] + B[j1] * Q[i][j2] + B[j2] * Q[i][j1];
            const float s2 = std::fabs(expr) - radius;
            // The axis is not unit length yet, but its length does not change the sign of the gap,
            // so this exit can come before the division.
            if (s2 > 0.0f) return 0;
            float axis[3];
            axis[i] = 0.0f;
            axis[i1] = -M[i2][j];
            axis[i2] = M[i1][j];
            const float l = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
            // Parallel edges give a zero axis and are passed over. Gaps are negative, so the
            // factor makes an edge look deeper: against s = -0.2, an edge gap of -0.19 becomes
            // -0.1995 and wins, while -0.195 becomes -0.2048 and loses.
            if (l > 0.0f && 1.05f * s2 / l > s) {
                s = s2 / l;
                normal = Vector3(axis[0] / l, axis[1] / l, axis[2] / l);
                invert = expr < 0.0f;
                code = 7 + 3 * i + j;
            }
        }
    }
    if (code == 0) return 0;
    if (code >= 7) normal = mul(R1, normal);
    // From here on normal points from box 1 towards box 2; the reported contactNormal is its
    // opposite.
    if (invert) normal = neg(normal);
    const float depth = -s;
    const Vector3 contactNormal = neg(normal);
    if (contacts.capacity <= 0) return 0;

    if (code >= 7) {
        // pa becomes box 1's corner furthest towards box 2, and pb the matching corner of box 2.
        // Along the contact edge itself the sign hardly matters, because the step below slides
        // each point along its edge.
        Vector3 pa = p1;
        for (int j = 0; j < 3; ++j) pa = add(pa, scale(ca[j], (dot(normal, ca[j]) > 0.0f ? 1.0f : -1.0f) * A[j]));
        Vector3 pb = p2;
        for (int j = 0; j < 3; ++j) pb = add(pb, scale(cb[j], (dot(normal, cb[j]) > 0.0f ? -1.0f : 1.0f) * B[j]));
        const Vector3 ua = ca[(code - 7) / 3];
        const Vector3 ub = cb[(code - 7) % 3];
        const Vector3 w = sub(pb, pa);
        const float c = dot(ua, ub);
        const float d = 1.0f - c * c;
        float alpha = 0.0f, beta = 0.0f;
        // alpha and beta lead to the closest points of the two edge lines. d is the squared sine
        // of their angle; at 0.01 or less, about 5.7 degrees, the division would be unstable and
        // the corners are used as they are.
        if (std::fabs(d) > 0.01f) {
            const float q1 = dot(ua, w);
            const float q2 = -dot(ub, w);
            alpha = (q1 + c * q2) / d;
            beta = (c * q1 + q2) / d;
        }
        pa = add(pa, scale(ua, alpha));
        pb = add(pb, scale(ub, beta));
        contacts[0].position = scale(add(pa, pb), 0.5f);
        contacts[0].normal = contactNormal;
        contacts[0].depth = depth;
        contacts[0].shape1 = this;
        contacts[0].shape2 = other;
        return 1;
    }

    // Face–face: clip the incident face of the other box against the reference face.
    const bool refIsOne = code <= 3;
    // The box whose face won is the reference, with suffix a, and N points out of it towards the
    // other box.
    const Vector3 Pa = refIsOne ? p1 : p2;
    const Vector3 Pb = refIsOne ? p2 : p1;
    const Vector3* Ra = refIsOne ? ca : cb;
    const Vector3* Rb = refIsOne ? cb : ca;
    const float* Sa = refIsOne ? A : B;
    const float* Sb = refIsOne ? B : A;
    const Vector3 N = refIsOne ? normal : neg(normal);

    float nr[3], anr[3];
    for (int i = 0; i < 3; ++i) {
        nr[i] = dot(Rb[i], N);
        anr[i] = std::fabs(nr[i]);
    }
    // lanr is the incident box's axis most nearly parallel to N, so its face across that axis is
    // the one to clip; a1 and a2 span that face.
    int lanr;
    if (anr[1] > anr[0])
        lanr = anr[1] > anr[2] ? 1 : 2;
    else
        lanr = anr[0] > anr[2] ? 0 : 2;
    const int a1 = lanr == 0 ? 1 : 0;
    const int a2 = lanr == 2 ? 1 : 2;

    Vector3 center = sub(Pb, Pa);
    // Picks whichever of the two opposite faces looks back at the reference box. center is
    // relative to Pa, which is added again when a contact is stored.
    center = nr[lanr] < 0.0f ? add(center, scale(Rb[lanr], Sb[lanr])) : sub(center, scale(Rb[lanr], Sb[lanr]));

    const int codeN = refIsOne ? code - 1 : code - 4;
    const int code1 = codeN == 0 ? 1 : 0;
    const int code2 = codeN == 2 ? 1 : 2;

    const float c1 = dot(center, Ra[code1]);
    const float c2 = dot(center, Ra[code2]);
    float m11 = dot(Ra[code1], Rb[a1]);
    float m12 = dot(Ra[code1], Rb[a2]);
    float m21 = dot(Ra[code2], Rb[a1]);
    float m22 = dot(Ra[code2], Rb[a2]);
    {
        const float k1 = m11 * Sb[a1], k2 = m21 * Sb[a1], k3 = m12 * Sb[a2], k4 = m22 * Sb[a2];
        // The incident face's corners in the reference face's two axes, listed in order around the
        // face because clipQuad joins consecutive points.
        const float quad[8] = {c1 - k1 - k3, c2 - k2 - k4, c1 - k1 + k3, c2 - k2 + k4,
                               c1 + k1 + k3, c2 + k2 + k4, c1 + k1 - k3, c2 + k2 - k4};
        const float rect[2] = {Sa[code1], Sa[code2]};
        float clipped[16];
        const int n = clipQuad(rect, quad, clipped);
        if (n <= 0) return 0;
        // Inverts the 2 x 2 projection to bring clipped points back onto the incident face. The
        // divisor equals, up to sign, nr[lanr], the largest component of a unit vector, so its
        // size is at least about 0.577.
        const float det = 1.0f / (m11 * m22 - m12 * m21);
        m11 *= det;
        m12 *= det;
        m21 *= det;
        m22 *= det;
        int count = 0;
        for (int k = 0; k < n && count < contacts.capacity; ++k) {
            const float x = clipped[2 * k], y = clipped[2 * k + 1];
            const float kk1 = m22 * (x - c1) - m12 * (y - c2);
            const float kk2 = -m21 * (x - c1) + m11 * (y - c2);
            const Vector3 point = add(add(center, scale(Rb[a1], kk1)), scale(Rb[a2], kk2));
            // Depth below the reference face: with a half size of 1, a point 0.9 along N is 0.1
            // deep, while one at 1.2 gives -0.2 and is dropped.
            const float dep = Sa[codeN] - dot(N, point);
            if (dep >= 0.0f) {
                contacts[count].position = add(point, Pa);
                contacts[count].normal = contactNormal;
                contacts[count].depth = dep;
                contacts[count].shape1 = this;
                contacts[count].shape2 = other;
                ++count;
            }
        }
        return count;
    }
}

}  // namespace Phisics
