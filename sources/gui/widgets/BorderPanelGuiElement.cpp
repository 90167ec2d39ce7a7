/** @file BorderPanelGuiElement.cpp The border panel's frame strips, sizes and queueing. */
#include "gui/widgets/BorderPanelGuiElement.h"

#include <cmath>

#include "core/text/StringUtils.h"
#include "gui/drawing/Material.h"
#include "gui/ParamDictionary.h"

namespace gui_elements {

namespace {

// A size that does not fit the 16-bit pixel field keeps its nearest representable value.
uint16_t borderPixelsOf(float value)
{
    // The test value == value fails only for NaN. NaN and out-of-range values are caught before
    // the cast, since converting a float that does not fit uint16_t is undefined in C++. So 12.9
    // gives 12, -3 gives 0 and 70000 gives 65535.
    if (!(value == value) || value <= 0) return 0;
    if (value >= 65535.0f) return 65535;
    return static_cast<uint16_t>(std::trunc(value));
}

}  // namespace

BorderPanelGuiElement::BorderPanelGuiElement(const std::string& name) : PanelGuiElement(name)
{
    setTypeName(TypeName);
    if (createParamTable("BorderPanelGuiElement")) addBaseParameters();
}

// The command objects are function-local statics, built on the first call and shared by all border
// panels, so the addresses handed to addParameter stay valid while elements come and go.
void BorderPanelGuiElement::addBaseParameters()
{
    PanelGuiElement::addBaseParameters();
    ParamTable* t = getParamTable();
    static const CCmdString<BorderPanelGuiElement> CmdBorderSize(&BorderPanelGuiElement::getBorderSizeText,
                                                        &BorderPanelGuiElement::setBorderSizeText);
    static const CCmdString<BorderPanelGuiElement> CmdBorderMaterial(&BorderPanelGuiElement::getBorderMaterial,
                                                            &BorderPanelGuiElement::setBorderMaterial);
    static const CCmdBool<BorderPanelGuiElement> CmdEnableBorder(&BorderPanelGuiElement::isBorderEnabled,
                                                        &BorderPanelGuiElement::setBorderEnabled);
    addParameter(t,
                 {"border_size",
                  "The sizes of the borders relative to the screen size, in the order left, right, top, bottom.",
                  PT_STRING},
                 &CmdBorderSize);
    addParameter(t, {"border_material", "The material to use for the border.", PT_STRING}, &CmdBorderMaterial);
    addParameter(t, {"border_enable", "", PT_BOOL}, &CmdEnableBorder);
}

void BorderPanelGuiElement::initialise()
{
    PanelGuiElement::initialise();
    m_borderOp.vertices.clear();
    m_borderOp.primitiveType = 5;
}

// Writes only the set that the current metrics mode uses. In pixel metrics the fractions follow
// later, when updateDerivedPosition sees the dirty flag set here; a left size of 4.7 is then kept
// as 4.
void BorderPanelGuiElement::setBorderSize(float left, float right, float top, float bottom)
{
    const float values[4] = {left, right, top, bottom};
    for (int i = 0; i < 4; ++i) {
        if (m_metricsMode == GMM_PIXELS)
            m_pixBorder[i] = borderPixelsOf(values[i]);
        else
            m_relBorder[i] = values[i];
    }
    addFlag(GEF_GEOMETRY_DIRTY);
}

float BorderPanelGuiElement::getLeftBorderSize() const
{
    return m_metricsMode == GMM_PIXELS ? float(m_pixBorder[0]) : m_relBorder[0];
}
float BorderPanelGuiElement::getRightBorderSize() const
{
    return m_metricsMode == GMM_PIXELS ? float(m_pixBorder[1]) : m_relBorder[1];
}
float BorderPanelGuiElement::getTopBorderSize() const
{
    return m_metricsMode == GMM_PIXELS ? float(m_pixBorder[2]) : m_relBorder[2];
}
float BorderPanelGuiElement::getBottomBorderSize() const
{
    return m_metricsMode == GMM_PIXELS ? float(m_pixBorder[3]) : m_relBorder[3];
}

void BorderPanelGuiElement::setBorderSizeText(const std::string& text)
{
    const std::vector<std::string> words = SplitString(text, "\t\n ");
    // Four sizes or none: a short value must not leave some borders from the old set.
    if (words.size() < 4) return;
    // Words after the fourth are ignored, so "4 4 8 8 9" sets left and right to 4, top and bottom
    // to 8.
    setBorderSize(paramTextReal(words[0]), paramTextReal(words[1]), paramTextReal(words[2]), paramTextReal(words[3]));
}

// Writes the sizes in the order setBorderSizeText reads them, so the text can be fed back in the
// same metrics mode.
std::string BorderPanelGuiElement::getBorderSizeText() const
{
    return paramRealText(getLeftBorderSize()) + " " + paramRealText(getRightBorderSize()) + " " +
           paramRealText(getTopBorderSize()) + " " + paramRealText(getBottomBorderSize());
}

// The name is kept twice: m_borderMaterial drives the lookup and the "is there a border" tests,
// while the copy in the render record travels with the queue. The strips are rebuilt because their
// texture coordinates and colour come from the material.
void BorderPanelGuiElement::setBorderMaterial(const std::string& name)
{
    m_borderMaterial = name;
    m_borderOp.materialName = name;
    updatePositionGeometry();
}

void BorderPanelGuiElement::setMetricsMode(GuiMetricsMode mode)
{
    // Without this return, setting pixel metrics a second time would overwrite the pixel sizes
    // with the derived fractions, and 8 pixels would end as 0.
    if (mode == m_metricsMode) return;
    PanelGuiElement::setMetricsMode(mode);
    // The relative numbers are taken as pixel counts, not scaled by the viewport.
    if (mode == GMM_PIXELS)
        for (int i = 0; i < 4; ++i) m_pixBorder[i] = borderPixelsOf(m_relBorder[i]);
}

// In pixel metrics the fractions are derived again whenever the element or the viewport changed: 8
// pixels on a 1600 wide viewport give 0.005. A viewport without a size would mean dividing by
// zero, so the old fractions then stay.
void BorderPanelGuiElement::updateDerivedPosition()
{
    GuiHost& h = GuiHost::current();
    if (m_metricsMode == GMM_PIXELS &&
        (hasFlag(GEF_GEOMETRY_DIRTY) || hasFlag(GEF_POSITION_DIRTY) || h.isViewportChanged())) {
        const float vw = float(h.getViewportWidth()), vh = float(h.getViewportHeight());
        if (vw > 0 && vh > 0) {
            m_relBorder[0] = m_pixBorder[0] / vw;
            m_relBorder[1] = m_pixBorder[1] / vw;
            m_relBorder[2] = m_pixBorder[2] / vh;
            m_relBorder[3] = m_pixBorder[3] / vh;
        }
        // A mere move or viewport change marks the geometry dirty too, and does so before the base
        // method runs, so that it already sees the flag.
        addFlag(GEF_GEOMETRY_DIRTY);
    }
    PanelGuiElement::updateDerivedPosition();
}

void BorderPanelGuiElement::updatePositionGeometry()
{
    PanelGuiElement::updatePositionGeometry();
    if (!m_borderEnabled || m_borderMaterial.empty()) return;
    const float vw = viewportWidthF(), vh = viewportHeightF();
    float L, R, T, B;
    if (m_metricsMode == GMM_PIXELS) {
        L = m_pixBorder[0], R = m_pixBorder[1], T = m_pixBorder[2], B = m_pixBorder[3];
    } else {
        L = vw * m_relBorder[0], R = vw * m_relBorder[1], T = vh * m_relBorder[2], B = vh * m_relBorder[3];
    }
    const float left = getDerivedLeft(false), top = getDerivedTop(false);
    float w = 0, h = 0;
    quadSize(w, h);
    // The half pixel shift lines texels up with pixels under Direct3D 9 rasterisation rules. With
    // an 800 wide viewport, left 0.25 and width 0.5, the edges are 199.5 and 599.5.
    const float x0 = vw * left - 0.5f, x1 = vw * (left + w) - 0.5f;
    const float y0 = vh * top - 0.5f, y1 = vh * (top + h) - 0.5f;

    TextureUnit* unit = nullptr;
    Material* material = GuiHost::current().findGuiMaterial(m_borderMaterial, unit);
    // Without a material or texture unit the vertices of an earlier build, if any, stay untouched.
    if (!material || !unit) return;
    // Clamping keeps filtering at a strip's edge from blending in the texture's opposite side. The
    // mode is written into the material's own unit, so it holds for whatever else draws with that
    // unit.
    unit->m_addressMode = d3dv::TADDRESS_CLAMP;
    const float uL = unit->m_u0, vT = unit->m_v0, uR = unit->m_u1, vB = unit->m_v1;
    // Four strips of four vertices each; initialise empties the list, and the first build that
    // finds a material fills it.
    if (m_borderOp.vertices.size() < 16) m_borderOp.vertices.resize(16);

    const float yT = y0 + T, yB = y1 - B, xL = x0 + L, xR = x1 - R;
    // Each strip: left, top, right, bottom edges; the top and bottom strips own the corners.
    const float strips[4][4] = {{x0, y0, x1, yT}, {x0, yB, x1, y1}, {x0, yT, xL, yB}, {xR, yT, x1, yB}};
    uint32_t diffuse = 0;
    if (Pass* pass = material->getFirstPass()) diffuse = pass->m_diffuse.getAsARGB();
    for (int s = 0; s < 4; ++s) {
        GuiVertex* v = &m_borderOp.vertices[size_t(s) * 4];
        const float* r = strips[s];
        // The order within a strip is top left, bottom left, top right, bottom right. Every strip
        // spans the unit's whole texture rectangle, so the image is stretched over each strip
        // separately.
        v[0] = {r[0], r[1], 1.0f, 1.0f, diffuse, uL, vT};
        v[1] = {r[0], r[3], 1.0f, 1.0f, diffuse, uL, vB};
        v[2] = {r[2], r[1], 1.0f, 1.0f, diffuse, uR, vT};
        v[3] = {r[2], r[3], 1.0f, 1.0f, diffuse, uR, vB};
    }
}

void BorderPanelGuiElement::updateRenderQueue(GuiRenderQueue& queue)
{
    // A hidden or transparent panel drops its frame together with its own quad.
    if (!hasFlag(GEF_VISIBLE) || m_transparent) return;
    PanelGuiElement::updateRenderQueue(queue);
    if (m_borderEnabled && !m_borderMaterial.empty()) {
        m_borderOp.textureFrame = m_currentFrame;
        m_borderOp.zOrder = getZValue() + 1;
        // The queue receives the address of a member, so this element must stay alive until the
        // queue has been drawn.
        queue.push_back(&m_borderOp);
    }
}

}  // namespace gui_elements
