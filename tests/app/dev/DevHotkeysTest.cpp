/** @file DevHotkeysTest.cpp The hot-key table with its flag masks and the order in which keys are handed on. */
#include "app/dev/Console.h"
#include "app/dev/DevHotkeys.h"

#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "platform/keycodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using devkeys::Hotkey;
using input_events::MOD_ALT;
using input_events::MOD_CTRL;
using input_events::MOD_SHIFT;
// Stands for all three modifiers held together; the cases use it both for keys that require them
// and for keys that ignore them.
constexpr int kAll = MOD_SHIFT | MOD_CTRL | MOD_ALT;
constexpr int kDevFlag = devkeys::APP_HACK_HOTKEYS;

/// Records who saw a key and what the hot keys did.
class KeyRecordingHost : public devkeys::DevShellHost {
public:
    int flags() override { return appFlags; }
    // Sets or clears just the bits in mask and leaves the others, so toggling one flag cannot hide
    // a change to another.
    void setFlag(int mask, bool on) override { appFlags = on ? (appFlags | mask) : (appFlags & ~mask); }
    // The handlers note their name in seen and leave the event alone, so the order of entries is
    // the order in which the key was handed on.
    void guiKeyInput(input_events::KeyEvent&) override { seen.push_back("gui"); }
    void cameraKey(input_events::KeyEvent&) override { seen.push_back("camera"); }
    void levelKey(input_events::KeyEvent&) override { seen.push_back("level"); }
    void guiNudgeKey(input_events::KeyEvent&) override { seen.push_back("nudge"); }
    void togglePause() override { seen.push_back("pause"); }
    void profilerNavigate(int index) override { seen.push_back("profiler " + std::to_string(index)); }
    GameMode gameMode() override { return mode; }
    int gameSpeed() override { return speed; }
    // Applies the step without a limit of its own, so the limits seen in the speed test come from
    // the hot-key code.
    void changeGameSpeed(int delta) override { speed += delta; }
    void showMessage(const std::wstring& text) override { messages.push_back(text); }
    // Gives the key back as its own text, so a test can tell which string was asked for without
    // loading a string table.
    std::wstring stringTableText(const std::string& key) override { return std::wstring(key.begin(), key.end()); }

    int appFlags = 0;
    GameMode mode = GameMode::MainMenu;
    int speed = 1;
    std::vector<std::string> seen;
    std::vector<std::wstring> messages;
};

// Builds a typed event; tests that need a press or a release overwrite the id afterwards.
input_events::KeyEvent typed(int keyCode, int modifiers = 0)
{
    input_events::KeyEvent event;
    event.id = input_events::KEY_TYPED;
    event.keyCode = keyCode;
    event.modifiers = modifiers;
    return event;
}

TEST(DevHotkeys, TableWithFlagMasks)
{
    // Each row gives key, modifiers, application flags, level type and the expected action. Extra
    // modifiers are ignored for some keys, such as Escape, but count for others: Space with shift
    // gives None. A combination that lacks its flag gives None and does not fall back to a simpler
    // one, as D with all three modifiers shows. Level type 3 is the editor, where C also needs
    // alt. The F1 row with APP_CHEAT_CODES shows that another flag does not replace the developer
    // flag.
    const struct {
        const char* what;
        int key, mods, flags, level;
        Hotkey expected;
    } cases[] = {
        {"Escape with anything held", DIK_ESCAPE, kAll, 0, 0, Hotkey::Escape},
        {"Space alone pauses", DIK_SPACE, 0, 0, 0, Hotkey::TogglePause},
        {"Space with shift does not", DIK_SPACE, MOD_SHIFT, 0, 0, Hotkey::None},
        {"Pause key", DIK_PAUSE, 0, 0, 0, Hotkey::TogglePause},
        {"numeric-pad plus", DIK_ADD, kAll, 0, 0, Hotkey::SpeedUp},
        {"numeric-pad minus", DIK_SUBTRACT, 0, 0, 0, Hotkey::SpeedDown},
        {"print screen", DIK_SYSRQ, 0, 0, 0, Hotkey::Screenshot},
        {"F11", DIK_F11, MOD_CTRL, 0, 0, Hotkey::SetMousePosDelta},
        {"G needs all three", DIK_G, kAll, 0, 0, Hotkey::ToggleGuiMode},
        {"G with two is nothing", DIK_G, MOD_CTRL | MOD_ALT, 0, 0, Hotkey::None},
        {"M with ctrl and alt", DIK_M, MOD_CTRL | MOD_ALT, 0, 0, Hotkey::MoveGuiElFromClipboard},
        {"M with shift too", DIK_M, kAll, 0, 0, Hotkey::MoveGuiElFromClipboard},
        {"shift+ctrl+D overlay for everyone", DIK_D, MOD_SHIFT | MOD_CTRL, 0, 0, Hotkey::ToggleDebugInfo},
        {"profiler to log needs the flag", DIK_D, kAll, 0, 0, Hotkey::None},
        {"profiler to log with the flag", DIK_D, kAll, kDevFlag, 0, Hotkey::ProfilerReportToLog},
        {"allocation dump needs the flag", DIK_D, MOD_CTRL | MOD_ALT, 0, 0, Hotkey::None},
        {"allocation dump with the flag", DIK_D, MOD_CTRL | MOD_ALT, kDevFlag, 0, Hotkey::AllocFrameDump},
        {"C needs the flag", DIK_C, MOD_SHIFT | MOD_CTRL, 0, 0, Hotkey::None},
        {"C with shift and ctrl", DIK_C, MOD_SHIFT | MOD_CTRL, kDevFlag, 0, Hotkey::ToggleDebugMode},
        {"C in the editor needs alt", DIK_C, MOD_SHIFT | MOD_CTRL, kDevFlag, 3, Hotkey::None},
        {"C in the editor with alt", DIK_C, kAll, kDevFlag, 3, Hotkey::ToggleDebugMode},
        {"F12 needs the flag", DIK_F12, 0, 0, 0, Hotkey::None},
        {"F12 alone", DIK_F12, 0, kDevFlag, 0, Hotkey::ToggleSceneDebugOverlay},
        {"ctrl+F12", DIK_F12, MOD_CTRL, kDevFlag, 0, Hotkey::ToggleSceneDebugFlag},
        {"shift+ctrl+F12", DIK_F12, MOD_SHIFT | MOD_CTRL, kDevFlag, 0, Hotkey::ToggleSceneDebugInfo},
        {"shift+F9 far view", DIK_F9, MOD_SHIFT, kDevFlag, 0, Hotkey::FarView},
        {"F9 alone is nothing", DIK_F9, 0, kDevFlag, 0, Hotkey::None},
        {"F1 particles", DIK_F1, 0, kDevFlag, 0, Hotkey::SpawnTestParticles},
        {"F1 without the flag", DIK_F1, 0, devkeys::APP_CHEAT_CODES, 0, Hotkey::None},
        {"shift+ctrl+F1", DIK_F1, MOD_SHIFT | MOD_CTRL, kDevFlag, 0, Hotkey::DestroyParticles},
        {"F2", DIK_F2, 0, kDevFlag, 0, Hotkey::NextMainTechnique},
        {"ctrl+F2", DIK_F2, MOD_CTRL, kDevFlag, 0, Hotkey::PostEffectAddGlow2},
        {"shift+ctrl+F2", DIK_F2, MOD_SHIFT | MOD_CTRL, kDevFlag, 0, Hotkey::PostEffectAddGlow},
        {"ctrl+alt+F2", DIK_F2, MOD_CTRL | MOD_ALT, kDevFlag, 0, Hotkey::PostEffectFogOfWar},
        {"ctrl+U", DIK_U, MOD_CTRL, kDevFlag, 0, Hotkey::ToggleWireframe},
        {"ctrl+U needs the flag", DIK_U, MOD_CTRL, 0, 0, Hotkey::None},
        {"shift+ctrl+alt+U", DIK_U, kAll, kDevFlag, 0, Hotkey::ToggleUpdateInBackground},
        {"an unbound key", DIK_Q, 0, kDevFlag, 0, Hotkey::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(devkeys::FindHotkey(c.key, c.mods, c.flags, c.level), c.expected);
    }
}

TEST(DevHotkeys, CheatToggleNeedsADeveloperFlag)
{
    // The first argument alone is enough to select the hot-key flag, even with no flags set.
    // Without it, the developer flag selects the cheat flag instead, and 0 means there is nothing
    // to toggle.
    EXPECT_EQ(devkeys::CheatToggleMask(true, 0), devkeys::APP_HACK_HOTKEYS);
    EXPECT_EQ(devkeys::CheatToggleMask(false, kDevFlag), devkeys::APP_CHEAT_CODES);
    EXPECT_EQ(devkeys::CheatToggleMask(false, 0), 0);  // a player's keyboard alone
}

TEST(DevHotkeys, CheatToggleSwitchesAndSaysWhich)
{
    KeyRecordingHost host;
    devkeys::HotkeyMemory memory;
    // Without this flag the toggle would have no mask to switch, which is the case tried at the
    // end of the test.
    host.appFlags = kDevFlag;
    auto event = typed(DIK_H, kAll);
    devkeys::RouteKey(event, host, memory);
    // Only the cheat bit is added; the developer flag has to survive, or the second press could
    // not switch the cheats off again.
    EXPECT_EQ(host.appFlags, kDevFlag | devkeys::APP_CHEAT_CODES);
    // A fresh event for each press, so nothing left in the previous one can influence the result.
    event = typed(DIK_H, kAll);
    devkeys::RouteKey(event, host, memory);
    EXPECT_EQ(host.appFlags, kDevFlag);
    // Comparing the whole list also proves that each of the two presses shows exactly one message,
    // in this order.
    EXPECT_EQ(host.messages, (std::vector<std::wstring>{L"IDS_MSG_CheatModeOn", L"IDS_MSG_CheatModeOff"}));
    host.appFlags = 0;
    event = typed(DIK_H, kAll);
    devkeys::RouteKey(event, host, memory);
    EXPECT_EQ(host.appFlags, 0);
}

TEST(DevHotkeys, GameSpeedStepsAndLimits)
{
    KeyRecordingHost host;
    devkeys::HotkeyMemory memory;
    // With all modifiers the step is 10. The upper limit stops a step that starts at 100 but does
    // not cut one that starts below it, so 95 becomes 105.
    host.speed = 95;
    auto event = typed(DIK_ADD, kAll);
    devkeys::RunHotkey(event, host, memory);
    EXPECT_EQ(host.speed, 105);
    // At the limit even the plain step of 1 is refused.
    host.speed = 100;
    event = typed(DIK_ADD);
    devkeys::RunHotkey(event, host, memory);
    EXPECT_EQ(host.speed, 100);
    // The lower limit is -20, so negative speeds are valid values and a further minus changes
    // nothing.
    host.speed = -20;
    event = typed(DIK_SUBTRACT);
    devkeys::RunHotkey(event, host, memory);
    EXPECT_EQ(host.speed, -20);
    // The plain minus takes off 1, and zero is reached like any other value.
    host.speed = 1;
    event = typed(DIK_SUBTRACT);
    devkeys::RunHotkey(event, host, memory);
    EXPECT_EQ(host.speed, 0);
}

TEST(DevHotkeys, WhoSeesAKey)
{
    // The interface comes first in every row. A live menu map skips the camera and the level, yet
    // the hot key still runs. Only a typed event reaches the hot keys; a press ends with the
    // nudging instead.
    const struct {
        const char* what;
        int id;
        GameMode mode;
        std::vector<std::string> seen;
    } cases[] = {
        {"typed", input_events::KEY_TYPED, GameMode::MainMenu, {"gui", "camera", "level", "pause"}},
        {"pressed goes to the nudging", input_events::KEY_PRESSED, GameMode::MainMenu, {"gui", "camera", "level", "nudge"}},
        {"released goes nowhere after the level", input_events::KEY_RELEASED, GameMode::MainMenu, {"gui", "camera", "level"}},
        {"live menu map: no camera, no level", input_events::KEY_TYPED, GameMode::MenuMap, {"gui", "pause"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Host and memory are made anew for each case, so seen holds the entries of one event
        // only.
        KeyRecordingHost host;
        devkeys::HotkeyMemory memory;
        host.mode = c.mode;
        // Space is used because its hot key leaves the visible entry "pause" when the event gets
        // that far.
        input_events::KeyEvent event = typed(DIK_SPACE);
        event.id = c.id;
        devkeys::RouteKey(event, host, memory);
        EXPECT_EQ(host.seen, c.seen);
    }
}

TEST(DevHotkeys, AnOpenConsoleKeepsKeysFromTheGame)
{
    const std::string text = cvars::showConsole->getValueText();
    cvars::showConsole->setFromText("true");
    ASSERT_NE(CreateConsole(false), nullptr);
    // The console starts hidden after CreateConsole, so one toggle opens it.
    ToggleConsole();
    KeyRecordingHost host;
    devkeys::HotkeyMemory memory;
    // The profiler flag lets the digit keys through to the profiler. The developer flag is set
    // too, so a missing developer right cannot be what keeps the key from the hot keys.
    host.appFlags = kDevFlag | devkeys::APP_PROFILER_REPORT;
    auto event = typed(DIK_3);
    devkeys::RouteKey(event, host, memory);
    // The interface and the profiler digits still see it; the camera, the level and the hot keys do not.
    EXPECT_EQ(host.seen, (std::vector<std::string>{"gui", "profiler 2"}));
    // The console's key reaches no text box of the interface (one typed a grave accent as the console opened),
    // pressed or let go, whether it opens the console or closes it.
    host.seen.clear();
    event = typed(DIK_GRAVE);
    // A press and then a typed event, as one real key stroke produces them. Only the typed one may
    // toggle: if both did, the console would be open again at the check below.
    event.id = input_events::KEY_PRESSED;
    devkeys::RouteKey(event, host, memory);
    event = typed(DIK_GRAVE);
    devkeys::RouteKey(event, host, memory);
    EXPECT_FALSE(IsConsoleVisible());
    event = typed(DIK_GRAVE);
    devkeys::RouteKey(event, host, memory);
    EXPECT_TRUE(IsConsoleVisible());
    // Covers all three events sent since seen was cleared, those that close the console as well as
    // the one that opens it.
    EXPECT_EQ(std::count(host.seen.begin(), host.seen.end(), "gui"), 0);
    // The console and its variable outlive the test, so both are put back for the tests that
    // follow.
    DestroyConsole();
    cvars::showConsole->setFromText(text);
}

TEST(DevHotkeys, FarViewSwitchesAndRestores)
{
    // Adds a camera to the recording host. Returning true from cameraPlanes reports that there are
    // planes to read, and setCameraPlanes stores the new ones so that the test can inspect them.
    struct CameraHost : KeyRecordingHost {
        bool cameraPlanes(float& n, float& f) override
        {
            n = nearPlane;
            f = farPlane;
            return true;
        }
        void setCameraPlanes(float n, float f) override
        {
            nearPlane = n;
            farPlane = f;
        }
        // The starting planes differ from the far view's 1 and 50000, so both the switch and the
        // way back are visible.
        float nearPlane = 10, farPlane = 8000;
    } host;
    host.appFlags = kDevFlag;
    // Both presses share this memory. By the second one the host holds only 1 and 50000, so 10 and
    // 8000 can come back only if the first press saved them.
    devkeys::HotkeyMemory memory;
    auto event = typed(DIK_F9, MOD_SHIFT);
    devkeys::RunHotkey(event, host, memory);
    EXPECT_EQ(host.nearPlane, 1.0f);
    EXPECT_EQ(host.farPlane, 50000.0f);
    devkeys::RunHotkey(event, host, memory);
    EXPECT_EQ(host.nearPlane, 10.0f);
    EXPECT_EQ(host.farPlane, 8000.0f);
}

}  // namespace
