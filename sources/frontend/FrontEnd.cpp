/** @file FrontEnd.cpp The front end's shell hooks and Lua globals. */
#include "frontend/FrontEnd.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/CBrenmoor.h"
#include "app/Engine.h"
#include "app/FrontEndHooks.h"
#include "app/GameManagerHooks.h"
#include "app/GameSaves.h"
#include "app/ShellCVars.h"
#include "app/media/BackgroundMusic.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "app/ui/InterfaceAll.h"
#include "core/config/CVar.h"
#include "core/text/ArgStringTable.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "frontend/FrontEndCVars.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/dialogs/MsgBoxHT.h"
#include "frontend/menus/GameMenu.h"
#include "frontend/menus/MainMenu.h"
#include "frontend/menus/OptionsDialog.h"
#include "frontend/menus/ProfilesDialog.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/ProfileManager.h"
#include "frontend/saves/SaveLoadPanel.h"
#include "frontend/saves/TacticSaves.h"
#include "frontend/scripting/GUIScriptManager.h"
#include "frontend/screens/SplashScreen.h"
#include "gui/GuiManager.h"
#include "tacticlevel/hud/BattleHud.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "platform/Text.h"
#include "render/device/D3DApplication.h"
#include "render/scene/SceneManager.h"

#include <memory>

namespace {

// These three own the profile manager and the two menus. They are filled and emptied by the create
// and destroy functions below, which the shell calls through the hooks; the other code here goes
// through each class's getInstance and copes with null.
std::unique_ptr<ProfileManager> g_profiles;
std::unique_ptr<CGameMenu> g_gameMenu;
std::unique_ptr<MainMenu> g_mainMenu;

/// The box kind of a script's box-type word.
int boxKindOf(const std::string& word)
{
    // A word that is not known, or an empty one, falls through to the plain OK box, so scripts may
    // leave the type out.
    if (word == "mbtYesNo") return MSGBOX_YES_NO;
    if (word == "mbtThreeButtons") return MSGBOX_THREE;
    return MSGBOX_OK;
}

std::string optString(lua_State* L, int index)
{
    // lua_isstring also accepts numbers, so 5 arrives as "5". A missing argument, nil or a table
    // gives an empty string instead of raising an error.
    return lua_isstring(L, index) ? std::string(lua_tostring(L, index)) : std::string();
}

int luaShowMsgBox(lua_State* L)
{
    // Raises a Lua error when the text is missing. It comes before any std::string is built, so an
    // error that leaves this frame by a jump skips no destructor.
    const char* text = luaL_checkstring(L, 1);
    ShowMsgBox(plat::utf8ToWide(text), boxKindOf(optString(L, 2)), optString(L, 3));
    return 0;
}

std::string tableString(lua_State* L, const char* key)
{
    // Raw: a table's __index of the script's cannot raise through this frame.
    lua_pushstring(L, key);
    lua_rawget(L, 1);
    // Stricter than optString: a number gives an empty string here. The text is copied before the
    // pop, because Lua only guarantees the pointer while the value is on the stack.
    std::string value = lua_type(L, -1) == LUA_TSTRING ? std::string(lua_tostring(L, -1)) : std::string();
    lua_pop(L, 1);
    return value;
}

int luaShowMsgBoxHT(lua_State* L)
{
    // Expects one table as the first argument, which is also the fixed index tableString reads
    // from. Without a table, or without "ids", no box is shown at all.
    if (!lua_istable(L, 1)) return 0;
    const std::string ids = tableString(L, "ids");
    if (ids.empty()) return 0;
    // Lua strings are UTF-8 here, so the texts come as plain strings.
    const std::wstring args = plat::utf8ToWide(tableString(L, "args"));
    const std::wstring title = plat::utf8ToWide(tableString(L, "title"));
    MsgBoxHT& boxes = GetMsgBoxHT();
    // The box is first shown with empty text so that its hypertext element can be fetched. That
    // element is then filled from the string record, its widgets get their texts by name, and the
    // layout is updated last, once everything is in place.
    boxes.show(L"", L"", 1, boxKindOf(tableString(L, "mbt")), title, tableString(L, "hndl"), "");
    gui_elements::HyperTextGuiElement* hyper = boxes.getHyperText();
    if (!hyper) return 0;
    if (ArgStringTable* table = ArgStringTable::getInstance()) {
        const ArgStringRecord& record = table->findRecord(ids);
        FillHyperTextFromRecord(*hyper, record.markup, record.attributes, true, Colour(1, 1, 1, 1));
    }
    std::vector<std::wstring> tokens;
    size_t start = 0;
    // Splits args at each bar and drops empty pieces: "count|5|town|Ghent" gives four tokens,
    // while "count||town|Ghent" gives only three. The condition is <= so that a trailing bar,
    // which puts start at the size, ends through the break below.
    while (start <= args.size()) {
        const size_t bar = args.find(L'|', start);
        const size_t end = bar == std::wstring::npos ? args.size() : bar;
        if (end > start) tokens.push_back(args.substr(start, end - start));
        if (bar == std::wstring::npos) break;
        start = bar + 1;
    }
    // Tokens are taken as widget name, then text. With an odd count it is unclear which one is
    // missing, so no widget is set rather than shifting names and texts against each other.
    if (tokens.size() % 2 == 0)
        for (size_t i = 0; i + 1 < tokens.size(); i += 2) hyper->setWidgetText(plat::wideToUtf8(tokens[i]), tokens[i + 1], "", false);
    hyper->updateLayout(true);
    return 0;
}

int luaIsMsgBoxHTVisible(lua_State* L)
{
    // The instance is checked first, so a script may ask before any such box exists and gets
    // false.
    lua_pushboolean(L, MsgBoxHT::getInstance() && MsgBoxHT::getInstance()->isVisible());
    return 1;
}

int luaFlashTopMsgBoxHTButton(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    // Follows Lua's idea of truth: a missing second argument is false, but the number 0 is true.
    const bool on = lua_toboolean(L, 2) != 0;
    MsgBoxHT* boxes = MsgBoxHT::getInstance();
    MsgBoxHT::Box* top = boxes && boxes->isVisible() ? boxes->getCurrentBox() : nullptr;
    gui_elements::GuiManager* registry = gui_elements::GuiManager::instance();
    if (top && registry)
        if (gui_elements::GuiElement* button = registry->getElement(top->getElementName() + "/" + name))
            button->setLighting(500, 0, "default_lighting_mat", on);
    return 0;
}

int luaShowFinalScreen(lua_State* L)
{
    ShowFinalScreen(luaL_checkstring(L, 1));
    return 0;
}

int luaResumeGameSounds(lua_State*)
{
    PauseGameSounds(false);
    return 0;
}

/// One frame of the loading screen: it covers the whole screen, so the interface draws it in a frame of its own.
void drawLoadingFrame(gui_elements::Overlay* overlay)
{
    if (CInterfaceAll* ui = CInterfaceAll::instance()) ui->RepaintWindows(nullptr, false, overlay);
}

void stopMusic()
{
    if (MediaCenter* media = MediaCenter::getInstance(); media && media->mBackground) media->mBackground->stop();
}

void showLoadingScreen(const std::string& textKey, int kind, const std::string& steps)
{
    stopMusic();
    // The stage is named from the screen's first frame on.
    const std::wstring stage = GetString(textKey);
    // The text is set before either branch calls show, so the first drawn frame already carries
    // it.
    SplashScreen::setText(stage);
    CBrenmoor* app = CBrenmoor::getInstance();
    const CSceneManager* scene = app ? app->GetCurrentSceneManager() : nullptr;
    // Only a scene that has been on the screen is faded from (one that has ended a frame keeps its rate):
    // before its first frame there is nothing to leave.
    if (shellvars::fadeIn->getBool() && scene && !scene->getFrameRates().empty()) {
        stopMusic();
        SplashScreen::startFade(-0.001f);
        SplashScreen::show(kind, "");
        // Progress goes back to zero before the fade runs, so the screen does not come up with the
        // state of an earlier load.
        SplashScreen::setProgress(0.0f, stage);
        SplashScreen::fade(true, -0.001f);
    } else {
        SplashScreen::show(kind, "");
    }
    // The steps are handed over after show in both branches; loadingScreenNextStep moves through
    // them later.
    SplashScreen::setSteps(steps);
}

/// The start of a map: its music fades out with the loading screen going to black.
void fadeToBlack()
{
    if (MediaCenter* media = MediaCenter::getInstance(); media && media->mBackground) media->mBackground->setFlag(BGM_FADE_OUT, true);
    SplashScreen::startFade(0.001f);
    SplashScreen::fade(true, 0.001f);
}

/// The device reads vertical sync when it is reset: a change resets it with new present settings.
void vsyncChanged(CVar* variable)
{
    // Starts at -1, which equals neither 0 nor 1, so the first change that finds a device always
    // resets it.
    static int applied = -1;
    const int wanted = variable && variable->getBool() ? 1 : 0;
    CMyD3DApplication* application = Engine::getApplication();
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!application || !application->m_pd3dDevice || !app) {
        // Without a device there is nothing to reset. The value is only remembered, so a later
        // call with the same value does not cause a needless reset.
        applied = wanted;
        return;
    }
    if (wanted == applied) return;
    applied = wanted;
    // The present parameters are rebuilt before the reset is requested, because the reset is what
    // makes the device take them.
    application->buildPresentParameters();
    DisplayModeRequest reset;
    reset.resetOnly = true;
    app->SetDisplayMode(reset);
}

/// Step 34 of the start-up, after the profile's sound options: its display options and the menu's music.
void startMusicOptions(MediaCenter& media, const AttrHolder& mediaConfig)
{
    // Both parts are optional: without a current profile the display options stay as they are, and
    // without a media configuration no list is started.
    if (UserProfile* profile = CurrentProfile()) ApplyProfileDisplayOptions(*profile);
    if (mediaConfig) PlayMusicList(media, mediaConfig, "BackgroundMusic.Tracks.Menu");
}

}  // namespace

void CreateFrontEndProfiles(const char* folder) { g_profiles = std::make_unique<ProfileManager>(folder); }

void DestroyFrontEndProfiles() { g_profiles.reset(); }

void CreateFrontEndMenus()
{
    // The dialog makers and the frame drawer are set before the menus are built. They are makers
    // rather than objects, so a fresh dialog is made each time one is asked for.
    SetMenuDialogMakers([] { return std::make_unique<MainMenuOptions>(); }, [] { return std::make_unique<MainMenuProfiles>(); });
    SetGameMenuOptionsMaker([] { return std::make_unique<MainMenuOptions>(); });
    SplashScreen::setFrameDrawer(drawLoadingFrame);
    g_gameMenu = std::make_unique<CGameMenu>();
    // No global here owns the final screen: it is reached through getInstance, and
    // DestroyGameMenus deletes it the same way. The check keeps a second call from making another.
    if (!WinScreen::getInstance()) new WinScreen();
    g_mainMenu = std::make_unique<MainMenu>();
    // The in-game menu starts hidden; Escape, the HUD button or the showGameMenu hook opens it.
    g_gameMenu->showMenu(false);
    RegisterFrontEndLuaGlobals();
}

void DestroyGameMenus()
{
    g_gameMenu.reset();
    // Deleting null does nothing, so this may run when the screen was never made.
    delete WinScreen::getInstance();
}

void DestroyMainMenu() { g_mainMenu.reset(); }

void RegisterFrontEndLuaGlobals()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    // Without a script manager nothing is registered and nothing is reported, so that manager has
    // to exist before the menus are created.
    if (!scripts) return;
    scripts->registerFunction("show_msg_box", luaShowMsgBox);
    scripts->registerFunction("show_msg_box_ht", luaShowMsgBoxHT);
    scripts->registerFunction("is_msg_box_ht_visible", luaIsMsgBoxHTVisible);
    scripts->registerFunction("flash_top_msg_box_ht_button", luaFlashTopMsgBoxHTButton);
    scripts->registerFunction("show_final_screen", luaShowFinalScreen);
    scripts->registerFunction("resume_game_sounds", luaResumeGameSounds);
    RegisterProfileLuaGlobals();
}

void FrontEndEscapeKey(bool consoleOpen)
{
    if (consoleOpen) return;
    // An open panel or options dialog is left as its cancel button leaves it.
    if (SaveLoadPanel* panel = SaveLoadPanel::getInstance(); panel && panel->isVisible() && !MsgBoxOpen) {
        panel->close("btn_cancel_saveload");
        return;
    }
    if (MainMenuOptions* options = MainMenuOptions::openDialog(); options && !MsgBoxOpen) {
        options->close("OptionsButtonCancel");
        return;
    }
    MainMenu* menu = MainMenu::getInstance();
    // While the main menu is shown the key stops here, so it never opens the in-game menu behind
    // it.
    if (menu && menu->isShown()) {
        menu->closeCredits();
        return;
    }
    CBrenmoor* app = CBrenmoor::getInstance();
    CGameMenu* gameMenu = CGameMenu::getInstance();
    if (!app || !gameMenu || !app->GetCurrentLevel() || MsgBoxOpen) return;
    gameMenu->showMenu(!gameMenu->isVisible());
}

namespace {

/// The battle HUD's menu buttons: the in-game menu opens (toggle: opens or closes in turn), under the rules of Escape.
void openGameMenuFromHud(bool toggle)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    CGameMenu* gameMenu = CGameMenu::getInstance();
    if (!app || !gameMenu || !app->GetCurrentLevel() || MsgBoxOpen) return;
    // Without toggle a visible menu stays open, so that kind of button can be pressed repeatedly
    // without closing it.
    if (gameMenu->isVisible()) {
        if (toggle) gameMenu->showMenu(false);
        return;
    }
    gameMenu->showMenu(true);
}

}  // namespace

void InstallFrontEnd()
{
    SetHudGameMenu(openGameMenuFromHud);
    // The hooks are collected in this local and handed over in one go at the end. Many are small
    // lambdas that look up their object at call time, because the menus and the profile manager do
    // not exist yet when this runs.
    FrontEndHooks hooks;
    frontendvars::vsyncEnabled->setCallback(vsyncChanged, false);
    // The saved battles are the tactical level's.
    static TacticSaves tacticSaves;
    SetGameSaves(&tacticSaves);
    // The GUI's script manager is made with the game managers (after the script manager, before any GUI
    // script runs) and goes at the shut-down's first step, while Lua and the interface still stand.
    static bool guiScriptsAdded = false;
    // Keeps a second call of this function from adding the maker again, which would create the GUI
    // script manager twice.
    if (!guiScriptsAdded) {
        guiScriptsAdded = true;
        AddGameManagerMaker({[](const AttrHolder&) { CreateGUIScriptManager(); }, DestroyGUIScriptManager});
    }
    // The folder is relative to the working directory of the process.
    hooks.createProfileManager = [] { CreateFrontEndProfiles(".\\save"); };
    hooks.startMusicOptions = startMusicOptions;
    hooks.createSaveLoadPanel = CreateSaveLoadPanel;
    hooks.saveGameAs = SaveLoadPanel::autoSave;
    hooks.deleteSaveLoadPanel = DestroySaveLoadPanel;
    hooks.deleteProfileManager = DestroyFrontEndProfiles;
    hooks.createMenus = CreateFrontEndMenus;
    hooks.deleteGameMenus = DestroyGameMenus;
    hooks.deleteMainMenu = DestroyMainMenu;
    hooks.applyProfileOptions = InitProfileOptions;
    hooks.prepareSplashQuotes = SplashScreen::init;
    // One hook takes down both kinds of message box, the plain one and the hypertext one.
    hooks.destroyMessageBox = [] {
        DestroyMsgBox();
        DestroyMsgBoxHT();
    };
    hooks.mainMenuExists = [] { return MainMenu::getInstance() != nullptr; };
    hooks.isMainMenuVisible = [] { return MainMenu::getInstance() && MainMenu::getInstance()->isShown(); };
    hooks.showMainMenuObject = [] {
        // The last argument is true when no profile is current.
        if (MainMenu* menu = MainMenu::getInstance()) menu->show(true, true, CurrentProfile() == nullptr);
    };
    hooks.setMainMenuBackgroundShown = [](bool on) {
        if (MainMenu* menu = MainMenu::getInstance()) menu->setBackgroundShown(on);
    };
    hooks.openNextCampaignMission = [] {
        if (MainMenu* menu = MainMenu::getInstance()) menu->showNextMission();
    };
    hooks.updateMainMenu = [](float) {
        if (MainMenu* menu = MainMenu::getInstance()) menu->update();
    };
    hooks.escapeKey = FrontEndEscapeKey;
    hooks.showLoadingScreen = showLoadingScreen;
    hooks.loadingScreenNextStep = SplashScreen::nextStep;
    hooks.setLoadingProgress = [](float value, bool add, bool allowFull) { SplashScreen::setProgress(value, add, allowFull); };
    hooks.hideLoadingScreen = SplashScreen::hide;
    hooks.fadeIn = fadeToBlack;
    hooks.storeVideoMode = [](const std::wstring& text) {
        // With no current profile the mode is dropped without a message.
        if (UserProfile* profile = CurrentProfile()) profile->setVideoMode("", text);
    };
    hooks.currentProfileTree = [] {
        UserProfile* profile = CurrentProfile();
        // An empty holder stands for "no profile", so callers have to test it before reading.
        return profile ? profile->getRoot() : AttrHolder();
    };
    hooks.saveCurrentProfile = [] {
        UserProfile* profile = CurrentProfile();
        // False covers both cases: there is no profile, or saving it failed.
        return profile && profile->save();
    };
    hooks.createProfile = [](const std::wstring& name) {
        if (ProfileManager* profiles = ProfileManager::getInstance()) profiles->getProfile(name, true);
    };
    hooks.levelByExperience = [](int experience) {
        CBrenmoor* app = CBrenmoor::getInstance();
        // Before the application exists the level is worked out from an empty parameter tree.
        return GetLevelByExperience(app ? app->GetGameParamsTree() : AttrHolder(), experience);
    };
    hooks.isGameplayOptionChecked = IsGameplayOptionChecked;
    hooks.showGameMenu = [](bool show) {
        if (CGameMenu* menu = CGameMenu::getInstance()) menu->showMenu(show);
    };
    hooks.showFinalScreen = ShowFinalScreen;
    hooks.showMsgBox = ShowMsgBox;
    hooks.showMsgBoxHT = [](const std::wstring& text, const std::wstring& attributes, int templateKind, int buttonKind,
                            const std::wstring& caption, const std::string& script, const std::string& captionKeys) {
        MsgBoxHT& boxes = GetMsgBoxHT();
        boxes.show(text, attributes, templateKind, buttonKind, caption, script, captionKeys);
        // Returns the hypertext element of the box just shown, so the caller can go on filling it
        // as luaShowMsgBoxHT does.
        return boxes.getHyperText();
    };
    // The local is moved from here, so every hook must be assigned above this line.
    InstallFrontEndHooks(std::move(hooks));
}

// Bound by the start-up's script functions (and again with the menus).
SCRIPT_GLOBAL_FUNCTION(show_final_screen, luaShowFinalScreen)
