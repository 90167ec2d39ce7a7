/*
 * Answers the units' questions by asking the application or the tactical host anew on each call,
 * with a fallback when that object is absent. Only the step counter, the technology query and the
 * debug unit id are held here, as state shared by all callers.
 */
#include "units/core/UnitEnv.h"
#include "units/core/UnitTechnology.h"

#include "app/CBrenmoor.h"
#include "engine/command/GameTimer.h"
#include "map/TacticHost.h"

namespace {
unsigned g_stepCounter = 0;
// Built on first use, so a query can be set even from another file's static initialiser.
unitenv::TechnologyQuery& technologyQuery()
{
    static unitenv::TechnologyQuery query;
    return query;
}
}  // namespace

namespace unitenv {

// A tactical host that has no scene yet does not end the search; the application's current scene
// is tried next.
CSceneManager* sceneManager()
{
    if (TacticHost* host = TacticHost::get())
        if (CSceneManager* scene = host->getSceneManager()) return scene;
    CBrenmoor* app = CBrenmoor::getInstance();
    return app ? app->GetCurrentSceneManager() : nullptr;
}

float stepTime()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app ? app->GetFrameStep() : GameTimerManager::getStepLength();
}

unsigned stepCounter() { return g_stepCounter; }

// Until a query is set every technology counts as present, for any player; setting an empty query
// brings that state back.
bool hasTechnology(int playerId, const std::string& technology)
{
    const TechnologyQuery& query = technologyQuery();
    return !query || query(playerId, technology);
}

void setTechnologyQuery(TechnologyQuery query) { technologyQuery() = std::move(query); }
void advanceStepCounter() { ++g_stepCounter; }
void resetStepCounter() { g_stepCounter = 0; }

bool isPaused()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->isPaused();
}

GameMode gameMode()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app ? app->GetGameMode() : GameMode::MainMenu;
}

bool isDebugView()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->IsDebugMode();
}

bool isMainMenuVisible()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->IsMainMenuVisible();
}

int myPlayerId()
{
    TacticHost* host = TacticHost::get();
    return host ? host->getMyPlayerId() : -1;
}

// Negative ids are turned away here, so the -1 from myPlayerId() or animalsPlayerId() can be
// passed on directly and gives null.
TacticPlayerFace* player(int id)
{
    TacticHost* host = TacticHost::get();
    return host && id >= 0 ? host->getPlayer(id) : nullptr;
}

int animalsPlayerId()
{
    TacticHost* host = TacticHost::get();
    return host ? host->getAnimalsPlayerId() : -1;
}

bool isAIStopped()
{
    TacticHost* host = TacticHost::get();
    return host && host->isAIStopped();
}

// Returned by reference so that callers can both read and set the one value.
int& debugUnitId()
{
    static int value = 0;
    return value;
}

bool isRevealAll()
{
    TacticHost* host = TacticHost::get();
    return host && host->isRevealAll();
}

bool isEditor()
{
    TacticHost* host = TacticHost::get();
    return host && host->isEditor();
}

const AttrHolder* mediaConfig()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app ? &app->GetMediaConfig() : nullptr;
}

}  // namespace unitenv
