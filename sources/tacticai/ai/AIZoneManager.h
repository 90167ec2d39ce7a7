/** @file AIZoneManager.h The war AI's square zones over the battle map, their weights and per-player records. */
#pragma once

#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <map>
#include <memory>
#include <vector>

class TLBaseUnit;

/** What one player has in one zone. Zero when created. */
struct TLAIZonePlayerStats {
    int ownUnits = 0;    ///< the player's living units in the zone
    int enemyUnits = 0;  ///< living units of every other player but the animals' in the zone
    int interest = 0;    ///< ranks the zone for scouting and bounds the attack candidates
    int spare[4] = {0, 0, 0, 0};  ///< not read
};

/** One square of the grid. */
struct TLAIZone {
    std::map<int, TLAIZonePlayerStats> stats;  ///< by player id
    Vector3 corner{0, 0, 0};  ///< north-west corner, at height 110
    Vector3 centre{0, 0, 0};
    int index = 0;
    float weight = 0.0f;

    /// The player's record, created zeroed when absent.
    TLAIZonePlayerStats& getStats(int playerId) { return stats[playerId]; }
    /// 10 per house at the centre, 10 more inside an "attack" or "defend" area.
    void updateWeight(int cellWidth);
};

/**
 * The battle map cut into square zones, row by row from the north-west corner of the playable
 * area (rows run toward −z). Each zone has a fixed weight from the houses and deployment areas
 * at its centre and a record per player; the manager answers which zone lies under a point,
 * which zones a player should attack and in which order it should scout them.
 *
 * The records are filled by updateStats from the units' positions (own units, enemy units and
 * an interest between 1 and 599 for every zone with enemies in it), once per AI update; before
 * the first fill they are zero, so no zone is an attack candidate.
 *
 * Owns: the zones and their records. Lifetime: made by the map loader once a map is in place,
 * deleted with the map; the war AI does nothing while none exists.
 */
class TLAIZoneManager : public OCC::Singleton<TLAIZoneManager> {
public:
    /// The zone size of the map loader: 120 scaled by 12.5, 1500 world units.
    static constexpr int kLoaderSize = 120;
    static constexpr float kScale = 12.5f;
    static constexpr float kZoneHeight = 110.0f;

    /**
     * The grid over the playable area whose north-west corner is (x0, z0), `width` along +x and
     * `depth` along −z. A zone is sizeX × sizeZ (× 12.5 when scaled), shrunk to the area when
     * larger and refitted so that the zones cover it. An area without width or depth gives no zones.
     */
    TLAIZoneManager(int sizeX, int sizeZ, bool scaled, float x0, float z0, float width, float depth);
    ~TLAIZoneManager() override;
    TLAIZoneManager(const TLAIZoneManager&) = delete;
    TLAIZoneManager& operator=(const TLAIZoneManager&) = delete;

    /// The zone under the point; −1 outside the grid (a point within one zone west or north of
    /// the edge still counts as the edge column or row, as the division truncates toward zero).
    int getZoneIndex(const Vector3& point) const;
    /// Null for an index outside the grid.
    TLAIZone* getZone(int index) const;
    int getZoneCount() const { return static_cast<int>(m_zones.size()); }
    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }
    int getCellWidth() const { return m_cellWidth; }
    int getCellDepth() const { return m_cellDepth; }

    void updateWeights();
    /// Appends in index order the zones where the player is outnumbered more than twice and
    /// lower < interest < upper.
    void getAttackCandidates(int playerId, int lower, int upper, std::vector<TLAIZone*>& out) const;
    /// All zones, largest 2 × interest + weight first.
    void getZonesForScouting(int playerId, std::vector<TLAIZone*>& out) const;

    /**
     * Refills every zone's unit counts for the player from the living units (sub-units and the
     * animals' player aside): own units, enemies (every other player but the animals'), and
     * interest = min(599, 10 × enemies + weight) where there are enemies, else 0.
     */
    void updateStats(int playerId, int animalsPlayerId, const std::vector<TLBaseUnit*>& units);

private:
    std::vector<std::unique_ptr<TLAIZone>> m_zones;
    int m_columns = 0;
    int m_rows = 0;
    int m_cellWidth = 0;
    int m_cellDepth = 0;
    float m_x0 = 0.0f;
    float m_z0 = 0.0f;
    std::vector<int> m_scratch;  ///< per-zone counts of updateStats, kept between updates
};
