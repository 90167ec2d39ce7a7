/** @file SLPlayerDefeatGUI.cpp The defeat window: the defeated nation shown, the campaign ended for the local player. */
#include "StrategicLevel/players/windows/SLPlayerDefeatGUI.h"

#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/windows/SLShellFace.h"
#include "gui/game/ElementRef.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"

namespace {

// Fills and shows the defeat overlay for one player and answers its close buttons. show() stores
// the player, and the button handler reads it back after hiding the overlay to decide whether the
// campaign ends, so a close without an earlier show() only hides. The overlay and its elements are
// looked up by name at each use, and an absent one is skipped.
const char* const kDefeatButtons[] = {"sl_defeat_panel_close_btn_1", "sl_defeat_panel_close_btn_2"};

gui_elements::Overlay* defeatOverlay()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays ? overlays->getOverlay(SLPlayerDefeatGUI::kOverlay) : nullptr;
}

}  // namespace

SLPlayerDefeatGUI::SLPlayerDefeatGUI()
{
    for (const char* name : kDefeatButtons)
        if (gui_elements::GuiElement* button = gui_elements::findGameElement(name)) button->ActionTarget::addListener(this);
}

SLPlayerDefeatGUI::~SLPlayerDefeatGUI()
{
    hide();
    // The buttons hold a bare pointer to this object, so it has to be taken off them before it
    // dies; a button already gone is skipped.
    for (const char* name : kDefeatButtons)
        if (gui_elements::GuiElement* button = gui_elements::findGameElement(name)) button->ActionTarget::removeListener(this);
}

void SLPlayerDefeatGUI::show(SLPlayer* player)
{
    // Stored before the null test, so show(nullptr) also forgets the earlier player and a later
    // button press only hides.
    m_player = player;
    if (!player) return;
    if (gui_elements::GuiElement* caption = gui_elements::findGameElement("sl_defeat_panel_caption_2"))
        caption->setCaption(player->getName());
    if (gui_elements::GuiElement* panel = gui_elements::findGameElement("sl_defeat_panel"))
        panel->setMaterialName("sl_defeat_dead_" + player->getNationKey());
    if (gui_elements::Overlay* overlay = defeatOverlay()) overlay->show();
}

void SLPlayerDefeatGUI::hide()
{
    // Looked up each time: at shut-down the overlay manager may go before the window.
    if (gui_elements::Overlay* overlay = defeatOverlay()) overlay->hide();
}

bool SLPlayerDefeatGUI::isShown() const
{
    const gui_elements::Overlay* overlay = defeatOverlay();
    return overlay && overlay->isVisible();
}

void SLPlayerDefeatGUI::actionPerformed(ActionEvent*)
{
    hide();
    if (!m_player || !m_player->isMyPlayer()) return;
    SLShellFace::get().requestMainMenu();
    const std::string video = SLShellFace::get().mediaString("OutroVideo.Defeat");
    if (!video.empty()) SLShellFace::get().playVideo(video);
}
