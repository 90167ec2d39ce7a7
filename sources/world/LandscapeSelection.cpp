/** @file LandscapeSelection.cpp The editor's selection, the export cut-out it saves, and the map outlines. */
#include "world/Landscape.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/memory/MemoryBuffer.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "world/LandBytes.h"

namespace {

// Keeps the editor's selected rectangle and derives from it a larger export rectangle, which can
// be tested against, outlined and saved as a landscape block. SetSelection and ClearSelection
// change both rectangles and the export flag together; IsInsideBounds and DrawSelection go by that
// flag, while saveCutOut reads the rectangles without checking it. The play area's border is a
// separate outline with its own life.
constexpr int kOutlineList = 12;
constexpr float kOutlineHeight = 110.0f;  // 11 times the landscape's constant 10
constexpr uint32_t kBorderColour = 0xFFFF0000u, kExportColour = 0xFF0000FFu, kSelectionColour = 0xFF00FF00u;

} // namespace

void CLandscape::SetSelection(bool redraw)
{
    GridRect& s = m_selection;
    // The corners may come in any order; the spans below need low before high.
    if (s[0] > s[2]) std::swap(s[0], s[2]);
    if (s[1] > s[3]) std::swap(s[1], s[3]);
    const int dx = s[2] - s[0], dz = s[3] - s[1];
    const int side = std::max(LandHeightGrid::gridSize(dx), LandHeightGrid::gridSize(dz));
    int x0 = s[0], z1 = s[3];
    // An odd span is made even so that the margin splits into equal halves. For columns 3 to 8 and
    // a side of 8, x0 becomes 4, B is 2, and the export runs from 2 to 11.
    if (dx % 2) x0 += 1;
    if (dz % 2) z1 += 1;
    const int B = (x0 + side - s[2]) / 2, W = (s[1] + side - z1) / 2;
    // The upper bounds are exclusive and count vertices: 2 to 11 is 9 vertices, or 8 cells.
    m_export = {x0 - B, s[1] - W, s[2] + B + 1, z1 + W + 1};
    // Kept inside the grid: shifted, not cut, so its sides stay 2^n + 1.
    auto shift = [](int& lo, int& hi, int limit) {
        // With a limit of 64, -3 to 6 becomes 0 to 9, and 58 to 67 becomes 56 to 65. A rectangle
        // larger than the grid still ends up with a negative low bound, which saveCutOut allows
        // for.
        if (lo < 0) {
            hi -= lo;
            lo = 0;
        }
        if (hi - 1 > limit) {
            lo -= hi - (limit + 1);
            hi = limit + 1;
        }
    };
    shift(m_export[0], m_export[2], m_cellColumns);
    shift(m_export[1], m_export[3], m_cellRows);
    // Must be set before DrawSelection, which draws nothing without it.
    setFlag(kExportFlag, true);
    if (redraw) DrawSelection();
}

void CLandscape::ClearSelection(bool redraw)
{
    m_selection = {};
    m_export = {};
    setFlag(kExportFlag, false);
    if (redraw) DrawSelection();
}

// Without a selection every point counts as inside and p stays unchanged. Rows run towards
// negative z, so Z0 is the larger bound. The margin narrows the area: columns 2 to 6 with tile
// size 10 and margin 1 accept x from 21 to 59.
bool CLandscape::IsInsideBounds(bool useSelection, Vector3& p, bool makeRelative, float margin) const
{
    if (!hasFlag(kExportFlag)) return true;
    const GridRect& r = useSelection ? m_selection : m_export;
    const float X0 = m_tile * r[0], X1 = m_tile * r[2], Z0 = -m_tile * r[1], Z1 = -m_tile * r[3];
    if (!(p.x - margin >= X0 && p.x + margin <= X1 && p.z + margin <= Z0 && p.z - margin >= Z1)) return false;
    if (makeRelative) p = p - Vector3(X0, 0, Z0);
    return true;
}

// Four sides as pairs of end points, so each corner appears twice.
std::vector<Vector3> CLandscape::outlinePoints(int x0, int z0, int x1, int z1) const
{
    const float A = m_tile * x0, C = m_tile * x1, B = -m_tile * z0, D = -m_tile * z1, y = kOutlineHeight;
    return {{A, y, B}, {C, y, B}, {C, y, B}, {C, y, D}, {C, y, D}, {A, y, D}, {A, y, D}, {A, y, B}};
}

CPolyLineRenderObject* CLandscape::makeOutline(const GridRect& r, uint32_t colour)
{
    if (!m_sceneManager) return nullptr;
    const std::vector<Vector3> points = outlinePoints(r[0], r[1], r[2], r[3]);
    auto* outline = new CPolyLineRenderObject(m_sceneManager, &points);
    outline->setOutlineColour(colour);
    outline->setFill(false);
    m_sceneManager->addRenderObject(kOutlineList, outline);
    return outline;
}

// Takes the pointer by reference so the member is cleared along with the object.
void CLandscape::removeOutline(CPolyLineRenderObject*& outline)
{
    if (outline && m_sceneManager) m_sceneManager->removeRenderObject(outline, true);
    outline = nullptr;
}

void CLandscape::DrawSelection()
{
    // Old outlines go first even when the flag is off, which is how ClearSelection makes them
    // disappear.
    removeOutline(m_exportOutline);
    removeOutline(m_selectionOutline);
    if (!hasFlag(kExportFlag)) return;
    m_exportOutline = makeOutline(m_export, kExportColour);
    m_selectionOutline = makeOutline(m_selection, kSelectionColour);
}

bool CLandscape::CreateBorder()
{
    removeOutline(m_borderOutline);
    // Centres the play area: 80 columns with a play width of 64 leave 8 on either side.
    const int mx = (m_cellColumns - m_playWidth) / 2, mz = (m_cellRows - m_playHeight) / 2;
    m_borderOutline = makeOutline({mx, mz, mx + m_playWidth, mz + m_playHeight}, kBorderColour);
    m_borderShown = true;
    return true;
}

void CLandscape::ShowBorder(bool show)
{
    // The border is made on first showing; hiding keeps the object.
    if (!m_borderOutline && show) CreateBorder();
    if (m_borderOutline) m_borderOutline->setVisible(show);
}

void CLandscape::saveCutOut(MemoryBuffer& out) const
{
    const GridRect& e = m_export;
    // Cell counts are one less than the vertex counts written after the name.
    const int32_t head[6] = {e[2] - e[0] - 1, e[3] - e[1] - 1, m_chunkColumns, m_chunkRows,
                             m_selection[2] - m_selection[0], m_selection[3] - m_selection[1]};
    for (int32_t v : head) appendLe32(out, static_cast<uint32_t>(v));
    appendLe32(out, static_cast<uint32_t>(m_setName.size()));
    out.append(m_setName.data(), static_cast<uint32_t>(m_setName.size()));
    // Vertices and cells outside the grid (an export reaching past it) are written as a flat, unpainted edge.
    appendLe32(out, static_cast<uint32_t>(e[2] - e[0]));
    appendLe32(out, static_cast<uint32_t>(e[3] - e[1]));
    for (int r = e[1]; r < e[3]; ++r)
        for (int c = e[0]; c < e[2]; ++c)
            appendLeF32(out, m_heights.inside(c, r) ? m_heights.pos(c, r).y : LandHeightGrid::kDefaultHeight);
    const LandCell blank;
    for (int r = e[1]; r < e[3] - 1; ++r)
        for (int c = e[0]; c < e[2] - 1; ++c) {
            const LandCell& cell = m_cells && m_cells->inside(c, r) ? m_cells->cell(c, r) : blank;
            // Cell positions are relative to the cut-out, so its first cell is 0, 0.
            appendLe32(out, static_cast<uint32_t>(c - e[0]));
            appendLe32(out, static_cast<uint32_t>(r - e[1]));
            for (const LandLayer& l : cell.layers) appendLe32(out, static_cast<uint32_t>(l.tile));
            for (int k = 0; k < 4; ++k)
                for (int l : {1, 2, 3, 0}) appendLeF32(out, cell.layers[l].weights[k]);
            for (uint32_t col : cell.colours) appendLe32(out, col);
        }
}
