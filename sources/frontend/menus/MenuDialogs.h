/** @file MenuDialogs.h The campaign choice and the mission list of the main menu. */
#pragma once

#include "gui/EventListeners.h"
#include "gui/overlays/ModalOverlay.h"

#include <map>
#include <string>
#include <vector>

namespace gui_elements {
class CListBoxGuiElement;
class CComboBoxGuiElement;
class GuiElement;
}  // namespace gui_elements

/**
 * The campaign dialog (overlay "MainMenuCampaign"): "MainMenuButUSSRCampaign" and
 * "MainMenuButAlliesCampaign" choose "USSR" or "Allies" and close it, "MainMenuButCancel" closes
 * it without a choice. The choice outlives the dialog. Owned by the main menu.
 *
 * For the strategic campaign ("MainMenuButStrategicCampaign", the game parameters' campaign
 * `sl_startCampaign` names) it offers the nation to lead ("MainMenuCampaignNationCombo": the
 * campaign's "LocalNation" first, then its "PlayableNations", each shown by "IDS_NATION_<key>")
 * and the difficulty ("MainMenuCampaignDifficultyCombo": the difficulty keys the "DifficultyCoef"
 * tables name, easy, normal and hard first, each shown by its own text). Each show selects the local
 * nation and the game's current difficulty again.
 */
class MainMenuCampaign : public gui_elements::CModalOverlay {
public:
    MainMenuCampaign();
    void actionPerformed(ActionEvent* event) override;
    gui_elements::Overlay* getOverlay() override;
    void show(gui_elements::CDlgListener* listener, bool modal) override;
    const std::string& getCampaign() const { return campaign; }
    void setCampaign(const std::string& name) { campaign = name; }

    /// The nation keys offered, in the list's order.
    const std::vector<std::string>& getNations() const { return nations; }
    /// The difficulty keys offered, in the list's order.
    const std::vector<std::string>& getDifficulties() const { return difficulties; }
    /// The nation chosen for the strategic campaign; empty when none is offered.
    std::string getChosenNation() const;
    /// The difficulty key chosen; empty when none is offered.
    std::string getChosenDifficulty() const;

private:
    void fillStrategicChoices();

    std::string campaign;
    gui_elements::CComboBoxGuiElement* nationList = nullptr;
    gui_elements::CComboBoxGuiElement* difficultyList = nullptr;
    std::vector<std::string> nations;
    std::vector<std::string> difficulties;
};

/**
 * The mission list (overlay "MainMenuMissions"): one row per mission of the chosen campaign,
 * locked ones greyed with the text of "IDS_MISSION_LOCKED"; the description of the selected row;
 * the difficulty ("MissionDifficultyCombo", kept in the profile's "Difficulty" as 0, 1, 2); and
 * "MainMenuBtnMissionStart" (or a double click on an open row) to start, "MainMenuBtnMissionCancel"
 * to leave. Selecting an open row makes its mission the game's current one; a locked row cannot
 * be selected, and a start with no open row selected starts nothing. Owned by the main menu.
 */
class MainMenuMissions : public gui_elements::CModalOverlay, public gui_elements::MouseListener {
public:
    MainMenuMissions();
    ~MainMenuMissions() override;
    gui_elements::Overlay* getOverlay() override;
    void actionPerformed(ActionEvent* event) override;
    void close(const std::string& buttonName) override;
    /// Fills the list, selects the profile's difficulty and shows the dialog modally.
    void show(gui_elements::CDlgListener* listener);
    void fillList();

    void mouseClicked(gui_elements::MouseEvent& event) override;
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

    void setCampaign(const std::string& name) { campaign = name; }
    const std::string& getCampaign() const { return campaign; }
    void setPreselect(const std::string& missionId) { preselect = missionId; }
    /// The mission index of the row selected with an open mission, or −1.
    int getStartableMission() const;
    const std::vector<int>& getRowMissions() const { return rowMissions; }

    static constexpr int kLockedRow = 123;

private:
    void followSelection(gui_elements::MouseEvent* event);
    using CModalOverlay::show;

    gui_elements::CListBoxGuiElement* list = nullptr;
    gui_elements::CComboBoxGuiElement* difficulty = nullptr;
    gui_elements::GuiElement* description = nullptr;
    std::vector<int> rowMissions;
    int lastRow = -1;
    bool lockedClick = false;
    std::string campaign;
    std::string preselect;
    std::map<std::wstring, std::wstring> descriptions;
};
