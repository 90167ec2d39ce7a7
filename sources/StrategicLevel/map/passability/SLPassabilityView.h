/** @file SLPassabilityView.h The debug view of a passability layer: its cells in their colours and the grid lines over the map. */
#pragma once

#include "render/objects/Polyline.h"
#include "render/objects/RenderObject.h"

#include <cstdint>
#include <vector>

class CStrategicPassabilityMap;

/**
 * Draws the layer the passability map shows: white grid lines at height 0, then one square per
 * cell at height 0 in the layer's colour for that cell (free or blocked), laid half-transparent
 * over the map. It draws only while its drawing flag is on; the passability map switches the flag
 * when a layer is shown or hidden. The squares are built again when the shown layer or its cells
 * change (a toggled cell shows at the next frame).
 *
 * Owns: its vertices. The scene that lists it owns the object; the passability map only points at it.
 */
class SLPassabilityView : public CRenderObject {
public:
    static constexpr int32_t kKind = 11;
    /// The scene list it is drawn from (after the ground's).
    static constexpr int kList = 4;
    /// Alpha of the cell squares: the map stays readable below them.
    static constexpr uint32_t kCellAlpha = 79;
    static constexpr uint32_t kGridColour = 0xFFFFFFFFu;

    SLPassabilityView(CSceneManager* scene, const CStrategicPassabilityMap& map);
    ~SLPassabilityView() override;

    void setDrawing(bool on);
    bool isDrawing() const { return m_drawing; }

    /// The grid lines (vertex pairs) and the cells' squares (six vertices a cell) of the shown layer; empty with none shown.
    const std::vector<rend::PolyVertex>& gridLines();
    const std::vector<rend::PolyVertex>& cellSquares();

    void Render(rend::SemanticEffect*) override {}
    void Render_cam(CBaseCamera* camera) override;
    bool isInFrustum(CBaseCamera*) override { return m_drawing; }
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }

private:
    void rebuild();

    const CStrategicPassabilityMap& m_map;
    bool m_drawing = false;
    int m_builtLayer = -1;
    uint64_t m_builtRevision = 0;
    std::vector<rend::PolyVertex> m_lines;
    std::vector<rend::PolyVertex> m_squares;
};
