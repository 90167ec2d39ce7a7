/** @file CBrenmoor.cpp The application object: construction, flags, pause and game speed, the start-mode rule. */
#include "app/CBrenmoor.h"
#include "app/FrontEndHooks.h"

#include "app/AppCVars.h"
#include "app/Engine.h"
#include "app/GameParams.h"
#include "app/input/CDirectInput8.h"
#include "app/input/MouseCursor.h"
#include "app/media/MediaCenter.h"
#include "app/shell/ScreenMessage.h"
#include "core/text/StringTable.h"
#include "gui/overlays/OverlayManager.h"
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

// What pausing asks of and tells the running game: the menu, the modal overlay, the 3-D sounds,
// the screen messages and the pause notice in the area "__pause".
class ShellPauseHost : public PauseHost {
public:
    bool mainMenuVisible() const override
    {
        const CBrenmoor* app = CBrenmoor::getInstance();
        return app && app->IsMainMenuVisible();
    }
    bool modalOverlayOpen() const override
    {
        const gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance();
        return overlays && overlays->getModalOverlay();
    }
    void levelPause(bool pause) override
    {
        if (GameLevel* level = currentLevel()) level->setPause(pause);
    }
    void levelSpeed(int speed) override
    {
        if (GameLevel* level = currentLevel()) level->setSpeed(speed);
    }
    void pauseWorldSounds(bool pause) override
    {
        if (MediaCenter* media = MediaCenter::getInstance()) {
            if (pause)
                media->pauseSounds(true);
            else
                media->resumeSounds(true);
        }
    }
    void freezeScreenMessages(bool freeze) override
    {
        if (ScreenMessage* messages = ScreenMessage::getInstance()) messages->setFlag(ScreenMessage::FLAG_FROZEN, freeze);
    }
    void showPauseText(bool shown) override
    {
        ScreenMessage* messages = ScreenMessage::getInstance();
        if (!messages) return;
        std::wstring text;
        if (shown) globalStrings().findText("IDS_PAUSE", text);
        messages->addMessage(text, "__pause");
    }

private:
    static GameLevel* currentLevel()
    {
        const CBrenmoor* app = CBrenmoor::getInstance();
        return app ? app->GetCurrentLevel() : nullptr;
    }
};
ShellPauseHost g_shellPauseHost;

int ticksOf(const CVar* variable)
{
    return variable && variable->getInt() >= 1 ? variable->getInt() : 0;
}

} // namespace

StartMode DecideStartMode(bool missionGiven, const std::string& startVariable, bool strategicSwitch, bool editorSwitch,
                          bool developerStart, bool testNameGiven)
{
    StartMode::Kind candidate = StartMode::MainMenu;
    if (missionGiven)
        candidate = StartMode::CommandLineBattle;
    else if (startVariable == "strateg" || strategicSwitch)
        candidate = StartMode::Strategic;
    else if (startVariable == "editor" || editorSwitch)
        candidate = StartMode::Editor;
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

CBrenmoor::CBrenmoor(const std::wstring& gameTitle)
    : title(gameTitle), levelHost(MakeShellLevelHost()), levels(*levelHost, pauseAndSpeed)
{
    frameTimer.reset();
    pauseAndSpeed.setHost(&g_shellPauseHost);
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
    if (on == levels.getMissionInMenu()) return;
    levels.setMissionInMenu(on);
    // A visible menu is shown again over (or without) the live map.
    if (IsMainMenuVisible()) ShowMainMenu(false);
}

bool CBrenmoor::IsMainMenuVisible() const
{
    const auto& hook = CurrentFrontEndHooks().isMainMenuVisible;
    return hook && hook();
}

bool CBrenmoor::IsMainMenuOverItsPicture() const
{
    return GetLevelType() == LEVEL_MENU && IsMainMenuVisible() && !levels.getMissionInMenu();
}

bool CBrenmoor::IsModalOverlayActive() const { return pauseAndSpeed.isModalOverlayActive(); }

bool CBrenmoor::isPaused() const { return pauseAndSpeed.isPaused(); }

void CBrenmoor::setPause(bool pause) { pauseAndSpeed.setPause(pause); }

void CBrenmoor::SetGameSpeed(int speed) { pauseAndSpeed.setGameSpeed(speed); }

int CBrenmoor::ChangeGameSpeed(int delta) { return pauseAndSpeed.changeGameSpeed(delta); }

CSceneManager* CBrenmoor::GetCurrentSceneManager() const { return levels.GetCurrentSceneManager(); }

bool CBrenmoor::isApplicationActive() const
{
    const CMyD3DApplication* application = Engine::getApplication();
    return application && application->active;
}
