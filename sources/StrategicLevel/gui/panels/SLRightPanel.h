/** @file SLRightPanel.h The strategic order panel: twelve script-driven buttons and the states that follow the map selection. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"
#include "gui/game/ScriptButtonPanel.h"

#include <memory>
#include <string>

class SLBuyPerson;
class SLPerson;
class SLRPTechState;

/** Nothing selected: every button hidden. */
class SLRPEmptyState : public SBPBaseState {
public:
    void enter(BaseScriptBtnPanel* panel) override;
    void onButton(const std::string&, int, const std::string&) override {}
    void leave(BaseScriptBtnPanel*) override {}
};

/**
 * A city of the local player is selected ("Activate_city"): hiring, the squad-building pages of
 * the ages the player has reached, and the dismissal of the squads picked in the army info panel.
 * Owns: the hire-person dialog and the squad-building state it opens.
 */
class SLRPCityState : public SBPScriptState {
public:
    SLRPCityState();
    ~SLRPCityState() override;
    void enter(BaseScriptBtnPanel* panel) override;
    void onButton(const std::string& elementName, int index, const std::string& action) override;
    void update() override;
    SLRPTechState& getTechState() const { return *techState; }
    SLBuyPerson& getHireDialog() const { return *hireDialog; }

    /// The pages by age: "tech_basic", "tech_1" … "tech_4" are ages 0 to 4; −1 for another action.
    static int techAge(const std::string& action);

private:
    std::unique_ptr<SLBuyPerson> hireDialog;
    std::unique_ptr<SLRPTechState> techState;
};

/** A fortification is selected ("Activate_fort"): its guard mode. */
class SLRPFortState : public SBPScriptState {
public:
    SLRPFortState() { functionName = "Activate_fort"; }
    void onButton(const std::string& elementName, int index, const std::string& action) override;
    void update() override;
};

/**
 * A person of the local player is selected ("Activate_person"): move and attack (pending map
 * orders the next map click gives), stop, main person, dismissal, fortification and guard mode.
 */
class SLRPPersonState : public SBPScriptState {
public:
    SLRPPersonState() { functionName = "Activate_person"; }
    void onButton(const std::string& elementName, int index, const std::string& action) override;
    void update() override;

private:
    static SLPerson* person();
};

/**
 * The right panel. States by kind: 0 empty, 1 person, 2 city, 3 fortification; the squad-building
 * state is reached from the city state. The buttons "sl_right_btn_1" to "_12" are laid out by
 * right_panel.lua, whose "Activate_" functions call set_button; the states act on the buttons'
 * action names. While the squad-building state is current, a button's tip is that state's hint.
 *
 * Owns: the four states (the city state owns the squad-building state).
 */
class SLRightPanel : public BaseScriptBtnPanel, public OCC::Singleton<SLRightPanel> {
public:
    enum Kind { KindEmpty = 0, KindPerson = 1, KindCity = 2, KindFortification = 3 };
    static constexpr const char* kScript = "Data\\LuaScripts\\StrategicLevel\\right_panel.lua";
    static constexpr int kButtons = 12;

    SLRightPanel();
    ~SLRightPanel() override;

    /// Nothing for the current kind; otherwise that kind's state is installed (others only stored).
    void setState(int kind);
    int getStateKind() const { return currentKind; }
    SLRPCityState& getCityState() const { return *city; }
    void actionPerformed(ActionEvent* event) override;

    /** The buttons' tips: the squad-building state's hint for button N, null in every other state. */
    class TTListener : public gui_elements::ToolTipListener {
    public:
        explicit TTListener(SLRightPanel& owner) : owner(owner) {}
        gui_elements::GuiElement* getToolTipElement(gui_elements::GuiElement* element) override;
        void onToolTipHidden(gui_elements::GuiElement*, gui_elements::GuiElement*) override {}

    private:
        SLRightPanel& owner;
    };
    TTListener& getToolTipListener() { return toolTips; }

private:
    std::unique_ptr<SLRPEmptyState> empty;
    std::unique_ptr<SLRPCityState> city;
    std::unique_ptr<SLRPPersonState> personState;
    std::unique_ptr<SLRPFortState> fort;
    TTListener toolTips{*this};
    int currentKind = KindEmpty;
};
