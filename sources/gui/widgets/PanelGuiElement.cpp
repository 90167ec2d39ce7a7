/** @file PanelGuiElement.cpp The panel's quad, texture coordinates, tiling, full-screen and autosize steps. */
#include "gui/widgets/PanelGuiElement.h"

#include <algorithm>

#include "core/text/StringUtils.h"
#include "gui/drawing/Material.h"
#include "gui/ParamDictionary.h"

namespace gui_elements {

PanelGuiElement::PanelGuiElement(const std::string& name) : GuiContainer(name)
{
    setTypeName(TypeName);
    if (createParamTable("PanelGuiElement")) addBaseParameters();
}

void PanelGuiElement::addBaseParameters()
{
    GuiContainer::addBaseParameters();
    ParamTable* t = getParamTable();
    static const CCmdString<PanelGuiElement> CmdTiling(&PanelGuiElement::getTilingText, &PanelGuiElement::setTilingText);
    static const CCmdBool<PanelGuiElement> CmdNeedTiling(&PanelGuiElement::getNeedTiling, &PanelGuiElement::setNeedTiling);
    static const CCmdBool<PanelGuiElement> CmdTransparent(&PanelGuiElement::isTransparent, &PanelGuiElement::setTransparent);
    static const CCmdBool<PanelGuiElement> CmdAutoSize(&PanelGuiElement::getAutoSize, &PanelGuiElement::setAutoSize);
    static const CCmdBool<PanelGuiElement> CmdFullScreen(&PanelGuiElement::getFullScreen, &PanelGuiElement::setFullScreen);
    static const CCmdString<PanelGuiElement> CmdHighlightMaterial(&PanelGuiElement::getHighlightMaterial,
                                                       &PanelGuiElement::setHighlightMaterial);
    addParameter(t, {"tiling", "The number of times to repeat the background texture.", PT_STRING}, &CmdTiling);
    addParameter(t, {"need_tiling", "Repeat the background texture.", PT_BOOL}, &CmdNeedTiling);
    addParameter(t,
                 {"transparent",
                  "Sets whether the panel is transparent, i.e. invisible itself but it's contents are still displayed.",
                  PT_BOOL},
                 &CmdTransparent);
    addParameter(t, {"autosize", "Sets whether the panel is autosize.", PT_BOOL}, &CmdAutoSize);
    addParameter(t, {"full_screen", "Sets whether the panel is fullscreen.", PT_BOOL}, &CmdFullScreen);
    addParameter(t, {"highlight_material", "", PT_STRING}, &CmdHighlightMaterial);
}

void PanelGuiElement::initialise()
{
    m_renderOp.vertices.clear();
    m_renderOp.primitiveType = 5;
}

void PanelGuiElement::setMaterialName(const std::string& name)
{
    GuiElement::setMaterialName(name);
    updateTextureGeometry();
}

void PanelGuiElement::setNeedTiling(bool on)
{
    m_needTiling = on;
    updateTextureGeometry();
}

void PanelGuiElement::setTilingText(const std::string& text)
{
    const std::vector<std::string> words = SplitString(text, "\t\n ");
    // An empty value names no repeat count: the old ones stay.
    if (words.empty()) return;
    m_tileU = paramTextReal(words[0]);
    m_tileV = words.size() > 1 ? paramTextReal(words[1]) : m_tileU;
    updateTextureGeometry();
}

std::string PanelGuiElement::getTilingText() const { return paramRealText(m_tileU) + " " + paramRealText(m_tileV); }

void PanelGuiElement::setFullScreen(bool on)
{
    m_fullScreen = on;
    if (on) updatePositionGeometry();
}

void PanelGuiElement::quadSize(float& w, float& h) const
{
    w = m_relWidth;
    h = m_relHeight;
    if (m_metricsMode == GMM_RELATIVE && m_parent) {
        w *= m_parent->getRelativeWidth();
        h *= m_parent->getRelativeHeight();
    }
}

void PanelGuiElement::updatePositionGeometry()
{
    const float vw = viewportWidthF(), vh = viewportHeightF();
    if (m_fullScreen) {
        float w = m_parent ? m_parent->getRelativeWidth() : vw;
        float h = m_parent ? m_parent->getRelativeHeight() : vh;
        if (w > 1 && vw > 0) w /= vw;
        if (h > 1 && vh > 0) h /= vh;
        m_relWidth = std::min(w, 1.0f);
        m_relHeight = std::min(h, 1.0f);
        m_relLeft = m_relTop = 0;
        m_pixLeft = m_pixTop = 0;
        m_pixWidth = m_relWidth * vw;
        m_pixHeight = m_relHeight * vh;
        m_horzAlign = GHA_LEFT;
        m_vertAlign = GVA_TOP;
        addFlag(GEF_POSITION_DIRTY);
    }
    const float left = getDerivedLeft(false), top = getDerivedTop(false);
    float w = 0, h = 0;
    quadSize(w, h);
    if (m_renderOp.vertices.size() < 4) m_renderOp.vertices.resize(4);
    // Pixel centres lie on whole coordinates: edges half a pixel before them cover whole pixels.
    const float x0 = vw * left - 0.5f, y0 = vh * top - 0.5f;
    const float x1 = vw * (left + w) - 0.5f, y1 = vh * (top + h) - 0.5f;
    GuiVertex* v = m_renderOp.vertices.data();
    // Strip order top-left, bottom-left, top-right, bottom-right.
    v[0].x = x0, v[0].y = y0;
    v[1].x = x0, v[1].y = y1;
    v[2].x = x1, v[2].y = y0;
    v[3].x = x1, v[3].y = y1;
    for (int i = 0; i < 4; ++i) v[i].z = 1.0f;
    updateTextureGeometry();
}

void PanelGuiElement::updateTextureGeometry()
{
    if (m_renderOp.vertices.size() < 4) {
        updatePositionGeometry();
        return;
    }
    m_renderOp.materialName = m_materialName;
    if (!m_material) return;
    GuiVertex* v = m_renderOp.vertices.data();
    if (TextureUnit* unit = m_textureUnit) {
        unit->m_addressMode = d3dv::TADDRESS_CLAMP;
        if (m_needTiling) {
            float texW = 0, texH = 0;
            if (GuiHost::current().getTextureRelativeSize(unit, texW, texH) && texW > 0 && texH > 0) {
                m_tileU = m_relWidth / texW;
                m_tileV = m_relHeight / texH;
            }
            v[0].u = 0, v[0].v = 0;
            v[1].u = 0, v[1].v = m_tileV;
            v[2].u = m_tileU, v[2].v = 0;
            v[3].u = m_tileU, v[3].v = m_tileV;
            if (m_tileU != 1.0f || m_tileV != 1.0f) unit->m_addressMode = d3dv::TADDRESS_WRAP;
        } else {
            v[0].u = unit->m_u0, v[0].v = unit->m_v0;
            v[1].u = unit->m_u0, v[1].v = unit->m_v1;
            v[2].u = unit->m_u1, v[2].v = unit->m_v0;
            v[3].u = unit->m_u1, v[3].v = unit->m_v1;
        }
    }
    if (Pass* pass = m_material->getFirstPass()) {
        const uint32_t diffuse = pass->m_diffuse.getAsARGB();
        for (int i = 0; i < 4; ++i) v[i].diffuse = diffuse;
    }
}

void PanelGuiElement::update()
{
    GuiContainer::update();
    const size_t count = getChildCount();
    if (count == m_lastChildCount) return;
    m_childrenRight = m_childrenBottom = 0;
    for (GuiElement* child : getChildren()) {
        m_childrenRight = std::max(m_childrenRight, child->getRelativeLeft() + child->getRelativeWidth());
        m_childrenBottom = std::max(m_childrenBottom, child->getRelativeTop() + child->getRelativeHeight());
    }
    if (m_autosize) {
        // Autosize only grows: a panel never shrinks below what it was given.
        m_relWidth = std::max(m_relWidth, m_childrenRight);
        m_relHeight = std::max(m_relHeight, m_childrenBottom);
        invalidate();
    }
    m_lastChildCount = count;
}

void PanelGuiElement::updateRenderQueue(GuiRenderQueue& queue)
{
    if (!hasFlag(GEF_VISIBLE)) return;
    if (!m_transparent && !m_materialName.empty()) {
        m_renderOp.textureFrame = m_currentFrame;
        m_renderOp.zOrder = getZValue();
        queue.push_back(&m_renderOp);
    }
    GuiContainer::updateRenderQueue(queue);
}

}  // namespace gui_elements
