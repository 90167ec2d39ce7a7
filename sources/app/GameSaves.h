/** @file GameSaves.h What the save and load panel asks of the game: a battle written to a file, a save looked at for the list, a battle started from a save. */
#pragma once

#include <string>

/**
 * The game's saves as the front end's save and load panel sees them. The panel keeps the names, the
 * list and the files' places (the current profile's "Saves" index and its folder); what a save file
 * holds and how a battle comes back from one belong to the level that writes it, which installs its
 * face at start-up. With none installed nothing can be saved, every listed save reads as one this
 * game cannot load, and nothing loads.
 *
 * Every call runs on the main thread, between frames.
 */
class GameSaveFace {
public:
    /**
     * The text keys the in-game menu and the panel show for what would be saved now; a face that
     * saves something else than a battle names its own. Read each time the menu or the panel opens.
     */
    struct Texts {
        const char* menuSave = "IDS_GAME_MENU_SAVE";      ///< the in-game menu's save button
        const char* menuLoad = "IDS_GAME_MENU_LOAD";      ///< the in-game menu's load button
        const char* panelTitle = "IDS_SAVELOAD_TITLE";    ///< the panel's title
        const char* overwrite = "IDS_OVERWRITE_SAVE";     ///< the question before a save is written over
        const char* remove = "IDS_DELETE_SAVE";           ///< the question before a save is deleted
        const char* nameStem = "IDS_SAVE_NAME_TEMPLATE";  ///< the default name, a number after it
        const char* saved = "IDS_SAVE_DONE";              ///< the line that says a save was written
    };

    virtual ~GameSaveFace() = default;

    /// The texts for what runs now (the battle's, unless a face says otherwise).
    virtual Texts texts() const { return {}; }

    /// A battle runs that the player may save now (not the live map behind the main menu, not the editor).
    virtual bool canSave() const;
    /**
     * Writes the running battle to `path` (a game path whose folder exists). A file already there is
     * replaced only by a whole new one: when writing fails it stays as it was. False, with the
     * player's text of why in `error`, when nothing was written.
     */
    virtual bool saveGame(const std::string& path, std::wstring& error);
    /**
     * Looks at the save at `path` without loading it: true, with the line the list shows beside the
     * save's name (its map or mission, say), when it is a save this game can load; false, with the
     * player's text of why (damaged, written by something else, unreadable), otherwise. Reads no more
     * than the file's head: the list looks at a few hundred saves at once.
     */
    virtual bool describeSave(const std::string& path, std::wstring& description, std::wstring& reason) const;
    /**
     * Ends what runs (a battle, or the main menu and its live map) and starts the battle the save at
     * `path` holds; the caller has set the game mode of a mission. A file it cannot load (damaged,
     * foreign, naming a map or textures that are missing) is refused before anything changes: false
     * with the player's text of why, and what ran goes on.
     */
    virtual bool loadGame(const std::string& path, std::wstring& error);
};

/// The installed face, or one that can do nothing.
GameSaveFace& CurrentGameSaves();
/// Installs the face of the level that writes saves (null: none); the installer keeps ownership.
void SetGameSaves(GameSaveFace* face);
