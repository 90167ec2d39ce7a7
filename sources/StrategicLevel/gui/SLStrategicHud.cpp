/** @file SLStrategicHud.cpp Building, refreshing and dropping the strategic HUD frame. */
#include "StrategicLevel/gui/SLStrategicHud.h"

#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/gui/city/CSLCityBuildPanel.h"
#include "StrategicLevel/gui/city/CSLMiddlePanel_City.h"
#include "StrategicLevel/gui/city/SLCityInfoPanel.h"
#include "StrategicLevel/gui/person/SLPersonPagesFace.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"

#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/gui/SLFortificationGUI.h"
#include "StrategicLevel/gui/SLGameMsgLogGUI.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHintManager.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLMsgBox.h"
#include "StrategicLevel/gui/country/SLMyCountryGUI.h"
#include "StrategicLevel/gui/person/SLCaptivePersonsGUI.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/gui/person/SLPersonInfo.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/gui/panels/CSLMainBar.h"
#include "StrategicLevel/gui/panels/CSLSwapArmiesDlg.h"
#include "StrategicLevel/gui/panels/SLLeftPanel.h"
#include "StrategicLevel/gui/panels/SLPersonFastSelectionGUI.h"
#include "StrategicLevel/gui/panels/SLResourceBalanceGUI.h"
#include "StrategicLevel/gui/panels/SLRightPanel.h"
#include "gui/overlays/OverlayManager.h"

namespace {
// False without an overlay manager as well as for an unknown name, so a run without overlays skips
// the optional panels.
bool hasOverlay(const char* name)
{
    const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays && overlays->getOverlay(name);
}
}  // namespace

// The middle panel has to stand before the person and city pages, since both are built on its
// getArmyInfo(). tokenPanels may be null: then no maker is set and no plate is made here.
SLStrategicHud::SLStrategicHud(SLFishInfoPanelManager* panels) : tokenPanels(panels)
{
    slgui::showOverlay(kHintOverlay, true);
    hints = std::make_unique<SLHintManager>(kHintOverlay, kHintTemplate);
    middle = std::make_unique<SLMiddlePanel>();
    middle->setPage(SLMiddlePanel::KindLog, std::make_unique<SLGameMsgLogGUI>());
    msgBox = std::make_unique<SLMsgBox>();
    personPages = std::make_unique<SLHudPersonPagesFace>();
    // install receives a bare pointer while personPages keeps the ownership, so the destructor has
    // to take the face out before the object goes.
    SLPersonPagesFace::install(personPages.get());
    middle->setPage(SLMiddlePanel::KindPerson, std::make_unique<SLPersonGUI>(middle->getArmyInfo()));
    skillHint = std::make_unique<SLSkillInfluenceIconHint>();
    middle->setPage(SLMiddlePanel::KindCity, std::make_unique<CSLMiddlePanel_City>(middle->getArmyInfo()));
    if (hasOverlay(CSLCityBuildPanel::kOverlay)) buildPanel = std::make_unique<CSLCityBuildPanel>(SLPersonManager::gameParams());
    // The makers receive a const void* and cast it unchecked: whoever asks for a plate of a kind
    // must pass exactly that kind's object, here an SLCity. A null object gives a null plate.
    if (tokenPanels && hasOverlay(SLCityInfoPanel::kOverlay))
        tokenPanels->setMaker(SLFishInfoPanel::KindCity, [](const void* object) -> SLFishInfoPanel* {
            return object ? new SLCityInfoPanel(static_cast<const SLCity*>(object)) : nullptr;
        });
    const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (overlays && overlays->getOverlay("SLFateOfPOW")) captives = std::make_unique<SLCaptivePersonsGUI>();
    // Set before the loop below, because createInfo for KindPerson needs this maker. The loop
    // fills in only persons in the game that have no plate yet, so existing plates are not
    // replaced.
    if (tokenPanels)
        tokenPanels->setMaker(SLFishInfoPanel::KindPerson, [](const void* object) -> SLFishInfoPanel* {
            return object ? new SLPersonInfo(static_cast<const SLPerson*>(object)) : nullptr;
        });
    // A new campaign gives its persons their players before the interface stands, when there was no maker
    // to make their plates: they get them now.
    if (const SLPersonManager* persons = SLPersonManager::getInstance(); tokenPanels && persons)
        for (SLPerson* person : persons->getPersons())
            if (person->isInGame() && !person->getInfoPanel())
                person->setInfoPanel(tokenPanels->createInfo(SLFishInfoPanel::KindPerson, person));
    // Unlike the city maker, this one does not depend on an overlay.
    if (tokenPanels)
        tokenPanels->setMaker(SLFishInfoPanel::KindFort, [](const void* object) -> SLFishInfoPanel* {
            return object ? new SLFortificationInfo(static_cast<const SLFortification*>(object)) : nullptr;
        });
}

// Takes back first what the constructor installed in objects that outlive the HUD, then drops the
// panels. The explicit resets fix an order that differs from the members' own: skillHint goes
// after the middle panel and its pages, whereas reverse declaration order would destroy it before
// them.
SLStrategicHud::~SLStrategicHud()
{
    if (tokenPanels) tokenPanels->setMaker(SLFishInfoPanel::KindFort, nullptr);
    if (tokenPanels) tokenPanels->setMaker(SLFishInfoPanel::KindCity, nullptr);
    if (tokenPanels) tokenPanels->setMaker(SLFishInfoPanel::KindPerson, nullptr);
    captives.reset();
    myCountry.reset();
    // Done while personPages is still alive; the object itself goes with the members, after this
    // body.
    SLPersonPagesFace::install(nullptr);
    fastSelection.reset();
    swapArmies.reset();
    balance.reset();
    rightPanel.reset();
    leftPanel.reset();
    mainBar.reset();
    msgBox.reset();
    buildPanel.reset();
    middle.reset();
    hints.reset();
    skillHint.reset();
    slgui::showOverlay(kHintOverlay, false);
}

// Each panel is built only while its pointer is null, so a second call adds just those whose
// overlays have appeared since. A left panel already built keeps the mini-map it was first given.
void SLStrategicHud::buildPanels(SLMiniMap* miniMap)
{
    if (!mainBar && hasOverlay(CSLMainBar::kOverlay)) mainBar = std::make_unique<CSLMainBar>();
    if (!leftPanel && hasOverlay(SLLeftPanel::kOverlay)) leftPanel = std::make_unique<SLLeftPanel>(miniMap);
    if (!rightPanel && hasOverlay("ST_RightPanelOvl")) rightPanel = std::make_unique<SLRightPanel>();
    if (!balance && hasOverlay(SLResourceBalanceGUI::kOverlay)) balance = std::make_unique<SLResourceBalanceGUI>();
    if (!swapArmies && hasOverlay(CSLSwapArmiesDlg::kOverlay)) swapArmies = std::make_unique<CSLSwapArmiesDlg>();
    if (!fastSelection && hasOverlay(SLPersonFastSelectionGUI::kOverlay)) fastSelection = std::make_unique<SLPersonFastSelectionGUI>();
    if (!myCountry && hasOverlay(SLMyCountryGUI::kOverlay)) myCountry = std::make_unique<SLMyCountryGUI>();
}

void SLStrategicHud::update()
{
    // The middle panel and the hints are used without a test because the constructor makes them
    // unconditionally; the panels tested below exist only after buildPanels found their overlays.
    middle->update();
    if (leftPanel) leftPanel->update();
    if (rightPanel) {
        rightPanel->update();
        rightPanel->updateButtons();
    }
    if (fastSelection) fastSelection->update(0);
    hints->update();
}
