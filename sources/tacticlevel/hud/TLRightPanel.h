/** @file TLRightPanel.h The right orders panel of the battle: attack, go, hold and stop for the selection, and the unit states. */
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/diag/VerboseObject.h"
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
    /// Says the order back in this state's voice (nothing for an empty text).
    void sayOrder(const std::string& text);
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
    TLRPCommonSoldierState(HudBattleFace& battle, const std::string& activation, int voiceKind = 1)
        : TLRPCommonPatrolState(battle, activation, voiceKind) {}
    bool handleOrder(const std::string& order) override;
    void refresh() override;
};

/** Flame-throwers: the infantry's orders (the panel keeps them under the infantry state). */
class TLRPFlameThrowerState : public TLRPCommonSoldierState {
public:
    using TLRPCommonSoldierState::TLRPCommonSoldierState;
};

/** Officers: the infantry's orders and the binoculars; the officer's buttons follow nothing. */
class TLRPOfficerState : public TLRPCommonSoldierState {
public:
    TLRPOfficerState(HudBattleFace& battle, const std::string& activation) : TLRPCommonSoldierState(battle, activation, 5) {}
    bool handleOrder(const std::string& order) override;
    void refresh() override {}
    void update() override { refresh(); }
};

/** Riflemen: the infantry's orders and the grenades switch, which recruits do not have. */
class TLRPSoldierState : public TLRPCommonSoldierState {
public:
    using TLRPCommonSoldierState::TLRPCommonSoldierState;
    bool handleOrder(const std::string& order) override;
    void refresh() override;
    void update() override { refresh(); }
};

/** Special soldiers: the riflemen's orders; "antipersonnel" is taken and changes nothing. */
class TLRPSpecialSoldierState : public TLRPSoldierState {
public:
    using TLRPSoldierState::TLRPSoldierState;
    bool handleOrder(const std::string& order) override;
};

/** Armoured cars: the common orders; "rotate" only for vehicles that turn on the spot. */
class TLRPArmoredCarState : public TLRPCommonPatrolState {
public:
    TLRPArmoredCarState(HudBattleFace& battle, const std::string& activation) : TLRPCommonPatrolState(battle, activation, 2) {}
    void refresh() override;
};

class TLRPTankState : public TLRPArmoredCarState {
public:
    using TLRPArmoredCarState::TLRPArmoredCarState;
};

/** Observation balloons: one button that sends the selected balloons up or down. */
class TLRPBalloonState : public SBPScriptState {
public:
    TLRPBalloonState(HudBattleFace& battle, const std::string& activation);
    void onButton(const std::string& elementName, int index, const std::string& command) override;

private:
    HudBattleFace& battle;
};

/** Cavalry: the common orders, and run (gallop) or march; a moving selection goes on at the new pace. */
class TLRPCavalryState : public TLRPCommonState {
public:
    TLRPCavalryState(HudBattleFace& battle, const std::string& activation) : TLRPCommonState(battle, activation, 1) {}
    void onButton(const std::string& elementName, int index, const std::string& command) override;
    void refresh() override;
    void update() override { refresh(); }
};

/** The guns' common part: artillery says its orders as artillery and cannot be walked, aimed or turned by these buttons. */
class TLRPGunState : public TLRPCommonState {
public:
    TLRPGunState(HudBattleFace& battle, const std::string& activation) : TLRPCommonState(battle, activation, 3) {}

protected:
    /// Every selected squad that does not fire `type` switches to it; the order is said.
    void switchAmmo(const std::string& order, int type, bool compare, bool say);
    /// Each selected squad's hold-fire bit flips; one that fires and did not hold stops first.
    void toggleHoldFire();
    void refreshAmmo(bool armourPiercing);
    void refreshHoldFire();
    void disable(std::initializer_list<const char*> commands);
};

/** Anti-tank guns: fragmentation or armour-piercing shells. */
class TLRPAntiTankState : public TLRPGunState {
public:
    using TLRPGunState::TLRPGunState;
    bool handleOrder(const std::string& order) override;
    void refresh() override;
};

/** Field cannons: their ammunition and zeroing-in buttons are taken and change nothing. */
class TLRPCannonState : public TLRPGunState {
public:
    using TLRPGunState::TLRPGunState;
    bool handleOrder(const std::string& order) override;
    void refresh() override;
};

/** Howitzers: fragmentation, smoke or gas shells, and hold fire. */
class TLRPHowitzerState : public TLRPGunState {
public:
    using TLRPGunState::TLRPGunState;
    bool handleOrder(const std::string& order) override;
    void refresh() override;
};

/** Rocket launchers: their ammunition buttons are taken and change nothing. */
class TLRPJetVolleyCannonState : public TLRPGunState {
public:
    using TLRPGunState::TLRPGunState;
    bool handleOrder(const std::string& order) override;
};

/** Mortars: fragmentation or gas bombs (switched without a word), and hold fire; they are not walked either. */
class TLRPMortarState : public TLRPGunState {
public:
    using TLRPGunState::TLRPGunState;
    bool handleOrder(const std::string& order) override;
    void refresh() override;
};

/** Anti-aircraft trucks: a volley into the air. */
class TLRPTruckAAGunState : public TLRPGunState {
public:
    using TLRPGunState::TLRPGunState;
    bool handleOrder(const std::string& order) override;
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
 * per-unit-type button states; every frame the selection's squads pick theirs, whose script lays out
 * the numbered buttons with the orders of that kind of unit. It keeps the mission
 * timer panel "tl_timer_panel" above itself while it slides. Missing elements are skipped.
 *
 * Owns: the states. Not owned: the elements (the registry), the battle (the HUD).
 */
class TLRightPanel : public BaseScriptBtnPanel, public OCC::Singleton<TLRightPanel>, public VerboseObject {
public:
    /// The numbered buttons "tl_right_btn1" … that the states' scripts lay out.
    static constexpr int kStateButtons = 10;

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
    /// The key of the state the selection calls for: the squads' common "RightPanelType", the
    /// infantry's shared state for mixed foot soldiers, the common state for any other mix, the
    /// empty key for no selection. A type the panel has no state for counts as the common state.
    std::string stateKeyFor(const std::vector<HudSquadInfo>& squads) const;
    /// Enters the state the selection calls for when the selection changed since the last pick.
    void followSelection();
    const std::string& pickedKey() const { return picked; }

private:
    HudBattleFace& battle;
    std::string picked;                ///< the key followSelection entered last
    std::vector<uint32_t> pickedFor;   ///< the squads it was entered for
    std::map<std::string, std::unique_ptr<SBPBaseState>> states;
};
