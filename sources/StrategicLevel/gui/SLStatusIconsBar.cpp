/** @file SLStatusIconsBar.cpp Making, placing, naming and hiding the status icons. */
#include "StrategicLevel/gui/SLStatusIconsBar.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"

using gui_elements::GuiElement;

// Keeps a row of numbered icons inside a bar element and makes each icon when it is first needed.
// The bar comes from the registry or is created here, and madeBar remembers which, so that the
// destructor removes only a bar made here. The setIcon overloads get their element through getIcon
// and return the x for the next icon, so a caller can chain them and then hide the rest with
// hideIcons. The vectors icons and names are both indexed by icon number and grow in getIcon.
SLStatusIconsBar::SLStatusIconsBar(const std::string& n, const std::string& t) : name(n), iconTemplate(t)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    bar = registry ? registry->getElement(name) : nullptr;
    if (!bar && registry) {
        bar = registry->createElement("Panel", name, false);
        madeBar = bar != nullptr;
    }
    if (bar) {
        bar->setMetricsMode(gui_elements::GMM_PIXELS);
        bar->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, false);
    }
    // Reserves memory only; the size stays 0, so setIconName has no effect for a number until
    // getIcon has made its slot.
    names.reserve(10);
}

SLStatusIconsBar::~SLStatusIconsBar()
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry || !bar) return;
    auto* box = dynamic_cast<gui_elements::GuiContainer*>(bar);
    for (GuiElement* e : icons) {
        // Icons made out of order leave null gaps in the vector.
        if (!e) continue;
        // Each icon leaves its container before it is destroyed, so the bar keeps no pointer to a
        // dead element. This covers all cached icons, including those getIcon found rather than
        // created.
        if (box) box->removeChild(e->getName());
        registry->destroyElement(e);
    }
    if (!madeBar) return;
    if (gui_elements::GuiContainer* parent = bar->getParent()) parent->removeChild(bar->getName());
    registry->destroyElement(bar);
}

// Looks up without creating: null for a negative number, one past the end or a gap.
GuiElement* SLStatusIconsBar::icon(int index) const { return index >= 0 && size_t(index) < icons.size() ? icons[size_t(index)] : nullptr; }

GuiElement* SLStatusIconsBar::getIcon(int index)
{
    if (index < 0) return nullptr;
    if (GuiElement* made = icon(index)) return made;
    auto* box = dynamic_cast<gui_elements::GuiContainer*>(bar);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!box || !registry) return nullptr;
    // For a bar named "bar", icon 3 is "bar_icon_3". hideIcons reads the number back from after
    // the last underscore, so the name must end with it.
    const std::string iconName = name + "_icon_" + std::to_string(index);
    GuiElement* e = box->getChild(iconName);
    if (!e) {
        // The registry is asked before the template is used, so an element that already has this
        // name is adopted instead of being made twice.
        e = registry->getElement(iconName);
        if (!e) e = registry->createElementFromTemplate(iconTemplate, "", iconName, false);
        if (!e) return nullptr;
        box->addChild(e);
        // A newly attached icon stays hidden until a setIcon call shows it; one already in the bar
        // keeps its state.
        e->hide();
    }
    // Asking for icon 3 first gives four slots, with 0 to 2 null.
    if (icons.size() <= size_t(index)) icons.resize(size_t(index) + 1, nullptr);
    icons[size_t(index)] = e;
    // A slot for every number up to this one: names are read by icon number, and icons may be made out of order.
    if (names.size() <= size_t(index)) names.resize(size_t(index) + 1);
    return e;
}

// Places a square icon at the top of the bar, in pixels. With x 10 and size 24 it returns 34; if
// the icon can't be made it returns x unchanged, leaving no gap in the row.
float SLStatusIconsBar::setIcon(int index, float x, float size, const std::string& material, const std::string& hintKey)
{
    GuiElement* e = getIcon(index);
    if (!e) return x;
    e->setMetricsMode(gui_elements::GMM_PIXELS);
    e->setPosition(x, 0.0f);
    e->setDimensions(size, size);
    e->setMaterialName(material);
    e->setToolTip(GetString(hintKey));
    e->show();
    onIconSet(index);
    return x + size;
}

float SLStatusIconsBar::setIcon(int index, float x, const std::string& material, const std::string& hintKey,
                                gui_elements::ToolTipListener* listener)
{
    PROFILE_SCOPE("SLStatusIconsBar::setIcon 2");
    GuiElement* e = getIcon(index);
    if (!e) return x;
    e->setLeft(x);
    e->setMaterialName(material);
    // An empty key clears the old hint without a string table lookup.
    e->setToolTip(hintKey.empty() ? std::wstring() : GetString(hintKey));
    e->show();
    // Passing null leaves a listener set earlier in place.
    if (listener) e->setToolTipListener(listener);
    onIconSet(index);
    return x + e->getWidth();
}

float SLStatusIconsBar::setIcon(int index, float x, float width, const std::string& material, const std::string& hintKey,
                                gui_elements::ToolTipListener* listener)
{
    PROFILE_SCOPE("SLStatusIconsBar::setIcon 1");
    GuiElement* e = getIcon(index);
    if (!e) return x;
    setIcon(index, x, material, hintKey, listener);
    // The width is set after the inner call, whose result is ignored because it uses the old
    // width. With x 10, old width 24 and new width 40, the inner call returns 34 and this one 50.
    e->setWidth(width);
    return x + width;
}

// Makes the icon if it doesn't exist yet; a new one stays hidden.
void SLStatusIconsBar::setIconHint(int index, const std::wstring& text)
{
    if (GuiElement* e = getIcon(index)) e->setToolTip(text);
}

// lastIndex itself stays visible: 2 hides icons from 3 up, and -1 hides them from 0 up. It walks
// the bar's children, so it also reaches icons never fetched through getIcon.
void SLStatusIconsBar::hideIcons(int lastIndex)
{
    PROFILE_SCOPE("SLStatusIconsBar::hideIcons");
    auto* box = dynamic_cast<gui_elements::GuiContainer*>(bar);
    if (!box) return;
    for (GuiElement* child : box->getChildren())
        if (slgui::indexAfterLastUnderscore(child->getName()) > lastIndex) child->hide();
}

float SLStatusIconsBar::getRequiredWidth() const
{
    PROFILE_SCOPE("SLStatusIconsBar::getRequiredWidth");
    return GetVisibleChildrenExtent(bar);
}

void SLStatusIconsBar::setIconName(int index, const std::string& text)
{
    if (index >= 0 && size_t(index) < names.size()) names[size_t(index)] = text;
}

// The reference points into names, so it may dangle once getIcon grows the vector.
const std::string& SLStatusIconsBar::getIconName(int index) const
{
    static const std::string empty;
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : empty;
}

// Returns the lowest matching number. Empty text matches the first slot without a name.
int SLStatusIconsBar::findIconName(const std::string& text) const
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == text) return int(i);
    return -1;
}

// Empties the texts but keeps the slots, so names can be set again under the same numbers.
void SLStatusIconsBar::clearIconNames()
{
    for (std::string& n : names) n.clear();
}

void SLStatusIconsBar::setVisible(bool visible)
{
    if (!bar || bar->hasFlag(gui_elements::GEF_VISIBLE) == visible) return;
    visible ? bar->show() : bar->hide();
}
