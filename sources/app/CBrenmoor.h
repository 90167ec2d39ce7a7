/** @file CBrenmoor.h The application object: start-up, run loop, frame update and render, shut-down, and the game-wide switches. */
#pragma once

#include "app/Missions.h"
#include "app/shell/DisplayModes.h"
#include "app/shell/FrameCountFile.h"
#include "app/shell/LevelSwitch.h"
#include "app/shell/PauseAndSpeed.h"
#include "app/shell/ShellText.h"
#include "core/attr/Attr.h"
#include "core/diag/Profiler.h"
#include "core/memory/Singleton.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ArgStringTable;
class CDirectInput8;
class CIndicatorManager;
class CommonCmdQueueManager;
class GameTimerManager;
class MediaCenter;
class CMouseCursorFactory;
class CSceneManager;
class AnimationContainer;
namespace rend {
class InstanceBufferContainer;
}
class ProfileOptions;
class ScriptFuncBase;
class ScriptFunctions;
struct CVar;
namespace ScriptMgr {
class ScriptManager;
}
namespace input_events {
struct KeyEvent;
struct MouseEvent;
}
namespace plat {
enum class WindowMessage;
}

struct StartupOptions;

/// What the process entry hands the start-up.
struct StartupArguments {
    void* instance = nullptr;  ///< unused on this platform
    std::string commandLine;   ///< the arguments after the program name, as one text
};

/// The level kind that runs: 0 none, 1 main menu or strategic scene, 2 tactical level, 3 editor.
enum CURRENT_LEVEL_TYPE { LEVEL_NONE = 0, LEVEL_MENU = 1, LEVEL_TACTIC = 2, LEVEL_EDITOR = 3 };

/// How the game starts.
struct StartMode {
    /// What start-up hands over to. The numbers are the ones the start-up rule has always given (its
    /// table of cases states them), so they stay.
    enum Kind : int {
        CommandLineBattle = 0,  ///< the battle or save the command line names ("mission", "save")
        Editor = 1,             ///< the editor on `startmap` or the command line's map
        Strategic = 2,          ///< a new campaign
        MainMenu = 3,           ///< the main menu after the start-up clips: every player's start
    };
    Kind mode = MainMenu;
    bool carriedOut = true;  ///< false when the automatic tests replace the start
};
/// The start mode of the command line and the variables `start` and `d_existHackHotKey`.
StartMode DecideStartMode(bool missionGiven, const std::string& startVariable, bool strategicSwitch, bool editorSwitch,
                          bool developerStart, bool testNameGiven);

/**
 * The number of game steps of one accepted frame at a game speed (N ≥ 1: N steps; −N: one step
 * every N + 2 frames, counted in `slowMotionCounter`; 0 with the steps allowed: one every
 * second frame). Updates the counter as the frame does.
 */
int GameStepsThisFrame(int gameSpeed, int& slowMotionCounter);

namespace gfx {
class Device;
}
/// Writes the device's presented picture as PNG to a free "<folder>/screenshot_<tick>[n].png"; its name, or "".
std::string SaveScreenshotOf(gfx::Device* device, const std::string& folder, unsigned tickMs);

/// Writes the variables of group 1 to "data\\config.cfg".
void SaveConfigVariables();
/// Whether mouse button 0..7 is being dragged (false outside that range or without input).
bool IsMouseDragging(int button);

/// The level switching's host of the game (CBrenmoorLevels.cpp).
std::unique_ptr<LevelSwitchHost> MakeShellLevelHost();

/**
 * The whole game runs inside this one object. It owns the game-wide managers that no level owns,
 * knows which level type runs, carries the switches (pause, game speed, developer flags) and runs
 * the start-up, the run loop with the frame update and render, and the shut-down.
 *
 * Flag bits (the flag word of the first base): 1 developer information overlay, 2 show the main
 * menu at the next frame, 4 keep running while the window is inactive, 8 developer hotkeys,
 * 16 profiler report on screen, 32 cheat codes, 64 GUI mode.
 *
 * Owns: the managers created by AllGameInit (deleted by AllGameDone), the mission records, the
 * two parameter trees. Lifetime: made first by the process entry, deleted last.
 * Main thread only.
 */
class CBrenmoor : public OCC::FlagObject<int>, public OCC::Singleton<CBrenmoor> {
public:
    enum : int {
        FLAG_DEBUG_INFO = 1,
        FLAG_SHOW_MAIN_MENU = 2,
        FLAG_UPDATE_IN_BACKGROUND = 4,
        FLAG_HACK_HOTKEYS = 8,
        FLAG_PROFILER_REPORT = 16,
        FLAG_CHEAT_CODES = 32,
        FLAG_GUI_MODE = 64,
    };
    /// Exit code of a start that failed.
    static constexpr int kInitFailedExitCode = 11;
    /// The colour of a frame drawn without a scene manager (interface only).
    static constexpr uint32_t kInterfaceFrameColour = 0xFF0000FFu;

    explicit CBrenmoor(const std::wstring& title);
    ~CBrenmoor() override;
    CBrenmoor(const CBrenmoor&) = delete;
    CBrenmoor& operator=(const CBrenmoor&) = delete;

    bool AllGameInit(const StartupArguments& arguments);
    int RunLoop(const std::string& commandLine);
    bool AllGameDone(int unused);
    /// One frame's update; true when the frame shall be drawn.
    bool Update(unsigned ticks);
    /// Draws the frame; false when there is nothing to draw it with.
    bool Render();
    /// The developer lines over the drawn scene (speed, frame rate, the developer information).
    void DrawDebugOverlay();

    void ToggleFlag(int mask);
    void SetMissionInMenu(bool on);
    /// The main menu shows over a live map.
    bool GetMissionInMenu() const { return levels.getMissionInMenu(); }

    // Pause and game speed.
    void SetGameSpeed(int speed);
    int ChangeGameSpeed(int delta);
    int GetGameSpeed() const { return pauseAndSpeed.getGameSpeed(); }
    void setPause(bool pause);
    /// Paused, or a modal overlay open outside the main menu.
    bool isPaused() const;
    /// Pauses when running and resumes when paused; answers isPaused afterwards.
    bool togglePause() { return pauseAndSpeed.togglePause(); }
    bool IsModalOverlayActive() const;
    bool IsMainMenuVisible() const;
    /// The main menu shows over its picture, with no scene drawn behind it: its frames, mouse and keys
    /// ask for no scene (that would make the strategic scene the menu never draws).
    bool IsMainMenuOverItsPicture() const;

    /// Ends the run loop after the current pass (the Lua globals `quit` and `exit_from_game`).
    void RequestQuit() { quitRequested = true; }
    bool IsQuitRequested() const { return quitRequested; }

    /// The current player profile's options (the front end owns the profile), or null.
    void SetActiveProfile(const ProfileOptions* profile) { activeProfile = profile; }
    const ProfileOptions* GetActiveProfile() const { return activeProfile; }
    /// The difficulty text the profile's "DifLevel" replaces.
    std::string& DifficultyText() { return difficulty; }

    // Missions and campaigns.
    MissionList& Missions() { return missions; }
    const std::vector<std::unique_ptr<Mission>>& GetMissions() { return missions.getMissions(); }
    Mission* GetMission(int index) const { return missions.getMission(index); }
    int GetNextMissionInCampaign(int index) const { return missions.getNextMissionInCampaign(index); }
    Mission* FindMissionByScript(const std::string& scriptName) { return missions.findMissionByScript(scriptName); }

    /// The scene manager of the current level type, or null.
    CSceneManager* GetCurrentSceneManager() const;
    float GetFrameStep() const { return frameStep; }
    unsigned GetFramePeriodMs() const;
    int GetLevelType() const { return levels.getLevelType(); }
    GameMode GetGameMode() const { return levels.getGameMode(); }
    void SetGameMode(GameMode mode) { levels.setGameMode(mode); }
    const AttrHolder& GetGameParamsTree() const { return gameParams; }
    /// Replaces the game parameter tree (tools and tests that run no start-up).
    void SetGameParamsTree(const AttrHolder& tree) { gameParams = tree; }
    const AttrHolder& GetMediaConfig() const { return mediaConfig; }
    const std::string& GetTestParams() const { return testParams; }
    /// The developer debug view (a hot-key toggle): shots draw their paths, squads their debug marks.
    bool IsDebugMode() const { return debugMode; }
    /// Frames drawn since start-up (the developer overlay and the smoke test read it).
    uint64_t GetFramesRendered() const { return framesRendered; }

    // Level switching: the main menu, tactical levels and the editor (CBrenmoorLevels.cpp).
    void ShowMainMenu(bool showNextMission);
    bool StartTacticLevel(const std::string& mapName, bool forMenu);
    /**
     * The battle the developer start's "mission" option names (MissionList::findStartMission):
     * started as the main menu starts a mission, the named mission made current. False, with an
     * "ERROR" entry, when the text names nothing or the map does not load.
     */
    bool StartCommandLineMission(const std::string& text);
    /**
     * The battle the save at `path` holds, started as the main menu's load starts it (played as a
     * mission): the developer start's "loadSave" option, so a save's load can be timed as a
     * mission's is. False, with an "ERROR" entry, when the save does not load.
     */
    bool StartCommandLineSave(const std::string& path);
    /**
     * Deletes the animation container and the instance-buffer container and forgets them (an audit
     * that made every model of the game gives their memory back this way); the next level start
     * makes them anew.
     */
    void DeleteModelContainers();
    /// Makes whichever of the two model containers is missing (the start-up, and every level start after a deletion).
    void RenewModelContainers();
    bool DoneTacticLevel() { return levels.DoneTacticLevel(); }
    bool EndTacticLevel() { return levels.EndTacticLevel(); }
    bool DoneLevels() { return levels.DoneLevels(); }
    GameLevel* StartEditor(const std::string& mapName) { return levels.StartEditor(mapName); }
    bool SwitchSceneManager(int type) { return levels.SwitchSceneManager(type); }
    bool IsGameplayActive() const { return levels.IsGameplayActive(); }
    int GetMyPlayerId() const { return levels.GetMyPlayerId(); }
    CSceneManager* GetTacticSceneManager() const { return levels.GetTacticSceneManager(); }
    GameLevel* GetTacticLevel() const { return levels.getTacticLevel(); }
    /// The level that hears of pause, speed and clicks (the tactical level or editor), or null.
    GameLevel* GetCurrentLevel() const { return levels.getCurrentLevel(); }
    const std::string& GetCurrentMapName() const { return levels.getCurrentMapName(); }
    using LevelMaker = std::function<std::unique_ptr<GameLevel>()>;
    /// What makes the tactical level and the editor (their subsystems install these).
    void SetLevelMakers(LevelMaker tacticLevel, LevelMaker editor);
    /// The editor's maker alone (the editor installs it after the tactical level's).
    void SetEditorMaker(LevelMaker editor);

    // Display modes and screenshots (CBrenmoorDisplay.cpp).
    void SetDisplayMode(DisplayModeRequest request);
    bool isSupportedResolution(int& width, int& height, int& refreshRate) const;
    /// Writes the presented picture to "screenshots/screenshot_<ms>[n].png"; the file name, or "" on failure.
    std::string TakeScreenshot();
    /**
     * One frame of just the picture `name` (from the texture container), `width` × `height` at the
     * client area's top left or centred, over `colour`, presented at once; the start-up shows its
     * title picture so. A missing picture leaves the frame in the colour with an untextured quad.
     */
    static void showOnScreen(const std::string& name, int width, int height, bool centre, uint32_t colour);
    void ReleaseDeviceObjects();
    void RestoreDeviceObjects();

    // Accessors and small tools other subsystems call (CBrenmoorAccessors.cpp).
    /// Cursor x, y (truncated), half width, half height, width, height of the client area.
    struct ScreenInfo {
        int32_t cursorX = 0, cursorY = 0, halfWidth = 0, halfHeight = 0, width = 0, height = 0;
    };
    const ScreenInfo& GetScreenInfo();
    int GetScreenWidth() const;
    int GetScreenHeight() const;
    unsigned GetCursorTime() const { return cursorTime; }
    /// Developer mode with a test name given.
    bool IsAutoTestRunning() const;
    void SetTestName(const std::string& name) { testName = name; }
    void SetTestAdditionalName(const std::string& name) { testAdditionalName = name; }
    void SetTestParams(const std::string& params) { testParams = params; }
    /// Makes the strategic level of a campaign (empty name: the default one) for the strategic scene;
    /// null when it cannot start. The strategic layer installs it.
    using StrategicStarter = std::function<std::unique_ptr<GameLevel>(const std::wstring& campaign, CSceneManager* scene)>;
    void SetStrategicStarter(StrategicStarter starter) { strategicStarter = std::move(starter); }
    /// Ends what runs and starts the strategic campaign; false (nothing changed) when it cannot start.
    bool StartStrategicGame(const std::wstring& campaign);
    GameLevel* GetStrategicLevel() const { return levels.getStrategicLevel(); }
    /// Takes a finished tactical battle back to the campaign that handed it over (true) instead of the main menu.
    using StrategicBattleEnd = std::function<bool()>;
    void SetStrategicBattleEnd(StrategicBattleEnd hook) { strategicBattleEnd = std::move(hook); }
    /// A finished battle goes back to its campaign; false when no campaign takes it.
    bool EndStrategicBattle() { return strategicBattleEnd && GetStrategicLevel() && strategicBattleEnd(); }
    /// Back to the suspended strategic level after its battle: the tactical level goes, the campaign runs on.
    bool ResumeStrategicLevel();
    /// The level the game steps, clicks and frames go to: the tactical level (or editor), else the strategic level.
    GameLevel* GetPlayedLevel() const { return levels.getTacticLevel() ? levels.getTacticLevel() : levels.getStrategicLevel(); }
    /// The memory report in the log; later reports may add the differences from the first. The first
    /// report also decides whether a machine this small draws grass.
    void LogMemoryStatus(const std::string& title, bool compareWithFirst);
    /// In GUI mode, Ctrl with the number pad moves (Shift: resizes) the elements named by `d_moveGuiEl`.
    void OnGuiNudgeKey(input_events::KeyEvent& event);

    /// Called by the interface after its records in every interface pass: in a frame that shows the
    /// interface alone it draws the developer overlay and the open console over it.
    static void DrawInterfaceOnlyExtras();

    /// The input's callbacks: every key and mouse event of the frame.
    void OnKey(input_events::KeyEvent& event);
    void OnMouse(input_events::MouseEvent& event);
    /// The window's messages (close, focus, Escape, Alt+Enter).
    void WindowProc(plat::WindowMessage message);
    /// The shell's per-frame step: input, the level's frame update, menus, indicators, cursor.
    void FrameUpdate();

private:
    friend class CBrenmoorDevHost;  // the developer tools' view of the game (CBrenmoorDev.cpp)
    static void onHackHotkeysChanged(CVar* variable);
    static void onCheatCodesChanged(CVar* variable);
    static void onTicksBySecChanged(CVar* variable);
    // The start-up's steps, in the order AllGameInit takes them; each logs the numbers of its steps.
    /// Command line, profiles, scripts, engine and log (steps 1 to 9); false when the game cannot run.
    bool initEngineAndLog(const StartupArguments& arguments, StartupOptions& options);
    void initParameters();  ///< the parameter trees, game parameters, memory report (10 to 13)
    void initGameManagers();  ///< game managers, markers, timers, command queues, debug pipe (14, 15)
    void initInput(void* instance);  ///< keyboard and mouse (16)
    void initScriptsAndStartMode(const StartupOptions& options);  ///< resources, Lua globals, bindings, start mode (17 to 21)
    void initDisplay();  ///< desktop size, display mode, title picture, materials and fonts (22 to 28)
    void initMediaAndMenus();  ///< media centre, menus, cursors, profile options, save panel (29 to 36)
    void carryOutStartMode(const StartupOptions& options);  ///< the main menu, the editor, a campaign or a battle (37)
    void finishStartup();  ///< console, mouse box, start-up script and the last settings (38 to 46)
    void RunGameSteps(unsigned ticks, int steps);
    bool RenderInterfaceFrame();
    void countPresentedFrame();
    bool isApplicationActive() const;

    // Game-wide managers (AllGameInit to AllGameDone).
    std::unique_ptr<ScriptMgr::ScriptManager> scriptManager;
    std::unique_ptr<GameTimerManager> gameTimerManager;
    std::unique_ptr<CommonCmdQueueManager> cmdQueueManager;
    std::unique_ptr<CDirectInput8> directInput;
    std::unique_ptr<MediaCenter> mediaCenter;
    std::unique_ptr<CIndicatorManager> indicatorManager;
    std::unique_ptr<ArgStringTable> argStringTable;
    std::unique_ptr<ScriptFunctions> scriptFunctions;
    std::unique_ptr<AnimationContainer> animationContainer;
    std::unique_ptr<rend::InstanceBufferContainer> instanceBufferContainer;
    std::unique_ptr<CMouseCursorFactory> cursorFactory;

    std::string difficulty = "OptionsDifficulty_Easy";
    const ProfileOptions* activeProfile = nullptr;  ///< not owned; null until a profile is chosen
    float frameStep = 1.0f / 30.0f;
    std::wstring title;
    bool debugMode = false;
    bool refreshToolTip = false;
    unsigned cursorTime = 0;
    int slowMotionCounter = 0;
    CTimer frameTimer;
    bool quitRequested = false;
    AttrHolder mediaConfig;
    AttrHolder gameParams;
    std::string testName;
    std::string testAdditionalName;
    std::string testParams;
    MissionList missions;
    PauseAndSpeed pauseAndSpeed;  ///< paused flag and game speed
    std::unique_ptr<LevelSwitchHost> levelHost;  ///< what level switching does to the game
    StrategicStarter strategicStarter;
    StrategicBattleEnd strategicBattleEnd;
    LevelSwitch levels;  ///< level type, current level, game mode, map name, live menu map
    bool active = true;
    StartMode startMode;
    uint64_t framesRendered = 0;
    FrameCountFile framesFile = FrameCountFile::fromEnvironment();  ///< framesRendered for a driver outside
    /// A battle's start waits for its first update and presented frame, which close its stamps in the log.
    struct LevelStartStamp {
        bool pending = false;
        bool updated = false;  ///< its first update is stamped
        std::string mapName;
        uint32_t startMs = 0;
    } levelStartStamp;
    ScreenInfo screenInfo;
    bool memoryReported = false;
    shelltext::MemoryStatus firstMemoryStatus;  ///< the reference of later memory reports
};
