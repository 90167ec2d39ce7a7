/** @file TLRightPanel.cpp The right orders panel: its four order buttons, its slide with the timer panel, its states. */
#include "tacticlevel/hud/TLRightPanel.h"

#include <vector>

#include "gui/GuiEvents.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "tacticlevel/hud/TLMiddlePanel.h"

namespace {

const char* const kAttack = "tl_right_panel_btn_attack";
const char* const kGo = "tl_right_panel_btn_go";
const char* const kHold = "tl_right_panel_btn_hold";
const char* const kStop = "tl_right_panel_btn_stop";
const char* const kOrderButtons[] = {kAttack, kGo, kHold, kStop};

gui_elements::ButtonGuiElement* orderButton(const char* name)
{
    return gui_elements::findGameElement<gui_elements::ButtonGuiElement>(name);
}

// Only the panel sets the pressed look: a click must not toggle it behind the panel's back.
void pressByPanel(gui_elements::ButtonGuiElement* button, bool pressed)
{
    if (!button) return;
    button->setAutoChange(false);
    button->setPressed(pressed);
}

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
    functionName = activation;
}

void TLRPCommonState::enter(BaseScriptBtnPanel* target)
{
    SBPScriptState::enter(target);
    refresh();
}

void TLRPCommonState::onButton(const std::string&, int, const std::string& command) { handleOrder(command); }

bool TLRPCommonState::handleOrder(const std::string& order)
{
    voice.clear();
    if (!battle.hasLocalPlayer()) return true;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    if (order == "move" || order == "attack" || order == "rotate") {
        battle.setCursor(order);
    } else if (order == "patrol") {
        battle.setCursor(battle.cursorName() == "patrol" ? "default" : "patrol");
    } else if (order == "stop") {
        for (const HudSquadInfo& s : squads) battle.stopSquad(s.id);
        voice = "stop";
    } else if (order == "defence") {
        const bool on = !isButtonPressed("defence");
        holdSelection(battle, squads, on);
        if (on && !squads.empty()) voice = "defence";
    } else {
        return false;
    }
    refresh();
    return true;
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
    const BaseScriptBtnPanel::Button* button = panel ? panel->findButton(command) : nullptr;
    if (button) pressByPanel(button->element.get(), pressed);
}

bool TLRPCommonState::isButtonPressed(const std::string& command) const
{
    const BaseScriptBtnPanel::Button* button = panel ? panel->findButton(command) : nullptr;
    return button && button->element && button->element->isPressed();
}

// ---- panel ----

TLRightPanel::TLRightPanel(HudBattleFace& battle_)
    : BaseScriptBtnPanel("tl_right_panel", "tl_right_panel_minimized", "tl_right_panel_minimized_maximize",
                         "tl_right_empty_minimize", "TL_RightPanelOvl", "Data\\LuaScripts\\TacticLevel\\tl_right_panel.lua",
                         "tl_right_btn", 0),
      battle(battle_)
{
    states[""] = std::make_unique<TLRPEmptyState>();
    states["empty"] = std::make_unique<TLRPEmptyState>();
    states["common"] = std::make_unique<TLRPCommonState>(battle, "activate_common");
    states["common_patrol"] = std::make_unique<TLRPCommonPatrolState>(battle, "activate_common_patrol");
    setState(states[""].get());
    for (const char* name : kOrderButtons)
        if (gui_elements::ButtonGuiElement* button = orderButton(name)) button->ActionTarget::addListener(this);
}

TLRightPanel::~TLRightPanel()
{
    for (const char* name : kOrderButtons)
        if (gui_elements::ButtonGuiElement* button = orderButton(name)) button->ActionTarget::removeListener(this);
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
    SBPBaseState* state = states[key].get();  // an unknown key is entered with no state
    setState(state);
}

void TLRightPanel::update()
{
    refreshOrderButtons();
    step(false);
}

void TLRightPanel::refreshOrderButtons()
{
    if (!battle.hasLocalPlayer()) return;
    std::vector<HudSquadInfo> squads;
    battle.selectedSquads(squads);
    for (const char* name : kOrderButtons)
        if (gui_elements::ButtonGuiElement* button = orderButton(name)) button->setVisible(!squads.empty());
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
        const bool on = !(hold && hold->isPressed());
        std::vector<HudSquadInfo> squads;
        battle.selectedSquads(squads);
        holdSelection(battle, squads, on);
        pressByPanel(hold, on);
    } else if (name == kStop) {
        std::vector<HudSquadInfo> squads;
        battle.selectedSquads(squads);
        for (const HudSquadInfo& s : squads) battle.stopSquad(s.id);
    }
    BaseScriptBtnPanel::actionPerformed(event);
}

bool TLRightPanel::step(bool immediate)
{
    if (!BaseScriptBtnPanel::step(immediate)) return false;
    gui_elements::GuiElement* timer = gui_elements::findGameElement("tl_timer_panel");
    gui_elements::GuiElement* panelElement = hasPanelFlag(HSP_COLLAPSED) ? getCollapsedElement() : getMainElement();
    if (!timer || !panelElement) return true;
    timer->setTop(panelElement->getTop() - heightOf(timer));
    timer->setHorizontalAlignment(gui_elements::GHA_CENTER);
    timer->setLeft(panelElement->getLeft() + widthOf(panelElement) - widthOf(timer));
    return true;
}
