/** @file SLArmyInfoPanel.h The army info panel: the squads of one army as rows of icons, in the one of five panels that fits their number. */
#pragma once

#include "StrategicLevel/cities/faces/SLArmyInfoFace.h"
#include "StrategicLevel/gui/SLIconBar.h"
#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/GamePanel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class SLSquad;

/**
 * One of the five pre-built panels "sl_armyinfo" N "_panel": N bars of ten icons, selected by
 * click, Ctrl-click and drag as the swap dialog's rows (without type filters).
 * Owns: its bars.
 */
class SLArmyInfoRows : public CSLBasePanel {
public:
    SLArmyInfoRows(const std::string& panelName, int barCount);
    ~SLArmyInfoRows() override;

    /// Bar k shows the squads from k × 10, up to ten; selections stay.
    void fill(const std::vector<SLSquad*>& squads);
    void deselectAll();
    void collectSelected(std::vector<CSLIcon*>* out) const;
    int getBarCount() const { return int(bars.size()); }
    SLIconBar* bar(int k) const { return k >= 0 && k < getBarCount() ? bars[size_t(k)].get() : nullptr; }

    void mousePressed(gui_elements::MouseEvent& event) override;
    void mouseDragged(gui_elements::MouseEvent& event) override;

private:
    void forEachIconElement(bool add);
    std::vector<std::unique_ptr<SLIconBar>> bars;
    Vector3 pressPoint;
};

/**
 * The squads of a city's garrison, a fortification or a person, in the middle of the HUD: the
 * panel that fits their count (1–10 squads panel 1 ... 41 and more panel 5, which shows 50) is
 * chosen at each update. The city script reads its selection back. Closing it by its buttons
 * releases the garrison toggle and the army-info switch of the page of the current selection.
 * While it lives it is the cities' army info face (a city's script dismisses the picked squads).
 *
 * Owns: the five rows. Created and destroyed by the middle panel.
 */
class SLArmyInfoPanel : public gui_elements::ActionListener, public SLArmyInfoFace, public OCC::Singleton<SLArmyInfoPanel> {
public:
    static constexpr int kPanels = 5;

    SLArmyInfoPanel();
    ~SLArmyInfoPanel() override;

    /// Opens with these squads when closed; nothing while open (update refills).
    void open(const std::vector<SLSquad*>& squads);
    void update(const std::vector<SLSquad*>& squads);
    void showPanel(int index);
    void close();
    void deselectAll();
    void getSelectedSquads(std::vector<SLSquad*>* out) const;
    bool hasSelection() const;
    void getSelectedSquads(std::vector<SLSquad*>& out) const override;
    void refill(const std::vector<SLSquad*>& squads) override { update(squads); }
    void getSelectedIcons(std::vector<CSLIcon*>& out) const;
    void actionPerformed(ActionEvent* event) override;

    bool isShown() const { return shown; }
    int getCurrent() const { return current; }
    SLArmyInfoRows* rows(int index) const { return index >= 0 && index < kPanels ? panels[size_t(index)].get() : nullptr; }
    static std::string panelName(int index) { return "sl_armyinfo" + std::to_string(index + 1) + "_panel"; }

private:
    std::array<std::unique_ptr<SLArmyInfoRows>, kPanels> panels;
    bool shown = false;
    int current = -1;
};
