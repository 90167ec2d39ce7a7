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

/**
 * A uniform grid over the ground plan (x and z) of the broad phase's region, listing in each cell
 * the live shapes whose client box reaches over it; heights are ignored. A shot walks the cells its
 * segment's track crosses, nearest first, and stops once the cells left start beyond the nearest
 * hit found, so it meets the few shapes near its line instead of every shape of every octree node
 * the segment passes through.
 *
 * The lists may only err on the side of "this shape may be here": boxes are widened by a margin far
 * larger than the rounding of a ray's hit point and of the crossings of cell edges the walk works
 * out, so a cell the walk picks a hair off the track still lists every shape near it. Rays whose
 * magnitudes would round by more than that are not walked (the caller walks the octree). Boxes
 * beyond the grid are listed in its edge cells, whose bands reach to infinity; a shape covering
 * more than kWideCells cells (a terrain, a plane, a long ray) is listed once, among the wide shapes
 * every shot meets.
 *
 * Each shape remembers where it is listed (Shape::rayMark), so moving or removing it takes it out
 * of exactly the cells it was put in. The space keeps the grid true through the same hooks as its
 * ground grid: every change of a live shape's client box reaches place(), every removal remove().
 *
 * Owns: the lists. Borrows the shapes.
 */
class RayGrid {
public:
    /// A listed shape with its client box (centre and half extents, as the octree's segment test
    /// takes them) and its group's bit, refreshed at every change of either, so a shot tests these
    /// first and reads no shape that lies off its line.
    struct Entry {
        Vector3 centre;
        Vector3 half;
        Shape* shape;
        std::uint32_t groupBit;
    };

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
     * Offers each listed shape that may meet the segment from origin to origin + direction, wide
     * shapes first, then cell by cell along the track, nearest first; a shape over several cells
     * is offered in each (offered() tells the second time). visit(entry) returns the distance
     * from the origin within which a shape must still be offered (the nearest hit so far, or the
     * segment's length); the walk stops when the cells left start beyond it.
     * False when the segment is not one the grid can walk (not finite, of no length, or so large
     * that its rounding passes the grid's margin).
     */
    template <class Visit>
    bool walk(const Vector3& origin, const Vector3& direction, Visit&& visit);

    int sideX() const { return mSideX; }
    int sideZ() const { return mSideZ; }
    /// Shapes listed once for the whole grid.
    std::size_t wideCount() const { return mWide.size(); }
    /// Whether the walk under way offered shape already; marks it if not.
    bool offered(const Shape* shape);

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
    void unlist(Shape* shape);
    void list(Shape* shape, const Entry& entry);
    /// Puts entry in place of the shape's own in list, true when it is there.
    static bool refresh(std::vector<Entry>& list, const Entry& entry);
    std::int32_t takeSlot(Shape* shape);

    float mOriginX = 0.0f, mOriginZ = 0.0f;
    float mCellX = 1.0f, mCellZ = 1.0f;
    float mMargin = 0.0f;       ///< how far beyond its box a shape is listed, at the least
    float mTrustedSize = 0.0f;  ///< the largest ray (sum of magnitudes) whose walk rounds within mMargin
    float mInverseX = 1.0f, mInverseZ = 1.0f;
    int mSideX = 1, mSideZ = 1;
    std::vector<std::vector<Entry>> mCells;
    /// A bit for each cell listing any shape: most cells a shot crosses are empty, and the bits of
    /// a whole grid stay in the nearest cache where the lists do not.
    std::vector<std::uint64_t> mOccupied;
    std::vector<Entry> mWide;
    std::vector<Shape*> mSlots;           ///< the shape holding each slot, null when free
    std::vector<std::int32_t> mFreeSlots;
    std::vector<std::uint32_t> mStamps;   ///< per slot: the walk that last offered it
    std::uint32_t mStamp = 0;
};

template <class Visit>
bool RayGrid::walk(const Vector3& o, const Vector3& d, Visit&& visit) {
    const float len = length(d);
    const float size = std::fabs(o.x) + std::fabs(o.y) + std::fabs(o.z) + std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
    if (!(len > 0.0f) || !std::isfinite(len) || !(size <= mTrustedSize)) return false;
    if (++mStamp == 0) {
        std::fill(mStamps.begin(), mStamps.end(), 0u);
        mStamp = 1;
    }
    float reach = len;
    for (std::size_t i = 0; i < mWide.size(); ++i) reach = visit(mWide[i]);
    // Cells in the order the track enters them. A cell is passed over only when the track enters
    // it past the nearest hit by far more than the rounding of a hit point's distance.
    const float slack = 2e-5f * size + 2.0f * mMargin;
    constexpr float inf = std::numeric_limits<float>::infinity();
    const int sx = d.x > 0.0f ? 1 : (d.x < 0.0f ? -1 : 0);
    const int sz = d.z > 0.0f ? 1 : (d.z < 0.0f ? -1 : 0);
    const float inverseX = 1.0f / d.x, inverseZ = 1.0f / d.z;
    // Where the track leaves column (row) i, the edge cells reaching to infinity.
    auto leavesColumn = [&](int i) {
        if (sx > 0) return i + 1 < mSideX ? (columnStart(i + 1) - o.x) * inverseX : inf;
        if (sx < 0) return i > 0 ? (columnStart(i) - o.x) * inverseX : inf;
        return inf;
    };
    auto leavesRow = [&](int i) {
        if (sz > 0) return i + 1 < mSideZ ? (rowStart(i + 1) - o.z) * inverseZ : inf;
        if (sz < 0) return i > 0 ? (rowStart(i) - o.z) * inverseZ : inf;
        return inf;
    };
    int ix = column(o.x), iz = row(o.z);
    float tx = leavesColumn(ix), tz = leavesRow(iz);
    const float perLength = 1.0f / len;
    float limit = std::min(1.0f, (reach + slack) * perLength);  // the last parameter a cell may start at
    for (;;) {
        const std::size_t at = std::size_t(iz) * std::size_t(mSideX) + std::size_t(ix);
        if ((mOccupied[at >> 6] >> (at & 63)) & 1) {
            const std::vector<Entry>& cell = mCells[at];
            for (std::size_t i = 0; i < cell.size(); ++i) reach = visit(cell[i]);
            limit = std::min(1.0f, (reach + slack) * perLength);
        }
        const float t = std::min(tx, tz);
        if (!(t <= limit)) break;
        if (tx <= tz) {
            ix += sx;
            tx = leavesColumn(ix);
        } else {
            iz += sz;
            tz = leavesRow(iz);
        }
    }
    return true;
}

inline bool RayGrid::offered(const Shape* shape) {
    std::uint32_t& stamp = mStamps[std::size_t(shape->rayMark.slot)];
    if (stamp == mStamp) return true;
    stamp = mStamp;
    return false;
}

}  // namespace Phisics
