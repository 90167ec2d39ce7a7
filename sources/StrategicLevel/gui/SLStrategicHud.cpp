/** @file SLStrategicHud.cpp Building, refreshing and dropping the strategic HUD frame. */
#include "StrategicLevel/gui/SLStrategicHud.h"

#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/gui/SLFortificationGUI.h"
#include "StrategicLevel/gui/SLGameMsgLogGUI.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHintManager.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLMsgBox.h"
#include "StrategicLevel/gui/person/SLCaptivePersonsGUI.h"
#include "StrategicLevel/gui/person/SLPersonGUI.h"
#include "StrategicLevel/gui/person/SLPersonInfo.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "gui/overlays/OverlayManager.h"

SLStrategicHud::SLStrategicHud(SLFishInfoPanelManager* panels) : tokenPanels(panels)
{
    slgui::showOverlay(kHintOverlay, true);
    hints = std::make_unique<SLHintManager>(kHintOverlay, kHintTemplate);
    middle = std::make_unique<SLMiddlePanel>();
    middle->setPage(SLMiddlePanel::KindLog, std::make_unique<SLGameMsgLogGUI>());
    msgBox = std::make_unique<SLMsgBox>();
    middle->setPage(SLMiddlePanel::KindPerson, std::make_unique<SLPersonGUI>(middle->getArmyInfo()));
    skillHint = std::make_unique<SLSkillInfluenceIconHint>();
    const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    if (overlays && overlays->getOverlay("SLFateOfPOW")) captives = std::make_unique<SLCaptivePersonsGUI>();
    if (tokenPanels)
        tokenPanels->setMaker(SLFishInfoPanel::KindPerson, [](const void* object) -> SLFishInfoPanel* {
            return object ? new SLPersonInfo(static_cast<const SLPerson*>(object)) : nullptr;
        });
    if (tokenPanels)
        tokenPanels->setMaker(SLFishInfoPanel::KindFort, [](const void* object) -> SLFishInfoPanel* {
            return object ? new SLFortificationInfo(static_cast<const SLFortification*>(object)) : nullptr;
        });
}

SLStrategicHud::~SLStrategicHud()
{
    if (tokenPanels) tokenPanels->setMaker(SLFishInfoPanel::KindFort, nullptr);
    if (tokenPanels) tokenPanels->setMaker(SLFishInfoPanel::KindPerson, nullptr);
    captives.reset();
    msgBox.reset();
    middle.reset();
    hints.reset();
    skillHint.reset();
    slgui::showOverlay(kHintOverlay, false);
}

void SLStrategicHud::update()
{
    middle->update();
    hints->update();
}
