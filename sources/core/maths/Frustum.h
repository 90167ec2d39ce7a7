/** @file Frustum.h View-frustum planes and the visibility tests of points, spheres and boxes. */
#pragma once

#include "core/maths/Matrix.h"

/**
 * Six planes (left, right, top, bottom, near, far), normalised, normals pointing inward:
 * a point inside has a positive signed distance to every plane. Built from a device-style
 * view-projection matrix (row vectors, clip z in [0, 1]).
 */
class Frustum {
public:
    enum PlaneIndex { LEFT = 0, RIGHT, TOP, BOTTOM, NEAR_PLANE, FAR_PLANE, PLANE_COUNT };
    enum BoxClass { OUTSIDE = 0, INSIDE = 1, INTERSECTING = 2 };

    /// An axis-aligned box: its two x, two y and two z values; the corners are all combinations.
    struct Box {
        float x0, x1, y0, y1, z0, z1;
    };

    Plane planes[PLANE_COUNT];

    /// Extracts the planes from the columns of a view-projection matrix (near = column 2).
    void setFromMatrix(const Matrix4& viewProjection);
    /// Strictly inside every plane (a point on a plane is outside).
    bool isPointInside(const Vector3& p) const;
    /// False only when the centre is more than radius behind some plane.
    bool isSphereVisible(const Vector3& centre, float radius) const;
    /// False when, for some plane, no corner lies strictly in front of it.
    bool isBoxVisible(const Box& box) const;
    /// OUTSIDE, INSIDE (every corner in front of every plane) or INTERSECTING.
    int classifyBox(const Box& box) const;
};
