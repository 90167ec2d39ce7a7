/** @file CStrategicMap.h The geography of the strategic campaign: heights, zones, passability, territory rules and sea routes. */
#pragma once

#include "StrategicLevel/map/files/StrategicMapFiles.h"
#include "StrategicLevel/map/map/CStrategicHeightMap.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "map/minimap/BaseMap.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}
class CStrategicPassabilityMap;
class SLPlayer;
class SLZoneMap;

/**
 * The strategic map: its height map, its zone map, the passability map with the territory rules,
 * and the table of sea routes between cities. Persons, armies, the AI, the control states and the
 * map tokens ask it for heights, the owner of a territory, land and sea routes and their lengths.
 *
 * Map coordinates: x east from 0 at the west edge, z 0 at the north edge and negative southwards.
 *
 * Lifecycle: the constructor makes the zone map (which reads the zone files named by
 * `ai_slZoneMap` and `ai_slZoneMapTex`) and registers "sl_get_distance" and "sl_show_passability" (the passability debug view's switch); the host then loads the
 * height map, initialises the passability map it owns (setPassabilityMap) and the sea path table.
 * The cities are reached through the city face; the players through the players face.
 *
 * Owns: the height map, the zone map, the sea path table; the passability map once handed over.
 */
class CStrategicMap : public CBaseMap, public OCC::Singleton<CStrategicMap>, public OCC::FlagObject<uint8_t> {
public:
    /// Flags the mini-map sets: a zone picture, a relations picture is wanted.
    enum : uint8_t { FLAG_ZONE_PICTURE = 1, FLAG_RELATIONS_PICTURE = 2 };

    /// `startParams`: the "StrategicCitiesStartParams" table (null: none); `value` is kept as given.
    CStrategicMap(int value, const OIP::IAttribute* startParams);
    ~CStrategicMap() override;
    CStrategicMap(const CStrategicMap&) = delete;
    CStrategicMap& operator=(const CStrategicMap&) = delete;

    float getSizeX() const override;
    float getSizeZ() const override;
    /// |x1 − x0| and |z1 − z0| of the height map.
    float getWidth() const { return getSizeX(); }
    float getDepth() const { return getSizeZ(); }

    /// Loads the height map and tells the zone map the map's size; false (ERROR naming the file) when it does not load.
    bool loadHeightMap(const std::string& fileName, float scale);
    CStrategicHeightMap& getHeightMap() { return m_heights; }
    const CStrategicHeightMap& getHeightMap() const { return m_heights; }
    bool getHeightAt(const Vector3& point, float& out) const { return m_heights.getHeightAt(point, out); }
    bool getHeight(float gx, float gz, float& out) const { return m_heights.getHeight(gx, gz, out); }
    /**
     * The height of what is drawn at the point: the ground, or over the sea the water's plane. Marks laid on the
     * map (route dots) lie on it; false off the map or without a map.
     */
    static bool getSurfaceHeightAt(const Vector3& point, float& out);

    SLZoneMap& getZoneMap() { return *m_zones; }
    const SLZoneMap& getZoneMap() const { return *m_zones; }
    /// The passability map (owned from now on); the previous one is deleted.
    void setPassabilityMap(std::unique_ptr<CStrategicPassabilityMap> passability);
    CStrategicPassabilityMap* getPassabilityMap() const { return m_passability.get(); }

    /// The owner id of the city whose zone covers the point; −1 outside every zone or for a city without owner.
    int getPlayerIdOfTerritory(const Vector3& point) const;
    /// The owner of the territory as a player object (through the players face); null when none.
    SLPlayer* getPlayerOfTerritory(const Vector3& point) const;

    /// Asks the mini-map to repaint.
    void dailyUpdate(int day);

    /// A route on the land layer; false when there is none.
    bool findLandPath(const Vector3& from, const Vector3& to, std::vector<Vector3>& out) const;
    bool hasLandPath(const Vector3& from, const Vector3& to) const;
    /// The sea route from one city to another, or null (ids out of range, no route, from = to).
    const std::vector<Vector3>* getSeaPath(int fromCity, int toCity) const;
    /// The length of a route: the sum of its segments' 3-D lengths (0 for fewer than two points).
    static float getRouteLength(const std::vector<Vector3>& route);

    // Territory rules of the next search (the passability map's per-player table).
    void setTerritoryAllowed(bool forbid, int playerId);
    /// The player's Opponents may be crossed at the enemy territory cost.
    void setEnemyTerritoryCost(int playerId);
    /// The players in `relation` with the player (and for Neutral also the "Neutral" player) allowed or forbidden.
    void setRelationTerritoryAllowed(int relation, bool forbid, int playerId);
    void forbidNeutralTerritory(int playerId);
    /// Every rule reset to allowed at no cost; then, when forbidNeutral or the second flag differs from it, the neutral and enemy rules.
    void prepareTerritoryRules(bool forbidNeutral, int playerId, bool secondFlag);

    // The passability debug view.
    void showPassability(int layer, bool on);
    bool isPassabilityShown(int layer) const;
    void togglePassabilityAt(const Vector3& point);

    /**
     * The sea routes: read from `cacheFile` when it holds a table for the present cities, else
     * searched for every ordered pair of cities on the sea layer (n × (n − 1) searches) and written
     * there. The table is made in memory whatever happens to the file (a file that cannot be written
     * costs a WARNING and the next start searches again). The cache file belongs in a writable
     * folder, never under data/.
     */
    void initSeaPathTable(const std::string& cacheFile);
    /// Reads a sea path table file; false (table unchanged) when it is missing or not made for the present cities.
    bool loadSeaPathTable(const std::string& fileName);
    /// Searches every route again (no file).
    void computeSeaPathTable();
    const slfiles::SeaPathTable& getSeaPathTable() const { return m_seaPaths; }

    void destroyOldMap();
    void clearOldMapFlag() { m_oldMap = false; }

private:
    void registerLuaGlobals();

    int m_value;
    CStrategicHeightMap m_heights;
    std::unique_ptr<SLZoneMap> m_zones;
    std::unique_ptr<CStrategicPassabilityMap> m_passability;
    bool m_oldMap = false;
    slfiles::SeaPathTable m_seaPaths;
    bool m_globalRegistered = false;
};
