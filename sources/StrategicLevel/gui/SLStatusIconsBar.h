/** @file SLStatusIconsBar.h A row of small status icons inside an info panel, each with its hint, sized to the icons shown. */
#pragma once

#include <string>
#include <vector>

namespace gui_elements {
class GuiElement;
class ToolTipListener;
}  // namespace gui_elements

/**
 * The bar element `name` (found by name, else made at construction as a "Panel" in pixel metrics)
 * and its icons: icon N is the bar's child named the bar's name, "_icon_" and N, made from the icon
 * template the first time it is asked for and kept (hidden, not deleted) until the bar goes.
 * setIcon places an icon at an x offset and answers the offset of the next; hideIcons hides those
 * past an index; getRequiredWidth measures the icons shown. Each icon may carry a name (the skill it
 * stands for, say), kept by icon number.
 *
 * Owns: the bar element when it made it, and the icons (destroyed with the bar). The caller adds the bar element to its panel.
 */
class SLStatusIconsBar {
public:
    SLStatusIconsBar(const std::string& name, const std::string& iconTemplate);
    virtual ~SLStatusIconsBar();
    SLStatusIconsBar(const SLStatusIconsBar&) = delete;
    SLStatusIconsBar& operator=(const SLStatusIconsBar&) = delete;

    /// Icon `index` at x with a size × size picture of the material and the hint of the key; the next offset.
    float setIcon(int index, float x, float size, const std::string& material, const std::string& hintKey);
    /// Icon `index` at x with the picture and hint (and the tooltip listener when one is given); x plus the icon's width.
    float setIcon(int index, float x, const std::string& material, const std::string& hintKey, gui_elements::ToolTipListener* listener);
    /// As above, the icon then `width` wide; x + width.
    float setIcon(int index, float x, float width, const std::string& material, const std::string& hintKey,
                  gui_elements::ToolTipListener* listener);
    void setIconHint(int index, const std::wstring& text);
    /// Hides the icons numbered above lastIndex (all for −1).
    void hideIcons(int lastIndex);
    /// From the smallest left to the greatest right edge of the icons shown; 0 with none.
    float getRequiredWidth() const;
    /// Icon `index`, made when absent; null for a negative index or without the template.
    gui_elements::GuiElement* getIcon(int index);
    gui_elements::GuiElement* getElement() const { return bar; }
    /// Icon `index` when it was made; null otherwise.
    gui_elements::GuiElement* icon(int index) const;

    /// Names by icon number: every icon made has its slot, and the slots below it too.
    void setIconName(int index, const std::string& text);
    const std::string& getIconName(int index) const;
    /// The lowest index holding exactly that name; −1 for none.
    int findIconName(const std::string& text) const;
    void clearIconNames();
    int getIconNameCount() const { return int(names.size()); }
    void setVisible(bool visible);

protected:
    /// After setIcon set icon N.
    virtual void onIconSet(int) {}

private:
    std::string name, iconTemplate;
    gui_elements::GuiElement* bar = nullptr;
    bool madeBar = false;
    std::vector<gui_elements::GuiElement*> icons;  ///< by number; null for one not made
    std::vector<std::string> names;
};
