/** @file OptionsDialog.cpp The options dialog's controls, its live changes and their undoing, and the graphics options. */
#include "frontend/menus/OptionsDialog.h"

#include "app/AppCVars.h"
#include "app/CBrenmoor.h"
#include "app/Engine.h"
#include "app/media/MediaCenter.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "frontend/FrontEndCVars.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/LevelFace.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "gui/GuiEvents.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "render/device/D3DApplication.h"
#include "render/device/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// Runs the options dialog: sound, gamma and brightness act at once while it is open, and the rest
// waits until it closes. show saves the live values, fills the controls from them and from the
// profile, and starts listening; close either stores everything in the profile or puts the saved
// values back. On acceptance syncGraphicsOptions copies the graphics controls into the profile and
// applyGraphicsOptions turns the stored values into engine variables. applyChosenMode comes last,
// and only outside the main menu, since it may fall back to the former mode. Screen access goes
// through CurrentOptionsDisplay, which a caller can replace.
constexpr const char* kOptionsCheckBoxes[] = {"OptionsSFXCheck", "OptionsMusicCheck", "OptionsHardwareAcceleration"};
constexpr const char* kOptionsScrollBars[] = {"OptionsSFXScroll", "OptionMusicScroll", "OptionsGammaScroll", "OptionsBrightnessScroll"};
constexpr const char* kOptionsClosingButtons[] = {"OptionsButtonOk", "OptionsButtonCancel"};
constexpr const char* kOptionsQualityKeys[] = {"IDS_SETTING_LOW", "IDS_SETTING_NORMAL", "IDS_SETTING_HIGH"};

/// A campaign check box and its state for a commander who never chose it.
struct GameplayOption {
    // The same string names the check box in the overlay and the key in the profile, so changing
    // it loses the choices already stored under the old key.
    const char* name;
    bool onByDefault;
};
// The notices stay quiet until the player asks for them, since each one stops the game with a box; the
// story (random tasks, historical events and their messages) is part of the campaign and plays unless
// switched off.
constexpr GameplayOption kGameplayOptions[] = {
    {"OptionsGameplay_WaitingQueueEmpty_Check", false}, {"OptionsGameplay_CityLocalStackEmpty_Check", false},
    {"OptionsGameplay_Epidemies_Check", false},         {"OptionsGameplay_Rebellions_Check", false},
    {"OptionsGameplay_HouseBuildingDone_Check", false}, {"OptionsGameplay_CriticalDissentLevel_Check", false},
    {"OptionsGameplay_FortBuildingDone_Check", false},  {"OptionsGameplay_RandomTasks_Check", true},
    {"OptionsGameplay_HistoricalEvents_Check", true},   {"OptionsGameplay_HistoricalMessages_Check", true},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a name the table
// lacks.
const GameplayOption* findGameplayOption(const std::string& name)
{
    for (const GameplayOption& option : kGameplayOptions)
        if (name == option.name) return &option;
    return nullptr;
}
/// Positions 0 .. 100 of the sliders: one step per position, a page of one.
constexpr uint32_t kOptionsSliderSteps = 101;

// Null means that no replacement is installed and the game's own display is used.
OptionsDisplay*& installedOptionsDisplay()
{
    static OptionsDisplay* display = nullptr;
    return display;
}

// Set at the end of show and cleared by close and by the destructor, so it does not outlast the
// dialog it points to. It owns nothing.
MainMenuOptions* g_openOptions = nullptr;

// Outlives the dialog, so the mode accepted over the main menu, where it is not applied, can still
// be asked for later. A cancelled dialog leaves it as it was.
ListedDisplayMode& lastRequestedMode()
{
    static ListedDisplayMode mode;
    return mode;
}

// Gives null both when the element is missing and when it is of another type, so callers test the
// result before use.
template <class T>
T* optionsElement(const char* name)
{
    return dynamic_cast<T*>(FrontEndElement(name));
}

bool optionsOverMainMenu()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app && app->IsMainMenuVisible();
}

void setOptionsCheck(const char* name, bool on)
{
    if (auto* box = optionsElement<gui_elements::CCheckBoxGuiElement>(name)) box->setState(on, false, nullptr);
}

// A missing box reads as unticked, which is also what close then stores for it.
bool getOptionsCheck(const char* name)
{
    auto* box = optionsElement<gui_elements::CCheckBoxGuiElement>(name);
    return box && box->getState();
}

// Positions outside the track are pulled to its ends: 130 becomes 100 and -5 becomes 0.
void setOptionsSlider(const char* name, int position)
{
    if (auto* bar = optionsElement<gui_elements::ScrollBarGuiElement>(name))
        bar->setScrollRange(uint32_t(std::clamp(position, 0, int(kOptionsSliderSteps) - 1)), 1, kOptionsSliderSteps);
}

/// Sets a variable from code, so its change listener hears of it.
void setQualityVariable(CVar* variable, const std::string& text)
{
    if (variable) variable->setFromText(text);
}

// %g keeps six significant digits and drops trailing zeros, so 0.5 gives "0.5" and 2.0 gives "2".
std::string qualityNumberText(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

void warnOptionsNoProfile()
{
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "MainMenuOptions::applyGraphicsOptions" << " no active profile";
    OCC::LogStream::endl(log);
}

}  // namespace

// --- the display

std::vector<ListedDisplayMode> OptionsDisplay::listModes() const
{
    std::vector<ListedDisplayMode> modes;
    const CMyD3DApplication* application = Engine::getApplication();
    if (!application) return modes;
    // The application keeps separate settings for window and full screen; the list comes from the
    // adapter of the set in use now.
    const DeviceSettings& settings = application->windowed ? application->windowedSettings : application->fullscreenSettings;
    if (!settings.adapter) return modes;
    for (const gfx::D3DDISPLAYMODE& mode : settings.adapter->displayModes)
        modes.push_back({int(mode.Width), int(mode.Height), int(mode.RefreshRate)});
    return modes;
}

// The size is that of the client area, which in a window need not match any listed mode, while the
// rate comes from the active settings. Without an application the default-constructed mode is
// returned.
ListedDisplayMode OptionsDisplay::currentMode() const
{
    const CMyD3DApplication* application = Engine::getApplication();
    if (!application) return ListedDisplayMode{};
    const DeviceSettings& settings = application->windowed ? application->windowedSettings : application->fullscreenSettings;
    return {application->clientWidth, application->clientHeight, int(settings.displayMode.RefreshRate)};
}

bool OptionsDisplay::isWindowed() const
{
    const CMyD3DApplication* application = Engine::getApplication();
    // Without an application the answer is the variable itself, so the comparison in
    // applyGraphicsOptions finds no difference and asks for no switch.
    return application ? application->windowed : cvars::wndModeScreen->getBool();
}

float OptionsDisplay::getGamma() const
{
    CD3DDevice* device = CD3DDevice::getInstance();
    return device ? device->getContrast() : 1.0f;
}

void OptionsDisplay::setGamma(float gamma)
{
    if (CD3DDevice* device = CD3DDevice::getInstance()) device->setGammaLevel(gamma);
}

float OptionsDisplay::getBrightness() const
{
    CD3DDevice* device = CD3DDevice::getInstance();
    return device ? device->getBrightness() : 0.0f;
}

void OptionsDisplay::setBrightness(float brightness)
{
    if (CD3DDevice* device = CD3DDevice::getInstance()) device->setBrightnessLevel(brightness);
}

// Success is judged by the client size after the change, not by the refresh rate. A request
// without a positive size, such as a bare window toggle, has nothing to compare and counts as
// done.
bool OptionsDisplay::applyMode(const DisplayModeRequest& request)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return false;
    app->SetDisplayMode(request);
    const CMyD3DApplication* application = Engine::getApplication();
    if (!application || request.width <= 0 || request.height <= 0) return true;
    return application->clientWidth == request.width && application->clientHeight == request.height;
}

std::vector<ListedDisplayMode> OfferedDisplayModes(const OptionsDisplay& display)
{
    std::vector<ListedDisplayMode> modes = display.listModes();
    // A window may have a size no full-screen mode has (a virtual screen lists only its own): it is offered too.
    const ListedDisplayMode now = display.currentMode();
    // Only width and height are compared, so a window of a listed size adds no second entry merely
    // because its rate differs.
    const bool listed = std::any_of(modes.begin(), modes.end(), [&](const ListedDisplayMode& m) {
        return m.width == now.width && m.height == now.height;
    });
    if (display.isWindowed() && !listed && now.width > 0 && now.height > 0) modes.push_back(now);
    return modes;
}

// Looked up anew at each use. Replacing the display while the dialog is open would make a cancel
// write the values saved from one display into the other.
OptionsDisplay& CurrentOptionsDisplay()
{
    static OptionsDisplay game;
    OptionsDisplay* display = installedOptionsDisplay();
    return display ? *display : game;
}

// The pointer is borrowed: the caller keeps the object alive until it installs another or passes
// null to return to the game's display.
void SetOptionsDisplay(OptionsDisplay* display) { installedOptionsDisplay() = display; }

// --- the scales

float GammaFromPosition(int position)
{
    const float x = float(position) * 0.01f;
    return x < 0.5f ? x * 2.0f * 1.3f - 0.3f : (x - 0.5f) * 9.0f + 1.0f;
}

int PositionFromGamma(float gamma)
{
    const float position = gamma < 1.0f ? 100.0f * 0.5f * (std::max(gamma, -0.3f) + 0.3f) / 1.3f
                                        : 100.0f * (0.5f + (std::min(gamma, 10.0f) - 1.0f) / 9.0f);
    // A hair above the whole number: 0.7 × 100 is 69.99... in floats.
    return std::clamp(int(position + 1e-3f), 0, int(kOptionsSliderSteps) - 1);
}

// Maps 0, 50 and 100 to -1, 0 and 1.
float BrightnessFromPosition(int position) { return float(position) * 0.01f * 2.0f - 1.0f; }

int PositionFromBrightness(float brightness)
{
    // Inverse of BrightnessFromPosition: 0.4 gives 100 * 1.4 / 2 = 70. The small addition keeps a
    // float just under a whole number from being cut down to the position below.
    return int(100.0f * (std::clamp(brightness, -1.0f, 1.0f) + 1.0f) / 2.0f + 1e-3f);
}

// Orders by the parsed numbers, because as text "1024" would come before "800". Texts with equal
// width, height and rate are equivalent, so a set using this order keeps just one of them.
bool CompareVideoModeTexts::operator()(const std::wstring& a, const std::wstring& b) const
{
    int wa = 0, ha = 0, ra = 0, wb = 0, hb = 0, rb = 0;
    displaymodes::ParseVideoModeText(a, wa, ha, ra);
    displaymodes::ParseVideoModeText(b, wb, hb, rb);
    if (wa != wb) return wa < wb;
    if (ha != hb) return ha < hb;
    if (ra != rb) return ra < rb;
    return false;
}

std::vector<std::string> GameplayOptionNames()
{
    std::vector<std::string> names;
    for (const GameplayOption& option : kGameplayOptions) names.emplace_back(option.name);
    return names;
}

bool IsGameplayOptionChecked(const std::string& name)
{
    // A name outside the table is reported as off without asking the profile.
    const GameplayOption* option = findGameplayOption(name);
    if (!option) return false;
    // The read-only view: asking never writes the default into the commander's file.
    const UserProfile* profile = CurrentProfile();
    return profile ? profile->getBool(name, option->onByDefault) : option->onByDefault;
}

// --- the dialog

MainMenuOptions::MainMenuOptions() : gui_elements::CModalOverlay(false)
{
    // Looked up once here, unlike the other controls, which are found by name at each use. The
    // element must therefore exist before the dialog is constructed and stay alive as long as it;
    // if it is not found, the option is treated as off.
    mission3D = optionsElement<gui_elements::CCheckBoxGuiElement>("OptionsMission3D");
}

MainMenuOptions::~MainMenuOptions()
{
    // Another dialog may have become the open one meanwhile, so the pointer is cleared only when
    // it is this one. The destructor detaches the listeners, which would otherwise point at a dead
    // object, but does not undo live changes as a cancel does.
    if (g_openOptions == this) g_openOptions = nullptr;
    listen(false);
    unregisterButtons();
    if (gui_elements::Overlay* overlay = getOverlay(); overlay && isVisible()) overlay->hide();
}

gui_elements::Overlay* MainMenuOptions::getOverlay() { return FrontEndOverlay("Options"); }

const ListedDisplayMode& MainMenuOptions::requestedDisplayMode() { return lastRequestedMode(); }

MainMenuOptions* MainMenuOptions::openDialog() { return g_openOptions; }

void MainMenuOptions::listen(bool on)
{
    // Repeated calls with the same value do nothing, so a listener is not added twice and the
    // destructor may call this after close already has.
    if (on == listening) return;
    listening = on;
    for (const char* name : kOptionsCheckBoxes)
        if (gui_elements::GuiElement* box = FrontEndElement(name))
            on ? box->ActionTarget::addListener(this) : box->ActionTarget::removeListener(this);
    for (const char* name : kOptionsScrollBars)
        if (auto* bar = optionsElement<gui_elements::ScrollBarGuiElement>(name))
            on ? bar->ScrollTarget::addListener(static_cast<gui_elements::ScrollListener*>(this))
               : bar->ScrollTarget::removeListener(static_cast<gui_elements::ScrollListener*>(this));
    if (gui_elements::GuiElement* quality = FrontEndElement("OptionsTLQualityCombo"))
        on ? quality->ActionTarget::addListener(this) : quality->ActionTarget::removeListener(this);
}

void MainMenuOptions::fillModes()
{
    auto* combo = optionsElement<gui_elements::CComboBoxGuiElement>("OptionsResolutionsCombo");
    if (!combo) return;
    combo->clear();
    // The set both sorts the rows and merges modes that differ in nothing the text shows.
    std::set<std::wstring, CompareVideoModeTexts> texts;
    for (const ListedDisplayMode& mode : OfferedDisplayModes(CurrentOptionsDisplay()))
        texts.insert(displaymodes::VideoModeText(mode.width, mode.height, mode.refreshRate));
    for (const std::wstring& text : texts) combo->addItem(text);
    // A first choice for when no row is selected; syncGraphicsOptions replaces it if it finds the
    // stored or current mode.
    if (combo->getSelectedIndex() < 0 && combo->getItemCount() > 0) combo->selectItem(0);
}

void MainMenuOptions::show(gui_elements::CDlgListener* listener)
{
    OptionsDisplay& display = CurrentOptionsDisplay();
    MediaCenter* media = MediaCenter::getInstance();
    if (optionsOverMainMenu()) {
        if (gui_elements::GuiElement* panel = FrontEndElement("OptionsMainPanel")) {
            panel->setTop(230);
            panel->setLeft(27);
        }
    } else {
        centre(-1, -1);
    }
    // These values are what a cancel restores, so they must be read before the player can move
    // anything. The flags below do the same for the on and off states.
    savedSoundVolume = media ? media->getSoundVolume() : 0.0f;
    savedMusicVolume = media ? media->getMusicVolume() : 0.0f;
    savedGamma = display.getGamma();
    savedBrightness = display.getBrightness();
    flags = 0;
    setFlag(MUSIC_ON, media && media->isMusicEnabled());
    setFlag(SOUND_ON, media && media->isSoundEnabled());
    setFlag(HARDWARE_ON, media && media->hardwareAcceleration);

    setOptionsCheck("OptionsSFXCheck", hasFlag(SOUND_ON));
    setOptionsCheck("OptionsMusicCheck", hasFlag(MUSIC_ON));
    setOptionsCheck("OptionsHardwareAcceleration", hasFlag(HARDWARE_ON));
    for (const GameplayOption& option : kGameplayOptions) setOptionsCheck(option.name, IsGameplayOptionChecked(option.name));
    setOptionsSlider("OptionsSFXScroll", int(savedSoundVolume));
    setOptionsSlider("OptionMusicScroll", int(savedMusicVolume));
    setOptionsSlider("OptionsGammaScroll", PositionFromGamma(savedGamma));
    setOptionsSlider("OptionsBrightnessScroll", PositionFromBrightness(savedBrightness));
    fillModes();
    if (auto* quality = optionsElement<gui_elements::CComboBoxGuiElement>("OptionsTLQualityCombo")) {
        quality->clear();
        for (const char* key : kOptionsQualityKeys) quality->addItem(GetString(key));
        // Stands only when there is no profile, as syncGraphicsOptions then returns without
        // touching the list.
        quality->selectItem(2);
    }
    // Comes after the controls are filled, so that on a fresh opening any event raised by filling
    // them does not reach this dialog and change the live settings.
    listen(true);
    for (const char* name : kOptionsClosingButtons) registerButton(name);
    CModalOverlay::show(listener, true);
    // The sliders lay their tracks out for the size they have now, before the first frame draws them.
    for (const char* name : kOptionsScrollBars)
        if (gui_elements::GuiElement* bar = FrontEndElement(name)) bar->update();
    g_openOptions = this;
    // Needs the rows that fillModes and the quality loop added, because it selects among them.
    syncGraphicsOptions(true);
}

void MainMenuOptions::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    MediaCenter* media = MediaCenter::getInstance();
    // Each branch flips the live state instead of reading the box. The two agree because show set
    // the box from that same state. Without a media centre the events go to the base class.
    if (media) {
        if (event->command == "OptionsSFXCheck") {
            media->enableSound(!media->isSoundEnabled());
            return;
        }
        if (event->command == "OptionsMusicCheck") {
            media->enableMusic(!media->isMusicEnabled());
            return;
        }
        if (event->command == "OptionsHardwareAcceleration") {
            media->hardwareAcceleration = !media->hardwareAcceleration;
            return;
        }
    }
    CModalOverlay::actionPerformed(event);
}

void MainMenuOptions::scrollChanged(ScrollEvent& event)
{
    const int p = event.scrollPosition;
    auto is = [&](const char* name) {
        gui_elements::GuiElement* bar = FrontEndElement(name);
        // The cast goes through ScrollTarget so that the address compared is that of the
        // EventTarget part which sends scroll events, not of another base of the same element.
        return bar && event.source == static_cast<gui_elements::EventTarget*>(static_cast<gui_elements::ScrollTarget*>(
                                              dynamic_cast<gui_elements::ScrollBarGuiElement*>(bar)));
    };
    MediaCenter* media = MediaCenter::getInstance();
    if (is("OptionsSFXScroll")) {
        // Steps smaller than one are ignored, so an event that repeats the current position plays
        // no sample sound. At volume 40.6 the slider stands at 40, and an event for 40 keeps the
        // fraction; one for 42 is applied.
        if (!media || std::fabs(media->getSoundVolume() - float(p)) < 1.0f) return;
        media->setSoundVolume(float(p));
        if (media->isSoundEnabled()) media->playGuiSound("ButtonFocus", 0, 1.0f);
    } else if (is("OptionMusicScroll")) {
        if (media) media->setMusicVolume(float(p));
    } else if (is("OptionsGammaScroll")) {
        CurrentOptionsDisplay().setGamma(GammaFromPosition(p));
    } else if (is("OptionsBrightnessScroll")) {
        CurrentOptionsDisplay().setBrightness(BrightnessFromPosition(p));
    }
}

void MainMenuOptions::close(const std::string& buttonName)
{
    OptionsDisplay& display = CurrentOptionsDisplay();
    MediaCenter* media = MediaCenter::getInstance();
    UserProfile* profile = CurrentProfile();
    // Read before the new choice overwrites it, since applyChosenMode needs it if the display
    // refuses.
    const std::wstring previousMode = profile ? profile->getVideoMode("") : std::wstring();
    bool applyMode = false;
    // Any name other than the cancel button's counts as acceptance.
    if (buttonName != "OptionsButtonCancel") {
        auto* combo = optionsElement<gui_elements::CComboBoxGuiElement>("OptionsResolutionsCombo");
        const std::wstring chosen = combo ? combo->getSelectedCaption() : std::wstring();
        ListedDisplayMode requested;
        // A text that does not parse may have filled some of the numbers, so the whole request is
        // reset.
        if (!displaymodes::ParseVideoModeText(chosen, requested.width, requested.height, requested.refreshRate))
            requested = ListedDisplayMode{};
        lastRequestedMode() = requested;
        if (profile) {
            profile->setVideoMode("", chosen);
            if (media) {
                profile->setBool("MusicEnable", media->isMusicEnabled());
                profile->setFloat("MusicVol", media->getMusicVolume());
                profile->setBool("SndFXEnable", media->isSoundEnabled());
                profile->setFloat("SndFXVol", media->getSoundVolume());
                profile->setBool("HardwAccelEnable", media->hardwareAcceleration);
            }
            profile->setFloat("GammaLevel", display.getGamma());
            profile->setFloat("BrightnessLevel", display.getBrightness());
            // Writes each option, touched or not, so after the first acceptance the table's
            // defaults no longer matter for this profile.
            for (const GameplayOption& option : kGameplayOptions) profile->setBool(option.name, getOptionsCheck(option.name));
        }
        syncGraphicsOptions(false);
        // The main menu always runs at 1024 x 768: the mode waits until a battle starts.
        applyMode = !optionsOverMainMenu();
    } else {
        // Only what changes live is put back. The resolution, graphics and campaign controls are
        // read on acceptance alone, so a cancel has nothing to undo for them.
        if (media) {
            media->setSoundVolume(savedSoundVolume);
            media->setMusicVolume(savedMusicVolume);
            media->enableSound(hasFlag(SOUND_ON));
            if (media->isMusicEnabled() != hasFlag(MUSIC_ON)) media->enableMusic(hasFlag(MUSIC_ON));
            media->hardwareAcceleration = hasFlag(HARDWARE_ON);
        }
        display.setBrightness(savedBrightness);
        display.setGamma(savedGamma);
    }
    listen(false);
    unregisterButtons();
    if (g_openOptions == this) g_openOptions = nullptr;
    CModalOverlay::close(buttonName);
    // Runs after the overlay has closed, because it may change the display and open a message box.
    // It is a member call, so the dialog object must still exist at this point.
    if (applyMode) applyChosenMode(previousMode);
}

void MainMenuOptions::applyChosenMode(const std::wstring& previousMode)
{
    UserProfile* profile = CurrentProfile();
    if (!profile) return;
    const std::wstring chosen = profile->getVideoMode("");
    int width = -1, height = -1, refresh = 0;
    if (!displaymodes::ParseVideoModeText(chosen, width, height, refresh)) return;
    OptionsDisplay& display = CurrentOptionsDisplay();
    const std::vector<ListedDisplayMode> modes = OfferedDisplayModes(display);
    // A text without a rate matches any rate of that size, and the request then carries -1 as its
    // rate.
    const bool listed = std::any_of(modes.begin(), modes.end(), [&](const ListedDisplayMode& m) {
        return m.width == width && m.height == height && (refresh <= 0 || m.refreshRate == refresh);
    });
    DisplayModeRequest request;
    request.width = width;
    request.height = height;
    request.refreshRate = refresh > 0 ? refresh : -1;
    if (listed && display.applyMode(request)) return;
    // The display refused it (or no longer lists it): the mode before stays, and the player reads why.
    profile->setVideoMode("", previousMode);
    int oldWidth = -1, oldHeight = -1, oldRefresh = 0;
    // A mode that was not listed was never tried, so the screen is unchanged and only the stored
    // text goes back. After a failed attempt the former mode is requested again, provided its text
    // parses.
    if (listed && displaymodes::ParseVideoModeText(previousMode, oldWidth, oldHeight, oldRefresh)) {
        DisplayModeRequest back;
        back.width = oldWidth;
        back.height = oldHeight;
        back.refreshRate = oldRefresh > 0 ? oldRefresh : -1;
        display.applyMode(back);
    }
    ShowMsgBox(GetSpecString("IDS_DISPLAY_MODE_REFUSED", chosen, L"", L""), MSGBOX_OK, "");
}

// With true, copies the stored state into the controls; with false, copies the controls into the
// profile and the variables, then applies them. Without a profile it does neither.
void MainMenuOptions::syncGraphicsOptions(bool toControls)
{
    UserProfile* profile = CurrentProfile();
    if (!profile) return;
    CBrenmoor* app = CBrenmoor::getInstance();
    auto* quality = optionsElement<gui_elements::CComboBoxGuiElement>("OptionsTLQualityCombo");
    if (toControls) {
        if (mission3D) mission3D->setState(app && app->GetMissionInMenu(), false, nullptr);
        // Taken from the variable rather than the profile, so the box shows the setting in force.
        setOptionsCheck("OptionsWindowed", cvars::wndModeScreen->getBool());
        setOptionsCheck("OptionsVsync", profile->getBool("VsyncEnabled", false));
        if (quality) quality->selectItem(std::clamp(profile->getInt("TLQuality", 2), 0, 2));
        if (auto* modes = optionsElement<gui_elements::CComboBoxGuiElement>("OptionsResolutionsCombo")) {
            const std::wstring stored = profile->getVideoMode("");
            int match = -1;
            for (int i = 0; i < modes->getItemCount(); ++i)
                if (modes->getItemCaption(i) == stored) match = i;
            // Nothing chosen yet (or a mode no longer offered): the mode the screen is in, at its rate when listed.
            const ListedDisplayMode now = CurrentOptionsDisplay().currentMode();
            // The first pass wants size and rate, the second only size. With the screen at 1024 x
            // 768 and 60 Hz and rows for that size at 75 and 85, the first pass finds nothing and
            // the second takes 75, since rows are sorted by rate. Once a row matches, the inner
            // loop stops running.
            for (const bool sameRate : {true, false})
                for (int i = 0; match < 0 && i < modes->getItemCount(); ++i) {
                    int width = 0, height = 0, refresh = 0;
                    if (displaymodes::ParseVideoModeText(modes->getItemCaption(i), width, height, refresh) &&
                        width == now.width && height == now.height && (!sameRate || refresh == now.refreshRate))
                        match = i;
                }
            if (match >= 0) modes->selectItem(match);
        }
        return;
    }
    profile->setBool("MissionInMenu", mission3D && mission3D->getState());
    const bool windowed = getOptionsCheck("OptionsWindowed");
    profile->setBool("WndMode", windowed);
    // Must be set before applyGraphicsOptions, which compares this variable with the display to
    // decide whether to switch.
    cvars::wndModeScreen->setInt(windowed ? 1 : 0);
    const bool vsync = getOptionsCheck("OptionsVsync");
    profile->setBool("VsyncEnabled", vsync);
    frontendvars::vsyncEnabled->setInt(vsync ? 1 : 0);
    // A list with no selection reports a negative index, stored as 0; a missing list stores 2.
    profile->setInt("TLQuality", quality ? std::max(0, quality->getSelectedIndex()) : 2);
    applyGraphicsOptions();
}

// Reads from the profile, not from the controls, so the values must have been stored there first.
void MainMenuOptions::applyGraphicsOptions()
{
    UserProfile* profile = CurrentProfile();
    if (!profile) {
        warnOptionsNoProfile();
        return;
    }
    CBrenmoor* app = CBrenmoor::getInstance();
    const bool inMenu = optionsOverMainMenu();
    // Changing it while the main menu shows shows the menu again over (or without) the live map.
    if (app) app->SetMissionInMenu(profile->getBool("MissionInMenu", false));
    OptionsDisplay& display = CurrentOptionsDisplay();
    // The request is a toggle, so it is sent only when the wanted state differs from the present
    // one; sending it regardless would undo a correct state. Over the main menu it also carries
    // the menu's fixed size.
    if (cvars::wndModeScreen->getBool() != display.isWindowed()) {
        DisplayModeRequest request;
        if (inMenu) {
            request.width = 1024;
            request.height = 768;
        }
        request.toggleFullScreen = true;
        display.applyMode(request);
    }
    // A profile that never chose them has both on, as the battle's map loader reads them: reading
    // them here stores the default, so a default of off would take fog of war and glow from every
    // battle of a new commander.
    const bool fog = profile->getBool("Fog", true);
    const bool glow = profile->getBool("Glow", true);
    // Glow and fog act on a running level, so over the main menu they are read but not applied.
    if (!inMenu) {
        frontendvars::tl_GlowEnabled->setInt(glow ? 1 : 0);
        const int levelType = app ? app->GetLevelType() : 0;
        if (levelType == 2 || levelType == 3) CurrentLevelFace().setTacticalFog(fog);
    }
    // A hand-edited profile may hold any number: the three-value tables are read in range.
    const int quality = std::clamp(profile->getInt("TLQuality", 2), 0, 2);
    // The number falls as quality rises: quality 0 sets "4" and quality 2 sets "1".
    static const char* const kTextureScale[] = {"4", "2", "1"};
    for (CVar* texture : {frontendvars::g_houseTexQuality, frontendvars::g_miscTexQuality, frontendvars::g_lsTexQuality,
                          frontendvars::g_unitsTexQuality})
        setQualityVariable(texture, kTextureScale[quality]);
    setQualityVariable(frontendvars::w_PhysicsQuality, std::to_string(quality));
    // The profile's quality picks one entry from each vector variable, which holds a value for
    // each of the three levels.
    setQualityVariable(frontendvars::d_ProbabilityPhyParticles, qualityNumberText(frontendvars::d_PhyParticlesVec->value.f[quality]));
    setQualityVariable(frontendvars::d_ProbabilityPhyDynamic, qualityNumberText(frontendvars::d_PhyDynamicVec->value.f[quality]));
    setQualityVariable(frontendvars::ai_tlRemoveUnitTimeSoldier, qualityNumberText(frontendvars::d_RemoveSoldierTime->value.f[quality]));
    setQualityVariable(frontendvars::w_useGlobalAttenuation, quality == 2 ? "true" : "false");
    // Shadows are off at quality 0, though the map size is still set to 128 below. Quality 1 turns
    // them on at 512 but leaves global attenuation off, and quality 2 has both, with a map of
    // 1024.
    setQualityVariable(frontendvars::w_shEnable, quality != 0 ? "true" : "false");
    static const char* const kShadowMap[] = {"128", "512", "1024"};
    setQualityVariable(frontendvars::w_shMapSize, kShadowMap[quality]);
}
