/** @file SLDiplomacyGUI.h The diplomacy page of the strategic middle panel: a selected nation, its description or the actions towards it. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"

#include <memory>
#include <string>
#include <vector>

class SLDiplomacyRelationsGUI;

/**
 * The page "sl_middle_panel_diplomacy": the selected nation's flag and name, and either its
 * description (the "desc_chbox" tab) or the actions the local player may take towards it, five rows
 * at a time from the template "sl_diplomacy_action_row_tmpl" (each a "/btn" and a "/label"), scrolled
 * by the page's scroll bar. An action row calls its Lua global with the nation's key: the
 * confirmations of SLDiplomacyPrompts, whose boxes carry the action out. The middle panel's next and
 * previous buttons step through the living nations; the "actions_chbox" tab opens the relations
 * table beside the page and "stats_chbox" the statistics window.
 *
 * Opening (toggle) pauses a running game, empties the right panel, selects the local player's own
 * nation and opens the relations table; closing gives all three back. With the hack hot keys or
 * cheat codes allowed, Ctrl with num+ / num− changes the relation with the selected nation.
 *
 * Lua: sl_diplomacy_get_selected_nation; sl_diplomacy_toggle_page, which the console uses while the
 * HUD has no diplomacy button (that button, page kind 3 of the middle panel, calls toggle).
 * Made once the players, the relations and the overlays exist; missing elements are skipped.
 * Owns: the relations table window, the action rows it made. Main thread only.
 */
class SLDiplomacyGUI : public gui_elements::ActionListener,
                       public gui_elements::KeyListener,
                       public OCC::Singleton<SLDiplomacyGUI> {
public:
    static constexpr int kRows = 5;
    static constexpr const char* kPanel = "sl_middle_panel_diplomacy";
    /// The overlay that holds the page while the strategic HUD's middle panel does not.
    static constexpr const char* kOverlay = "SLDiplomacyPage";

    struct Action {
        std::string materialBase;
        std::wstring caption;
        std::wstring tooltip;
        std::string extraArgument;
        std::string function;
    };

    SLDiplomacyGUI();
    ~SLDiplomacyGUI() override;
    SLDiplomacyGUI(const SLDiplomacyGUI&) = delete;
    SLDiplomacyGUI& operator=(const SLDiplomacyGUI&) = delete;

    void toggle();
    void show(int pageIndex);
    void hide();
    /// Refills the relations table while it is open.
    void update();
    bool isShown() const { return m_shown; }

    void selectNation(const std::string& nation);
    void fillActionRows(unsigned first);
    void selectNextNation(bool forward);
    void showDescription();
    void showActions();
    void hidePages();
    void uncheckTabsExcept(const std::string& name);
    /// The relations and statistics tabs are unchecked while their windows are open (they close next).
    void uncheckWindowTabs();
    std::string getSelectedNation() const { return m_selectedNation; }
    const std::vector<Action>& getActions() const { return m_actions; }
    SLDiplomacyRelationsGUI& getRelationsWindow() const { return *m_relations; }
    static std::string rowName(int index) { return "sl_diplomacy_action_row_" + std::to_string(index); }

    void actionPerformed(ActionEvent* event) override;
    void keyPressed(KeyEvent& event) override;
    void keyTyped(KeyEvent&) override {}
    void keyReleased(KeyEvent&) override {}

private:
    class ScrollBarListener : public gui_elements::ScrollListener {
    public:
        explicit ScrollBarListener(SLDiplomacyGUI& page) : m_page(page) {}
        void scrollChanged(ScrollEvent& event) override;

    private:
        SLDiplomacyGUI& m_page;
    };

    void open();
    void rowClicked(const std::string& command);
    unsigned scrollPosition() const;
    void addActions(int relationType, bool tradeActive);
    /// After a pact or an agreement: the table refilled and the actions built again.
    void refreshAfterChange();

    std::unique_ptr<SLDiplomacyRelationsGUI> m_relations;
    std::string m_selectedNation;
    ScrollBarListener m_scrollListener;
    gui_elements::ElementRef<> m_scrollBar;
    gui_elements::ElementRef<> m_panel;
    std::vector<std::string> m_rows;
    std::vector<Action> m_actions;
    bool m_shown = true;  ///< set until the constructor's hide, so that hide runs whole once
    int m_pageIndex = 0;
    bool m_pausedByPage = false;
    int m_savedRightPanelState = 0;
    int m_sound = -1;
    bool m_globalsRegistered = false;
};
