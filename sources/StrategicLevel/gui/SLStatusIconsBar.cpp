/** @file SLStatusIconsBar.cpp Making, placing and hiding the status icons. */
#include "StrategicLevel/gui/SLStatusIconsBar.h"

#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "core/text/StringTable.h"
#include "gui/GuiContainer.h"
#include "gui/GuiManager.h"

using gui_elements::GuiElement;

SLStatusIconsBar::SLStatusIconsBar(const std::string& n, const std::string& t) : name(n), iconTemplate(t)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    bar = registry ? registry->getElement(name) : nullptr;
    if (!bar && registry) bar = registry->createElement("Panel", name, false);
    if (bar) {
        bar->setMetricsMode(gui_elements::GMM_PIXELS);
        bar->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, false);
    }
}

SLStatusIconsBar::~SLStatusIconsBar()
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry || !bar) return;
    auto* box = dynamic_cast<gui_elements::GuiContainer*>(bar);
    for (GuiElement* e : icons) {
        if (box) box->removeChild(e->getName());
        registry->destroyElement(e);
    }
    if (gui_elements::GuiContainer* parent = bar->getParent()) parent->removeChild(bar->getName());
    registry->destroyElement(bar);
}

GuiElement* SLStatusIconsBar::icon(int index) const { return index >= 0 && size_t(index) < icons.size() ? icons[size_t(index)] : nullptr; }

float SLStatusIconsBar::setIcon(int index, float x, float size, const std::string& material, const std::string& hintKey)
{
    auto* box = dynamic_cast<gui_elements::GuiContainer*>(bar);
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (index < 0 || !box || !registry) return x;
    while (icons.size() <= size_t(index)) {
        const std::string iconName = name + "/icon_" + std::to_string(icons.size());
        GuiElement* made = registry->getElement(iconName);
        if (!made) made = registry->createElementFromTemplate(iconTemplate, "Panel", iconName, false);
        if (!made) return x;
        box->addChild(made);
        icons.push_back(made);
    }
    GuiElement* e = icons[size_t(index)];
    e->setMetricsMode(gui_elements::GMM_PIXELS);
    e->setPosition(x, 0.0f);
    e->setDimensions(size, size);
    e->setMaterialName(material);
    e->setToolTip(GetString(hintKey));
    e->show();
    return x + size;
}

void SLStatusIconsBar::hideIcons(int lastIndex)
{
    for (size_t i = size_t(lastIndex + 1); i < icons.size(); ++i) icons[i]->hide();
}

float SLStatusIconsBar::getRequiredWidth() const { return GetVisibleChildrenExtent(bar); }
