/** @file CStrategicHeightMap.h The strategic map's ground heights: a grid of floats over the map's bounds. */
#pragma once

#include "StrategicLevel/map/files/StrategicMapFiles.h"
#include "core/maths/Vector.h"

#include <string>
#include <vector>

/**
 * The heights of the strategic map: W × H cells over the bounds x0..x1, z0..z1 (row 0 along z1,
 * the north edge), each a float scaled when read; a cell at or below −20000 holds no data. Map
 * coordinates run x east from the west edge and z negative towards the south, so a map whose
 * west edge lies at x = 0 and north edge at z = 0 has x0 = 0 and z1 = 0.
 *
 * Before a successful load every lookup answers false. A plain value owned by the strategic map.
 */
class CStrategicHeightMap {
public:
    /**
     * Reads the height map file through the file system and scales its bounds by `scale`. A missing
     * or damaged file (cut short, sizes ≤ 0 or not matching its data, empty bounds) leaves the
     * previous heights and gives one ERROR naming the file; false then.
     */
    bool load(const std::string& fileName, float scale);
    /// Takes heights made in memory (tools, tests), checked as the file is; false (unchanged) for bad ones.
    bool setData(const slfiles::HeightMapData& data, float scale);

    /**
     * The height at grid-relative coordinates (gx east from x0, gz south from z1): the cell is found
     * by truncation towards zero, so a point less than a cell outside still reads the edge cell.
     * False outside the grid or at a cell without data (the output then holds the raw value, or 0).
     */
    bool getHeight(float gx, float gz, float& out) const;
    /// The height under a map point: getHeight(point.x − x0, z1 − point.z).
    bool getHeightAt(const Vector3& point, float& out) const;

    bool isLoaded() const { return !m_heights.empty(); }
    int getColumns() const { return m_width; }
    int getRows() const { return m_height; }
    float getCellWidth() const { return m_cellWidth; }
    float getCellDepth() const { return m_cellDepth; }
    float getScale() const { return m_scale; }
    /// The scaled bounds.
    Vector3 getMinCorner() const { return {m_x0, m_y0, m_z0}; }
    Vector3 getMaxCorner() const { return {m_x1, m_y1, m_z1}; }
    /// The raw (unscaled) value of a cell; kNoHeight outside.
    float rawCell(int column, int row) const;

private:
    int m_width = 0;
    int m_height = 0;
    float m_scale = 1.0f;
    float m_cellWidth = 0.0f;
    float m_cellDepth = 0.0f;
    std::vector<float> m_heights;
    float m_x0 = 0, m_y0 = 0, m_z0 = 0, m_x1 = 0, m_y1 = 0, m_z1 = 0;
};
