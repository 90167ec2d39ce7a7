/** @file CTacticLevel.h One tactical battle: its world managers, players, state, step and frame updates and files. */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/LevelSwitch.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "map/TacticHost.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/map/CTacticMap.h"

class CTacticSceneManager;
class CLandscape;
class CameraFlyer;
class CPettyManager;
class CDecalManager;
class CmdDebugger;
class TLCamera;
class TLCameraHost;
class TLPlayer;
class TLRandomTask;
class MissionTaskList;
class TLLevelOrders;
class CTLSelect;
class TiXmlElement;
namespace gui_elements {
class HyperTextGuiElement;
}
namespace Physics {
class PhysicManager;
class MaterialManager;
}
class LevelHeights;
struct MapSource;
namespace gamesave {
struct Section;
}

/// The timer panel's text of a time left: minutes, a colon and two-digit seconds of (seconds + 0.4), truncated.
std::wstring TimerPanelText(float seconds);

/**
 * The one tactical battle (or the map editor's level, which derives from it). The shell makes it
 * for a map, loads the map, activates it and drives it: every rendered frame frameUpdate and
 * updateGUI (also while paused), every game-speed step update. It ends the battle by reaching
 * state 4, after which the shell tears it down and shows the main menu.
 *
 * After the constructor: the scene manager with its "TacticCamera", the landscape, the tactical
 * map, physics, the camera flyer, the decals and ambient sprites and every part exist; there is no
 * map and no player. After a map load: the landscape, trees, misc objects, houses, roads,
 * players, squads and the camera's bounds are the map's; the battle set-up runs 0.5 s of game
 * steps after the start. A game save restores the same, plus the running state it carries.
 *
 * Player ids are indexes into the player list (holes are null); the animals' player stands last.
 * The local player id is −1 when there is none.
 *
 * Owns: the scene manager, the landscape, the tactical map, physics and its materials, the camera
 * flyer, the decal and ambient-sprite managers, the command profiler it made, the players and the
 * parts. While it lives it is the installed TacticHost and the battle camera's host.
 * Main thread only.
 */
class CTacticLevel : public GameLevel, public TacticHost, public CTacticMap::Owner, public OCC::Singleton<CTacticLevel> {
public:
    enum State { STATE_RUNNING = 2, STATE_RESULT = 3, STATE_FINISHED = 4 };

    explicit CTacticLevel(const std::string& name);
    ~CTacticLevel() override;
    CTacticLevel(const CTacticLevel&) = delete;
    CTacticLevel& operator=(const CTacticLevel&) = delete;

    // --- the shell's level interface
    bool loadMap(const std::string& mapName) override;
    void afterLoad() override;
    void finishLandscape() override { releaseLandscapeBuffer(); }
    void activate() override { activateLevel(); }
    void removeHudPanels() override { destroyHUD(); }
    CSceneManager* getSceneManager() const override;
    void setPause(bool pause) override;
    void setSpeed(int speed) override;
    void setAIStopped(bool stopped) override;
    void lockInputAfterFade() override;
    bool isInputLocked() const override { return startPending; }
    int getMyPlayerId() const override { return localPlayerId; }
    void frameUpdate(float step) override;
    void updateGUI(float step) override;
    void update(float seconds) override;
    bool isFinished() const override { return state == STATE_FINISHED; }
    bool continueCampaign() const override { return won; }
    void setFinished() override;
    void lostDevice() override { onLostDevice(); }
    void resetDevice() override { onResetDevice(); }
    virtual bool isArrangeMode() const override;
    /// The player's keys and mouse (the interface has had them first).
    void onKey(input_events::KeyEvent& event) override;
    void onMouseClick(input_events::MouseEvent& event) override;

    // --- the host the map objects and units read
    TacticPlayerFace* getPlayer(int i) const override;
    /// The local player's fog of war (none: nothing is hidden).
    bool isPointInFog(const Vector3& point) const override;
    void revealFog(int playerId, const Vector3& point, float radius) override;
    /// The HUD's bar over an occupied house.
    HouseUnitsBar* createHouseUnitsBar(CHouseUnitsInsideHelper* house) override { return parts.hud ? parts.hud->createHouseUnitsBar(house) : nullptr; }
    void hideHouseUnitsPanel() override
    {
        if (parts.hud) parts.hud->hideHouseUnitsPanel();
    }
    int getPlayerCount() const override { return int(players.size()); }
    int getAnimalsPlayerId() const override { return animalsPlayerId; }
    bool isEditor() const override { return false; }
    bool isAIStopped() const override { return aiStopped; }
    /// Every living unit is shown whatever the fog says while this is on (a mission script's choice).
    bool isRevealAll() const override { return allUnitsVisible; }
    void setAllUnitsVisible(bool on) { allUnitsVisible = on; }
    Vector3 getCursorGroundPoint() const override;
    bool isGuiUnderCursor() const override;

    // --- the player's selections, mouse orders and keys
    TLLevelOrders* getOrders() const { return orders.get(); }
    /// The selection of the player of that id, or null.
    CTLSelect* getSelection(int playerId) const;

    // --- players
    TLPlayer* getTLPlayer(int index) const;
    void setMyPlayer(int id);
    int countPlayers();
    int addPlayer(std::unique_ptr<TLPlayer> player);
    int createPlayer(const std::string& nation);
    void createAnimalsPlayer();
    bool removePlayer(int index);
    void clearPlayers();
    void findAttackerAndDefender(TLPlayer*& attacker, TLPlayer*& defender) const;
    void getAttackerAndDefenderIds(int& attacker, int& defender) const;
    int getPlayerIdByStrategicId(int id) const;
    int selectNextLocalPlayer();
    int getLivePlayerCount() const { return livePlayerCount; }
    /// The nations the level accepts (the nations manager's list; until it exists, any name).
    static std::function<bool(const std::string&)>& nationKnown();
    /// Called first when a level is destroyed, while its HUD and units are still there (the developer windows it opened go).
    static std::function<void()>& destroyedHook();

    // --- map content (the tactical map's owner)
    void clearMapContent() override;
    void createUnitManagers() override;

    // --- life cycle
    void placeCameraAfterLoad();
    void releaseLandscapeBuffer();
    void onResetDevice();
    void onLostDevice();
    void activateLevel();
    void ActivateTacticLevel();
    /// The battle HUD (not on the live menu map); false when it cannot be built (no scene, map or mini-map).
    bool createHUD();
    bool destroyHUD();
    void setArrangeMode(bool on);
    /// A camera-path file's spline flight and orbit on the camera, the orbit about its pivot.
    void addCameraAffectors(const std::string& path);
    /// The folder under the game root that the scripts' saves ("tl_save_game", "tl_load_game") go to.
    static constexpr const char* kScriptSaveFolder = "save";
    /// The file in that folder a script's save name stands for ("name" or "name.sav"); a name that is no plain
    /// file name throws the script error `function` reports.
    static std::string scriptSavePath(const std::string& name, const char* function);

    // --- pause, speed, interface (PauseAndInterface.cpp)
    /// The speed index (0 pause, 1 play, 2 fast) of a game speed, by `tl_GameSpeeds`.
    int getSpeedIndex(int speed) const;
    /// The game speed of an index (0 to 2), truncated.
    int getSpeedAt(int index) const;
    int getSpeedIndexNow() const { return speedIndex; }
    /// The speed a resume returns to.
    int getKeptSpeed() const { return pausedSpeed; }
    /// The left, middle and right panels shown or hidden; with `directOverlay` the direct-control overlay takes their place.
    void setInterfaceVisible(bool visible, bool directOverlay);
    /// The tank of that number is driven by the player (0, or any other unit: the current control ends).
    void setDirectControlUnit(uint32_t unitId);
    uint32_t getDirectControlUnit() const { return directControlUnit; }
    void setGlow(bool on);
    bool isGlowOn() const { return glowSwitch; }
    float glowValue = 1.0f;
    /// The local player's order to its selection at the point (refused in arrange mode, under direct control, while cooling down).
    void sendOrder(const Vector3& point, unsigned extraFlags);
    /// The ground point under a screen point (the mouse without one); false when nothing is hit.
    bool pickGroundPoint(Vector3& out, const Vector3* screen);
    /// The boxes of what the segment hits first among units and map objects, drawn for one frame: its owner's in
    /// blue, the hit body's in red (the ground pick's view with `tl_ShowAABBShapes`).
    static void showPickedBoxes(const Vector3& from, const Vector3& to);
    /// A digit key (codes 2 to 11: groups 0 to 9) on the local player's control groups; whether the group is selected after it.
    bool selectGroup(int keyCode);
    /// Closes a pending selection drag (the mouse orders install what does it).
    void cancelMouseDrag();
    std::function<void()> dragCanceller;
    /// The frame of a selection being dragged, drawn after the scene; whether one was drawn.
    bool drawSelectionRectangle() const;
    void showSquadMarkers(bool show, bool clearSelected);
    /// The local player's modifier keys.
    bool localShiftHeld() const;
    bool localCtrlHeld() const;
    bool localAltHeld() const;
    /// The enemy unit under the cursor (0: none), which an attack order takes as its target.
    uint32_t attackTargetUnit = 0;

    // --- battle end (BattleEnd.cpp)
    /// Ends the battle when at most one side still fights; starts the key-point countdown otherwise.
    void checkForWin();
    /// The player who holds every key point with nobody else capturing one, −1 otherwise.
    int getKeyPointOwner();
    void startFinishCountdown();
    /// The battle is decided for the winner (−1: nobody wins); a battle already decided stays as it was.
    /// `textKey`, when given, is the result's text in place of the one the winner gives.
    void gameOver(int winner, const std::string& textKey = {});
    /**
     * A result the mission script reports for the local player: won, or lost to the first other
     * player that is not the animals' (nobody wins when there is none). Without a local player
     * the battle ends with no winner either way. `textKey`, when given, is the result's text: what
     * ended the mission, where that is not the winner's doing (the time allowed has passed).
     */
    void endForLocalPlayer(bool localWins, const std::string& textKey = {});
    /// The fade-out that shows the result; false when it runs already.
    bool fadeout1(const std::string& textKey, bool wonBattle);
    /// Stores the campaign's progress (or asks first) and ends the level (state 4) with the music fading out.
    void finishLevelAndFadeout();
    /// Tears the levels down and starts the same map again; from inside the level's own step or frame it waits until they return.
    void restartMission();
    /// The statistics of the mission into the hyper-text of a message box (MissionStats.cpp).
    void fillMissionStats(gui_elements::HyperTextGuiElement* text);

    // --- random task (RandomTask.cpp)
    void startRandomTask();
    void completeRandomTask();
    void onRandomTaskTimeout();
    TLRandomTask* getRandomTask() const { return randomTask.get(); }
    uint64_t getRandomTaskTimer() const { return randomTaskTimer; }
    MissionTaskList* getTaskList() const { return taskList.get(); }

    // --- the step and the frame
    void startBattle();
    void watchForGameTarget();
    void updateCursor();
    void updateTimerPanel();
    void queueOrderVoice(int key, const std::string& name, int priority);
    void sayOrderForSelection(const std::string& kind, const std::vector<std::string>& panelTypes, const TLPlayer& player);
    void playQueuedVoices();
    /// The map and road upkeep (every rendered frame).
    void upkeep();
    /// The timer panel shows the script timer of that name (empty: no timer panel).
    void setTimerPanelTimer(const std::string& name);

    /**
     * A recorder of the step's and the frame's steps by name, in the order they run (tests and
     * the developer tools watch the order; null: none).
     */
    using StepTrace = std::function<void(const char* step)>;
    void setStepTrace(StepTrace trace) { stepTrace = std::move(trace); }

    // --- files
    virtual bool SaveGameToXml(const std::string& path, std::wstring* error);
    virtual bool LoadGameFromXml(const std::string& path, std::wstring* error);
    virtual bool save(const std::string& path, std::wstring* error);
    virtual bool load(const std::string& path, std::wstring* error);
    bool saveUnits(const std::string& path);
    bool loadUnits(const std::string& fileName);
    /// The units file's tree.
    AttrHolder makeUnitsTree() const;
    bool readUnitsTree(const AttrHolder& tree);
    /// The map description document (the text SaveGameToXml writes).
    bool writeDescription(std::string& text, std::wstring* error);
    /// Reads a parsed description's root `All`.
    bool readDescription(const TiXmlElement* all, const std::string& path);
    /// The camera file's tree.
    AttrHolder makeCameraTree() const;

    /// Writes a game save of the running battle; the old file stays whole when writing fails. A battle a
    /// strategic game hosts is not written (its campaign is saved instead, before or after it).
    bool saveGame(const std::string& path, std::wstring* error);
    /// Loads a game save: a damaged or foreign file is refused before anything of the running battle changes,
    /// and so is any save while a strategic game hosts the battle.
    bool loadGame(const std::string& path, std::wstring* error);
    /**
     * Adds the host's own sections after the battle's (its campaign, say); false, with the player's
     * text in the error when it has one, when they cannot be written: the save is then not written.
     */
    using HostSections = std::function<bool(std::vector<gamesave::Section>& sections, std::wstring* error)>;
    /**
     * The game save of a battle its host keeps with its own sections: the battle's sections as saveGame
     * writes them, then the host's (a reader of battles alone still loads the battle). Allowed while a
     * strategic game hosts the battle; that host loads it back.
     */
    bool saveGameHosted(const std::string& path, const HostSections& hostSections, std::wstring* error);
    /**
     * Whether a save's sections hold a battle loadGame would take (the records, the map data, the
     * land textures it needs), with why not; loads nothing and changes nothing.
     */
    static bool checkGameSave(const std::vector<gamesave::Section>& sections, std::string& why);
    /**
     * What of a squad record of a units file (a map's or a save's) no battle could place, empty when
     * nothing: an owner isOwner does not take, a man whose place, direction or state is not a number.
     */
    static std::string squadRecordFault(const AttrHolder& record, const std::function<bool(int)>& isOwner);
    /// How many squads of the units file the last load left out as no battle could place them.
    int getSquadsLeftOut() const { return squadsLeftOut; }
    /// The highest number a player of a units file may have (its place in the players' list).
    static constexpr int kMaxPlayerId = 255;
    /// How the battle opened: not yet (its fade-in or its set-up still to come), deploying, or fighting.
    enum Opening { OPENING_PENDING = 0, OPENING_DEPLOYING = 1, OPENING_FIGHTING = 2 };
    int getOpening() const { return opening; }
    void setOpening(int how) { opening = how; }

    // --- state read by the other parts of the level and by tests
    int getState() const { return state; }
    void setState(int s) { state = s; }
    bool getEndFlag() const { return endFlag; }
    bool isStartPending() const { return startPending; }
    bool isStartSetUp() const { return startSetUp; }
    float getStartTimer() const { return startTimer; }
    const std::string& getLevelName() const { return levelName; }
    const std::string& getMapPath() const { return mapPath; }
    const std::string& getBaseName() const { return baseName; }
    /// The map's file name and base name after it was written elsewhere (the map editor's save).
    void setMapFile(const std::string& path);
    LevelParts& getParts() { return parts; }
    CTacticMap* getTacticMap() const { return tacticMap.get(); }
    CLandscape* getLandscape() const { return landscape.get(); }
    TLCamera* getCamera() const;
    CameraFlyer* getCameraFlyer() const { return cameraFlyer.get(); }
    CDecalManager* getDecals() const { return decals; }
    int getParticleResult() const { return particleResult; }
    const Vector3& getLightDirection() const { return lightDirection; }
    bool isWon() const { return won; }
    bool isResultDecided() const { return resultDecided; }
    /// The text key of the result ("IDS_YOU_WIN_THIS_BATTLE" ...), empty before it is known.
    const std::string& getResultText() const { return resultText; }
    const std::string& getTimerPanelTimer() const { return timerPanelTimer; }

    struct Environment {
        bool fogEnabled = false;
        uint32_t fogColour = 0xFF808080u;
        float fogDensity = 0.0f;
        float shadowVisibility = 1000.0f;
    };
    Environment environment;
    /// The mission script's flags: 1 loading tried, 2 loaded, 4 "Init" called.
    uint8_t scriptFlags = 0;
    std::string missionTableName;
    int pendingMissionResult = 0;
    bool squadMarkers = true;
    bool glowSwitch = true;

    struct OrderVoice {
        int key;
        std::string name;
        int priority;
    };
    const std::vector<OrderVoice>& getOrderVoices() const { return orderVoices; }
    int orderVoiceKey = 0;

private:
    /// Marks the level's own step, frame or GUI update running (a restart waits for its end).
    struct Busy {
        explicit Busy(CTacticLevel& level) : level(level) { ++level.busyDepth; }
        ~Busy() { --level.busyDepth; }
        CTacticLevel& level;
    };
    void trace(const char* step)
    {
        if (stepTrace) stepTrace(step);
    }
    void registerLuaGlobals();
    void applyEnvironment(const TiXmlElement* environmentElement);
    void writeEnvironment(TiXmlElement* environmentElement) const;
    void readWater(const TiXmlElement* water);
    void writeWater(TiXmlElement* water) const;
    bool loadContent(const std::string& base, const uint8_t* mpa, size_t mpaSize, const std::string* description,
                     const AttrHolder* units, std::wstring* error);
    struct CheckedSave;
    static bool checkSections(const std::vector<gamesave::Section>& sections, CheckedSave& out, std::string& why, bool& damaged);
    bool writeGameSave(const std::string& path, const HostSections& hostSections, std::wstring* error);

    // flags and timers of the step
    bool endFlag = false;
    bool startPending = false;
    bool dragFlag = false;
    float startTimer = 0.0f;
    bool startSetUp = false;
    int opening = OPENING_PENDING;  ///< a save keeps it as "Opened"
    float sendCooldown = -1.0f;
    int speedIndex = 0;
    int pausedSpeed = 1;
    bool aiStopped = false;
    int particleResult = 0;
    bool won = false;
    int state = 0;
    int lastGroupKey = -1;
    uint32_t lastGroupTick = 0;
    int upkeepCounter = 1;
    std::string timerPanelTimer;
    std::vector<OrderVoice> orderVoices;
    Vector3 lightDirection{0, 0, 0};
    StepTrace stepTrace;
    uint32_t directControlUnit = 0;
    int busyDepth = 0;
    bool restartQueued = false;
    bool resultDecided = false;  ///< the battle's result is known (the first one stands)
    std::string resultText;
    std::unique_ptr<TLRandomTask> randomTask;
    uint64_t randomTaskTimer = 0;
    std::unique_ptr<MissionTaskList> taskList;
    const MapSource* source = nullptr;  ///< set while a game save loads
    bool fogOfWar = true;               ///< the fog of war is shown (not on the live menu map)
    bool allUnitsVisible = false;       ///< every unit shown through the fog

    // names
    std::string levelName;
    std::string mapPath;
    std::string baseName;

    // players
    std::vector<std::unique_ptr<TLPlayer>> players;
    int livePlayerCount = 0;
    int squadsLeftOut = 0;
    int localPlayerId = -1;
    int animalsPlayerId = -1;

    // world (construction order; destroyed in the level's own order)
    LevelParts parts;
    std::unique_ptr<CTacticSceneManager> scene;
    std::unique_ptr<CLandscape> landscape;
    std::unique_ptr<LevelHeights> heights;
    std::unique_ptr<CTacticMap> tacticMap;
    std::unique_ptr<Physics::PhysicManager> physics;
    std::unique_ptr<CameraFlyer> cameraFlyer;
    std::unique_ptr<Physics::MaterialManager> materials;
    CPettyManager* petty = nullptr;    ///< in the scene's render list 10
    CDecalManager* decals = nullptr;   ///< in the scene's render list 3
    std::unique_ptr<CmdDebugger> profiler;
    std::unique_ptr<TLCameraHost> cameraHost;
    std::unique_ptr<TLLevelOrders> orders;  ///< made last, gone first
};
