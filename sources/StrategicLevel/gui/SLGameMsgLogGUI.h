/** @file SLGameMsgLogGUI.h The middle panel's message log page: the game messages as rich text, their names as links. */
#pragma once

#include "StrategicLevel/gui/CSLMiddlePanelBase.h"
#include "core/memory/Singleton.h"

#include <string>

namespace gui_elements {
class HyperTextGuiElement;
}
class SLMessage;

/**
 * Shows the newest game messages, oldest first, in the rich text "sl_game_msg_log_ht": for each a
 * title line (type icon, date, source) from "IDS_GameMsgLog_MsgTitle", then the message's own
 * record with its arguments filled in; an argument with a script is a link, and a click on it runs
 * the script as Lua. The back button returns to the page shown before the log.
 *
 * The text is rebuilt only on the first refresh after the message list changed, and holds at most
 * ai_slMaxMessages + 1 messages however long the campaign's list grows.
 *
 * Borrows: the page, its rich text and back button (missing ones are skipped), the message manager.
 */
class SLGameMsgLogGUI : public CSLMiddlePanelBase, public OCC::Singleton<SLGameMsgLogGUI> {
public:
    SLGameMsgLogGUI();
    ~SLGameMsgLogGUI() override;

    void actionPerformed(ActionEvent* event) override;
    void show(bool foreignView) override;
    void hide() override;
    void Update() override;
    void mouseEntered(gui_elements::MouseEvent& event) override;
    void mouseExited(gui_elements::MouseEvent& event) override;

    /// Empties the rich text.
    void clear();
    bool isHandCursor() const { return handCursor; }

    /// The icon material of a message type; empty outside 0..8.
    static std::string typeIcon(int type);

private:
    void refreshBackButton();
    void rebuild();
    void appendMessage(gui_elements::HyperTextGuiElement& ht, const SLMessage& msg, bool first);

    gui_elements::ElementRef<gui_elements::HyperTextGuiElement> text;
    gui_elements::ElementRef<> backButton;
    bool handCursor = false;
};
