/** @file LandscapeEdit.cpp The editor's height tools, height-map import and brush painting. */
#include "world/Landscape.h"

#include <algorithm>
#include <cmath>

#include "world/TgaImage.h"

// Applies height and paint edits to the grids and brings the drawn chunks back in step. The height
// tools change the height grid and its normals, copy the result into the cells through here,
// rebuild the touched chunks and then tell the listener. That order matters, because chunks are
// built from the cells and not from the height grid. Painting changes only the cells, so it needs
// neither new normals nor the listener. Once the cells are freed, height edits still reach the
// height grid, but the cell and chunk steps do nothing.
void CLandscape::refreshCells(int firstRow, int rows, int firstColumn, int columns)
{
    if (m_cells) m_cells->UpdateGeometry(m_heights, firstRow, rows, firstColumn, columns);
}

// Both ends are inclusive and clamped here, so callers may pass ranges that run off the map.
// Without chunks the upper ends become -1 and neither loop runs.
void CLandscape::rebuildChunks(int cx0, int cx1, int cz0, int cz1)
{
    cx0 = std::max(0, cx0);
    cz0 = std::max(0, cz0);
    cx1 = std::min(m_chunkColumns - 1, cx1);
    cz1 = std::min(m_chunkRows - 1, cz1);
    for (int cz = cz0; cz <= cz1; ++cz)
        for (int cx = cx0; cx <= cx1; ++cx) BuildChunk(cx, cz);
}

void CLandscape::rebuildCircleChunks(int c0, int r0, int R)
{
    // The normals change up to three vertices beyond the circle, so the chunks holding those cells are rebuilt too.
    const int k = LandChunk::kCells;
    // Centre column 40 and radius 5 give 32 / 16 = 2 to 48 / 16 = 3. Without the margin, 45 / 16 =
    // 2 would leave chunk 3 with outdated normals along the seam.
    rebuildChunks((c0 - R - 3) / k, (c0 + R + 3) / k, (r0 - R - 3) / k, (r0 + R + 3) / k);
}

void CLandscape::SetHeightCircle(int c0, int r0, int R, float h)
{
    // The square includes its first row and column but not the last: radius 2 around 10 visits 8
    // to 11. A radius of 0 changes nothing.
    for (int r = r0 - R; r < r0 + R; ++r)
        for (int c = c0 - R; c < c0 + R; ++c)
            if (m_heights.inside(c, r) && (r0 - r) * (r0 - r) + (c0 - c) * (c0 - c) <= R * R) m_heights.setY(c, r, h);
    // Done once all heights are set, since a normal depends on the neighbouring heights as well.
    m_heights.UpdateNormals(c0 - R, r0 - R, 2 * R, 2 * R);
    // Rows come first here, unlike in UpdateNormals. The block reaches five cells out: radius 4
    // around row 20 starts at 11 and spans 18 rows.
    refreshCells(r0 - R - 5, 2 * R + 10, c0 - R - 5, 2 * R + 10);
    rebuildCircleChunks(c0, r0, R);
    heightsChanged();
}

void CLandscape::RaiseCircle(int c0, int r0, int R, float a)
{
    for (int r = r0 - R; r < r0 + R; ++r)
        for (int c = c0 - R; c < c0 + R; ++c) {
            if (!m_heights.inside(c, r)) continue;
            if ((r0 - r) * (r0 - r) + (c0 - c) * (c0 - c) <= R * R) m_heights.setY(c, r, m_heights.pos(c, r).y + a);
            // Zeroed over the whole square, including the corners outside the circle. Nothing else
            // in this method computes normals, so they rely on the SmoothCircle call below, which
            // passes true for this case.
            m_heights.normal(c, r) = Vector3(0, 0, 0);
        }
    m_heights.SmoothCircle(c0, r0, R, true);
    refreshCells(r0 - R - 5, 2 * R + 10, c0 - R - 5, 2 * R + 10);
    rebuildCircleChunks(c0, r0, R);
    heightsChanged();
}

void CLandscape::SmoothCircle(int c0, int r0, int R)
{
    m_heights.SmoothCircle(c0, r0, R, false);
    // As wide as the other height tools: the normals have changed three vertices beyond the circle.
    refreshCells(r0 - R - 5, 2 * R + 10, c0 - R - 5, 2 * R + 10);
    rebuildCircleChunks(c0, r0, R);
    heightsChanged();
}

void CLandscape::ImportHeightMap(const std::string& path, float offset, float scale)
{
    TgaImage image;
    if (image.Load(path)) {
        // Only the overlap is written; with an image smaller than the grid the remaining vertices
        // keep their heights.
        const int rows = std::min(image.height(), m_heights.height()), cols = std::min(image.width(), m_heights.width());
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) {
                const uint32_t p = image.pixel(j, i);
                // Averages the three low bytes and ignores the top one, so the result runs from 0
                // to 255.
                const float grey = ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) * (1.0f / 3.0f);
                // With offset 10 and scale 50, grey 0 gives 10, grey 51 gives 20 and grey 255
                // gives 60.
                const float y = offset + scale * grey * (1.0f / 255.0f);
                LandVertexPos& v = m_heights.pos(j, i);
                v.y = v.base = y;
            }
        m_heights.ComputeNormals();
    }
    // Also reached when the image fails to load; the heights are then unchanged, but the refresh
    // and the notification still happen.
    refreshCells(0, m_cellRows, 0, m_cellColumns);
    rebuildChunks(0, m_chunkColumns - 1, 0, m_chunkRows - 1);
    heightsChanged();
}

// Works in passes over the whole brush: add weight, propagate it to neighbours, fill corners left
// without weight, then normalise. Normalising has to come last because the earlier passes change
// the sums.
void CLandscape::PaintTexture(int c0, int r0, int t, float s, size_t brushIndex)
{
    if (!m_cells || brushIndex >= m_brushes.size()) return;
    const LandBrush& B = *m_brushes[brushIndex];
    LandCellGrid& grid = *m_cells;
    // A strength of 10 adds 0.5 at a brush value of 1.
    const float sp = s * 0.05f;
    // Puts the brush centre on (c0, r0) and turns brush indices into a cell. c and r are written
    // even when the result is false, so they may be used only after true.
    auto cellAt = [&](int j, int i, int& c, int& r) {
        c = c0 + j - B.centreColumn;
        r = r0 + i - B.centreRow;
        return grid.inside(c, r);
    };
    int c, r;
    // Brush values belong to cell corners, so a brush of 5 x 5 values covers 4 x 4 cells; going
    // further would read past the brush at j + 1 and i + 1.
    for (int i = 0; i <= B.height - 2; ++i)
        for (int j = 0; j <= B.width - 2; ++j)
            if (cellAt(j, i, c, r))
                grid.cell(c, r).AddWeights(t, B.at(j, i) * sp, B.at(j + 1, i) * sp, B.at(j, i + 1) * sp,
                                           B.at(j + 1, i + 1) * sp);
    // One cell wider than the painted area on each side, because the surrounding cells share
    // corners with it.
    for (int i = -1; i <= B.height - 1; ++i)
        for (int j = -1; j <= B.width - 1; ++j)
            if (cellAt(j, i, c, r)) grid.PropagateWeights(c, r);
    std::vector<std::pair<int, int>> holes;
    for (int i = -1; i <= B.height - 1; ++i)
        for (int j = -1; j <= B.width - 1; ++j) {
            if (!cellAt(j, i, c, r)) continue;
            LandCell& cell = grid.cell(c, r);
            // A corner whose layers add up to almost nothing has no proportions to normalise, so
            // the whole cell gets a heavy weight of the painted tile.
            for (int k : {2, 3, 0, 1})
                if (cell.cornerSum(k) < 0.001f) {
                    cell.AddWeights(t, 10, 10, 10, 10);
                    holes.emplace_back(c, r);
                }
        }
    // Kept until the scan is over, so that filling one hole does not alter the sums the scan is
    // still testing.
    for (const auto& [hc, hr] : holes)
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) grid.PropagateWeights(hc + dx, hr + dz);
    for (int i = -2; i <= B.height; ++i)
        for (int j = -2; j <= B.width; ++j)
            if (cellAt(j, i, c, r)) grid.cell(c, r).NormaliseWeights();
    const int k = LandChunk::kCells;
    const int x0 = (c0 - B.centreColumn) / k, z0 = (r0 - B.centreRow) / k;
    // Takes one more chunk on each side for the propagated cells. With c0 = 40, a centre column of
    // 2 and a width of 5, the brush touches chunk 2 and chunks 1 to 3 are rebuilt.
    rebuildChunks(x0 > 0 ? x0 - 1 : 0, (c0 + B.width - B.centreColumn) / k + 1, z0 > 0 ? z0 - 1 : 0,
                  (r0 + B.height - B.centreRow) / k + 1);
}

// Subtracts the brush from one tile's weights in the covered cells only. There is no propagation
// pass here, so the chunk range has no extra ring.
void CLandscape::EraseTexture(int c0, int r0, int t, float s, size_t brushIndex)
{
    if (!m_cells || brushIndex >= m_brushes.size()) return;
    const LandBrush& B = *m_brushes[brushIndex];
    const float sp = s * 0.05f;
    for (int i = 0; i <= B.height - 2; ++i)
        for (int j = 0; j <= B.width - 2; ++j) {
            const int c = c0 + j - B.centreColumn, r = r0 + i - B.centreRow;
            if (!m_cells->inside(c, r)) continue;
            m_cells->cell(c, r).SubtractWeights(t, B.at(j, i) * sp, B.at(j + 1, i) * sp, B.at(j, i + 1) * sp,
                                                B.at(j + 1, i + 1) * sp);
        }
    const int k = LandChunk::kCells;
    rebuildChunks((c0 - B.centreColumn) / k, (c0 + B.width - B.centreColumn) / k, (r0 - B.centreRow) / k,
                  (r0 + B.height - B.centreRow) / k);
}

void CLandscape::PaintColour(int c0, int r0, float s, size_t brushIndex, uint32_t colour)
{
    if (!m_cells || brushIndex >= m_brushes.size()) return;
    const LandBrush& B = *m_brushes[brushIndex];
    // Strength is a percentage: 50 blends halfway at a brush value of 1, and anything above 100
    // counts as 100.
    const float g = std::clamp(s * 0.01f, 0.0f, 1.0f);
    for (int i = 0; i <= B.height - 2; ++i)
        for (int j = 0; j <= B.width - 2; ++j) {
            const int c = c0 + j - B.centreColumn, r = r0 + i - B.centreRow;
            if (!m_cells->inside(c, r)) continue;
            LandCell& cell = m_cells->cell(c, r);
            const float b[4] = {B.at(j, i), B.at(j + 1, i), B.at(j, i + 1), B.at(j + 1, i + 1)};
            for (int k = 0; k < 4; ++k) {
                const float v = g * b[k];
                uint32_t out = 0;
                // Blends all four bytes of the packed colour alike, including the top one.
                for (int shift = 0; shift < 32; shift += 8) {
                    const float paint = static_cast<float>((colour >> shift) & 0xFF);
                    const float old = static_cast<float>((cell.colours[k] >> shift) & 0xFF);
                    // With v = 0.5, paint 200 over 100 gives 150. The clamp on the next line keeps
                    // a result outside 0 to 255 from spilling into the neighbouring byte.
                    const long ch = std::lround((v * paint / 255 + (1 - v) * old / 255) * 255);
                    out |= static_cast<uint32_t>(std::clamp(ch, 0L, 255L)) << shift;
                }
                cell.colours[k] = out;
            }
        }
    const int k = LandChunk::kCells;
    rebuildChunks((c0 - B.centreColumn) / k, (c0 + B.width - B.centreColumn) / k, (r0 - B.centreRow) / k,
                  (r0 + B.height - B.centreRow) / k);
}

void CLandscape::FillBaseTexture(int tile)
{
    if (!m_cells) return;
    m_cells->FillBaseLayer(tile);
    rebuildChunks(0, m_chunkColumns - 1, 0, m_chunkRows - 1);
}

bool CLandscape::SetHeights(const std::vector<float>& heights)
{
    // A wrong count is refused before anything is written, so the map stays as it was.
    if (heights.size() != static_cast<size_t>(m_heights.width()) * m_heights.height()) return false;
    for (int r = 0; r < m_heights.height(); ++r)
        for (int c = 0; c < m_heights.width(); ++c) {
            LandVertexPos& v = m_heights.pos(c, r);
            // The base height is overwritten too, as in ImportHeightMap, so the new surface
            // replaces both values.
            v.y = v.base = heights[static_cast<size_t>(r) * m_heights.width() + c];
        }
    m_heights.ComputeNormals();
    refreshCells(0, m_cellRows, 0, m_cellColumns);
    rebuildChunks(0, m_chunkColumns - 1, 0, m_chunkRows - 1);
    heightsChanged();
    return true;
}
