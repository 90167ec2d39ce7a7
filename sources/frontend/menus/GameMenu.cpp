/** @file GameMenu.cpp The in-game menu with its confirmations, and the final screen. */
#include "frontend/menus/GameMenu.h"

#include "app/CBrenmoor.h"
#include "app/GameSaves.h"
#include "app/media/MediaCenter.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "frontend/FrontEndCVars.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/LevelFace.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/saves/SaveLoadPanel.h"
#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"

namespace {

// Runs the two modal overlays that interrupt a battle, the in-game menu and the final screen, and
// keeps the game's sounds paused while they are up. A button press arrives in close(), which
// either opens a further dialog over the menu or takes the menu down and asks for confirmation.
// Dialogs opened over the menu report back through onDialogClosed(). Each path that leaves the
// menu has to unregister its buttons, because open() registers them again every time.
MenuDialogMaker& gameMenuOptionsMaker()
{
    static MenuDialogMaker maker;
    return maker;
}

}  // namespace

// Takes effect for a menu that has not made its options dialog yet; one already made is kept.
void SetGameMenuOptionsMaker(MenuDialogMaker maker) { gameMenuOptionsMaker() = std::move(maker); }

void PauseGameSounds(bool pause)
{
    if (MediaCenter* media = MediaCenter::getInstance()) pause ? media->pauseSounds(false) : media->resumeSounds(false);
}

CGameMenu::CGameMenu() : gui_elements::CModalOverlay(true) {}

// The options dialog was given this menu as its listener, so it goes here, while the menu's own
// members and bases still exist.
CGameMenu::~CGameMenu()
{
    unregisterButtons();
    options.reset();
}

gui_elements::Overlay* CGameMenu::getOverlay() { return FrontEndOverlay("GameMenu"); }

// Hiding takes the overlay down directly instead of through close(), so no question is asked and
// no button name is needed.
void CGameMenu::showMenu(bool show)
{
    if (show) {
        open();
        PauseGameSounds(true);
    } else {
        unregisterButtons();
        if (gui_elements::Overlay* overlay = getOverlay(); overlay && overlay->isVisible()) overlay->hide();
        PauseGameSounds(false);
    }
}

// Button states and captions are worked out at each opening, since whether the battle can be saved
// may differ from the last time. Does not pause the sounds itself; showMenu() does that after it.
void CGameMenu::open()
{
    if (gui_elements::GuiElement* restart = FrontEndElement("GameMenuBtnRestart")) restart->setEnabled(true);
    if (gui_elements::GuiElement* exit = FrontEndElement("GameMenuBtnExitMenu")) exit->setEnabled(!frontendvars::d_noExitToMainMenu->getBool());
    const GameSaveFace& saves = CurrentGameSaves();
    const GameSaveFace::Texts texts = saves.texts();
    if (gui_elements::GuiElement* save = FrontEndElement("GameMenuBtnSave")) {
        save->setEnabled(saves.canSave());
        save->setCaption(GetString(texts.menuSave));
    }
    if (gui_elements::GuiElement* load = FrontEndElement("GameMenuBtnLoad")) load->setCaption(GetString(texts.menuLoad));
    for (const char* name : kButtons) registerButton(name);
    CModalOverlay::show(nullptr, true);
}

// Options, save and load return early with the buttons still registered, so the menu keeps working
// beneath them. The other buttons take the menu down first and then ask or resume.
void CGameMenu::close(const std::string& buttonName)
{
    if (buttonName == "GameMenuBtnOptions") {
        // Made at the first press and reused afterwards; without a maker the press does nothing
        // and the menu stays.
        if (!options && gameMenuOptionsMaker()) options = gameMenuOptionsMaker()();
        if (options) options->show(this);
        return;
    }
    if (buttonName == "GameMenuBtnSave" || buttonName == "GameMenuBtnLoad") {
        // The panel opens over the menu, which stays until the player goes back to the battle.
        if (SaveLoadPanel* panel = SaveLoadPanel::getInstance()) panel->show(buttonName == "GameMenuBtnLoad", this);
        return;
    }
    unregisterButtons();
    CModalOverlay::close(buttonName);
    CBrenmoor* app = CBrenmoor::getInstance();
    // No goes back to the battle, so it resumes the sounds the menu paused.
    if (buttonName == "GameMenuBtnRestart" && app && app->IsGameplayActive()) {
        // The action text pairs a button's name with the script call it runs, split by bars: Yes
        // runs restart_mission(), No runs resume_game_sounds().
        ShowMsgBox(GetString("IDS_ARE_YOU_SURE_TO_RESTART"), MSGBOX_YES_NO,
                   "MsgBox/Yes|restart_mission()|MsgBox/No|resume_game_sounds()");
    } else if (buttonName == "GameMenuBtnExitMenu") {
        ShowMsgBox(GetString("IDS_ARE_YOU_SURE_EXIT_TO_MENU"), MSGBOX_YES_NO,
                   "MsgBox/Yes|show_main_menu(false)|MsgBox/No|resume_game_sounds()");
    } else if (buttonName == "GameMenuBtnExitGame") {
        ShowMsgBox(GetString("IDS_ARE_YOU_SURE_EXIT_TO_WINDOWS"), MSGBOX_YES_NO,
                   "MsgBox/Yes|exit_from_game()|MsgBox/No|resume_game_sounds()");
    } else {
        // Reached by the continue button, and also by restart when no gameplay is active, so the
        // sounds do not stay paused.
        PauseGameSounds(false);
    }
}

// Accepting the options leads straight back to the battle, with the same steps as showMenu(false).
// Other names, such as a cancelled dialog's, leave the menu open.
void CGameMenu::onDialogClosed(const std::string& buttonName)
{
    if (buttonName != "OptionsButtonOk") return;
    unregisterButtons();
    if (gui_elements::Overlay* overlay = getOverlay(); overlay && overlay->isVisible()) overlay->hide();
    PauseGameSounds(false);
}

WinScreen::WinScreen() : gui_elements::CModalOverlay(true) {}

gui_elements::Overlay* WinScreen::getOverlay() { return FrontEndOverlay("FinalScreen"); }

void WinScreen::setup(const std::string& name)
{
    if (gui_elements::GuiElement* panel = FrontEndElement("FinalScreenPanel")) panel->setMaterialName("Winscreen_" + name);
    if (gui_elements::GuiElement* text = FrontEndElement("FinalScreenText")) text->setCaption(GetString("IDS_WIN_SCREEN_TEXT_" + name));
}

void WinScreen::showFinalScreen(bool show)
{
    if (show) {
        // This call flips the panel rather than setting a state, so it belongs to the showing
        // branch alone and must run once per showing.
        CurrentLevelFace().toggleTacticalRightPanel();
        registerButton("FinalButton");
        CModalOverlay::show(nullptr, true);
        CurrentLevelFace().setTacticalSceneDrawsInterface(true);
        PauseGameSounds(true);
    } else {
        if (gui_elements::Overlay* overlay = getOverlay(); overlay && overlay->isVisible()) overlay->hide();
        PauseGameSounds(false);
    }
}

void WinScreen::close(const std::string& buttonName)
{
    // Other names are ignored, so the screen stays up until its own button is pressed.
    if (buttonName != "FinalButton") return;
    unregisterButtons();
    CModalOverlay::close(buttonName);
    PauseGameSounds(false);
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->ShowMainMenu(false);
}

void WinScreen::onDialogClosed(const std::string& buttonName)
{
    if (buttonName == "FinalButton") showFinalScreen(false);
}

void ShowFinalScreen(const std::string& name)
{
    WinScreen* screen = WinScreen::getInstance();
    if (!screen) screen = new WinScreen();  // kept by the front end's shut-down, which deletes the instance
    // The screen object is reused between calls, so the picture and text are replaced before it is
    // shown.
    screen->setup(name);
    screen->showFinalScreen(true);
}
