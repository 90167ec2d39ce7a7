/** @file TacticSaves.cpp The tactical level's saves: written and loaded by the level, their heads read for the list. */
#include "frontend/saves/TacticSaves.h"

#include <zlib.h>

#include "app/CBrenmoor.h"
#include "core/text/StringTable.h"
#include "frontend/menus/MainMenu.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/GameSave.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

namespace {

uint32_t little32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

std::string textOf(const AttrHolder& tree, const char* name)
{
    const Attr::StringPtr value = tree.getStringAttribute(name, false);
    return value ? value->getValue() : std::string();
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

CTacticLevel* runningLevel()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    return app ? dynamic_cast<CTacticLevel*>(app->GetTacticLevel()) : nullptr;
}

bool mainMenuShown()
{
    MainMenu* menu = MainMenu::getInstance();
    return menu && menu->isShown();
}

}  // namespace

bool TacticSaves::canSave() const
{
    CBrenmoor* app = CBrenmoor::getInstance();
    const CTacticLevel* level = runningLevel();
    const GameMode mode = app ? app->GetGameMode() : GameMode::MainMenu;
    return level && !level->isFinished() && app->GetLevelType() == 2 && (mode == GameMode::Mission || mode == GameMode::MenuMission) && !mainMenuShown();
}

bool TacticSaves::saveGame(const std::string& path, std::wstring& error)
{
    CTacticLevel* level = canSave() ? runningLevel() : nullptr;
    if (!level) {
        error = GetString("IDS_SAVE_NO_BATTLE");
        return false;
    }
    return level->saveGame(path, &error);
}

bool TacticSaves::readHead(const std::string& path, AttrHolder& levelTree, std::wstring& reason)
{
    std::ifstream in(plat::nativePath(path), std::ios::binary);
    if (!in) {
        reason = GetString("IDS_SAVE_UNREADABLE");
        return false;
    }
    // "TVGS", the format version, the section count, then the first section: its name's length,
    // the name, its byte count and checksum.
    uint8_t head[12 + 1 + 5 + 8];
    in.read(reinterpret_cast<char*>(head), 13);
    if (in.gcount() < 13 || std::memcmp(head, "TVGS", 4) != 0) {
        reason = GetString("IDS_SAVE_FOREIGN");
        return false;
    }
    if (little32(head + 4) != gamesave::kFormatVersion) {
        reason = GetString("IDS_SAVE_OTHER_VERSION");
        return false;
    }
    // The first section is the level record, named "level": any other length is refused before anything of
    // it is read into the head.
    const size_t nameLength = head[12];
    if (nameLength != 5) {
        reason = GetString("IDS_SAVE_DAMAGED");
        return false;
    }
    in.read(reinterpret_cast<char*>(head + 13), std::streamsize(nameLength + 8));
    if (in.gcount() != std::streamsize(nameLength + 8) || std::memcmp(head + 13, "level", 5) != 0) {
        reason = GetString("IDS_SAVE_DAMAGED");
        return false;
    }
    const uint32_t length = little32(head + 18);
    const uint32_t crc = little32(head + 22);
    if (length == 0 || length > kMaxHeadBytes) {
        reason = GetString("IDS_SAVE_DAMAGED");
        return false;
    }
    std::vector<uint8_t> record(length);
    in.read(reinterpret_cast<char*>(record.data()), std::streamsize(length));
    if (in.gcount() != std::streamsize(length) || uint32_t(crc32(0L, record.data(), uInt(length))) != crc) {
        reason = GetString("IDS_SAVE_DAMAGED");
        return false;
    }
    levelTree = gamesave::textToTree(record);
    if (!levelTree || textOf(levelTree, "Format") != gamesave::kLevelFormat) {
        reason = GetString("IDS_SAVE_FOREIGN");
        return false;
    }
    return true;
}

bool TacticSaves::describeSave(const std::string& path, std::wstring& description, std::wstring& reason) const
{
    AttrHolder level;
    if (!readHead(path, level, reason)) return false;
    const std::string map = textOf(level, "LevelName");
    description.clear();
    // A mission's map shows the title of the first mission played on it; another map its name.
    if (CBrenmoor* app = CBrenmoor::getInstance())
        for (const auto& mission : app->GetMissions())
            if (!map.empty() && lowered(mission->mapName) == lowered(map)) {
                description = GetRecordTitle(mission->id);
                break;
            }
    if (description.empty()) description = plat::utf8ToWide(textOf(level, "BaseName"));
    return true;
}

bool TacticSaves::loadGame(const std::string& path, std::wstring& error)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app) return false;
    // The whole file is checked before anything changes.
    std::vector<uint8_t> file;
    if (!plat::readFile(path, file)) {
        error = GetString("IDS_SAVE_UNREADABLE");
        return false;
    }
    std::vector<gamesave::Section> sections;
    std::string why;
    if (!gamesave::read(file.data(), file.size(), sections, why)) {
        error = GetString("IDS_SAVE_DAMAGED");
        return false;
    }
    AttrHolder level;
    if (!readHead(path, level, error)) return false;
    CTacticLevel* running = runningLevel();
    if (running && !mainMenuShown() && app->GetLevelType() == 2) {
        // The battle takes the save in place, or refuses it and goes on as it was.
        return running->loadGame(path, &error);
    }
    // From the main menu: the battle starts on the save's map, then takes the save's state.
    const std::string map = textOf(level, "LevelName");
    if (MainMenu* menu = MainMenu::getInstance(); menu && menu->isShown()) menu->show(false, true, false);
    CTacticLevel* started = app->StartTacticLevel(map, true) ? runningLevel() : nullptr;
    if (!started) {
        error = GetSpecString("IDS_MISSION_MAP_MISSING", plat::utf8ToWide(map), L"", L"");
        return false;
    }
    if (!started->loadGame(path, &error)) {
        app->ShowMainMenu(false);
        return false;
    }
    return true;
}
