/** @file SLSciencePanel.h The local player's technology window: the ages, the research state of every technology, research started and cancelled. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/game/GamePanel.h"

#include <memory>
#include <string>
#include <vector>

class SLResearchDoneGUI;
class SLScience;
struct SLTech;

/**
 * The window "sl_science_mainpanel" of overlay "SLScienceOverlay". The technologies of the age shown
 * stand in a row of check boxes ("sl_science_current_age_tech_" + slot, the key technology in the
 * last slot) for those still to research; a grid ("sl_science_tech_" + row + "_" + slot, one row per
 * age, made from the template "sl_science_current_age_tech_tmpl" at the places `ai_slScienceGUIsizes`
 * gives) shows every technology in research (a progress bar and its percent), waiting for Science
 * (a sandglass) or developed (a full bar). A click on a box selects its technology and lists its
 * details (title, key technology, price, research time in weeks, description); the add button then
 * puts a technology of the row into research, or cancels one of the grid, as a double click on a
 * box does. The age buttons move between the ages reached.
 *
 * The blank slots of an age (no technology there) are passed over. Missing elements are skipped.
 *
 * Owns: the research-done message, the grid boxes it made. Not owned: the local player's science,
 * set each time the window opens.
 */
class SLSciencePanel : public CSLBasePanel, public OCC::Singleton<SLSciencePanel> {
public:
    static constexpr const char* kOverlay = "SLScienceOverlay";
    /// Kinds of rows of the details list, each with its icon.
    enum RowKind { kRowNone = 0, kRowInfo = 1, kRowPlus = 2, kRowMinus = 3, kRowTime = 4 };
    /// The full width of a box's progress bar.
    static constexpr float kBarWidth = 36.0f;

    SLSciencePanel();
    ~SLSciencePanel() override;

    void actionPerformed(ActionEvent* event) override;
    void show() override;
    void hide() override;
    void onShow() override { refresh(); }
    void refresh();
    void resetSelection();
    void fillAgeHeader();
    void showTechInfo();

    SLResearchDoneGUI& getResearchDone() const { return *m_researchDone; }
    SLScience* getScience() const { return m_science; }
    const std::string& getSelectedTech() const { return m_selectedTech; }
    int getSelectedAge() const { return m_selectedAge; }
    bool isFromCurrentAge() const { return m_fromCurrentAge; }
    const std::vector<int>& getRowKinds() const { return m_rowKinds; }
    /// The name of a box of the grid.
    static std::string gridBoxName(int row, int slot);
    static std::string slotBoxName(int slot);

private:
    class ListBoxListener : public gui_elements::ActionListener {
    public:
        explicit ListBoxListener(SLSciencePanel& panel) : m_panel(panel) {}
        void actionPerformed(ActionEvent* event) override;

    private:
        SLSciencePanel& m_panel;
    };
    class ChBoxesListener : public gui_elements::ActionListener {
    public:
        explicit ChBoxesListener(SLSciencePanel& panel) : m_panel(panel) {}
        void actionPerformed(ActionEvent* event) override;

    private:
        SLSciencePanel& m_panel;
    };

    int shownAge() const;
    const SLTech* selected() const;
    void cancelSelected();
    void gridClicked(ActionEvent* event);
    void slotClicked(const std::string& box);
    void listLaidOut();
    void uncheckAllBut(const std::string& keep);
    void addDetail(const std::wstring& text, int kind);
    void refreshRow(int age, float money);
    void refreshGrid();

    std::unique_ptr<SLResearchDoneGUI> m_researchDone;
    SLScience* m_science = nullptr;
    int m_ages;
    int m_slots;
    std::vector<std::string> m_slotBoxes;
    std::vector<std::string> m_gridBoxes;
    std::string m_selectedTech;
    int m_selectedAge = -1;
    std::string m_lastClicked;
    std::vector<int> m_rowKinds;
    bool m_fromCurrentAge = false;
    ListBoxListener m_listListener;
    ChBoxesListener m_boxesListener;
};
