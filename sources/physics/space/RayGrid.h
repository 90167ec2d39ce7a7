/** @file RayGrid.h The shapes standing over each cell of a plan of the octrees' region, walked front to back by shots. */
#pragma once

#include "physics/base/AABB.h"
#include "physics/shapes/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace Phisics {

class Shape;

/**
 * A uniform grid over the ground plan (x and z) of the broad phase's region, listing in each cell
 * the live shapes whose client box reaches over it; heights are ignored. A shot walks the cells its
 * segment's track crosses, nearest first, and stops once the cells left start beyond the nearest
 * hit found, so it meets the few shapes near its line instead of every shape of every octree node
 * the segment passes through.
 *
 * The lists may only err on the side of "this shape may be here": boxes are widened by a margin far
 * larger than the rounding of a ray's hit point, and the track is widened by as much. Boxes beyond
 * the grid are listed in its edge cells, whose bands reach to infinity; a shape covering more than
 * kWideCells cells (a terrain, a plane, a long ray) is listed once, among the wide shapes every shot
 * meets.
 *
 * Each shape remembers where it is listed (Shape::rayMark), so moving or removing it takes it out
 * of exactly the cells it was put in. The space keeps the grid true through the same hooks as its
 * ground grid: every change of a live shape's client box reaches place(), every removal remove().
 *
 * Owns: the lists. Borrows the shapes.
 */
class RayGrid {
public:
    /// Cells per side of one octree leaf.
    static constexpr int kCellsPerLeaf = 4;
    /// Cells per side at most.
    static constexpr int kMaxSide = 256;
    /// Cells of one shape beyond which it is a wide shape.
    static constexpr int kWideCells = 64;

    /// A grid over bounds' x and z, its cells a kCellsPerLeaf-th of the octree's leaves (depth limits).
    RayGrid(const AABB& bounds, int limitX, int limitZ);
    RayGrid(const RayGrid&) = delete;
    RayGrid& operator=(const RayGrid&) = delete;
    ~RayGrid();

    /// Lists the shape where its client box is now, taking it out of where it was listed before.
    void place(Shape* shape);
    /// Takes the shape out of the grid; nothing when it is not listed.
    void remove(Shape* shape);
    /// Forgets every shape (their marks put back), as when the space lets all its shapes go.
    void clear();

    /**
     * Offers each listed shape that may meet the segment from origin to origin + direction, each
     * once, wide shapes first, then cell by cell along the track, nearest first. visit(shape)
     * returns the distance from the origin within which a shape must still be offered (the nearest
     * hit so far, or the segment's length); the walk stops when the cells left start beyond it.
     * False when the segment is not one the grid can walk (not finite, or of no length).
     */
    template <class Visit>
    bool walk(const Vector3& origin, const Vector3& direction, Visit&& visit);

    int sideX() const { return mSideX; }
    int sideZ() const { return mSideZ; }
    /// Shapes listed once for the whole grid.
    std::size_t wideCount() const { return mWide.size(); }

private:
    /// The column (row) of coordinate v, clamped to the grid; rises with v, so a box's range holds its points'.
    int column(float x) const { return clamped((x - mOriginX) * mInverseX, mSideX); }
    int row(float z) const { return clamped((z - mOriginZ) * mInverseZ, mSideZ); }
    static int clamped(float t, int side) {
        if (!(t >= 0.0f)) return 0;
        if (!(t < float(side))) return side - 1;
        return static_cast<int>(t);
    }
    /// The first coordinate of column (row) i; cells 0 and side−1 reach to infinity beyond the grid.
    float columnStart(int i) const { return mOriginX + float(i) * mCellX; }
    float rowStart(int i) const { return mOriginZ + float(i) * mCellZ; }
    /// Whether shape is offered for this walk already; marks it if not.
    bool seen(const Shape* shape);
    void unlist(Shape* shape);
    std::int32_t takeSlot(Shape* shape);

    float mOriginX = 0.0f, mOriginZ = 0.0f;
    float mCellX = 1.0f, mCellZ = 1.0f;
    float mInverseX = 1.0f, mInverseZ = 1.0f;
    int mSideX = 1, mSideZ = 1;
    std::vector<std::vector<Shape*>> mCells;
    std::vector<Shape*> mWide;
    std::vector<Shape*> mSlots;           ///< the shape holding each slot, null when free
    std::vector<std::int32_t> mFreeSlots;
    std::vector<std::uint32_t> mStamps;   ///< per slot: the walk that last offered it
    std::uint32_t mStamp = 0;
};

template <class Visit>
bool RayGrid::walk(const Vector3& o, const Vector3& d, Visit&& visit) {
    const float len = length(d);
    const float size = std::fabs(o.x) + std::fabs(o.y) + std::fabs(o.z) + std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
    if (!(len > 0.0f) || !std::isfinite(len) || !std::isfinite(size)) return false;
    if (++mStamp == 0) {
        std::fill(mStamps.begin(), mStamps.end(), 0u);
        mStamp = 1;
    }
    float reach = len;
    for (std::size_t i = 0; i < mWide.size(); ++i)
        if (!seen(mWide[i])) reach = visit(mWide[i]);
    // The track is widened by m on every side, far more than the rounding of a hit point or of
    // the crossings below, so every point near the segment lies in a cell the walk reaches, and a
    // cell is passed over only when all of it lies past the nearest hit by as much again.
    const float m = 1e-5f * size + 1e-4f * std::max(mCellX, mCellZ);
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float zLo = std::min(o.z, o.z + d.z) - m, zHi = std::max(o.z, o.z + d.z) + m;
    const int r0 = row(zLo), r1 = row(zHi);
    const int rStep = d.z < 0.0f ? -1 : 1;
    for (int r = d.z < 0.0f ? r1 : r0;; r += rStep) {
        float ta = 0.0f, tb = 1.0f;
        if (d.z != 0.0f) {
            const float lo = r == 0 ? -inf : rowStart(r) - m;
            const float hi = r == mSideZ - 1 ? inf : rowStart(r + 1) + m;
            ta = (lo - o.z) / d.z;
            tb = (hi - o.z) / d.z;
            if (ta > tb) std::swap(ta, tb);
            ta = std::max(ta, 0.0f);
            tb = std::min(tb, 1.0f);
        }
        if (ta * len > reach + 2.0f * m) break;  // rows further on start later still
        if (ta <= tb) {
            const float xa = o.x + d.x * ta, xb = o.x + d.x * tb;
            const int c0 = column(std::min(xa, xb) - m), c1 = column(std::max(xa, xb) + m);
            const int cStep = d.x < 0.0f ? -1 : 1;
            for (int c = d.x < 0.0f ? c1 : c0;; c += cStep) {
                if (d.x != 0.0f) {
                    const float edge = d.x > 0.0f ? (c == 0 ? -inf : columnStart(c) - m)
                                                  : (c == mSideX - 1 ? inf : columnStart(c + 1) + m);
                    const float t = std::max(ta, (edge - o.x) / d.x);
                    if (t * len > reach + 2.0f * m) break;
                }
                const std::vector<Shape*>& cell = mCells[std::size_t(r) * std::size_t(mSideX) + std::size_t(c)];
                for (std::size_t i = 0; i < cell.size(); ++i)
                    if (!seen(cell[i])) reach = visit(cell[i]);
                if (c == (d.x < 0.0f ? c0 : c1)) break;
            }
        }
        if (r == (d.z < 0.0f ? r0 : r1)) break;
    }
    return true;
}

inline bool RayGrid::seen(const Shape* shape) {
    std::uint32_t& stamp = mStamps[std::size_t(shape->rayMark.slot)];
    if (stamp == mStamp) return true;
    stamp = mStamp;
    return false;
}

}  // namespace Phisics
