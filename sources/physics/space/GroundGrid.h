/** @file GroundGrid.h Which collision groups have shapes standing over each patch of one terrain. */
#pragma once

#include <cstdint>
#include <vector>

namespace Phisics {

class Shape;
class Terrain;

/**
 * A coarse grid over one terrain's ground plan (x and z). Each cell counts, per collision group,
 * the live shapes other than the terrain whose client box reaches over it, and keeps a word of the
 * groups whose count is not zero. A straight-down query whose groups have nothing over its cell can
 * only meet the terrain, so the broad phase answers it without walking the octree.
 *
 * The counts may only err on the side of "something may be here": boxes are widened by a margin
 * larger than the rounding of the octree's segment tests, heights are ignored and disabled shapes
 * count. Boxes beyond the grid count in its edge cells; a shape whose box covers more cells than
 * kWideCells (a plane, a long ray, a second terrain) counts once for the whole grid instead.
 *
 * Each shape remembers where it was counted (Shape::groundMark), so moving or removing it takes
 * back exactly what it added. The space keeps the grid true: every change of a live shape's client
 * box or group reaches place(), every removal reaches remove().
 *
 * Owns: the counts. Borrows the terrain.
 */
class GroundGrid {
public:
    /// Cells of one shape beyond which it counts for the whole grid.
    static constexpr int kWideCells = 256;
    /// Cells per side at most.
    static constexpr int kMaxSide = 128;

    explicit GroundGrid(Terrain* terrain);

    Terrain* terrain() const { return mTerrain; }
    /// Counts the shape where its client box and group are now, taking back where it was counted before.
    void place(Shape* shape);
    /// Takes back the shape's count; nothing when it is not counted.
    void remove(Shape* shape);

    /// The groups that may have a shape over the ground under (x, z); every group outside the grid.
    unsigned groupsOver(float x, float z) const {
        const float tx = (x - mOriginX) * mInverse;
        const float tz = (z - mOriginZ) * mInverse;
        if (!(tx >= 0.0f && tx < mLimit && tz >= 0.0f && tz < mLimit)) return ~0u;
        return mWide | mCells[static_cast<std::size_t>(static_cast<int>(tz) * mSide + static_cast<int>(tx))];
    }
    int side() const { return mSide; }

private:
    /// The cell column (or row) of coordinate v, clamped to the grid; rises with v, so a box's range holds its points'.
    int clampedCell(float v, float origin) const;
    void count(int group, int x0, int z0, int x1, int z1, int delta);

    Terrain* mTerrain;
    float mOriginX = 0.0f, mOriginZ = 0.0f;
    float mInverse = 0.0f;  ///< cells per unit
    float mLimit = 0.0f;    ///< the side as a float
    int mSide = 0;
    std::vector<unsigned> mCells;
    std::vector<std::int32_t> mCounts[32];  ///< per group, allocated when the group first appears
    int mWideCounts[32] = {};
    unsigned mWide = 0;
};

}  // namespace Phisics
