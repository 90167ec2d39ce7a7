/** @file SLSessionHud.h The strategic HUD of a running campaign, and what the session itself can tell it. */
#pragma once

#include "StrategicLevel/gui/SLHudFace.h"

#include <memory>

class SLArmiesManager;
class SLCityManager;
class SLFishInfoPanelManager;
class SLFortificationManager;
class SLStrategicHud;

/**
 * The HUD frame of the campaign and the session's answers to the HUD: a city's selection flag,
 * a fortification's army and its own squads (squads in reach of it come with the military
 * objects, not built yet), and the fortifications' info panels. Everything the map selection,
 * the cities' queues and the later pages would answer stays with the null face.
 *
 * Built only when the interface holds the middle panel's overlay (a window with its scripts
 * read); a headless session has none. Borrows: the managers, which outlive it.
 */
class SLSessionHud : public SLNullHudFace {
public:
    SLSessionHud(SLCityManager* cities, SLArmiesManager* armies, SLFortificationManager* forts, SLFishInfoPanelManager* panels);
    ~SLSessionHud() override;
    SLSessionHud(const SLSessionHud&) = delete;
    SLSessionHud& operator=(const SLSessionHud&) = delete;

    /// Whether the interface can show the HUD (its overlay is loaded).
    static bool interfaceReady();
    void update();
    SLStrategicHud* getHud() const { return hud.get(); }

    bool isCitySelected(int cityId) const override;
    std::vector<SLSquad*> collectSquadsInReach(const SLFortification& fortification) const override;
    SLArmy* getFortificationArmy(const SLFortification& fortification) const override;
    /// The game's cursor factory picks the cursor (none in a run without one).
    void setCursor(const std::string& name) override;

private:
    SLCityManager* cities;
    SLArmiesManager* armies;
    std::unique_ptr<SLStrategicHud> hud;
};
