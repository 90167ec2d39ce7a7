/** @file SLStrategicHud.cpp Building, refreshing and dropping the strategic HUD frame. */
#include "StrategicLevel/gui/SLStrategicHud.h"

#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/gui/SLFortificationGUI.h"
#include "StrategicLevel/gui/SLGameMsgLogGUI.h"
#include "StrategicLevel/gui/SLGuiHelpers.h"
#include "StrategicLevel/gui/SLHintManager.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/SLMsgBox.h"

SLStrategicHud::SLStrategicHud(SLFishInfoPanelManager* panels) : tokenPanels(panels)
{
    slgui::showOverlay(kHintOverlay, true);
    hints = std::make_unique<SLHintManager>(kHintOverlay, kHintTemplate);
    middle = std::make_unique<SLMiddlePanel>();
    middle->setPage(SLMiddlePanel::KindLog, std::make_unique<SLGameMsgLogGUI>());
    msgBox = std::make_unique<SLMsgBox>();
    if (tokenPanels)
        tokenPanels->setMaker(SLFishInfoPanel::KindFort, [](const void* object) -> SLFishInfoPanel* {
            return object ? new SLFortificationInfo(static_cast<const SLFortification*>(object)) : nullptr;
        });
}

SLStrategicHud::~SLStrategicHud()
{
    if (tokenPanels) tokenPanels->setMaker(SLFishInfoPanel::KindFort, nullptr);
    msgBox.reset();
    middle.reset();
    hints.reset();
    slgui::showOverlay(kHintOverlay, false);
}

void SLStrategicHud::update()
{
    middle->update();
    hints->update();
}
