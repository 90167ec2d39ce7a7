/** @file AppLuaGlobals.cpp The application's Lua globals: pause, overlays, menu, quit, texts, sound switches, developer aids. */
#include "app/AppLuaGlobals.h"

#include "app/AppCVars.h"
#include "app/CBrenmoor.h"
#include "app/dev/Console.h"
#include "app/ShellOverlays.h"
#include "app/media/MediaCenter.h"
#include "app/shell/ShellText.h"
#include "engine/script/TrustedRun.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "render/device/Texture.h"

#include <csignal>
#include <lua.hpp>

namespace {

// Every check below raises its Lua error before any C++ object with a destructor exists in the frame.

bool appGlobalBoolean(lua_State* L, int index, const char* function)
{
    if (!lua_isboolean(L, index))
        luaL_error(L, "%s(): argument %d must be a boolean, not %s", function, index, luaL_typename(L, index));
    return lua_toboolean(L, index) != 0;
}

const char* appGlobalString(lua_State* L, int index, const char* function, bool nilAllowed)
{
    if (nilAllowed && lua_isnoneornil(L, index)) return nullptr;
    if (lua_type(L, index) != LUA_TSTRING)
        luaL_error(L, "%s(): argument %d must be a string, not %s", function, index, luaL_typename(L, index));
    return lua_tostring(L, index);
}

CBrenmoor& appGlobalApp(lua_State* L, const char* function)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) luaL_error(L, "%s(): the game is not running", function);
    return *app;
}

void appGlobalPushWide(lua_State* L, const std::wstring& text)
{
    const std::string utf8 = plat::wideToUtf8(text);
    lua_pushlstring(L, utf8.data(), utf8.size());
}

int appLuaShowOverlay(lua_State* L)
{
    const char* name = appGlobalString(L, 1, "show_overlay", true);
    const bool modal = lua_toboolean(L, 2) != 0;
    if (name) show_overlay(name, modal);
    return 0;
}

int appLuaHideOverlay(lua_State* L)
{
    const char* name = appGlobalString(L, 1, "hide_overlay", true);
    if (name) hide_overlay(name);
    return 0;
}

int appLuaSetPause(lua_State* L)
{
    const bool pause = appGlobalBoolean(L, 1, "set_pause");
    appGlobalApp(L, "set_pause").setPause(pause);
    return 0;
}

int appLuaIsPaused(lua_State* L)
{
    lua_pushboolean(L, appGlobalApp(L, "is_paused").isPaused() ? 1 : 0);
    return 1;
}

int appLuaTogglePause(lua_State* L)
{
    lua_pushboolean(L, appGlobalApp(L, "toggle_pause").togglePause() ? 1 : 0);
    return 1;
}

int appLuaShowMainMenu(lua_State* L)
{
    const bool next = lua_toboolean(L, 1) != 0;
    appGlobalApp(L, "show_main_menu").ShowMainMenu(next);
    return 0;
}

// Both name-list globals write only into the debug output folder, and nothing for an empty list.
// The argument is checked (and its Lua error raised) before any object with a destructor exists.
bool appGlobalIsDebugFileName(const char* name)
{
    std::string path;
    return shelltext::DebugOutputPath(name, path);
}

const char* appGlobalDebugFileName(lua_State* L, const char* function)
{
    const char* name = appGlobalString(L, 1, function, false);
    if (!appGlobalIsDebugFileName(name)) luaL_error(L, "%s(): \"%s\" is not a plain file name", function, name);
    return name;
}

void appGlobalWriteNameList(const char* name, const std::vector<std::string>& names)
{
    std::string path;
    if (names.empty() || !shelltext::DebugOutputPath(name, path)) return;
    plat::createDirectory(shelltext::kDebugOutputFolder);
    const std::string bytes = shelltext::NameListBytes(names);
    plat::writeFile(path, bytes.data(), bytes.size());  // a file that cannot be opened is not written
}

int appLuaSaveVisibleOverlays(lua_State* L)
{
    const char* name = appGlobalDebugFileName(L, "save_visible_overlays");
    appGlobalWriteNameList(name, VisibleOverlayNames());
    return 0;
}

int appLuaSaveLoadedTextures(lua_State* L)
{
    const char* name = appGlobalDebugFileName(L, "save_loaded_textures");
    CTextureContainer* textures = CTextureContainer::getInstance();
    appGlobalWriteNameList(name, textures ? textures->LoadedTextureNames() : std::vector<std::string>());
    return 0;
}

int appLuaSetBackgroundEnabled(lua_State* L)
{
    const bool on = appGlobalBoolean(L, 1, "set_background_enabled");
    if (MediaCenter* media = MediaCenter::getInstance()) media->enableMusic(on);
    return 0;
}

int appLuaSetSndFxEnabled(lua_State* L)
{
    const bool on = appGlobalBoolean(L, 1, "set_sndfx_enabled");
    if (MediaCenter* media = MediaCenter::getInstance()) media->enableSound(on);
    return 0;
}

/// Any map's, campaign's or save's script could call the crash tests: they crash only a developer's game, and only
/// from what the developer runs (the console, the debug pipe, the start-up script).
int refusedCrash(lua_State* L, const char* name)
{
    if (!cvars::d_existHackHotKey->getBool()) return luaL_error(L, "%s(): only in developer mode", name);
    if (!ScriptMgr::isTrustedRun()) return luaL_error(L, "%s(): only from the developer console", name);
    return 0;
}

int appLuaQuit(lua_State* L)
{
    // A map's, a campaign's or a save's script does not end the player's game; the game's own menus and start-up,
    // and its developer, do.
    if (!ScriptMgr::isTrustedRun()) return luaL_error(L, "ending the game is not for this script");
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->RequestQuit();
    return 0;
}

int appLuaCrashApp(lua_State* L)
{
    if (refusedCrash(L, "crash_app") == 0) std::raise(SIGSEGV);
    return 0;
}

int appLuaCrash(lua_State* L)
{
    // The developer's crash test: the fatal-fault path a real fault takes (report, dump, exit).
    if (refusedCrash(L, "crash") == 0) std::raise(SIGSEGV);
    return 0;
}

// At most this many script entries per second reach the log; a script looping on log_message
// would otherwise fill the disk.
constexpr unsigned kScriptLogEntriesPerSecond = 50;
unsigned g_scriptLogSecond = 0;
unsigned g_scriptLogCount = 0;

int appLuaLogMessage(lua_State* L)
{
    const char* text = appGlobalString(L, 1, "log_message", false);
    const unsigned second = plat::processMs() / 1000u;
    if (second != g_scriptLogSecond) {
        g_scriptLogSecond = second;
        g_scriptLogCount = 0;
    }
    if (++g_scriptLogCount > kScriptLogEntriesPerSecond) return 0;
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << text;
    if (g_scriptLogCount == kScriptLogEntriesPerSecond) log << " (further script messages this second are dropped)";
    OCC::LogStream::endl(log);
    return 0;
}

int appLuaGetString(lua_State* L)
{
    const char* key = appGlobalString(L, 1, "get_string", false);
    appGlobalPushWide(L, GetString(key));
    return 1;
}

int appLuaGetText(lua_State* L)
{
    const char* key = appGlobalString(L, 1, "get_text", false);
    const bool titleOnly = lua_toboolean(L, 2) != 0;
    appGlobalPushWide(L, titleOnly ? GetRecordTitle(key) : GetRecordText(key));
    return 1;
}

int appLuaIsMsgBoxHtVisible(lua_State* L)
{
    lua_pushboolean(L, 0);  // no hyper-text message box is ever shown yet
    return 1;
}

int appLuaSkillSuccess(lua_State* L)
{
    const char* key = appGlobalString(L, 1, "sl_on_skill_success", false);
    if (MediaCenter* media = MediaCenter::getInstance()) media->playEventSound(key, true);
    return 0;
}

/// A developer command: ends the running battle (state 4, which returns to the main menu); the
/// console says whether there was one (nothing is printed without a console).
int appLuaFinishTacticLevel(lua_State* L)
{
    CBrenmoor& app = appGlobalApp(L, "FinishTacticLevel");
    GameLevel* level = app.GetLevelType() == LEVEL_TACTIC ? app.GetTacticLevel() : nullptr;
    if (level) level->setFinished();
    ConsolePrintW(level ? L"Have setted Game Over on Tactical Level." : L"You can use this command only on Tactic Level.");
    return 0;
}

} // namespace

void RegisterApplicationLuaGlobals(ScriptMgr::ScriptManager& scripts)
{
    scripts.registerFunction("show_overlay", appLuaShowOverlay);
    scripts.registerFunction("hide_overlay", appLuaHideOverlay);
    scripts.registerFunction("set_pause", appLuaSetPause);
    scripts.registerFunction("is_paused", appLuaIsPaused);
    scripts.registerFunction("toggle_pause", appLuaTogglePause);
    scripts.registerFunction("show_main_menu", appLuaShowMainMenu);
    scripts.registerFunction("exit_from_game", appLuaQuit);
    scripts.registerFunction("save_visible_overlays", appLuaSaveVisibleOverlays);
    scripts.registerFunction("save_loaded_textures", appLuaSaveLoadedTextures);
    scripts.registerFunction("set_background_enabled", appLuaSetBackgroundEnabled);
    scripts.registerFunction("set_sndfx_enabled", appLuaSetSndFxEnabled);
    scripts.registerFunction("crash_app", appLuaCrashApp);
    scripts.registerFunction("log_message", appLuaLogMessage);
    scripts.registerFunction("get_string", appLuaGetString);
    scripts.registerFunction("get_text", appLuaGetText);
    scripts.registerFunction("is_msg_box_ht_visible", appLuaIsMsgBoxHtVisible);
    scripts.registerFunction("sl_on_skill_success", appLuaSkillSuccess);
    scripts.registerFunction("quit", appLuaQuit);
}

void RegisterFinishTacticLevel(ScriptMgr::ScriptManager& scripts)
{
    scripts.registerFunction("FinishTacticLevel", appLuaFinishTacticLevel);
}

// The shell's script function of the start-up's list.
SCRIPT_GLOBAL_FUNCTION(crash, appLuaCrash)
