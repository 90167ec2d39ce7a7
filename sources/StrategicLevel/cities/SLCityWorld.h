/** @file SLCityWorld.h What the cities may touch of the campaign: its managers, the faces of the parts built elsewhere, scripts, sound. */
#pragma once

#include <string>

namespace ScriptMgr {
class ScriptManager;
}
class CRelationsManager;
class CStrategicLevel;
class CStrategicMap;
class CStrategicPlayerSC;
class MediaCenter;
class SCCityFactors;
class SLArmyInfoFace;
class SLArmyLookup;
class SLArmySC;
class SLBattlesFace;
class SLBuildPanelFace;
class SLCityFace;
class SLCityManager;
class SLCityParts;
class SLCityPartsFace;
class SLCitySC;
class SLDiplomacyFace;
class SLFastPathFinder;
class SLFishManager;
class SLForcesFace;
class SLFortificationsFace;
class SLPersonManager;
class SLPersonSC;
class SLPlayerAIFace;
class SLPlayerGuiFace;
class SLPlayersFace;
class SLPlayersManager;
class SLPoliticsFace;
class SLPoliticsGuiFace;
class SLPoliticsManager;
class SLPoliticsPanel;
class SLSquadManager;
class SLWarAIFace;
class SLWorldPolicy;
class SLZoneBorders;
class SLZoneMap;

/**
 * The campaign as the cities meet it: the city manager, every city, the cities' parts, politics and
 * script classes are handed one at construction and reach nothing else. A manager is null while the
 * campaign has not built it (the host builds the cities before the players, the persons and the
 * armies), so each answers at the moment it is asked; a face answers with its null object until its
 * subsystem installs itself. The session hands in the live world (SLLiveCityWorld); a test may
 * hand a world of its own. The world outlives everything it was handed to.
 */
class SLCityWorld {
public:
    virtual ~SLCityWorld() = default;

    // The campaign's managers.
    virtual SLPlayersManager* players() const = 0;
    virtual SLPersonManager* persons() const = 0;
    virtual SLCityManager* cities() const = 0;
    virtual SLArmyLookup* armies() const = 0;
    virtual SLSquadManager* squads() const = 0;
    virtual SLPoliticsManager* politics() const = 0;
    virtual SLCityParts* cityParts() const = 0;
    virtual SLWorldPolicy* worldPolicy() const = 0;
    virtual CRelationsManager* relations() const = 0;

    // The map.
    virtual CStrategicLevel* level() const = 0;
    virtual CStrategicMap* map() const = 0;
    virtual SLZoneMap* zones() const = 0;
    virtual SLZoneBorders* borders() const = 0;
    virtual SLFishManager* tokens() const = 0;
    virtual SLFastPathFinder* seaRoutes() const = 0;

    // The faces of the subsystems the cities call into.
    virtual SLPlayersFace& playersFace() const = 0;
    virtual SLCityFace& cityFace() const = 0;
    virtual SLCityPartsFace& parts() const = 0;
    virtual SLPoliticsFace& politicsFace() const = 0;
    virtual SLFortificationsFace& fortifications() const = 0;
    virtual SLForcesFace& forces() const = 0;
    virtual SLDiplomacyFace& diplomacy() const = 0;
    virtual SLPlayerAIFace& playerAI() const = 0;
    virtual SLWarAIFace& warAI() const = 0;
    virtual SLBattlesFace& battles() const = 0;

    // What the player sees and hears.
    virtual SLPlayerGuiFace& gui() const = 0;
    virtual SLPoliticsGuiFace& politicsGui() const = 0;
    virtual SLBuildPanelFace& buildPanel() const = 0;
    virtual SLArmyInfoFace& armyInfo() const = 0;
    virtual SLPoliticsPanel* politicsPanel() const = 0;
    virtual MediaCenter* media() const = 0;
    /// Whether the player switched on the gameplay option of that check box name.
    virtual bool isGameplayOptionChecked(const std::string& name) const = 0;
    /// The game runs in debug mode (every city's boxes shown).
    virtual bool isDebugMode() const = 0;

    // Scripts.
    virtual ScriptMgr::ScriptManager* scripts() const = 0;
    virtual SLCitySC* cityScripts() const = 0;
    virtual SCCityFactors* factorScripts() const = 0;
    virtual SLPersonSC* personScripts() const = 0;
    virtual SLArmySC* armyScripts() const = 0;
    virtual CStrategicPlayerSC* playerScripts() const = 0;
};
