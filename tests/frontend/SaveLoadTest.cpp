/** @file SaveLoadTest.cpp The save and load panel driven through the GUI's input over a battle whose saves the test writes:
 * saving from the in-game menu and loading from the main menu, the listing of damaged, foreign, missing and outside files,
 * hostile names, default names, overwriting and deleting. */
#include "FrontEndSupport.h"

#include "app/GameSaves.h"
#include "app/shell/ScreenMessage.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "frontend/saves/SaveLoadPanel.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextAreaGuiElement.h"
#include "platform/Files.h"
#include "platform/Text.h"

#include <fstream>
#include <sstream>

namespace {

/// What the stand-in battle holds: a save carries every field.
struct BattleState {
    std::string map;
    int step = 0;
    float cameraX = 0, cameraZ = 0;
    std::vector<std::pair<int, float>> units;  ///< id and health
    bool operator==(const BattleState&) const = default;
};

/**
 * The saves of the stand-in battle: a text file whose first line names the format and the map, then
 * the fields. The panel's side is what is tested; this face only keeps the battle's fields.
 */
struct BattleSaves : GameSaveFace {
    BattleState battle;
    bool running = false;
    std::vector<std::string> looked;  ///< every path the list asked about
    int loads = 0;
    Texts named;  ///< what the face calls its saves now (a battle's unless a test says otherwise)
    Texts texts() const override { return named; }
    bool canSave() const override { return running; }
    bool saveGame(const std::string& path, std::wstring& error) override
    {
        std::ostringstream out;
        out << "BATTLESAVE " << battle.map << "\n" << battle.step << " " << battle.cameraX << " " << battle.cameraZ << " "
            << battle.units.size();
        for (const auto& [id, health] : battle.units) out << " " << id << " " << health;
        const std::string text = out.str();
        if (!plat::writeFile(path, text.data(), text.size())) {
            error = L"disk full";
            return false;
        }
        return true;
    }
    bool describeSave(const std::string& path, std::wstring& description, std::wstring& reason) const override
    {
        const_cast<BattleSaves*>(this)->looked.push_back(path);
        std::string text;
        if (!plat::readFile(path, text)) {
            reason = L"unreadable";
            return false;
        }
        if (text.rfind("BATTLESAVE ", 0) != 0) {
            reason = L"damaged";
            return false;
        }
        description = L"map " + plat::utf8ToWide(text.substr(11, text.find('\n') - 11));
        return true;
    }
    bool loadGame(const std::string& path, std::wstring& error) override
    {
        std::string text;
        std::wstring description, reason;
        if (!describeSave(path, description, reason) || !plat::readFile(path, text)) {
            error = reason;
            return false;
        }
        std::istringstream in(text.substr(11));
        BattleState read;
        size_t count = 0;
        in >> read.map >> read.step >> read.cameraX >> read.cameraZ >> count;
        for (size_t i = 0; i < count && in; ++i) {
            std::pair<int, float> unit;
            in >> unit.first >> unit.second;
            read.units.push_back(unit);
        }
        if (!in) {
            error = L"cut short";
            return false;
        }
        CBrenmoor* app = CBrenmoor::getInstance();
        if (!app || !app->StartTacticLevel(read.map, true)) return false;
        battle = read;
        running = true;
        ++loads;
        return true;
    }
};

class SaveLoad : public fetest::FrontEndScreens {
protected:
    void SetUp() override
    {
        FrontEndScreens::SetUp();
        if (!up) return;
        SetGameSaves(&saves);
        CreateSaveLoadPanel();
        SelectProfileByName(L"Saver");
    }
    void TearDown() override
    {
        DestroySaveLoadPanel();
        SetGameSaves(nullptr);
        FrontEndScreens::TearDown();
    }
    /// A battle runs (the stand-in level) with these fields.
    void startBattle()
    {
        ASSERT_TRUE(app->StartTacticLevel("Meadow.mpa", true));
        app->SetGameMode(GameMode::MenuMission);
        saves.running = true;
        saves.battle = BattleState{"Meadow.mpa", 1200, 14.5f, -88.25f, {{1, 100.0f}, {2, 35.5f}, {7, 0.0f}}};
    }
    gui_elements::CListBoxGuiElement* list()
    {
        return dynamic_cast<gui_elements::CListBoxGuiElement*>(element("files_list_saveload"));
    }
    std::wstring field() { return element("file_name_saveload")->getCaption(); }
    /// A click on the list's row of the item.
    void clickRow(int item, int clicks = 1)
    {
        gui_elements::GuiElement* row = list()->getItemElement(item);
        ASSERT_NE(row, nullptr) << "row " << item;
        click(row->getName(), clicks);
    }
    void typeName(const std::wstring& name)
    {
        click("file_name_saveload");
        type(name, int(field().size()));
    }
    /// Saves the running battle under the name through the in-game menu's panel.
    void saveAs(const std::wstring& name)
    {
        escape();
        ASSERT_TRUE(shown("GameMenu"));
        click("GameMenuBtnSave");
        ASSERT_TRUE(shown("SaveLoad"));
        typeName(name);
        click("btn_save_saveload");
    }
    std::string folder() { return SaveLoadPanel::saveFolder(*CurrentProfile()); }
    BattleSaves saves;
};

}  // namespace

TEST_F(SaveLoad, ABattleSavedFromTheInGameMenuLoadsFromTheMainMenuWithEveryField)
{
    std::unique_ptr<ScreenMessage> own;
    if (!ScreenMessage::getInstance()) own = std::make_unique<ScreenMessage>();
    ScreenMessage& messages = *ScreenMessage::getInstance();
    if (!messages.getEngineDefaultArea()) messages.setEngineDefaultArea(messages.addMessageArea("default", 0.0f, 0.7f));
    startBattle();
    saveAs(L"Dawn");
    EXPECT_FALSE(shown("SaveLoad"));
    EXPECT_TRUE(shown("GameMenu")) << "the menu stays until the player goes back";
    // The panel has closed: a line says the save was written, and under which name, high on the screen where no
    // panel of the game lies (the engine's corner at the left under the middle is the campaign's mini-map panel's).
    ScreenMessage::MessageArea* area = messages.findMessageArea(SaveLoadPanel::kSavedArea);
    ASSERT_NE(area, nullptr);
    EXPECT_LT(area->anchorY, 0.2f);
    ASSERT_FALSE(area->lines.empty());
    EXPECT_EQ(area->lines.front()->text, GetString("IDS_SAVE_DONE") + L" Dawn");
    EXPECT_NE(GetString("IDS_SAVE_DONE"), L"IDS_SAVE_DONE") << "the line has its text";
    const std::string path = CurrentProfile()->getSavePath(L"Dawn");
    EXPECT_EQ(path, folder() + "\\Dawn.sav");
    EXPECT_TRUE(plat::fileExists(path));
    EXPECT_FALSE(CurrentProfile()->getSaveTime(L"Dawn").empty());
    const BattleState saved = saves.battle;
    click("GameMenuBtnContinue");

    // The battle goes on and changes, then the player leaves for the main menu.
    saves.battle.step = 9999;
    saves.battle.units.pop_back();
    escape();
    click("GameMenuBtnExitMenu");
    click("MsgBox/Yes");
    ASSERT_TRUE(app->IsMainMenuVisible());
    saves.running = false;

    click("MainMenuButLoad");
    ASSERT_TRUE(shown("SaveLoad"));
    EXPECT_FALSE(element("btn_save_saveload")->isVisible());
    ASSERT_EQ(list()->getItemCount(), 1);
    const std::wstring caption = list()->getItemCaption(0);
    EXPECT_EQ(caption.rfind(L"Dawn ..", 0), 0u) << plat::wideToUtf8(caption);
    EXPECT_NE(caption.find(L". map Meadow.mpa, "), std::wstring::npos) << plat::wideToUtf8(caption);
    // The dot leader fills the row's width in the row's font, and one dot more would not fit.
    auto* measure = dynamic_cast<gui_elements::TextAreaGuiElement*>(element("SaveLoad/LeaderMeasure"));
    ASSERT_NE(measure, nullptr);
    float width = 0, height = 0, dot = 0;
    measure->measureText(caption, width, height);
    measure->measureText(L".", dot, height);
    EXPECT_LE(width, SaveLoadPanel::kRowWidth);
    EXPECT_GT(width + 2 * dot, SaveLoadPanel::kRowWidth - 2 * dot);
    EXPECT_EQ(field(), L"Dawn") << "the first row is chosen in load mode";
    click("btn_load_saveload");
    EXPECT_EQ(saves.loads, 1);
    EXPECT_EQ(saves.battle, saved) << "loaded back field by field";
    EXPECT_FALSE(app->IsMainMenuVisible());
    EXPECT_EQ(app->GetGameMode(), GameMode::MenuMission) << "a loaded battle is played as a mission";
    EXPECT_EQ(app->GetLevelType(), LEVEL_TACTIC);
    EXPECT_EQ(luaError(), "");
}

TEST_F(SaveLoad, TheListMarksDamagedForeignAndOutsideSavesForgetsMissingOnesAndNeverCrashes)
{
    startBattle();
    saveAs(L"good");
    click("GameMenuBtnContinue");
    UserProfile& profile = *CurrentProfile();
    // Files the player or other programs left: a damaged save, a save whose file is gone, an entry naming a
    // file outside the save folder, an empty file, and a file in the folder no entry names.
    std::ofstream(plat::nativePath(folder() + "\\broken.sav")) << "\x01\x02garbage";
    profile.storeSave(L"broken", folder() + "\\broken.sav", L"yesterday", 10);
    profile.storeSave(L"gone", folder() + "\\gone.sav", L"", 11);
    std::ofstream("outside.sav") << "BATTLESAVE Meadow.mpa\n1 0 0 0";
    profile.storeSave(L"outside", ".\\outside.sav", L"", 12);
    std::ofstream(plat::nativePath(folder() + "\\empty.sav")).close();
    profile.storeSave(L"empty", folder() + "\\empty.sav", L"", 13);
    std::ofstream(plat::nativePath(folder() + "\\stray.sav")) << "BATTLESAVE Meadow.mpa\n1 0 0 0";

    escape();
    click("GameMenuBtnLoad");
    ASSERT_TRUE(shown("SaveLoad"));
    const std::vector<std::wstring> rows = SaveLoadPanel::getInstance()->getRowNames();
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"broken", L"outside", L"empty", L"good"})) << "in the order of saving";
    EXPECT_FALSE(profile.hasSave(L"gone")) << "a save whose file is gone leaves the index";
    const struct {
        int row;
        bool damaged;
        const wchar_t* reason;
    } marks[] = {{0, true, L"damaged, yesterday"}, {1, true, nullptr}, {2, true, L"damaged"}, {3, false, nullptr}};
    for (const auto& mark : marks) {
        EXPECT_EQ(list()->getItemUserData(mark.row) == SaveLoadPanel::kDamagedRow, mark.damaged) << mark.row;
        if (mark.reason) {
            EXPECT_NE(list()->getItemCaption(mark.row).find(mark.reason), std::wstring::npos)
                << plat::wideToUtf8(list()->getItemCaption(mark.row));
        }
    }
    EXPECT_NE(list()->getItemCaption(1).find(GetString("IDS_SAVE_OUTSIDE_FOLDER")), std::wstring::npos);
    for (const std::string& path : saves.looked) EXPECT_EQ(path.find("outside"), std::string::npos) << "a file outside is never read";

    // Choosing a damaged save says why and the battle goes on unchanged.
    const BattleState before = saves.battle;
    clickRow(0);
    EXPECT_EQ(field(), L"broken");
    click("btn_load_saveload");
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), L"damaged");
    click("MsgBox/OK");
    EXPECT_EQ(saves.loads, 0);
    EXPECT_EQ(saves.battle, before);
    EXPECT_EQ(app->GetLevelType(), LEVEL_TACTIC);

    // Deleting the outside entry forgets it but leaves the file where it is.
    click("GameMenuBtnLoad");
    clickRow(1);
    EXPECT_TRUE(element("btn_delete_saveload")->isEnabled()) << "a row is chosen";
    click("btn_delete_saveload");
    click("MsgBox/Yes");
    EXPECT_FALSE(profile.hasSave(L"outside"));
    EXPECT_TRUE(std::filesystem::exists("outside.sav"));
    EXPECT_TRUE(std::filesystem::exists(plat::nativePath(folder() + "\\stray.sav"))) << "a file no entry names is left alone";
    EXPECT_EQ(luaError(), "");
}

TEST_F(SaveLoad, HostileNamesAreRefusedAndOthersBecomeSafeFileNamesOfTheirOwn)
{
    startBattle();
    const struct {
        const wchar_t* typed;
        const char* file;  ///< null: refused with a box
    } rows[] = {
        {L"../../up", nullptr}, {L"a\\b", nullptr}, {L"c:d", nullptr}, {L"...", nullptr}, {L"tab\there", nullptr},
        {L"Bob", "Bob.sav"},    {L"bob", "bob1.sav"}, {L"x.", "x.sav"},  {L".hidden", "hidden.sav"},
        {L"Überfahrt", "Überfahrt.sav"},
    };
    for (const auto& row : rows) {
        saveAs(row.typed);
        if (!row.file) {
            ASSERT_TRUE(MsgBoxOpen) << plat::wideToUtf8(row.typed);
            EXPECT_EQ(GetMsgBoxText(), GetString("IDS_SAVE_NAME_BAD"));
            click("MsgBox/OK");
            EXPECT_TRUE(shown("SaveLoad")) << "the panel stays open for another name";
            EXPECT_FALSE(CurrentProfile()->hasSave(row.typed));
            click("btn_cancel_saveload");
        } else {
            EXPECT_FALSE(MsgBoxOpen) << plat::wideToUtf8(row.typed);
            EXPECT_EQ(CurrentProfile()->getSavePath(row.typed), folder() + "\\" + row.file);
            EXPECT_TRUE(plat::fileExists(folder() + "\\" + row.file));
        }
        click("GameMenuBtnContinue");
    }
    EXPECT_TRUE(std::filesystem::is_empty("save/Saver") == false);
    for (const auto& entry : std::filesystem::directory_iterator("save"))
        EXPECT_TRUE(entry.is_directory()) << "nothing was written beside the profiles: " << entry.path();
    EXPECT_FALSE(std::filesystem::exists("up.sav"));
    // The name field takes 20 characters at most.
    escape();
    click("GameMenuBtnSave");
    typeName(L"abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(field(), L"abcdefghijklmnopqrst");
}

TEST_F(SaveLoad, AnEmptyNameGetsTheNextFreeDefaultNameAndATakenOneAsksBeforeItIsOverwritten)
{
    startBattle();
    const std::wstring stem = GetString("IDS_SAVE_NAME_TEMPLATE");
    for (const wchar_t* n : {L"1", L"2", L"10"}) {
        saveAs(stem + n);
        click("GameMenuBtnContinue");
    }
    escape();
    click("GameMenuBtnSave");
    click("btn_save_saveload");
    EXPECT_TRUE(shown("SaveLoad")) << "the panel stays open with the default name";
    EXPECT_EQ(field(), stem + L"3") << "text order puts 10 before 2: the last is 2";
    click("btn_cancel_saveload");
    click("GameMenuBtnContinue");
    saveAs(stem + L"9");
    click("GameMenuBtnContinue");
    escape();
    click("GameMenuBtnSave");
    click("btn_save_saveload");
    EXPECT_EQ(field(), stem + L"11") << "9 is the last in text order, and 10 is taken";
    click("btn_cancel_saveload");
    click("GameMenuBtnContinue");

    // A taken name asks first; Yes writes the battle of now over it, under the one entry.
    saves.battle.step = 4242;
    saveAs(stem + L"2");
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_OVERWRITE_SAVE"));
    click("MsgBox/Yes");
    std::string text;
    ASSERT_TRUE(plat::readFile(CurrentProfile()->getSavePath(stem + L"2"), text));
    EXPECT_NE(text.find("\n4242 "), std::string::npos);
    std::vector<std::wstring> names;
    CurrentProfile()->listSaves(names);
    EXPECT_EQ(std::count(names.begin(), names.end(), stem + L"2"), 1);
    EXPECT_EQ(names.back(), stem + L"2") << "the overwritten save is the newest";
    EXPECT_EQ(luaError(), "");
}

// The menu and the panel are captioned by what the face saves when they open, and take the battle's texts back after
// another's: the same panel saves a battle and a campaign in one game.
TEST_F(SaveLoad, TheMenuAndThePanelSayWhatTheFaceSavesEachTimeTheyOpen)
{
    startBattle();
    saveAs(L"kept");
    click("GameMenuBtnContinue");
    // The campaign's texts, in the order the face's fields stand.
    const GameSaveFace::Texts campaign{"IDS_SL_GAME_MENU_SAVE", "IDS_SL_GAME_MENU_LOAD", "IDS_SL_SAVELOAD_TITLE",
                                       "IDS_SL_OVERWRITE_SAVE", "IDS_SL_DELETE_SAVE", "IDS_SL_SAVE_NAME_TEMPLATE"};
    for (const GameSaveFace::Texts& texts : {campaign, GameSaveFace::Texts{}}) {
        saves.named = texts;
        const std::string which = texts.menuSave;
        escape();
        EXPECT_EQ(element("GameMenuBtnSave")->getCaption(), GetString(texts.menuSave)) << which;
        EXPECT_EQ(element("GameMenuBtnLoad")->getCaption(), GetString(texts.menuLoad)) << which;
        click("GameMenuBtnSave");
        EXPECT_EQ(element("SaveLoadTitle")->getCaption(), GetString(texts.panelTitle)) << which;
        click("btn_save_saveload");
        EXPECT_EQ(field(), GetString(texts.nameStem) + L"1") << which;
        typeName(L"kept");
        click("btn_save_saveload");
        ASSERT_TRUE(MsgBoxOpen) << which;
        EXPECT_EQ(GetMsgBoxText(), GetString(texts.overwrite)) << which;
        click("MsgBox/No");
        click("GameMenuBtnSave");
        clickRow(0);
        click("btn_delete_saveload");
        ASSERT_TRUE(MsgBoxOpen) << which;
        EXPECT_EQ(GetMsgBoxText(), GetString(texts.remove)) << which;
        click("MsgBox/No");
        click("btn_cancel_saveload");
        click("GameMenuBtnContinue");
    }
    EXPECT_TRUE(CurrentProfile()->hasSave(L"kept"));
    EXPECT_EQ(luaError(), "");
}

TEST_F(SaveLoad, ADoubleClickActsByTheModeAndDeletingTakesTheSaveNamedInTheField)
{
    startBattle();
    saveAs(L"alpha");
    click("GameMenuBtnContinue");
    saveAs(L"beta");
    click("GameMenuBtnContinue");
    // Save mode: a double click on a row saves under its name, asking first.
    escape();
    click("GameMenuBtnSave");
    clickRow(0, 2);
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_OVERWRITE_SAVE"));
    click("MsgBox/No");

    // Delete with an empty field does nothing; the question's Yes deletes the save named in the field.
    click("GameMenuBtnSave");
    EXPECT_FALSE(element("btn_delete_saveload")->isEnabled()) << "no row chosen yet";
    list()->selectItem(0);
    scripts->doString("SAVELOAD:delete_save()");
    EXPECT_TRUE(CurrentProfile()->hasSave(L"alpha")) << "the field is empty";
    typeName(L"beta");
    EXPECT_EQ(scripts->doString("SAVELOAD:delete_save()"), 0) << luaError();
    EXPECT_FALSE(CurrentProfile()->hasSave(L"beta")) << "the field's name, not the selected row";
    EXPECT_TRUE(CurrentProfile()->hasSave(L"alpha"));
    EXPECT_FALSE(plat::fileExists(folder() + "\\beta.sav"));
    click("btn_cancel_saveload");

    // Load mode: a double click loads the row.
    click("GameMenuBtnLoad");
    saves.battle.step = 1;
    clickRow(0, 2);
    EXPECT_EQ(saves.loads, 1);
    EXPECT_EQ(saves.battle.step, 1200);
    EXPECT_FALSE(shown("GameMenu")) << "back in the loaded battle";
    // Escape leaves an open panel as its cancel does.
    escape();
    click("GameMenuBtnLoad");
    escape();
    EXPECT_FALSE(shown("SaveLoad"));
    EXPECT_TRUE(shown("GameMenu"));
    EXPECT_EQ(luaError(), "");
}

TEST_F(SaveLoad, WithoutABattleToSaveTheSaveButtonIsOffAndWithoutALevelFaceNothingLoads)
{
    startBattle();
    saves.running = false;
    escape();
    EXPECT_FALSE(element("GameMenuBtnSave")->isEnabled());
    click("GameMenuBtnContinue");
    saves.running = true;
    saveAs(L"kept");
    click("GameMenuBtnContinue");
    // With no level that reads saves, a listed save cannot be loaded and says so.
    SetGameSaves(nullptr);
    escape();
    click("GameMenuBtnLoad");
    ASSERT_EQ(list()->getItemCount(), 1);
    EXPECT_EQ(list()->getItemUserData(0), SaveLoadPanel::kDamagedRow);
    click("btn_load_saveload");
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_SAVE_NOT_LOADABLE"));
    click("MsgBox/OK");
    EXPECT_TRUE(CurrentProfile()->hasSave(L"kept")) << "nothing was lost";
}
