/** @file BattleSaveTest.cpp A mission's battle in the real game saved through the in-game menu's panel and loaded back
 * from the main menu's and in the battle, field by field, and a save of a missing map refused, driven through the GUI's input. */
#include "FrontEndSupport.h"

#include "app/ShellCVars.h"
#include "core/config/CVar.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "frontend/saves/SaveLoadPanel.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "platform/Files.h"
#include "platform/gfx/Device.h"
#include "support/FreshProcess.h"
#include "tacticlevel/TacticLevelInstall.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/GameSave.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/camera/TLCamera.h"
#include "units/factory/TacticalRegistrations.h"

#include <algorithm>
#include <fstream>

namespace {

/// What a running battle is, field by field, as the player sees it.
struct BattleFields {
    std::string map;
    int state = 0, players = 0, myPlayer = 0, squads = 0;
    std::vector<std::vector<Vector3>> unitsByPlayer;
    Vector3 eye;
    Quaternion orientation;
    float distance = 0;
    bool operator==(const BattleFields&) const = default;
};

BattleFields fieldsOf(CTacticLevel& level)
{
    BattleFields f;
    f.map = level.getLevelName();
    f.state = level.getState();
    f.players = level.getLivePlayerCount();
    f.myPlayer = level.getMyPlayerId();
    f.squads = level.getParts().units->squadCount(-1);
    for (int player = 0; player < 4; ++player) {
        f.unitsByPlayer.emplace_back();
        level.getParts().units->unitPositions(player, false, f.unitsByPlayer.back());
    }
    f.eye = level.getCamera()->getPosition();
    f.orientation = level.getCamera()->getOrientation();
    f.distance = level.getCamera()->distance;
    return f;
}

/// The loaded battle is the saved one: its map, state, players, squads, every man where he stood, the camera.
void expectAsSaved(const BattleFields& loaded, const BattleFields& saved)
{
    EXPECT_EQ(loaded.map, saved.map);
    EXPECT_EQ(loaded.state, saved.state);
    EXPECT_EQ(loaded.players, saved.players);
    EXPECT_EQ(loaded.myPlayer, saved.myPlayer);
    EXPECT_EQ(loaded.squads, saved.squads);
    ASSERT_EQ(loaded.unitsByPlayer.size(), saved.unitsByPlayer.size());
    for (size_t player = 0; player < saved.unitsByPlayer.size(); ++player) {
        SCOPED_TRACE("player " + std::to_string(player));
        ASSERT_EQ(loaded.unitsByPlayer[player].size(), saved.unitsByPlayer[player].size());
        for (size_t i = 0; i < saved.unitsByPlayer[player].size(); ++i)
            EXPECT_LT((loaded.unitsByPlayer[player][i] - saved.unitsByPlayer[player][i]).length(), 0.01f) << "unit " << i;
    }
    EXPECT_LT((loaded.eye - saved.eye).length(), 0.01f);
    EXPECT_EQ(loaded.distance, saved.distance);
}

/**
 * The whole game started as the program starts it (the tactical level, the units and the front end
 * installed), in a game root of the test's own: the checkout's data linked in, no start-up clip.
 */
class BattleSave : public ::testing::Test, public fetest::GuiDriver {
protected:
    CBrenmoor* drivenGame() const override { return app.get(); }
    void TearDown() override
    {
        if (app) app->AllGameDone(0);
        app.reset();
        if (!root.empty()) {
            std::filesystem::current_path(previous);
            std::error_code ec;
            std::filesystem::remove_all(root, ec);
        }
    }
    /// False (nothing started) outside a process of its own: the start-up makes what lives for the process.
    bool startGame()
    {
        previous = std::filesystem::current_path();
        root = previous / ("battlesave_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "data" / "LuaScripts");
        for (const auto& entry : std::filesystem::directory_iterator(std::string(TARNVALE_SOURCE_DIR) + "/data"))
            if (entry.path().filename() != "LuaScripts")
                std::filesystem::create_directory_symlink(entry.path(), root / "data" / entry.path().filename());
        std::ofstream(root / "data" / "LuaScripts" / "init_common.lua") << "-- the test drives the game\n";
        std::ofstream(root / "config.cfg") << "wndModeScreen \"true\"\nstartUpVideo \"false\"\n";
        std::filesystem::current_path(root);
        gfx::keepGLDriverLoaded();
        InstallTacticalUnits();
        InstallFrontEnd();
        app = std::make_unique<CBrenmoor>(L"Tarnvale");
        InstallTacticLevel(*app);
        return app->AllGameInit(StartupArguments{});
    }
    CTacticLevel* battle() const { return dynamic_cast<CTacticLevel*>(app->GetTacticLevel()); }
    /// Frames of 33 ms until the battle's start is set up (at most a minute of them).
    bool runUntilStarted()
    {
        for (int frame = 0; frame < 2000 && battle() && battle()->isStartPending(); ++frame) app->Update(33);
        return battle() && !battle()->isStartPending();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) app->Update(33);
    }

    std::filesystem::path previous, root;
    std::unique_ptr<CBrenmoor> app;
};

}  // namespace

TEST_F(BattleSave, AMissionSavedInTheBattleLoadsFieldByFieldFromTheMainMenuAndInTheBattleAndOneOfAMissingMapIsRefused)
{
    if (!testsupport::inFreshProcess()) {
        EXPECT_EQ(testsupport::rerunCurrentTestAlone(), 0);
        return;
    }
    ASSERT_TRUE(startGame());
    // No fade-in: the battle is ready once its set-up ran.
    shellvars::fadeIn->setFromText("false");
    SelectProfileByName(L"Saver");
    app->Update(1);
    ASSERT_TRUE(app->IsMainMenuVisible());

    click("MainMenuButPlay");
    click("MainMenuButUSSRCampaign");
    click("MainMenuBtnMissionStart");
    ASSERT_TRUE(runUntilStarted());
    frames(20);
    CTacticLevel* level = battle();
    ASSERT_NE(level, nullptr);
    level->getCamera()->lookFrom(Vector3(140, 420, -60), Vector3(120, 300, -90), Vector3(0, 1, 0), true);
    const BattleFields saved = fieldsOf(*level);
    ASSERT_GT(saved.squads, 0) << "the mission has its squads";
    size_t soldiers = 0;
    for (const auto& units : saved.unitsByPlayer) soldiers += units.size();
    ASSERT_GT(soldiers, 0u) << "and its men on the field";

    escape();
    ASSERT_TRUE(shown("GameMenu"));
    click("GameMenuBtnSave");
    ASSERT_TRUE(shown("SaveLoad"));
    click("file_name_saveload");
    type(L"Dawn");
    click("btn_save_saveload");
    const std::string path = CurrentProfile()->getSavePath(L"Dawn");
    ASSERT_TRUE(plat::fileExists(path)) << path;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(plat::readFile(path, bytes));
    std::vector<gamesave::Section> sections;
    std::string why;
    EXPECT_TRUE(gamesave::read(bytes.data(), bytes.size(), sections, why)) << why;
    EXPECT_EQ(fieldsOf(*level), saved) << "saving changes nothing of the battle";

    // The battle goes on, the camera moves away, and the player leaves for the main menu.
    click("GameMenuBtnContinue");
    frames(30);
    level->getCamera()->lookFrom(Vector3(400, 600, 300), Vector3(380, 300, 260), Vector3(0, 1, 0), true);
    EXPECT_NE(fieldsOf(*level), saved);
    escape();
    click("GameMenuBtnExitMenu");
    click("MsgBox/Yes");
    ASSERT_TRUE(app->IsMainMenuVisible());

    click("MainMenuButLoad");
    ASSERT_TRUE(shown("SaveLoad"));
    EXPECT_EQ(element("file_name_saveload")->getCaption(), L"Dawn") << "the newest save is chosen";
    click("btn_load_saveload");
    EXPECT_FALSE(app->IsMainMenuVisible());
    EXPECT_EQ(app->GetGameMode(), GameMode::MenuMission) << "a loaded battle is played as a mission";
    level = battle();
    ASSERT_NE(level, nullptr);
    {
        SCOPED_TRACE("loaded from the main menu");
        expectAsSaved(fieldsOf(*level), saved);
    }

    // The loaded battle plays on; later, in the battle, the in-game menu's panel takes it back to the save in place.
    frames(30);
    level->getCamera()->lookFrom(Vector3(400, 600, 300), Vector3(380, 300, 260), Vector3(0, 1, 0), true);
    ASSERT_NE(fieldsOf(*level), saved);
    escape();
    click("GameMenuBtnLoad");
    ASSERT_TRUE(shown("SaveLoad"));
    EXPECT_FALSE(element("btn_save_saveload")->isVisible());
    EXPECT_EQ(element("file_name_saveload")->getCaption(), L"Dawn");
    click("btn_load_saveload");
    ASSERT_NE(battle(), nullptr);
    {
        SCOPED_TRACE("loaded in the battle");
        expectAsSaved(fieldsOf(*battle()), saved);
    }
    EXPECT_FALSE(app->IsMainMenuVisible());

    // A save whose battle names a map that is not there: from the main menu it is refused with the
    // reason, and the menu comes back.
    escape();
    click("GameMenuBtnExitMenu");
    click("MsgBox/Yes");
    ASSERT_TRUE(app->IsMainMenuVisible());
    ASSERT_FALSE(sections.empty());
    ASSERT_EQ(sections[0].name, "level");
    AttrHolder record = gamesave::textToTree(sections[0].bytes);
    ASSERT_TRUE(record);
    record.getStringAttribute("LevelName", true)->setValue("Nowhere.mpa");
    const std::string text = gamesave::treeToText(record);
    sections[0].bytes.assign(text.begin(), text.end());
    const std::vector<uint8_t> lost = gamesave::write(sections);
    const std::string lostPath = SaveLoadPanel::saveFolder(*CurrentProfile()) + "\\lost.sav";
    ASSERT_TRUE(plat::writeFile(lostPath, lost.data(), lost.size()));
    CurrentProfile()->storeSave(L"Lost", lostPath, L"2026-12-16 07:00", CurrentProfile()->lastSaveTimeKey() + 1);
    click("MainMenuButLoad");
    ASSERT_TRUE(shown("SaveLoad"));
    auto* rows = dynamic_cast<gui_elements::CListBoxGuiElement*>(element("files_list_saveload"));
    ASSERT_NE(rows, nullptr);
    const std::vector<std::wstring>& names = SaveLoadPanel::getInstance()->getRowNames();
    const auto row = std::find(names.begin(), names.end(), L"Lost");
    ASSERT_NE(row, names.end()) << "a save of another map is listed as one this game loads";
    click(rows->getItemElement(int(row - names.begin()))->getName());
    ASSERT_EQ(element("file_name_saveload")->getCaption(), L"Lost");
    click("btn_load_saveload");
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetSpecString("IDS_MISSION_MAP_MISSING", L"Nowhere.mpa", L"", L""));
    click("MsgBox/OK");
    EXPECT_TRUE(app->IsMainMenuVisible());
    EXPECT_EQ(battle(), nullptr);
}
