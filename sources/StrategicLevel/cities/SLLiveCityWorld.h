/** @file SLLiveCityWorld.h The running campaign as the cities meet it. */
#pragma once

#include "StrategicLevel/cities/SLCityWorld.h"

/**
 * The cities' world of a running game: each manager as it is installed at the moment it is asked
 * (null before it is built, so the cities may be made before the players), each face as installed.
 */
class SLLiveCityWorld : public SLCityWorld {
public:
    SLPlayersManager* players() const override;
    SLPersonManager* persons() const override;
    SLCityManager* cities() const override;
    SLArmyLookup* armies() const override;
    SLSquadManager* squads() const override;
    SLPoliticsManager* politics() const override;
    SLCityParts* cityParts() const override;
    SLWorldPolicy* worldPolicy() const override;
    CRelationsManager* relations() const override;
    CStrategicLevel* level() const override;
    CStrategicMap* map() const override;
    SLZoneMap* zones() const override;
    SLZoneBorders* borders() const override;
    SLFishManager* tokens() const override;
    SLFastPathFinder* seaRoutes() const override;
    SLPlayersFace& playersFace() const override;
    SLCityFace& cityFace() const override;
    SLCityPartsFace& parts() const override;
    SLPoliticsFace& politicsFace() const override;
    SLFortificationsFace& fortifications() const override;
    SLForcesFace& forces() const override;
    SLDiplomacyFace& diplomacy() const override;
    SLPlayerAIFace& playerAI() const override;
    SLWarAIFace& warAI() const override;
    SLBattlesFace& battles() const override;
    SLPlayerGuiFace& gui() const override;
    SLPoliticsGuiFace& politicsGui() const override;
    SLBuildPanelFace& buildPanel() const override;
    SLArmyInfoFace& armyInfo() const override;
    SLPoliticsPanel* politicsPanel() const override;
    MediaCenter* media() const override;
    bool isGameplayOptionChecked(const std::string& name) const override;
    bool isDebugMode() const override;
    ScriptMgr::ScriptManager* scripts() const override;
    SLCitySC* cityScripts() const override;
    SCCityFactors* factorScripts() const override;
    SLPersonSC* personScripts() const override;
    SLArmySC* armyScripts() const override;
    CStrategicPlayerSC* playerScripts() const override;
};
