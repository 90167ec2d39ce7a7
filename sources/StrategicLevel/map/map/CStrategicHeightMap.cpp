/** @file CStrategicHeightMap.cpp Loading and looking up the strategic map's heights. */
#include "StrategicLevel/map/map/CStrategicHeightMap.h"

#include "core/diag/LogStream.h"

#include <cmath>

// Loads the height grid and answers height lookups on it. load gets and checks the file, then
// passes the data to setData, which checks it again for callers with data in memory and fills the
// members. Bounds are stored scaled, heights raw, so a height is multiplied by the scale at
// lookup.
bool CStrategicHeightMap::load(const std::string& fileName, float scale)
{
    std::vector<uint8_t> bytes;
    std::string why;
    slfiles::HeightMapData data;
    if (!slfiles::readGameFile(fileName, bytes)) {
        why = "cannot be read";
    } else if (!slfiles::readHeightMap(bytes.data(), bytes.size(), data, why)) {
        // why says what is wrong
    } else if (!std::isfinite(scale) || scale <= 0.0f) {
        why = "is loaded with the scale " + std::to_string(scale) + ", which is not above 0";
    } else {
        return setData(data, scale);
    }
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << fileName << " Can not load strategic height map! (the file " << why << ")";
    OCC::LogStream::endl(log);
    return false;
}

bool CStrategicHeightMap::setData(const slfiles::HeightMapData& data, float scale)
{
    const size_t cells = size_t(data.width) * size_t(data.height);
    // The negated comparisons also refuse NaN, for which every ordering test is false. All tests
    // come before the first assignment, so a refused map leaves the old one whole.
    if (data.width <= 0 || data.height <= 0 || data.heights.size() != cells || !(data.x0 < data.x1) ||
        !(data.z0 < data.z1) || !(scale > 0.0f))
        return false;
    m_width = data.width;
    m_height = data.height;
    m_scale = scale;
    m_x0 = data.x0 * scale;
    m_y0 = data.y0 * scale;
    m_z0 = data.z0 * scale;
    m_x1 = data.x1 * scale;
    m_y1 = data.y1 * scale;
    m_z1 = data.z1 * scale;
    // Taken from the scaled bounds: x from 0 to 100 at scale 2 over 50 columns gives cells 4 wide.
    m_cellWidth = (m_x1 - m_x0) / float(m_width);
    m_cellDepth = (m_z1 - m_z0) / float(m_height);
    m_heights = data.heights;
    return true;
}

bool CStrategicHeightMap::getHeight(float gx, float gz, float& out) const
{
    out = 0.0f;
    if (m_heights.empty() || !std::isfinite(gx) || !std::isfinite(gz)) return false;
    // With cells 4 wide, gx = -3 truncates to column 0 and passes, while -5 gives -1 and fails.
    // The range is tested on floats, before the conversion to an index, so huge coordinates cannot
    // overflow it.
    const float c = std::trunc(gx / m_cellWidth), r = std::trunc(gz / m_cellDepth);
    if (c < 0 || r < 0 || c >= float(m_width) || r >= float(m_height)) return false;
    const float value = m_heights[size_t(c) + size_t(r) * size_t(m_width)];
    out = value;
    // Compared before scaling, because the marker is a raw value: at scale 0.5 it would become
    // -10000 and pass for a height.
    if (value <= slfiles::kNoHeight) return false;
    out = value * m_scale;
    return true;
}

bool CStrategicHeightMap::getHeightAt(const Vector3& point, float& out) const
{
    // Rows count southwards from z1, so z is subtracted from it: with z1 = 0, a point at z = -30
    // lies 30 into the grid.
    return getHeight(point.x - m_x0, m_z1 - point.z, out);
}

float CStrategicHeightMap::rawCell(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_width || row >= m_height) return slfiles::kNoHeight;
    return m_heights[size_t(column) + size_t(row) * size_t(m_width)];
}
