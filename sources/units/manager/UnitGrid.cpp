/*
 * Files units into square x–z cells and collects those around a point. The slot kept in a unit is
 * its index in the bucket named by its stored key, and a negative slot means it is not filed;
 * insert and remove keep both in step with the buckets.
 */
#include "units/manager/UnitGrid.h"

#include "units/core/TLBaseUnit.h"

#include <algorithm>
#include <cmath>

namespace {
// Floor keeps the cells even across zero: with 256-unit cells, −10 falls in cell −1 and 10 in cell
// 0.
int32_t cellOf(float v, float inverse)
{
    const float c = std::floor(v * inverse);
    // Positions are finite (render objects refuse others); far-off ones share the edge cells.
    return int32_t(std::fmax(std::fmin(c, 1.0e9f), -1.0e9f));
}
}  // namespace

int32_t UnitGrid::cellOfValue(float v) const { return cellOf(v, m_inverse); }

int64_t& UnitGrid::keyField(TLBaseUnit* unit) const
{
    return m_fields == Fields::Main ? unit->gridKey : unit->placeGridKey;
}

int& UnitGrid::slotField(TLBaseUnit* unit) const { return m_fields == Fields::Main ? unit->gridSlot : unit->placeGridSlot; }

int64_t UnitGrid::keyOf(const Vector3& p) const { return keyOf(cellOf(p.x, m_inverse), cellOf(p.z, m_inverse)); }

void UnitGrid::insert(TLBaseUnit* unit)
{
    if (slotField(unit) >= 0) return;
    const int64_t key = keyOf(unit->getPosition());
    std::vector<TLBaseUnit*>& bucket = m_cells[key];
    keyField(unit) = key;
    slotField(unit) = int(bucket.size());
    bucket.push_back(unit);
}

void UnitGrid::remove(TLBaseUnit* unit)
{
    if (slotField(unit) < 0) return;
    auto it = m_cells.find(keyField(unit));
    if (it != m_cells.end()) {
        std::vector<TLBaseUnit*>& bucket = it->second;
        const int slot = slotField(unit);
        if (slot < int(bucket.size()) && bucket[slot] == unit) {
            // The last unit fills the gap and takes over the slot. This also holds when the
            // removed unit is itself the last, because its slot becomes −1 only afterwards.
            bucket[slot] = bucket.back();
            slotField(bucket[slot]) = slot;
            bucket.pop_back();
            if (bucket.empty()) m_cells.erase(it);
        }
    }
    slotField(unit) = -1;
}

void UnitGrid::update(TLBaseUnit* unit) { update(unit, unit->getPosition()); }

// The position must be the unit's current one, since insert files by getPosition and not by this
// argument.
void UnitGrid::update(TLBaseUnit* unit, const Vector3& position)
{
    if (slotField(unit) < 0) return;
    if (keyOf(position) == keyField(unit)) return;
    remove(unit);
    insert(unit);
}

void UnitGrid::clear() { m_cells.clear(); }

bool UnitGrid::candidates(const Vector3& centre, float radius, std::vector<TLBaseUnit*>& out, int maxCells) const
{
    const int32_t x0 = cellOf(centre.x - radius, m_inverse), x1 = cellOf(centre.x + radius, m_inverse);
    const int32_t z0 = cellOf(centre.z - radius, m_inverse), z1 = cellOf(centre.z + radius, m_inverse);
    // Counted in 64 bits because cell numbers reach a thousand million either way. With 256-unit
    // cells, x 300 and radius 100 span cells 0 to 1. The second limit refuses a lookup far larger
    // than the grid's contents: 10 buckets allow 56 cells.
    const int64_t span = (int64_t(x1) - x0 + 1) * (int64_t(z1) - z0 + 1);
    if (span > maxCells || span > int64_t(m_cells.size()) * 4 + 16) return false;
    for (int32_t cx = x0; cx <= x1; ++cx)
        for (int32_t cz = z0; cz <= z1; ++cz) {
            auto it = m_cells.find(keyOf(cx, cz));
            if (it != m_cells.end()) out.insert(out.end(), it->second.begin(), it->second.end());
        }
    return true;
}

