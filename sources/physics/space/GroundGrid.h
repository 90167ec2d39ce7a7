/** @file GroundGrid.h Which collision groups have shapes standing over each patch of one terrain. */
#pragma once

#include "physics/base/PhysicsMath.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Phisics {

class Octree;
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
    /**
     * Whether nothing of the clear groups (setClearGroups) but the terrain stands over the ground
     * under (x, z) and the cell lies, by a margin, within the plan of every box the octree's walk to
     * the terrain must meet (takePath): there a straight-down segment spanning the path's height, cast
     * for groups among the clear ones, meets the terrain alone. False says nothing.
     */
    bool clearAt(float x, float z, unsigned groupMask) const {
        const float tx = (x - mOriginX) * mInverse;
        const float tz = (z - mOriginZ) * mInverse;
        if (!(tx >= 0.0f && tx < mLimit && tz >= 0.0f && tz < mLimit) || (groupMask & ~mClearGroups) != 0 ||
            (mWide & mClearGroups) != 0)
            return false;
        return mClear[static_cast<std::size_t>(static_cast<int>(tz) * mSide + static_cast<int>(tx))] != 0;
    }
    /// The groups whose shapes keep a cell from being clear: those the ground is most asked for with.
    void setClearGroups(unsigned groups);

    /**
     * Takes afresh the boxes a straight-down segment must meet for the octree's walk to collect
     * the terrain (the terrain's client box, its node's and each ancestor's loose box) and the
     * groups all those nodes hold, from the tree the queries walk; nothing kept when the terrain is
     * not in it. The space calls it whenever that tree or the terrain's box may have changed (each
     * swap of the octrees, each rebuild of this grid).
     */
    void takePath(const Octree* query);
    /**
     * Whether the walk, for a segment from origin straight down by drop (below zero) and a group
     * mask holding the terrain's group, surely reaches and collects the terrain: the origin lies
     * within every box's plan and the segment spans the box's height, each by a margin well beyond
     * the rounding of the octree's segment test. False says nothing: ask the octree.
     */
    bool surelyCollectsTerrain(const Vector3& origin, float drop, unsigned groupMask) const {
        if (!(origin.x >= mPathX0 && origin.x <= mPathX1 && origin.z >= mPathZ0 && origin.z <= mPathZ1)) return false;
        return surelySpansPath(origin.y, drop, groupMask);
    }
    /// surelyCollectsTerrain for an origin known to lie within the path's plan (a clear cell's).
    bool surelySpansPath(float y, float drop, unsigned groupMask) const {
        if (!mPath || (mPathGroups & groupMask) == 0) return false;
        const float slack = 1e-5f * (std::fabs(y) + std::fabs(drop) + mPathHeight);
        return y >= mPathY0 + slack && y + drop <= mPathY1 - slack;
    }

private:
    /// The cell column (or row) of coordinate v, clamped to the grid; rises with v, so a box's range holds its points'.
    int clampedCell(float v, float origin) const;
    void count(int group, int x0, int z0, int x1, int z1, int delta);
    /// Works out afresh which cells lie within the path's plan, and so which are clear.
    void takeClearCells();
    /// takePath's work on the path itself.
    void findPath(const Octree* query);

    Terrain* mTerrain;
    float mOriginX = 0.0f, mOriginZ = 0.0f;
    float mInverse = 0.0f;  ///< cells per unit
    float mLimit = 0.0f;    ///< the side as a float
    int mSide = 0;
    std::vector<unsigned> mCells;
    std::vector<std::uint8_t> mWithinPath;  ///< 1 where the cell lies within the path's plan by a margin
    std::vector<std::uint8_t> mClear;       ///< 1 where the cell is within the path and nothing stands over it
    unsigned mClearGroups = ~0u;
    bool mClearTaken = false;               ///< whether takeClearCells has run since the grid was made
    std::vector<std::int32_t> mCounts[32];  ///< per group, allocated when the group first appears
    int mWideCounts[32] = {};
    unsigned mWide = 0;
    // The region where the walk surely collects the terrain (takePath).
    bool mPath = false;
    unsigned mPathGroups = 0;
    float mPathX0 = 0.0f, mPathX1 = 0.0f, mPathZ0 = 0.0f, mPathZ1 = 0.0f;
    float mPathY0 = 0.0f, mPathY1 = 0.0f;  ///< the highest bottom and the lowest top of the boxes
    float mPathHeight = 0.0f;               ///< the largest magnitude of a box's centre and half height
};

}  // namespace Phisics
