/** @file SLMiddlePanel.cpp Choosing, hiding and refreshing the middle panel's pages, and its buttons. */
#include "StrategicLevel/gui/SLMiddlePanel.h"

#include "StrategicLevel/gui/CSLBuildBar.h"
#include "StrategicLevel/gui/SLArmyInfoPanel.h"
#include "StrategicLevel/gui/SLFortificationGUI.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHudFace.h"
#include "StrategicLevel/gui/city/CSLMiddlePanel_City.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "gui/GuiElement.h"

namespace {

// Shows one page at a time in a sliding HUD panel and keeps that page fresh while the panel stands
// open. showPage hides everything, shows the page of the wanted kind and records the kind; update
// then refreshes the recorded page, and actionPerformed steps to a neighbour or switches to the
// log. These methods and setPage share currentKind and foreignView. The constructor fills every
// page slot and setPage refuses null, so showPage uses the pages without testing them.
constexpr const char* kOverlay = "ST_MiddlePanelOvl";
constexpr const char* kNext = "sl_middle_next_object_btn";
constexpr const char* kPrevious = "sl_middle_previous_object_btn";
constexpr const char* kLog = "sl_middle_log_btn";
constexpr const char* kObjectButtons = "sl_middle_object_btns";

void hidePage(CSLMiddlePanelBase* page)
{
    if (page) page->hide();
}

}  // namespace

SLMiddlePanel::SLMiddlePanel()
    : CBaseHideShowPanel("sl_middle_panel", "sl_middle_panel_minimize", "sl_middle_empty_maximize", "sl_middle_minimize_btn", 10.0f)
{
    // All slots are filled before the showPage call below, because hideAllPages uses armyInfo and
    // buildBar without a null test.
    buildBar = std::make_unique<CSLBuildBar>();
    armyInfo = std::make_unique<SLArmyInfoPanel>();
    cityPage = std::make_unique<CSLMiddlePanelBase>("sl_middle_panel_city");
    personPage = std::make_unique<CSLMiddlePanelBase>("sl_middle_panel_person");
    fortPage = std::make_unique<SLFortificationGUI>();
    diplomacyPage = std::make_unique<CSLMiddlePanelBase>("sl_middle_panel_diplomacy");
    logPage = std::make_unique<CSLMiddlePanelBase>("sl_middle_panel_game_msg_log");
    cityPage->hide();
    personPage->hide();
    armyInfo->close();
    buildBar->hide();
    slgui::showOverlay(kOverlay, true);
    for (const char* name : {kNext, kPrevious, kLog}) slgui::listenActions(name, this, true);
    showPage(KindLog, false);
}

SLMiddlePanel::~SLMiddlePanel()
{
    slgui::showOverlay(kOverlay, false);
    // The resets fix the order of destruction while the panel is still whole. Left to the members,
    // it would run in reverse order of declaration, starting with logPage.
    personPage.reset();
    cityPage.reset();
    armyInfo.reset();
    buildBar.reset();
    diplomacyPage.reset();
    fortPage.reset();
    logPage.reset();
    for (const char* name : {kNext, kPrevious, kLog}) slgui::listenActions(name, this, false);
}

// Takes ownership of the page. The page it replaces is destroyed at the move, so a pointer
// obtained earlier from getPage must not be used afterwards. KindFortification is refused because
// that slot has its own type and is filled in the constructor.
bool SLMiddlePanel::setPage(uint32_t kind, std::unique_ptr<CSLMiddlePanelBase> page)
{
    std::unique_ptr<CSLMiddlePanelBase>* slot = nullptr;
    switch (kind) {
    case KindLog:
    case KindLogButton: slot = &logPage; break;
    case KindCity: slot = &cityPage; break;
    case KindPerson: slot = &personPage; break;
    case KindDiplomacy: slot = &diplomacyPage; break;
    default: return false;
    }
    if (!page) return false;
    *slot = std::move(page);
    (*slot)->hide();
    // The new page starts hidden, so if it replaces the one on display, showPage runs again with
    // the stored foreignView to bring it up.
    if (kind == currentKind || (kind == KindLogButton && currentKind == KindLog)) showPage(currentKind, foreignView);
    return true;
}

// The pointer is borrowed and is null for an unknown kind. Kinds 0 and 5 give the same log page.
CSLMiddlePanelBase* SLMiddlePanel::getPage(uint32_t kind) const
{
    switch (kind) {
    case KindLog:
    case KindLogButton: return logPage.get();
    case KindCity: return cityPage.get();
    case KindPerson: return personPage.get();
    case KindDiplomacy: return diplomacyPage.get();
    case KindFortification: return fortPage.get();
    default: return nullptr;
    }
}

// The two buttons serve every kind of object, so each page that steps through objects sets its own
// hints when shown.
void SLMiddlePanel::setObjectHints(const char* next, const char* previous)
{
    if (gui_elements::GuiElement* e = slgui::element(kNext)) e->setToolTip(GetString(next));
    if (gui_elements::GuiElement* e = slgui::element(kPrevious)) e->setToolTip(GetString(previous));
}

// An unknown kind leaves every page hidden but is still recorded; getPage then returns null and
// update skips the page refresh.
void SLMiddlePanel::showPage(uint32_t kind, bool foreign)
{
    slgui::setEnabled(kNext, !foreign);
    slgui::setEnabled(kPrevious, !foreign);
    // Has to come before the switch, since it also hides the page about to be shown. It turns the
    // object buttons off as well, and they come back below for kinds other than the log.
    hideAllPages();
    switch (kind) {
    case KindLog:
    case KindLogButton: logPage->show(false); break;
    case KindCity:
        // The city window shows the selected city (a plain page shows what it has).
        if (auto* window = dynamic_cast<CSLMiddlePanel_City*>(cityPage.get())) window->setCity(SLHudFace::get().getSelectedCity());
        cityPage->show(foreign);
        buildBar->setForeignView(foreign);
        setObjectHints("IDS_HINT_NextCity", "IDS_HINT_PreviousCity");
        // A city chosen with the panel slid down opens it: its buildings, economy and garrison are what the player
        // chose the city for, and a page inside the slid-down panel showed nothing of them.
        if (hasPanelFlag(HSP_COLLAPSED) && !hasPanelFlag(HSP_SHOWING)) showPanel(false);
        break;
    case KindPerson:
        // The person window shows the first selected person (a plain page shows what it has).
        if (auto* window = dynamic_cast<SLPersonGUI*>(personPage.get())) window->setPerson(FindPerson(SLHudFace::get().getFirstSelectedPerson()));
        personPage->show(foreign);
        setObjectHints("IDS_HINT_NextPerson", "IDS_HINT_PreviousPerson");
        break;
    case KindDiplomacy:
        setObjectHints("IDS_HINT_NextCountry", "IDS_HINT_PrevCountry");
        diplomacyPage->show(false);  // the diplomacy page opens on the local player's nation
        break;
    case KindFortification:
        fortPage->showFortification(SLHudFace::get().getSelectedFortification(), foreign);
        setObjectHints("IDS_HINT_NextFort", "IDS_HINT_PreviousFort");
        break;
    default: break;
    }
    if (kind != KindLog && kind != KindLogButton) slgui::setShown(kObjectButtons, true);
    // The old kind is saved before it is overwritten. Going from log to city gives previous 0 and
    // current 1; showing the city again makes both 1.
    previousKind = currentKind;
    currentKind = kind;
    // Stored as passed, even for the log and diplomacy pages, which are shown with false.
    foreignView = foreign;
}

// Changes visibility only. currentKind and foreignView stay as they were, so a caller that shows
// another page must record it, as showPage and the log button do.
void SLMiddlePanel::hideAllPages()
{
    hidePage(cityPage.get());
    armyInfo->close();
    hidePage(personPage.get());
    hidePage(fortPage.get());
    hidePage(logPage.get());
    hidePage(diplomacyPage.get());
    buildBar->hide();
    // The pages draw their own backgrounds.
    if (gui_elements::GuiElement* panel = slgui::element("sl_middle_panel")) panel->setParameter("transparent", "true");
    slgui::setShown(kObjectButtons, false);
}

void SLMiddlePanel::update()
{
    PROFILE_SCOPE("SLMiddlePanel update");
    // The slide moves first, so the flags tested next describe the panel after this step. While it
    // slides or is collapsed, neither the page nor the build bar is refreshed.
    step(false);
    if (hasPanelFlag(HSP_HIDING | HSP_SHOWING | HSP_COLLAPSED)) return;
    // The log is refreshed when its button opened it (kind 5), not when it is the idle page (kind
    // 0).
    if (currentKind != KindLog)
        if (CSLMiddlePanelBase* page = getPage(currentKind)) page->Update();
    if (buildBar) buildBar->update();
}

void SLMiddlePanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& name = event->command;
    if (name == kNext || name == kPrevious) {
        // The diplomacy page steps through countries rather than map objects, so it gets the whole
        // event and the map selection stays untouched.
        if (currentKind == KindDiplomacy) diplomacyPage->actionPerformed(event);
        else SLHudFace::get().selectNeighbour(name == kNext ? 1 : 2);
        return;
    }
    // Reaches the same state as showPage(KindLogButton, false). Both step buttons are enabled
    // again because a foreign view may have disabled them.
    if (name == kLog) {
        slgui::setEnabled(kNext, true);
        slgui::setEnabled(kPrevious, true);
        hideAllPages();
        logPage->show(false);
        foreignView = false;
        previousKind = currentKind;
        currentKind = KindLogButton;
        return;
    }
    // Other commands belong to the base class, which was given the minimize button's name in the
    // constructor.
    CBaseHideShowPanel::actionPerformed(event);
}
