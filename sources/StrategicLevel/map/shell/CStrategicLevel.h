/** @file CStrategicLevel.h The level of the strategic campaign: date and day, control state, camera, speed, saves. */
#pragma once

#include "StrategicLevel/map/calendar/GameDate.h"
#include "StrategicLevel/map/faces/FaceRecord.h"
#include "app/shell/LevelSwitch.h"
#include "core/attr/Attr.h"
#include "core/maths/Vector.h"
#include "core/memory/Singleton.h"
#include "render/camera/Ray.h"

#include <memory>
#include <string>

class SLFish;
class SLControlState;
class SLPlayer;
class CSceneManager;

/**
 * What the level leaves to the game that hosts it (the strategic session): the per-step and
 * per-day work of the managers, saves, the screen size for picking, and the calls of the windows
 * and battles that do not exist yet. Every operation has a default, and the defaults record the
 * calls that reach them.
 */
class SLLevelHost {
public:
    virtual ~SLLevelHost() = default;
    /// Once per game step, after the level's clock moved (the managers' per-frame work).
    virtual void updateStep(float seconds) { (void)seconds; }
    /// Once per new day, with its number (1 on the first day).
    virtual void dayPassed(int day) { (void)day; }
    /// Every drawn frame, also while paused.
    virtual void frameUpdate(float seconds) { (void)seconds; }
    /// The client area in pixels, for turning the cursor into a map point; false without one.
    virtual bool getScreenSize(int& width, int& height) const;
    /// Stores the game into the save's root; false when nothing could be stored.
    virtual bool saveGame(const AttrHolder& root);
    virtual bool loadGame(const std::wstring& name);
    virtual void autoSave(const std::wstring& name);
    virtual void quickLoad();
    virtual void setEnableAI(bool on);
    virtual void updateMainBar();
    virtual void onSelectionCleared();
    virtual void onBattleLaunch();
    virtual void beforeBattleHandOver();
    virtual float distFromPersToCity(int personId, const std::string& cityName);
    /// Whether the player switched on the gameplay option of that check box name (none by default).
    virtual bool isGameplayOptionChecked(const std::string& name) const
    {
        (void)name;
        return false;
    }

    mutable FaceRecord record;
};

/**
 * The strategic campaign's level: the one object through which the strategic model, its windows
 * and scripts reach the running game. It keeps the current date and the day number (1 on the first
 * day; a day passes every `sl_secondsPerDay` of game time and runs the host's per-day work), the
 * active control state, which receives the map point under the cursor, and the camera's moves.
 *
 * getPlayer hands out the player of a number through the players face: null for a number that
 * names no player (callers with such a number test it); the session names a local player before
 * the first frame, so getMyPlayer, and getPlayer of getMyPlayerId, answer a player while the level
 * runs.
 *
 * Lifecycle: made first, before the managers the session builds, and destroyed last: a session
 * handed over with adoptHost is deleted (with its managers) at the start of the level's own
 * destruction. Owns: the control state (every state handed to setControlState), an adopted host.
 * Main thread only.
 */
class CStrategicLevel : public GameLevel, public OCC::Singleton<CStrategicLevel>, public OCC::FlagObject<uint8_t> {
public:
    /// Flags of the war-start videos still to be shown.
    enum : uint8_t { FLAG_FIRST_WAR_VIDEO = 2, FLAG_SECOND_WAR_VIDEO = 4 };

    /// `host` (not owned; null: the recording defaults) does the level's per-step and per-day work.
    explicit CStrategicLevel(SLLevelHost* host = nullptr, CSceneManager* scene = nullptr);
    ~CStrategicLevel() override;
    CStrategicLevel(const CStrategicLevel&) = delete;
    CStrategicLevel& operator=(const CStrategicLevel&) = delete;

    // --- as a level of the shell
    /// The strategic level has no battle map to load.
    bool loadMap(const std::string&) override { return false; }
    CSceneManager* getSceneManager() const override { return m_scene; }
    void activate() override;
    void frameUpdate(float seconds) override;
    void updateGUI(float seconds) override { (void)seconds; }
    /// One game step: the clock, the day, the host's step.
    void update(float seconds) override;
    void onMouseClick(input_events::MouseEvent& event) override;
    int getMyPlayerId() const override;
    void setMyPlayer(int id);

    // --- what the strategic layer calls
    void moveCameraTo(const Vector3& point);
    void updateMainBar();
    SLPlayer* getPlayer(int number) const;
    SLPlayer* getMyPlayer() const;
    /// Installs a new control state (null: the recording state); the level owns it and deletes the previous one.
    bool setControlState(SLControlState* state, bool flag);
    SLControlState* getControlState() const { return m_state.get(); }
    /// Whether the player switched a gameplay option on, as the running level's host answers; false without a level.
    static bool isGameplayOptionChecked(const std::string& name);
    /// A battle of the campaign is being fought (none yet).
    static bool isStrategicBattle();
    std::string getMyPlayerNation() const;
    std::string getPlayerNation(int number) const;

    /// A calendar date becomes the current one; anything else is refused (WARNING) and false.
    bool setDate(const GameDate& date);
    const GameDate& getCurrentDate() const { return m_date; }
    /// The day number: 1 on the campaign's first day, one more each day.
    /// The most days a campaign counts: a save of more does not load, and the count holds there.
    static constexpr int kMaxDayNumber = 1000000;
    int getDayNumber() const { return m_day; }
    void setDayNumber(int day) { m_day = day; }
    /// Game time gone since the day began, in seconds.
    float getDayTime() const { return m_dayTime; }

    float distFromPersToCity(int personId, const std::string& cityName) const;
    /// A random float in [0, 1) from the session's numbers.
    float getUnitRandom() const;
    float getRangeRandom(float lower, float upper) const;
    /// Game steps per frame for the main bar's speed steps 1 (play), 2 (fast), 3 (fastest), from `sl_StrategGameSpeeds`.
    int getGameSpeed(int step) const;

    bool saveGame(const AttrHolder& root);
    bool loadGame(const std::wstring& name);
    static std::wstring getSaveDescription(const std::wstring& saveName);
    void autoSave(const std::wstring& name);
    void quickLoad();
    void setEnableAI(bool on);
    void onSelectionCleared();
    void onBattleLaunch();
    void beforeBattleHandOver();

    /// The map point under a screen point (pixels); false when the ray meets no ground.
    bool pickMapPoint(float screenX, float screenY, Vector3& out) const;
    /// The camera's ray through a screen point (pixels); false without a camera or a screen.
    bool makePickRay(float screenX, float screenY, CRay& out) const;
    /**
     * The token under a screen point: the visible token nearest to the eye whose sphere the ray
     * meets; null when none. Asked afresh each time, so no answer outlives its token.
     */
    SLFish* pickFish(float screenX, float screenY) const;
    /// The map point under the cursor as of the last mouse event.
    const Vector3& getCursorMapPoint() const { return m_cursorPoint; }
    /// Whether the cursor was over the map at the last mouse event (off it, the point above is stale).
    bool isCursorOnMap() const { return m_cursorOnMap; }

    /// Adds "StrategicLevel" {Date, DayNumber, DayTime} to parent.
    void store(const AttrHolder& parent) const;
    /// Reads what store wrote; false without it. A bad date keeps the present one (WARNING).
    bool load(const AttrHolder& parent);

    void setHost(SLLevelHost* host);
    /// The host (null: the recording defaults).
    SLLevelHost* getHost() const { return m_host; }
    /// The host becomes the level's: it is deleted first when the level goes, while the level still stands.
    void adoptHost(std::unique_ptr<SLLevelHost> host);

private:
    SLLevelHost& host() const;

    std::unique_ptr<SLLevelHost> m_ownedHost;
    SLLevelHost* m_host;
    CSceneManager* m_scene;
    std::unique_ptr<SLControlState> m_state;
    GameDate m_date{0, 1, 1};  ///< before a campaign sets one: year 0, 1 January (no calendar day yet)
    int m_day = 1;
    float m_dayTime = 0.0f;
    Vector3 m_cursorPoint{0, 0, 0};
    bool m_cursorOnMap = false;
};
