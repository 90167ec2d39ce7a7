/** @file MapFilePanels.cpp The maps' load and save panel, the new-map panel and the players panel. */
#include "editor/panels/ToolPanels.h"

#include <tinyxml.h>

#include <algorithm>
#include <list>

#include "core/attr/XmlParsing.h"
#include "core/attr/XmlValues.h"
#include "core/text/StringTable.h"
#include "editor/EditorLog.h"
#include "editor/level/CEditor.h"
#include "engine/vfs/VFSManager.h"
#include "gui/GuiEvents.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/level/TacticCVars.h"
#include "units/nations/CNationsManager.h"
#include "world/Landscape.h"

namespace {

// These names serve twice: the constructor looks the elements up by them, and the buttons' names
// come back as the command text that actionPerformed compares. A name changed here must change in
// the overlay's layout too.
constexpr const char* kMapsFiles = "EditorSLFiles";
constexpr const char* kMapsFileName = "EditorSLFileName";
constexpr const char* kMapsSave = "EditorSLSave";
constexpr const char* kMapsClose = "EditorSLClose";
constexpr const char* kMapsLoad = "EditorSLLoad";
constexpr const char* kMapsNew = "EditorSLNew";

constexpr const char* kMapsCreate = "CreateNewMap";
constexpr const char* kMapsCloseNew = "CloseNewMap";
constexpr const char* kMapsSetCombo = "EditorNewMapTexSet";
constexpr const char* kMapsWidth = "EditorNewMapWidth";
constexpr const char* kMapsHeight = "EditorNewMapHeight";
constexpr const char* kMapsMapName = "EditorNewMapName";
// Elements that mean nothing when only the texture set changes. The constructor of the new-map
// panel hides them in that mode and shows them otherwise.
constexpr const char* kMapsNewOnly[] = {"EditorNewMapWidth", "EditorNewMapHeight", "EditorNewMapSizeArea", "EditorNewMapNameArea", "EditorNewMapName"};
constexpr const char* kMapsNewCaption = "EditorNewMapCaption";
/// The size the fields start with when there is no map.
constexpr int kMapsDefaultSide = 100;

constexpr const char* kMapsNation = "EditorSettingsNation";
constexpr const char* kMapsPlayerList = "EditorSettingsPlayer";
constexpr const char* kMapsPlayerName = "EditorSettingsName";
constexpr const char* kMapsAdd = "EditorSettingsAddBtn";
constexpr const char* kMapsDelete = "EditorSettingsDeleteBtn";
constexpr const char* kMapsCloseSettings = "EditorSettingsCloseBtn";

/// A line on screen and in the log for a name or size the panels refuse.
void refuse(const std::string& where, const std::string& text, const char* key)
{
    // The text goes to the log alone. The screen gets the string table's entry for the key, so the
    // key must be an identifier of that table and not a finished sentence.
    editorLog("WARNING", where + ": " + text);
    LevelShell::current().addScreenMessage(GetString(key), "");
}

/// A file of the game as text (through the file system); false when it is not there.
bool readText(const std::string& name, std::string& text)
{
    std::vector<uint8_t> bytes;
    // On failure the caller's text is left as it was, so callers test the result and not the text.
    if (!VFS::readGameFile(name, bytes)) return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Cuts the extension only where it is the very end of the name: with ".mpa", "hill.mpa" gives
// "hill" and "hill.txt" stays whole. The comparison minds case, so "hill.MPA" stays whole as well.
std::string stripExtension(const std::string& name, const std::string& extension)
{
    // The sizes are compared first because the subtraction is unsigned: a name shorter than the
    // extension would wrap round to a huge position.
    if (name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        return name.substr(0, name.size() - extension.size());
    return name;
}

}  // namespace

// --- load and save -------------------------------------------------------------------------------

CSaveLoadMapListener::CSaveLoadMapListener(CEditor& owner, const std::string& ext, bool save)
    : EditorPanel(owner, kOverlay, true), extension(ext), saveMode(save)
{
    // Both modes use the same four buttons. Saving shows save and close, loading shows load and
    // new; a button that is not wanted is hidden and gets no listener. A layout that lacks a
    // button is accepted.
    for (const char* name : {kMapsSave, kMapsClose, kMapsLoad, kMapsNew}) {
        gui_elements::GuiElement* button = element(name);
        if (!button) continue;
        const bool wanted = saveMode ? (std::string(name) == kMapsSave || std::string(name) == kMapsClose)
                                     : (std::string(name) == kMapsLoad || std::string(name) == kMapsNew);
        wanted ? button->show() : button->hide();
        if (wanted) button->ActionTarget::addListener(this);
    }
    list = elementAs<gui_elements::CListBoxGuiElement>(kMapsFiles);
    if (list) {
        list->setMultipleSelection(false);
        list->MouseTarget::addListener(static_cast<gui_elements::MouseListener*>(this));
    }
    // The field must be found before fillList runs, since fillList writes the first map's name
    // into it through setName.
    nameField = elementAs<gui_elements::TextBoxGuiElement>(kMapsFileName);
    fillList();
    // A save starts with the map's own name, not with the first map of the list (which it would overwrite).
    if (saveMode) {
        const std::string own = editor.currentMapName();
        if (!own.empty()) setName(plat::utf8ToWide(own));
    }
}

CSaveLoadMapListener::~CSaveLoadMapListener() = default;

// Gathers the maps with the panel's extension, keeps their bare names in files and shows them in
// the list. It works without a list widget too: files is filled either way, and actionPerformed
// uses it to tell whether a name is taken.
void CSaveLoadMapListener::fillList()
{
    files.clear();
    if (list) list->clear();
    VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
    // With no extension or no file system the list stays empty and the name field is not touched.
    if (extension.empty() || !vfs) return;
    std::list<VFS::FileHandle> found;
    vfs->findFilesByExtension(extension, found, VFS::VFSManager::ByName);
    for (const VFS::FileHandle& file : found) {
        if (!file) continue;
        // Names are kept without the extension; askToSave and loadNamed put it back when they
        // build the file name.
        const std::wstring base = plat::utf8ToWide(stripExtension(file->getBareName(), extension));
        // One bare name may be found more than once. It is listed once, at the place where it was
        // first met.
        if (std::find(files.begin(), files.end(), base) != files.end()) continue;
        files.push_back(base);
        if (list) list->addItem(base);
    }
    if (list && list->getItemCount() > 0) list->selectItem(0);
    // The name field follows the selected first row, so that the button acts on the map that is
    // seen to be chosen. With no maps the field keeps its text.
    if (!files.empty()) setName(files.front());
    if (nameField)
        if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->setKeyFocus(nameField);
}

void CSaveLoadMapListener::setName(const std::wstring& text)
{
    // The copy in typed is what name() returns when the layout has no text box. Where there is
    // one, the box's caption counts, as the map maker may have edited it since.
    typed = text;
    if (nameField) nameField->setCaption(text);
}

std::wstring CSaveLoadMapListener::name() const { return nameField ? nameField->getCaption() : typed; }

// Saves nothing itself: it checks the name and opens a question whose Yes button carries the save
// command. True therefore means that the question was put, not that the map is written.
bool CSaveLoadMapListener::askToSave()
{
    const std::string base = plat::wideToUtf8(name());
    // The name goes into the Lua text of the confirmation: only a plain file name may.
    if (!isPlainName(base)) {
        refuse("CSaveLoadMapListener::askToSave", "the map name \"" + base + "\" is no plain file name; nothing is saved",
               "IDS_EDITOR_BAD_MAP_NAME");
        return false;
    }
    // For the name "hill" and the extension ".mpa" the Yes button carries
    // EDITOR:save_map_editor('hill.mpa') followed by EDITOR:remove_editor_listeners(). The name
    // stands between single quotes, which is why it is checked above.
    LevelShell::current().showMessageBox(GetString("IDS_ARE_YOU_SURE"), 1,
                                         "MsgBox/Yes|EDITOR:save_map_editor('" + base + extension +
                                             "') EDITOR:remove_editor_listeners()");
    return true;
}

// Loads the map named in the field and closes the panel only on success. After a true result the
// panel is gone, so a caller must not touch its members again.
bool CSaveLoadMapListener::loadNamed()
{
    const std::string base = plat::wideToUtf8(name());
    if (!isPlainName(base)) {
        refuse("CSaveLoadMapListener::loadNamed", "the map name \"" + base + "\" is no plain file name", "IDS_EDITOR_BAD_MAP_NAME");
        return false;
    }
    CEditor& owner = editor;
    if (!owner.load(base + extension, nullptr)) {
        // The panel stays open over whatever the failed load left: the map maker may choose another.
        LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_MAP_NOT_LOADED"), "");
        return false;
    }
    // The follow-up work belongs to a loaded map only, so it comes after the check of load and
    // before the panels close.
    owner.afterLoad();
    owner.closeToolPanels();  // deletes this panel
    return true;
}

void CSaveLoadMapListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    const std::string command = event->command;
    // Commands of other elements leave here unconsumed, so that another listener may still take
    // them.
    if (command != kMapsSave && command != kMapsClose && command != kMapsLoad && command != kMapsNew) return;
    event->consumed = true;
    // The editor outlives the panel while the panel's members do not. The branches below may
    // delete the panel, so they reach the editor through this local reference.
    CEditor& owner = editor;
    if (command == kMapsSave) askToSave();
    else if (command == kMapsLoad) loadNamed();
    else if (command == kMapsNew) {
        // The name typed here is the new map's: the map maker does not type it twice. The name of a map
        // that is there already (the list's first fills the field) is not offered: saved, it would replace that map.
        const std::wstring typedHere = name();
        // The typed name and the test against files must both be worked out now: opening the new
        // panel deletes this one, together with its field and its list of files.
        const bool taken = std::find(files.begin(), files.end(), typedHere) != files.end();
        owner.openNewMapPanel(false);  // deletes this panel
        if (CCreateNewMapListener* made = owner.getPanels().newMap.get(); made && !taken) made->setMapName(typedHere);
    } else owner.closeToolPanels();
}

void CSaveLoadMapListener::mouseClicked(gui_elements::MouseEvent& event)
{
    // A click that leaves no row selected must not overwrite the name already typed.
    if (!list || list->getSelectedIndex() < 0) return;
    setName(list->getSelectedCaption());
    if (nameField)
        if (gui_elements::OverlayManager* overlays = gui_elements::OverlayManager::instance()) overlays->setKeyFocus(nameField);
    // A parameter of 2 is a double click. It is turned into the command of the mode's main button,
    // so it passes the same checks as the button. Loading may delete the panel, so nothing may
    // follow that call.
    if (event.parameter != 2) return;
    ActionEvent double_click;
    double_click.command = saveMode ? kMapsSave : kMapsLoad;
    actionPerformed(&double_click);
}

// --- new map -------------------------------------------------------------------------------------

std::map<std::string, std::string> CCreateNewMapListener::readSets(const std::string& catalogue)
{
    // The result maps each set's shown name to its path below kSetsFolder. An entry <Set
    // value="a/b.xml"/> whose file holds a TextureSet with the SetName "Desert" gives
    // out["Desert"] = "a/b.xml".
    std::map<std::string, std::string> out;
    TiXmlDocument document;
    std::string text, reason;
    if (!readText(catalogue, text) || !core::parseXml(document, text.c_str(), &reason)) {
        editorLog("ERROR", "CCreateNewMapListener::readSets: \"" + catalogue + "\" cannot be read" + (reason.empty() ? "" : ": " + reason));
        return out;
    }
    // A catalogue without the Sets root starts the loop with null and gives an empty result, as an
    // unreadable one does, but without a line in the log.
    const TiXmlElement* root = document.FirstChildElement("Sets");
    for (const TiXmlElement* set = root ? root->FirstChildElement("Set") : nullptr; set; set = set->NextSiblingElement("Set")) {
        const char* path = set->Attribute("value");
        if (!path || !*path) continue;
        // The map keeps the set's path and its loader opens only paths inside the game's folders: a set elsewhere
        // would make a map that never loads again.
        if (!plat::isRelativeGamePath(kSetsFolder + std::string(path))) {
            editorLog("WARNING", "CCreateNewMapListener::readSets: \"" + catalogue + "\" names the set \"" + path +
                                     "\" outside the game's folders; it is no choice");
            continue;
        }
        TiXmlDocument setFile;
        std::string setText;
        // A set whose own file is absent or does not parse is passed over without a message; the
        // other sets are still offered.
        if (!readText(kSetsFolder + std::string(path), setText) || !core::parseXml(setFile, setText.c_str(), nullptr)) continue;
        const TiXmlElement* textureSet = setFile.FirstChildElement("TextureSet");
        const std::string setName = textureSet ? LoadStringFromXml(textureSet, "SetName", "") : std::string();
        // A set without a name is no choice; a later set of a name replaces the earlier.
        if (!setName.empty()) out[setName] = path;
    }
    return out;
}

CCreateNewMapListener::CCreateNewMapListener(CEditor& owner, bool set) : EditorPanel(owner, kOverlay, true), changeSet(set)
{
    for (const char* name : {kMapsCreate, kMapsCloseNew}) listen(name, this);
    sets = readSets(kSetsFile);
    if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kMapsSetCombo)) {
        combo->clear();
        // The sets come out of a std::map, so the choices stand in the order of their names and
        // not in that of the catalogue.
        for (const auto& [name, path] : sets) combo->addItem(plat::utf8ToWide(name));
        if (combo->getItemCount() > 0) combo->selectItem(0);
    }
    const std::wstring caption = GetString(changeSet ? "IDS_CHANGE_SET" : "IDS_NEW_MAP");
    setCaption(kMapsCreate, caption);
    setCaption(kMapsNewCaption, caption);
    for (const char* name : kMapsNewOnly)
        if (gui_elements::GuiElement* e = element(name)) changeSet ? e->hide() : e->show();
    const CLandscape* land = editor.getLandscape();
    // The fields start with the size of the open map if both its sides are above zero; otherwise
    // both show kMapsDefaultSide, giving 100 x 100.
    const bool sized = land && land->playWidth() > 0 && land->playHeight() > 0;
    setCaption(kMapsWidth, std::to_wstring(sized ? land->playWidth() : kMapsDefaultSide));
    setCaption(kMapsHeight, std::to_wstring(sized ? land->playHeight() : kMapsDefaultSide));
}

CCreateNewMapListener::~CCreateNewMapListener() { sets.clear(); }

// Keeps the name in typedName as well, for mapName() to return when the layout has no name field.
// CSaveLoadMapListener calls this to pass on a name typed in the load panel.
void CCreateNewMapListener::setMapName(const std::wstring& name)
{
    typedName = name;
    setCaption(kMapsMapName, name);
}

std::wstring CCreateNewMapListener::mapName() const { return element(kMapsMapName) ? captionOf(kMapsMapName) : typedName; }

// Does one of two jobs, by changeSet: gives the open map another texture set, or makes a new map.
// False means that the work was not done, and actionPerformed then keeps the panel open for
// another try.
bool CCreateNewMapListener::create(const std::string& setName, const std::wstring& width, const std::wstring& height,
                                   const std::wstring& mapName)
{
    const auto found = sets.find(setName);
    // For an unknown set this is the bare folder. Both uses below test found first, so that bare
    // folder is never loaded or passed on.
    const std::string setPath = std::string(kSetsFolder) + (found == sets.end() ? std::string() : found->second);
    CLandscape* land = editor.getLandscape();
    if (changeSet) {
        // The map keeps its size, name and players: only its texture set changes.
        if (!land || found == sets.end() || !land->textureSet().Load(setPath, nullptr)) {
            refuse("CCreateNewMapListener::create", "the texture set \"" + setName + "\" cannot be read", "IDS_EDITOR_SET_NOT_LOADED");
            return false;
        }
        land->setSetName(setPath);
        // Comes last, after the new set has been loaded and named.
        land->BuildGeometry();
        return true;
    }
    const std::string name = plat::wideToUtf8(mapName);
    if (!isPlainName(name)) {
        refuse("CCreateNewMapListener::create", "the map name \"" + name + "\" is no plain file name; no map is made", "IDS_EDITOR_BAD_MAP_NAME");
        return false;
    }
    const int w = intOf(width), h = intOf(height);
    // Both limits are themselves allowed, and each side is tested on its own: a good width does
    // not make up for a bad height.
    if (w < CEditor::kMinMapSide || h < CEditor::kMinMapSide || w > CEditor::kMaxMapSide || h > CEditor::kMaxMapSide) {
        refuse("CCreateNewMapListener::create", "a map of " + std::to_string(w) + " x " + std::to_string(h) + " tiles cannot be made",
               "IDS_EDITOR_BAD_MAP_SIZE");
        return false;
    }
    // Unlike the change of set, an unknown set is no refusal here: the map is made with the
    // editor's default set.
    if (!editor.createNewMap(w, h, name + ".mpa", found == sets.end() ? CEditor::kDefaultTextureSet : setPath)) return false;
    if (editor.countPlayers() == 0) {
        // A new map starts with its animals and no player of the map maker's own.
        editor.createAnimalsPlayer();
        // A local player of -1 means none. CEditorSettingsListener::addPlayer looks for a value
        // below zero and then makes the first suitable player the local one.
        editor.setMyPlayer(-1);
    }
    editor.createHUD();
    return true;
}

void CCreateNewMapListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    if (event->command == kMapsCloseNew) {
        event->consumed = true;
        editor.closeToolPanels();
        return;
    }
    if (event->command != kMapsCreate) return;
    event->consumed = true;
    const auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kMapsSetCombo);
    // Without a combo box the set name is empty. A change of set then refuses it, while a new map
    // falls back on the default set.
    const std::string setName = combo ? plat::wideToUtf8(combo->getSelectedCaption()) : std::string();
    CEditor& owner = editor;
    if (create(setName, captionOf(kMapsWidth), captionOf(kMapsHeight), mapName())) owner.closeToolPanels();
}

// --- players -------------------------------------------------------------------------------------

CEditorSettingsListener::CEditorSettingsListener(CEditor& owner) : EditorPanel(owner, kOverlay, true)
{
    for (const char* name : {kMapsAdd, kMapsDelete, kMapsCloseSettings}) listen(name, this);
    if (const CNationsManager* manager = CNationsManager::getInstance()) manager->getNationNames(nations);
    // Animals are no nation to choose here: their player is made by createAnimalsPlayer when a new
    // map has no players.
    nations.erase(std::remove(nations.begin(), nations.end(), "Animal"), nations.end());
    if (auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kMapsNation)) {
        if (combo->getItemCount() == 0)
            for (const std::string& n : nations) combo->addItem(GetString(n));
        if (combo->getItemCount() > 0) combo->selectItem(0);
    }
    setCaption(kMapsPlayerName, GetString("IDS_EDITOR_PLAYER"));
    fillPlayers();
}

void CEditorSettingsListener::fillPlayers()
{
    rows.clear();
    auto* list = elementAs<gui_elements::CListBoxGuiElement>(kMapsPlayerList);
    if (list) list->clear();
    for (int slot = 0; slot < editor.getPlayerCount(); ++slot) {
        const TLPlayer* player = editor.getTLPlayer(slot);
        // Empty slots get no row, so a row's number may differ from its slot. With players in
        // slots 0 and 2, row 1 stands for slot 2; the slot therefore travels as the row's user
        // data.
        if (!player) continue;
        const std::wstring caption = std::to_wstring(slot) + L"  " + player->getName() + L" (" + GetString(player->getNation()) + L")";
        rows.emplace_back(caption, slot);
        if (list) list->setItemUserData(list->addItem(caption), slot);
    }
}

// Returns the new player's slot, or -1 when the nation or the name is empty or the editor makes no
// player.
int CEditorSettingsListener::addPlayer(const std::string& nation, const std::wstring& name)
{
    if (nation.empty() || name.empty()) return -1;
    const int id = editor.createPlayer(nation);
    if (id != -1) {
        if (TLPlayer* player = editor.getTLPlayer(id)) {
            player->setName(name);
            // The first player of the map maker's own becomes the local one.
            if (editor.getMyPlayerId() < 0 && !player->isAnimal()) editor.setMyPlayer(id);
        }
    }
    fillPlayers();
    return id;
}

bool CEditorSettingsListener::removePlayer(int slot)
{
    // The order matters: the slot is tested for being negative and then for holding a player
    // before the editor is asked to remove it.
    const bool removed = slot >= 0 && editor.getTLPlayer(slot) && editor.removePlayer(slot);
    // The local player must not go on naming a slot whose player has just been removed.
    if (removed && editor.getMyPlayerId() == slot) editor.setMyPlayer(-1);
    fillPlayers();
    return removed;
}

void CEditorSettingsListener::actionPerformed(ActionEvent* event)
{
    if (!usable(event)) return;
    if (event->command == kMapsAdd) {
        const auto* combo = elementAs<gui_elements::CComboBoxGuiElement>(kMapsNation);
        const int index = combo ? combo->getSelectedIndex() : -1;
        // With no valid choice the nation is passed as an empty string, which addPlayer turns
        // down, so nothing is added.
        addPlayer(index >= 0 && size_t(index) < nations.size() ? nations[size_t(index)] : std::string(), captionOf(kMapsPlayerName));
    } else if (event->command == kMapsDelete) {
        const auto* list = elementAs<gui_elements::CListBoxGuiElement>(kMapsPlayerList);
        const int row = list ? list->getSelectedIndex() : -1;
        // The user data gives the slot that fillPlayers stored; the row number itself would hit
        // the wrong player after a gap.
        if (row >= 0) removePlayer(list->getItemUserData(row));
    } else if (event->command == kMapsCloseSettings) {
        event->consumed = true;
        editor.closeToolPanels();
        return;
    } else {
        return;
    }
    event->consumed = true;
}
