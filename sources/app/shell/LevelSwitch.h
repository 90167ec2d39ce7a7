/** @file LevelSwitch.h Which level runs: the main menu over its scene, a tactical battle, or the map editor. */
#pragma once

#include "app/shell/DisplayModes.h"
#include "app/shell/GameMode.h"
#include "core/maths/Vector.h"

#include <functional>
#include <memory>
#include <string>

class CSceneManager;
class LevelLoadStamps;
class PauseAndSpeed;
namespace input_events {
struct KeyEvent;
struct MouseEvent;
}

/**
 * What the shell asks of the level it runs: a tactical battle, or the map editor (which is one).
 * The real levels implement it; every operation but the map load has a do-nothing default.
 */
class GameLevel {
public:
    virtual ~GameLevel() = default;
    /// Stores the name and loads the map; false when the map could not be loaded.
    virtual bool loadMap(const std::string& mapName) = 0;
    virtual void afterLoad() {}
    virtual void finishLandscape() {}
    /// The editor's new empty map when no map name was given or the load failed.
    virtual void startNewMap() {}
    virtual void activate() {}
    virtual void removeHudPanels() {}
    virtual CSceneManager* getSceneManager() const { return nullptr; }
    /// The ground under the mouse cursor (the origin for a level without ground).
    virtual Vector3 getCursorGroundPoint() const { return Vector3(0, 0, 0); }
    virtual void setPause(bool /*pause*/) {}
    virtual void setSpeed(int /*speed*/) {}
    virtual void setAIStopped(bool /*stopped*/) {}
    /// Sets the input lock that the fade-in holds until the level lets go.
    virtual void lockInputAfterFade() {}
    virtual bool isInputLocked() const { return false; }
    virtual int getMyPlayerId() const { return 0; }
    virtual void frameUpdate(float /*step*/) {}
    virtual void updateGUI(float /*step*/) {}
    virtual void update(float /*seconds*/) {}
    /// The deployment (arrange) mode runs: game steps then run while the game is paused.
    virtual bool isArrangeMode() const { return false; }
    /// The battle is over (the shell then returns to the main menu).
    virtual bool isFinished() const { return false; }
    virtual bool continueCampaign() const { return false; }
    /// Ends the battle at once (a developer command): isFinished answers true from now on.
    virtual void setFinished() {}
    virtual void lostDevice() {}
    virtual void resetDevice() {}
    /// A key event that the interface, the console and the camera left (ids 2500 typed, 2501 pressed, 2502 released).
    virtual void onKey(input_events::KeyEvent& /*event*/) {}
    /// Every mouse event after the interface and the camera, positions in screen pixels; `consumed` says an element took it.
    virtual void onMouseClick(input_events::MouseEvent& /*event*/) {}
};

/**
 * What level switching does to the rest of the game. Every step defaults to nothing, so the
 * switch runs with whatever subsystems exist; the game's host connects them.
 */
class LevelSwitchHost {
public:
    virtual ~LevelSwitchHost() = default;
    /// A new tactical level (not loaded yet), or null when none can be made.
    virtual std::unique_ptr<GameLevel> makeTacticLevel() { return nullptr; }
    /// A new editor level named "Editor", or null.
    virtual std::unique_ptr<GameLevel> makeEditor() { return nullptr; }
    /// The strategic scene; a host may make it here, when it was wished for and not made yet.
    virtual CSceneManager* strategicSceneManager() const { return nullptr; }
    /// The strategic scene if it has been made, never making it (what only tidies it up asks this).
    virtual CSceneManager* madeStrategicSceneManager() const { return strategicSceneManager(); }
    /// Wishes for the strategic scene; a host may make it at once or when it is first asked for.
    virtual void ensureStrategicSceneManager() {}
    /// Deletes the strategic scene manager (the shut-down's step 9).
    virtual void releaseStrategicSceneManager() {}
    virtual void setDisplayMode(const DisplayModeRequest& /*request*/) {}
    virtual void showLoadingScreen(const std::string& /*textKey*/, int /*kind*/, const std::string& /*steps*/) {}
    virtual void loadingScreenNextStep(const std::string& /*textKey*/) {}
    virtual void hideLoadingScreen() {}
    /// The fade-in loop of a started map (the music fades, the picture comes up).
    virtual void fadeIn() {}
    virtual bool fadeInWanted() const { return false; }
    virtual void setCursor(const std::string& /*name*/) {}
    virtual void centreCursor() {}
    virtual void deleteSceneRenderObjects(CSceneManager* /*scene*/) {}
    virtual void stopAllSounds() {}
    virtual void clearScriptTimers() {}
    virtual void deleteIndicators() {}
    virtual void deleteCommandQueues() {}
    /// Clears every screen-message area but the engine's own.
    virtual void clearLevelScreenMessages() {}
    virtual void rebuildMiniMap() {}
    virtual bool mainMenuExists() const { return false; }
    virtual void showMainMenuObject() {}
    virtual void setMainMenuBackgroundShown(bool /*shown*/) {}
    virtual void openNextCampaignMission() {}
    virtual void setHackHotkeys(bool /*on*/) {}
    virtual std::string mainMenuMapName() const { return "test.mpa"; }
    virtual void startEditorMusic() {}
};

/**
 * The level type, the current level and the game mode, and the operations that move between
 * them. Level types: 0 none, 1 main menu or strategic scene, 2 tactical level, 3 editor. Game
 * modes: 0 menu without a live map, 1 strategic start, 2 and 3 a mission, 5 the live map behind
 * the menu, 6 strategic game.
 *
 * A map that cannot be loaded never leaves a half-made level: the failed level is deleted, the
 * loading screen hidden, the map name and the level type put back, and the failure logged.
 *
 * Owns: the tactical (or editor) level and the strategic level. Main thread only.
 */
class LevelSwitch {
public:
    LevelSwitch(LevelSwitchHost& host, PauseAndSpeed& pause) : host(host), pause(pause) {}
    ~LevelSwitch();
    LevelSwitch(const LevelSwitch&) = delete;
    LevelSwitch& operator=(const LevelSwitch&) = delete;

    bool SwitchSceneManager(int levelType);
    CSceneManager* GetCurrentSceneManager() const;
    CSceneManager* GetTacticSceneManager() const { return tacticLevel ? tacticLevel->getSceneManager() : nullptr; }
    void LeaveLevels();
    void ShowMainMenu(bool showNextMission);
    bool StartTacticLevel(const std::string& mapName, bool forMenu);
    bool CreateTacticLevel(const std::string& mapName, LevelLoadStamps* stamps = nullptr);
    bool DoneTacticLevel();
    bool EndTacticLevel();
    bool DoneLevels();
    GameLevel* StartEditor(const std::string& mapName);
    bool CreateEditor(const std::string& mapName);
    /// Ends whatever runs and makes `level` the running strategic level (level type 1, GameMode::Strategic).
    bool StartStrategicLevel(std::unique_ptr<GameLevel> level);
    /// Ends the strategic level, when one runs.
    bool DoneStrategicLevel();
    bool IsGameplayActive() const;
    int GetMyPlayerId() const { return currentLevel ? currentLevel->getMyPlayerId() : 0; }

    int getLevelType() const { return levelType; }
    void setLevelType(int type) { levelType = type; }
    GameMode getGameMode() const { return gameMode; }
    void setGameMode(GameMode mode) { gameMode = mode; }
    GameLevel* getCurrentLevel() const { return currentLevel; }
    GameLevel* getTacticLevel() const { return tacticLevel.get(); }
    GameLevel* getStrategicLevel() const { return strategicLevel.get(); }
    const std::string& getCurrentMapName() const { return currentMapName; }
    bool getMissionInMenu() const { return missionInMenu; }
    void setMissionInMenu(bool on) { missionInMenu = on; }

    /// The progress fractions of a map load (18 steps).
    static const char* const kTacticLoadSteps;

private:
    /// The making of CreateTacticLevel, between its allocation dumps.
    bool makeTacticLevel(const std::string& mapName, LevelLoadStamps* stamps);
    LevelSwitchHost& host;
    PauseAndSpeed& pause;
    std::unique_ptr<GameLevel> tacticLevel;
    std::unique_ptr<GameLevel> strategicLevel;
    GameLevel* currentLevel = nullptr;
    int levelType = 0;
    GameMode gameMode = GameMode::MainMenu;
    std::string currentMapName;
    bool missionInMenu = false;
};
