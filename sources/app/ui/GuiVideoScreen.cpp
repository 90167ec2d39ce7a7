/** @file GuiVideoScreen.cpp The video player's overlay, panel and material looked up in the interface. */
#include "app/ui/GuiVideoScreen.h"

#include "app/ui/InterfaceAll.h"
#include "gui/GuiHost.h"
#include "gui/GuiManager.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/OverlayManager.h"

namespace appui {

namespace {

// Null when either the overlay manager or the overlay is missing, so callers need only one check.
gui_elements::Overlay* videoOverlayOfInterface()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(GuiVideoScreen::kOverlayName) : nullptr;
}

gui_elements::GuiElement* videoPanelOfInterface()
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    return registry ? registry->getElement(GuiVideoScreen::kPanelName) : nullptr;
}

}  // namespace

// Walks from the material to its first technique, pass and texture unit, and returns that unit's
// first frame name. A gap at any step ends the chain with an empty string.
std::string GuiVideoScreen::textureName()
{
    gui_elements::MaterialManager* materials = gui_elements::MaterialManager::instance();
    gui_elements::Material* material = materials ? materials->getMaterial(kMaterialName) : nullptr;
    gui_elements::Technique* technique = material ? material->getTechnique(0) : nullptr;
    gui_elements::Pass* pass = technique ? technique->getPass(0) : nullptr;
    gui_elements::TextureUnit* unit = pass ? pass->getTextureUnit(0) : nullptr;
    return unit && !unit->getFrameNames().empty() ? unit->getFrameNames().front() : std::string();
}

void GuiVideoScreen::showOverlay()
{
    gui_elements::Overlay* overlay = videoOverlayOfInterface();
    // An overlay already showing is left alone, so repeated calls do not make it modal a second
    // time.
    if (overlay && !overlay->isVisible()) overlay->showModal();
}

void GuiVideoScreen::hideOverlay()
{
    gui_elements::Overlay* overlay = videoOverlayOfInterface();
    if (overlay && overlay->isVisible()) overlay->hide();
}

int GuiVideoScreen::viewportWidth() { return gui_elements::GuiHost::current().getViewportWidth(); }

int GuiVideoScreen::viewportHeight() { return gui_elements::GuiHost::current().getViewportHeight(); }

// Sets the size before the position; without the panel nothing happens.
void GuiVideoScreen::placePanel(float x, float y, float width, float height)
{
    gui_elements::GuiElement* panel = videoPanelOfInterface();
    if (!panel) return;
    panel->setDimensions(width, height);
    panel->setPosition(x, y);
}

// Asks for the whole interface in a frame of its own, which is cleared, drawn and presented before
// the call returns. It therefore belongs outside a scene's begin and end.
void GuiVideoScreen::repaint()
{
    if (CInterfaceAll* painter = CInterfaceAll::instance()) painter->RepaintWindows(nullptr, false, nullptr);
}

bool GuiVideoScreen::isOverlayModal() const
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    gui_elements::Overlay* overlay = videoOverlayOfInterface();
    // The manager needs no null check of its own: a non-null overlay can only have come from an
    // existing manager, and the conditions are tested from left to right.
    return overlay && overlay->isVisible() && overlays->getModalOverlay() == overlay;
}

bool GuiVideoScreen::isOverlayShown() const
{
    gui_elements::Overlay* overlay = videoOverlayOfInterface();
    return overlay && overlay->isVisible();
}

// On false, width and height keep what the caller had in them.
bool GuiVideoScreen::panelSize(float& width, float& height) const
{
    gui_elements::GuiElement* panel = videoPanelOfInterface();
    if (!panel) return false;
    width = panel->getWidth();
    height = panel->getHeight();
    return true;
}

// Built on the first call and shared by all callers; it holds no lookups between calls, so it may
// be fetched before the interface exists.
GuiVideoScreen& videoScreen()
{
    static GuiVideoScreen screen;
    return screen;
}

}  // namespace appui
