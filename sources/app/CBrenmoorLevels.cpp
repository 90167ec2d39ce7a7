/** @file CBrenmoorLevels.cpp The application object's level switching: its host in the game and the operations around it. */
#include "app/CBrenmoor.h"

#include "app/Engine.h"
#include "app/FrontEndHooks.h"
#include "app/GameSaves.h"
#include "app/ShellCVars.h"
#include "app/ShellLog.h"
#include "app/input/CDirectInput8.h"
#include "app/input/MouseCursor.h"
#include "app/media/MediaCenter.h"
#include "render/device/D3DApplication.h"
#include "render/levels/LevelSceneManagers.h"
#include "app/shell/ScreenMessage.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "render/objects/IndicatorManager.h"

#include <mutex>

namespace {

/// The first ERROR entry logged while it lives (from whichever thread): what a failed start says of its reason.
class FirstError : public OCC::LogStream::Observer {
public:
    FirstError() { OCC::LogStream::addObserver(this); }
    ~FirstError() override { OCC::LogStream::removeObserver(this); }
    FirstError(const FirstError&) = delete;
    FirstError& operator=(const FirstError&) = delete;
    void onLogEntry(const std::string& level, const std::string& text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        if (level == "ERROR" && first.empty()) first = text;
    }
    std::string text()
    {
        std::lock_guard<std::mutex> guard(lock);
        return first;
    }

private:
    std::mutex lock;
    std::string first;
};

/**
 * Level switching in the running game: the renderer's current scene manager stands for the
 * strategic scene, the cursor factory, media centre, indicators, command queues and screen
 * messages are reached through their singletons, and the levels come from the makers their
 * subsystems install (none yet: a start then fails cleanly).
 */
class ShellLevelHost : public LevelSwitchHost {
public:
    CBrenmoor::LevelMaker tacticLevelMaker;
    CBrenmoor::LevelMaker editorMaker;

    // A level's models need the two model containers, which an audit may have deleted after its own level.
    std::unique_ptr<GameLevel> makeTacticLevel() override
    {
        renewModelContainers();
        return tacticLevelMaker ? tacticLevelMaker() : nullptr;
    }
    std::unique_ptr<GameLevel> makeEditor() override
    {
        renewModelContainers();
        return editorMaker ? editorMaker() : nullptr;
    }
    static void renewModelContainers()
    {
        if (CBrenmoor* app = CBrenmoor::getInstance()) app->RenewModelContainers();
    }
    // The strategic scene costs a good part of the start-up (its objects and thousands of fresh pages)
    // while the main menu over its picture draws none of it: the menu only wishes for it, and it is
    // made when something first asks for it (a campaign, a battle's loading screen, the developer
    // overlay's figures), so a const question may make it.
    mutable std::unique_ptr<CStrategicSceneManager> strategic;
    mutable bool strategicWished = false;

    CSceneManager* strategicSceneManager() const override
    {
        if (strategicWished && !strategic) makeStrategicSceneManager();
        return strategic.get();
    }
    CSceneManager* madeStrategicSceneManager() const override { return strategic.get(); }
    void ensureStrategicSceneManager() override { strategicWished = true; }
    void releaseStrategicSceneManager() override
    {
        // The shut-down's: nothing makes it again afterwards.
        strategicWished = false;
        if (!strategic) return;
        if (Engine::getSceneManager() == strategic.get()) Engine::setSceneManager(nullptr);
        strategic.reset();
    }
    /// Makes the strategic scene the main menu wished for (needs the device).
    void makeStrategicSceneManager() const
    {
        const CMyD3DApplication* application = Engine::getApplication();
        if (!application || !application->m_pd3dDevice) return;
        strategic = std::make_unique<CStrategicSceneManager>(application->m_pd3dDevice, Engine::getEffectDevice());
        // A battle that published its own scene keeps it as the engine's; the strategic scene takes over
        // when none is published (as when the main menu made it before the first battle).
        if (!Engine::getSceneManager()) Engine::setSceneManager(strategic.get());
        strategic->createCamera("GameCamera");
        shell::logLine("MESSAGE", "CBrenmoor: the strategic scene made (" + std::to_string(plat::processMs()) + " ms)");
        if (CDirectInput8* input = CDirectInput8::getInstance()) {
            const Vector3 at = input->mouse().CurPos;
            input->setMousePosition(Vector3(at.x, at.y, 0.0f), false);
        }
    }
    void setDisplayMode(const DisplayModeRequest& request) override
    {
        if (CBrenmoor* app = CBrenmoor::getInstance()) app->SetDisplayMode(request);
    }
    void setCursor(const std::string& name) override
    {
        if (CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance()) cursors->setCursor(name);
    }
    void centreCursor() override
    {
        CMouseCursorFactory* cursors = CMouseCursorFactory::getInstance();
        const CMyD3DApplication* application = Engine::getApplication();
        if (cursors && application)
            cursors->setPosition(Vector3(float(application->clientWidth / 2), float(application->clientHeight / 2), 0.0f));
    }
    void stopAllSounds() override
    {
        if (MediaCenter* media = MediaCenter::getInstance()) media->stopAllSounds(true, false);
    }
    void deleteIndicators() override
    {
        // The indicators go with the level, and so does the level's scene they were drawn in: the next
        // level's first indicator takes that level's scene.
        if (CIndicatorManager* indicators = CIndicatorManager::getInstance()) indicators->detachScene();
    }
    void deleteCommandQueues() override
    {
        if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance()) queues->clear();
    }
    void clearLevelScreenMessages() override
    {
        ScreenMessage* messages = ScreenMessage::getInstance();
        if (!messages) return;
        messages->clear(false);
        // The engine's area stays, but the battle's lines in it go with the battle: a battle ended while
        // paused froze them, and the main menu or the campaign map would show them on and on.
        if (ScreenMessage::MessageArea* area = messages->getEngineDefaultArea()) area->clear();
    }
    void setHackHotkeys(bool on) override
    {
        if (CBrenmoor* app = CBrenmoor::getInstance()) app->setFlag(CBrenmoor::FLAG_HACK_HOTKEYS, on);
    }
    bool fadeInWanted() const override { return shellvars::fadeIn->getBool(); }
    // The loading screen and the main menu object belong to the front end.
    void showLoadingScreen(const std::string& textKey, int kind, const std::string& steps) override
    {
        if (const auto& hook = CurrentFrontEndHooks().showLoadingScreen) hook(textKey, kind, steps);
    }
    void loadingScreenNextStep(const std::string& textKey) override
    {
        if (const auto& hook = CurrentFrontEndHooks().loadingScreenNextStep) hook(textKey);
    }
    void hideLoadingScreen() override
    {
        if (const auto& hook = CurrentFrontEndHooks().hideLoadingScreen) hook();
    }
    void fadeIn() override
    {
        if (const auto& hook = CurrentFrontEndHooks().fadeIn) hook();
    }
    bool mainMenuExists() const override
    {
        const auto& hook = CurrentFrontEndHooks().mainMenuExists;
        return hook && hook();
    }
    void showMainMenuObject() override
    {
        if (const auto& hook = CurrentFrontEndHooks().showMainMenuObject) hook();
    }
    void setMainMenuBackgroundShown(bool shown) override
    {
        if (const auto& hook = CurrentFrontEndHooks().setMainMenuBackgroundShown) hook(shown);
    }
    void openNextCampaignMission() override
    {
        if (const auto& hook = CurrentFrontEndHooks().openNextCampaignMission) hook();
    }
    std::string mainMenuMapName() const override { return shellvars::g_mainMenuMap->getString(); }
};

} // namespace

std::unique_ptr<LevelSwitchHost> MakeShellLevelHost() { return std::make_unique<ShellLevelHost>(); }

void CBrenmoor::SetLevelMakers(LevelMaker tacticLevel, LevelMaker editor)
{
    auto* host = static_cast<ShellLevelHost*>(levelHost.get());
    host->tacticLevelMaker = std::move(tacticLevel);
    host->editorMaker = std::move(editor);
}

void CBrenmoor::SetEditorMaker(LevelMaker editor) { static_cast<ShellLevelHost*>(levelHost.get())->editorMaker = std::move(editor); }

void CBrenmoor::ShowMainMenu(bool showNextMission)
{
    const uint32_t startMs = plat::processMs();
    shell::logLine("MESSAGE", "CBrenmoor::ShowMainMenu (" + std::to_string(startMs) + " ms)");
    levels.ShowMainMenu(showNextMission);
    setFlag(FLAG_SHOW_MAIN_MENU, false);
    // The start-up's last step before the menu's first frame: its display mode and the menu's objects.
    const uint32_t now = plat::processMs();
    shell::logLine("MESSAGE", "CBrenmoor::ShowMainMenu: shown in " + std::to_string(now - startMs) + " ms (" + std::to_string(now) + " ms)");
}

bool CBrenmoor::StartStrategicGame(const std::wstring& campaign)
{
    if (!strategicStarter) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CBrenmoor::StartStrategicGame: this game has no strategic layer";
        OCC::LogStream::endl(log);
        return false;
    }
    levels.DoneStrategicLevel();
    RenewModelContainers();
    levelHost->ensureStrategicSceneManager();
    std::unique_ptr<GameLevel> level = strategicStarter(campaign, levelHost->strategicSceneManager());
    return level && levels.StartStrategicLevel(std::move(level));
}

bool CBrenmoor::ResumeStrategicLevel()
{
    if (!levels.getStrategicLevel()) return false;
    levels.EndTacticLevel();
    // The campaign is the current level again: the in-game menu, its save and its load ask for it.
    levels.SwitchSceneManager(1);
    levels.setGameMode(GameMode::Strategic);
    shell::logLine("MESSAGE", "CBrenmoor::ResumeStrategicLevel");
    return true;
}

bool CBrenmoor::StartTacticLevel(const std::string& mapName, bool forMenu)
{
    const uint32_t startMs = plat::processMs();
    if (!levels.StartTacticLevel(mapName, forMenu)) return false;
    // What the player waits for ends with the battle's first picture: whatever runs between the
    // start and that frame (a save's state taken, say) belongs to the load.
    levelStartStamp = {true, false, mapName, startMs};
    return true;
}

bool CBrenmoor::StartCommandLineMission(const std::string& text)
{
    int index = -1;
    std::string map;
    if (!missions.findStartMission(text, index, map)) {
        shell::logLine("ERROR", "CBrenmoor::StartCommandLineMission: \"" + text + "\" names no mission of the table and no map of the maps' folder");
        return false;
    }
    shell::logLine("MESSAGE", "CBrenmoor::StartCommandLineMission: \"" + text + "\" starts the map \"" + map + "\"" +
                            (index >= 0 ? " of the mission \"" + missions.getMission(index)->id + "\"" : std::string()) +
                            " (" + std::to_string(plat::processMs()) + " ms)");
    missions.currentMission = index;
    SetGameMode(GameMode::MenuMission);
    FirstError reason;
    if (StartTacticLevel(map, true)) return true;
    missions.currentMission = -1;
    // The loaders said what failed, each in its own line: the run's own verdict repeats the first of them.
    const std::string why = reason.text();
    shell::logLine("ERROR", "CBrenmoor::StartCommandLineMission: the map \"" + map + "\" does not start" +
                                (why.empty() ? std::string() : ": " + why));
    return false;
}

bool CBrenmoor::StartCommandLineSave(const std::string& path)
{
    shell::logLine("MESSAGE", "CBrenmoor::StartCommandLineSave: \"" + path + "\" (" + std::to_string(plat::processMs()) + " ms)");
    SetGameMode(GameMode::MenuMission);
    std::wstring error;
    if (CurrentGameSaves().loadGame(path, error)) return true;
    shell::logLine("ERROR", "CBrenmoor::StartCommandLineSave: the save \"" + path + "\" does not start: " + plat::wideToUtf8(error));
    return false;
}
