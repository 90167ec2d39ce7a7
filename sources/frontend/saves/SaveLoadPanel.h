/** @file SaveLoadPanel.h The save and load panel: games saved under a name, overwritten, deleted, or picked to load. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/script/ScriptClass.h"
#include "gui/EventListeners.h"
#include "gui/game/ElementRef.h"
#include "gui/overlays/ModalOverlay.h"

#include <memory>
#include <string>
#include <vector>

namespace gui_elements {
class CListBoxGuiElement;
class TextAreaGuiElement;
class TextBoxGuiElement;
}  // namespace gui_elements
class UserProfile;
class SaveLoadSC;

/**
 * The save and load panel (overlay "SaveLoad"): the current profile's saves in
 * "files_list_saveload", oldest first, each row its name, a dot leader and what the level says of
 * the file, fitted to 333 pixels in the font of "ImprovedListBox/ItemElement/Text"; the name in
 * "file_name_saveload" (20 characters at most); "btn_save_saveload" (save mode) or
 * "btn_load_saveload" (load mode), "btn_cancel_saveload" and "btn_delete_saveload", which asks first.
 * Saving under a name that exists asks before it overwrites. The panel publishes itself to Lua as
 * "SAVELOAD" with `delete_save` and `overwrite_save`, which those questions run.
 *
 * The files: the profile's index ("Saves": "Name", "Path", "Time", "TimeMini") says where each save
 * is; the panel writes new saves into the profile's folder "Saves", as "<name>.sav" with the name
 * made one safe file name as profile names are (a number added where that file is taken). A name
 * that cannot be a save's name (characters a file name cannot hold, dots alone) is refused with a
 * message box. The running battle is written and read by the level's save face (app/GameSaves.h).
 *
 * Listing never trusts the index: a save whose file is gone leaves the index; one whose file lies
 * outside the profile's save folder, or that the level finds damaged, foreign or unreadable, is
 * listed greyed with the reason, and choosing it to load says why in a box. Saving with an empty
 * name puts a default name into the field (the face's name stem and a number, "<IDS_SAVE_NAME_TEMPLATE> n"
 * for a battle, the first number not taken) and leaves the panel open. The title and the questions are
 * the save face's texts for what runs when the panel opens (app/GameSaves.h).
 *
 * Owns: its script class. The elements belong to the registry. Main thread only.
 */
class SaveLoadPanel : public gui_elements::CModalOverlay,
                      public gui_elements::MouseListener,
                      public OCC::Singleton<SaveLoadPanel> {
public:
    static constexpr int kMaxNameLength = 20;
    /// The width in pixels a row's caption is fitted to.
    static constexpr float kRowWidth = 333.0f;
    /// The user value of a row whose save cannot be loaded.
    static constexpr int kDamagedRow = 1;
    /// The message area of the line that says a save was written, high on the left of the screen.
    static constexpr const char* kSavedArea = "__saved";
    static constexpr float kSavedAreaX = 0.01f, kSavedAreaY = 0.12f;

    SaveLoadPanel();
    ~SaveLoadPanel() override;

    /// Opens the panel for loading or saving; `listener` hears the button that closed it.
    void show(bool loadMode, gui_elements::CDlgListener* listener = nullptr);
    /// The rows again from the current profile's index (saves whose file is gone leave it).
    void fillList();
    void actionPerformed(ActionEvent* event) override;
    void close(const std::string& buttonName) override;
    gui_elements::Overlay* getOverlay() override;

    void mouseClicked(gui_elements::MouseEvent& event) override;
    void mouseEntered(gui_elements::MouseEvent&) override {}
    void mouseExited(gui_elements::MouseEvent&) override {}
    void mousePressed(gui_elements::MouseEvent&) override {}
    void mouseReleased(gui_elements::MouseEvent&) override {}

    /// Writes the running battle under the name in the field (the Lua method "overwrite_save"); true when written.
    bool save();
    /// Saves the game under the name in the current commander's saves, as the panel's save does, without a word
    /// on the screen (the game's own saves, such as the one before a battle); false without a panel or a commander.
    static bool autoSave(const std::wstring& name);
    /// Deletes the save named in the field, file and entry (the Lua method "delete_save").
    void deleteSelected();
    /// The field gets the first default name not taken.
    void makeDefaultName();
    /// The save name of the selected row, empty when none.
    std::wstring getSelectedName() const;

    bool isLoadMode() const { return loadMode; }
    const std::vector<std::wstring>& getRowNames() const { return rowNames; }
    /// The folder a profile's saves are written into.
    static std::string saveFolder(const UserProfile& profile);
    /// The caption of a row: name, " ", the dots that fit, " ", text (measured with `measure`, or counted as characters without it).
    static std::wstring fitCaption(gui_elements::TextAreaGuiElement* measure, const std::wstring& name, const std::wstring& text);

private:
    using CModalOverlay::show;
    void enableRowButtons();
    void loadChosen(const std::wstring& name);
    std::string newSavePath(const UserProfile& profile, const std::wstring& name) const;
    bool writeSave(UserProfile& profile, const std::wstring& name, std::wstring& error);
    std::wstring nameText() const;
    void setNameText(const std::wstring& text);

    bool loadMode = false;
    gui_elements::CListBoxGuiElement* list = nullptr;
    gui_elements::TextBoxGuiElement* nameField = nullptr;
    std::unique_ptr<SaveLoadSC> script;
    std::vector<std::wstring> rowNames;
    gui_elements::ElementRef<gui_elements::TextAreaGuiElement> measure;  ///< never shown: only measures texts
};

/// The Lua object "SAVELOAD": `delete_save` and `overwrite_save` of the panel.
class SaveLoadSC : public ScriptMgr::ScriptClass<SaveLoadPanel>, public OCC::Singleton<SaveLoadSC> {
public:
    SaveLoadSC();
    ~SaveLoadSC() override;

private:
    void deleteSave(LuaPlus::LuaObject self);
    void overwriteSave(LuaPlus::LuaObject self);
};

/// The panel of the game, made at start-up and deleted at shut-down.
void CreateSaveLoadPanel();
void DestroySaveLoadPanel();
