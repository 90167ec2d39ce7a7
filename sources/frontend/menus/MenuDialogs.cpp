/** @file MenuDialogs.cpp The campaign choice and the mission list: rows, locks, descriptions, difficulty and start. */
#include "frontend/menus/MenuDialogs.h"

#include "app/CBrenmoor.h"
#include "app/GameParams.h"
#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/text/StringTable.h"
#include "frontend/FrontEndElements.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"

#include <algorithm>
#include <sstream>

namespace {

/// A parameter's text, or empty.
std::string paramText(const OIP::IAttribute* node, const char* key)
{
    // A missing node or a null text becomes an empty string here, as a std::string must not be
    // built from a null pointer. Callers can therefore pass on the result of a failed lookup.
    const char* text = node ? GetGameParamString(node->findChild(key)) : nullptr;
    return text ? text : std::string();
}

/// The selected row's key of a list filled from `keys`, or empty.
std::string chosenKey(const gui_elements::CComboBoxGuiElement* list, const std::vector<std::string>& keys)
{
    // The row number serves directly as an index into the keys, which holds because fillChoice()
    // adds one item per key in the same order. A missing list counts as row -1.
    const int row = list ? list->getSelectedIndex() : -1;
    return row >= 0 && size_t(row) < keys.size() ? keys[size_t(row)] : std::string();
}

/// Fills `list` with the texts of `keys` and selects the row of `selected` (the first when it is not there).
void fillChoice(gui_elements::CComboBoxGuiElement* list, const std::vector<std::string>& keys, const std::string& prefix,
                const std::string& selected)
{
    if (!list) return;
    list->clear();
    // With three keys and the third one selected, row becomes 2; a text that matches none leaves
    // it at 0. An empty list gets no selection at all.
    int row = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        list->addItem(GetString(prefix + keys[i]));
        if (keys[i] == selected) row = int(i);
    }
    if (!keys.empty()) list->selectItem(row);
}

}  // namespace

// The buttons are registered once for the dialog's whole life, so show() has only the choices to
// refresh.
MainMenuCampaign::MainMenuCampaign() : gui_elements::CModalOverlay(false)
{
    for (const char* name : {"MainMenuButUSSRCampaign", "MainMenuButAlliesCampaign", "MainMenuButStrategicCampaign", "MainMenuButCancel"})
        registerButton(name);
    nationList = dynamic_cast<gui_elements::CComboBoxGuiElement*>(FrontEndElement("MainMenuCampaignNationCombo"));
    difficultyList = dynamic_cast<gui_elements::CComboBoxGuiElement*>(FrontEndElement("MainMenuCampaignDifficultyCombo"));
}

// The choices are rebuilt before every showing, so they follow the current campaign variable and
// difficulty. The nation goes back to the campaign's own each time.
void MainMenuCampaign::show(gui_elements::CDlgListener* listener, bool modal)
{
    fillStrategicChoices();
    CModalOverlay::show(listener, modal);
}

// Builds the key vectors first and then fills the two lists from them. The vectors must stay
// unchanged until the next call, because the chosen rows are translated back through them.
void MainMenuCampaign::fillStrategicChoices()
{
    nations.clear();
    difficulties.clear();
    const CVar* campaignName = CVar_Find("sl_startCampaign");
    // An unknown variable or campaign gives a null row; both nation texts are then empty and the
    // list has no entries.
    const OIP::IAttribute* row = campaignName ? GetGameParam("StrategicCampaign", campaignName->getString()) : nullptr;
    // The campaign's own nation leads the list, so that a start without a choice is the one it always was.
    const std::string local = paramText(row, "LocalNation");
    if (!local.empty()) nations.push_back(local);
    // The nations are separated by white space and repeats are dropped. With "Allies" as the local
    // nation, "USSR Allies USSR" gives Allies, then USSR.
    std::istringstream others(paramText(row, "PlayableNations"));
    for (std::string nation; others >> nation;)
        if (std::find(nations.begin(), nations.end(), nation) == nations.end()) nations.push_back(nation);
    // Every difficulty any of the coefficient tables has a value for: the game's own three from the easiest, then
    // any other the tables name (the tables keep their children by name, which says nothing of how hard they are).
    std::vector<std::string> named;
    // Collects the names of all values from all tables, so a difficulty used in several tables
    // appears several times here; the steps below remove the repeats.
    const OIP::IAttribute* root = GetGameParams();
    if (const OIP::IAttribute* tables = root ? root->findChild("DifficultyCoef") : nullptr)
        for (uint32_t t = 0; t < tables->childCount(); ++t)
            if (const OIP::IAttribute* table = tables->childAt(t))
                for (uint32_t i = 0; i < table->childCount(); ++i)
                    if (const OIP::IAttribute* value = table->childAt(i)) named.push_back(value->name().c_str());
    // The three known keys are added in this fixed order, and only if some table names them.
    for (const char* key : {"OptionsDifficulty_Easy", "OptionsDifficulty_Normal", "OptionsDifficulty_Hard"})
        if (std::find(named.begin(), named.end(), key) != named.end()) difficulties.push_back(key);
    // Sorting gives the remaining keys a stable order by name. If the tables name Hard, a key of
    // their own and Hard again, the result is Hard followed by that key, once each.
    std::sort(named.begin(), named.end());
    for (const std::string& key : named)
        if (!key.empty() && std::find(difficulties.begin(), difficulties.end(), key) == difficulties.end()) difficulties.push_back(key);
    CBrenmoor* app = CBrenmoor::getInstance();
    fillChoice(nationList, nations, "IDS_NATION_", local);
    // Preselects the difficulty the game uses now, or the first row if the tables do not name it.
    fillChoice(difficultyList, difficulties, "", app ? app->DifficultyText() : std::string());
}

std::string MainMenuCampaign::getChosenNation() const { return chosenKey(nationList, nations); }

std::string MainMenuCampaign::getChosenDifficulty() const { return chosenKey(difficultyList, difficulties); }

// The campaign is stored before the base class handles the press, so whoever reacts to the closing
// dialog finds the new choice. The strategic and cancel buttons leave the earlier value as it is.
void MainMenuCampaign::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    if (event->command == "MainMenuButUSSRCampaign") campaign = "USSR";
    if (event->command == "MainMenuButAlliesCampaign") campaign = "Allies";
    CModalOverlay::actionPerformed(event);
}

gui_elements::Overlay* MainMenuCampaign::getOverlay() { return FrontEndOverlay("MainMenuCampaign"); }

MainMenuMissions::MainMenuMissions() : gui_elements::CModalOverlay(false)
{
    registerButton("MainMenuBtnMissionStart");
    registerButton("MainMenuBtnMissionCancel");
    list = dynamic_cast<gui_elements::CListBoxGuiElement*>(FrontEndElement("MainMenuMissionsList"));
    if (list) {
        list->setMultipleSelection(false);
        list->selectItem(0);
        // The list reports through two channels, mouse and action, and the destructor has to
        // remove this object from both.
        list->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
        list->ActionTarget::addListener(static_cast<gui_elements::ActionListener*>(this));
    }
    difficulty = dynamic_cast<gui_elements::CComboBoxGuiElement*>(FrontEndElement("MissionDifficultyCombo"));
    if (difficulty) {
        difficulty->clear();
        for (const char* key : {"IDS_EASY_DIFF", "IDS_NORMAL_DIFF", "IDS_HARD_DIFF"}) difficulty->addItem(GetString(key));
        // Row 1 is the normal difficulty, the same default show() uses for a profile that has
        // nothing stored.
        difficulty->selectItem(1);
    }
    description = FrontEndElement("MainMenuMissionsDescription");
    if (description) {
        description->setCaption(L"");
        description->show();
    }
}

// Looks the list up again by name and compares it with the kept pointer, so that a list that no
// longer exists is not touched.
MainMenuMissions::~MainMenuMissions()
{
    if (gui_elements::Overlay* overlay = getOverlay(); overlay && overlay->isVisible()) overlay->hide();
    // The list may be gone already at shut-down: the registry's listener bookkeeping then forgot us.
    if (FrontEndElement("MainMenuMissionsList") == list && list) {
        list->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
        list->ActionTarget::removeListener(static_cast<gui_elements::ActionListener*>(this));
    }
}

gui_elements::Overlay* MainMenuMissions::getOverlay() { return FrontEndOverlay("MainMenuMissions"); }

void MainMenuMissions::show(gui_elements::CDlgListener* listener)
{
    fillList();
    if (UserProfile* profile = CurrentProfile(); profile && difficulty) {
        const int stored = profile->getInt("Difficulty", 1);
        // Keeps a stored number within the rows: 5 with three items selects row 2, and a negative
        // one selects row 0. The inner max keeps the upper bound from falling below the lower when
        // the list is empty, which clamp does not allow.
        difficulty->selectItem(std::clamp(stored, 0, std::max(0, difficulty->getItemCount() - 1)));
    }
    CModalOverlay::show(listener, true);
}

// Rebuilds the rows for the current campaign. Row n of the list and rowMissions[n] belong
// together, so each added row must be matched by one entry there. Without a profile every mission
// is shown locked.
void MainMenuMissions::fillList()
{
    if (!list) return;
    list->clear();
    rowMissions.clear();
    descriptions.clear();
    // The remembered row refers to the old contents and could point at a locked or missing row in
    // the new ones.
    lastRow = -1;
    lockedClick = false;
    CBrenmoor* app = CBrenmoor::getInstance();
    UserProfile* profile = CurrentProfile();
    if (!app) return;
    if (profile) {
        // The profile is given the game's missions before it is asked below which of them are
        // open.
        profile->initMissions(app->Missions());
        profile->getLastOpenMission(campaign);
    }
    // Without a preselected mission the second row is the starting choice. The limit further down
    // turns this into 0 for a single row and into -1 for an empty list.
    int selection = 1;
    const auto& missions = app->Missions().getMissions();
    for (size_t i = 0; i < missions.size(); ++i) {
        const Mission& mission = *missions[i];
        if (mission.campaignName != campaign) continue;
        const std::wstring title = GetRecordTitle(mission.id);
        const bool open = profile && profile->isMissionOpen(mission.id);
        if (open) {
            const int row = list->addItem(title, -1, L"");
            // Stored under the title because followSelection() finds the text through the selected
            // row's caption.
            descriptions[title] = GetRecordText(mission.id);
            if (mission.id == preselect) selection = row;
        } else {
            const std::wstring locked = GetString("IDS_MISSION_LOCKED");
            const int row = list->addItem(title, -1, locked);
            descriptions[title] = locked;
            list->setItemColour(row, Colour(0.2f, 0.2f, 0.2f, 1.0f));
            // This mark, not the grey colour, is what the selection and start checks test.
            list->setItemUserData(row, kLockedRow);
            if (mission.id == preselect) selection = row;
        }
        // Keeps the index in the game's full mission list, as other campaigns are skipped. If this
        // campaign's missions are at 3, 4 and 7, row 2 stands for mission 7.
        rowMissions.push_back(int(i));
    }
    selection = std::min(selection, list->getItemCount() - 1);
    // A locked row cannot be the choice: the nearest open row before it, else the first open one.
    if (selection >= 0 && list->getItemUserData(selection) == kLockedRow) {
        // With rows 0, 1 and 3 open and row 2 wanted, the loop ends at 1. If only 3 and 4 are open
        // it takes 3 and keeps it, since 4 is not before the wanted row. With none open the locked
        // row stays selected and cannot be started.
        int open = -1;
        for (int row = 0; row < list->getItemCount(); ++row)
            if (list->getItemUserData(row) != kLockedRow && (open < 0 || row < selection)) open = row;
        if (open >= 0) selection = open;
    }
    list->selectItem(selection);
    // Called directly so that the description, the game's current mission and lastRow match the
    // new selection at once.
    followSelection(nullptr);
}

// Gives the index in the game's mission list, or -1 if there is no list, no valid selection or a
// locked row. close() relies on this to refuse a start.
int MainMenuMissions::getStartableMission() const
{
    if (!list) return -1;
    const int row = list->getSelectedIndex();
    if (row < 0 || size_t(row) >= rowMissions.size() || list->getItemUserData(row) == kLockedRow) return -1;
    return rowMissions[size_t(row)];
}

// Shared by mouse clicks, action events and fillList(), which passes null as there is no click to
// examine. A mouse event with parameter 2 starts the selected mission unless the last choice was a
// locked row.
void MainMenuMissions::followSelection(gui_elements::MouseEvent* event)
{
    if (event && !event->consumed && event->parameter == 2 && !lockedClick) {
        close("MainMenuBtnMissionStart");
        return;
    }
    if (!list) return;
    const int row = list->getSelectedIndex();
    if (row < 0 || size_t(row) >= rowMissions.size()) return;
    if (list->getItemUserData(row) == kLockedRow) {
        // A locked mission cannot be chosen: the last open choice stays.
        if (lastRow >= 0) list->selectItem(lastRow);
        // The selection has jumped back to an open row, so a start event following this click
        // would launch a mission the player did not click. The flag blocks that until an open row
        // is accepted.
        lockedClick = true;
        return;
    }
    if (description) description->setCaption(descriptions[list->getItemCaption(row)]);
    // The game's current mission follows the selection right away, not just when the start button
    // is pressed.
    if (CBrenmoor* app = CBrenmoor::getInstance()) app->Missions().currentMission = rowMissions[size_t(row)];
    lastRow = row;
    lockedClick = false;
}

void MainMenuMissions::mouseClicked(gui_elements::MouseEvent& event) { followSelection(&event); }

void MainMenuMissions::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    // The casts go through ActionTarget so that the pointer compared is the list's event target on
    // its action side. Events from the buttons go on to the base class.
    if (list && event->source == static_cast<gui_elements::EventTarget*>(static_cast<gui_elements::ActionTarget*>(list))) {
        followSelection(nullptr);
        return;
    }
    CModalOverlay::actionPerformed(event);
}

void MainMenuMissions::close(const std::string& buttonName)
{
    // The preselection counts for one opening; the next one without it starts from the default
    // row.
    preselect.clear();
    // The difficulty is kept in the profile on cancel as well as on start. No selection is -1 and
    // is stored as 0.
    if (UserProfile* profile = CurrentProfile(); profile && difficulty) profile->setInt("Difficulty", std::max(0, difficulty->getSelectedIndex()));
    std::string name = buttonName;
    // Only an open mission starts; otherwise the start closes the list like its cancel button.
    if (name == "MainMenuBtnMissionStart" && getStartableMission() < 0) name = "MainMenuBtnMissionCancel";
    // The base gets the possibly changed name, so a start press on a locked mission is passed on
    // as "MainMenuBtnMissionCancel" and launches nothing.
    CModalOverlay::close(name);
}
