/** @file TLRightPanel.h The right orders panel of the battle: attack, go, hold and stop for the selection, and the unit states. */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/memory/Singleton.h"
#include "gui/game/ScriptButtonPanel.h"
#include "tacticlevel/hud/HudBattleFace.h"

class TLRightPanel;

/** The state with no buttons: entering hides every numbered button. */
class TLRPEmptyState : public SBPBaseState {
public:
    void enter(BaseScriptBtnPanel* panel) override;
    void onButton(const std::string&, int, const std::string&) override {}
    void leave(BaseScriptBtnPanel*) override {}
};

/**
 * The orders every unit panel shares: move, attack, rotate and patrol switch the cursor; stop and
 * defence act on the selected squads at once. The script state lays the buttons out on entry.
 */
class TLRPCommonState : public SBPScriptState {
public:
    TLRPCommonState(HudBattleFace& battle, const std::string& activation, int voiceKind = -1);
    void enter(BaseScriptBtnPanel* panel) override;
    void onButton(const std::string& elementName, int index, const std::string& command) override;
    /// True when the order name was handled (always true without a local player).
    virtual bool handleOrder(const std::string& order);
    /// The buttons follow the selection: "defence" is pressed when a selected squad holds.
    virtual void refresh();
    /// The voice text of the last handled order, empty when it said nothing.
    const std::string& lastVoice() const { return voice; }
    int getVoiceKind() const { return voiceKind; }

protected:
    /// Sets a numbered button's pressed state by its command name; a missing button is skipped.
    void setButtonPressed(const std::string& command, bool pressed);
    void setButtonEnabled(const std::string& command, bool enabled);
    void setButtonShown(const std::string& command, bool shown);
    bool isButtonPressed(const std::string& command) const;
    HudBattleFace& battle;
    int voiceKind;
    std::string voice;
};

/** The common state of units that patrol ("patrol" is already a common order). */
class TLRPCommonPatrolState : public TLRPCommonState {
public:
    using TLRPCommonState::TLRPCommonState;
};

/**
 * Infantry: besides the common orders, suppressive fire (the squads lie), run, march and ambush.
 * Run and march send a moving selection on again at its new gait.
 */
class TLRPCommonSoldierState : public TLRPCommonPatrolState {
public:
    TLRPCommonSoldierState(HudBattleFace& battle, const std::string& activation) : TLRPCommonPatrolState(battle, activation, 1) {}
    bool handleOrder(const std::string& order) override;
    void refresh() override;
};

/** Riflemen: the infantry's orders and the grenades switch, which recruits do not have. */
class TLRPSoldierState : public TLRPCommonSoldierState {
public:
    using TLRPCommonSoldierState::TLRPCommonSoldierState;
    bool handleOrder(const std::string& order) override;
    void refresh() override;
};

/** Machine guns: the common orders and ambush; they neither move, attack a point nor turn by order. */
class TLRPMachinegunState : public TLRPCommonState {
public:
    TLRPMachinegunState(HudBattleFace& battle, const std::string& activation) : TLRPCommonState(battle, activation, 3) {}
    bool handleOrder(const std::string& order) override;
    void refresh() override;
};

/**
 * The right orders panel ("tl_right_panel" behind "tl_right_panel_minimized", on the overlay
 * "TL_RightPanelOvl"): four order buttons shown while something is selected, and a dictionary of
 * per-unit-type button states of which the selection picks the empty one. It keeps the mission
 * timer panel "tl_timer_panel" above itself while it slides. Missing elements are skipped.
 *
 * Owns: the states. Not owned: the elements (the registry), the battle (the HUD).
 */
class TLRightPanel : public BaseScriptBtnPanel, public OCC::Singleton<TLRightPanel> {
public:
    explicit TLRightPanel(HudBattleFace& battle);
    ~TLRightPanel() override;

    void actionPerformed(ActionEvent* event) override;
    /// The order buttons follow the selection, then one slide step.
    void update() override;
    bool step(bool immediate) override;
    /// The state stored under the key; an unknown key is entered with none and leaves no current state.
    void setStateByName(const std::string& key);
    void onSelectionChanged() {}
    void refreshOrderButtons();
    SBPBaseState* findState(const std::string& key) const;

private:
    HudBattleFace& battle;
    std::map<std::string, std::unique_ptr<SBPBaseState>> states;
};
