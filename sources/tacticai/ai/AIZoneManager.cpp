/** @file AIZoneManager.cpp Building the zone grid, weighing the zones and counting the units in them. */
#include "tacticai/ai/AIZoneManager.h"

#include "tacticai/ai/WarAIFaces.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"

#include "core/diag/Profiler.h"

#include <algorithm>
#include <cmath>

// Splits the playable area into a grid and keeps, for each zone, a terrain weight and a record per
// player. The constructor fixes the cell sizes, origin and weights that everything later relies
// on. updateStats then maps unit positions through getZoneIndex and writes counts and interest
// into the records, which getAttackCandidates and getZonesForScouting read. Interest takes in the
// weight as it stood at that fill, so a later updateWeights reaches it only with the next
// updateStats.
void TLAIZone::updateWeight(int cellWidth)
{
    const WarAIBattle& battle = WarAIBattle::get();
    weight = 10.0f * static_cast<float>(battle.countHousesNear(centre, cellWidth / 2));
    // Lying in both kinds of area still adds 10 once: three houses in an attack area give 40.
    if (battle.isInArea(centre, "attack") || battle.isInArea(centre, "defend")) weight += 10.0f;
}

TLAIZoneManager::TLAIZoneManager(int sizeX, int sizeZ, bool scaled, float x0, float z0, float width, float depth)
    : m_x0(x0), m_z0(z0)
{
    m_cellWidth = scaled ? static_cast<int>(static_cast<float>(sizeX) * kScale) : sizeX;
    m_cellDepth = scaled ? static_cast<int>(static_cast<float>(sizeZ) * kScale) : sizeZ;
    // The negated comparisons also catch NaN, which `width < 1.0f` would let through.
    if (!(width >= 1.0f) || !(depth >= 1.0f) || m_cellWidth <= 0 || m_cellDepth <= 0) {
        // No playable area (or no zone size): no zones rather than a division by zero.
        m_columns = m_rows = 0;
        return;
    }
    // Without this shrink an area narrower than one cell would give zero columns, and the refit
    // below would divide by zero.
    if (width < static_cast<float>(m_cellWidth)) m_cellWidth = static_cast<int>(width);
    if (depth < static_cast<float>(m_cellDepth)) m_cellDepth = static_cast<int>(depth);
    m_columns = static_cast<int>(width / static_cast<float>(m_cellWidth));
    m_rows = static_cast<int>(depth / static_cast<float>(m_cellDepth));
    // Widens the cells to take up the remainder: width 4000 with cells of 1500 gives 2 columns,
    // refitted to 2000.
    m_cellWidth = static_cast<int>(width / static_cast<float>(m_columns));
    m_cellDepth = static_cast<int>(depth / static_cast<float>(m_rows));
    m_zones.reserve(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows));
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c) {
            auto zone = std::make_unique<TLAIZone>();
            zone->corner = Vector3(x0 + static_cast<float>(c * m_cellWidth), kZoneHeight, z0 - static_cast<float>(r * m_cellDepth));
            zone->centre = zone->corner + Vector3(static_cast<float>(m_cellWidth) * 0.5f, 0.0f, -static_cast<float>(m_cellDepth) * 0.5f);
            // Matches the zone's position in m_zones, which getZone relies on; keep the loop order
            // and this formula together.
            zone->index = c + r * m_columns;
            // Needs the centre set above, as the weight is sampled there.
            zone->updateWeight(m_cellWidth);
            m_zones.push_back(std::move(zone));
        }
}

TLAIZoneManager::~TLAIZoneManager() = default;

int TLAIZoneManager::getZoneIndex(const Vector3& point) const
{
    if (m_zones.empty()) return -1;
    const float fc = (point.x - m_x0) / static_cast<float>(m_cellWidth);
    const float fr = (point.z - m_z0) / static_cast<float>(m_cellDepth);
    if (!std::isfinite(fc) || !std::isfinite(fr)) return -1;
    // Truncation toward zero keeps a point just west or north of the edge in the edge zone; a
    // point further out, or east or south of the grid, is in no zone (it would otherwise name a
    // zone of another row).
    const int column = static_cast<int>(std::clamp(fc, -1e6f, 1e6f));
    // Rows run toward −z, so the quotient is negative inside the grid: 3500 south of the edge with
    // depth 2000 gives −1.75, truncated to −1, hence row 1. The clamp comes first because casting
    // a float beyond int's range is undefined.
    const int row = -static_cast<int>(std::clamp(fr, -1e6f, 1e6f));
    if (column < 0 || column >= m_columns || row < 0 || row >= m_rows) return -1;
    return column + row * m_columns;
}

TLAIZone* TLAIZoneManager::getZone(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_zones.size())) return nullptr;
    return m_zones[static_cast<size_t>(index)].get();
}

void TLAIZoneManager::updateWeights()
{
    for (auto& zone : m_zones) zone->updateWeight(m_cellWidth);
}

void TLAIZoneManager::getAttackCandidates(int playerId, int lower, int upper, std::vector<TLAIZone*>& out) const
{
    for (const auto& zone : m_zones) {
        const TLAIZonePlayerStats& s = zone->getStats(playerId);
        // Both bounds are exclusive, and 2 own units need at least 5 enemies to pass.
        if (s.ownUnits * 2 < s.enemyUnits && lower < s.interest && s.interest < upper) out.push_back(zone.get());
    }
}

void TLAIZoneManager::getZonesForScouting(int playerId, std::vector<TLAIZone*>& out) const
{
    out.clear();
    for (const auto& zone : m_zones) out.push_back(zone.get());
    // Interest already contains the weight, so occupied zones rank well ahead: interest 60 with
    // weight 10 scores 130, an empty zone of weight 40 just 40. Equal scores come out in no
    // guaranteed order.
    auto key = [playerId](TLAIZone* z) { return 2.0f * static_cast<float>(z->getStats(playerId).interest) + z->weight; };
    std::sort(out.begin(), out.end(), [&](TLAIZone* a, TLAIZone* b) { return key(a) > key(b); });
}

void TLAIZoneManager::updateStats(int playerId, int animalsPlayerId, const std::vector<TLBaseUnit*>& units)
{
    PROFILE_SCOPE("TLAIZoneManager::updateStats");
    const size_t n = m_zones.size();
    // Two counters per zone, own at the even index and enemy at the odd one.
    m_scratch.assign(2 * n, 0);
    for (const TLBaseUnit* unit : units) {
        if (!unit || (unit->getFlags() & (UF_DEAD | UF_SUB_UNIT))) continue;
        const int owner = unit->getPlayerId();
        // The animals are skipped as enemies, yet count as own units when the update is for their
        // player.
        if (owner == animalsPlayerId && owner != playerId) continue;
        const int zone = getZoneIndex(unit->getPosition());
        if (zone < 0) continue;
        ++m_scratch[2 * static_cast<size_t>(zone) + (owner == playerId ? 0 : 1)];
    }
    // Visits zones without units too, so counts from the previous update don't linger.
    for (size_t i = 0; i < n; ++i) {
        TLAIZonePlayerStats& s = m_zones[i]->getStats(playerId);
        s.ownUnits = m_scratch[2 * i];
        s.enemyUnits = m_scratch[2 * i + 1];
        s.interest = s.enemyUnits > 0
                         ? std::clamp(static_cast<int>(10.0f * static_cast<float>(s.enemyUnits) + m_zones[i]->weight), 1, 599)
                         : 0;
    }
}
