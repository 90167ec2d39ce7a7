/** @file CSLMainBar.cpp The main bar's buttons, texts and balance blink. */
#include "StrategicLevel/gui/panels/CSLMainBar.h"

#include "StrategicLevel/diplomacy/windows/SLDiplomacyGUI.h"
#include "StrategicLevel/diplomacy/windows/SLStatisticsGUI.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/country/SLMyCountryGUI.h"
#include "StrategicLevel/gui/panels/SLPanelsFace.h"
#include "StrategicLevel/gui/panels/SLResourceBalanceGUI.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/players/windows/SLSciencePanel.h"
#include "core/config/CVar.h"
#include "gui/GuiElement.h"
#include "gui/game/ControlGroups.h"
#include "gui/game/SLQuestManager.h"

#include <algorithm>

namespace {

// Routes the clicks on the bar's named elements through one handler, actionPerformed, which picks
// the branch by the event's command name and calls the window or the shell behind it. The radio
// groups record only which button looks pressed: the handler never selects a speed itself, that
// goes through selectSpeedButton. Elements are looked up by name at each use and a missing one is
// skipped, so the text setters and handlers work with part of the layout absent. The balance
// button combines a radio state, an enabled state and a light, and setBalanceButton keeps the
// three in step.
constexpr const char* kButtons[] = {"sl_mb/menu",  "sl_mb/diplomacy", "sl_mb/state", "sl_mb/science", "sl_mb/statistics",
                                    "sl_mb/stop",  "sl_mb/play",      "sl_mb/ffwd",  "sl_mb/fffwd",   "sl_mb/balance"};
// Stop shares one group with the three speeds, so selecting it replaces the selected speed;
// previousSpeed is what still knows the replaced name.
constexpr const char* kSpeedButtons[] = {"sl_mb/stop", "sl_mb/play", "sl_mb/ffwd", "sl_mb/fffwd"};
constexpr const char* kBalance = "sl_mb/balance";
constexpr const char* kEmpty = "sl_mb/empty";
constexpr uint32_t kBlinkPeriodMs = 500;

void setNumber(const char* name, int value)
{
    if (gui_elements::GuiElement* e = slgui::element(name)) e->setCaption(std::to_wstring(value));
}

}  // namespace

CSLMainBar::CSLMainBar()
    : speedGroup(std::make_unique<RadioBtnContainer>()), balanceGroup(std::make_unique<RadioBtnContainer>())
{
    // The destructor walks the same array to unregister, so a button listed here gets both halves.
    for (const char* name : kButtons) slgui::listenActions(name, this, true);
    for (const char* name : kSpeedButtons) speedGroup->addButton(name);
    speedGroup->select("sl_mb/play");
    balanceGroup->addButton(kBalance);
    balanceGroup->addButton(kEmpty);
    balanceGroup->select(kBalance);
    slgui::showOverlay(kOverlay, true);
}

CSLMainBar::~CSLMainBar()
{
    for (const char* name : kButtons) slgui::listenActions(name, this, false);
    slgui::showOverlay(kOverlay, false);
    balanceGroup.reset();
    speedGroup.reset();
}

void CSLMainBar::setDateText(const std::wstring& text)
{
    if (gui_elements::GuiElement* e = slgui::element("sl_mb/datetime")) e->setCaption(text);
}

void CSLMainBar::setIndustryText(int value) { setNumber("sl_mb/industry_text", value); }
void CSLMainBar::setScienceText(int value) { setNumber("sl_mb/science_text", value); }
void CSLMainBar::setPopulationText(int value) { setNumber("sl_mb/population_text", value); }
void CSLMainBar::setUnionsText(int value) { setNumber("sl_mb/unions_text", value); }

void CSLMainBar::setResourceTexts(int industry, int science, int population)
{
    setIndustryText(industry);
    setScienceText(science);
    setPopulationText(population);
}

void CSLMainBar::selectSpeedButton(const std::string& name)
{
    // Read before the select below, which overwrites it. With "sl_mb/ffwd" selected, selecting
    // "sl_mb/stop" leaves ffwd as the previous name; selecting stop once more makes stop the
    // previous name too.
    previousSpeed = speedGroup->getSelectedName();
    speedGroup->select(name);
}

bool CSLMainBar::isStopSelected() const { return speedGroup->getSelectedName() == "sl_mb/stop"; }
const std::string& CSLMainBar::getSelectedSpeedButton() const { return speedGroup->getSelectedName(); }
const std::string& CSLMainBar::getSelectedBalanceButton() const { return balanceGroup->getSelectedName(); }

void CSLMainBar::setBalanceButton(bool needsAttention)
{
    gui_elements::GuiElement* button = slgui::element(kBalance);
    if (!button) return;
    // Taken before setEnabled so that only the change from disabled to enabled starts the
    // blinking; repeated calls with true leave a running or finished blink alone.
    const bool wasEnabled = button->isEnabled();
    button->setEnabled(needsAttention);
    if (!needsAttention) {
        button->enableLighting(false);
        balanceGroup->select(kBalance);
    } else if (!wasEnabled) {
        // Released (its stand-in pressed) and blinking: the player should look at it.
        balanceGroup->select(kEmpty);
        const int duration = slcvars::sl_balanceButtonFlashingDuration->getInt();
        // A negative setting is raised to 0 before the cast, since -1 as uint32_t would become
        // 4294967295.
        button->setLighting(kBlinkPeriodMs, uint32_t(std::max(duration, 0)), "balance_uphl", true);
    }
}

// The page is hidden first, then the middle panel returns to the kind it showed before, but only
// if it is on diplomacy now; any other page stays.
void CSLMainBar::leaveDiplomacyPage()
{
    if (SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance())
        if (page->isShown()) page->hide();
    SLMiddlePanel* middle = SLMiddlePanel::getInstance();
    if (middle && middle->getCurrentKind() == SLMiddlePanel::KindDiplomacy) middle->showPage(middle->getPreviousKind(), false);
}

void CSLMainBar::showScience(bool shown)
{
    if (SLSciencePanel* science = SLSciencePanel::getInstance()) shown ? science->show() : science->hide();
}

void CSLMainBar::showStatistics(bool shown)
{
    if (SLStatisticsGUI* statistics = SLStatisticsGUI::getInstance()) shown ? statistics->show() : statistics->hide();
}

void CSLMainBar::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& name = event->command;
    // The tutorial hears of the click before the action runs, and also of a command that no branch
    // below handles.
    if (SLQuestManager* quests = SLQuestManager::getInstance())
        if (quests->isTutorialMode()) quests->onGuiElementUsed(name);
    SLPanelsFace& shell = SLPanelsFace::get();
    if (name == "sl_mb/menu") {
        shell.showGameMenu();
    } else if (name == "sl_mb/stop") {
        shell.togglePause();
    } else if (name == "sl_mb/play" || name == "sl_mb/ffwd" || name == "sl_mb/fffwd") {
        shell.setSpeedStep(name == "sl_mb/play" ? 1 : name == "sl_mb/ffwd" ? 2 : 3);
    } else if (name == kBalance) {
        // Only the light goes out. The button stays enabled, so setBalanceButton(true) will not
        // blink again until a call with false has come between.
        if (gui_elements::GuiElement* button = slgui::element(kBalance)) button->enableLighting(false);
        if (SLResourceBalanceGUI* dialog = SLResourceBalanceGUI::getInstance()) dialog->show();
    } else if (name == "sl_mb/science") {
        leaveDiplomacyPage();
        // The button that opened the science window closes it again (the modal window lets it through).
        const SLSciencePanel* science = SLSciencePanel::getInstance();
        // The window's own visibility decides, not a remembered flag; without a window it counts
        // as closed and a show is requested.
        const gui_elements::GuiElement* window = science ? science->getElement() : nullptr;
        showScience(!(window && window->isVisible()));
        showStatistics(false);
    } else if (name == "sl_mb/diplomacy") {
        showScience(false);
        showStatistics(false);
        // Both steps are skipped when already in place, so a second click leaves the diplomacy
        // page open, unlike the science button.
        if (SLMiddlePanel* middle = SLMiddlePanel::getInstance())
            if (middle->getCurrentKind() != SLMiddlePanel::KindDiplomacy) middle->showPage(SLMiddlePanel::KindDiplomacy, false);
        if (SLDiplomacyGUI* page = SLDiplomacyGUI::getInstance())
            if (!page->isShown()) page->toggle();
    } else if (name == "sl_mb/state") {
        leaveDiplomacyPage();
        showScience(false);
        showStatistics(false);
        if (SLMyCountryGUI* country = SLMyCountryGUI::getInstance()) country->show();
    } else if (name == "sl_mb/statistics") {
        leaveDiplomacyPage();
        showScience(false);
        showStatistics(true);
    }
}
