/** @file Frustum.cpp Frustum planes from a view-projection matrix and the visibility tests. */
#include "core/maths/Frustum.h"

namespace {
// Vectors are rows, so a point times column i is clip coordinate i, and a column read as a plane
// yields that coordinate as its distance.
Plane column(const Matrix4& m, int i) { return {m.m[0][i], m.m[1][i], m.m[2][i], m.m[3][i]}; }
Plane add(const Plane& p, const Plane& q) { return {p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d}; }
Plane sub(const Plane& p, const Plane& q) { return {p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d}; }

Vector3 corner(const Frustum::Box& b, int i)
{
    // Bits 0, 1 and 2 of i choose the x, y and z value, so i = 5 gives (x1, y0, z1).
    return {(i & 1) ? b.x1 : b.x0, (i & 2) ? b.y1 : b.y0, (i & 4) ? b.z1 : b.z0};
}
}  // namespace

void Frustum::setFromMatrix(const Matrix4& vp)
{
    // With x, y, z and w as the products with c0 to c3, the bound -w < x becomes x + w > 0, the
    // plane c3 + c0, and x < w becomes c3 - c0.
    const Plane c0 = column(vp, 0), c1 = column(vp, 1), c2 = column(vp, 2), c3 = column(vp, 3);
    planes[LEFT] = add(c3, c0);
    planes[RIGHT] = sub(c3, c0);
    planes[TOP] = sub(c3, c1);
    planes[BOTTOM] = add(c3, c1);
    planes[NEAR_PLANE] = c2;  // clip z starts at 0, so the near plane is column 2 alone
    planes[FAR_PLANE] = sub(c3, c2);
    // Scaling to unit normals leaves the sides unchanged but makes distances true lengths, which
    // isSphereVisible needs to compare them with a radius.
    for (Plane& p : planes) p.normalize();
}

bool Frustum::isPointInside(const Vector3& p) const
{
    for (const Plane& pl : planes)
        if (!(pl.getDistance(p) > 0.0f)) return false;
    return true;
}

bool Frustum::isSphereVisible(const Vector3& centre, float radius) const
{
    // A sphere that just touches a plane from behind still counts as visible.
    for (const Plane& pl : planes)
        if (pl.getDistance(centre) < -radius) return false;
    return true;
}

bool Frustum::isBoxVisible(const Box& box) const
{
    // A box is rejected only when a single plane has all its corners behind or on it, so one lying
    // beyond an edge of the frustum can still pass.
    for (const Plane& pl : planes) {
        bool inFront = false;
        for (int i = 0; i < 8 && !inFront; ++i) inFront = pl.getDistance(corner(box, i)) > 0.0f;
        if (!inFront) return false;
    }
    return true;
}

int Frustum::classifyBox(const Box& box) const
{
    int total = 0;
    for (const Plane& pl : planes) {
        int count = 0;
        for (int i = 0; i < 8; ++i)
            if (pl.getDistance(corner(box, i)) > 0.0f) ++count;
        if (count == 0) return OUTSIDE;
        total += count;
    }
    // With six planes and eight corners, INSIDE needs the full count of 48.
    return total == 8 * PLANE_COUNT ? INSIDE : INTERSECTING;
}
