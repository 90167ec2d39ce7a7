/** @file SLZoneMap.h The zones of the strategic map: which city's zone covers a point, and each zone's battle history. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "StrategicLevel/map/zones/BaseMap2d.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace OIP {
class IAttribute;
}

/** One event of a zone's history. Kinds are saved: append, never renumber. */
struct SLBattleRecord {
    enum Kind { RebelsToNeutral = 0, Battle = 1, Capture = 2, RebelCapture = 3, Annexation = 4 };
    GameDate date;
    int kind = Battle;
    int winner = -1;  ///< player id
    int loser = -1;   ///< player id
};

/**
 * The zone grid of the strategic map: one byte per cell, the cell's zone value; a table turns zone
 * values into city ids ("ZoneColour" of each city's start parameters). The grid's origin is the
 * map's north-west corner (x = 0, z = 0); it covers the map's width and depth, given by the map.
 *
 * Construction reads the grid file named by `ai_slZoneMap`, else the zone picture named by
 * `ai_slZoneMapTex` (red channel), else logs an ERROR and keeps an empty grid (every point outside).
 * Cities are looked up through the city face; without cities the table stays empty (an ERROR),
 * so every point answers no city and the game goes on.
 *
 * Also keeps, per zone name, the history of battles, captures and annexations shown in the zone's
 * hint, saved as "SLZoneMap".
 *
 * Owns: the grid, the table, the history. Created and deleted by the strategic map.
 */
class SLZoneMap : public BaseMap2d<uint8_t>, public OCC::Singleton<SLZoneMap> {
public:
    /// `startParams` is the "StrategicCitiesStartParams" table (null: none).
    explicit SLZoneMap(const OIP::IAttribute* startParams);
    ~SLZoneMap() override;

    /**
     * The grid from a 24- or 32-bit picture: its width and height, each cell the red channel of its
     * pixel (x, y). False (grid unchanged) for a missing or unreadable picture, or one larger than
     * any grid.
     */
    bool loadFromTexture(const std::string& fileName);
    /// The map's width and depth the grid covers (from the height map); until set every point is outside.
    void setMapSize(float width, float depth);
    /// The cell of a map point, truncated towards zero (a point less than a cell outside the west or north edge reads the edge cell).
    void convertStrategMapToZoneMap(const Vector3& point, int& x, int& y) const;
    /// The zone value under a point; false outside the grid.
    bool getZoneValue(const Vector3& point, uint8_t& value) const;
    /// The city whose zone covers the point; −1 outside the grid or where no city has the zone.
    int getCityId(const Vector3& point) const;
    /// The city of a zone value; −1 for none.
    int getCityOfZoneValue(uint8_t value) const { return m_cityOfZone[value]; }
    std::string getCityName(const Vector3& point) const;
    /// "ZoneId" of the start parameters of the city under the point; empty when none.
    std::string getZoneIdAt(const Vector3& point) const;
    /// "TacticMap" of the city's start parameters; empty for an empty name or none.
    std::string getTacticMap(const std::string& cityName) const;

    /// The zone's history in order of addition, or null.
    const std::vector<SLBattleRecord>* getBattleHistory(const std::string& zone) const;
    /// Appends to the zone's history; an empty zone name changes nothing.
    void addBattleHistory(const std::string& zone, const SLBattleRecord& record);
    /// Appends the zone's history lines (each after a newline, led by "\n \n"); nothing for a zone without history.
    void appendZoneInfoHint(const std::string& zone, std::wstring& text) const;

    /// Adds "SLZoneMap" with the history.
    void store(const AttrHolder& parent) const;
    /// Replaces the history with the saved one (records in their saved order); false, unchanged, without "SLZoneMap".
    bool load(const AttrHolder& parent);
    using BaseMap2d<uint8_t>::load;

    /// Where the editor saves the grid; empty (nothing saved) until the host names a writable file.
    std::string fileName;

private:
    void readCityTable(const OIP::IAttribute* startParams);

    const OIP::IAttribute* m_startParams;
    int m_cityOfZone[256];
    float m_mapWidth = 0.0f;
    float m_mapDepth = 0.0f;
    std::map<std::string, std::vector<SLBattleRecord>> m_history;
};
