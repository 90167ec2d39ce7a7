/** @file TacticSavesTest.cpp The tactical level's saves behind the panel: a save's head read for the list, whole files checked
 * before a load, and nothing saved or loaded without a battle. */
#include "FrontEndSupport.h"

#include "frontend/saves/TacticSaves.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "tacticlevel/level/GameSave.h"

namespace {

using fetest::FrontEndScreens;

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

/// The level record of a save as the level writes it.
std::vector<uint8_t> levelRecord(const std::string& levelName, const std::string& format = gamesave::kLevelFormat)
{
    AttrHolder tree = AttrHolder::createObject("Level");
    tree.getStringAttribute("Format", true)->setValue(format);
    tree.getStringAttribute("BaseName", true)->setValue("Hollow");
    tree.getStringAttribute("LevelName", true)->setValue(levelName);
    return bytesOf(gamesave::treeToText(tree));
}

std::vector<uint8_t> saveFile(const std::vector<uint8_t>& level)
{
    return gamesave::write({{"level", level}, {"map", std::vector<uint8_t>(5000, 'm')}, {"units", bytesOf("<root/>")}});
}

using TacticSavesTest = FrontEndScreens;

}  // namespace

TEST_F(TacticSavesTest, TheListReadsASavesHeadAndSaysWhyAFileIsNoSaveItCanLoad)
{
    const std::vector<uint8_t> good = saveFile(levelRecord("Ashford.mpa"));
    std::vector<uint8_t> record = saveFile(levelRecord("Ashford.mpa"));
    record[40] ^= 0x20;  // inside the level record
    std::vector<uint8_t> version = good;
    version[4] = 9;
    std::vector<uint8_t> tail = good;
    tail[tail.size() - 100] ^= 1;  // in the map, after the head
    // A first section whose name claims 255 bytes: read into the 26-byte head it would overrun it.
    std::vector<uint8_t> longName(good.begin(), good.begin() + 12);
    longName.push_back(255);
    longName.insert(longName.end(), 300, 'n');
    std::vector<uint8_t> huge = good;
    const uint32_t claim = 0x7FFFFFFF;
    for (int i = 0; i < 4; ++i) huge[18 + i] = uint8_t(claim >> (8 * i));
    const struct {
        const char* file;
        std::vector<uint8_t> bytes;
        const char* reason;  ///< null: listed as loadable
        const wchar_t* description;
    } rows[] = {
        {"good.sav", good, nullptr, nullptr},
        {"other_map.sav", saveFile(levelRecord("Nowhere.mpa")), nullptr, L"Hollow"},
        {"record.sav", record, "IDS_SAVE_DAMAGED", nullptr},
        {"version.sav", version, "IDS_SAVE_OTHER_VERSION", nullptr},
        {"xml.sav", bytesOf("<?xml version=\"1.0\"?><root/>"), "IDS_SAVE_FOREIGN", nullptr},
        {"empty.sav", {}, "IDS_SAVE_FOREIGN", nullptr},
        {"cut.sav", std::vector<uint8_t>(good.begin(), good.begin() + 30), "IDS_SAVE_DAMAGED", nullptr},
        {"huge.sav", huge, "IDS_SAVE_DAMAGED", nullptr},
        {"long_name.sav", longName, "IDS_SAVE_DAMAGED", nullptr},
        {"format.sav", saveFile(levelRecord("Ashford.mpa", "SomethingElse")), "IDS_SAVE_FOREIGN", nullptr},
        {"first_section.sav", gamesave::write({{"map", bytesOf("x")}, {"level", levelRecord("Ashford.mpa")}}), "IDS_SAVE_DAMAGED", nullptr},
        {"tail.sav", tail, nullptr, nullptr},  // only its head is read for the list
    };
    TacticSaves saves;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        plat::writeFile(row.file, row.bytes.data(), row.bytes.size());
        std::wstring description, reason;
        const bool listed = saves.describeSave(row.file, description, reason);
        EXPECT_EQ(listed, row.reason == nullptr) << plat::wideToUtf8(reason);
        if (row.reason) {
            EXPECT_EQ(reason, GetString(row.reason));
        }
        if (listed && row.description) {
            EXPECT_EQ(description, row.description);
        }
        if (listed && !row.description) {
            EXPECT_EQ(description, GetRecordTitle(app->Missions().getMissions().at(0)->id))
                << "a mission's map shows the mission's title";
        }
    }
    std::wstring description, reason;
    EXPECT_FALSE(saves.describeSave("missing.sav", description, reason));
    EXPECT_EQ(reason, GetString("IDS_SAVE_UNREADABLE"));

    // Loading checks the whole file first: a file damaged after its head is refused, nothing started.
    std::wstring error;
    EXPECT_FALSE(saves.loadGame("tail.sav", error));
    EXPECT_EQ(error, GetString("IDS_SAVE_DAMAGED"));
    EXPECT_EQ(app->GetTacticLevel(), nullptr);
}

TEST_F(TacticSavesTest, WithoutABattleOfTheTacticalLevelNothingIsSaved)
{
    TacticSaves saves;
    EXPECT_FALSE(saves.canSave()) << "no level";
    ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));
    app->SetGameMode(GameMode::MenuMission);
    EXPECT_FALSE(saves.canSave()) << "a level that is not the tactical level's";
    std::wstring error;
    EXPECT_FALSE(saves.saveGame("nothing.sav", error));
    EXPECT_EQ(error, GetString("IDS_SAVE_NO_BATTLE"));
    EXPECT_FALSE(plat::fileExists("nothing.sav"));
}
