/** @file SLCaptivePersonsGUI.h The fate of prisoners of war: the local player's captives two at a time, each to execute, pardon, watch or hire. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/GamePanel.h"
#include "gui/widgets/ScrollBarGuiElement.h"

#include <map>
#include <set>
#include <string>

class SLPerson;
class SLPlayer;

/**
 * The modal dialog "sl_fate_of_pow_main_panel" (overlay "SLFateOfPOW") over a player's captives:
 * two person panels ("sl_fate_of_pow_person_panel_0" and "_1") with the captive's caption,
 * professions and skills and four choices that behave as radio buttons — execution (the default),
 * pardon, watch (only while the captive's player owns a city) and hire (offered by a chance of the
 * captive's political type and distance from the level cap, while the player has room for more
 * persons). The scroll bar steps through the list one captive at a time; the confirm button
 * applies every choice, captives never scrolled to executed, and closes.
 *
 * Each captive draws one roll of the session's random numbers the first time it is shown, and a
 * captive offered hiring keeps its offer while the dialog is open, so filling a panel again (the
 * dialog fills twice when it opens, and again on every scroll) never changes what is offered.
 *
 * The player and the captives are held by id. Borrows: the elements (the registry's).
 */
class SLCaptivePersonsGUI : public OCC::Singleton<SLCaptivePersonsGUI>, public CSLBasePanel, public gui_elements::ToolTipListener {
public:
    class ScrollBarListener : public gui_elements::ScrollListener {
    public:
        explicit ScrollBarListener(SLCaptivePersonsGUI& d) : dialog(d) {}
        void scrollChanged(ScrollEvent& event) override;

    private:
        SLCaptivePersonsGUI& dialog;
    };

    SLCaptivePersonsGUI();
    ~SLCaptivePersonsGUI() override;

    /// Nothing in the tutorial or for a player without captives.
    void open(SLPlayer* player);
    void hide() override;
    void onShow() override { refresh(); }
    void refresh();
    void fillPanel(SLPerson* person, int n);
    /// "<panel>/<box>": that box becomes the panel's captive's choice.
    void chooseFate(const std::string& command);
    void actionPerformed(ActionEvent* event) override;
    gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* element) override;
    void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}

    int getFirstShown() const { return firstShown; }
    ScrollBarListener& getScrollListener() { return scrollListener; }
    /// The stored choice of a captive; empty for none.
    std::string getChoice(int personId) const;
    bool isOffered(int personId) const { return offered.count(personId) != 0; }
    static std::string panelName(int n) { return "sl_fate_of_pow_person_panel_" + std::to_string(n); }

private:
    SLPlayer* player() const;
    SLPerson* captiveAt(int index) const;
    /// Whether the captive may be hired now: its roll under its chance, and room for it.
    bool hireOffered(const SLPerson& person) const;

    int playerId = -1;
    int firstShown = -1;
    std::map<int, std::string> choices;
    ScrollBarListener scrollListener{*this};
    gui_elements::ScrollBarGuiElement* scrollBar = nullptr;
    gui_elements::CScrollBarMotionListener wheelListener;
    std::map<int, float> rolls;
    std::set<int> offered;
};
