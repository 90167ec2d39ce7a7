/** @file SLSessionHud.cpp Building the campaign's HUD frame and answering it from the session's managers. */
#include "StrategicLevel/session/SLSessionHud.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/gui/SLStrategicHud.h"
#include "StrategicLevel/map/tokens/SLFishInfoPanel.h"
#include "app/input/MouseCursor.h"
#include "gui/overlays/OverlayManager.h"

SLSessionHud::SLSessionHud(SLCityManager* c, SLArmiesManager* a, SLFortificationManager* forts, SLFishInfoPanelManager* panels)
    : cities(c), armies(a)
{
    SLHudFace::install(this);
    hud = std::make_unique<SLStrategicHud>(panels);
    // One info panel over each fortification; the panels' manager owns them.
    if (panels && forts && cities)
        for (int id = 0; id < cities->getCityCount(); ++id)
            if (const SLFortification* fort = forts->get(id)) panels->createInfo(SLFishInfoPanel::KindFort, fort);
}

SLSessionHud::~SLSessionHud()
{
    hud.reset();
    if (&SLHudFace::get() == this) SLHudFace::install(nullptr);
}

bool SLSessionHud::interfaceReady()
{
    gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
    return overlays && overlays->getOverlay("ST_MiddlePanelOvl");
}

void SLSessionHud::update()
{
    if (hud) hud->update();
}

bool SLSessionHud::isCitySelected(int cityId) const
{
    const SLCity* city = cities ? cities->getCityById(cityId) : nullptr;
    return city && city->isSelected();
}

std::vector<SLSquad*> SLSessionHud::collectSquadsInReach(const SLFortification& fortification) const
{
    const SLArmy* army = getFortificationArmy(fortification);
    return army ? army->getSquads().getGroup(0) : std::vector<SLSquad*>();
}

SLArmy* SLSessionHud::getFortificationArmy(const SLFortification& fortification) const
{
    return armies ? armies->findArmy(SLArmyRef::fortification(fortification.getCityId()), false) : nullptr;
}

void SLSessionHud::setCursor(const std::string& name)
{
    SLNullHudFace::setCursor(name);
    if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance()) cursors->setCursor(name);
}
