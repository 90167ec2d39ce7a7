/** @file InterfaceStartup.cpp The interface's managers in start-up order, and the cursor's overlay host. */
#include "app/ui/InterfaceStartup.h"

#include <memory>

#include <SDL.h>

#include "app/ui/InterfaceAll.h"
#include "app/ui/TextDrawing.h"
#include "gui/drawing/Font.h"
#include "gui/GuiManager.h"
#include "gui/GuiStartup.h"
#include "gui/drawing/Material.h"
#include "gui/overlays/OverlayManager.h"
#include "core/diag/LogStream.h"

namespace appui {

namespace {

// Brings up the GUI's singleton managers, loads their scripts and forwards cursor requests to the
// overlay manager. InitInterface constructs the managers that have no instance yet and keeps them
// in one static Interface; a pointer left empty there marks a manager that was not made here, so
// ShutdownInterface leaves it alone. The rest of the code reaches the managers through their
// instance() calls, not through this struct. GuiCursorHost adds no fields of its own and looks the
// managers up at each call, so its overlay and element requests do nothing while there is no
// overlay manager.
struct Interface {
    std::unique_ptr<gui_elements::OverlayManager> overlays;
    std::unique_ptr<gui_elements::MaterialManager> materials;
    std::unique_ptr<gui_elements::FontManager> fonts;
    std::unique_ptr<CInterfaceAll> painter;
};

Interface& state()
{
    // Built at the first call. If ShutdownInterface is not called, the managers live until static
    // destruction at exit, which goes in reverse member order and so differs from the order used
    // there.
    static Interface s;
    return s;
}

gui_elements::GuiElement* cursorElement()
{
    gui_elements::OverlayManager* m = gui_elements::OverlayManager::instance();
    return m ? m->getCursorElement() : nullptr;
}

/// The main tool tip, hidden until the mouse rests over an element with a tip. A second
/// start-up finds the one the first made.
void createMainToolTip(gui_elements::OverlayManager& overlays)
{
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!registry) return;
    gui_elements::GuiElement* tip = registry->getElement(kMainToolTipName);
    if (!tip) tip = registry->createElementFromTemplate("MainToolTipTemplate", std::string(), kMainToolTipName, false);
    if (!tip) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "appui::InitInterface: no tool tip could be made from \"MainToolTipTemplate\"";
        OCC::LogStream::endl(log);
        return;
    }
    // The cast gives null when the element is no mouse listener, and the tool tip is then set
    // without one.
    overlays.setTooltip(tip, dynamic_cast<gui_elements::MouseMotionListener*>(tip));
    tip->hide();
}

}  // namespace

bool InitInterface(const InterfaceSettings& settings)
{
    // The toolkit comes first because the tool tip needs its element registry. When it fails,
    // nothing has been made here yet, so there is nothing to undo.
    if (!gui_elements::GuiManager::instance() && !initGuiManagers()) return false;
    Interface& s = state();
    // Each manager is made only when none is registered, so a second call keeps the existing ones
    // and just runs the loading steps again. The constructors must register themselves, as the
    // lines below fetch the managers through instance().
    if (!gui_elements::OverlayManager::instance()) s.overlays = std::make_unique<gui_elements::OverlayManager>();
    if (!gui_elements::MaterialManager::instance()) s.materials = std::make_unique<gui_elements::MaterialManager>();
    if (!gui_elements::FontManager::instance()) s.fonts = std::make_unique<gui_elements::FontManager>();
    if (!CInterfaceAll::instance()) s.painter = std::make_unique<CInterfaceAll>();

    gui_elements::OverlayManager& overlays = *gui_elements::OverlayManager::instance();
    overlays.setViewportSize(1024, 768);
    gui_elements::MaterialManager::instance()->init();
    gui_elements::FontManager::instance()->loadFontScripts(".font");
    overlays.setTranslator(settings.translator);
    overlays.loadOverlayScripts(".overlay");
    overlays.setGuiSoundPlayer(settings.soundPlayer);
    createMainToolTip(overlays);
    // Must stay after the scripts and the tool tip, which are both set up against the 1024 × 768
    // viewport.
    overlays.setViewportSize(settings.viewportWidth, settings.viewportHeight);
    return true;
}

void ShutdownInterface()
{
    Interface& s = state();
    // The text batches hold references to glyph page textures, so they go before the font manager
    // does.
    releaseTextBatches();
    s.painter.reset();
    s.overlays.reset();
    s.fonts.reset();
    s.materials.reset();
}

// --- GuiCursorHost

void GuiCursorHost::prepareCursorOverlay(const std::string& overlayName, int zOrder)
{
    gui_elements::OverlayManager* m = gui_elements::OverlayManager::instance();
    if (!m) return;
    if (overlayName == gui_elements::OverlayManager::kCursorOverlayName) {
        m->initCursorOverlay();
        // The cast wraps a negative z-order to a huge one: -1 becomes 4294967295.
        if (gui_elements::Overlay* o = m->getCursorOverlay()) o->setZOrder(static_cast<uint32_t>(zOrder));
        return;
    }
    gui_elements::Overlay* o = m->getOverlay(overlayName);
    // Only a raw pointer is kept from the returned handle, so the overlay has to be held by the
    // manager from here on.
    if (!o) o = m->createOverlay(overlayName).get();
    if (!o) return;
    o->setZOrder(static_cast<uint32_t>(zOrder));
    o->setEventTransparent(true);
    o->show();
    m->updateOverlayZOrder(o);
}

void GuiCursorHost::createCursorElement(const std::string& templateName, const std::string& elementName)
{
    gui_elements::OverlayManager* m = gui_elements::OverlayManager::instance();
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (!m || !registry) return;
    gui_elements::GuiElement* element = registry->getElement(elementName);
    // An element that already bears the name is reused and the template is then ignored, so
    // repeated calls make no duplicates.
    if (!element) element = registry->createElementFromTemplate(templateName, std::string(), elementName, false);
    if (element) m->setCursorElement(element);
}

void GuiCursorHost::setCursorMaterial(const std::string& material)
{
    if (gui_elements::OverlayManager* m = gui_elements::OverlayManager::instance()) m->setCursorMaterial(material);
}

void GuiCursorHost::setCursorPosition(float x, float y)
{
    if (gui_elements::GuiElement* e = cursorElement()) e->setPosition(x, y);
}

void GuiCursorHost::setCursorWidth(float width)
{
    if (gui_elements::GuiElement* e = cursorElement()) e->setWidth(width);
}

void GuiCursorHost::setCursorHeight(float height)
{
    if (gui_elements::GuiElement* e = cursorElement()) e->setHeight(height);
}

void GuiCursorHost::hideDeviceCursor()
{
    // SDL's cursor belongs to its video subsystem, so the call is skipped while that is not
    // running.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

GuiCursorHost& cursorHost()
{
    static GuiCursorHost host;
    return host;
}

}  // namespace appui
