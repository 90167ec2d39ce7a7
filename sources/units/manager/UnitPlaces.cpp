/** @file UnitPlaces.cpp Free and reserved places, the search for a free place, order grids and squad placement. */
#include "units/core/UnitPoint.h"
#include "units/manager/TLUnitManager.h"

#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitHooks.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>

namespace {

// Least distance, in world units, that a clamped grid corner keeps from the border of the playable
// rectangle.
constexpr float kEdgeMargin = 10.0f;

// Returns the fallback when there is no landscape or it has no columns yet, so callers still get a
// usable height without a map.
float landHeight(float x, float z, float fallback)
{
    const CLandscape* land = CLandscape::getInstance();
    return land && land->cellColumns() > 0 ? land->GetHeight(Vector3(x, 0.0f, z)) : fallback;
}

// Three sources in order: the physics ground if it reports a hit through found, then the
// landscape, then the point's own y. The found flag matters because the returned height alone
// can't tell a miss from real ground.
float physicsGround(const Vector3& p)
{
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        bool found = false;
        const float h = physics->getGroundHeight(p, &found);
        if (found) return h;
    }
    return landHeight(p.x, p.z, p.y);
}

}  // namespace

// The playable area lies in the middle of the landscape, with half of the unused cells on each
// side. With 100 columns, a play width of 80 and a tile size of 2, mx is 10, left is 20 and right
// is 180. nearZ and farZ are depths, that is -z, so callers negate a world z before comparing.
// When the result is false the four outputs are left untouched.
bool TLUnitManager::playRect(float& left, float& right, float& nearZ, float& farZ) const
{
    const CLandscape* land = CLandscape::getInstance();
    if (!land || land->cellColumns() <= 0) return false;
    const float t = land->tileSize();
    const int mx = (land->cellColumns() - land->playWidth()) / 2;
    const int mz = (land->cellRows() - land->playHeight()) / 2;
    left = float(mx) * t;
    right = float(mx + land->playWidth()) * t;
    nearZ = float(mz) * t;
    farZ = float(mz + land->playHeight()) * t;
    return true;
}

bool TLUnitManager::isFreePlace(TLBaseUnit* unit, const Vector3& point, float radius)
{
    const TLBaseUnit* blocker = nullptr;
    return isFreePlaceFor(unit, point, radius, blocker);
}

namespace {

/// A living unit standing within the radius of the point (on the ground plane) takes the place.
bool takesPlace(const TLBaseUnit& other, const Vector3& point, float radiusSquared)
{
    if (other.hasFlag(UF_DEAD)) return false;
    const Vector3 p = other.getPosition();
    const float dx = p.x - point.x, dz = p.z - point.z;
    return radiusSquared > dx * dx + dz * dz;
}

/// The point lies within a living house's walls (on the ground plane): nobody may be placed there, whatever the path
/// map says of the ground under its roof (men go into a house through its doors, not by being placed).
bool withinHouseWalls(const Vector3& point)
{
    const CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return false;
    for (const CHouse* house : houses->getPlainHouses()) {
        Vector3 low, high;
        if (house->isDead() || !house->getBounds(low, high)) continue;
        if (point.x > low.x && point.x < high.x && point.z > low.z && point.z < high.z)
            return true;
    }
    return false;
}

}  // namespace

// Tests in turn the map border, other units, house walls and the path map. blocker is set only
// when a unit takes the place; a refusal for another reason leaves it null, and findFreePlace
// relies on that to know whether there is a unit worth asking first at the next point. The asking
// unit is not exempt: while alive it blocks places within the radius of where it stands.
bool TLUnitManager::isFreePlaceFor(TLBaseUnit* unit, const Vector3& point, float radius, const TLBaseUnit*& blocker)
{
    blocker = nullptr;
    if (!unit) return true;
    float left, right, nearZ, farZ;
    if (playRect(left, right, nearZ, farZ)) {
        // The map extends towards negative z, so the sign is turned before the comparison with the
        // depths from playRect.
        const float depth = -point.z;
        if (point.x < left || point.x > right || depth < nearZ || depth > farZ) return false;
    }
    const float r2 = radius * radius;
    // m_candidates is a buffer shared between calls, so it has to be emptied before the grids add
    // to it. The place grid is asked first and the general grid second; if neither can answer, the
    // branch below walks the whole unit list. Grid results are only candidates, and takesPlace
    // still measures the exact distance.
    m_candidates.clear();
    if (m_placeGrid.candidates(point, radius, m_candidates, 64) || m_grid.candidates(point, radius, m_candidates, 64)) {
        for (const TLBaseUnit* other : m_candidates)
            if (takesPlace(*other, point, r2)) return blocker = other, false;
    } else {
        for (int i = 0; i < m_units.getCount(); ++i)
            if (takesPlace(*getUnit(i), point, r2)) return blocker = getUnit(i), false;
    }
    // The asking unit counts even when it is not listed.
    if (unit->managerIndex < 0 && takesPlace(*unit, point, r2)) return blocker = unit, false;
    if (withinHouseWalls(point)) return false;
    // Without a host there is no path map to ask, and the place counts as passable.
    const TacticUnitHost* host = TacticUnitHost::get();
    return !host || host->isPassable(point, *unit);
}

// Two places collide when their circles overlap, so the radii are added. With radii 3 and 2, a
// distance of 4.9 is taken and a distance of exactly 5 is free.
bool TLUnitManager::isPlaceReserved(const Vector3& point, float radius) const
{
    for (const ReservedPlace& place : m_reserved) {
        const float dx = place.point.x - point.x, dz = place.point.z - point.z;
        const float reach = place.radius + radius;
        if (dx * dx + dz * dz < reach * reach) return true;
    }
    return false;
}

// Adding does not look for duplicates. Releasing compares the three coordinates exactly, ignores
// the radius and removes one entry, so a caller must pass the very point it reserved, and a point
// reserved twice needs two releases. Releasing an unknown point does nothing.
void TLUnitManager::reservePlace(const Vector3& point, bool add, float radius)
{
    if (add) {
        m_reserved.push_back({point, radius});
        return;
    }
    for (auto it = m_reserved.begin(); it != m_reserved.end(); ++it)
        if (it->point.x == point.x && it->point.y == point.y && it->point.z == point.z) {
            m_reserved.erase(it);
            return;
        }
}

// Tries the target first, then square rings of growing size around it, and returns Vector3::ZERO
// when no point is free, so callers must test for that before using the result. With
// useReservations the reserved places count as taken too, but the found place is not reserved
// here.
Vector3 TLUnitManager::findFreePlace(TLBaseUnit* unit, const Vector3& target, float step, bool useReservations)
{
    const Vector3 size = unit ? unit->getSize() : Vector3::ZERO;
    // The full ground diagonal of the unit serves as the radius: a size of 3 by 4 gives 5. Without
    // a unit it is 0.
    const float radius = std::sqrt(size.x * size.x + size.z * size.z);
    // PERF: in a crowd the rings pass thousands of taken points before a free one, and the unit
    // that took one point mostly takes the next few along the ring too: it is asked first, and
    // the grids only when it leaves the point free. Nobody moves during the search.
    const TLBaseUnit* lastBlocker = nullptr;
    auto free = [&](const Vector3& p) {
        if (lastBlocker && takesPlace(*lastBlocker, p, radius * radius)) return false;
        const TLBaseUnit* blocker = nullptr;
        const bool open = isFreePlaceFor(unit, p, radius, blocker);
        if (blocker) lastBlocker = blocker;
        return open && !(useReservations && isPlaceReserved(p, radius));
    };
    // A free target comes back unchanged, with its own height; only ring points get the landscape
    // height.
    if (free(target)) return target;
    for (int j = 1; j <= 101; ++j) {
        // The integer division gives two passes for each ring distance. For a step of 2, j = 2 and
        // j = 3 both have f = 2: the first tests offsets -2 and 0 along each edge, the second -2,
        // 0 and 2. The last pass, j = 101, reaches 50 steps from the target.
        const float f = step * float(j / 2);
        for (int edge = 0; edge < 4; ++edge)
            for (int i = 0; i < j; ++i) {
                const float along = -f + float(i) * step;
                float dx = 0.0f, dz = 0.0f;
                switch (edge) {
                case 0: dx = along, dz = -f; break;
                case 1: dx = f, dz = along; break;
                case 2: dx = along, dz = f; break;
                default: dx = -f, dz = along; break;
                }
                Vector3 p(target.x + dx, target.y, target.z + dz);
                if (free(p)) {
                    p.y = landHeight(p.x, p.z, p.y);
                    return p;
                }
            }
    }
    return Vector3::ZERO;
}

// Lays the points out column by column, so index c * rows + r is row r of column c. For n = 7
// there are 2 columns of 3 rows, and the seventh point goes into an extra column.
void TLUnitManager::computeOrderPoints(const Vector3& cornerIn, std::vector<Vector3>& out, int n, float spacing) const
{
    out.clear();
    if (n <= 0) return;
    Vector3 corner = cornerIn;
    float left = 0.0f, right = 0.0f, nearZ = 0.0f, farZ = 0.0f;
    const bool bounded = playRect(left, right, nearZ, farZ);
    if (bounded) {
        // std::clamp requires the upper bound not to lie below the lower one. On a map narrower
        // than two margins it would, so the inner std::max lifts it to the lower bound.
        corner.x = std::clamp(corner.x, left + kEdgeMargin, std::max(left + kEdgeMargin, right - kEdgeMargin));
        const float depth = std::clamp(-corner.z, nearZ + kEdgeMargin, std::max(nearZ + kEdgeMargin, farZ - kEdgeMargin));
        corner.z = -depth;
    }
    const int columns = std::max(1, int(std::floor(std::sqrt(float(n)))));
    const int rows = n / columns;
    out.assign(size_t(n), corner);
    float largestX = corner.x, smallestX = corner.x;
    for (int c = 0; c < columns; ++c) {
        float x = corner.x + spacing * float(c);
        // A column beyond the right border is moved to the left of the corner. With 3 columns,
        // column 1 would land two spacings to the left and column 2 one spacing, so moved columns
        // don't fall on each other or on those still at the right.
        if (bounded && x > right) x = corner.x - spacing * float(columns - c);
        largestX = std::max(largestX, x);
        smallestX = std::min(smallestX, x);
        for (int r = 0; r < rows; ++r) {
            float z = corner.z - spacing * float(r);
            // Rows run away from the corner towards greater depth. One that passes the far border
            // is moved to the near side of the corner by the same rule as the columns.
            if (bounded && -z > farZ) z = corner.z + spacing * float(rows - r);
            out[size_t(c * rows + r)] = Vector3(x, landHeight(x, z, corner.y), z);
        }
    }
    if (n > columns * rows) {
        const Vector3& last = out[size_t(columns * rows - 1)];
        // The extra point stands beside the grid at the depth and height of its last point: right
        // of the largest x used, or left of the smallest when that would cross the border.
        float x = largestX + spacing;
        if (bounded && x > right) x = smallestX - spacing;
        out[size_t(columns * rows)] = Vector3(x, last.y, last.z);
    }
}

// Uses the same grid as computeOrderPoints, but moves the units themselves and lets findFreePlace
// shift each one off a taken spot. The first unit decides for the whole squad: only if it is
// land-aligned are the corner and the grid kept inside the borders.
void TLUnitManager::placeSquadUnits(TLBaseSquad* squad, const Vector3& cornerIn, float spacing)
{
    const int n = squad ? squad->getUnitCount() : 0;
    if (n <= 0) return;
    Vector3 corner = cornerIn;
    float left = 0.0f, right = 0.0f, nearZ = 0.0f, farZ = 0.0f;
    const bool bounded = playRect(left, right, nearZ, farZ);
    const bool aligned = squad->getUnit(0)->hasFlag(UF_LAND_ALIGNED);
    if (aligned && bounded) {
        corner.x = std::clamp(corner.x, left + kEdgeMargin, std::max(left + kEdgeMargin, right - kEdgeMargin));
        corner.z = -std::clamp(-corner.z, nearZ + kEdgeMargin, std::max(nearZ + kEdgeMargin, farZ - kEdgeMargin));
    }
    const int columns = std::max(1, int(std::floor(std::sqrt(float(n)))));
    const int rows = n / columns;
    auto place = [&](TLBaseUnit* unit, Vector3 at) {
        // The search starts from the physics ground, and the height is set once more below,
        // because the place found may lie elsewhere and units that are not land-aligned take the
        // corner's height. The grid spacing doubles as the step of the search.
        at.y = physicsGround(at);
        const Vector3 found = findFreePlace(unit, at, spacing, false);
        // Nothing free: the grid place, never the map's corner.
        if (!isZeroPoint(found)) at = found;
        at.y = unit->hasFlag(UF_LAND_ALIGNED) ? physicsGround(at) : corner.y;
        unit->setPosition(at);
    };
    float largestX = corner.x, smallestX = corner.x, lastZ = corner.z;
    for (int c = 0; c < columns; ++c) {
        float x = corner.x + spacing * float(c);
        if (aligned && bounded && x > right) x = corner.x - spacing * float(columns - c);
        largestX = std::max(largestX, x);
        smallestX = std::min(smallestX, x);
        for (int r = 0; r < rows; ++r) {
            float z = corner.z - spacing * float(r);
            if (aligned && bounded && -z > farZ) z = corner.z + spacing * float(rows - r);
            // Kept for the extra unit after the loops, which stands in the same row as the last
            // one of the grid.
            lastZ = z;
            if (TLBaseUnit* unit = squad->getUnit(c * rows + r)) place(unit, Vector3(x, corner.y, z));
        }
    }
    if (n > columns * rows) {
        float x = largestX + spacing;
        if (aligned && bounded && x > right) x = smallestX - spacing;
        place(squad->getUnit(columns * rows), Vector3(x, corner.y, lastZ));
    }
}
