/** @file SaveLoadPanel.cpp The save and load panel: its list, names, files, questions and its Lua object. */
#include "frontend/saves/SaveLoadPanel.h"

#include "app/CBrenmoor.h"
#include "app/GameSaves.h"
#include "app/shell/ScreenMessage.h"
#include "core/diag/LogStream.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"
#include "engine/script/ScriptManager.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/menus/GameMenu.h"
#include "frontend/menus/MainMenu.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/ProfileManager.h"
#include "frontend/profiles/UserProfile.h"
#include "gui/GuiEvents.h"
#include "gui/GuiManager.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <algorithm>
#include <ctime>
#include <set>

namespace {

// These buttons end the panel through close(). The delete button is left out on purpose: it has
// its own listener and the panel stays open.
constexpr const char* kPanelClosingButtons[] = {"btn_cancel_saveload", "btn_load_saveload", "btn_save_saveload"};
constexpr const char* kRowTemplate = "ImprovedListBox/ItemElement/Text";
// The hidden text element that measures row captions; it is made from the row template so that its
// widths match the rows.
constexpr const char* kMeasureName = "SaveLoad/LeaderMeasure";
constexpr const char* kSaveExtension = ".sav";
/// The start of the saves' time keys: 2020-01-01 00:00:00 UTC, so a key fits its integer until 2088.
constexpr std::time_t kTimeKeyEpoch = 1577836800;

// The one panel, owned here from CreateSaveLoadPanel() to DestroySaveLoadPanel().
std::unique_ptr<SaveLoadPanel> g_saveLoadPanel;

// Writes one complete log entry; names and errors have to be turned into UTF-8 by the caller.
void logSaveLoad(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

/// Whether `path` names a file right inside `folder` (one plain component after it, compared as the
/// index writes paths); only such files are read or deleted as saves.
bool liesInSaveFolder(const std::string& folder, const std::string& path)
{
    // The closing backslash belongs to the prefix: for the folder "P\Saves", "P\Saves\a.sav"
    // passes, while "P\Saves2\a.sav" fails the prefix and "P\Saves\sub\a.sav" fails for its second
    // separator. The comparison is letter for letter, so a path in another letter case is refused
    // as well.
    const std::string prefix = folder + "\\";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string name = path.substr(prefix.size());
    return name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// Local time, for the player to read only; the order of the saves rests on the numeric key made in
// writeSave().
std::wstring saveTimeText(std::time_t now)
{
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return plat::utf8ToWide(text);
}

float leaderTextWidth(gui_elements::TextAreaGuiElement* measure, const std::wstring& text)
{
    // Without a measuring element each character counts as 7 units, so ten characters take 70; the
    // dots then line up only roughly.
    if (!measure) return float(text.size()) * 7.0f;
    float width = 0, height = 0;
    measure->measureText(text, width, height);
    return width;
}

}  // namespace

// --- the panel

SaveLoadPanel::SaveLoadPanel() : gui_elements::CModalOverlay(true)
{
    for (const char* name : kPanelClosingButtons) registerButton(name);
    // The delete button reports to actionPerformed() directly, which asks first and leaves the
    // panel open.
    if (gui_elements::GuiElement* remove = FrontEndElement("btn_delete_saveload")) remove->ActionTarget::addListener(this);
    list = dynamic_cast<gui_elements::CListBoxGuiElement*>(FrontEndElement("files_list_saveload"));
    if (list) {
        list->setMultipleSelection(false);
        list->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    }
    nameField = dynamic_cast<gui_elements::TextBoxGuiElement*>(FrontEndElement("file_name_saveload"));
    if (nameField) nameField->setMaxSymbolsText(std::to_string(kMaxNameLength));
    if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) {
        // An element left under this name is taken over instead of being made twice; without the
        // row template there is none, and leaderTextWidth() estimates.
        gui_elements::GuiElement* made = registry->getElement(kMeasureName);
        if (!made && registry->getElement(kRowTemplate, true))
            made = registry->createElementFromTemplate(kRowTemplate, "", kMeasureName, false);
        measure.reset(dynamic_cast<gui_elements::TextAreaGuiElement*>(made));
    }
    // The script object must exist before the global: "SAVELOAD" is what the Yes button of the
    // message boxes calls back into.
    script = std::make_unique<SaveLoadSC>();
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->setGlobal("SAVELOAD", script->createObject(this));
}

// Undoes the constructor while the script manager and the screen elements may already be gone, so
// each is looked up again before use.
SaveLoadPanel::~SaveLoadPanel()
{
    // The global is emptied first, so a script can no longer reach the panel through it while the
    // rest is taken down.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->setGlobal("SAVELOAD", scripts->createNilObject());
    if (gui_elements::GuiElement* remove = FrontEndElement("btn_delete_saveload")) remove->ActionTarget::removeListener(this);
    // The stored pointer is only compared, not followed, until the registry still gives the same
    // element: the list may have been destroyed before the panel.
    if (list && FrontEndElement("files_list_saveload") == list)
        list->MouseTarget::removeListener(static_cast<gui_elements::MouseListener*>(this));
    if (nameField && FrontEndElement("file_name_saveload") == nameField) nameField->ActionTarget::removeListener(this);
    if (gui_elements::Overlay* overlay = getOverlay(); overlay && isVisible()) overlay->hide();
    if (gui_elements::TextAreaGuiElement* text = measure.get())
        if (gui_elements::GuiManager* registry = gui_elements::GuiManager::instance()) registry->destroyElement(text);
    script.reset();
    unregisterButtons();
}

gui_elements::Overlay* SaveLoadPanel::getOverlay() { return FrontEndOverlay("SaveLoad"); }

// Paths in the index are compared with this exact text by liesInSaveFolder(), so spelling the
// folder differently would shut out the saves already listed.
std::string SaveLoadPanel::saveFolder(const UserProfile& profile) { return profile.getFolder() + "\\Saves"; }

std::wstring SaveLoadPanel::nameText() const { return nameField ? nameField->getCaption() : std::wstring(); }

void SaveLoadPanel::setNameText(const std::wstring& text)
{
    if (nameField) nameField->setCaption(text);
}

// Sets the panel up for one of its two modes. The list is filled and the first row chosen before
// the overlay appears, so it opens with its buttons already right; the key focus is given last,
// when the field is on screen.
void SaveLoadPanel::show(bool forLoading, gui_elements::CDlgListener* listener)
{
    // Added at each opening and taken off in close(), so Enter in the field reaches the panel only
    // while it is open.
    if (nameField) nameField->ActionTarget::addListener(this);
    loadMode = forLoading;
    // The same panel saves a battle or a campaign: it is named for what would be saved now.
    if (gui_elements::GuiElement* title = FrontEndElement("SaveLoadTitle")) title->setCaption(GetString(CurrentGameSaves().texts().panelTitle));
    gui_elements::GuiElement* saveButton = FrontEndElement("btn_save_saveload");
    gui_elements::GuiElement* loadButton = FrontEndElement("btn_load_saveload");
    if (saveButton) loadMode ? saveButton->hide() : saveButton->show();
    if (loadButton) loadMode ? loadButton->show() : loadButton->hide();
    if (nameField) {
        // In load mode the field only shows the choice: clicks pass through it to the list.
        nameField->setFlag(gui_elements::GEF_EVENT_TRANSPARENT, loadMode);
        nameField->setCaption(L"");
    }
    fillList();
    // Loading needs a choice, so the first row is taken when none is. Its name is copied to the
    // field by hand, since it is the field, not the list, that close() reads.
    if (loadMode && list && list->getSelectedIndex() < 0 && list->getItemCount() > 0) {
        list->selectItem(0);
        setNameText(getSelectedName());
    }
    enableRowButtons();
    CModalOverlay::show(listener, true);
    // The list lays its scroll bar out for the size it has now, before the first frame draws it.
    if (list) list->update();
    if (!loadMode && nameField)
        if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->setKeyFocus(nameField);
}

// Fills the space between name and text with dots. With 35 units left and a dot 7 wide, 5 dots fit
// and 4 are used, one being kept as a reserve. When fewer than two fit, or the texts are already
// too wide, there are none and the row is simply longer.
std::wstring SaveLoadPanel::fitCaption(gui_elements::TextAreaGuiElement* measure, const std::wstring& name, const std::wstring& text)
{
    // At least 1, so the division below cannot be by zero.
    const float dot = std::max(1.0f, leaderTextWidth(measure, L"."));
    const float left = kRowWidth - leaderTextWidth(measure, name + L" ") - leaderTextWidth(measure, L" " + text);
    const int fit = left > 0 ? int(left / dot) : 0;
    const int dots = fit < 2 ? 0 : fit - 1;
    return name + L" " + std::wstring(size_t(dots), L'.') + L" " + text;
}

// Rebuilds the rows from the profile's index and drops entries that have no file. `rowNames` gets
// one name for each row, in step with the list, because the row's caption holds more than the
// name; getSelectedName() depends on that match.
void SaveLoadPanel::fillList()
{
    if (!list) return;
    list->clear();
    rowNames.clear();
    UserProfile* profile = CurrentProfile();
    if (!profile) return;
    std::vector<std::wstring> names;
    if (profile->listSaves(names) == 0) return;
    const std::string folder = saveFolder(*profile);
    const GameSaveFace& saves = CurrentGameSaves();
    std::vector<std::wstring> missing;
    for (const std::wstring& name : names) {
        const std::string path = profile->getSavePath(name);
        if (name.empty() || path.empty() || !plat::fileExists(path)) {
            // Only noted here; the entries are removed after the loop, once the rows are complete.
            missing.push_back(name);
            continue;
        }
        std::wstring description, reason;
        bool loadable = false;
        if (!liesInSaveFolder(folder, path)) {
            // An edited index may point anywhere: such a file is never read as a save.
            reason = GetString("IDS_SAVE_OUTSIDE_FOLDER");
            logSaveLoad("WARNING", "SaveLoadPanel::fillList: the save \"" + plat::wideToUtf8(name) + "\" names \"" + path +
                                    "\", outside \"" + folder + "\"; it is not read");
        } else {
            loadable = saves.describeSave(path, description, reason);
        }
        const std::wstring time = profile->getSaveTime(name);
        std::wstring text = loadable ? description : reason;
        // The time follows whatever text there is: "Bridge" and "12:30" give "Bridge, 12:30", and
        // an empty text gives the time alone.
        if (!time.empty()) text = text.empty() ? time : text + L", " + time;
        const int row = list->addItem(fitCaption(measure.get(), name, text), -1, loadable ? description : reason);
        // A save that cannot be loaded stays in the list, grey and with its reason, so the player
        // can still delete it.
        if (!loadable) {
            list->setItemColour(row, Colour(0.5f, 0.5f, 0.5f, 1.0f));
            list->setItemUserData(row, kDamagedRow);
        }
        rowNames.push_back(name);
    }
    // The index forgets saves whose files were deleted outside the game.
    for (const std::wstring& name : missing) profile->deleteSave(name, folder);
}

// Empty when nothing is chosen or the row has no name in `rowNames`; callers treat an empty name
// as no choice.
std::wstring SaveLoadPanel::getSelectedName() const
{
    const int row = list ? list->getSelectedIndex() : -1;
    return row >= 0 && size_t(row) < rowNames.size() ? rowNames[size_t(row)] : std::wstring();
}

void SaveLoadPanel::enableRowButtons()
{
    // Looks only at whether a row is chosen. A grey row enables the load button too; loadChosen()
    // then checks the file and shows the reason.
    const bool selected = list && list->getSelectedIndex() >= 0;
    for (const char* name : {"btn_delete_saveload", "btn_load_saveload"})
        if (gui_elements::GuiElement* button = FrontEndElement(name)) button->setEnabled(selected);
}

// Handles the delete button and Enter in the name field itself; other commands go to the base
// class.
void SaveLoadPanel::actionPerformed(ActionEvent* event)
{
    if (!event) return;
    if (event->command == "btn_delete_saveload") {
        // Nothing is deleted yet: Yes runs "SAVELOAD:delete_save()", which leads to
        // deleteSelected(), and that reads the name field again.
        if (!nameText().empty())
            ShowMsgBox(GetString(CurrentGameSaves().texts().remove), MSGBOX_YES_NO, "MsgBox/Yes|SAVELOAD:delete_save()");
        return;
    }
    if (nameField && event->command == nameField->getName()) {
        // Enter in the field saves; in load mode the field is only a display.
        if (!loadMode && !nameText().empty()) close("btn_save_saveload");
        return;
    }
    CModalOverlay::actionPerformed(event);
}

// Copies the chosen row's name to the field, replacing what was typed, or clears the field when no
// row is chosen. With a parameter of 2 on a chosen row it acts at once as the load or save button,
// whichever the mode shows.
void SaveLoadPanel::mouseClicked(gui_elements::MouseEvent& event)
{
    if (event.consumed) return;
    setNameText(getSelectedName());
    if (event.parameter == 2 && list && list->getSelectedIndex() >= 0) {
        close(loadMode ? "btn_load_saveload" : "btn_save_saveload");
        return;
    }
    enableRowButtons();
}

// The one way out for all three closing buttons. A bad or missing name returns before anything is
// undone, so the panel stays open with its listener; past that point it closes first, and the
// saving, the loading or the question follows.
void SaveLoadPanel::close(const std::string& buttonName)
{
    const std::wstring name = nameText();
    if (buttonName == "btn_save_saveload") {
        // An empty name gets a default one, and the player sees it before anything is written.
        if (name.empty()) {
            makeDefaultName();
            return;
        }
        const ProfileNameCheck check = CheckNameText(name, size_t(kMaxNameLength));
        if (check != ProfileNameCheck::Ok) {
            // A name of blanks only is not empty() but is refused by the check, and gets the same
            // text as one with bad characters.
            ShowMsgBox(GetString(check == ProfileNameCheck::TooLong ? "IDS_SAVE_NAME_TOO_LONG" : "IDS_SAVE_NAME_BAD"), MSGBOX_OK, "");
            return;
        }
    }
    if (nameField) nameField->ActionTarget::removeListener(this);
    CModalOverlay::close(buttonName);
    UserProfile* profile = CurrentProfile();
    if (buttonName == "btn_save_saveload") {
        if (!CurrentGameSaves().canSave()) {
            ShowMsgBox(GetString("IDS_SAVE_NO_BATTLE"), MSGBOX_OK, "");
        } else if (profile && profile->hasSave(name)) {
            // The box is answered after the panel has closed; Yes runs
            // "SAVELOAD:overwrite_save()", which calls save(), so the field must keep its text
            // until then. hasSave() minds letter case, so "alpha" does not ask about "Alpha".
            ShowMsgBox(GetString(CurrentGameSaves().texts().overwrite), MSGBOX_YES_NO, "MsgBox/Yes|SAVELOAD:overwrite_save()");
        } else {
            save();
        }
    } else if (buttonName == "btn_load_saveload") {
        loadChosen(name);
    }
}

// Checks the save again before loading, since the list shows grey rows too and the file may have
// changed since. A name without a path ends silently; other failures are shown to the player.
void SaveLoadPanel::loadChosen(const std::wstring& name)
{
    UserProfile* profile = CurrentProfile();
    const std::string path = profile ? profile->getSavePath(name) : std::string();
    if (path.empty()) return;
    std::wstring description, reason;
    if (!liesInSaveFolder(saveFolder(*profile), path)) {
        ShowMsgBox(GetString("IDS_SAVE_OUTSIDE_FOLDER"), MSGBOX_OK, "");
        return;
    }
    GameSaveFace& saves = CurrentGameSaves();
    if (!saves.describeSave(path, description, reason)) {
        ShowMsgBox(reason, MSGBOX_OK, "");
        return;
    }
    CBrenmoor* app = CBrenmoor::getInstance();
    MainMenu* menu = MainMenu::getInstance();
    const bool fromMenu = menu && menu->isShown();
    // Kept so that a failed load can put the mode back.
    const GameMode gameMode = app ? app->GetGameMode() : GameMode::MainMenu;
    // A battle loaded from the main menu is played as a mission.
    if (fromMenu && app) app->SetGameMode(GameMode::MenuMission);
    std::wstring error;
    if (!saves.loadGame(path, error)) {
        // The menu (or the battle) goes on, and the player reads why.
        if (fromMenu) {
            // The mode goes back only while the main menu is still up. If the attempt hid the
            // menu, the next line brings it back, so the player is not left without a screen.
            if (app && app->IsMainMenuVisible()) app->SetGameMode(gameMode);
            if (!menu->isShown()) app ? app->ShowMainMenu(false) : menu->show(true, true, false);
        }
        ShowMsgBox(error.empty() ? GetString("IDS_SAVE_NOT_LOADABLE") : error, MSGBOX_OK, "");
        return;
    }
    // After a load from the main menu that menu is closed; otherwise the game's own menu is.
    if (fromMenu) {
        if (menu->isShown()) menu->show(false, true, false);
    } else if (CGameMenu* gameMenu = CGameMenu::getInstance()) {
        gameMenu->showMenu(false);
    }
}

// Makes the file name from the save's name and adds 1, 2 and so on until neither the index nor the
// disk has it. With "Alpha.sav" taken, a save named "alpha" gets "alpha1.sav". The path is
// returned in its own letter case; the lower-case copy serves only the comparison.
std::string SaveLoadPanel::newSavePath(const UserProfile& profile, const std::wstring& name) const
{
    const std::string folder = saveFolder(profile);
    const std::string base = MakeProfileFolderName(name);
    // File names compare without letter case here, and an index entry may name a file that is not there yet.
    std::set<std::string> taken;
    std::vector<std::wstring> names;
    profile.listSaves(names);
    for (const std::wstring& other : names) {
        std::string path = profile.getSavePath(other);
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        taken.insert(path);
    }
    for (int n = 0;; ++n) {
        const std::string path = folder + "\\" + base + (n ? std::to_string(n) : std::string()) + kSaveExtension;
        std::string lower = path;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (!taken.count(lower) && !plat::fileExists(path)) return path;
    }
}

// The common path of save() and autoSave(): folder, file, then index. The index is changed only
// after the file was written, so a failure adds no entry. `error` may stay empty on failure, and
// callers need a text of their own for that.
bool SaveLoadPanel::writeSave(UserProfile& profile, const std::wstring& name, std::wstring& error)
{
    const std::string folder = saveFolder(profile);
    if (!plat::createDirectory(folder)) {
        logSaveLoad("ERROR", "SaveLoadPanel::save: cannot create \"" + folder + "\": " + plat::lastErrorText());
        return false;
    }
    std::string path = profile.getSavePath(name);
    // A known save writes over its own file. An entry pointing outside the folder gets a new file
    // instead, and storeSave() then corrects the entry.
    if (path.empty() || !liesInSaveFolder(folder, path)) path = newSavePath(profile, name);
    if (!CurrentGameSaves().saveGame(path, error)) {
        // The failed attempt may have touched an existing file, so the rows are made again from
        // what is on disk now.
        fillList();
        return false;
    }
    const std::time_t now = std::time(nullptr);
    // Keys grow with every save, so the list keeps the order of saving even within one second.
    const int key = std::max(int(std::min<std::time_t>(now - kTimeKeyEpoch, 0x7FFFFFFF)), profile.lastSaveTimeKey() + 1);
    profile.storeSave(name, path, saveTimeText(now), key);
    fillList();
    return true;
}

// Takes the name from the field, both straight from close() and later from the overwrite question,
// so the name is checked here again. It asks nothing: writing over an existing save has been
// agreed to by then.
bool SaveLoadPanel::save()
{
    UserProfile* profile = CurrentProfile();
    const std::wstring name = nameText();
    if (name.empty() || CheckNameText(name, size_t(kMaxNameLength)) != ProfileNameCheck::Ok) return false;
    if (!profile) {
        // Saves belong to a commander: without one there is nowhere to keep them.
        ShowMsgBox(GetString("IDS_SAVE_NO_PROFILE"), MSGBOX_OK, "");
        return false;
    }
    std::wstring error;
    if (!writeSave(*profile, name, error)) {
        ShowMsgBox(error.empty() ? GetString("IDS_SAVE_FAILED") : error, MSGBOX_OK, "");
        return false;
    }
    // The panel closes on a save: without a word the player cannot tell a save from a cancel. The engine's message
    // corner lies under the games' panels (the campaign's mini-map panel), so the word has an area of its own above them.
    if (ScreenMessage* messages = ScreenMessage::getInstance()) {
        // The area is made and set up by the first save; later ones find it and only add a line.
        ScreenMessage::MessageArea* area = messages->findMessageArea(kSavedArea);
        if (!area) {
            area = messages->addMessageArea(kSavedArea, kSavedAreaX, kSavedAreaY);
            area->lineLimit = 3;
            area->lifetime = 5.0f;
        }
        messages->addMessage(GetString(CurrentGameSaves().texts().saved) + L" " + name, kSavedArea);
    }
    return true;
}

// Saves without the player: the name comes from the caller, the name field is not touched, and
// failures go to the log instead of a box. The same name again replaces the earlier save without a
// question. It needs the panel to exist, not to be shown.
bool SaveLoadPanel::autoSave(const std::wstring& name)
{
    SaveLoadPanel* panel = getInstance();
    UserProfile* profile = CurrentProfile();
    if (!panel || !profile || name.empty()) return false;
    std::wstring error;
    if (panel->writeSave(*profile, name, error)) return true;
    logSaveLoad("ERROR", "SaveLoadPanel::autoSave: the game is not saved: " + plat::wideToUtf8(error));
    return false;
}

// Deletes the save named in the field, which may have been typed rather than chosen. The buttons
// are set after the list is rebuilt, and the emptied field keeps a second delete from asking about
// the same name.
void SaveLoadPanel::deleteSelected()
{
    const std::wstring name = nameText();
    UserProfile* profile = CurrentProfile();
    if (name.empty() || !profile) return;
    profile->deleteSave(name, saveFolder(*profile));
    fillList();
    enableRowButtons();
    setNameText(L"");
}

// Offers the stem plus a number and only fills the field; the player has to confirm it. With the
// stem "Game" and saves "Game1", "Game9" and "Game10", the last in text order is "Game9", so 10 is
// tried, found taken, and "Game11" is offered. Without such saves the first number is 1.
void SaveLoadPanel::makeDefaultName()
{
    const std::wstring stem = GetString(CurrentGameSaves().texts().nameStem);
    UserProfile* profile = CurrentProfile();
    std::vector<std::wstring> names;
    if (profile) profile->listSaves(names);
    std::set<std::wstring> numbered;
    for (const std::wstring& name : names)
        if (name.find(stem) != std::wstring::npos) numbered.insert(name);
    int n = 0;
    if (!numbered.empty()) {
        std::wstring last = *numbered.rbegin();
        // The stem is sure to be found, since only names containing it were put in the set.
        last.erase(last.find(stem), stem.size());
        n = StringToInt(plat::wideToUtf8(last));
    }
    // Text order puts "10" before "9": the next number is tried until no save has it.
    std::wstring candidate;
    do {
        candidate = stem + std::to_wstring(++n);
    } while (profile && profile->hasSave(candidate));
    setNameText(candidate);
}

// --- the Lua object

SaveLoadSC::SaveLoadSC()
{
    // These names are written out in the message box commands above, so both places have to change
    // together.
    registerMethod("delete_save", this, &SaveLoadSC::deleteSave);
    registerMethod("overwrite_save", this, &SaveLoadSC::overwriteSave);
}

SaveLoadSC::~SaveLoadSC()
{
    // The methods' globals go with the class while Lua still stands.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        for (const std::string& name : getMethodNames()) scripts->setGlobal(globalName(name.c_str()), scripts->createNilObject());
}

// The object's pointer is only compared with the present panel before use, so a script object kept
// from an earlier panel does nothing.
void SaveLoadSC::deleteSave(LuaPlus::LuaObject self)
{
    if (auto* panel = static_cast<SaveLoadPanel*>(ScriptMgr::getObjectPtr(self)); panel && panel == SaveLoadPanel::getInstance())
        panel->deleteSelected();
}

// The answer to the overwrite question; the same pointer check applies, and save() takes the name
// from the field.
void SaveLoadSC::overwriteSave(LuaPlus::LuaObject self)
{
    if (auto* panel = static_cast<SaveLoadPanel*>(ScriptMgr::getObjectPtr(self)); panel && panel == SaveLoadPanel::getInstance())
        panel->save();
}

// A second call keeps the panel that exists, with its listeners and script object.
void CreateSaveLoadPanel()
{
    if (!g_saveLoadPanel) g_saveLoadPanel = std::make_unique<SaveLoadPanel>();
}

// Runs the panel's destructor, which needs the screen elements and the script manager for its
// clean-up, so it belongs before they go. Without a panel it does nothing.
void DestroySaveLoadPanel() { g_saveLoadPanel.reset(); }
