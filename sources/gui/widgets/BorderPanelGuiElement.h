/** @file BorderPanelGuiElement.h A panel with a frame of four strips drawn in a second material. */
#pragma once

#include <cstdint>
#include <string>

#include "gui/widgets/PanelGuiElement.h"

namespace gui_elements {

/**
 * A panel that draws, one z-step above its own quad, four strips along its edges with the
 * border material: the top and bottom strips span the full width and own the corners, the
 * side strips lie between them. Border widths are kept in pixels in pixel metrics and as
 * fractions of the viewport otherwise; the other pair is derived.
 *
 * Owns: the frame's render record.
 */
class BorderPanelGuiElement : public PanelGuiElement {
public:
    static inline const std::string TypeName = "BorderPanel";

    explicit BorderPanelGuiElement(const std::string& name);

    void updatePositionGeometry() override;
    void addBaseParameters() override;
    void initialise() override;
    void updateDerivedPosition() override;
    void setMetricsMode(GuiMetricsMode mode) override;
    void updateRenderQueue(GuiRenderQueue& queue) override;

    /// Pixel metrics: whole pixels (truncated); relative metrics: fractions of the viewport.
    void setBorderSize(float left, float right, float top, float bottom);
    float getLeftBorderSize() const;
    float getRightBorderSize() const;
    float getTopBorderSize() const;
    float getBottomBorderSize() const;

    /// Four reals "left right top bottom"; a value with fewer leaves the sizes as they were.
    void setBorderSizeText(const std::string& text);
    std::string getBorderSizeText() const;
    void setBorderMaterial(const std::string& name);
    std::string getBorderMaterial() const { return m_borderMaterial; }
    void setBorderEnabled(bool on) { m_borderEnabled = on; }
    bool isBorderEnabled() const { return m_borderEnabled; }
    const GuiRenderOp& getBorderRenderOp() const { return m_borderOp; }

protected:
    float m_relBorder[4] = {0, 0, 0, 0};    ///< left, right, top, bottom as fractions of the viewport
    uint16_t m_pixBorder[4] = {0, 0, 0, 0};  ///< the same in pixels
    std::string m_borderMaterial;
    GuiRenderOp m_borderOp;
    bool m_borderEnabled = true;
};

}  // namespace gui_elements
