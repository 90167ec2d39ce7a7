/** @file ModalOverlay.cpp Dialog showing, closing, button registration and centring. */
#include "gui/overlays/ModalOverlay.h"

#include "gui/GuiElement.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"

namespace gui_elements {

// Runs one overlay as a dialog that named buttons can close. show stores the caller's listener,
// brings the overlay up and centres its roots; a registered button's action event then reaches
// actionPerformed, which calls close when the command matches a registered name. close drops key
// focus, hides the overlay and reports the name to the stored listener. m_buttons holds plain
// pointers, so a destroyed button must leave through targetDestroyed before the map is walked
// again.
CModalOverlay::CModalOverlay(bool centre) : m_centre(centre) {}

CModalOverlay::~CModalOverlay()
{
    for (auto& [name, button] : m_buttons) button->ActionTarget::removeListener(this);
    m_buttons.clear();
}

void CModalOverlay::registerButton(const std::string& elementName)
{
    if (m_buttons.count(elementName)) return;
    GuiManager* registry = GuiManager::instance();
    GuiElement* element = registry ? registry->getElement(elementName) : nullptr;
    if (!element) return;
    element->ActionTarget::removeListener(this);
    element->ActionTarget::addListener(this);
    m_buttons[elementName] = element;
}

void CModalOverlay::unregisterButtons()
{
    for (auto& [name, button] : m_buttons) button->ActionTarget::removeListener(this);
    m_buttons.clear();
}

void CModalOverlay::targetDestroyed(EventTarget* target)
{
    for (auto it = m_buttons.begin(); it != m_buttons.end();) {
        // The pointer goes through ActionTarget, the base the dialog registered on, so the address
        // compared is that base's EventTarget. The button is only compared here, never called.
        if (static_cast<EventTarget*>(static_cast<ActionTarget*>(it->second)) == target) it = m_buttons.erase(it);
        else ++it;
    }
}

void CModalOverlay::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    if (m_buttons.count(event->command)) close(event->command);
}

void CModalOverlay::show(CDlgListener* listener, bool modal)
{
    // Stored before the visibility test, so calling show on a dialog already open still redirects
    // its closing report to the new listener.
    m_listener = listener;
    Overlay* overlay = getOverlay();
    if (!overlay || overlay->isVisible()) return;
    if (modal) overlay->showModal();
    else overlay->show();
    if (m_centre) centre(-1, -1);
}

void CModalOverlay::close(const std::string& buttonName)
{
    if (OverlayManager* manager = OverlayManager::instance()) manager->getDispatcher().setKeyFocus(nullptr);
    Overlay* overlay = getOverlay();
    if (overlay && overlay->isVisible()) overlay->hide();
    // Told last, so the listener finds the overlay already hidden.
    if (m_listener) m_listener->onDialogClosed(buttonName);
}

void CModalOverlay::centre(int width, int height)
{
    Overlay* overlay = getOverlay();
    if (!overlay) return;
    const GuiHost& host = GuiHost::current();
    if (width < 0) width = host.getViewportWidth();
    if (height < 0) height = host.getViewportHeight();
    if (width == 0) width = 1024;
    if (height == 0) height = 768;
    for (GuiElement* root : overlay->getRoots()) {
        // Left and top alignment make the position below count from the area's corner.
        root->setHorizontalAlignment(GHA_LEFT);
        root->setVerticalAlignment(GVA_TOP);
        const float w = root->getWidth(), h = root->getHeight();
        // In pixels, a root 300 wide in a 1024 area lands at 512 - 150 = 362. In relative units
        // the whole area is 1, so a width of 0.4 gives 0.3 whatever the area.
        if (root->getMetricsMode() == GMM_PIXELS)
            root->setPosition(float(width) / 2 - w / 2, float(height) / 2 - h / 2);
        else
            root->setPosition(0.5f - w / 2, 0.5f - h / 2);
    }
}

bool CModalOverlay::isVisible()
{
    Overlay* overlay = getOverlay();
    return overlay && overlay->isVisible();
}

}  // namespace gui_elements
