/** @file UnitGrid.h A uniform grid over the units' positions, beneath the unit manager's area queries. */
#pragma once

#include "core/maths/Vector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

class TLBaseUnit;

/**
 * Buckets of the listed units by square cells of the x–z plane. An area query visits only the
 * cells its circle touches and hands back candidates; the caller still tests each with the
 * exact filter, so the grid changes which units are looked at, never which are accepted.
 *
 * The unit manager keeps it exact: every listed unit is indexed at its current position
 * (TLBaseUnit::setPosition reports moves) and the manager re-indexes everything once per step.
 * A unit's cell and slot are kept in the unit: gridKey and gridSlot for the main index,
 * placeGridKey and placeGridSlot for the fine one, so a unit can sit in one grid of each kind.
 *
 * Owns: the buckets (of borrowed unit pointers).
 */
class UnitGrid {
public:
    /// Which pair of the unit's fields holds its cell and slot in this grid.
    enum class Fields { Main, Places };

    explicit UnitGrid(float cellSize = 256.0f, Fields fields = Fields::Main)
        : m_cell(cellSize), m_inverse(1.0f / cellSize), m_fields(fields)
    {
    }

    void insert(TLBaseUnit* unit);
    void remove(TLBaseUnit* unit);
    /// Moves the unit to the cell of its current position when that changed.
    void update(TLBaseUnit* unit);
    /// The same with the unit's position already at hand.
    void update(TLBaseUnit* unit, const Vector3& position);
    void clear();

    /**
     * Appends to `out` every unit indexed in a cell the circle touches; false (nothing appended)
     * when the circle covers more than `maxCells` cells, where a plain scan is the cheaper way.
     */
    bool candidates(const Vector3& centre, float radius, std::vector<TLBaseUnit*>& out, int maxCells) const;

    /**
     * Visits the occupied cells within `radius` ring by ring outwards from the centre's cell:
     * visit(minDistanceSq, units) for each cell; after each ring `done(lowerBoundSq)` is asked
     * with the least distance² any cell of the next ring can have, and the walk stops on true.
     */
    template <class Visit, class Done>
    void rings(const Vector3& centre, float radius, Visit&& visit, Done&& done) const
    {
        const int32_t cx = cellOfValue(centre.x), cz = cellOfValue(centre.z);
        const int32_t reach = int32_t(std::ceil(radius * m_inverse)) + 1;
        for (int32_t k = 0; k <= reach; ++k) {
            for (int32_t i = -k; i <= k; ++i)
                for (int32_t j = -k; j <= k; ++j) {
                    if (std::max(std::abs(i), std::abs(j)) != k) continue;
                    auto it = m_cells.find(keyOf(cx + i, cz + j));
                    if (it == m_cells.end()) continue;
                    const float left = float(cx + i) * m_cell, nearZ = float(cz + j) * m_cell;
                    const float dx = std::max(std::max(left - centre.x, 0.0f), centre.x - (left + m_cell));
                    const float dz = std::max(std::max(nearZ - centre.z, 0.0f), centre.z - (nearZ + m_cell));
                    visit(dx * dx + dz * dz, it->second);
                }
            const float bound = float(k) * m_cell;
            if (done(bound * bound)) return;
        }
    }

    float cellSize() const { return m_cell; }
    size_t bucketCount() const { return m_cells.size(); }

private:
    int32_t cellOfValue(float v) const;
    int64_t keyOf(const Vector3& p) const;
    static int64_t keyOf(int32_t cx, int32_t cz) { return (int64_t(cx) << 32) ^ int64_t(uint32_t(cz)); }
    int64_t& keyField(TLBaseUnit* unit) const;
    int& slotField(TLBaseUnit* unit) const;

    float m_cell;
    float m_inverse;
    Fields m_fields;
    std::unordered_map<int64_t, std::vector<TLBaseUnit*>> m_cells;
};
