/** @file Mass.h Mass properties of bodies and shapes, and the bounding-box tests the shapes and queries share. */
#pragma once

#include "physics/base/AABB.h"
#include "physics/base/PhysicsMath.h"

#include <cmath>
#include <vector>

namespace Phisics {

/**
 * Total mass, centre of mass and inertia tensor about the body's origin, all
 * in the body's frame. A body's record is built by clearing it, letting each
 * shape fill a temporary one, moving that into the body frame with rotate and
 * translate, and summing with add.
 */
struct Mass {
    float mass = 0.0f;
    Vector3 centre{0.0f, 0.0f, 0.0f};
    Matrix3 inertia = zero3();

    void setZero();
    /// Solid box of full sides sx, sy, sz about its own centre; totalMass wins when nonzero.
    void setBox(float sx, float sy, float sz, float density, float totalMass);
    /// Moves the mass distribution by a (parallel-axis shift of the tensor).
    void translate(const Vector3& a);
    /// Rotates the mass distribution by r.
    void rotate(const Matrix3& r);
    /// Accumulates another record about the common origin.
    void add(const Mass& other);
};

/// Half-line from origin along direction against a box; hit receives the entry point (origin when inside).
bool rayHitsAABB(const AABB& box, const Vector3& origin, const Vector3& direction, Vector3& hit);

/// Separating-axis test of a segment (midpoint, half direction and its absolute value) and a centred box.
/// Inline: every ray cast runs it for each octree node and each candidate shape on its way.
inline bool segmentOverlapsBox(const Vector3& f, const Vector3& e, const Vector3& h, const Vector3& m, const Vector3& c)
{
    const float dx = m.x - c.x, dy = m.y - c.y, dz = m.z - c.z;
    if (std::fabs(dx) > e.x + f.x) return false;
    if (std::fabs(dy) > e.y + f.y) return false;
    if (std::fabs(dz) > e.z + f.z) return false;
    if (std::fabs(dz * h.y - dy * h.z) > e.y * f.z + f.y * e.z) return false;
    if (std::fabs(dx * h.z - dz * h.x) > e.x * f.z + f.x * e.z) return false;
    if (std::fabs(dy * h.x - dx * h.y) > e.x * f.y + f.x * e.y) return false;
    return true;
}
/// The same test against a box given as an AABB.
inline bool segmentOverlapsAABB(const Vector3& f, const Vector3& h, const Vector3& m, const AABB& box)
{
    const Vector3 c = box.centre();
    const Vector3 e((box.maxX - box.minX) * 0.5f, (box.maxY - box.minY) * 0.5f, (box.maxZ - box.minZ) * 0.5f);
    return segmentOverlapsBox(f, e, h, m, c);
}

/// For a point in a box's local frame: whether it is inside (surface included) and the distance along
/// direction to the surface.
bool boxExitDistance(const Vector3& p, const Vector3& halfExtents, const Vector3& direction, float& out);

/// Appends index pairs (a, b) of overlapping boxes; touching counts. Returns whether any was appended.
bool findOverlappingBoxPairs(const std::vector<AABB>& boxes, std::vector<int>& pairs);

}  // namespace Phisics
