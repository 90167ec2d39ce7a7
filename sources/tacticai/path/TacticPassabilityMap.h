/** @file TacticPassabilityMap.h The battle's path map holder: builds the map from the landscape and the map's objects and keeps it current. */
#pragma once

#include "core/maths/Vector.h"
#include "tacticai/path/PathFindMap.h"
#include "tacticai/path/PathFindUnit.h"
#include "tacticai/path/UserPathTiles.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TiXmlElement;

namespace AI::Path {
class PathBridge;
class PathLandscape;
class PathMapSources;
struct PathHouse;
struct PathMisc;
struct PathTree;

/**
 * What a route query asks of a unit: the request it owns and where it stands. The unit layer's
 * units answer through an adapter in this library.
 */
class PathUnitFace {
public:
    virtual ~PathUnitFace() = default;
    virtual const CPathFindUnit& getPathRequest() const = 0;
    virtual Vector3 getPathPosition() const = 0;
};
}  // namespace AI::Path

/**
 * The tactical level's path map. Starts without a map; `build` makes it from the landscape's
 * heights (slopes, low ground), then paints the houses, bridges, misc objects, trees and the
 * recorded user tiles; after that the objects keep it current as they change, and the units
 * lay and lift their footprints. A rebuild starts again from the landscape and the objects as
 * they are.
 *
 * Every object that raises counters is remembered with the cells it raised, so taking it away
 * (a house destroyed, a tree fallen, a misc object moved or blown up) lowers exactly those cells
 * even when its body is already gone: the map changes only where the object was.
 *
 * Owns: the path map, the recorded user tiles, the objects' imprints. Borrows: the landscape and
 * the sources, which must outlive the holder or be replaced before they go.
 */
class CTacticPassabilityMap {
public:
    /// Half-sides of the standing-unit footprints per layer, in world units.
    static constexpr float kTankFootprint[3] = {38, 62, 62};
    static constexpr float kSoldierFootprint = 4;
    static constexpr float kGunFootprint[3] = {28, 36, 52};

    CTacticPassabilityMap();
    ~CTacticPassabilityMap();
    CTacticPassabilityMap(const CTacticPassabilityMap&) = delete;
    CTacticPassabilityMap& operator=(const CTacticPassabilityMap&) = delete;

    void setLandscape(const AI::Path::PathLandscape* landscape) { m_landscape = landscape; }
    void setSources(const AI::Path::PathMapSources* sources) { m_sources = sources; }

    /// Drops the map and makes it again from the landscape, the objects and the user tiles.
    void rebuild();
    /// Rebuild, then the built flag.
    void build();
    /// Deletes the map (a saved game is being loaded).
    void clear();
    bool isBuilt() const { return m_built; }
    AI::Path::CPathFindMap* getMap() const { return m_map.get(); }

    // --- cell queries --------------------------------------------------------------------------
    AI::Path::PFNode* getCell(const Vector3& point) const;
    /**
     * A point on a bridge's deck cell moves `delta` beyond the bridge's end nearer to it, along the
     * bridge; false (the point unchanged) off the decks or without a map.
     */
    bool snapPointOffBridge(Vector3& point, float delta) const;
    /// True without a map.
    bool isPassable(const AI::Path::CPathFindUnit& request, const Vector3& point) const;
    /// True without a map.
    bool isAreaPassable(const AI::Path::CPathFindUnit& request, const Vector3& point, float size) const;

    // --- objects that change ------------------------------------------------------------------
    void addMisc(const AI::Path::PathMisc& misc);
    void removeMisc(const AI::Path::PathMisc& misc);
    void addTree(const AI::Path::PathTree& tree);
    void removeTree(const AI::Path::PathTree& tree);
    /// Paints a house (a rebuild paints them all); a destroyed house is removed, and added again when ruins remain.
    void addHouse(const AI::Path::PathHouse& house);
    void removeHouse(const void* owner);
    /// Blocks a broken bridge's deck.
    void closeBridge(const AI::Path::PathBridge& bridge);

    // --- standing units -----------------------------------------------------------------------
    void addTankFootprint(const Vector3& position);
    void removeTankFootprint(const Vector3& position);
    void addSoldierFootprint(const Vector3& position);
    /// Does nothing for (0, 0, 0): the soldier had no place yet.
    void removeSoldierFootprint(const Vector3& position);
    void addGunFootprint(const Vector3& position);
    void removeGunFootprint(const Vector3& position);

    // --- routes -------------------------------------------------------------------------------
    /// Empties the route and searches; false without a map or without a route.
    bool findRoute(const AI::Path::CPathFindUnit& request, const Vector3& start, const Vector3& goal, AI::Path::Route& route);
    /// The unit's own request from where it stands.
    bool findRoute(const AI::Path::PathUnitFace& unit, const Vector3& goal, AI::Path::Route& route);
    /// Length of the route from the start through its points; 1e9 when there is none.
    float getRouteLength(const AI::Path::CPathFindUnit& request, const Vector3& start, const Vector3& goal);

    // --- user path tiles ----------------------------------------------------------------------
    /// Applies a tile type to the cells of the square (side `size`) around the point and records
    /// those that ask to be kept; the last cell's answer. Nothing without a map.
    bool addUserTiles(const Vector3& centre, float size, int layer, int type);
    /// Applies every recorded tile (the last step of a rebuild); tiles outside the map are skipped.
    void applyUserTiles();
    /// Writes a "Tile" child per recorded tile that the saved area keeps.
    void saveUserTiles(TiXmlElement& element) const;
    /// Forgets the recorded tiles, then records the element's "Tile" children (none: the record stays
    /// empty); they take effect at the next rebuild. The file name is for the log.
    void loadUserTiles(const TiXmlElement* element, const std::string& fileName = std::string());
    void clearUserTiles();
    const AI::Path::UserPathTileSet& getUserTiles() const { return m_userTiles; }

    /// Writes nothing (the map has no picture form); kept for the debug command.
    bool dumpToPicture() const;

    /// The value grid of a landscape (2 × its tiles a side): 99 outside the inner area, 150 on and
    /// around low ground, else the slope value. Exposed for the tools and tests.
    static bool buildValueGrid(const AI::Path::PathLandscape& landscape, std::vector<uint8_t>& values, int& width, int& height);

private:
    struct Imprint {
        AI::Path::CPathFindMap::Imprint cells;
        uint32_t mask = 0;
    };
    void addBridges(const std::vector<AI::Path::PathBridge*>& bridges);
    void paintFootprintSquares(bool raise, const Vector3& position, const float* halfSides, int layers);
    bool applyUserTile(const AI::Path::UserPathTile& tile, bool record);

    std::unique_ptr<AI::Path::CPathFindMap> m_map;
    bool m_built = false;
    AI::Path::UserPathTileSet m_userTiles;
    std::string m_userTilesFile;  ///< where the recorded tiles came from, for the log
    const AI::Path::PathLandscape* m_landscape = nullptr;
    const AI::Path::PathMapSources* m_sources = nullptr;
    std::unordered_map<const void*, Imprint> m_houses;
    std::unordered_map<const void*, Imprint> m_miscs;
    std::unordered_map<const void*, Imprint> m_trees;
    AI::Path::Route m_lengthRoute;
};
