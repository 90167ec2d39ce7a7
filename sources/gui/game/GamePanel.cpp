#include "gui/game/GamePanel.h"

#include "core/diag/LogStream.h"
#include "gui/GuiHost.h"
#include "gui/overlays/OverlayManager.h"

namespace gui_elements {

void reportMissingElement(const char* where, const std::string& name)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << where << ": no GUI element \"" << name << "\"";
    OCC::LogStream::endl(log);
}

}  // namespace gui_elements

CSLBasePanel::CSLBasePanel(const std::string& elementName)
    : m_element(gui_elements::findGameElement(elementName)), m_registry(gui_elements::GuiManager::instance())
{
    if (!m_element) gui_elements::reportMissingElement("CSLBasePanel::CSLBasePanel", elementName);
}

CSLBasePanel::CSLBasePanel(gui_elements::GuiElement* element)
    : m_element(element), m_registry(gui_elements::GuiManager::instance())
{
}

CSLBasePanel::~CSLBasePanel()
{
    stopPanelSound();
    setLetThrough(false);
}

void CSLBasePanel::show()
{
    if (!m_element) return;
    setLetThrough(true);
    if (m_element->isVisible()) return;
    m_element->show();
    onShow();
    if (m_soundName.empty()) return;
    // A sound still held (the element was hidden behind the panel's back) is stopped, not leaked.
    stopPanelSound();
    if (gui_types::MediaCenter* player = gui_elements::GuiHost::current().getGuiSoundPlayer())
        m_soundHandle = player->playSound(m_soundName, true, 1, 1.0f);
}

void CSLBasePanel::hide()
{
    // Before the test: a panel whose overlay was hidden first is no longer visible, but lets nothing through either.
    setLetThrough(false);
    if (!m_element || !m_element->isVisible()) return;
    m_element->hide();
    stopPanelSound();
}

void CSLBasePanel::letThroughWhileShown(const std::string& elementName)
{
    m_letThrough.push_back(elementName);
    if (!m_lettingThrough) return;
    if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->letThroughModal(elementName, true);
}

void CSLBasePanel::setLetThrough(bool on)
{
    if (m_lettingThrough == on) return;
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (on && !overlays) return;
    m_lettingThrough = on;
    if (!overlays) return;  // the overlay manager went first: nothing left to unregister from
    for (const std::string& name : m_letThrough) overlays->letThroughModal(name, on);
}

void CSLBasePanel::stopPanelSound()
{
    if (m_soundHandle == -1) return;
    if (gui_types::MediaCenter* player = gui_elements::GuiHost::current().getGuiSoundPlayer())
        player->stopSound(m_soundHandle, true, 0);
    m_soundHandle = -1;
}
