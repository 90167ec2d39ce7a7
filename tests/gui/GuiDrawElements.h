/** @file GuiDrawElements.h A drawing panel stand-in (quad, material, one centred caption line) for the overlay and repaint tests and benchmarks. */
#pragma once

#include <cmath>
#include <string>

#include "gui/drawing/Font.h"
#include "gui/GuiContainer.h"
#include "gui/drawing/GuiRenderOp.h"
#include "gui/drawing/Material.h"
#include "GuiTestElements.h"
#include "platform/Text.h"

namespace guitest {

/**
 * A container that draws one quad in its material (diffuse of the first pass, texture window
 * of the first unit) and its caption as one line in "font_name", centred on the quad. Registered under "Panel" so data overlay scripts load with it.
 */
class DrawPanel : public GuiContainer {
public:
    static inline const std::string TypeName = "DrawPanel";
    explicit DrawPanel(const std::string& name) : GuiContainer(name)
    {
        setTypeName(TypeName);
        if (createParamTable("DrawPanel")) addBaseParameters();
    }
    void addBaseParameters() override
    {
        GuiContainer::addBaseParameters();
        static const CCmdString<DrawPanel> font(&DrawPanel::getFontName, &DrawPanel::setFontName);
        addParameter(getParamTable(), {"font_name", "", PT_STRING}, &font);
    }
    std::string getFontName() const { return fontName; }
    void setFontName(const std::string& f) { fontName = f; }
    void updatePositionGeometry() override {}
    void initialise() override {}

    void updateRenderQueue(GuiRenderQueue& queue) override
    {
        GuiHost& h = GuiHost::current();
        const float vw = float(h.getViewportWidth()), vh = float(h.getViewportHeight());
        const float x0 = std::round(getDerivedLeft(false) * vw), y0 = std::round(getDerivedTop(false) * vh);
        const float x1 = x0 + std::round(getRelativeWidth() * vw), y1 = y0 + std::round(getRelativeHeight() * vh);
        op.materialName = getMaterialName();
        op.zOrder = getZValue();
        op.textureFrame = getCurrentFrame();
        op.primitiveType = 5;
        uint32_t diffuse = 0xFFFFFFFFu;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (Material* m = getMaterial()) {
            if (Pass* p = m->getFirstPass()) diffuse = p->m_diffuse.getAsARGB();
            if (TextureUnit* t = m->getFirstTextureUnit()) {
                u0 = t->m_u0; v0 = t->m_v0; u1 = t->m_u1; v1 = t->m_v1;
            }
        }
        // D3D's pixel centres sit on integer coordinates: the quad's edges run half a pixel outside them.
        const float e = -0.5f;
        // Strip order top-left, bottom-left, top-right, bottom-right: front-facing under clockwise culling.
        op.vertices = {{x0 + e, y0 + e, 1, 1, diffuse, u0, v0}, {x0 + e, y1 + e, 1, 1, diffuse, u0, v1},
                       {x1 + e, y0 + e, 1, 1, diffuse, u1, v0}, {x1 + e, y1 + e, 1, 1, diffuse, u1, v1}};
        op.lines.clear();
        op.linePositions.clear();
        op.lineColours.clear();
        op.fontName = fontName;
        if (!getCaption().empty()) {
            op.lines.push_back(getCaption());
            // Centred on the quad, as a caption of a button is.
            int w = 0, h = 16;
            if (FontManager* fonts = FontManager::instance())
                if (Font* f = fonts->getFont(fontName)) f->measureText(plat::wideToUtf16(getCaption()), w, h);
            op.linePositions.push_back({std::round((x0 + x1 - float(w)) / 2), std::round((y0 + y1 - float(h)) / 2)});
            op.lineColours.push_back(getColour());
        }
        queue.push_back(&op);
        GuiContainer::updateRenderQueue(queue);
    }

    std::string fontName;
    GuiRenderOp op;
};

}  // namespace guitest
