/** @file SLPoliticsPanel.h The politics page of the city window and the tooltips of the left panel's politics icons. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"
#include "gui/game/GamePanel.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CPoliticSystem;
class SLCity;
class SLCityPolitics;
class SpecProgressBar;
class ThermometerBar;
namespace gui_elements {
class HyperTextGuiElement;
}

/**
 * The page "sl_middle_panel_city_politics" of the city window: for the city the local player has
 * selected, eight faction rows (an icon and a bar each, the owner's own system first, then its
 * Conformists, the neutrals, its Opportunists and its Dissidents, each bloc in system order; the
 * largest faction fills its bar), the dissent thermometer and the bar of the weekly change, every
 * one with its hint. In the left panel ("sl_left_panel_politics") it keeps the icons of the local
 * player's system and blocs, and answers their tooltips with a hyper-text hint: the blocs for the
 * star, a system's pluses and minuses ("PoliticalSystems.<Name>" of the game parameters) for a
 * system's icon.
 *
 * The rows are made from the templates "sl_middle_city_politics_faction_hint_bar_tmpl",
 * "…_faction_bar_tmpl" and "…_faction_small_icon_tmpl"; the panel destroys them when it goes.
 * Lifetime: made and destroyed with the city window. Main thread only.
 */
class SLPoliticsPanel : public CSLBasePanel, public OCC::Singleton<SLPoliticsPanel>, public gui_elements::ToolTipListener {
public:
    static constexpr int kRows = 8;

    SLPoliticsPanel();
    ~SLPoliticsPanel() override;

    /// The rows and the dissent of the selected city; nothing while hidden or without one.
    void update();
    /// The rows and the dissent of the city (its largest share must be above 0).
    void showCity(const SLCity& city);
    void updateDissent(const SLCityPolitics& politics);
    /// The left panel's icons of the local player's system and its blocs.
    void updateLeftPanel();
    void updateLeftPanelFaction(int faction);

    gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* owner) override;
    void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}

    /// The faction of each row: the system, its Conformists, the neutrals (0), its Opportunists, its Dissidents.
    static std::vector<int> getRowOrder(const CPoliticSystem& politics);
    /// The trend bar: an eighth for every started 5 points of weekly change.
    static float getTrendValue(float weeklyChange);
    /// The display names of a bloc's systems in system order, joined by ", ".
    static std::wstring getBlocSystemsText(const CPoliticSystem& politics, int faction);

    /// The system a left-panel icon shows; −1 for an element that shows none.
    int getIconSystem(const std::string& element) const;

private:
    void fillSystemHint(gui_elements::HyperTextGuiElement& text, int system) const;

    gui_elements::ElementRef<> m_leftPanel;
    gui_elements::ElementRef<> m_hints[kRows];
    std::unique_ptr<SpecProgressBar> m_bars[kRows];
    gui_elements::ElementRef<> m_icons[kRows];
    gui_elements::ElementRef<> m_labels[kRows];
    std::unique_ptr<ThermometerBar> m_thermometer;
    std::unique_ptr<SpecProgressBar> m_trend;
    std::map<std::string, int> m_iconSystems;
};
