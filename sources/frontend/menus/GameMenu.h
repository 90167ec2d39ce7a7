/** @file GameMenu.h The in-game menu opened during a battle, and the final screen of a campaign. */
#pragma once

#include "core/memory/Singleton.h"
#include "frontend/menus/MainMenu.h"
#include "gui/overlays/ModalOverlay.h"

#include <memory>
#include <string>

/**
 * The in-game menu (overlay "GameMenu"): "GameMenuBtnContinue" goes back to the battle,
 * "GameMenuBtnRestart", "GameMenuBtnExitMenu" and "GameMenuBtnExitGame" ask first in a Yes/No box,
 * "GameMenuBtnOptions" opens the options dialog over it, "GameMenuBtnSave" (enabled while the battle
 * can be saved) and "GameMenuBtnLoad" the save and load panel, both captioned with the save face's texts
 * for what runs (a battle, a campaign) each time the menu opens. The game's sounds are paused while it shows
 * and resumed when the player goes back to the battle, answers No included.
 *
 * Owns: its options dialog once made. Main thread only.
 */
class CGameMenu : public OCC::Singleton<CGameMenu>, public gui_elements::CModalOverlay, public gui_elements::CDlgListener {
public:
    CGameMenu();
    ~CGameMenu() override;
    void showMenu(bool show);
    void open();
    void close(const std::string& buttonName) override;
    void onDialogClosed(const std::string& buttonName) override;
    gui_elements::Overlay* getOverlay() override;

    static constexpr const char* kButtons[] = {"GameMenuBtnContinue", "GameMenuBtnSave",     "GameMenuBtnLoad",
                                               "GameMenuBtnRestart",  "GameMenuBtnOptions",  "GameMenuBtnExitMenu",
                                               "GameMenuBtnExitGame"};

private:
    std::unique_ptr<MenuDialog> options;
};

/**
 * The final screen (overlay "FinalScreen"): the picture "Winscreen_" + name in "FinalScreenPanel",
 * the text of "IDS_WIN_SCREEN_TEXT_" + name in "FinalScreenText"; "FinalButton" returns to the main
 * menu. The game's sounds are paused while it shows. Main thread only.
 */
class WinScreen : public OCC::Singleton<WinScreen>, public gui_elements::CModalOverlay, public gui_elements::CDlgListener {
public:
    WinScreen();
    void setup(const std::string& name);
    void showFinalScreen(bool show);
    void close(const std::string& buttonName) override;
    void onDialogClosed(const std::string& buttonName) override;
    gui_elements::Overlay* getOverlay() override;
};

/// Sets the options dialog's maker for the in-game menu (the same dialog kind as the main menu's).
void SetGameMenuOptionsMaker(MenuDialogMaker maker);
/// The final screen of that name, made when needed (the Lua global `show_final_screen`).
void ShowFinalScreen(const std::string& name);
/// Pauses or resumes every playing sound (not only the 3-D ones).
void PauseGameSounds(bool pause);
