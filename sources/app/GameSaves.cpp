/** @file GameSaves.cpp The save face in force, and what the game answers without a level that writes saves. */
#include "app/GameSaves.h"

#include "core/text/StringTable.h"

namespace {

GameSaveFace*& installedSaves()
{
    static GameSaveFace* face = nullptr;
    return face;
}

}  // namespace

bool GameSaveFace::canSave() const { return false; }

bool GameSaveFace::saveGame(const std::string&, std::wstring& error)
{
    error = GetString("IDS_SAVE_NO_BATTLE");
    return false;
}

bool GameSaveFace::describeSave(const std::string&, std::wstring& description, std::wstring& reason) const
{
    description.clear();
    reason = GetString("IDS_SAVE_NOT_LOADABLE");
    return false;
}

bool GameSaveFace::loadGame(const std::string&, std::wstring& error)
{
    error = GetString("IDS_SAVE_NOT_LOADABLE");
    return false;
}

GameSaveFace& CurrentGameSaves()
{
    static GameSaveFace none;
    GameSaveFace* face = installedSaves();
    return face ? *face : none;
}

void SetGameSaves(GameSaveFace* face) { installedSaves() = face; }
