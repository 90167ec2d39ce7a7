/** @file ShellOverlays.cpp Showing and hiding overlays by name on the overlay manager. */
#include "app/ShellOverlays.h"

#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ToolTipGuiElement.h"

gui_elements::Overlay* FindOverlay(const std::string& name)
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(name) : nullptr;
}

void show_overlay(const std::string& name, bool modal)
{
    // A tool tip left over from the previous screen would float over the new overlay.
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) {
        if (auto* tip = dynamic_cast<gui_elements::CTooltipGuiElement*>(overlays->getTooltip()))
            tip->hideToolTip();  // also tells the owner's listener and restarts the rest time
        else if (gui_elements::GuiElement* other = overlays->getTooltip())
            other->hide();
    }
    gui_elements::Overlay* overlay = FindOverlay(name);
    if (!overlay) return;
    if (!overlay->isLoaded()) overlay->load();
    if (modal)
        overlay->showModal();
    else
        overlay->show();
}

bool hide_overlay(const std::string& name)
{
    gui_elements::Overlay* overlay = FindOverlay(name);
    if (!overlay) return false;
    overlay->hide();
    return true;
}

std::string GetModalOverlayName()
{
    const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    const gui_elements::Overlay* modal = overlays ? overlays->getModalOverlay() : nullptr;
    return modal ? modal->getName() : std::string();
}

std::vector<std::string> VisibleOverlayNames()
{
    std::vector<std::string> names;
    if (const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance())
        for (const auto& [key, overlay] : overlays->getOverlays())
            if (overlay && overlay->isVisible()) names.push_back(overlay->getName());
    return names;
}
