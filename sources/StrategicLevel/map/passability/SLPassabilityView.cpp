/** @file SLPassabilityView.cpp The passability layers' debug view. */
#include "StrategicLevel/map/passability/SLPassabilityView.h"

#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"
#include "render/device/D3DXMath.h"
#include "render/scene/SceneManager.h"

// Turns the shown passability layer into world-space vertices and draws them over the finished
// map. The passability map supplies the layer choice, corners, texels and a revision counter. Both
// the vertex getters and the drawing call go through one cached rebuild, so the vertices are made
// again only when the shown layer or its revision differs from the last build. The drawing flag
// gates rendering but not the getters, which follow the shown layer alone.
SLPassabilityView::SLPassabilityView(CSceneManager* scene, const CStrategicPassabilityMap& map)
    : CRenderObject(kKind, scene), m_map(map)
{
    setVisible(false);
}

SLPassabilityView::~SLPassabilityView() = default;

void SLPassabilityView::setDrawing(bool on)
{
    m_drawing = on;
    setVisible(on);
}

void SLPassabilityView::rebuild()
{
    const int shown = m_map.getShownLayer();
    const uint64_t revision = shown == CStrategicPassabilityMap::None ? 0 : m_map.layer(shown).getRevision();
    // The built layer starts at -1, which no shown layer equals, so the first call always gets
    // past this test.
    if (shown == m_builtLayer && revision == m_builtRevision) return;
    m_builtLayer = shown;
    m_builtRevision = revision;
    m_lines.clear();
    m_squares.clear();
    if (shown == CStrategicPassabilityMap::None) return;
    const CPassabilityMap& layer = m_map.layer(shown);
    const int w = layer.getWidth(), h = layer.getHeight();
    if (w <= 0 || h <= 0) return;
    const Vector3 min = m_map.getMinCorner(), max = m_map.getMaxCorner();
    const float cw = (max.x - min.x) / float(w), cd = (max.z - min.z) / float(h);
    auto vertex = [](float x, float z, uint32_t colour) { return rend::PolyVertex{x, 0.0f, z, colour, 0.0f, 0.0f}; };
    for (int r = 0; r < h; ++r) {
        // Row 0 lies at the maximum z and rows run towards the minimum: with z from -100 to 0 and
        // 4 rows, row 1 starts at -25.
        const float z = max.z - float(r) * cd;
        m_lines.push_back(vertex(min.x, z, kGridColour));
        m_lines.push_back(vertex(max.x, z, kGridColour));
    }
    for (int c = 0; c < w; ++c) {
        const float x = min.x + float(c) * cw;
        m_lines.push_back(vertex(x, max.z, kGridColour));
        m_lines.push_back(vertex(x, min.z, kGridColour));
    }
    const std::vector<uint32_t>& texels = layer.texels();
    m_squares.reserve(size_t(w) * size_t(h) * 6);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            // The texel's own alpha is replaced: 0xFFFF0000 becomes 0x4FFF0000, since 79 is 0x4F.
            const uint32_t colour = (texels[size_t(c) + size_t(r) * size_t(w)] & 0x00FFFFFFu) | (kCellAlpha << 24);
            const float x0 = min.x + float(c) * cw, x1 = x0 + cw;
            const float z0 = max.z - float(r) * cd, z1 = z0 - cd;
            for (const auto& [x, z] : {std::pair{x0, z0}, {x1, z0}, {x1, z1}, {x0, z0}, {x1, z1}, {x0, z1}})
                m_squares.push_back(vertex(x, z, colour));
        }
}

const std::vector<rend::PolyVertex>& SLPassabilityView::gridLines()
{
    rebuild();
    return m_lines;
}

const std::vector<rend::PolyVertex>& SLPassabilityView::cellSquares()
{
    rebuild();
    return m_squares;
}

void SLPassabilityView::Render_cam(CBaseCamera*)
{
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!m_drawing || !device) return;
    rebuild();
    if (m_squares.empty()) return;
    rend::ImmediateStateScope states(*device);
    // Over everything and from both sides: the view must show every cell wherever the camera looks from.
    states.renderState(gfx::D3DRS_ZENABLE, 0);
    states.renderState(gfx::D3DRS_CULLMODE, gfx::D3DCULL_NONE);
    states.renderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
    // Stage 0 takes colour and alpha from the vertex alone, so no texture is needed.
    states.stageState(0, gfx::D3DTSS_COLOROP, gfx::D3DTOP_SELECTARG2);
    states.stageState(0, gfx::D3DTSS_COLORARG2, gfx::D3DTA_DIFFUSE);
    states.stageState(0, gfx::D3DTSS_ALPHAOP, gfx::D3DTOP_SELECTARG2);
    states.stageState(0, gfx::D3DTSS_ALPHAARG2, gfx::D3DTA_DIFFUSE);
    const uint32_t previousFVF = device->getFVF();
    device->setFVF(rend::kPolyVertexFVF);
    device->setTexture(0, {});
    // The vertices already hold world coordinates, hence the identity transform.
    device->setWorldTransform(toD3DMatrix(Matrix4::identity()));
    rend::ImmediateDrawTally tally;
    auto draw = [&](uint32_t type, uint32_t count, const std::vector<rend::PolyVertex>& v) {
        if (count && device->drawPrimitiveUP(type, count, v.data(), sizeof(rend::PolyVertex))) {
            ++tally.draws;
            tally.primitives += int(count);
        }
    };
    // With depth testing off, draw order decides what is on top: the lines go first and opaque,
    // then the blended squares tint them. Two vertices make a line and three a triangle, which
    // gives the primitive counts.
    draw(gfx::D3DPT_LINELIST, uint32_t(m_lines.size() / 2), m_lines);
    states.renderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
    states.renderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    states.renderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
    draw(gfx::D3DPT_TRIANGLELIST, uint32_t(m_squares.size() / 3), m_squares);
    device->setFVF(previousFVF);
    rend::addToFrameStatistics(m_sceneManager, tally);
}
