/** @file TLRightPanel.cpp The right orders panel: its four order buttons, its slide with the timer panel, its states. */
#include "tacticlevel/hud/TLRightPanel.h"

#include <vector>

#include "core/diag/VerboseLevels.h"
#include "gui/GuiEvents.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "tacticlevel/hud/TLMiddlePanel.h"
#include "units/core/UnitFlags.h"

namespace {

// These element names double as the commands that actionPerformed compares, so a click is
// recognised only while the button's command equals its element name.
const char* const kAttack = "tl_right_panel_btn_attack";
const char* const kGo = "tl_right_panel_btn_go";
const char* const kHold = "tl_right_panel_btn_hold";
const char* const kStop = "tl_right_panel_btn_stop";
const char* const kOrderButtons[] = {kAttack, kGo, kHold, kStop};

// Looked up again on each call, with no pointer kept between frames; the result is null while the
// element is absent, and callers either test it or hand it to pressByPanel, which does.
gui_elements::ButtonGuiElement* orderButton(const char* name)
{
    return gui_elements::findGameElement<gui_elements::ButtonGuiElement>(name);
}

// Only the panel sets the pressed look: a click must not toggle it behind the panel's back.
void pressByPanel(gui_elements::ButtonGuiElement* button, bool pressed)
{
    if (!button) return;
    // Has to stay off for a toggle to work: the handlers read the button's present look to decide
    // the new value, so a look that flipped with the click would turn every "on" into an "off".
    button->setAutoChange(false);
    button->setPressed(pressed);
}

// One holding squad is enough, and an empty selection counts as not holding. With one squad of
// three on hold the button looks pressed, so the next click releases all three.
bool anyHolding(const std::vector<HudSquadInfo>& squads)
{
    for (const HudSquadInfo& s : squads)
        if (s.holding) return true;
    return false;
}

/// Hold on for every selected squad (stopping each first) when `on`, off for all otherwise.
void holdSelection(HudBattleFace& battle, const std::vector<HudSquadInfo>& squads, bool on)
{
    for (const HudSquadInfo& s : squads) {
        // Stopping comes before the hold is set, so the squad gives up its current order first and
        // then holds. Releasing sends no stop: a squad that is let go keeps whatever it is doing.
        if (on) battle.stopSquad(s.id);
        battle.setSquadHold(s.id, on);
    }
}

/// Element sizes in their own metrics: pixels when the element is in pixels.
float widthOf(gui_elements::GuiElement* e) { return e->getWidth(); }
float heightOf(gui_elements::GuiElement* e) { return e->getHeight(); }

}  // namespace

// ---- states ----

void TLRPEmptyState::enter(BaseScriptBtnPanel* target)
{
    if (target) target->showAllButtons(false);
}

TLRPCommonState::TLRPCommonState(HudBattleFace& battle_, const std::string& activation, int voiceKind_)
    : battle(battle_), voiceKind(voiceKind_)
{
    // The name handed to the script state, which lays out this state's buttons on entry; states of
    // different classes may pass the same one.
    functionName = activation;
}

void TLRPCommonState::enter(BaseScriptBtnPanel* target)
{
    // The script has to lay the buttons out first, because refresh finds them by command and skips
    // those that are not there. As refresh is virtual, the most derived state sets the looks.
    SBPScriptState::enter(target);
    refresh();
}

// The result is dropped, so an order no handler knows simply does nothing. Cavalry overrides this
// method to add its own gaits after the shared orders.
void TLRPCommonState::onButton(const std::string&, int, const std::string& command) { handleOrder(command); }

// Derived states call this first and add their own orders only when it returns false. An order
// handled here has already been refreshed and spoken, so the derived handler returns at once.
bool TLRPCommonState::handleOrder(const std::string& order)
{
    // Cleared on entry so that a silent order, or one refused further down the chain, does not
    // leave the previous order's text in lastVoice.
    voice.clear();
    // Answering "handled" ends the whole chain of derived handlers, so none of them goes on to
    // touch squads when there is no player.
    if (!battle.hasLocalPlayer()) return true;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    if (order == "move" || order == "attack" || order == "rotate") {
        battle.setCursor(order);
    } else if (order == "patrol") {
        // Patrol is a switch: a second click while the patrol cursor is up puts the default cursor
        // back, whereas move, attack and rotate just set theirs again.
        battle.setCursor(battle.cursorName() == "patrol" ? "default" : "patrol");
    } else if (order == "stop") {
        for (const HudSquadInfo& s : squads) battle.stopSquad(s.id);
        voice = "stop";
    } else if (order == "defence") {
        // The button's look is the source of the toggle and refresh keeps it equal to the squads'
        // state, so it must be read before anything is changed.
        const bool on = !isButtonPressed("defence");
        holdSelection(battle, squads, on);
        // Only switching the hold on is spoken, and only when a squad is there to answer;
        // releasing it stays silent.
        if (on && !squads.empty()) voice = "defence";
    } else {
        return false;
    }
    // A virtual call: a "stop" given to a howitzer, for instance, ends in the howitzer's refresh
    // and renews its ammunition and hold-fire buttons too.
    refresh();
    sayOrder(voice);
    return true;
}

void TLRPCommonState::sayOrder(const std::string& text)
{
    if (!text.empty()) battle.sayOrder(text, voiceKind);
}

void TLRPCommonState::refresh()
{
    if (!battle.hasLocalPlayer()) return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    setButtonPressed("defence", anyHolding(squads));
}

void TLRPCommonState::setButtonPressed(const std::string& command, bool pressed)
{
    // The panel pointer may be null, as may the button's element, so a state can be refreshed
    // without its buttons; pressByPanel takes the null element.
    const BaseScriptBtnPanel::Button* button = panel ? panel->findButton(command) : nullptr;
    if (button) pressByPanel(button->element.get(), pressed);
}

namespace {

// The panel enables and shows buttons by index while the states know them by command. The first
// match wins, and -1 means no panel or no such button.
int buttonIndex(const BaseScriptBtnPanel* panel, const std::string& command)
{
    if (!panel) return -1;
    for (int i = 0; i < panel->getButtonCount(); ++i)
        if (panel->getButton(i).command == command) return i;
    return -1;
}

// True as soon as one squad has at least one bit of the mask; for a mask of several bits it does
// not ask for all of them.
bool anyWith(const std::vector<HudSquadInfo>& squads, unsigned mask)
{
    for (const HudSquadInfo& s : squads)
        if (s.flags & mask) return true;
    return false;
}

void flagSelection(HudBattleFace& battle, const std::vector<HudSquadInfo>& squads, unsigned mask, bool on)
{
    for (const HudSquadInfo& s : squads) battle.setSquadFlag(s.id, mask, on);
}

}  // namespace

void TLRPCommonState::setButtonEnabled(const std::string& command, bool enabled)
{
    if (const int i = buttonIndex(panel, command); i >= 0) panel->setButtonEnabled(i, enabled);
}

void TLRPCommonState::setButtonShown(const std::string& command, bool shown)
{
    if (const int i = buttonIndex(panel, command); i >= 0) panel->setButtonVisible(i, shown);
}

// ---- infantry ----

bool TLRPCommonSoldierState::handleOrder(const std::string& order)
{
    if (TLRPCommonPatrolState::handleOrder(order)) return true;
    if (!battle.hasLocalPlayer()) return true;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    Vector3 destination;
    // Asked before flags or gaits change, so the destination is the one the squads were heading
    // for when the button was clicked.
    const bool moving = battle.selectionDestination(destination);
    if (order == "supressive_fire") {
        const bool on = !isButtonPressed(order);
        // Running and lying exclude each other: whichever is switched on, the other is cleared for
        // the whole selection. Switching either off leaves both clear, which is the march, and
        // that is the word said.
        flagSelection(battle, squads, UF_SOLDIER_ALWAYS_RUN, false);
        flagSelection(battle, squads, UF_SOLDIER_ALWAYS_LIE, on);
        voice = on ? order : "march";
    } else if (order == "run") {
        const bool on = !isButtonPressed(order);
        flagSelection(battle, squads, UF_SOLDIER_ALWAYS_RUN, on);
        flagSelection(battle, squads, UF_SOLDIER_ALWAYS_LIE, false);
        for (const HudSquadInfo& s : squads) battle.setSquadGait(s.id, 1);
        voice = on ? order : "march";
        // Sent last, after flags and gait are in place, so that the repeated move starts at the
        // new gait. A standing selection gets no move order.
        if (moving) battle.resendMove(destination);
    } else if (order == "march") {
        // Read before the flags are touched. The lie flag is cleared only if some unit of the
        // selection is lying, and then for every selected squad.
        const bool lying = battle.selectionHasLyingUnit();
        flagSelection(battle, squads, UF_SOLDIER_ALWAYS_RUN, false);
        if (lying) flagSelection(battle, squads, UF_SOLDIER_ALWAYS_LIE, false);
        for (const HudSquadInfo& s : squads) battle.setSquadGait(s.id, 0);
        voice = "march";
        if (moving) battle.resendMove(destination);
    } else if (order == "ambush") {
        const bool on = !isButtonPressed(order);
        flagSelection(battle, squads, UF_AMBUSH, on);
        if (!on) {
            // Setting and clearing the run flag puts the squads' movement flags on their units again.
            flagSelection(battle, squads, UF_SOLDIER_ALWAYS_RUN, true);
            // The pair ends with the run flag clear, so squads that were running before the ambush
            // was called off do not run afterwards.
            flagSelection(battle, squads, UF_SOLDIER_ALWAYS_RUN, false);
        }
        voice = on ? order : "march";
    } else {
        return false;
    }
    sayOrder(voice);
    refresh();
    return true;
}

void TLRPCommonSoldierState::refresh()
{
    TLRPCommonPatrolState::refresh();
    if (!battle.hasLocalPlayer()) return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    setButtonPressed("supressive_fire", anyWith(squads, UF_SOLDIER_ALWAYS_LIE));
    setButtonPressed("run", anyWith(squads, UF_SOLDIER_ALWAYS_RUN));
    bool marching = false;
    // March is pressed when at least one squad has neither flag. A runner selected together with a
    // plain marcher therefore shows both "run" and "march" pressed, while an empty selection shows
    // neither.
    for (const HudSquadInfo& s : squads) marching = marching || !(s.flags & (UF_SOLDIER_ALWAYS_RUN | UF_SOLDIER_ALWAYS_LIE));
    setButtonPressed("march", marching);
    setButtonPressed("ambush", anyWith(squads, UF_AMBUSH));
}

bool TLRPSoldierState::handleOrder(const std::string& order)
{
    // The inherited handler also answers true without a local player, so the grenades branch below
    // is reached only with one.
    if (TLRPCommonSoldierState::handleOrder(order)) return true;
    if (order != "grenades") return false;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    // One value for the whole selection: if any squad may use grenades the button is pressed, and
    // the click then forbids them to all.
    const bool on = !isButtonPressed(order);
    flagSelection(battle, squads, UF_SOLDIER_CAN_USE_GRENADE, on);
    voice = on ? "grenades_conf_" : "grenades_den_";
    sayOrder(voice);
    refresh();
    return true;
}

void TLRPSoldierState::refresh()
{
    TLRPCommonSoldierState::refresh();
    if (!battle.hasLocalPlayer()) return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    setButtonPressed("grenades", anyWith(squads, UF_SOLDIER_CAN_USE_GRENADE));
    bool recruits = false;
    // A single squad whose template name contains "Recruit" (case matters) hides the grenades
    // button for the entire selection, even if the other squads have grenades.
    for (const HudSquadInfo& s : squads) recruits = recruits || s.templateName.find("Recruit") != std::string::npos;
    setButtonShown("grenades", !recruits);
}

// ---- officers, special soldiers ----

bool TLRPOfficerState::handleOrder(const std::string& order)
{
    // The refresh calls made inside the inherited handlers reach this class's empty override, so
    // an officer's order does not rewrite the buttons.
    if (TLRPCommonSoldierState::handleOrder(order)) return true;
    if (order != "binocular") return false;
    battle.officerBinocular();
    voice = "binocular";
    sayOrder(voice);
    refresh();
    return true;
}

bool TLRPSpecialSoldierState::handleOrder(const std::string& order)
{
    if (TLRPSoldierState::handleOrder(order)) return true;
    return order == "antipersonnel";
}

// ---- vehicles ----

void TLRPArmoredCarState::refresh()
{
    TLRPCommonPatrolState::refresh();
    if (!battle.hasLocalPlayer()) return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    // Only a vehicle that turns on the spot can be turned by order.
    bool turnsOnTheSpot = false;
    // One such vehicle enables the button for a mixed selection. The radius must be exactly zero;
    // an empty selection leaves "rotate" disabled.
    for (const HudSquadInfo& s : squads) turnsOnTheSpot = turnsOnTheSpot || s.rotateRadius == 0.0f;
    setButtonEnabled("rotate", turnsOnTheSpot);
}

TLRPBalloonState::TLRPBalloonState(HudBattleFace& battle_, const std::string& activation) : battle(battle_)
{
    functionName = activation;
}

void TLRPBalloonState::onButton(const std::string&, int, const std::string& command)
{
    if (command == "balloon" && battle.hasLocalPlayer()) battle.moveBalloons();
}

// ---- cavalry ----

void TLRPCavalryState::onButton(const std::string&, int, const std::string& command)
{
    // The shared orders go first. Since that call returns true without a local player, the gait
    // code below can rely on there being one.
    if (handleOrder(command)) return;
    if (command != "run" && command != "march") return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    // The always-lie bit is the gallop of horsemen.
    bool changed = false;
    for (const HudSquadInfo& s : squads) {
        // Taken from the copy in the list, which shows the state before this click, so it still
        // tells the old gait after the flag is set.
        const bool galloping = (s.flags & UF_SOLDIER_ALWAYS_LIE) != 0;
        if (command == "run") {
            battle.setSquadFlag(s.id, UF_SOLDIER_ALWAYS_LIE, true);
            changed = changed || !galloping;
        } else {
            battle.setSquadFlag(s.id, UF_SOLDIER_ALWAYS_LIE | UF_SOLDIER_USE_GRENADE, false);
            changed = changed || galloping;
        }
    }
    Vector3 destination;
    // The move is repeated only if some squad really changed pace, so clicking "run" at full
    // gallop does not restart the path. With one of two squads already galloping the other one
    // changes, and the move is sent again for the selection.
    if (changed && battle.selectionDestination(destination)) battle.resendMove(destination);
    refresh();
}

void TLRPCavalryState::refresh()
{
    TLRPCommonState::refresh();
    if (!battle.hasLocalPlayer()) return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    bool galloping = false;
    // The look follows the units' flags, whereas the click handler compares the squad's own flags.
    // One galloping squad presses "run" and releases "march"; with nothing selected "march" is
    // pressed.
    for (const HudSquadInfo& s : squads) galloping = galloping || (s.unitFlags & UF_SOLDIER_ALWAYS_LIE);
    setButtonPressed("run", galloping);
    setButtonPressed("march", !galloping);
}

// ---- guns ----

namespace {

// The kinds of ammunition, as AmmoDamageType numbers them.
constexpr int kFrag = 0, kArmourPiercing = 1, kSmoke = 2, kGas = 3;
// On a gun squad this bit means hold fire; it stays on the squad.
constexpr unsigned kHoldFire = UF_DEAD_AND_FALLED | UF_ROOT_ONLY;

bool anyAmmo(const std::vector<HudSquadInfo>& squads, int type)
{
    for (const HudSquadInfo& s : squads)
        if (s.ammoType == type) return true;
    return false;
}

}  // namespace

// With `compare` set, squads already on this ammunition are left alone; without it every selected
// squad gets the order again. `say` off leaves the voice text empty, as the base handler cleared
// it.
void TLRPGunState::switchAmmo(const std::string& order, int type, bool compare, bool say)
{
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    for (const HudSquadInfo& s : squads)
        if (!compare || s.ammoType != type) battle.setSquadAmmo(s.id, type);
    if (say) {
        voice = order;
        sayOrder(voice);
    }
}

void TLRPGunState::toggleHoldFire()
{
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    // Each squad flips on its own, not to a common value: with one squad holding and one free, a
    // click frees the first and makes the second hold.
    for (const HudSquadInfo& s : squads) {
        const bool holding = (s.flags & UF_DEAD_AND_FALLED) != 0;
        if ((s.flags & UF_IN_ATTACK) && !holding) battle.stopSquad(s.id);
        // Both bits are written together, but the state is read back from UF_DEAD_AND_FALLED
        // alone, here and in refreshHoldFire, so they must stay paired.
        battle.setSquadFlag(s.id, kHoldFire, !holding);
    }
}

// Fragmentation is common to its callers; the flag picks whether the second button is
// armour-piercing or gas. A mixed selection can press both, and the smoke button's look is not set
// here.
void TLRPGunState::refreshAmmo(bool armourPiercing)
{
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    setButtonPressed("ammo_ofg", anyAmmo(squads, kFrag));
    if (armourPiercing) setButtonPressed("ammo_bb", anyAmmo(squads, kArmourPiercing));
    else setButtonPressed("ammo_gas", anyAmmo(squads, kGas));
}

void TLRPGunState::refreshHoldFire()
{
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    // "noattack" is pressed only when no selected squad is free to fire, so a mixed selection
    // shows it released. An empty selection shows it pressed.
    bool freeToFire = false;
    for (const HudSquadInfo& s : squads) freeToFire = freeToFire || !(s.flags & UF_DEAD_AND_FALLED);
    setButtonPressed("noattack", !freeToFire);
}

void TLRPGunState::disable(std::initializer_list<const char*> commands)
{
    // This only switches off. Callers run it after the inherited refresh, and again at each
    // refresh, so the buttons stay disabled whatever the layout script set.
    for (const char* command : commands) setButtonEnabled(command, false);
}

bool TLRPAntiTankState::handleOrder(const std::string& order)
{
    if (TLRPGunState::handleOrder(order)) return true;
    if (order == "ammo_ofg") switchAmmo(order, kFrag, true, true);
    else if (order == "ammo_bb") switchAmmo(order, kArmourPiercing, true, true);
    else return false;
    refresh();
    return true;
}

void TLRPAntiTankState::refresh()
{
    TLRPGunState::refresh();
    if (!battle.hasLocalPlayer()) return;
    refreshAmmo(true);
    disable({"move", "attack", "rotate"});
}

bool TLRPCannonState::handleOrder(const std::string& order)
{
    if (TLRPGunState::handleOrder(order)) return true;
    // Returning true marks these orders as taken although no squad is touched; only the looks are
    // refreshed, and nothing is said.
    if (order != "ammo_ofg" && order != "ammo_smoke" && order != "zeroin") return false;
    refresh();
    return true;
}

void TLRPCannonState::refresh()
{
    TLRPGunState::refresh();
    if (battle.hasLocalPlayer()) disable({"move", "attack", "rotate"});
}

bool TLRPHowitzerState::handleOrder(const std::string& order)
{
    if (TLRPGunState::handleOrder(order)) return true;
    if (order == "ammo_ofg") switchAmmo(order, kFrag, true, true);
    else if (order == "ammo_smoke") switchAmmo(order, kSmoke, true, true);
    else if (order == "ammo_gas") switchAmmo(order, kGas, true, true);
    else if (order == "noattack") toggleHoldFire();
    else if (order != "zeroin") return false;
    refresh();
    return true;
}

void TLRPHowitzerState::refresh()
{
    TLRPGunState::refresh();
    if (!battle.hasLocalPlayer()) return;
    refreshAmmo(false);
    refreshHoldFire();
    // Depends on the battle and not on the selected squads, so the gas button comes and goes for
    // all howitzers alike.
    setButtonShown("ammo_gas", battle.gasShellsAvailable());
    // Unlike the mortar and anti-tank panels, "move" is not disabled here.
    disable({"attack", "rotate"});
}

bool TLRPJetVolleyCannonState::handleOrder(const std::string& order)
{
    if (TLRPGunState::handleOrder(order)) return true;
    if (order != "ammo_ofg" && order != "ammo_smoke") return false;
    refresh();
    return true;
}

bool TLRPMortarState::handleOrder(const std::string& order)
{
    if (TLRPGunState::handleOrder(order)) return true;
    // Neither compared nor spoken: each squad gets the ammunition order even if it already fires
    // that type, and lastVoice stays empty.
    if (order == "ammo_ofg") switchAmmo(order, kFrag, false, false);
    else if (order == "ammo_gas") switchAmmo(order, kGas, false, false);
    else if (order == "noattack") toggleHoldFire();
    else return false;
    refresh();
    return true;
}

void TLRPMortarState::refresh()
{
    TLRPGunState::refresh();
    if (!battle.hasLocalPlayer()) return;
    refreshAmmo(false);
    refreshHoldFire();
    setButtonShown("ammo_gas", battle.gasShellsAvailable());
    disable({"move", "attack", "rotate"});
}

bool TLRPTruckAAGunState::handleOrder(const std::string& order)
{
    if (TLRPGunState::handleOrder(order)) return true;
    if (order != "airfire") return false;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    // Not a switch: every click orders one more volley from each selected squad, and no button
    // look is kept for it.
    for (const HudSquadInfo& s : squads) battle.squadAirFire(s.id);
    voice = order;
    sayOrder(voice);
    refresh();
    return true;
}

// ---- machine guns ----

bool TLRPMachinegunState::handleOrder(const std::string& order)
{
    if (TLRPCommonState::handleOrder(order)) return true;
    if (order != "ambush") return false;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    // Only the ambush bit changes. Unlike the infantry's ambush it is silent and does not touch
    // the run flag.
    flagSelection(battle, squads, UF_AMBUSH, !isButtonPressed(order));
    refresh();
    return true;
}

void TLRPMachinegunState::refresh()
{
    TLRPCommonState::refresh();
    if (!battle.hasLocalPlayer()) return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    setButtonPressed("ambush", anyWith(squads, UF_AMBUSH));
    for (const char* fixed : {"move", "attack", "rotate"}) setButtonEnabled(fixed, false);
}

// A missing panel, button or element reads as not pressed, so a toggle order given without its
// button always switches on.
bool TLRPCommonState::isButtonPressed(const std::string& command) const
{
    const BaseScriptBtnPanel::Button* button = panel ? panel->findButton(command) : nullptr;
    return button && button->element && button->element->isPressed();
}

// ---- panel ----

const int TLRightPanel::kStateButtons;

TLRightPanel::TLRightPanel(HudBattleFace& battle_)
    : BaseScriptBtnPanel("tl_right_panel", "tl_right_panel_minimized", "tl_right_panel_minimized_maximize",
                         "tl_right_empty_minimize", "TL_RightPanelOvl", "Data\\LuaScripts\\TacticLevel\\tl_right_panel.lua",
                         "tl_right_btn", kStateButtons),
      battle(battle_)
{
    // The static makes the binding happen once per process, however many times the panel is built.
    static const bool bound = bindVerboseClass<TLRightPanel>("TLRightPanel");
    (void)bound;
    // The keys are the squads' panel types, plus the empty key for no selection. Several keys may
    // share a class and a script function, but each owns its own state object.
    states[""] = std::make_unique<TLRPEmptyState>();
    states["empty"] = std::make_unique<TLRPEmptyState>();
    states["common"] = std::make_unique<TLRPCommonState>(battle, "activate_common");
    states["common_patrol"] = std::make_unique<TLRPCommonPatrolState>(battle, "activate_common_patrol");
    states["common_soldier"] = std::make_unique<TLRPCommonSoldierState>(battle, "activate_soldier_common");
    states["flamer"] = std::make_unique<TLRPCommonSoldierState>(battle, "activate_soldier_common");
    states["officer"] = std::make_unique<TLRPOfficerState>(battle, "activate_officer");
    states["soldier"] = std::make_unique<TLRPSoldierState>(battle, "activate_soldier");
    states["special"] = std::make_unique<TLRPSoldierState>(battle, "activate_soldier");
    states["tank"] = std::make_unique<TLRPTankState>(battle, "activate_tank");
    states["antiair"] = std::make_unique<TLRPTruckAAGunState>(battle, "activate_truck_aagun");
    states["reactiv"] = std::make_unique<TLRPJetVolleyCannonState>(battle, "activate_jet_cannon");
    states["machine_gun"] = std::make_unique<TLRPMachinegunState>(battle, "activate_machinegun");
    states["mortar"] = std::make_unique<TLRPMortarState>(battle, "activate_mortar");
    states["howitzer"] = std::make_unique<TLRPHowitzerState>(battle, "activate_howitzer");
    states["anti_tank_cannon"] = std::make_unique<TLRPAntiTankState>(battle, "activate_antitank_cannon");
    states["cannon"] = std::make_unique<TLRPCannonState>(battle, "activate_cannon");
    states["cavalry"] = std::make_unique<TLRPCavalryState>(battle, "activate_cavalry");
    states["ballone"] = std::make_unique<TLRPBalloonState>(battle, "activate_balloon");
    // Only a raw pointer is handed to the base; the map keeps ownership, so an entry must not be
    // replaced while its state is current.
    setState(states[""].get());
    for (const char* name : kOrderButtons)
        if (gui_elements::ButtonGuiElement* button = orderButton(name)) button->ActionTarget::addListener(this);
}

TLRightPanel::~TLRightPanel()
{
    // Found by name again, so a button that has gone since construction is skipped and no stale
    // pointer is used.
    for (const char* name : kOrderButtons)
        if (gui_elements::ButtonGuiElement* button = orderButton(name)) button->ActionTarget::removeListener(this);
    // The base must let go of the current state before the map destroys it, or it would be left
    // with a dangling pointer.
    setState(nullptr);
    states.clear();
}

SBPBaseState* TLRightPanel::findState(const std::string& key) const
{
    auto it = states.find(key);
    return it == states.end() ? nullptr : it->second.get();
}

void TLRightPanel::setStateByName(const std::string& key)
{
    // The subscript stores an empty entry for an unknown key. That is harmless to findState, which
    // answers null for it just as for a key that is absent.
    SBPBaseState* state = states[key].get();  // an unknown key is entered with no state
    setState(state);
}

void TLRightPanel::update()
{
    // The order buttons are set first, then the state is picked for the present selection, and the
    // slide comes last.
    refreshOrderButtons();
    followSelection();
    step(false);
}

namespace {

bool footSoldierKey(const std::string& key)
{
    return key == "common_soldier" || key == "flamer" || key == "soldier" || key == "special" || key == "officer";
}

}  // namespace

// Two howitzers give "howitzer", a soldier with an officer gives "common_soldier", and a soldier
// with a tank gives "common". Add a new infantry key to footSoldierKey too, or its mixtures fall
// back to "common".
std::string TLRightPanel::stateKeyFor(const std::vector<HudSquadInfo>& squads) const
{
    if (squads.empty()) return std::string();
    const std::string& first = squads.front().panelType;
    bool same = true, foot = true;
    for (const HudSquadInfo& s : squads) {
        same = same && s.panelType == first;
        foot = foot && footSoldierKey(s.panelType);
    }
    // The lookup guards against a type with no state. Such a type is not a foot soldier's key
    // either, so it ends as "common", as does an empty type.
    if (same && !first.empty() && findState(first)) return first;
    return foot ? "common_soldier" : "common";
}

void TLRightPanel::followSelection()
{
    if (!battle.hasLocalPlayer()) return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    std::vector<uint32_t> ids;
    ids.reserve(squads.size());
    for (const HudSquadInfo& s : squads) ids.push_back(s.id);
    // A new selection enters its state afresh, so its buttons are laid out and follow its squads.
    std::string key = stateKeyFor(squads);
    // Ids are compared in order, so the same squads listed differently count as a new selection.
    // The key is compared as well, since a squad's type may change under an unchanged id. At the
    // start both are empty, matching the empty state the constructor entered.
    if (ids == pickedFor && key == picked) return;
    pickedFor = std::move(ids);
    picked = std::move(key);
    setStateByName(picked);
}

void TLRightPanel::refreshOrderButtons()
{
    if (!battle.hasLocalPlayer()) return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    for (const char* name : kOrderButtons)
        if (gui_elements::ButtonGuiElement* button = orderButton(name)) button->setVisible(!squads.empty());
    // Rewritten every frame from the squads, so a hold set or released by the "defence" order
    // shows on this button as well.
    pressByPanel(orderButton(kHold), anyHolding(squads));
}

void TLRightPanel::actionPerformed(ActionEvent* event)
{
    if (!event || !battle.hasLocalPlayer()) return;
    const std::string name = event->command;
    if (name == kAttack) {
        battle.setCursor("attack");
    } else if (name == kGo) {
        battle.setCursor("move");
    } else if (name == kHold) {
        gui_elements::ButtonGuiElement* hold = orderButton(kHold);
        // Without the button the order always switches hold on.
        const bool on = !(hold && hold->isPressed());
        std::vector<HudSquadInfo> squads;
        battle.selectedSquads(squads);
        holdSelection(battle, squads, on);
        // Shows the new look at once; the next refreshOrderButtons derives it from the squads
        // again, so with nothing selected the press does not last.
        pressByPanel(hold, on);
    } else if (name == kStop) {
        std::vector<HudSquadInfo> squads;
        battle.selectedSquads(squads);
        for (const HudSquadInfo& s : squads) battle.stopSquad(s.id);
    }
    // Passed on for every command, the four handled above included, so the base can serve its own
    // and the numbered buttons.
    BaseScriptBtnPanel::actionPerformed(event);
}

bool TLRightPanel::step(bool immediate)
{
    // When the base reports false the timer is left where it is; it is moved only on steps the
    // base reports as true.
    if (!BaseScriptBtnPanel::step(immediate)) return false;
    gui_elements::GuiElement* timer = gui_elements::findGameElement("tl_timer_panel");
    // The timer rides on whichever element stands for the panel now, the small one while collapsed
    // and the full one otherwise.
    gui_elements::GuiElement* panelElement = hasPanelFlag(HSP_COLLAPSED) ? getCollapsedElement() : getMainElement();
    if (!timer || !panelElement) return true;
    // The timer's bottom edge meets the panel's top: with the panel at 500 and a timer 40 high,
    // its top is 460.
    timer->setTop(panelElement->getTop() - heightOf(timer));
    timer->setHorizontalAlignment(gui_elements::GHA_CENTER);
    // Lines up the right edges: a panel at 800 and 200 wide with a timer 120 wide puts the timer
    // at 880, and both end at 1000.
    timer->setLeft(panelElement->getLeft() + widthOf(panelElement) - widthOf(timer));
    return true;
}
