/** @file FrontEndHooks.h What the shell asks of the front end (profiles, menus, message boxes, loading screen), installed by it at start. */
#pragma once

#include "core/attr/Attr.h"

#include <functional>
#include <string>

class MediaCenter;
namespace gui_elements {
class HyperTextGuiElement;
}

/**
 * The front end sits above the shell, so the shell reaches its menus, profiles, message boxes and
 * loading screen only through these calls, which the front end's installer fills before
 * `CBrenmoor::AllGameInit`. Every hook may be empty: the shell then does what it did without a
 * front end (no profiles, no menu object, no loading screen).
 *
 * Main thread only.
 */
struct FrontEndHooks {
    // Start-up and shut-down steps.
    std::function<void()> createProfileManager;  ///< step 5: the profiles folder is read
    std::function<void()> deleteProfileManager;  ///< shut-down step 17
    std::function<void()> createMenus;           ///< step 31: in-game menu, final screen, main menu
    std::function<void()> deleteGameMenus;       ///< shut-down step 2
    std::function<void()> deleteMainMenu;        ///< shut-down step 7
    /// Step 34: the last selected profile becomes current and its sound, display and graphics options apply;
    /// false when there is no profile (the shell then applies the media configuration's defaults).
    std::function<bool()> applyProfileOptions;
    /// Step 34, after the profile's options: the display options the sound options leave (gamma and
    /// brightness) and the menu's music.
    std::function<void(MediaCenter& media, const AttrHolder& mediaConfig)> startMusicOptions;
    std::function<void()> prepareSplashQuotes;  ///< step 35: the loading screen's quotes and pictures
    std::function<void()> createSaveLoadPanel;  ///< step 36: the save and load panel and its Lua object "SAVELOAD"
    std::function<void()> deleteSaveLoadPanel;  ///< shut-down step 6
    std::function<void()> destroyMessageBox;    ///< shut-down step 14: every message box goes

    // The main menu.
    std::function<bool()> mainMenuExists;
    std::function<bool()> isMainMenuVisible;
    std::function<void()> showMainMenuObject;
    std::function<void(bool)> setMainMenuBackgroundShown;
    std::function<void()> openNextCampaignMission;
    /// Every frame while the main menu shows (the credits scroll).
    std::function<void(float)> updateMainMenu;
    /// The Escape key after a playing clip was stopped; consoleOpen while the developer console shows.
    std::function<void(bool consoleOpen)> escapeKey;

    // The loading screen of a level start.
    std::function<void(const std::string& textKey, int kind, const std::string& steps)> showLoadingScreen;
    std::function<void(const std::string& textKey)> loadingScreenNextStep;
    std::function<void(float value, bool add, bool allowFull)> setLoadingProgress;
    std::function<void()> hideLoadingScreen;
    std::function<void()> fadeIn;

    /// The display mode text ("1024 x 768 , 60 Hz") a display change keeps in the current profile.
    std::function<void(const std::wstring& modeText)> storeVideoMode;

    // What the layers between the shell and the front end (the tactical level and its HUD) ask of it.
    std::function<AttrHolder()> currentProfileTree;
    std::function<bool()> saveCurrentProfile;
    std::function<void(const std::wstring& name)> createProfile;  ///< made when missing; the current one stays
    std::function<int(int experience)> levelByExperience;
    /// Whether the current commander has ticked a campaign option of the options dialog (its default without one).
    std::function<bool(const std::string& name)> isGameplayOptionChecked;
    /// The game saved under the name among the current commander's saves (the campaign's save before a battle).
    std::function<bool(const std::wstring& name)> saveGameAs;
    std::function<void(bool show)> showGameMenu;
    std::function<void(const std::string& name)> showFinalScreen;
    std::function<void(const std::wstring& text, int kind, const std::string& script, const std::string& caption1,
                       const std::string& caption2, const std::string& caption3)>
        showMsgBox;
    std::function<gui_elements::HyperTextGuiElement*(const std::wstring& text, const std::wstring& attributes, int templateKind,
                                                     int buttonKind, const std::wstring& caption, const std::string& script,
                                                     const std::string& captionKeys)>
        showMsgBoxHT;
};

/// The hooks in force (all empty until the front end installs its own).
FrontEndHooks& CurrentFrontEndHooks();
/// Replaces the hooks; the front end's installer calls it once before the start-up.
void InstallFrontEndHooks(FrontEndHooks hooks);

/**
 * What a long load (a tactical map, a saved game) calls to move the loading screen on: the next of
 * the increments the level start gave, with the name of the stage (not shown) ...
 */
void LoadingScreenNextStep(const std::string& stageKey);
/// ... or the bar set (add: changed) directly, stopping at 0.95 unless allowFull. Each call draws a frame.
void LoadingScreenSetProgress(float value, bool add = false, bool allowFull = false);

/**
 * The front end's services for the layers below it (the tactical level, its HUD and mission script
 * functions), each a safe no-op without a front end:
 * - the current profile's tree ("UserProfile" with "UserData", "Missions", ...; empty without a
 *   profile) and its saving after the mission results were written into it; a profile of a name
 *   made when there is none (the current one stays);
 * - the level of an experience value ("ParamLevelModificators");
 * - the in-game menu shown or hidden (the HUD's menu button), the final screen of a campaign or a
 *   defeat ("Winscreen_" + name, "IDS_WIN_SCREEN_TEXT_" + name);
 * - a message box (button kinds and scripts as the front end's `ShowMsgBox`) and a queued rich-text
 *   box, whose text element is answered so the caller can fill it (null without one).
 */
AttrHolder CurrentProfileTree();
bool SaveCurrentProfile();
void CreateFrontEndProfile(const std::wstring& name);
int LevelByExperience(int experience);
void ShowGameMenu(bool show);
void ShowFinalScreenOf(const std::string& name);
void ShowFrontEndMsgBox(const std::wstring& text, int kind, const std::string& script, const std::string& caption1 = "",
                        const std::string& caption2 = "", const std::string& caption3 = "");
gui_elements::HyperTextGuiElement* ShowFrontEndMsgBoxHT(const std::wstring& text, const std::wstring& attributes,
                                                        int templateKind, int buttonKind, const std::wstring& caption,
                                                        const std::string& script, const std::string& captionKeys);
