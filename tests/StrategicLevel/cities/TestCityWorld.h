/** @file TestCityWorld.h A city world of the test's own: no manager unless the test hands it one, faces that record. */
#pragma once

#include "StrategicLevel/cities/SLCityWorld.h"
#include "StrategicLevel/cities/faces/SLArmyInfoFace.h"
#include "StrategicLevel/cities/faces/SLBuildPanelFace.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/cities/faces/SLPoliticsGuiFace.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"

#include <set>
#include <string>

/**
 * Cities, politics and parts made on this world reach no global: every manager is null until the
 * test sets it, and every face is one of the world's own null objects, whose record the test reads
 * (nothing installed elsewhere hears of them). The gameplay options are the names in `options`.
 */
class TestCityWorld : public SLCityWorld {
public:
    /* Reads the member on each call, so a manager assigned after the world was built is seen by
       the next caller. Only this accessor and cities() have a member behind them; the other
       pointer accessors return a constant null, and a test that needs one of those has to override
       it in a subclass. */
    SLPlayersManager* players() const override { return playersManager; }
    SLPersonManager* persons() const override { return nullptr; }
    SLCityManager* cities() const override { return cityManager; }
    SLArmyLookup* armies() const override { return nullptr; }
    SLSquadManager* squads() const override { return nullptr; }
    /* The manager is null here while politicsFace() still hands out an object: code that takes the
       pointer has to cope with null, code that goes through the face does not. */
    SLPoliticsManager* politics() const override { return nullptr; }
    SLCityParts* cityParts() const override { return nullptr; }
    SLWorldPolicy* worldPolicy() const override { return nullptr; }
    CRelationsManager* relations() const override { return nullptr; }
    CStrategicLevel* level() const override { return nullptr; }
    CStrategicMap* map() const override { return nullptr; }
    SLZoneMap* zones() const override { return nullptr; }
    SLZoneBorders* borders() const override { return nullptr; }
    SLFishManager* tokens() const override { return nullptr; }
    SLFastPathFinder* seaRoutes() const override { return nullptr; }
    /* The faces are returned by reference, so there is no null to stand for "absent" and an object
       has to exist for each. The reference points into this world and dangles once the world is
       destroyed. */
    SLPlayersFace& playersFace() const override { return nullPlayers; }
    SLCityFace& cityFace() const override { return nullCities; }
    SLCityPartsFace& parts() const override { return nullParts; }
    SLPoliticsFace& politicsFace() const override { return nullPolitics; }
    SLFortificationsFace& fortifications() const override { return nullFortifications; }
    SLForcesFace& forces() const override { return nullForces; }
    SLDiplomacyFace& diplomacy() const override { return nullDiplomacy; }
    SLPlayerAIFace& playerAI() const override { return nullPlayerAI; }
    SLWarAIFace& warAI() const override { return nullWarAI; }
    SLBattlesFace& battles() const override { return nullBattles; }
    SLPlayerGuiFace& gui() const override { return nullGui; }
    SLPoliticsGuiFace& politicsGui() const override { return nullPoliticsGui; }
    SLBuildPanelFace& buildPanel() const override { return nullBuildPanel; }
    SLArmyInfoFace& armyInfo() const override { return nullArmyInfo; }
    SLPoliticsPanel* politicsPanel() const override { return nullptr; }
    MediaCenter* media() const override { return nullptr; }
    /* An option counts as checked when its exact, case-sensitive name is in the set: with options
       = {"Fog"}, "Fog" gives true and "fog" gives false. With an empty set every option is off. */
    bool isGameplayOptionChecked(const std::string& name) const override { return options.count(name) > 0; }
    bool isDebugMode() const override { return debugMode; }
    ScriptMgr::ScriptManager* scripts() const override { return nullptr; }
    SLCitySC* cityScripts() const override { return nullptr; }
    SCCityFactors* factorScripts() const override { return nullptr; }
    SLPersonSC* personScripts() const override { return nullptr; }
    SLArmySC* armyScripts() const override { return nullptr; }
    CStrategicPlayerSC* playerScripts() const override { return nullptr; }

    /* Not owned: the world never deletes either manager, so the test keeps it alive for as long as
       something may still ask this world for it. */
    SLPlayersManager* playersManager = nullptr;
    SLCityManager* cityManager = nullptr;
    std::set<std::string> options;
    bool debugMode = false;

    /* Mutable because the const accessors above return non-const references to these objects;
       without it those returns would not compile. Being members and not statics, they start fresh
       with each world, so one test's calls do not show up in the next one's. */
    mutable SLNullPlayers nullPlayers;
    mutable SLNullCities nullCities;
    mutable SLNullCityParts nullParts;
    mutable SLNullPolitics nullPolitics;
    mutable SLNullFortifications nullFortifications;
    mutable SLNullForces nullForces;
    mutable SLNullDiplomacy nullDiplomacy;
    mutable SLNullPlayerAI nullPlayerAI;
    mutable SLNullWarAI nullWarAI;
    mutable SLNullBattles nullBattles;
    mutable SLNullPlayerGui nullGui;
    mutable SLNullPoliticsGui nullPoliticsGui;
    mutable SLNullBuildPanel nullBuildPanel;
    mutable SLNullArmyInfo nullArmyInfo;
};
