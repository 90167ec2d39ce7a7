/** @file FrontEndHooks.h What the shell asks of the front end (profiles, menus, message boxes, loading screen), installed by it at start. */
#pragma once

#include <functional>
#include <string>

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
    std::function<void()> prepareSplashQuotes;  ///< step 35: the loading screen's quotes and pictures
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
