/** @file DiplomacyHudFace.h What the diplomacy windows reach of the game's shell and of the strategic panels around them. */
#pragma once

#include "StrategicLevel/map/faces/FaceRecord.h"

#include <string>

/**
 * The game's pause, sounds, debug mode, cheat switches and screen messages, and the strategic HUD
 * around the diplomacy windows (the middle panel's previous page, the right panel's state, the
 * main bar's hot keys), as the diplomacy page and its windows call them. The strategic session
 * installs the real one; until then the null object records every call and answers "nothing":
 * the game runs, the right panel is empty, no sound plays, debug mode and cheats are off.
 *
 * The middle panel's diplomacy page kind is 3; the HUD opens the page with SLDiplomacyGUI::toggle
 * and the statistics window with SLStatisticsGUI::show. Owns: nothing. Main thread only.
 */
class SLDiplomacyHudFace {
public:
    virtual ~SLDiplomacyHudFace() = default;

    virtual bool isPaused() const = 0;
    virtual void setPause(bool paused) = 0;
    /// The right panel's state (0 empty, 1 person, 2 city, 3 fortification).
    virtual int rightPanelState() const = 0;
    virtual void setRightPanelState(int state) = 0;
    /// The middle panel shows the page it showed before the current one.
    virtual void showPreviousMiddlePage() = 0;
    /// Plays the sound effect of that name ("Information"); its handle, −1 for none.
    virtual int playSoundFx(const std::string& name) = 0;
    virtual void stopSound(int handle) = 0;
    /// The application's debug mode (extra details in tooltips).
    virtual bool isDebugMode() const = 0;
    /// Hack hot keys or cheat codes are allowed.
    virtual bool cheatsAllowed() const = 0;
    virtual void addScreenMessage(const std::wstring& text) = 0;
    /// The target element answers the hot keys of the source element too.
    virtual void addHotkeysFromGuiElement(const std::string& target, const std::string& source) = 0;

    static SLDiplomacyHudFace& get();
    /// Installs the HUD (null: none); the installer keeps ownership and uninstalls before it dies.
    static void install(SLDiplomacyHudFace* hud);
};

/** No HUD: every call recorded; the game runs, nothing is shown or played. */
class SLNullDiplomacyHud : public SLDiplomacyHudFace {
public:
    bool isPaused() const override { return paused; }
    void setPause(bool on) override;
    int rightPanelState() const override { return rightState; }
    void setRightPanelState(int state) override;
    void showPreviousMiddlePage() override { record.add("showPreviousMiddlePage"); }
    int playSoundFx(const std::string& name) override;
    void stopSound(int handle) override;
    bool isDebugMode() const override { return debugMode; }
    bool cheatsAllowed() const override { return cheats; }
    void addScreenMessage(const std::wstring& text) override;
    void addHotkeysFromGuiElement(const std::string& target, const std::string& source) override;

    bool paused = false;
    int rightState = 0;
    bool debugMode = false;
    bool cheats = false;
    mutable FaceRecord record;
};
