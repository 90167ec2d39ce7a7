/** @file ProfilesDialog.h The profiles dialog of the main menu: choose, create, rename and delete a commander, with each campaign's experience and rank. */
#pragma once

#include "core/memory/Singleton.h"
#include "frontend/menus/MainMenu.h"
#include "gui/EventListeners.h"
#include "gui/overlays/ModalOverlay.h"

#include <string>

namespace gui_elements {
class CListBoxGuiElement;
class GuiElement;
}  // namespace gui_elements

/**
 * The profiles dialog (overlay "MainMenuProfiles"): the profiles in "MainMenuProfileList", the
 * selected one's name in "MainMenuProfileName" (confirming a typed name there renames it), and for
 * each campaign (USSR, Allies) the experience towards the next level ("ExpUSSR", "ExpUSSRPercent"),
 * the level progress ("ProgressUSSR", "ProgressUSSRPercent", a quarter per level above 1) and the rank
 * ("USSRRank"). "MainMenuProfileSelect" (or a double click on a row) makes the selected profile
 * current and closes; "MainMenuProfileNew" asks for a new name; "MainMenuProfileDelete", enabled with
 * two profiles or more, asks first and deletes the selected one.
 *
 * A rename to an empty name, a name another profile has, or one a name cannot be is refused with a
 * message box, and the row keeps its name. Showing a profile's experience never makes a profile.
 * While no profile exists the dialog asks for a name until one does.
 *
 * Owned by the main menu; the Lua functions `mm_remove_selected_profile` and `set_prof_xp` reach it.
 * Main thread only.
 */
class MainMenuProfiles : public MenuDialog,
                         public gui_elements::CModalOverlay,
                         public gui_elements::MouseListener,
                         public OCC::Singleton<MainMenuProfiles> {
public:
    MainMenuProfiles();
    ~MainMenuProfiles() override;

    void show(gui_elements::CDlgListener* listener) override;
    void actionPerformed(ActionEvent* event) override;
    void close(const std::string& buttonName) override;
    gui_elements::Overlay* getOverlay() override;

    void mouseClicked(gui_elements::MouseEvent& event) override;
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

    /// One row per profile, the current one (else the first) selected; the delete button follows the count.
    void fillList();
    /// The selected profile's name, experience, level progress and rank.
    void showExperience();
    /// The Yes of the delete question: the selected profile goes, with its folder.
    void removeSelected();
    /// After `mm_create_new_profile` made and chose a profile: the list shows it and the dialog opens again.
    void afterProfileCreated(const std::wstring& name);

private:
    using CModalOverlay::show;
    void renameSelected();
    void showCampaign(const std::string& campaign);

    gui_elements::CListBoxGuiElement* list = nullptr;
    gui_elements::GuiElement* nameField = nullptr;
};

/// Registers `mm_remove_selected_profile` and `set_prof_xp` (one whole number: the current profile's "Exp_USSR").
void RegisterProfilesDialogLuaGlobals();
