/** @file SLLiveCityWorld.cpp The cities' world answered by the running game's managers and faces. */
#include "StrategicLevel/cities/SLLiveCityWorld.h"

#include "StrategicLevel/armies/SLArmy.h"
#include "StrategicLevel/armies/SLArmySC.h"
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/cities/SCCityFactors.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/SLCitySC.h"
#include "StrategicLevel/cities/faces/SLArmyInfoFace.h"
#include "StrategicLevel/cities/faces/SLBuildPanelFace.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/cities/faces/SLPoliticsGuiFace.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/politics/SLPoliticsManager.h"
#include "StrategicLevel/cities/politics/SLPoliticsPanel.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/diplomacy/SLWorldPolicy.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "app/CBrenmoor.h"
#include "app/media/MediaCenter.h"
#include "engine/script/ScriptManager.h"

// Answers each question of the cities' world by forwarding it to the running game's singletons and
// keeps no state of its own. Managers and script classes come back as pointers that a caller has
// to test, faces as references that can be called directly. Nothing is cached here: each call
// looks the instance up again, so two calls in a row may give different answers when a manager is
// built or torn down between them. Two answers are more than an instance lookup: the gameplay
// option, which is put to a static function, and the debug mode, which depends on the application
// object.
SLPlayersManager* SLLiveCityWorld::players() const { return SLPlayersManager::getInstance(); }
SLPersonManager* SLLiveCityWorld::persons() const { return SLPersonManager::getInstance(); }
SLCityManager* SLLiveCityWorld::cities() const { return SLCityManager::getInstance(); }
// The one pointer answer fetched through get() instead of getInstance(). It still returns a
// pointer like the managers around it, not a reference like the faces below, so the null test
// stays with the caller.
SLArmyLookup* SLLiveCityWorld::armies() const { return SLArmyLookup::get(); }
SLSquadManager* SLLiveCityWorld::squads() const { return SLSquadManager::getInstance(); }
SLPoliticsManager* SLLiveCityWorld::politics() const { return SLPoliticsManager::getInstance(); }
SLCityParts* SLLiveCityWorld::cityParts() const { return SLCityParts::getInstance(); }
SLWorldPolicy* SLLiveCityWorld::worldPolicy() const { return SLWorldPolicy::getInstance(); }
CRelationsManager* SLLiveCityWorld::relations() const { return CRelationsManager::getInstance(); }
CStrategicLevel* SLLiveCityWorld::level() const { return CStrategicLevel::getInstance(); }
CStrategicMap* SLLiveCityWorld::map() const { return CStrategicMap::getInstance(); }
SLZoneMap* SLLiveCityWorld::zones() const { return SLZoneMap::getInstance(); }
SLZoneBorders* SLLiveCityWorld::borders() const { return SLZoneBorders::getInstance(); }
SLFishManager* SLLiveCityWorld::tokens() const { return SLFishManager::getInstance(); }
SLFastPathFinder* SLLiveCityWorld::seaRoutes() const { return SLFastPathFinder::getInstance(); }
// From here to armyInfo the answers are references, so there is no null to test. Each refers to
// the face in place at this moment; a reference kept across a later install would go on reaching
// the earlier face, so ask again for each use.
SLPlayersFace& SLLiveCityWorld::playersFace() const { return SLPlayersFace::get(); }
SLCityFace& SLLiveCityWorld::cityFace() const { return SLCityFace::get(); }
SLCityPartsFace& SLLiveCityWorld::parts() const { return SLCityPartsFace::get(); }
SLPoliticsFace& SLLiveCityWorld::politicsFace() const { return SLPoliticsFace::get(); }
SLFortificationsFace& SLLiveCityWorld::fortifications() const { return SLFortificationsFace::get(); }
SLForcesFace& SLLiveCityWorld::forces() const { return SLForcesFace::get(); }
SLDiplomacyFace& SLLiveCityWorld::diplomacy() const { return SLDiplomacyFace::get(); }
SLPlayerAIFace& SLLiveCityWorld::playerAI() const { return SLPlayerAIFace::get(); }
SLWarAIFace& SLLiveCityWorld::warAI() const { return SLWarAIFace::get(); }
SLBattlesFace& SLLiveCityWorld::battles() const { return SLBattlesFace::get(); }
SLPlayerGuiFace& SLLiveCityWorld::gui() const { return SLPlayerGuiFace::get(); }
SLPoliticsGuiFace& SLLiveCityWorld::politicsGui() const { return SLPoliticsGuiFace::get(); }
SLBuildPanelFace& SLLiveCityWorld::buildPanel() const { return SLBuildPanelFace::get(); }
SLArmyInfoFace& SLLiveCityWorld::armyInfo() const { return SLArmyInfoFace::get(); }
// A pointer again among the interface answers: unlike the four faces above, the panel is handed
// out as the bare singleton, so test it before use.
SLPoliticsPanel* SLLiveCityWorld::politicsPanel() const { return SLPoliticsPanel::getInstance(); }
MediaCenter* SLLiveCityWorld::media() const { return MediaCenter::getInstance(); }

// The function is static, so the question can be put even while level() answers null.
bool SLLiveCityWorld::isGameplayOptionChecked(const std::string& name) const { return CStrategicLevel::isGameplayOptionChecked(name); }

bool SLLiveCityWorld::isDebugMode() const
{
    const CBrenmoor* app = CBrenmoor::getInstance();
    // Without an application the answer is false: the short circuit keeps IsDebugMode from being
    // called through a null pointer.
    return app && app->IsDebugMode();
}

// Lua tables are made through this manager, so a caller has to test it before it can create even
// an empty one.
ScriptMgr::ScriptManager* SLLiveCityWorld::scripts() const { return ScriptMgr::ScriptManager::getInstance(); }
// The city script class is itself constructed with a reference to an SLCityWorld. Looking it up on
// demand, instead of holding it as a member, lets the world exist first.
SLCitySC* SLLiveCityWorld::cityScripts() const { return SLCitySC::getInstance(); }
SCCityFactors* SLLiveCityWorld::factorScripts() const { return SCCityFactors::getInstance(); }
SLPersonSC* SLLiveCityWorld::personScripts() const { return SLPersonSC::getInstance(); }
SLArmySC* SLLiveCityWorld::armyScripts() const { return SLArmySC::getInstance(); }
CStrategicPlayerSC* SLLiveCityWorld::playerScripts() const { return CStrategicPlayerSC::getInstance(); }
