/** @file SLLiveControlWorld.cpp The control world answered by the running game's managers and faces. */
#include "StrategicLevel/control/SLLiveControlWorld.h"

#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlInput.h"
#include "StrategicLevel/control/SLSelectionPanelsFace.h"
#include "StrategicLevel/diplomacy/DiplomacyFaces.h"
#include "StrategicLevel/diplomacy/SLDiplomacyPrompts.h"
#include "StrategicLevel/map/map/CStrategicMap.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/persons/SLPersonSC.h"
#include "app/CBrenmoor.h"

// Answers each question of the control world by asking a singleton at the moment of the call and
// keeping nothing itself, so an answer follows managers that come and go between two calls.
// Managers are handed out as pointers that the callers test for null before use, as
// SLScriptControl and the skill-target states do. Faces come as references, which leave the caller
// nothing to test. Pausing is the one action among these questions.
SLPlayersManager* SLLiveControlWorld::players() const { return SLPlayersManager::getInstance(); }
SLPersonManager* SLLiveControlWorld::persons() const { return SLPersonManager::getInstance(); }
SLCityManager* SLLiveControlWorld::cities() const { return SLCityManager::getInstance(); }
SLArmiesManager* SLLiveControlWorld::armies() const { return SLArmiesManager::getInstance(); }
CStrategicLevel* SLLiveControlWorld::level() const { return CStrategicLevel::getInstance(); }
CStrategicMap* SLLiveControlWorld::map() const { return CStrategicMap::getInstance(); }
CSLSelectHelper* SLLiveControlWorld::selection() const { return CSLSelectHelper::getInstance(); }
SLDiplomacyPrompts* SLLiveControlWorld::prompts() const { return SLDiplomacyPrompts::getInstance(); }
SLPersonSC* SLLiveControlWorld::personScripts() const { return SLPersonSC::getInstance(); }
// From here on the answers are references: the get() behind each must have an object to give,
// whereas the pointer answers above may be null.
SLControlInput& SLLiveControlWorld::input() const { return SLControlInput::get(); }
SLSelectionPanelsFace& SLLiveControlWorld::panels() const { return SLSelectionPanelsFace::get(); }
SLFortificationsFace& SLLiveControlWorld::fortifications() const { return SLFortificationsFace::get(); }
SLCityPartsFace& SLLiveControlWorld::cityParts() const { return SLCityPartsFace::get(); }
SLDiplomacyGuiFace& SLLiveControlWorld::diplomacyGui() const { return SLDiplomacyGuiFace::get(); }
SLPlayerGuiFace& SLLiveControlWorld::gui() const { return SLPlayerGuiFace::get(); }

// It is const because it changes the application and no member of this object. Without an
// application object the request is dropped silently.
void SLLiveControlWorld::setPause(bool on) const
{
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->setPause(on);
}
