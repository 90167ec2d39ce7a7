/** @file PanelGuiElement.h The textured rectangle of the GUI, and the base of widgets that lay out parts inside themselves. */
#pragma once

#include <string>

#include "gui/GuiContainer.h"
#include "gui/drawing/GuiRenderOp.h"

namespace gui_elements {

/**
 * A container that draws one quad with its material and holds child elements.
 *
 * The quad's corners sit half a pixel before the pixel grid, so a panel of whole pixels
 * covers exactly its pixels. The texture either stretches the material's texture window
 * over the quad or, with need tiling, repeats the texture at its own size.
 *
 * Owns: its render record. Children belong to the registry, as in every container.
 */
class PanelGuiElement : public GuiContainer {
public:
    static inline const std::string TypeName = "Panel";

    explicit PanelGuiElement(const std::string& name);

    void updatePositionGeometry() override;
    void addBaseParameters() override;
    void initialise() override;
    void setMaterialName(const std::string& name) override;
    void update() override;
    void updateRenderQueue(GuiRenderQueue& queue) override;
    const GuiRenderOp* getRenderOp() const override { return &m_renderOp; }
    /// Texture coordinates, addressing and colour of the quad from the material.
    virtual void updateTextureGeometry();

    void setNeedTiling(bool on);
    bool getNeedTiling() const { return m_needTiling; }
    /// Two reals "u v" (one sets both); a text without a number changes nothing.
    void setTilingText(const std::string& text);
    std::string getTilingText() const;
    void setTransparent(bool on) { m_transparent = on; }
    bool isTransparent() const { return m_transparent; }
    void setAutoSize(bool on) { m_autosize = on; }
    bool getAutoSize() const { return m_autosize; }
    void setFullScreen(bool on);
    bool getFullScreen() const { return m_fullScreen; }
    std::string getHighlightMaterial() const { return m_lightingMaterial; }
    void setHighlightMaterial(const std::string& name) { setLightingMaterial(name); }
    float getTileU() const { return m_tileU; }
    float getTileV() const { return m_tileV; }

protected:
    /// Width and height in relative units as the quad uses them (scaled by a relative parent).
    void quadSize(float& w, float& h) const;

    GuiRenderOp m_renderOp;
    bool m_transparent = false;
    float m_tileU = 1.0f, m_tileV = 1.0f;
    bool m_needTiling = false;
    bool m_fullScreen = false;
    float m_childrenRight = 0, m_childrenBottom = 0;
    bool m_autosize = false;
    size_t m_lastChildCount = 0;
};

/**
 * Base of the widgets that place child parts inside themselves (T is the panel or the
 * border panel). Layout runs after every position rebuild, guarded so that placing a
 * part (which rebuilds geometry again) does not re-enter it.
 */
template <class T>
class CContainerHelper : public T {
public:
    explicit CContainerHelper(const std::string& name) : T(name) {}

    void updatePositionGeometry() override
    {
        T::updatePositionGeometry();
        if (m_inLayout) return;
        m_inLayout = true;
        layoutChildren();
        m_inLayout = false;
    }
    void invalidate() override
    {
        if (this->getHeight() < 0.0001f) return;
        T::invalidate();
    }
    void update() override
    {
        T::update();
        // Children placed by the layout take their place in this same frame.
        if (this->hasFlag(GEF_GEOMETRY_DIRTY)) {
            updatePositionGeometry();
            this->removeFlag(GEF_GEOMETRY_DIRTY);
        }
    }
    /// Further parameters of the derived widget.
    virtual void addExtraParameters(ParamTable* table) {}
    /// Places the child parts.
    virtual void layoutChildren() {}

protected:
    /// Lays out through the guard, as setters that move parts do.
    void relayout()
    {
        if (m_inLayout) return;
        m_inLayout = true;
        layoutChildren();
        m_inLayout = false;
    }
    bool m_inLayout = false;
};

/// Widgets share this: the width or height in the element's metrics as a pixel or relative value.
inline float viewportWidthF() { return float(GuiHost::current().getViewportWidth()); }
inline float viewportHeightF() { return float(GuiHost::current().getViewportHeight()); }

}  // namespace gui_elements
