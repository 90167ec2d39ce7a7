/** @file FrontEnd.h The front end's installer: the shell's hooks for profiles, menus, message boxes and the loading screen. */
#pragma once

/**
 * Installs the front end in the shell (the program calls it once before `CBrenmoor::AllGameInit`):
 * the profiles folder ".\save" is read at start-up step 5; the in-game menu, the final screen, the
 * main menu and the front end's Lua globals are made at step 31; the last selected profile becomes
 * current at step 34; the loading screen prepares its quotes at step 35; level starts show the
 * loading screen and the main menu shows through the level switching; the shut-down deletes them
 * in its order.
 */
void InstallFrontEnd();

/// The pieces of the installed hooks, for a game or test that runs its own start-up.
void CreateFrontEndProfiles(const char* folder);
void DestroyFrontEndProfiles();
void CreateFrontEndMenus();
void DestroyGameMenus();
void DestroyMainMenu();
/// Registers show_msg_box, show_msg_box_ht, is_msg_box_ht_visible, flash_top_msg_box_ht_button,
/// show_final_screen, resume_game_sounds, mm_create_new_profile and mm_check_no_profiles.
void RegisterFrontEndLuaGlobals();
/// The Escape key: closes the credits over the main menu, else opens or closes the in-game menu
/// while a level runs (not while the console or a message box is open).
void FrontEndEscapeKey(bool consoleOpen);
