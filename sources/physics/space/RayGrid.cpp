#include "physics/space/RayGrid.h"

namespace Phisics {

namespace {

/// Cells a side for an octree depth limit: kCellsPerLeaf to each leaf, at most kMaxSide.
int raySide(int limit) {
    const int depth = std::clamp(limit, 0, 8);
    return std::min(RayGrid::kMaxSide, RayGrid::kCellsPerLeaf << depth);
}

}  // namespace

RayGrid::RayGrid(const AABB& bounds, int limitX, int limitZ) : mOriginX(bounds.minX), mOriginZ(bounds.minZ) {
    mSideX = raySide(limitX);
    mSideZ = raySide(limitZ < 0 ? limitX : limitZ);
    const float ex = bounds.maxX - bounds.minX, ez = bounds.maxZ - bounds.minZ;
    // A region of no extent (or not a number) gets one cell a side: every shape lands in it.
    if (!(ex > 0.0f) || !std::isfinite(ex)) mSideX = 1;
    if (!(ez > 0.0f) || !std::isfinite(ez)) mSideZ = 1;
    mCellX = mSideX > 1 ? ex / float(mSideX) : 1.0f;
    mCellZ = mSideZ > 1 ? ez / float(mSideZ) : 1.0f;
    mInverseX = mSideX > 1 ? float(mSideX) / ex : 0.0f;
    mInverseZ = mSideZ > 1 ? float(mSideZ) / ez : 0.0f;
    mCells.resize(std::size_t(mSideX) * std::size_t(mSideZ));
    mOccupied.assign((mCells.size() + 63) / 64, 0);
    // The walk's crossings round at about 2^-21 of the magnitudes of the grid and of the ray; a ray
    // is walked only while that stays well within the margin shapes are listed beyond their box.
    mMargin = 1e-3f * std::min(mSideX > 1 ? mCellX : mCellZ, mSideZ > 1 ? mCellZ : mCellX);
    const float gridSize = std::fabs(bounds.minX) + std::fabs(bounds.maxX) + std::fabs(bounds.minZ) + std::fabs(bounds.maxZ);
    mTrustedSize = std::isfinite(gridSize) ? std::max(0.0f, mMargin * 0x1p19f - gridSize) : 0.0f;
}

RayGrid::~RayGrid() = default;

std::int32_t RayGrid::takeSlot(Shape* shape) {
    std::int32_t slot;
    if (!mFreeSlots.empty()) {
        slot = mFreeSlots.back();
        mFreeSlots.pop_back();
        mSlots[std::size_t(slot)] = shape;
    } else {
        slot = static_cast<std::int32_t>(mSlots.size());
        mSlots.push_back(shape);
        mStamps.push_back(0u);
    }
    return slot;
}

namespace {

void dropFrom(std::vector<RayGrid::Entry>& list, const Shape* shape) {
    for (RayGrid::Entry& e : list)
        if (e.shape == shape) {
            e = list.back();
            list.pop_back();
            return;
        }
}

}  // namespace

void RayGrid::unlist(Shape* shape) {
    const RayMark& mark = shape->rayMark;
    if (mark.wide) {
        dropFrom(mWide, shape);
        return;
    }
    for (int z = mark.z0; z <= mark.z1; ++z)
        for (int x = mark.x0; x <= mark.x1; ++x) {
            const std::size_t i = std::size_t(z) * std::size_t(mSideX) + std::size_t(x);
            dropFrom(mCells[i], shape);
            if (mCells[i].empty()) mOccupied[i >> 6] &= ~(std::uint64_t(1) << (i & 63));
        }
}

bool RayGrid::refresh(std::vector<Entry>& list, const Entry& entry) {
    for (Entry& e : list)
        if (e.shape == entry.shape) {
            e = entry;
            return true;
        }
    return false;
}

void RayGrid::list(Shape* shape, const Entry& entry) {
    const RayMark& mark = shape->rayMark;
    if (mark.wide) {
        mWide.push_back(entry);
        return;
    }
    for (int z = mark.z0; z <= mark.z1; ++z)
        for (int x = mark.x0; x <= mark.x1; ++x)
        {
            const std::size_t i = std::size_t(z) * std::size_t(mSideX) + std::size_t(x);
            mCells[i].push_back(entry);
            mOccupied[i >> 6] |= std::uint64_t(1) << (i & 63);
        }
}

void RayGrid::place(Shape* shape) {
    const AABB& b = shape->client.aabb;
    // Widened well beyond the rounding of a hit point on the box's surface and of the walk's crossings.
    const float mx = (std::fabs(b.minX) + std::fabs(b.maxX)) * 1e-5f + mMargin;
    const float mz = (std::fabs(b.minZ) + std::fabs(b.maxZ)) * 1e-5f + mMargin;
    RayMark mark;
    mark.x0 = static_cast<std::int16_t>(column(b.minX - mx));
    mark.x1 = static_cast<std::int16_t>(column(b.maxX + mx));
    mark.z0 = static_cast<std::int16_t>(row(b.minZ - mz));
    mark.z1 = static_cast<std::int16_t>(row(b.maxZ + mz));
    // A box with a coordinate that is not a number may pass any test: every shot meets it.
    const bool number = std::isfinite(mx) && std::isfinite(mz);
    mark.wide = !number || mark.x1 < mark.x0 || mark.z1 < mark.z0 ||
                (mark.x1 - mark.x0 + 1) * (mark.z1 - mark.z0 + 1) > kWideCells;
    if (mark.wide) mark.x0 = mark.z0 = 0, mark.x1 = mark.z1 = -1;
    // The centre and half extents as segmentOverlapsAABB works them out, so tests on them agree to the bit.
    const Entry entry{b.centre(),
                      Vector3((b.maxX - b.minX) * 0.5f, (b.maxY - b.minY) * 0.5f, (b.maxZ - b.minZ) * 0.5f), shape,
                      1u << (shape->collisionGroup & 31)};
    RayMark& now = shape->rayMark;
    if (now.slot >= 0) {
        if (now.wide == mark.wide && now.x0 == mark.x0 && now.x1 == mark.x1 && now.z0 == mark.z0 && now.z1 == mark.z1) {
            // The same cells: only the copies of the box and the group change.
            if (mark.wide) {
                refresh(mWide, entry);
                return;
            }
            for (int z = mark.z0; z <= mark.z1; ++z)
                for (int x = mark.x0; x <= mark.x1; ++x)
                    refresh(mCells[std::size_t(z) * std::size_t(mSideX) + std::size_t(x)], entry);
            return;
        }
        unlist(shape);
        mark.slot = now.slot;
    } else {
        mark.slot = takeSlot(shape);
    }
    now = mark;
    list(shape, entry);
}

void RayGrid::remove(Shape* shape) {
    RayMark& mark = shape->rayMark;
    if (mark.slot < 0 || std::size_t(mark.slot) >= mSlots.size() || mSlots[std::size_t(mark.slot)] != shape) return;
    unlist(shape);
    mSlots[std::size_t(mark.slot)] = nullptr;
    mFreeSlots.push_back(mark.slot);
    mark = RayMark();
}

void RayGrid::clear() {
    for (Shape* s : mSlots)
        if (s != nullptr) s->rayMark = RayMark();
    mSlots.clear();
    mFreeSlots.clear();
    mStamps.clear();
    mWide.clear();
    for (std::vector<Entry>& cell : mCells) cell.clear();
    std::fill(mOccupied.begin(), mOccupied.end(), 0);
}

}  // namespace Phisics
