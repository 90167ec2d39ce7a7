/** @file ProfilesDialog.cpp The profiles dialog: its list, experience display, rename, new and delete, and its Lua functions. */
#include "frontend/menus/ProfilesDialog.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "app/CBrenmoor.h"
#include "core/text/StringTable.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/ProfileManager.h"
#include "gui/GuiEvents.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/ProgressBarGuiElement.h"

#include <cmath>

namespace {

// Runs a dialog in which the caption of the selected row is the key: display, rename, delete and
// selection look the profile up by that text through ProfileManager, so row captions and profile
// names have to stay equal. fillList rebuilds the rows and ends in showExperience, which fills the
// name field and both campaigns' bars. Presses arrive in actionPerformed and clicks in
// mouseClicked; a delete first opens a message box, whose answer comes back as a Lua call to
// removeSelected. Elements missing from the registry are skipped.
constexpr const char* kProfilesDialogSources[] = {"MainMenuProfileNew", "MainMenuProfileDelete", "MainMenuProfileName"};

// Accepts a tree with "GameParams" at its top as well as that table itself, as
// GetLevelByExperience does, so both read the same thresholds. Without the application or the
// table the holder is empty.
AttrHolder profilesLevelTable()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    AttrHolder params = app ? app->GetGameParamsTree() : AttrHolder();
    if (params && params.getObjectAttribute("GameParams", false)) params = params.getObjectAttribute("GameParams", false);
    return params ? params.getObjectAttribute("ParamLevelModificators", false) : AttrHolder();
}

void setProfilesBar(const std::string& name, float value)
{
    if (auto* bar = dynamic_cast<gui_elements::ProgressBarGuiElement*>(FrontEndElement(name))) bar->setProgress(value, false, true);
}

void setProfilesText(const std::string& name, const std::wstring& text)
{
    if (gui_elements::GuiElement* element = FrontEndElement(name)) element->setCaption(text);
}

int luaRemoveSelectedProfile(lua_State*)
{
    if (MainMenuProfiles* dialog = MainMenuProfiles::getInstance()) dialog->removeSelected();
    return 0;
}

int luaSetProfXp(lua_State* L)
{
    // luaL_checknumber raises a Lua error when the argument is no number, so nothing has been
    // changed by then. The conversion to int drops a fraction: 150.7 is stored as 150.
    const int experience = int(luaL_checknumber(L, 1));
    if (UserProfile* profile = CurrentProfile()) profile->setInt("Exp_USSR", experience);
    // The redraw shows the selected row, which need not be the current profile whose experience
    // was just set.
    if (MainMenuProfiles* dialog = MainMenuProfiles::getInstance(); dialog && dialog->isVisible()) dialog->showExperience();
    return 0;
}

}  // namespace

MainMenuProfiles::MainMenuProfiles() : gui_elements::CModalOverlay(false)
{
    registerButton("MainMenuProfileSelect");
    // These three report straight to actionPerformed. The destructor walks the same array, so a
    // name added to it is also released there.
    for (const char* name : kProfilesDialogSources)
        if (gui_elements::GuiElement* element = FrontEndElement(name)) element->ActionTarget::addListener(this);
    nameField = FrontEndElement("MainMenuProfileName");
    list = dynamic_cast<gui_elements::CListBoxGuiElement*>(FrontEndElement("MainMenuProfileList"));
    if (list) {
        // One selected row at most, because getSelectedCaption has to name a single profile.
        list->setMultipleSelection(false);
        list->selectItem(0);
        list->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    }
}

MainMenuProfiles::~MainMenuProfiles()
{
    for (const char* name : kProfilesDialogSources)
        if (gui_elements::GuiElement* element = FrontEndElement(name)) element->ActionTarget::removeListener(this);
    // The list may be gone already at shut-down: the registry's listener bookkeeping then forgot us.
    if (list && FrontEndElement("MainMenuProfileList") == list)
        list->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
    if (gui_elements::Overlay* overlay = getOverlay(); overlay && isVisible()) overlay->hide();
}

gui_elements::Overlay* MainMenuProfiles::getOverlay() { return FrontEndOverlay("MainMenuProfiles"); }

void MainMenuProfiles::show(gui_elements::CDlgListener* listener)
{
    // The rows are filled before the overlay opens; the question for a first name comes last, once
    // the dialog is up.
    fillList();
    CModalOverlay::show(listener, true);
    ProfileManager* profiles = ProfileManager::getInstance();
    if (profiles && profiles->getProfiles().empty()) AskNewProfileName();
}

void MainMenuProfiles::fillList()
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (!list || !profiles) return;
    list->clear();
    for (const auto& profile : profiles->getProfiles()) list->addItem(profile->getName(), -1, L"");
    // The first row is the fallback when no profile is current or no caption matches.
    int selection = 0;
    if (UserProfile* current = CurrentProfile())
        for (int row = 0; row < list->getItemCount(); ++row)
            if (list->getItemCaption(row) == current->getName()) selection = row;
    list->selectItem(selection);
    showExperience();
    // With a single profile the button is off, so the last one cannot be deleted from here.
    if (gui_elements::GuiElement* remove = FrontEndElement("MainMenuProfileDelete")) remove->setEnabled(profiles->getProfiles().size() > 1);
}

void MainMenuProfiles::showExperience()
{
    // An empty list leaves the fields as they were. With rows but no selection the first row is
    // taken, since the lookups that follow need a caption.
    if (!list || list->getItemCount() == 0) return;
    if (list->getSelectedCaption().empty()) list->selectItem(0);
    if (nameField) nameField->setCaption(list->getSelectedCaption());
    showCampaign("USSR");
    showCampaign("Allies");
}

void MainMenuProfiles::showCampaign(const std::string& campaign)
{
    ProfileManager* profiles = ProfileManager::getInstance();
    // Showing a profile never makes one: a row without its profile shows nothing.
    UserProfile* profile = profiles && list ? profiles->getProfile(list->getSelectedCaption(), false) : nullptr;
    if (!profile) return;
    const AttrHolder levels = profilesLevelTable();
    const int xp = profile->getInt("Exp_" + campaign, 0);
    CBrenmoor* app = CBrenmoor::getInstance();
    const int level = GetLevelByExperience(app ? app->GetGameParamsTree() : AttrHolder(), xp);
    const AttrHolder here = levels ? levels.getObjectAttribute(std::to_string(level), false) : AttrHolder();
    const AttrHolder next = levels ? levels.getObjectAttribute(std::to_string(level + 1), false) : AttrHolder();
    // The bar shows the share of the span between two thresholds, the text the plain totals. With
    // 100 points for this level, 300 for the next and 150 earned, the bar gets 50 / 200 = 0.25 and
    // the text reads 150/300. A missing "XPPoints" counts as 0.
    if (next) {
        const Attr::IntPtr basePoints = here ? here.getIntAttribute("XPPoints", false) : Attr::IntPtr();
        const Attr::IntPtr targetPoints = next.getIntAttribute("XPPoints", false);
        const int base = basePoints ? basePoints->getValue() : 0;
        const int target = targetPoints ? targetPoints->getValue() : 0;
        // Two levels at one threshold leave no span to divide: the bar is full.
        setProfilesBar("Exp" + campaign, target > base ? float(xp - base) / float(target - base) : 1.0f);
        setProfilesText("Exp" + campaign + "Percent", std::to_wstring(xp) + L"/" + std::to_wstring(target));
    } else {
        // No entry for the next level means the highest one is reached.
        setProfilesBar("Exp" + campaign, 1.0f);
        setProfilesText("Exp" + campaign + "Percent", GetString("IDS_MAXIMUM"));
    }
    const Attr::StringPtr rank = here ? here.getStringAttribute("Rank" + campaign, false) : Attr::StringPtr();
    setProfilesText(campaign + "Rank", GetString(rank ? rank->getValue() : std::string()));
    // Level 1 is the start of this scale and level 5 its end: level 3 gives 2 * 0.25 = 0.5 and 3 *
    // 25 - 25 = 50 %.
    setProfilesBar("Progress" + campaign, float(level - 1) * 0.25f);
    setProfilesText("Progress" + campaign + "Percent", std::to_wstring(level * 25 - 25) + L" %");
}

void MainMenuProfiles::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    const std::string& source = event->command;
    if (source == "MainMenuProfileName") {
        renameSelected();
    } else if (source == "MainMenuProfileSelect") {
        close(source);
    } else if (source == "MainMenuProfileNew") {
        AskNewProfileName();
    } else if (source == "MainMenuProfileDelete") {
        // Nothing is deleted yet. The script pairs each button with the Lua call it runs, and Yes
        // comes back through luaRemoveSelectedProfile, which takes the row selected at that
        // moment.
        ShowMsgBox(GetString("IDS_ARE_YOU_SURE_TO_DELETE_PROFILE"), MSGBOX_YES_NO,
                   "MsgBox/Yes|mm_remove_selected_profile()|MsgBox/No|mm_check_no_profiles()");
    } else {
        CModalOverlay::actionPerformed(event);
    }
}

void MainMenuProfiles::renameSelected()
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (!profiles || !list || !nameField) return;
    const std::wstring old = list->getSelectedCaption();
    const std::wstring typed = nameField->getCaption();
    UserProfile* profile = old.empty() ? nullptr : profiles->getProfile(old, false);
    // An unchanged name has to leave here, because checkNewName would find this very profile and
    // report the name as taken.
    if (!profile || typed == old) return;
    const char* reason = NameRefusalKey(profiles->checkNewName(typed));
    if (reason) {
        // Two profiles of one name would leave one of them unreachable: the row keeps its name.
        nameField->setCaption(old);
        ShowMsgBox(GetString(reason), MSGBOX_OK, "");
        return;
    }
    profile->setName(typed);  // saved; the folder keeps its name
    // Later lookups go by caption and would miss the profile if the row kept the old text.
    list->setItemCaption(list->getSelectedIndex(), typed);
    if (profile == CurrentProfile()) {
        // setLastSelected matches by name, so it needs the new one and has to follow setName: the
        // old text would match no profile and clear the mark everywhere.
        profiles->setLastSelected(typed);
        if (MainMenu* menu = MainMenu::getInstance()) menu->showProfileName();
    }
}

void MainMenuProfiles::mouseClicked(gui_elements::MouseEvent& event)
{
    auto* source = dynamic_cast<gui_elements::GuiElement*>(event.source);
    // A click on the list, or on an element whose name contains the list's name, refreshes the
    // display even when the event is already consumed. Choosing a profile below needs an
    // unconsumed event with parameter 2.
    if (source && source->getName().find("MainMenuProfileList") != std::string::npos) showExperience();
    if (event.consumed || event.parameter != 2 || !list) return;
    const int row = list->getSelectedIndex();
    if (row < 0 || !list->getItemElement(row)) return;
    SelectProfileByName(list->getItemCaption(row));
    // Goes to the base directly: the profile is already chosen, so the override has nothing left
    // to select.
    CModalOverlay::close("");
}

void MainMenuProfiles::close(const std::string& buttonName)
{
    // The choice is made before the overlay closes. Other button names, or an empty selection,
    // leave the current profile alone.
    if (buttonName == "MainMenuProfileSelect" && list && !list->getSelectedCaption().empty())
        SelectProfileByName(list->getSelectedCaption());
    CModalOverlay::close(buttonName);
}

void MainMenuProfiles::removeSelected()
{
    ProfileManager* profiles = ProfileManager::getInstance();
    if (!profiles || !list) return;
    // Removal has to precede fillList, which rebuilds the rows from the manager's profiles and
    // sets the delete button by their new count.
    profiles->removeProfile(list->getSelectedCaption());
    fillList();
    // Overrides the row fillList picked, so the first profile is shown after a delete even when
    // another one is current.
    list->selectItem(0);
    showExperience();
    // A deleted current profile is current no more: the menu shows no name until one is chosen.
    if (MainMenu* menu = MainMenu::getInstance()) menu->showProfileName();
}

void MainMenuProfiles::afterProfileCreated(const std::wstring& name)
{
    fillList();
    if (list)
        for (int row = 0; row < list->getItemCount(); ++row)
            if (list->getItemCaption(row) == name) list->selectItem(row);
    showExperience();
    CModalOverlay::close("");
    // CreateProfileFromInput has already made the new profile current, so this second filling
    // selects its row again before the dialog reopens.
    fillList();
    CModalOverlay::show(MainMenu::getInstance(), true);
    ProfileManager* profiles = ProfileManager::getInstance();
    if (profiles && profiles->getProfiles().empty()) AskNewProfileName();
}

void RegisterProfilesDialogLuaGlobals()
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (!scripts) return;
    scripts->registerFunction("mm_remove_selected_profile", luaRemoveSelectedProfile);
    scripts->registerFunction("set_prof_xp", luaSetProfXp);
}

// Bound by the start-up's script functions (and again with the main menu).
SCRIPT_GLOBAL_FUNCTION(mm_remove_selected_profile, luaRemoveSelectedProfile)
SCRIPT_GLOBAL_FUNCTION(set_prof_xp, luaSetProfXp)
