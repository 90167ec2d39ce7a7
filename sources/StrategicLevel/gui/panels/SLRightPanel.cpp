/** @file SLRightPanel.cpp The right panel's states: empty, city, fortification and person, and their buttons' actions. */
#include "StrategicLevel/gui/panels/SLRightPanel.h"

#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/panels/SLBuyPerson.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/gui/panels/SLRPTechState.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "engine/script/LuaText.h"
#include "gui/game/SLQuestManager.h"
#include "gui/widgets/ButtonGuiElement.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Fills the right panel's pages and carries out their button presses. SLRightPanel owns the four
// page states and picks one by kind; the city state owns a fifth, the tech state, and switches to
// it itself. On each page onButton acts on the selected city, fortification or person, and
// update() brings the buttons back in line with that object. Orders that need a yes from the
// player are handed to a message box as Lua text.
constexpr const char* kTechActions[] = {"tech_basic", "tech_1", "tech_2", "tech_3", "tech_4"};
// Entry j belongs to kTechActions[j]. techAge returns that index and onButton uses it here, so
// both tables need the same order, and the loop in techAge must cover their length.
constexpr const char* kTechFunctions[] = {"Activate_techB", "Activate_tech1", "Activate_tech2", "Activate_tech3", "Activate_tech4"};

bool tutorialRuns()
{
    const SLQuestManager* quests = SLQuestManager::getInstance();
    return quests && quests->isTutorialMode();
}

gui_elements::ButtonGuiElement* buttonOf(const BaseScriptBtnPanel& panel, int index) { return panel.getButton(index).element.get(); }

void setAutoChange(gui_elements::ButtonGuiElement* button, bool on)
{
    // A null button is passed over, so callers can hand on the result of buttonOf unchecked.
    if (button) button->setParameter("auto_change", on ? "true" : "false");
}

void setPressed(gui_elements::ButtonGuiElement* button, bool on)
{
    if (button) button->setPressed(on);
}

}  // namespace

// --- empty

void SLRPEmptyState::enter(BaseScriptBtnPanel* target)
{
    if (target) target->showAllButtons(false);
}

// --- city

SLRPCityState::SLRPCityState() : hireDialog(std::make_unique<SLBuyPerson>()), techState(std::make_unique<SLRPTechState>())
{
    functionName = "Activate_city";
}
SLRPCityState::~SLRPCityState() = default;

// The index in kTechActions serves as the age: "tech_basic" gives 0, "tech_3" gives 3, and an
// action that opens no age gives -1.
int SLRPCityState::techAge(const std::string& action)
{
    for (int j = 0; j < 5; ++j)
        if (action == kTechActions[j]) return j;
    return -1;
}

void SLRPCityState::enter(BaseScriptBtnPanel* target)
{
    SBPScriptState::enter(target);
    update();
}

void SLRPCityState::update()
{
    if (!panel) return;
    // Stays 0 when the player's science cannot be found, so only "tech_basic" is left open.
    int reachable = 0;
    if (SLPanelsFace::get().isDebugMode()) {
        // Above the highest age index, 4, so no age button is disabled.
        reachable = 5;
    } else if (const SLSciences* sciences = SLSciences::getInstance()) {
        // The smaller of the two ages counts: with a current age of 3 and a last age of 2,
        // "tech_3" and "tech_4" are disabled.
        if (const SLScience* science = sciences->getScience(GetLocalPlayerId()))
            reachable = std::min(science->getCurrentAge(), science->getLastAge());
    }
    const SLMiddlePanel* middle = SLMiddlePanel::getInstance();
    const bool squadsPicked = middle && middle->getArmyInfo() && middle->getArmyInfo()->hasSelection();
    for (int i = 0; i < panel->getButtonCount(); ++i) {
        const BaseScriptBtnPanel::Button& b = panel->getButton(i);
        if (b.command.empty()) continue;
        const int age = techAge(b.command);
        // This pass only disables age buttons; it doesn't enable those within reach.
        if (age >= 0 && reachable < age) {
            panel->setButtonEnabled(i, false);
            // Ages count from 1 in the text keys, so "tech_3", with age 3, gets the ending
            // "_NEED_AGE4".
            if (b.element) b.element->setToolTip(GetString(b.toolTipKey + "_NEED_AGE" + std::to_string(age + 1)));
        }
        if (b.command == "dismiss_squad") panel->setButtonEnabled(i, squadsPicked);
    }
}

void SLRPCityState::onButton(const std::string& elementName, int index, const std::string& action)
{
    SBPScriptState::onButton(elementName, index, action);
    if (action == "person") {
        hireDialog->show(true);
        return;
    }
    const int age = techAge(action);
    if (age >= 0) {
        // One tech state serves all five ages, so the function name and the way back have to be
        // set before the panel switches to it.
        techState->functionName = kTechFunctions[age];
        techState->previousState = this;
        if (panel) panel->setState(techState.get());
        return;
    }
    if (action == "dismiss_squad") {
        const int city = SLHudFace::get().getSelectedCity();
        if (city < 0) return;
        // LuaQuote keeps a city name with quotes in it a single Lua string. The command goes to
        // the message box tied to its "Yes" button, so nothing is dismissed in this method itself.
        const std::string lua = "sl_get_city(" + ScriptMgr::LuaQuote(SLCityFace::get().getCityName(city)) + "):dismiss_selected_squads()";
        SLPlayerGuiFace::get().showMessageBox("IDS_SquadsDismissConfirmation", "MsgBox/Yes|" + lua);
    }
}

// --- fortification

void SLRPFortState::update()
{
    const SLFortification* fortification = SLHudFace::get().getSelectedFortification();
    if (!fortification || !panel) return;
    for (int i = 0; i < panel->getButtonCount(); ++i) {
        if (panel->getButton(i).command != "guard_mode") continue;
        // The button mirrors the fortification: pressed while guard mode is on, with auto_change
        // set to the opposite.
        setPressed(buttonOf(*panel, i), fortification->IsGuardModeOn);
        setAutoChange(buttonOf(*panel, i), !fortification->IsGuardModeOn);
    }
}

void SLRPFortState::onButton(const std::string& elementName, int index, const std::string& action)
{
    SBPScriptState::onButton(elementName, index, action);
    SLFortification* fortification = SLHudFace::get().getSelectedFortification();
    if (!fortification || !panel || action != "guard_mode") return;
    const bool was = fortification->IsGuardModeOn;
    fortification->IsGuardModeOn = !was;
    // The old mode is the opposite of the new one, so this writes the same value that update()
    // would. The index is checked first because it comes from the caller.
    if (index >= 0 && index < panel->getButtonCount()) setAutoChange(buttonOf(*panel, index), was);
}

// --- person

SLPerson* SLRPPersonState::person()
{
    const SLPersonManager* persons = SLPersonManager::getInstance();
    // With several persons selected the page acts on the first one only; a negative id means that
    // none is selected.
    const int id = SLHudFace::get().getFirstSelectedPerson();
    return persons && id >= 0 ? persons->getPerson(id) : nullptr;
}

void SLRPPersonState::onButton(const std::string& elementName, int index, const std::string& action)
{
    SBPScriptState::onButton(elementName, index, action);
    SLPanelsFace& shell = SLPanelsFace::get();
    // Kept as a copy, because the pending order is cleared below and its text is still compared
    // afterwards.
    const std::string pending = shell.getPendingOrder();
    // A press on this page drops a waiting move or attack, even when no person is selected. With
    // "move" waiting, "attack" clears it and then becomes the waiting order itself, while "stop"
    // clears it and halts the person.
    if (pending == "move" || pending == "attack") {
        shell.setPendingOrder("");
        shell.resetControlState();
        if (action == pending) return;  // the order's button again cancels it
    }
    SLPerson* p = person();
    if (!p || action == "back") return;
    // Stays null for an index out of range, which setAutoChange accepts.
    gui_elements::ButtonGuiElement* button = panel && index >= 0 && index < panel->getButtonCount() ? buttonOf(*panel, index) : nullptr;
    if (action == "stop") {
        p->stop();
    } else if (action == "set_main_person") {
        if (SLPlayer* owner = p->getPlayer()) owner->setMainPerson(p);
    } else if (action == "dismiss_person") {
        const std::string lua = "sl_get_player(" + std::to_string(p->getPlayerId()) + "):discharge_person(" + ScriptMgr::LuaQuote(p->getKey()) + ")";
        // The question differs when the person leads squads. The discharge itself is Lua text tied
        // to "Yes", as with the dismissal of squads in a city.
        SLPlayerGuiFace::get().showMessageBox(p->hasSquads() ? "IDS_CNF_OnGeneralDismiss" : "IDS_CNF_OnPersonDismiss", "MsgBox/Yes|" + lua);
    } else if (action == "fortification") {
        // Read before anything changes, since it decides both the button's parameter and whether
        // the press starts or cancels the work.
        const bool building = p->hasFlag(SLPerson::FlagFortBuilding);
        setAutoChange(button, building);
        if (p->hasSquads()) {
            if (!building) {
                // The person is halted only if the work has really begun; after a refused start he
                // keeps moving.
                if (p->startFortification()) p->stop();
            } else {
                p->cancelFortification();
            }
        }
        SLHudFace::get().updateMainBar();
    } else if (action == "guard_mode") {
        const bool was = p->hasFlag(SLPerson::FlagGuard);
        p->setFlag(SLPerson::FlagGuard, !was);
        setAutoChange(button, was);
    } else if (action == "move" || action == "attack") {
        // The order is only noted here; the next press on this page finds it again through
        // getPendingOrder.
        shell.setPendingOrder(action);
    }
}

void SLRPPersonState::update()
{
    const SLPerson* p = person();
    if (!p || !panel) return;
    const bool atSea = p->isSeaMode();
    for (int i = 0; i < panel->getButtonCount(); ++i) {
        const std::string& action = panel->getButton(i).command;
        gui_elements::ButtonGuiElement* button = buttonOf(*panel, i);
        if (action == "move" || action == "stop") {
            panel->setButtonEnabled(i, !atSea);
        } else if (action == "attack") {
            // The armies tell whether the person has squads; which of them walk on land they do not.
            panel->setButtonEnabled(i, !atSea && p->hasSquads());
        } else if (action == "set_main_person") {
            // Only a person with the "Leader" profession who is not the main one yet can be
            // chosen.
            panel->setButtonEnabled(i, !p->isMainPerson() && p->getAbilities().hasProfession("Leader"));
        } else if (action == "fortification") {
            if (!p->getAbilities().hasProfession("General")) {
                // Hidden rather than disabled for anyone but a general; the line further down that
                // shows the button brings it back once a general is selected.
                panel->setButtonVisible(i, false);
                continue;
            }
            if (tutorialRuns() && SLPanelsFace::get().isQuestGlobalParamSet("disable_fortification")) {
                panel->setButtonEnabled(i, false);
                return;  // the buttons after it keep their state for this pass
            }
            panel->setButtonVisible(i, true);
            const int cost = int(slcvars::ai_slFortIndustryCost->getFloat());
            // Set on each pass, so the tool tip follows a changed cost setting and replaces the
            // cancel text left from work that has ended.
            if (button) button->setToolTip(GetSpecString("IDS_HINT_FortificationBtn", std::to_wstring(cost), L"", L""));
            const bool building = p->hasFlag(SLPerson::FlagFortBuilding);
            const SLPlayer* owner = p->getPlayer();
            // Work under way needs no check of cost or permission, so it can still be cancelled by
            // a player who could not afford to start it. At sea the button is disabled in both
            // cases, and a person without an owner cannot start.
            if ((building || (p->canStartFortification() && owner && owner->canAffordFortification())) && !atSea) {
                setPressed(button, building);
                setAutoChange(button, !building);
                if (building && button) button->setToolTip(GetString("IDS_HINT_CANCEL_FORTIFICATION_BUILDING"));
                // During a tutorial a disabled button is left disabled, even if the person could
                // build.
                if (button && !button->isEnabled() && !tutorialRuns()) panel->setButtonEnabled(i, true);
            } else {
                panel->setButtonEnabled(i, false);
            }
        } else if (action == "guard_mode") {
            const bool guard = p->hasFlag(SLPerson::FlagGuard);
            panel->setButtonEnabled(i, !atSea && p->hasSquads());
            setPressed(button, guard);
            setAutoChange(button, !guard);
        }
    }
}

// --- panel

SLRightPanel::SLRightPanel()
    : BaseScriptBtnPanel("sl_right_panel", "sl_right_panel_minimized", "sl_right_panel_maximizing", "sl_right_minimizing",
                         "ST_RightPanelOvl", kScript, "sl_right_btn_", kButtons),
      empty(std::make_unique<SLRPEmptyState>()),
      city(std::make_unique<SLRPCityState>()),
      personState(std::make_unique<SLRPPersonState>()),
      fort(std::make_unique<SLRPFortState>())
{
    // Names the base class's setState, which takes a state pointer; this class's own setState
    // takes a kind.
    BaseScriptBtnPanel::setState(empty.get());
    for (int i = 0; i < getButtonCount(); ++i)
        if (gui_elements::ButtonGuiElement* b = getButton(i).element.get()) b->setToolTipListener(&toolTips);
}

SLRightPanel::~SLRightPanel()
{
    // The listener is a member of this panel and the buttons point to it, so it is taken off
    // before it goes.
    for (int i = 0; i < getButtonCount(); ++i)
        if (gui_elements::ButtonGuiElement* b = getButton(i).element.get()) b->setToolTipListener(nullptr);
    // The base panel lets go of its current state before the states are deleted, or it would be
    // left with a dangling pointer. Deleting the city state also deletes the tech state, which may
    // be the current one.
    BaseScriptBtnPanel::setState(nullptr);
    fort.reset();
    personState.reset();
    city.reset();
    empty.reset();
}

void SLRightPanel::setState(int kind)
{
    // The tech page is set through the base panel and leaves currentKind at KindCity. Asking for
    // KindCity again therefore returns here and doesn't throw the player back from the tech page
    // to the city page.
    if (kind == currentKind) return;
    switch (kind) {
    case KindEmpty: BaseScriptBtnPanel::setState(empty.get()); break;
    case KindPerson: {
        BaseScriptBtnPanel::setState(personState.get());
        const SLPersonManager* persons = SLPersonManager::getInstance();
        const int id = SLHudFace::get().getFirstSelectedPerson();
        const SLPerson* p = persons && id >= 0 ? persons->getPerson(id) : nullptr;
        // Comes after the switch of state, so that entering the page cannot undo it. The index
        // counts from 0, which makes this the fifth button. The quest person's flag is read once,
        // at the switch.
        if (tutorialRuns() || (p && p->hasFlag(SLPerson::FlagQuestPerson))) setButtonEnabled(4, false);
        break;
    }
    case KindCity: BaseScriptBtnPanel::setState(city.get()); break;
    case KindFortification: BaseScriptBtnPanel::setState(fort.get()); break;
    default: break;
    }
    currentKind = kind;
}

void SLRightPanel::actionPerformed(ActionEvent* event) { BaseScriptBtnPanel::actionPerformed(event); }

gui_elements::GuiElement* SLRightPanel::TTListener::getToolTipElement(gui_elements::GuiElement* element)
{
    SLRPTechState* tech = SLRPTechState::getInstance();
    // Hints are made only while the tech page is the panel's current state; on the other pages
    // null leaves the plain tool tip.
    if (!element || !tech || owner.getState() != tech) return nullptr;
    // The number is taken from the element's name: "sl_right_btn_7" gives 7, which getButtonHint
    // turns into index 6. A name without a usable number falls outside the range and gets no hint.
    const int number = slgui::indexAfterLastUnderscore(element->getName());
    return number >= 1 && number <= kButtons ? tech->getButtonHint(number) : nullptr;
}
