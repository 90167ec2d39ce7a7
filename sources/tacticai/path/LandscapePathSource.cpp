/** @file LandscapePathSource.cpp The landscape's answers to the path map's builder. */
#include "tacticai/path/LandscapePathSource.h"

#include "world/Landscape.h"

namespace AI::Path {

// Forwards the builder's questions to the borrowed landscape at each call and keeps no copy, so
// the answers follow the landscape as it stands. Only getVertex and getSavedAreaFirstTile add
// rules of their own.
float LandscapePathSource::getTileSize() const
{
    return m_landscape.tileSize();
}

int LandscapePathSource::getFullWidth() const
{
    return m_landscape.cellColumns();
}

int LandscapePathSource::getFullHeight() const
{
    return m_landscape.cellRows();
}

int LandscapePathSource::getInnerWidth() const
{
    return m_landscape.playWidth();
}

int LandscapePathSource::getInnerHeight() const
{
    return m_landscape.playHeight();
}

Vector3 LandscapePathSource::getVertex(int column, int row) const
{
    // Vertices past the grid (the builder reads one beyond the last tile) take the nearest edge vertex.
    const LandHeightGrid& heights = m_landscape.heights();
    // An empty grid has no edge vertex to fall back on: the clamps below would give index -1.
    if (heights.width() == 0 || heights.height() == 0) return Vector3(0, 0, 0);
    const int c = column < 0 ? 0 : column >= heights.width() ? heights.width() - 1 : column;
    const int r = row < 0 ? 0 : row >= heights.height() ? heights.height() - 1 : row;
    Vector3 v = m_landscape.GetGridVertex(c, r);
    // Only the height comes from the clamped vertex. With 65 vertices a row, column 65 takes the
    // height of column 64 but keeps x at 65 tiles, so the spacing stays even past the edge.
    v.x = column * m_landscape.tileSize();
    v.z = -row * m_landscape.tileSize();
    return v;
}

bool LandscapePathSource::isInsideInnerArea(int tileColumn, int tileRow) const
{
    return m_landscape.IsInsidePlayArea(tileColumn, tileRow);
}

bool LandscapePathSource::isInsideSaveBounds(const Vector3& point) const
{
    Vector3 copy = point;
    return m_landscape.IsInsideBounds(false, copy, false, 0);
}

void LandscapePathSource::getSavedAreaFirstTile(int& column, int& row) const
{
    // Without the export flag the rectangle is not read and the saved area starts at tile 0, 0.
    if (m_landscape.hasFlag(CLandscape::kExportFlag)) {
        column = m_landscape.exportRect()[0];
        row = m_landscape.exportRect()[1];
    } else {
        column = row = 0;
    }
}

}  // namespace AI::Path
