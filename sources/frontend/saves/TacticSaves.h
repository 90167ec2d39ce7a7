/** @file TacticSaves.h The tactical level's game saves behind the save and load panel. */
#pragma once

#include "app/GameSaves.h"
#include "core/attr/Attr.h"

#include <string>

/**
 * The save face of the game (app/GameSaves.h) over the tactical level: a running battle is written
 * by the level's own game save; the list reads only a save's head (the container's first section,
 * the level's record, checked by its own checksum), so listing a few hundred saves stays quick;
 * loading checks the whole file before anything changes. From the main menu a load starts the
 * battle on the save's map and then puts the save's battle into it; in a battle the running level
 * takes the save in place and refuses a file it cannot take, going on as it was.
 *
 * The front end's installer installs one; it owns nothing. Main thread only.
 */
class TacticSaves : public GameSaveFace {
public:
    /// A mission's battle runs (not the editor, not the live map behind the main menu) and has not ended.
    bool canSave() const override;
    bool saveGame(const std::string& path, std::wstring& error) override;
    bool describeSave(const std::string& path, std::wstring& description, std::wstring& reason) const override;
    bool loadGame(const std::string& path, std::wstring& error) override;

    /// The longest level record a head may hold; a longer one is no save of this game.
    static constexpr size_t kMaxHeadBytes = 256 * 1024;
    /**
     * The level record of a save read from the file's head: its "Format", "LevelName", "BaseName" ...;
     * false with the player's text of why when the head is not one of a save this game reads.
     */
    static bool readHead(const std::string& path, AttrHolder& levelTree, std::wstring& reason);
};
