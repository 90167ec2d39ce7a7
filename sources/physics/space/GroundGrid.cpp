#include "physics/space/GroundGrid.h"

#include "physics/shapes/Terrain.h"

#include <algorithm>
#include <cmath>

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
