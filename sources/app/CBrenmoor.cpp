/** @file CBrenmoor.cpp The application object: construction, flags, pause and game speed, the start-mode rule. */
#include "app/CBrenmoor.h"

#include "app/AppCVars.h"
#include "app/Engine.h"
#include "app/GameParams.h"
#include "app/input/CDirectInput8.h"
#include "app/input/MouseCursor.h"
#include "app/media/MediaCenter.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/ArgStringTable.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/command/GameTimer.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "render/device/D3DApplication.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Animation.h"
#include "render/objects/IndicatorManager.h"

namespace {

// Minimum time between two accepted frames, 1000 / g_ticksBySec; kept by the variable's change callback.
unsigned g_framePeriodMs = 33;

int ticksOf(const CVar* variable)
{
    return variable && variable->getInt() >= 1 ? variable->getInt() : 0;
}

} // namespace

StartMode DecideStartMode(bool missionGiven, const std::string& startVariable, bool strategicSwitch, bool editorSwitch,
                          bool developerStart, bool testNameGiven)
{
    int candidate = 3;
    if (missionGiven)
        candidate = 0;
    else if (startVariable == "strateg" || strategicSwitch)
        candidate = 2;
    else if (startVariable == "editor" || editorSwitch)
        candidate = 1;
    StartMode result;
    if (!developerStart) return result;  // players always get the main menu
    result.mode = candidate;
    // The automatic tests drive the game themselves.
    result.carriedOut = !testNameGiven;
    return result;
}

int GameStepsThisFrame(int gameSpeed, int& slowMotionCounter)
{
    if (gameSpeed >= 1) {
        slowMotionCounter = gameSpeed;
        return gameSpeed;
    }
    // Coming from fast forward the counter holds that speed: counting up from there would never
    // reach the step, so slow motion starts its own cycle.
    if (slowMotionCounter > 1) slowMotionCounter = gameSpeed;
    if (slowMotionCounter != 1) {
        ++slowMotionCounter;
        return 0;
    }
    slowMotionCounter = gameSpeed;
    return 1;
}

CBrenmoor::CBrenmoor(const std::wstring& gameTitle) : title(gameTitle)
{
    frameTimer.reset();
    AppCVars_Register();
    // Both bits follow their variables from the start, whatever a configuration file said before.
    if (CVar* v = CVar_Find("g_GameHackHotkeys")) v->setCallback(onHackHotkeysChanged, true);
    if (CVar* v = CVar_Find("g_GameCheatCodes")) v->setCallback(onCheatCodesChanged, true);
    if (CVar* v = CVar_Find("g_ticksBySec")) v->setCallback(onTicksBySecChanged, false);
}

CBrenmoor::~CBrenmoor()
{
    if (Engine::getApplication()) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CBrenmoor::~CBrenmoor() not all memory clear";
        OCC::LogStream::endl(log);
    }
    if (CVar* v = CVar_Find("g_GameHackHotkeys")) v->setCallback(nullptr, false);
    if (CVar* v = CVar_Find("g_GameCheatCodes")) v->setCallback(nullptr, false);
    if (CVar* v = CVar_Find("g_ticksBySec")) v->setCallback(nullptr, false);
    g_framePeriodMs = 33;
}

void CBrenmoor::onHackHotkeysChanged(CVar* variable)
{
    if (CBrenmoor* app = getInstance()) app->setFlag(FLAG_HACK_HOTKEYS, variable->getBool());
}

void CBrenmoor::onCheatCodesChanged(CVar* variable)
{
    if (CBrenmoor* app = getInstance()) app->setFlag(FLAG_CHEAT_CODES, variable->getBool());
}

void CBrenmoor::onTicksBySecChanged(CVar* variable)
{
    // Zero or less comes from a console or a file: it would divide by zero here. The next frame
    // puts the variable back to 30; until then the old rate stays.
    const int ticks = ticksOf(variable);
    if (ticks < 1) return;
    if (CBrenmoor* app = getInstance()) app->frameStep = 1.0f / float(ticks);
    g_framePeriodMs = 1000u / unsigned(ticks);
}

unsigned CBrenmoor::GetFramePeriodMs() const { return g_framePeriodMs; }

void CBrenmoor::ToggleFlag(int mask) { setFlag(mask, (flags & mask) == 0); }

void CBrenmoor::SetMissionInMenu(bool on)
{
    if (on == missionInMenu) return;
    missionInMenu = on;
    // Showing the menu again with or without the live map belongs to the level switching.
}

bool CBrenmoor::IsMainMenuVisible() const { return false; }  // no main menu object exists yet

bool CBrenmoor::IsModalOverlayActive() const { return false; }  // no overlay manager exists yet

bool CBrenmoor::isPaused() const { return paused || (!IsMainMenuVisible() && IsModalOverlayActive()); }

void CBrenmoor::setPause(bool pause)
{
    if (pause == paused || IsMainMenuVisible()) return;
    if (IsModalOverlayActive() && paused) return;
    paused = pause;
}

void CBrenmoor::SetGameSpeed(int speed)
{
    setPause(speed == 0);
    gameSpeed = speed;
    if (speed != 0) paused = false;
}

int CBrenmoor::ChangeGameSpeed(int delta)
{
    gameSpeed += delta;
    setPause(gameSpeed == 0);
    return gameSpeed;
}

CSceneManager* CBrenmoor::GetCurrentSceneManager() const { return Engine::getSceneManager(); }

bool CBrenmoor::isApplicationActive() const
{
    const CMyD3DApplication* application = Engine::getApplication();
    return application && application->active;
}
