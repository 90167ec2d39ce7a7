/** @file SLPlayerDefeatGUI.h The window that announces a player's defeat; the local player's defeat ends the campaign. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

class SLPlayer;

/**
 * The window of overlay "SLDefeatMsgOverlay": the picture "sl_defeat_dead_" + the defeated
 * nation's key on "sl_defeat_panel", the nation's name on "sl_defeat_panel_caption_2", and two
 * close buttons that do the same. Closing it after another player's defeat only hides it; after
 * the local player's defeat the game returns to the main menu and the defeat video
 * ("OutroVideo.Defeat" of the media configuration) plays when one is named.
 *
 * One instance lives with the strategic interface. Not owned: the overlay, the player shown.
 */
class SLPlayerDefeatGUI : public OCC::Singleton<SLPlayerDefeatGUI>, public gui_elements::ActionListener {
public:
    static constexpr const char* kOverlay = "SLDefeatMsgOverlay";

    SLPlayerDefeatGUI();
    ~SLPlayerDefeatGUI() override;
    SLPlayerDefeatGUI(const SLPlayerDefeatGUI&) = delete;
    SLPlayerDefeatGUI& operator=(const SLPlayerDefeatGUI&) = delete;

    void show(SLPlayer* player);
    void hide();
    void actionPerformed(ActionEvent* event) override;

    SLPlayer* getPlayer() const { return m_player; }
    bool isShown() const;

private:
    SLPlayer* m_player = nullptr;
};
