/** @file SLLiveControlWorld.h The running campaign as the player's clicks meet it. */
#pragma once

#include "StrategicLevel/control/SLControlWorld.h"

/** The control world of a running game: each manager as installed when it is asked, each face as installed. */
class SLLiveControlWorld : public SLControlWorld {
public:
    SLPlayersManager* players() const override;
    SLPersonManager* persons() const override;
    SLCityManager* cities() const override;
    SLArmiesManager* armies() const override;
    CStrategicLevel* level() const override;
    CStrategicMap* map() const override;
    CSLSelectHelper* selection() const override;
    SLDiplomacyPrompts* prompts() const override;
    SLPersonSC* personScripts() const override;
    SLControlInput& input() const override;
    SLSelectionPanelsFace& panels() const override;
    SLFortificationsFace& fortifications() const override;
    SLCityPartsFace& cityParts() const override;
    SLDiplomacyGuiFace& diplomacyGui() const override;
    SLPlayerGuiFace& gui() const override;
    void setPause(bool on) const override;
};
