/** @file SLControlWorld.h What the map's control states, the selection and the script control may touch of the campaign. */
#pragma once

class CSLSelectHelper;
class CStrategicLevel;
class CStrategicMap;
class SLArmiesManager;
class SLCityManager;
class SLCityPartsFace;
class SLControlInput;
class SLDiplomacyGuiFace;
class SLDiplomacyPrompts;
class SLFortificationsFace;
class SLPersonManager;
class SLPersonSC;
class SLPlayerGuiFace;
class SLPlayersManager;
class SLSelectionPanelsFace;

/**
 * The campaign as the player's clicks meet it: the control states, the selection's own steps, the
 * script control and the order questions are handed one at construction (a state hands its world on
 * to the states it makes) and reach nothing else. A manager is null while it is not built, so each
 * answers at the moment it is asked; a face answers with its null object until its subsystem installs
 * itself. The session hands in the live world (SLLiveControlWorld). The world outlives them all.
 */
class SLControlWorld {
public:
    virtual ~SLControlWorld() = default;

    // The campaign's managers.
    virtual SLPlayersManager* players() const = 0;
    virtual SLPersonManager* persons() const = 0;
    virtual SLCityManager* cities() const = 0;
    virtual SLArmiesManager* armies() const = 0;
    virtual CStrategicLevel* level() const = 0;
    virtual CStrategicMap* map() const = 0;
    /// The local player's selection; null before the map screen makes it.
    virtual CSLSelectHelper* selection() const = 0;
    /// The diplomacy's blockings and the war question's text.
    virtual SLDiplomacyPrompts* prompts() const = 0;
    virtual SLPersonSC* personScripts() const = 0;

    // The faces of what the clicks reach.
    virtual SLControlInput& input() const = 0;
    virtual SLSelectionPanelsFace& panels() const = 0;
    virtual SLFortificationsFace& fortifications() const = 0;
    virtual SLCityPartsFace& cityParts() const = 0;
    virtual SLDiplomacyGuiFace& diplomacyGui() const = 0;
    virtual SLPlayerGuiFace& gui() const = 0;
    /// The game stops or goes on while a question waits.
    virtual void setPause(bool on) const = 0;
};
