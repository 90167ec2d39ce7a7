/** @file AABB.h Axis-aligned bounding boxes as six floats: min x, max x, min y, max y, min z, max z. */
#pragma once

#include "physics/base/PhysicsMath.h"

namespace Phisics {

struct AABB {
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f, minZ = 0.0f, maxZ = 0.0f;

    AABB() = default;
    AABB(float x0, float x1, float y0, float y1, float z0, float z1)
        : minX(x0), maxX(x1), minY(y0), maxY(y1), minZ(z0), maxZ(z1) {}

    float minOf(int axis) const { return axis == 0 ? minX : (axis == 1 ? minY : minZ); }
    float maxOf(int axis) const { return axis == 0 ? maxX : (axis == 1 ? maxY : maxZ); }
    Vector3 centre() const { return Vector3((minX + maxX) * 0.5f, (minY + maxY) * 0.5f, (minZ + maxZ) * 0.5f); }
    Vector3 extent() const { return Vector3(maxX - minX, maxY - minY, maxZ - minZ); }

    /// Strictly inside on every axis.
    bool containsPoint(const Vector3& p) const {
        return minX < p.x && p.x < maxX && minY < p.y && p.y < maxY && minZ < p.z && p.z < maxZ;
    }
    /// 0 disjoint, 1 this box strictly inside other, 2 otherwise.
    int classify(const AABB& o) const {
        if (o.minX > maxX || o.minY > maxY || o.minZ > maxZ || o.maxX < minX || o.maxY < minY || o.maxZ < minZ)
            return 0;
        if (o.minX < minX && maxX < o.maxX && o.minY < minY && maxY < o.maxY && o.minZ < minZ && maxZ < o.maxZ)
            return 1;
        return 2;
    }
};

/// Overlap on every axis; touching counts.
inline bool aabbOverlaps(const AABB& a, const AABB& b) {
    return a.maxX >= b.minX && a.minX <= b.maxX && a.maxY >= b.minY && a.minY <= b.maxY && a.maxZ >= b.minZ &&
           a.minZ <= b.maxZ;
}

}  // namespace Phisics
