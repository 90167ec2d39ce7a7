/** @file DevHotkeys.h Where a key event goes (interface, console, camera, level, hot keys) and the table of hot keys. */
#pragma once

#include "app/input/InputEvents.h"
#include "app/shell/GameMode.h"

#include <cstdint>
#include <span>
#include <string>

namespace devkeys {

/// What a typed key does once nobody else took it.
enum class Hotkey {
    None,
    Escape,
    TogglePause,
    SpeedUp,
    SpeedDown,
    Screenshot,
    SetMousePosDelta,
    ToggleGuiMode,
    MoveGuiElFromClipboard,
    ToggleDebugInfo,
    ProfilerReportToLog,
    AllocFrameDump,
    ToggleDebugMode,
    ToggleSceneDebugOverlay,
    ToggleSceneDebugFlag,
    ToggleSceneDebugInfo,
    FarView,
    SpawnTestParticles,
    DestroyParticles,
    NextMainTechnique,
    PostEffectAddGlow2,
    PostEffectAddGlow,
    PostEffectFogOfWar,
    ToggleWireframe,
    ToggleUpdateInBackground,
};

/// How a row compares the held modifiers (Shift, Ctrl, Alt) with its own.
enum class ModifierRule : uint8_t {
    Any,      ///< modifiers do not matter
    Exactly,  ///< exactly these, no other of the three
    AtLeast,  ///< these, others may be held too
};

/// Which level types a row is for.
enum class LevelRule : uint8_t { Any, EditorOnly, NotEditor };

/// One row of the hot-key table; the first row that matches a typed key wins.
struct HotkeyRow {
    int32_t keyCode;
    ModifierRule rule;
    int32_t modifiers;
    int requiredFlags;  ///< application flag bits that must all be set (8: developer hot keys)
    LevelRule level;
    Hotkey action;
};

/// Application flag bits the hot keys read and switch.
enum AppFlag : int {
    APP_DEBUG_INFO = 1,
    APP_UPDATE_IN_BACKGROUND = 4,
    APP_HACK_HOTKEYS = 8,
    APP_PROFILER_REPORT = 16,
    APP_CHEAT_CODES = 32,
    APP_GUI_MODE = 64,
};

inline constexpr int kEditorLevelType = 3;

std::span<const HotkeyRow> HotkeyTable();
/// The hot key of a typed key under these modifiers, application flags and level type.
Hotkey FindHotkey(int32_t keyCode, int32_t modifiers, int appFlags, int levelType);

/**
 * The flag bit Shift+Ctrl+Alt+H switches, or 0 when the toggle is refused. With the developer
 * start variable it switches the developer hot keys (8); without it the cheat codes (32), but only
 * while the developer hot keys are on, so a player's keyboard alone never turns cheats on.
 */
int CheatToggleMask(bool developerStart, int appFlags);

/**
 * What the key dispatch and the hot keys need from the running game. Every operation has a
 * harmless default, so a shell that lacks a subsystem leaves that key without effect.
 */
class DevShellHost {
public:
    virtual ~DevShellHost() = default;

    // --- routing
    /// A current level has one of its input locks set.
    virtual bool isInputLocked() { return false; }
    /// The interface's key input (the overlay manager), positions as fractions of the screen.
    virtual void guiKeyInput(input_events::KeyEvent&) {}
    /// Behind the main menu's live map (GameMode::MenuMap) the camera and the level never see keys.
    virtual GameMode gameMode() { return GameMode::MainMenu; }
    virtual int levelType() { return 0; }
    virtual void cameraKey(input_events::KeyEvent&) {}
    virtual void levelKey(input_events::KeyEvent&) {}
    /// Key pressed (2501) events nobody took: the GUI-mode element nudging.
    virtual void guiNudgeKey(input_events::KeyEvent&) {}

    // --- flags, messages, texts
    virtual int flags() = 0;
    virtual void setFlag(int mask, bool on) = 0;
    void toggleFlag(int mask) { setFlag(mask, (flags() & mask) == 0); }
    /// A line in the default screen-message area.
    virtual void showMessage(const std::wstring&) {}
    /// The string-table text of a key.
    virtual std::wstring stringTableText(const std::string& key) { return std::wstring(key.begin(), key.end()); }
    /// Profiler report: index ≥ 0 descends into that child, −1 goes back up.
    virtual void profilerNavigate(int) {}
    virtual void profilerReportToLog() {}

    // --- game
    virtual void escapeKey() {}
    virtual void togglePause() {}
    virtual bool isMainMenuVisible() { return false; }
    virtual bool isModalOverlayActive() { return false; }
    virtual int gameSpeed() { return 1; }
    /// Changes the game speed by delta and hands the new speed to the current level.
    virtual void changeGameSpeed(int) {}
    virtual void takeScreenshot() {}
    virtual Vector3 mousePosition() { return Vector3(); }
    virtual std::string clipboardText() { return std::string(); }
    /// Toggles the shell's debug mode; the new state.
    virtual bool toggleDebugMode() { return false; }

    // --- scene (skipped when there is no scene manager)
    virtual void toggleSceneDebugOverlay() {}
    virtual void toggleSceneDebugFlag() {}
    /// The camera's near and far plane distances; false without a camera.
    virtual bool cameraPlanes(float&, float&) { return false; }
    virtual void setCameraPlanes(float, float) {}
    virtual void spawnTestParticleSystem(const std::string&) {}
    virtual void destroyParticleSystems() {}
    virtual void nextMainTechnique() {}
    /// Sets the post effect's technique; true when it took it.
    virtual bool setPostEffectTechnique(const std::string&) { return false; }
    virtual void toggleWireframe() {}
};

/// What the hot keys remember between presses: the camera planes before the far view.
struct HotkeyMemory {
    bool farViewRemembered = false;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
};

/**
 * Routes one key event: the interface and the console first, then the profiler digits and the
 * cheat toggle, then (unless the console is open or the event was taken) the camera and the level,
 * and what is left to the hot keys (typed) or the GUI-mode nudging (pressed).
 */
void RouteKey(input_events::KeyEvent& event, DevShellHost& host, HotkeyMemory& memory);
/// Carries out the hot key of a typed event.
void RunHotkey(input_events::KeyEvent& event, DevShellHost& host, HotkeyMemory& memory);

}  // namespace devkeys
