/** @file DevHotkeys.cpp The key dispatch order and the hot-key table with its flag masks. */
#include "app/dev/DevHotkeys.h"

#include "app/dev/Console.h"
#include "app/dev/DevCVars.h"
#include "core/config/CVar.h"
#include "core/text/StringUtils.h"
#include "platform/keycodes.h"

#include <array>

namespace devkeys {

namespace {

using input_events::MOD_ALT;
using input_events::MOD_CTRL;
using input_events::MOD_SHIFT;

// Passes each key event along a fixed chain of receivers and, if nobody takes it, runs the hot key
// it stands for. RouteKey holds the order: interface, console, profiler digits and cheat chord,
// camera and level, then RunHotkey. RunHotkey lets FindHotkey pick a table row by key, modifiers,
// level type and flags, and carries the action out through the host and the configuration
// variables. HotkeyMemory keeps the camera planes between presses, so the caller has to hand in
// the same object each time.
constexpr int32_t kNoMods = 0;
// Also serves as the mask that strips other modifier bits before a comparison.
constexpr int32_t kAllMods = MOD_SHIFT | MOD_CTRL | MOD_ALT;
constexpr int32_t kShiftCtrl = MOD_SHIFT | MOD_CTRL;
constexpr int32_t kCtrlAlt = MOD_CTRL | MOD_ALT;
constexpr int kDev = APP_HACK_HOTKEYS;
constexpr int kFarViewDistance = 50000;
constexpr int kMaxGameSpeed = 100;
constexpr int kMinGameSpeed = -20;

using Mods = ModifierRule;
using Lvl = LevelRule;

// Keys without a flag are every player's (and G, M and the overlay's D); the rest are the
// developers'. The profiler and allocation-dump keys slow every frame down, so they need the
// developer flag too.
constexpr std::array<HotkeyRow, 26> kHotkeyRows = {{
    {DIK_ESCAPE, Mods::Any, kNoMods, 0, Lvl::Any, Hotkey::Escape},
    {DIK_SPACE, Mods::Exactly, kNoMods, 0, Lvl::Any, Hotkey::TogglePause},
    {DIK_PAUSE, Mods::Exactly, kNoMods, 0, Lvl::Any, Hotkey::TogglePause},
    {DIK_ADD, Mods::Any, kNoMods, 0, Lvl::Any, Hotkey::SpeedUp},
    {DIK_SUBTRACT, Mods::Any, kNoMods, 0, Lvl::Any, Hotkey::SpeedDown},
    {DIK_SYSRQ, Mods::Any, kNoMods, 0, Lvl::Any, Hotkey::Screenshot},
    {DIK_F11, Mods::Any, kNoMods, 0, Lvl::Any, Hotkey::SetMousePosDelta},
    {DIK_G, Mods::Exactly, kAllMods, 0, Lvl::Any, Hotkey::ToggleGuiMode},
    {DIK_M, Mods::AtLeast, kCtrlAlt, 0, Lvl::Any, Hotkey::MoveGuiElFromClipboard},
    {DIK_D, Mods::Exactly, kShiftCtrl, 0, Lvl::Any, Hotkey::ToggleDebugInfo},
    {DIK_D, Mods::Exactly, kAllMods, kDev, Lvl::Any, Hotkey::ProfilerReportToLog},
    {DIK_D, Mods::Exactly, kCtrlAlt, kDev, Lvl::Any, Hotkey::AllocFrameDump},
    {DIK_C, Mods::AtLeast, kShiftCtrl, kDev, Lvl::NotEditor, Hotkey::ToggleDebugMode},
    {DIK_C, Mods::AtLeast, kAllMods, kDev, Lvl::EditorOnly, Hotkey::ToggleDebugMode},
    {DIK_F12, Mods::Exactly, kNoMods, kDev, Lvl::Any, Hotkey::ToggleSceneDebugOverlay},
    {DIK_F12, Mods::Exactly, MOD_CTRL, kDev, Lvl::Any, Hotkey::ToggleSceneDebugFlag},
    {DIK_F12, Mods::Exactly, kShiftCtrl, kDev, Lvl::Any, Hotkey::ToggleSceneDebugInfo},
    {DIK_F9, Mods::Exactly, MOD_SHIFT, kDev, Lvl::Any, Hotkey::FarView},
    {DIK_F1, Mods::Exactly, kNoMods, kDev, Lvl::Any, Hotkey::SpawnTestParticles},
    {DIK_F1, Mods::Exactly, kShiftCtrl, kDev, Lvl::Any, Hotkey::DestroyParticles},
    {DIK_F2, Mods::Exactly, kNoMods, kDev, Lvl::Any, Hotkey::NextMainTechnique},
    {DIK_F2, Mods::Exactly, MOD_CTRL, kDev, Lvl::Any, Hotkey::PostEffectAddGlow2},
    {DIK_F2, Mods::Exactly, kShiftCtrl, kDev, Lvl::Any, Hotkey::PostEffectAddGlow},
    {DIK_F2, Mods::Exactly, kCtrlAlt, kDev, Lvl::Any, Hotkey::PostEffectFogOfWar},
    {DIK_U, Mods::Exactly, MOD_CTRL, kDev, Lvl::Any, Hotkey::ToggleWireframe},
    {DIK_U, Mods::Exactly, kAllMods, kDev, Lvl::Any, Hotkey::ToggleUpdateInBackground},
}};

bool modifiersMatch(const HotkeyRow& row, int32_t held)
{
    // Without this a bit outside Shift, Ctrl and Alt would spoil an Exactly row. For AtLeast extra
    // keys do no harm: the M row wants Ctrl+Alt and also fits Shift+Ctrl+Alt, but not Ctrl alone.
    held &= kAllMods;
    switch (row.rule) {
    case Mods::Any: return true;
    case Mods::Exactly: return held == row.modifiers;
    case Mods::AtLeast: return (held & row.modifiers) == row.modifiers;
    }
    return false;
}

// The two C rows rest on this: outside the editor Shift+Ctrl is enough, inside it Alt is needed as
// well, and a level type fits just one of them.
bool levelMatches(LevelRule rule, int levelType)
{
    if (rule == Lvl::EditorOnly) return levelType == kEditorLevelType;
    if (rule == Lvl::NotEditor) return levelType != kEditorLevelType;
    return true;
}

bool developerStartSet()
{
    // Looked up at each call, so a changed value counts from the next press; a variable that is
    // not registered reads as false.
    const CVar* variable = CVar_Find("d_existHackHotKey");
    return variable && variable->getBool();
}

void postEffect(DevShellHost& host, const char* technique)
{
    // The message appears only when the host reports that the technique was set.
    if (host.setPostEffectTechnique(technique)) host.showMessage(L"set " + StringToWString(technique));
}

void changeSpeedBy(input_events::KeyEvent& event, DevShellHost& host, int sign)
{
    if (host.isMainMenuVisible() || host.isModalOverlayActive()) return;
    const int speed = host.gameSpeed();
    // Only the limit in the direction of travel is tested, so at 100 the plus key does nothing
    // while the minus key still works.
    if (sign > 0 ? speed >= kMaxGameSpeed : speed <= kMinGameSpeed) return;
    // The speed rows accept any modifiers, which lets Shift+Ctrl+Alt through to here to make the
    // step 10 instead of 1.
    const int step = (event.modifiers & kAllMods) == kAllMods ? 10 : 1;
    host.changeGameSpeed(sign * step);
}

}  // namespace

std::span<const HotkeyRow> HotkeyTable() { return kHotkeyRows; }

Hotkey FindHotkey(int32_t keyCode, int32_t modifiers, int appFlags, int levelType)
{
    // The first fitting row wins, so order decides if two rows ever accept the same press. A row
    // that fails on flags is passed over and does not end the search.
    for (const HotkeyRow& row : HotkeyTable()) {
        if (row.keyCode != keyCode || !modifiersMatch(row, modifiers) || !levelMatches(row.level, levelType)) continue;
        // Every required bit must be set; a row that requires 0 passes whatever the flags are.
        if ((appFlags & row.requiredFlags) != row.requiredFlags) continue;
        return row.action;
    }
    return Hotkey::None;
}

// Picks which flag the cheat chord flips. A developer start gives the hot-key flag itself,
// whatever is set now; otherwise the chord works on the cheat-code flag, and only while the
// hot-key flag is on. 0 means the chord does nothing.
int CheatToggleMask(bool developerStart, int appFlags)
{
    if (developerStart) return APP_HACK_HOTKEYS;
    return (appFlags & APP_HACK_HOTKEYS) ? APP_CHEAT_CODES : 0;
}

void RouteKey(input_events::KeyEvent& event, DevShellHost& host, HotkeyMemory& memory)
{
    // A lock drops the event before any receiver sees it, the console included.
    if (host.isInputLocked()) return;
    // The console's key opens and closes it from anywhere: the text box that has the focus does not type it on the way.
    if (!(GetConsole() && event.keyCode == DIK_GRAVE)) host.guiKeyInput(event);
    // The console listens to the interface's keys: it opens and closes from anywhere.
    if (CConsole* console = GetConsole(); console && event.id == input_events::KEY_TYPED)
        console->onKeyTyped(event, console->isOpen());
    // This block comes before the consumed test below, so the profiler digits and the cheat chord
    // work even when the interface or the console has taken the key.
    if (event.id == input_events::KEY_TYPED) {
        const int flags = host.flags();
        const bool profilerKeys = (flags & (APP_HACK_HOTKEYS | APP_PROFILER_REPORT)) == (APP_HACK_HOTKEYS | APP_PROFILER_REPORT);
        // The digit codes run from 1 to 9 and then 0, so DIK_0 is the upper end. Key 1 passes 0,
        // key 9 passes 8 and key 0 passes -1.
        if (profilerKeys && event.keyCode >= DIK_1 && event.keyCode <= DIK_0)
            host.profilerNavigate(event.keyCode == DIK_0 ? -1 : event.keyCode - DIK_1);
        if (event.keyCode == DIK_H && (event.modifiers & kAllMods) == kAllMods) {
            if (const int mask = CheatToggleMask(developerStartSet(), flags)) {
                // Turns on when none of the mask's bits are set, off otherwise.
                const bool on = (flags & mask) == 0;
                host.setFlag(mask, on);
                host.showMessage(host.stringTableText(on ? "IDS_MSG_CheatModeOn" : "IDS_MSG_CheatModeOff"));
            }
        }
    }
    // Without the console test, typing a space into an open console would also pause the game.
    if (event.consumed || IsConsoleVisible()) return;
    // The menu map skips the camera and the level but still reaches the hot keys. The level gets
    // the key even if the camera consumed it; the flag is looked at after both.
    if (host.gameMode() != GameMode::MenuMap) {
        host.cameraKey(event);
        host.levelKey(event);
        if (event.consumed) return;
    }
    if (event.id == input_events::KEY_TYPED)
        RunHotkey(event, host, memory);
    else if (event.id == input_events::KEY_PRESSED)
        host.guiNudgeKey(event);
}

// Does not look at the input lock, the console or the consumed flag; RouteKey settles those before
// calling.
void RunHotkey(input_events::KeyEvent& event, DevShellHost& host, HotkeyMemory& memory)
{
    switch (FindHotkey(event.keyCode, event.modifiers, host.flags(), host.levelType())) {
    case Hotkey::None: break;
    case Hotkey::Escape: host.escapeKey(); break;
    case Hotkey::TogglePause: host.togglePause(); break;
    case Hotkey::SpeedUp: changeSpeedBy(event, host, +1); break;
    case Hotkey::SpeedDown: changeSpeedBy(event, host, -1); break;
    case Hotkey::Screenshot: host.takeScreenshot(); break;
    case Hotkey::SetMousePosDelta: {
        const Vector3 at = host.mousePosition();
        // Through the text, so the variable's change callback runs.
        if (cvars::d_mousePosDelta)
            cvars::d_mousePosDelta->setFromText(std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(at.z));
        break;
    }
    case Hotkey::ToggleGuiMode:
        host.toggleFlag(APP_GUI_MODE);
        // The flags are read again after the toggle, so the message names the new state.
        host.showMessage((host.flags() & APP_GUI_MODE) ? L"GUI mode ENABLED" : L"GUI mode DISABLED");
        break;
    case Hotkey::MoveGuiElFromClipboard:
        if (CVar* variable = CVar_Find("d_moveGuiEl")) {
            variable->setString(host.clipboardText());
            // Reads the variable back, so the message shows what was stored rather than the raw
            // clipboard text.
            host.showMessage(L"GuiEditor: " + StringToWString(variable->getString()));
        }
        break;
    case Hotkey::ToggleDebugInfo: host.toggleFlag(APP_DEBUG_INFO); break;
    case Hotkey::ProfilerReportToLog: host.profilerReportToLog(); break;
    case Hotkey::AllocFrameDump: {
        if (CVar* depth = CVar_Find("d_memStackDepth")) depth->setInt(14);
        CVar* dump = CVar_Find("i_allocFrameDump");
        // Without the dump variable neither the message nor the profiler flag follows; a missing
        // depth variable only skips its own setting.
        if (!dump) break;
        dump->setInt(1);
        host.showMessage(dump->getBool() ? L"Hotkeys enabled" : L"Hotkeys disabled");
        // Sets the flag rather than flipping it, so a second press leaves it on.
        host.setFlag(APP_PROFILER_REPORT, true);
        break;
    }
    case Hotkey::ToggleDebugMode:
        host.showMessage(host.toggleDebugMode() ? L"DebugMode ON" : L"DebugMode OFF");
        break;
    case Hotkey::ToggleSceneDebugOverlay: host.toggleSceneDebugOverlay(); break;
    case Hotkey::ToggleSceneDebugFlag: host.toggleSceneDebugFlag(); break;
    // This flag is one of the two the digit keys in RouteKey need, so the chord also switches
    // those keys on and off.
    case Hotkey::ToggleSceneDebugInfo: host.toggleFlag(APP_PROFILER_REPORT); break;
    case Hotkey::FarView: {
        float nearPlane = 0, farPlane = 0;
        if (!host.cameraPlanes(nearPlane, farPlane)) break;
        // Remembered once only. Saving on every press would store the widened planes on the way
        // back and lose the values to return to.
        if (!memory.farViewRemembered) {
            memory.farViewRemembered = true;
            memory.nearPlane = nearPlane;
            memory.farPlane = farPlane;
        }
        // The far plane itself tells which way to switch. Planes of 5 and 3000 become 1 and 50000;
        // a press that finds 50000 puts 5 and 3000 back. A float holds 50000 exactly, so the plain
        // comparison works.
        if (farPlane != float(kFarViewDistance))
            host.setCameraPlanes(1.0f, float(kFarViewDistance));
        else
            host.setCameraPlanes(memory.nearPlane, memory.farPlane);
        break;
    }
    case Hotkey::SpawnTestParticles:
        host.spawnTestParticleSystem(cvars::d_psName ? cvars::d_psName->getString() : std::string());
        // Marks the key as taken for whoever handles the event after RouteKey returns.
        event.consumed = true;
        break;
    case Hotkey::DestroyParticles:
        host.destroyParticleSystems();
        event.consumed = true;
        break;
    case Hotkey::NextMainTechnique: host.nextMainTechnique(); break;
    case Hotkey::PostEffectAddGlow2: postEffect(host, "AddGlow2"); break;
    case Hotkey::PostEffectAddGlow: postEffect(host, "AddGlow"); break;
    case Hotkey::PostEffectFogOfWar: postEffect(host, "FogOfWarWithBump"); break;
    case Hotkey::ToggleWireframe: host.toggleWireframe(); break;
    case Hotkey::ToggleUpdateInBackground: host.toggleFlag(APP_UPDATE_IN_BACKGROUND); break;
    }
}

}  // namespace devkeys
