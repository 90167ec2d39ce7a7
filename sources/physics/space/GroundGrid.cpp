#include "physics/space/GroundGrid.h"

#include "physics/shapes/Terrain.h"
#include "physics/space/Octree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Phisics {

GroundGrid::GroundGrid(Terrain* terrain) : mTerrain(terrain) {
    const AABB& box = terrain->client.aabb;
    mOriginX = box.minX;
    mOriginZ = box.minZ;
    // Coarser than the terrain's own cells: a house covers a few cells, a soldier one or four.
    mSide = std::max(1, std::min(kMaxSide, terrain->gridSize));
    mLimit = float(mSide);
    mInverse = terrain->extent > 0 ? mLimit / float(terrain->extent) : 0.0f;
    mCells.assign(std::size_t(mSide) * mSide, 0u);
    mWithinPath.assign(mCells.size(), 0);
    mClear.assign(mCells.size(), 0);
}

int GroundGrid::clampedCell(float v, float origin) const {
    const float t = (v - origin) * mInverse;
    if (!(t >= 0.0f)) return 0;  // below the grid, or not a number
    if (!(t < mLimit)) return mSide - 1;
    return static_cast<int>(t);
}

void GroundGrid::count(int group, int x0, int z0, int x1, int z1, int delta) {
    std::vector<std::int32_t>& counts = mCounts[group];
    if (counts.empty()) counts.assign(mCells.size(), 0);
    const unsigned bit = 1u << group;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const std::size_t i = std::size_t(z) * mSide + x;
            counts[i] += delta;
            if (counts[i] == 0)
                mCells[i] &= ~bit;
            else
                mCells[i] |= bit;
            mClear[i] = (mCells[i] & mClearGroups) == 0 ? mWithinPath[i] : 0;
        }
}

void GroundGrid::setClearGroups(unsigned groups) {
    if (groups == mClearGroups) return;
    mClearGroups = groups;
    takeClearCells();
}

void GroundGrid::takeClearCells() {
    if (mInverse <= 0.0f) {
        std::fill(mWithinPath.begin(), mWithinPath.end(), std::uint8_t(0));
        std::fill(mClear.begin(), mClear.end(), std::uint8_t(0));
        return;
    }
    // A point is taken to a cell through rounded arithmetic, so each cell is widened by a hundredth
    // of itself and by far more than that rounding before it must lie within the plan.
    const double width = 1.0 / double(mInverse);
    const double margin = 0.01 * width + 1e-4 * (std::fabs(double(mOriginX)) + std::fabs(double(mOriginZ)) + double(mSide) * width);
    auto within = [&](int c, double origin, float lo, float hi) {
        return mPath && origin + double(c) * width - margin >= double(lo) && origin + double(c + 1) * width + margin <= double(hi);
    };
    for (int z = 0; z < mSide; ++z) {
        const bool rowWithin = within(z, mOriginZ, mPathZ0, mPathZ1);
        for (int x = 0; x < mSide; ++x) {
            const std::size_t i = std::size_t(z) * mSide + x;
            mWithinPath[i] = rowWithin && within(x, mOriginX, mPathX0, mPathX1) ? 1 : 0;
            mClear[i] = (mCells[i] & mClearGroups) == 0 ? mWithinPath[i] : 0;
        }
    }
}

void GroundGrid::place(Shape* shape) {
    if (shape == mTerrain) return;
    const AABB& b = shape->client.aabb;
    // The octree's segment test works from the box's centre and half extents; widen the box well
    // beyond that rounding so no point it accepts lies outside the counted cells.
    const float mx = (std::fabs(b.minX) + std::fabs(b.maxX)) * 1e-5f;
    const float mz = (std::fabs(b.minZ) + std::fabs(b.maxZ)) * 1e-5f;
    GroundMark mark;
    mark.group = static_cast<std::int8_t>(shape->collisionGroup & 31);
    // A box with a coordinate that is not a number passes every test: clampedCell spans it over the whole grid.
    mark.x0 = static_cast<std::int16_t>(clampedCell(b.minX - mx, mOriginX));
    mark.x1 = static_cast<std::int16_t>(clampedCell(b.maxX + mx, mOriginX));
    mark.z0 = static_cast<std::int16_t>(clampedCell(b.minZ - mz, mOriginZ));
    mark.z1 = static_cast<std::int16_t>(clampedCell(b.maxZ + mz, mOriginZ));
    mark.wide = mark.x1 >= mark.x0 && mark.z1 >= mark.z0 &&
                (mark.x1 - mark.x0 + 1) * (mark.z1 - mark.z0 + 1) > kWideCells;
    if (mark == shape->groundMark) return;
    remove(shape);
    if (mark.wide) {
        if (mWideCounts[mark.group]++ == 0) mWide |= 1u << mark.group;
    } else {
        count(mark.group, mark.x0, mark.z0, mark.x1, mark.z1, 1);
    }
    shape->groundMark = mark;
}

void GroundGrid::takePath(const Octree* query) {
    const bool was = mPath;
    const float plan[4] = {mPathX0, mPathX1, mPathZ0, mPathZ1};
    findPath(query);
    // The octrees swap every step while the terrain stays, so the cells are only gone over again
    // when the plan itself moved.
    const float now[4] = {mPathX0, mPathX1, mPathZ0, mPathZ1};
    if (was != mPath || (mPath && std::memcmp(plan, now, sizeof plan) != 0) || !mClearTaken) {
        mClearTaken = true;
        takeClearCells();
    }
}

void GroundGrid::findPath(const Octree* query) {
    mPath = false;
    if (query == nullptr) return;
    const OctreeNode* node = mTerrain->octreeNodes[query->index()];
    if (node == nullptr) return;
    float x0 = -kMaxFloat, x1 = kMaxFloat, z0 = -kMaxFloat, z1 = kMaxFloat, y0 = -kMaxFloat, y1 = kMaxFloat, height = 0.0f;
    // For a segment straight down the octree's test reduces to |x − cx| <= ex and |z − cz| <= ez
    // (its cross axes then follow, as rounding keeps order) and to the segment spanning the box's
    // height. Each box is narrowed by well beyond the rounding of its own edges.
    auto narrow = [&](const Vector3& c, const Vector3& e) {
        const float mx = 1e-5f * (std::fabs(c.x) + e.x), mz = 1e-5f * (std::fabs(c.z) + e.z);
        const float my = 1e-5f * (std::fabs(c.y) + e.y);
        x0 = std::max(x0, (c.x - e.x) + mx);
        x1 = std::min(x1, (c.x + e.x) - mx);
        z0 = std::max(z0, (c.z - e.z) + mz);
        z1 = std::min(z1, (c.z + e.z) - mz);
        y0 = std::max(y0, (c.y - e.y) + my);
        y1 = std::min(y1, (c.y + e.y) - my);
        height = std::max(height, std::fabs(c.y) + e.y);
    };
    // The terrain's own test takes its box as segmentOverlapsAABB does, each node as the walk does.
    const AABB& b = mTerrain->client.aabb;
    narrow(b.centre(), Vector3((b.maxX - b.minX) * 0.5f, (b.maxY - b.minY) * 0.5f, (b.maxZ - b.minZ) * 0.5f));
    unsigned groups = ~0u;
    for (const OctreeNode* n = node; n != nullptr; n = n->parent) {
        // The terrain keeps every node on its way counted; groups only grow while a tree lives.
        groups &= n->groups;
        narrow(n->centre, scale(n->halfSize, 2.0f));
    }
    if (!std::isfinite(height) || !(x0 <= x1) || !(z0 <= z1) || !(y0 <= y1)) return;
    mPath = true;
    mPathGroups = groups;
    mPathX0 = x0;
    mPathX1 = x1;
    mPathZ0 = z0;
    mPathZ1 = z1;
    mPathY0 = y0;
    mPathY1 = y1;
    mPathHeight = height;
}

void GroundGrid::remove(Shape* shape) {
    const GroundMark& mark = shape->groundMark;
    if (mark.group < 0) return;
    if (mark.wide) {
        if (--mWideCounts[mark.group] == 0) mWide &= ~(1u << mark.group);
    } else {
        count(mark.group, mark.x0, mark.z0, mark.x1, mark.z1, -1);
    }
    shape->groundMark = GroundMark();
}

}  // namespace Phisics
