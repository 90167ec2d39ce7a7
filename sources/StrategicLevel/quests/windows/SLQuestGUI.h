/** @file SLQuestGUI.h The quests window: the player's quests in a list, the chosen one's description, its buttons. */
#pragma once

#include "core/maths/Colour.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/GamePanel.h"

#include <string>
#include <vector>

namespace gui_elements {
class CListBoxGuiElement;
class HyperTextGuiElement;
}
class SLQuest;
class SLStrategicQuestManager;

/// One row of the quests window's list.
struct SLQuestRow {
    SLQuest* quest = nullptr;
    int number = 0;
    bool active = false;
    /// For an ended quest: the text key of its state ("IDS_QuestDone", "IDS_QuestFailed", "IDS_QuestSkipped").
    std::string stateKey;
};

/**
 * The rows the window shows, in order: the active quests, then the ended ones from the last to end
 * to the first (failed and fulfilled ones; skipped ones too in a tutorial, where the steps count
 * down from the current one).
 */
std::vector<SLQuestRow> SLQuestRows(const SLStrategicQuestManager& quests);

/**
 * The four item colours (fulfilled, fulfilled selected, failed, failed selected) from the texts of
 * sl_questDoneColor and sl_questFailedColor: two colours each, "r g b, r g b". A text with fewer
 * than two colours, or a colour of fewer than three numbers, takes its registered default (one
 * WARNING names it).
 */
std::vector<Colour> SLQuestColours(const std::string& done, const std::string& failed);

/**
 * The overlay "SLActiveQuests" with the panel "sl_quests_panel": the list "sl_quests_listbox" of
 * SLQuestRows (title and days left, or the ended quest's state, in one justified line), the rich
 * text "sl_quests_desc" with the chosen quest's title, description, deadline, reward and penalty,
 * and the buttons: "sl_quests_fulfil_btn" and "sl_quests_deny_btn" answer a quick quest (or skip a
 * tutorial step) through sl_complete_quick_quest, the three close buttons close the window. With
 * the hack hot keys or cheat codes allowed, Ctrl+C and Ctrl+F fulfil or fail the chosen quest.
 *
 * The quest manager's quest boxes use fillQuestDescription too. Lua: sl_quests_toggle_window; the HUD
 * left panel's quests button opens it too. Made by the session when the interface has
 * the overlay; missing elements are skipped. Borrows: the manager, which outlives it.
 */
class SLQuestGUI : public OCC::Singleton<SLQuestGUI>, public CSLBasePanel, public gui_elements::KeyListener {
public:
    static constexpr const char* kOverlay = "SLActiveQuests";

    explicit SLQuestGUI(SLStrategicQuestManager& quests);
    ~SLQuestGUI() override;

    void show() override;
    void hide() override;
    void toggle();
    /// The list rebuilt from the manager; nothing while the window is hidden.
    void refresh();
    bool isShown() const;
    SLQuest* getSelectedQuest() const;
    int getSelectedIndex() const { return m_selected; }
    const std::vector<SLQuestRow>& getRows() const { return m_rows; }
    const std::vector<Colour>& getColours() const { return m_colours; }
    /// A row chosen in the list: its description and its buttons.
    void selectRow(int index);
    void completeSelectedQuest(bool ok);

    /// The quest's title, description, deadline, reward and penalty appended to `text` and laid out.
    static void fillQuestDescription(SLQuest& quest, gui_elements::HyperTextGuiElement& text);

    void actionPerformed(ActionEvent* event) override;
    void keyPressed(KeyEvent& event) override;
    void keyTyped(KeyEvent&) override {}
    void keyReleased(KeyEvent&) override {}

private:
    struct LBListener : gui_elements::ActionListener {
        explicit LBListener(SLQuestGUI& window) : m_window(window) {}
        void actionPerformed(ActionEvent* event) override;
        SLQuestGUI& m_window;
    };

    gui_elements::GuiElement* element(const std::string& name) const;
    void showButtons(bool on);

    SLStrategicQuestManager& m_quests;
    LBListener m_listListener;
    gui_elements::CListBoxGuiElement* m_list = nullptr;
    gui_elements::HyperTextGuiElement* m_desc = nullptr;
    int m_selected = -1;
    std::vector<Colour> m_colours;
    std::vector<SLQuestRow> m_rows;
};
