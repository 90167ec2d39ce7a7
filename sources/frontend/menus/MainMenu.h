/** @file MainMenu.h The game's home screen: play, options, profiles, credits and exit, with its dialogs. */
#pragma once

#include "core/memory/Singleton.h"
#include "gui/EventListeners.h"

#include <functional>
#include <memory>
#include <string>

namespace gui_elements {
class GuiElement;
class Material;
}  // namespace gui_elements
class MainMenuCampaign;
class MainMenuMissions;

/**
 * A dialog of the main menu that is built elsewhere (the options and the profiles dialogs): shown
 * with the menu as its listener, which hears the name of the button that closed it.
 */
class MenuDialog {
public:
    virtual ~MenuDialog() = default;
    virtual void show(gui_elements::CDlgListener* listener) = 0;
};
/// Makers of the options and profiles dialogs; installed by their subsystem before the menu is made.
using MenuDialogMaker = std::function<std::unique_ptr<MenuDialog>()>;
void SetMenuDialogMakers(MenuDialogMaker options, MenuDialogMaker profiles);

/**
 * The main menu (overlay "MainMenu"): "MainMenuPanel" with the buttons "MainMenuButPlay",
 * "MainMenuButLoad" (the save and load panel, for loading), "MainMenuButOptions",
 * "MainMenuButProfiles", "MainMenuButCredits" and "MainMenuButExit", the
 * picture "MainMenuBackground" (its own copy of "splash_material" showing "MainMenuBack.tga"), the
 * current profile's name in "MainMenuSelectedProfileName" and the credits rising in
 * "MainMenuTextCredits". Play leads through the campaign dialog to the mission list, whose start
 * hides the menu and starts the mission's map, or (its "MainMenuButStrategicCampaign") to the
 * strategic campaign; a start that fails says so in a box and the menu comes back.
 *
 * Without an options dialog its button does nothing; without a profiles dialog the profiles button
 * (and a start without any profile) asks for a new profile's name.
 *
 * Owns: the dialogs and the credits while they run. Main thread only.
 */
class MainMenu : public gui_elements::ActionListener, public gui_elements::CDlgListener, public OCC::Singleton<MainMenu> {
public:
    MainMenu();
    ~MainMenu() override;

    void show(bool shown, bool refresh, bool openProfiles);
    bool isShown() const { return shown; }
    void actionPerformed(ActionEvent* event) override;
    void onDialogClosed(const std::string& buttonName) override;
    /// Scrolls the credits while they run.
    void update();
    void closeCredits();
    bool creditsOpen() const { return credits != nullptr; }
    /// Opens the mission list on the next mission of the campaign.
    void showNextMission();
    /// "MainMenuSelectedProfileName" shows the current profile's name.
    void showProfileName();
    void setBackgroundShown(bool on);
    /// The profiles dialog, or without one the question for a new profile's name.
    void showProfilesDialog();

    MainMenuCampaign& getCampaignDialog() { return *campaign; }
    MainMenuMissions& getMissionsDialog() { return *missions; }

private:
    struct Credits {
        gui_elements::GuiElement* text = nullptr;
        float startTop = 0;
    };
    void openCredits();
    void startMission();
    void startStrategicCampaign();

    bool shown = false;
    gui_elements::GuiElement* panel = nullptr;
    std::string backgroundMaterial;
    std::unique_ptr<MenuDialog> options;
    std::unique_ptr<MainMenuMissions> missions;
    std::unique_ptr<MenuDialog> profiles;
    std::unique_ptr<MainMenuCampaign> campaign;
    std::unique_ptr<Credits> credits;
};
