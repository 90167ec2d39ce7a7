/** @file OptionsDialog.h The options dialog: sound, music, gamma and brightness, display mode, window, vertical sync, quality, the live map behind the main menu and the campaign's notices and story. */
#pragma once

#include "app/shell/DisplayModes.h"
#include "core/memory/Singleton.h"
#include "frontend/menus/MainMenu.h"
#include "gui/EventListeners.h"
#include "gui/overlays/ModalOverlay.h"

#include <string>
#include <vector>

namespace gui_elements {
class CCheckBoxGuiElement;
class CComboBoxGuiElement;
class ScrollBarGuiElement;
}  // namespace gui_elements

/**
 * The display as the options see it: the adapter's modes, the windowed state, gamma and brightness
 * and the change of mode. The game's own (the default) reads the application window and the render
 * device; tests install one of their own to choose the modes and to see what is asked.
 */
class OptionsDisplay {
public:
    virtual ~OptionsDisplay() = default;
    /// The modes the adapter lists for the device in use (a mode may come twice, once per format).
    virtual std::vector<ListedDisplayMode> listModes() const;
    /// The screen as it is now: the window's inner size (or the full-screen mode) and the refresh rate, 0 when the display does not tell it.
    virtual ListedDisplayMode currentMode() const;
    virtual bool isWindowed() const;
    virtual float getGamma() const;
    virtual void setGamma(float gamma);
    virtual float getBrightness() const;
    virtual void setBrightness(float brightness);
    /**
     * Changes the display through the shell; true when the screen has the width and height it was
     * asked for afterwards (a request that keeps the size is true when it went through).
     */
    virtual bool applyMode(const DisplayModeRequest& request);
};

/// The installed display, or the game's own.
OptionsDisplay& CurrentOptionsDisplay();
/// The modes the dialog offers: the listed ones and, in a window, the window's own size when no mode has it.
std::vector<ListedDisplayMode> OfferedDisplayModes(const OptionsDisplay& display);
/// Installs a display (null: the game's own again); the installer keeps ownership.
void SetOptionsDisplay(OptionsDisplay* display);

// The gamma and brightness scroll bars run from position 0 to 100.
/// Gamma of a position: −0.3 at 0, 1 at 50, 5.5 at 100, linear in each half.
float GammaFromPosition(int position);
/// The position of a gamma, truncated and clamped to 0 .. 100 (gamma below −0.3 or above 10 is clamped first).
int PositionFromGamma(float gamma);
/// Brightness of a position: −1 at 0, 1 at 100.
float BrightnessFromPosition(int position);
/// The position of a brightness (clamped to −1 .. 1), truncated.
int PositionFromBrightness(float brightness);
/// Orders display-mode texts ("1024 x 768 , 60 Hz") by width, then height, then refresh rate, as numbers.
struct CompareVideoModeTexts {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

/// The campaign's check boxes of the dialog ("OptionsGameplay_..._Check"), in the dialog's order.
std::vector<std::string> GameplayOptionNames();
/**
 * Whether the player has the campaign option of that check box on: the current commander's choice
 * (stored under the check box's name when "OptionsButtonOk" closes the dialog), else the option's
 * default (the story on, the notices off; also without a commander). False for any other name.
 */
bool IsGameplayOptionChecked(const std::string& name);

/**
 * The options dialog (overlay "Options"). Sound effects, music, their volumes, the hardware
 * acceleration flag, gamma and brightness take effect as the player moves a slider or ticks a box and
 * are undone by "OptionsButtonCancel"; "OptionsButtonOk" stores everything in the current profile
 * ("MusicEnable", "MusicVol", "SndFXEnable", "SndFXVol", "HardwAccelEnable", "GammaLevel",
 * "BrightnessLevel", "_VideoMode", "MissionInMenu", "WndMode", "VsyncEnabled", "TLQuality", and each
 * campaign check box under its own name) and applies
 * the graphics options. The display mode chosen waits while the main menu shows (the menu runs at
 * 1024 x 768); elsewhere it applies at once, and a mode the display refuses is taken back with a
 * message box saying so.
 *
 * The same kind of dialog opens from the main menu and from the in-game menu; each holds its closing
 * buttons only while it is open, so two of them never both answer one press.
 *
 * Owns nothing: the elements belong to the registry. Main thread only.
 */
class MainMenuOptions : public MenuDialog,
                        public gui_elements::CModalOverlay,
                        public gui_elements::ScrollListener,
                        public OCC::FlagObject<unsigned char> {
public:
    /// Flags: the states when the dialog opened.
    enum : unsigned char { MUSIC_ON = 1, SOUND_ON = 2, HARDWARE_ON = 4 };

    MainMenuOptions();
    ~MainMenuOptions() override;

    void show(gui_elements::CDlgListener* listener) override;
    void actionPerformed(ActionEvent* event) override;
    void scrollChanged(ScrollEvent& event) override;
    void close(const std::string& buttonName) override;
    gui_elements::Overlay* getOverlay() override;

    /// true: the controls show the profile's stored options; false: the controls' options go to the profile and apply.
    void syncGraphicsOptions(bool toControls);
    /**
     * The current profile's graphics options take effect: the live map behind the main menu, the
     * windowed state, glow and fog outside the main menu, and the quality variables. Without a
     * current profile only a WARNING is logged.
     */
    static void applyGraphicsOptions();

    /// The display mode OK asked for last (0, 0, 0 before any, or when no mode was chosen).
    static const ListedDisplayMode& requestedDisplayMode();
    /// The options dialog that is open, or null.
    static MainMenuOptions* openDialog();

private:
    using CModalOverlay::show;
    void listen(bool on);
    void fillModes();
    void applyChosenMode(const std::wstring& previousMode);

    gui_elements::CCheckBoxGuiElement* mission3D = nullptr;
    float savedSoundVolume = 0;
    float savedMusicVolume = 0;
    float savedGamma = 1;
    float savedBrightness = 0;
    bool listening = false;
};
