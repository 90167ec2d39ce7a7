/** @file SLStatusIconsBar.h A row of small status icons inside an info panel, each with its hint, sized to the icons shown. */
#pragma once

#include <string>
#include <vector>

namespace gui_elements {
class GuiElement;
}

/**
 * The bar element `name` (made at construction, a "Panel" in pixel metrics) and its icons
 * name "/icon_" i, made from the icon template when first set. setIcon places an icon at an x
 * offset and answers the offset of the next; hideIcons hides those past an index.
 *
 * Owns: the bar element and its icons (destroyed with the bar). The caller adds the bar element to its panel.
 */
class SLStatusIconsBar {
public:
    SLStatusIconsBar(const std::string& name, const std::string& iconTemplate);
    ~SLStatusIconsBar();
    SLStatusIconsBar(const SLStatusIconsBar&) = delete;
    SLStatusIconsBar& operator=(const SLStatusIconsBar&) = delete;

    /// Icon `index` at x with a size × size picture of the material and the hint of the key; the next offset.
    float setIcon(int index, float x, float size, const std::string& material, const std::string& hintKey);
    /// Hides the icons numbered above lastIndex (all for −1).
    void hideIcons(int lastIndex);
    float getRequiredWidth() const;
    gui_elements::GuiElement* getElement() const { return bar; }
    gui_elements::GuiElement* icon(int index) const;

private:
    std::string name, iconTemplate;
    gui_elements::GuiElement* bar = nullptr;
    std::vector<gui_elements::GuiElement*> icons;
};
