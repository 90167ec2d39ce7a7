/** @file CStrategicPassabilityMap.h Where strategic movement may go: the sea and land layers, the territory rules, and the route search on them. */
#pragma once

#include "core/maths/Vector.h"
#include "tacticai/path/PathFindMap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CStrategicHeightMap;
class CStrategicPassabilityMap;
class SLPassabilityView;

/**
 * One passability layer: W × H bytes (0 free, the layer value blocked), the path map of the grid
 * path finder built from them, and a picture of it for the debug view (one texel per cell, x the
 * column and y the row, zero colour or blocked colour).
 *
 * The path map's cells take the height map's cell size, so the layer's grid must be the height
 * map's: the strategic map makes both so, and a layer derived when its file is missing takes the
 * height map's grid.
 *
 * Owns: the cells, the path map, its node hook, the texels.
 */
class CPassabilityMap {
public:
    /// Path-map cells of this value are blocked for the strategic searches (request mask 0xF0).
    static constexpr uint8_t kBlockedValue = 160;

    CPassabilityMap();
    ~CPassabilityMap();
    CPassabilityMap(const CPassabilityMap&) = delete;
    CPassabilityMap& operator=(const CPassabilityMap&) = delete;

    /**
     * Reads the layer file (int32 W, int32 H, W × H bytes; non-zero blocked) and builds the path
     * map. False, with `why`, for a missing or damaged file (the layer value and colours are kept).
     */
    bool load(const CStrategicHeightMap* heights, const std::string& fileName, uint8_t layerValue, uint32_t zeroColour,
              uint32_t blockedColour, std::string* why = nullptr);
    /// An all-free layer of W × H cells with its path map.
    bool create(const CStrategicHeightMap* heights, int width, int height, uint32_t zeroColour, uint32_t blockedColour);
    /**
     * Fills the cells from the heights under the cell corners from `min` to `max`: with landValue 1
     * land (height ≥ 0) is blocked (the sea layer), with 0 water is (the land layer); cells without
     * data are free. The path map is then built again from the cells, so the searches follow them.
     */
    bool fillFromHeights(const CStrategicHeightMap* heights, const Vector3& min, const Vector3& max, uint8_t landValue);
    /// Frees a blocked cell or blocks a free one, and rebuilds the path map.
    void toggleCell(int column, int row);
    /// Writes the layer file under fileName (blocked cells hold the layer value); false when it cannot be written.
    bool save() const;
    bool isCellBlocked(int column, int row) const;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::vector<uint8_t>& cells() const { return m_cells; }
    /// The debug picture, one ARGB texel per cell at (column, row).
    const std::vector<uint32_t>& texels() const { return m_texels; }
    /// Counts the changes of the cells, so a view of them knows when to build its picture again.
    uint64_t getRevision() const { return m_revision; }
    AI::Path::CPathFindMap& pathMap() { return *m_pathMap; }
    const AI::Path::CPathFindMap& pathMap() const { return *m_pathMap; }
    /// The node hook of the layer's searches; kept by the layer and put back after every rebuild of the path map.
    void setHook(std::unique_ptr<AI::Path::PFNodeSubscriber> hook);

    std::string fileName;
    uint8_t layerValue = 1;

private:
    bool rebuildPathMap();
    void writeTexels();

    std::vector<uint8_t> m_cells;
    std::unique_ptr<AI::Path::CPathFindMap> m_pathMap;
    int m_width = 0;
    int m_height = 0;
    uint32_t m_zeroColour = 0;
    uint32_t m_blockedColour = 0;
    std::vector<uint32_t> m_texels;
    uint64_t m_revision = 0;
    const CStrategicHeightMap* m_heights = nullptr;
    std::unique_ptr<AI::Path::PFNodeSubscriber> m_hook;
};

/** One player's rule for the next route search: may its territory be entered, and at what extra cost. */
struct SLTerritoryRule {
    bool allowed = true;
    int extraCost = 0;
};

/**
 * The path map's node hook of one layer: territory of a player whose rule forbids it is
 * impassable, and the rule's extra cost is added. A node outside every zone is free at sea and
 * impassable on land (the land layer's searches stay inside the zones).
 */
class SLPFSubscriber : public AI::Path::PFNodeSubscriber {
public:
    SLPFSubscriber(const CStrategicPassabilityMap& rules, int layer) : m_rules(rules), m_layer(layer) {}
    bool passable(const AI::Path::CPathFindMap& map, const AI::Path::PFNode& node, const AI::Path::CPathFindUnit& request) override;
    int cost(const AI::Path::CPathFindMap& map, const AI::Path::PFNode& node, const AI::Path::CPathFindUnit& request) override;
    /// Whether the territory rules let a route end in the cell.
    bool enterable(const AI::Path::CPathFindMap& map, int column, int row) const;

private:
    bool allowedFor(int owner) const;
    int ownerAt(const AI::Path::CPathFindMap& map, const AI::Path::PFNode& node) const;
    const CStrategicPassabilityMap& m_rules;
    int m_layer;
};

/**
 * The sea layer (1) and the land layer (2) over the grid between two corners, the territory rules
 * of the players, and the route search. The grid's minimum x and maximum z must be 0 (the map's
 * north-west corner at the origin), because the path map and the territory hooks count cells from
 * the origin; init refuses other corners.
 *
 * A layer whose file is missing is derived from the heights (the sea layer blocks land, the land
 * layer water); the debug view shows one layer and lets a developer toggle its cells, writing the
 * layer file when a layer is shown.
 *
 * Owns: both layers and their node hooks, the rules. Main thread only: searches share the layers'
 * path maps.
 */
class CStrategicPassabilityMap {
public:
    enum Layer { None = 0, Sea = 1, Land = 2 };
    /// Extra cost of an enemy's territory when it may be crossed.
    static constexpr int kEnemyTerritoryCost = 500;

    CStrategicPassabilityMap();
    ~CStrategicPassabilityMap();
    CStrategicPassabilityMap(const CStrategicPassabilityMap&) = delete;
    CStrategicPassabilityMap& operator=(const CStrategicPassabilityMap&) = delete;

    /**
     * Loads (or derives) both layers and hooks the territory rules into their path maps. False, with
     * an ERROR, when the corners do not put the grid's north-west corner at the origin; the layers
     * are then empty and every search fails.
     */
    bool init(const CStrategicHeightMap* heights, const std::string& landFile, const std::string& seaFile,
              const Vector3& minCorner, const Vector3& maxCorner, float value);

    /**
     * A route on a layer: true with the points (heights from the height map, the last point exactly
     * `to`) appended to `out`, or true with nothing appended when both points share a cell. False for
     * another layer, a point outside the grid, a blocked target cell, a target in land the territory rules
     * forbid, or no route.
     */
    bool findPath(int layer, const CStrategicHeightMap* heights, const Vector3& from, const Vector3& to,
                  std::vector<Vector3>& out);
    /// The layer cell of a point; −1, −1 outside the grid (or for a layer other than 1 or 2).
    void worldToCell(int layer, const Vector3& point, int& column, int& row) const;

    /// Shows a layer (1 sea, 2 land; writing its file) and switches the drawing on, or hides them all (0).
    void setShownLayer(int layer);
    int getShownLayer() const { return m_shownLayer; }
    /// Whether the debug view draws: on exactly while a layer is shown.
    bool isDrawing() const { return m_shownLayer != None; }
    /// The render object that draws the shown layer (owned by its scene; null takes it away).
    void setView(SLPassabilityView* view);
    /// Toggles the cell under the point in the shown layer (nothing outside the grid or with no layer shown).
    void toggleCellAt(const Vector3& point);

    /// One rule per player id; an id the table does not hold is allowed at no cost.
    SLTerritoryRule getRule(int playerId) const;
    void setRule(int playerId, int extraCost, bool allowed);
    /// Every rule to the same values, for every player the players face knows.
    void resetRules(int extraCost, bool allowed);

    CPassabilityMap& layer(int layer) { return layer == Sea ? m_sea : m_land; }
    const CPassabilityMap& layer(int layer) const { return layer == Sea ? m_sea : m_land; }
    const Vector3& getMinCorner() const { return m_min; }
    const Vector3& getMaxCorner() const { return m_max; }
    float getCellWidth() const { return m_cellWidth; }
    float getCellDepth() const { return m_cellDepth; }

private:
    CPassabilityMap m_sea;
    CPassabilityMap m_land;
    int m_gridWidth = 256;
    int m_gridHeight = 256;
    float m_cellWidth = 0.0f;
    float m_cellDepth = 0.0f;
    float m_value = 0.0f;
    Vector3 m_min{0, 0, 0};
    Vector3 m_max{0, 0, 0};
    int m_shownLayer = None;
    SLPassabilityView* m_view = nullptr;
    std::vector<SLTerritoryRule> m_rules;
    std::vector<Vector3> m_route;  ///< the route buffer every search reuses
};
