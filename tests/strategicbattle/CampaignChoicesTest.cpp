// The campaign as the player starts and saves it, headless: the nation and the difficulty chosen in the main menu's
// campaign box, the saves of a campaign led by another nation, and the saves of a battle fought for the campaign.
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/battles/windows/SLBattleStatsDlg.h"
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/gui/SLMiddlePanel.h"
#include "StrategicLevel/gui/panels/CSLMainBar.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameSaves.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/text/StringTable.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/menus/MainMenu.h"
#include "frontend/menus/MenuDialogs.h"
#include "frontend/profiles/CurrentProfile.h"
#include "frontend/profiles/UserProfile.h"
#include "gui/GuiEvents.h"
#include "gui/hypertext/HyperTextGuiElement.h"
#include "gui/hypertext/HyperTextWidgets.h"
#include "gui/overlays/Overlay.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/keycodes.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/GameSave.h"
#include "tacticlevel/level/LevelShell.h"
#include "units/core/TLBaseUnit.h"

#include "CampaignGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <zlib.h>

using namespace campaigngame;

namespace {

StrategicSession* runningSession(CBrenmoor& app)
{
    auto* level = dynamic_cast<CStrategicLevel*>(app.GetStrategicLevel());
    return level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
}

void press(gui_elements::ActionListener& target, const char* command)
{
    ActionEvent event;
    event.command = command;
    target.actionPerformed(&event);
}

/// Selects the row of `key` in the combo box `element`, whose rows are `keys`; false when it is not offered.
bool choose(const char* element, const std::vector<std::string>& keys, const std::string& key)
{
    auto* list = dynamic_cast<gui_elements::CComboBoxGuiElement*>(FrontEndElement(element));
    const auto at = std::find(keys.begin(), keys.end(), key);
    if (!list || at == keys.end()) return false;
    list->selectItem(int(at - keys.begin()));
    return true;
}

/// What a research costs the player `name` in the running campaign.
int printingCost(const std::string& name)
{
    const int id = SLPlayersManager::getInstance()->getPlayerIdByName(name);
    const SLScience* science = SLSciences::scienceOf(id);
    const SLTech* tech = science ? science->getTech("Tech_Printing") : nullptr;
    return tech ? science->getTechCost(*tech) : -1;
}

/// The attack the battle-save tests fight: Alvenia's general with three companies on a Borovian city held by two.
struct HandedOverAttack {
    StrategicSession* session = nullptr;
    int alvenia = -1, borovia = -1, city = -1, general = -1;
    CTacticLevel* battle = nullptr;
    int ours = -1, theirs = -1;  ///< the sides' tactical players
};

/// Started as the player starts it (Play, then the campaign's button in the box), the attack handed to the
/// tactical level through the pre-battle dialog, and its fight begun (Enter ends the deployment).
void handOverAttack(Game& game, HandedOverAttack& out)
{
    ASSERT_NE(MainMenu::getInstance(), nullptr);
    press(*MainMenu::getInstance(), "MainMenuButPlay");
    press(MainMenu::getInstance()->getCampaignDialog(), "MainMenuButStrategicCampaign");
    StrategicSession* session = runningSession(*game.app);
    ASSERT_NE(session, nullptr);
    CBattleManager& battles = *session->getBattles();
    CampaignAttack sides;
    ASSERT_TRUE(armAttack(*session, sides));
    const int alvenia = sides.alvenia, borovia = sides.borovia, city = sides.city;
    SLPerson* general = session->getPersons()->getPerson(sides.general);
    SLBattlesFace::get().attackCity(city, general->getId(), false, false, false);
    ASSERT_NE(battles.getDialog(), nullptr);
    press(*battles.getDialog(), "sl_battle_start_btn");
    ASSERT_TRUE(game.host->isBattleRunning());
    CTacticLevel* battle = CTacticLevel::getInstance();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(game.runUntil([&] { return battle->isArrangeMode(); }, 400))
        << "no arrange mode: state " << battle->getState() << " set up " << battle->isStartSetUp() << " paused " << game.app->isPaused()
        << " menu " << game.app->IsMainMenuVisible() << " modal " << game.app->IsModalOverlayActive();
    input_events::KeyEvent enter = typedKey(DIK_RETURN);
    game.app->GetPlayedLevel()->onKey(enter);
    game.runUntil([] { return false; }, 5);
    out = {session, alvenia, borovia, city, general->getId(), battle, battle->getPlayerIdByStrategicId(alvenia),
           battle->getPlayerIdByStrategicId(borovia)};
    ASSERT_EQ(squadsOfPlayer(out.ours).size(), 3u);
}

/// The defenders fall, and the battle runs to its end (its box's OK pressed) and back to the campaign.
bool finishWithTheDefendersFallen(Game& game, int theirs)
{
    TLUnitManager::getInstance()->killAllUnits(theirs, false);
    return game.runUntil(
        [&] {
            if (MsgBoxOpen) PressMsgBoxButton("MsgBox/OK");
            return game.app->GetTacticLevel() == nullptr;
        },
        3000);
}

/// What a finished battle leaves of the attack: who won, who holds the city, the army and its general.
struct AttackOutcome {
    int winner = -2, cityOwner = -2, squads = -1;
    std::vector<float> health;  ///< every man of the army, squad by squad
    float armyExperience = -1.0f;
    int generalExperience = -1;
};

AttackOutcome outcomeOf(StrategicSession& session, const HandedOverAttack& attack)
{
    AttackOutcome out;
    out.winner = session.getBattles()->getLastResult().getWinnerPlayer();
    out.cityOwner = SLCityFace::get().getCityOwner(attack.city);
    SLPerson* general = session.getPersons()->getPerson(attack.general);
    SLArmy* army = general ? session.getArmies()->findArmy(SLArmyRef::person(attack.general), false) : nullptr;
    if (!army) return out;
    out.squads = army->getSquadCount();
    for (const SLSquad* squad : army->getSquads().getGroup(0))
        for (const SLUnitState* man : squad->units()) out.health.push_back(man->Health);
    out.armyExperience = army->getAverageExperience();
    out.generalExperience = general->getAbilities().getExperience();
    return out;
}

/// The message log the middle panel shows while nothing is selected has `word` among its words.
bool messageLogShows(const std::wstring& word)
{
    const auto* log = dynamic_cast<const gui_elements::HyperTextGuiElement*>(FrontEndElement("sl_game_msg_log_ht"));
    if (!log) return false;
    for (const gui_elements::ht_elem::HTBaseWidget* widget : log->getWidgets())
        if (const auto* text = dynamic_cast<const gui_elements::ht_elem::HTTextWidget*>(widget); text && text->text.find(word) != std::wstring::npos)
            return true;
    return false;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(plat::readFile(path, bytes)) << path;
    return bytes;
}

/// A campaign's save image with `from` in its text made `to`, its length and checksum made to agree: a campaign the
/// game reads as whole.
std::vector<uint8_t> rewrittenImage(std::vector<uint8_t> image, const std::string& from, const std::string& to)
{
    std::string text(image.begin() + 16, image.end());
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    const uint32_t length = uint32_t(text.size()), crc = uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
    image.resize(16);
    for (int i = 0; i < 4; ++i) image[size_t(8 + i)] = uint8_t(length >> (8 * i)), image[size_t(12 + i)] = uint8_t(crc >> (8 * i));
    image.insert(image.end(), text.begin(), text.end());
    return image;
}

/// The battle's save with its campaign's image rewritten so.
std::vector<uint8_t> withCampaignText(std::vector<gamesave::Section> sections, const std::string& from, const std::string& to)
{
    for (gamesave::Section& section : sections)
        if (section.name == StrategicBattleHost::kCampaignSection) section.bytes = rewrittenImage(section.bytes, from, to);
    return gamesave::write(sections);
}

/// One attacking squad killed and a man of another wounded, the battle then run a little; the wounded man.
TLBaseUnit* woundTheAttackers(Game& game, const HandedOverAttack& attack)
{
    std::vector<TLBaseSquad*> attackers = squadsOfPlayer(attack.ours);
    if (attackers.size() < 2 || attackers[1]->getUnitCount() < 2) {
        ADD_FAILURE() << "the attackers have no two squads of men";
        return nullptr;
    }
    for (int i = 0; i < attackers[0]->getUnitCount(); ++i) attackers[0]->getUnit(i)->kill(true);
    TLBaseUnit* wounded = attackers[1]->getUnit(1);
    wounded->setHealth(wounded->getHealth() * 0.4f);
    game.runUntil([] { return false; }, 2);
    return wounded;
}

/// The program with the campaign's attack handed over to its battle, its attackers wounded (woundTheAttackers), and the
/// fight saved as "Saves/fight.sav"; the log is watched from the save on.
struct SavedFight {
    GameRoot root;
    Game game{true};
    std::optional<CVarOverride> cityRadius;
    HandedOverAttack attack;
    TLBaseUnit* wounded = nullptr;
    float woundedHealth = 0.0f;
    std::optional<LogCapture> log;
    uint64_t campaignState = 0;

    void start()
    {
        ASSERT_TRUE(game.start());
        SelectProfileByName(L"Tester");
        cvars::d_grPerf->setFromText("true");
        cityRadius.emplace("ai_slCityFishRad", "60");
        game.app->Update(1);
        handOverAttack(game, attack);
        if (testing::Test::HasFatalFailure()) return;
        wounded = woundTheAttackers(game, attack);
        ASSERT_NE(wounded, nullptr);
        woundedHealth = wounded->getHealth();
        std::filesystem::create_directories("Saves");
        log.emplace();
        std::wstring error;
        ASSERT_TRUE(CurrentGameSaves().saveGame("Saves/fight.sav", error)) << plat::wideToUtf8(error);
        campaignState = attack.session->stateHash();
    }
};

}  // namespace

TEST(CampaignStart, TheCampaignBoxStartsTheChosenNationAtTheChosenDifficultyAndItsSavesLoadLedByIt)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game(true);
    ASSERT_TRUE(game.start());
    SelectProfileByName(L"Tester");  // the player, whose profile keeps his options
    cvars::d_grPerf->setFromText("true");
    game.app->Update(1);
    MainMenu* menu = MainMenu::getInstance();
    ASSERT_NE(menu, nullptr);
    MainMenuCampaign& box = menu->getCampaignDialog();
    // Play opens the box; its strategic campaign's button starts the campaign as the box stands then.
    const auto openBox = [&] {
        if (!game.app->IsMainMenuVisible()) {
            game.app->ShowMainMenu(false);
            game.runUntil([] { return false; }, 2);
        }
        press(*menu, "MainMenuButPlay");
        return box.getOverlay() && box.getOverlay()->isVisible();
    };

    ASSERT_TRUE(openBox());
    EXPECT_EQ(box.getNations(), (std::vector<std::string>{"Alvenia", "Borovia", "Carsland", "Dravenna"}))
        << "the campaign's playable nations, its own first";
    EXPECT_EQ(box.getDifficulties(),
              (std::vector<std::string>{"OptionsDifficulty_Easy", "OptionsDifficulty_Normal", "OptionsDifficulty_Hard"}));
    EXPECT_EQ(box.getChosenNation(), "Alvenia") << "untouched, the box starts what it always started";
    EXPECT_EQ(box.getChosenDifficulty(), game.app->DifficultyText());
    press(box, "MainMenuButStrategicCampaign");
    ASSERT_NE(runningSession(*game.app), nullptr);
    SLPlayersManager* players = SLPlayersManager::getInstance();
    EXPECT_EQ(players->getMyPlayerId(), players->getPlayerIdByName("Alvenia"));
    EXPECT_EQ(game.app->DifficultyText(), "OptionsDifficulty_Easy");
    const int alveniaLeading = printingCost("Alvenia"), boroviaAside = printingCost("Borovia");
    ASSERT_GT(alveniaLeading, 0);
    ASSERT_GT(boroviaAside, 0);

    // Another nation at another difficulty: it is the player's, and his prices are the harder ones.
    ASSERT_TRUE(openBox());
    ASSERT_TRUE(choose("MainMenuCampaignNationCombo", box.getNations(), "Borovia"));
    ASSERT_TRUE(choose("MainMenuCampaignDifficultyCombo", box.getDifficulties(), "OptionsDifficulty_Hard"));
    press(box, "MainMenuButStrategicCampaign");
    StrategicSession* session = runningSession(*game.app);
    ASSERT_NE(session, nullptr);
    players = SLPlayersManager::getInstance();
    const int borovia = players->getPlayerIdByName("Borovia");
    EXPECT_EQ(players->getMyPlayerId(), borovia);
    EXPECT_EQ(session->getCampaign().localNation, "Borovia");
    EXPECT_EQ(game.app->DifficultyText(), "OptionsDifficulty_Hard");
    ASSERT_NE(CurrentProfile(), nullptr);
    EXPECT_EQ(CurrentProfile()->getString("DifLevel", ""), "OptionsDifficulty_Hard") << "the profile keeps the difficulty";
    // Hard costs the player 1.25 of the plain price, easy 0.8 of it; the nations aside pay it plain.
    EXPECT_NEAR(double(printingCost("Borovia")) / boroviaAside, 1.25, 0.02);
    EXPECT_NEAR(double(alveniaLeading) / printingCost("Alvenia"), 0.8, 0.02);

    // A save of Borovia's game loads into Borovia's campaign alone: from the main menu it starts led by Borovia.
    std::filesystem::create_directories("Saves");
    GameSaveFace& saves = CurrentGameSaves();
    std::wstring error;
    game.runUntil([] { return false; }, 3);
    // A message of this game alone, which the start of no campaign posts.
    ASSERT_NE(PostGameMessage(8, "IDS_MSG_DischargePerson", {{"person", L"Halvorsen", ""}, {"nation", L"Borovia", ""}}), nullptr);
    ASSERT_TRUE(saves.saveGame("Saves/borovia.sav", error)) << plat::wideToUtf8(error);
    const uint64_t saved = session->stateHash();

    // The box chooses the difficulty it was left at, and the campaign's own nation again.
    ASSERT_TRUE(openBox());
    EXPECT_EQ(box.getChosenDifficulty(), "OptionsDifficulty_Hard");
    EXPECT_EQ(box.getChosenNation(), "Alvenia");
    press(box, "MainMenuButStrategicCampaign");
    session = runningSession(*game.app);
    ASSERT_NE(session, nullptr);
    game.runUntil([] { return false; }, 3);
    const uint64_t alvenias = session->stateHash();
    LogCapture log;
    EXPECT_FALSE(saves.loadGame("Saves/borovia.sav", error));
    EXPECT_EQ(error, GetString("IDS_SL_SAVE_OTHER_NATION"));
    EXPECT_EQ(runningSession(*game.app), session);
    EXPECT_EQ(session->stateHash(), alvenias) << "Alvenia's campaign runs on as it was";
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();

    // Played at another difficulty since, the save loaded from the main menu starts its campaign at its own again:
    // the game's and the profile's from then on, and the player's prices the harder ones again.
    ASSERT_TRUE(openBox());
    ASSERT_TRUE(choose("MainMenuCampaignDifficultyCombo", box.getDifficulties(), "OptionsDifficulty_Easy"));
    press(box, "MainMenuButStrategicCampaign");
    ASSERT_NE(runningSession(*game.app), nullptr);
    ASSERT_EQ(game.app->DifficultyText(), "OptionsDifficulty_Easy");
    game.app->ShowMainMenu(false);
    game.runUntil([] { return false; }, 2);
    ASSERT_EQ(game.app->GetStrategicLevel(), nullptr);
    ASSERT_TRUE(saves.loadGame("Saves/borovia.sav", error)) << plat::wideToUtf8(error);
    session = runningSession(*game.app);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->getCampaign().localNation, "Borovia");
    EXPECT_EQ(SLPlayersManager::getInstance()->getMyPlayerId(), borovia);
    EXPECT_EQ(session->stateHash(), saved);
    EXPECT_EQ(session->getDifficulty(), "OptionsDifficulty_Hard");
    EXPECT_EQ(game.app->DifficultyText(), "OptionsDifficulty_Hard");
    EXPECT_EQ(CurrentProfile()->getString("DifLevel", ""), "OptionsDifficulty_Hard");
    EXPECT_NEAR(double(printingCost("Borovia")) / boroviaAside, 1.25, 0.02);
    // The menu goes as the save panel's Load leaves it. The game comes back paused, its days standing for more
    // frames than one takes, and without the messages' panel the campaign's start opened on its own first
    // messages; the log, opened, shows the save's.
    MainMenu::getInstance()->show(false, true, false);
    const int day = CStrategicLevel::getInstance()->getDayNumber();
    game.runUntil([] { return false; }, 150);
    EXPECT_TRUE(game.app->isPaused());
    EXPECT_FALSE(game.app->IsModalOverlayActive()) << "the pause is the game's own, not a box's over it";
    EXPECT_EQ(CStrategicLevel::getInstance()->getDayNumber(), day);
    ASSERT_NE(CSLMainBar::getInstance(), nullptr);
    EXPECT_TRUE(CSLMainBar::getInstance()->isStopSelected()) << "the main bar shows the days running";
    SLMiddlePanel* middle = SLMiddlePanel::getInstance();
    ASSERT_NE(middle, nullptr);
    EXPECT_TRUE(middle->hasPanelFlag(CBaseHideShowPanel::HSP_COLLAPSED)) << "the messages' panel is open";
    EXPECT_EQ(middle->getCurrentKind(), uint32_t(SLMiddlePanel::KindLog));
    EXPECT_TRUE(messageLogShows(L"Halvorsen")) << "the log shows the start's messages, not the save's";

    // A nation the campaign does not let the player lead starts nothing.
    game.app->ShowMainMenu(false);
    game.runUntil([] { return false; }, 2);
    CVar_Find("sl_startNation")->setString("Rebel");
    EXPECT_FALSE(game.app->StartStrategicGame(L""));
    EXPECT_TRUE(log.contains("does not let the player lead \"Rebel\"", "ERROR"));
    EXPECT_EQ(CVar_Find("sl_startNation")->getString(), "") << "each start chooses its own nation";
}

// A campaign save the game cannot take, loaded from the main menu, is refused before a campaign starts for it or
// after the one started for it refuses it: the menu stays, and the difficulty and the profile's keep what they were.
TEST(CampaignStart, ASaveThatCannotLoadFromTheMainMenuLeavesTheMenuAndTheDifficultyAsTheyWere)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game(true);
    ASSERT_TRUE(game.start());
    SelectProfileByName(L"Tester");
    cvars::d_grPerf->setFromText("true");
    game.app->Update(1);
    ASSERT_TRUE(game.startCampaign());
    game.runUntil([] { return false; }, 3);
    std::filesystem::create_directories("Saves");
    GameSaveFace& saves = CurrentGameSaves();
    std::wstring error;
    ASSERT_NE(runningSession(*game.app), nullptr);
    ASSERT_TRUE(runningSession(*game.app)->saveToFile("Saves/good.sav", error)) << plat::wideToUtf8(error);
    const std::vector<uint8_t> good = fileBytes("Saves/good.sav");
    const std::string played = game.app->DifficultyText();
    ASSERT_NE(CurrentProfile(), nullptr);
    const std::string kept = CurrentProfile()->getString("DifLevel", "");
    game.app->ShowMainMenu(false);
    game.runUntil([] { return false; }, 2);
    ASSERT_EQ(game.app->GetStrategicLevel(), nullptr);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* key;
    } cases[] = {
        {"a difficulty the game does not have",
         rewrittenImage(good, "value=\"" + played + "\"", "value=\"OptionsDifficulty_Nightmare\""), "IDS_SL_SAVE_UNKNOWN_DIFFICULTY"},
        {"a local player it does not hold", rewrittenImage(good, "name=\"MyPlayerId\" value=\"0\"", "name=\"MyPlayerId\" value=\"9\""),
         "IDS_SL_SAVE_DAMAGED"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(plat::writeFile("Saves/bad.sav", row.bytes.data(), row.bytes.size()));
        error.clear();
        EXPECT_FALSE(saves.loadGame("Saves/bad.sav", error));
        EXPECT_EQ(error, GetString(row.key));
        game.runUntil([] { return false; }, 2);
        EXPECT_EQ(game.app->GetStrategicLevel(), nullptr) << "no campaign runs";
        EXPECT_TRUE(game.app->IsMainMenuVisible());
        EXPECT_EQ(game.app->DifficultyText(), played);
        EXPECT_EQ(CurrentProfile()->getString("DifLevel", ""), kept);
    }
    ASSERT_TRUE(saves.loadGame("Saves/good.sav", error)) << plat::wideToUtf8(error);
    EXPECT_NE(runningSession(*game.app), nullptr);
}

// A battle fought for the campaign stands for the campaign's armies: a save of it alone could never hand its result
// back, and a saved battle loaded over it would take the armies off the field. The in-game menu's save writes the
// battle with its campaign; a plain battle's save is refused with a word to the player, and the battle goes on and
// comes back to the campaign as it would have.
TEST(CampaignBattleSaves, ABattleOfTheCampaignIsNotSavedAloneNorLoadedOverAndItsResultStillComesBack)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game(true);
    ASSERT_TRUE(game.start());
    SelectProfileByName(L"Tester");  // the player, whose profile keeps his options
    cvars::d_grPerf->setFromText("true");
    CVarOverride cityRadius("ai_slCityFishRad", "60");
    game.app->Update(1);
    HandedOverAttack attack;
    handOverAttack(game, attack);
    if (HasFatalFailure()) return;
    StrategicSession* session = attack.session;
    CBattleManager& battles = *session->getBattles();
    CTacticLevel* battle = attack.battle;
    const int ours = attack.ours, theirs = attack.theirs;
    SLArmy* army = session->getArmies()->findArmy(SLArmyRef::person(attack.general), false);
    ASSERT_NE(army, nullptr);

    // The file of this very battle, as a game that saved it alone wrote it, and the in-game menu's save.
    std::filesystem::create_directories("Saves");
    LevelShell::strategicBattle() = false;
    const bool written = battle->saveGame("Saves/this-battle.sav", nullptr);
    LevelShell::strategicBattle() = true;
    ASSERT_TRUE(written);
    GameSaveFace& saves = CurrentGameSaves();
    LogCapture log;
    std::wstring error;
    EXPECT_TRUE(saves.canSave());
    std::wstring unsavedAlone;
    EXPECT_FALSE(battle->saveGame("Saves/alone.sav", &unsavedAlone)) << "the level alone still writes no campaign's battle";
    EXPECT_EQ(unsavedAlone, GetString("IDS_SAVE_CAMPAIGN_BATTLE"));
    EXPECT_FALSE(plat::fileExists("Saves/alone.sav"));
    EXPECT_TRUE(saves.saveGame("Saves/with-campaign.sav", error)) << plat::wideToUtf8(error);
    std::vector<gamesave::Section> sections;
    std::string why;
    const std::vector<uint8_t> withCampaign = fileBytes("Saves/with-campaign.sav");
    ASSERT_TRUE(gamesave::read(withCampaign.data(), withCampaign.size(), sections, why)) << why;
    ASSERT_GE(sections.size(), 3u);
    EXPECT_EQ(sections.front().name, "level") << "the battle's own sections first, as a plain battle's save";
    EXPECT_NE(gamesave::find(sections, StrategicBattleHost::kCampaignSection), nullptr);
    EXPECT_NE(gamesave::find(sections, StrategicBattleHost::kHandoverSection), nullptr);
    error.clear();
    EXPECT_FALSE(saves.loadGame("Saves/this-battle.sav", error));
    EXPECT_EQ(error, GetString("IDS_LOAD_IN_CAMPAIGN_BATTLE"));
    EXPECT_EQ(CTacticLevel::getInstance(), battle) << "the battle goes on";
    EXPECT_TRUE(game.host->isBattleRunning());
    EXPECT_EQ(battles.getState(), CBattleManager::TacticalPrepared);
    EXPECT_EQ(squadsOfPlayer(ours).size(), 3u) << "the campaign's squads stay on the field";

    // Fought out: one squad of the attackers falls with the defenders, and the campaign takes that back.
    std::vector<TLBaseSquad*> attackers = squadsOfPlayer(ours);
    for (int i = 0; i < attackers[0]->getUnitCount(); ++i) attackers[0]->getUnit(i)->kill(true);
    // The battle's end waits for the player's OK in its box.
    ASSERT_TRUE(finishWithTheDefendersFallen(game, theirs)) << "the battle never ended";
    EXPECT_EQ(battles.getState(), CBattleManager::Idle);
    EXPECT_EQ(battles.getLastResult().getWinnerPlayer(), attack.alvenia);
    EXPECT_EQ(SLCityFace::get().getCityOwner(attack.city), attack.alvenia) << "the city is taken";
    EXPECT_EQ(army->getSquadCount(), 2) << "the fallen squad is gone from the army";
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
}

// A battle saved with its campaign comes back from the main menu into a campaign started for it, and ends as the
// battle it was would have ended: the same winner and city, the same squads and men, the same experience. A damaged
// file of it is refused whole, and the battle fought meanwhile goes on untouched.
TEST(CampaignBattleSaves, ABattleSavedWithItsCampaignAndLoadedFromTheMenuHandsBackWhatTheUnsavedBattleDoes)
{
    RUN_IN_A_FRESH_PROCESS();
    // One attacking squad killed and a man of another wounded, then the save of the fight.
    SavedFight fight;
    fight.start();
    if (HasFatalFailure()) return;
    Game& game = fight.game;
    const HandedOverAttack& attack = fight.attack;
    TLBaseUnit* wounded = fight.wounded;
    const float woundedHealth = fight.woundedHealth;
    GameSaveFace& saves = CurrentGameSaves();
    LogCapture& log = *fight.log;
    std::wstring error;
    const uint64_t campaignState = fight.campaignState;

    // Damaged copies: each refused, with the battle, its squads and the campaign as they were.
    const std::vector<uint8_t> whole = fileBytes("Saves/fight.sav");
    std::vector<gamesave::Section> sections;
    std::string why;
    ASSERT_TRUE(gamesave::read(whole.data(), whole.size(), sections, why)) << why;
    std::vector<gamesave::Section> campaignCut = sections, campaignGone;
    for (gamesave::Section& section : campaignCut)
        if (section.name == StrategicBattleHost::kCampaignSection) section.bytes.resize(section.bytes.size() / 2);
    for (const gamesave::Section& section : sections)
        if (section.name != StrategicBattleHost::kCampaignSection) campaignGone.push_back(section);
    ASSERT_EQ(campaignGone.size() + 1, sections.size());
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } damaged[] = {
        {"cut in half", std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() / 2))},
        {"its campaign cut short", gamesave::write(campaignCut)},
        {"its campaign gone", gamesave::write(campaignGone)},
        // A campaign the image's own check refuses whole: what the parts would meet only as they load.
        {"its campaign's local player none it holds", withCampaignText(sections, "name=\"MyPlayerId\" value=\"0\"", "name=\"MyPlayerId\" value=\"9\"")},
        {"a number out of range in its campaign", withCampaignText(sections, "name=\"PlayerFactors\" value=\"0 ", "name=\"PlayerFactors\" value=\"nan ")},
        {"its campaign at a difficulty the game does not have",
         withCampaignText(sections, "value=\"OptionsDifficulty_Easy\"", "value=\"OptionsDifficulty_Nightmare\"")},
    };
    const size_t squadsOnTheField = squadsOfPlayer(attack.ours).size();
    for (const auto& file : damaged) {
        SCOPED_TRACE(file.name);
        ASSERT_TRUE(plat::writeFile("Saves/damaged.sav", file.bytes.data(), file.bytes.size()));
        error.clear();
        EXPECT_FALSE(saves.loadGame("Saves/damaged.sav", error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(CTacticLevel::getInstance(), attack.battle) << "the battle goes on";
        EXPECT_TRUE(game.host->isBattleRunning());
        EXPECT_EQ(squadsOfPlayer(attack.ours).size(), squadsOnTheField);
        EXPECT_EQ(wounded->getHealth(), woundedHealth);
        EXPECT_EQ(attack.session->getBattles()->getState(), CBattleManager::TacticalPrepared);
        EXPECT_EQ(attack.session->stateHash(), campaignState);
    }

    // The battle finished unsaved, as the save has it.
    ASSERT_TRUE(finishWithTheDefendersFallen(game, attack.theirs)) << "the battle never ended";
    const AttackOutcome unsaved = outcomeOf(*attack.session, attack);
    EXPECT_EQ(unsaved.winner, attack.alvenia);
    EXPECT_EQ(unsaved.squads, 2);
    EXPECT_NE(std::find(unsaved.health.begin(), unsaved.health.end(), woundedHealth), unsaved.health.end()) << "the wound comes back";

    // The save loaded from the main menu: a new campaign, the battle on its map fighting on, bound to the armies.
    game.app->ShowMainMenu(false);
    game.runUntil([] { return false; }, 2);
    ASSERT_EQ(game.app->GetStrategicLevel(), nullptr);
    error.clear();
    ASSERT_TRUE(saves.loadGame("Saves/fight.sav", error)) << plat::wideToUtf8(error);
    const std::vector<std::string>& hidden = game.host->getHiddenCampaignOverlays();
    EXPECT_EQ(std::find(hidden.begin(), hidden.end(), "mainmenu"), hidden.end()) << "the menu is not the campaign's, to come back with it";
    EXPECT_NE(std::find(hidden.begin(), hidden.end(), "sl_mainbarovl"), hidden.end()) << "the campaign's panels leave the battle's screen";
    // The panel's part of a load from the main menu: the menu goes once the save is loaded.
    if (MainMenu::getInstance()->isShown()) MainMenu::getInstance()->show(false, true, false);
    StrategicSession* session = runningSession(*game.app);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->stateHash(), campaignState) << "the campaign started for the load stands as it did when the battle was saved";
    ASSERT_TRUE(game.host->isBattleRunning());
    CTacticLevel* battle = CTacticLevel::getInstance();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(session->getBattles()->getState(), CBattleManager::TacticalPrepared);
    const int theirs = battle->getPlayerIdByStrategicId(attack.borovia);
    ASSERT_GE(theirs, 0);
    EXPECT_EQ(battle->getPlayerIdByStrategicId(attack.alvenia), attack.ours);
    // Saved mid-fight, it fights on once its fade-in is over: no second deployment.
    ASSERT_TRUE(game.runUntil([&] { return !battle->isStartPending(); }, 400)) << "the fade-in never ended";
    game.runUntil([] { return false; }, 2);
    EXPECT_FALSE(battle->isArrangeMode()) << "the loaded battle went back to its deployment";
    ASSERT_TRUE(finishWithTheDefendersFallen(game, theirs)) << "the loaded battle never ended: state " << battle->getState()
                                                            << " menu " << game.app->IsMainMenuVisible();
    const AttackOutcome loaded = outcomeOf(*session, attack);
    EXPECT_EQ(loaded.winner, unsaved.winner);
    EXPECT_EQ(loaded.cityOwner, unsaved.cityOwner);
    EXPECT_EQ(loaded.squads, unsaved.squads);
    EXPECT_EQ(loaded.health, unsaved.health);
    EXPECT_FLOAT_EQ(loaded.armyExperience, unsaved.armyExperience);
    EXPECT_EQ(loaded.generalExperience, unsaved.generalExperience);

    // The in-game menu's load reaches it too: on the campaign's map, and over the battle it brought back, which
    // gives way to the saved one. The player has closed the battle's statistics first.
    if (SLBattleStatsDlg* statistics = session->getBattles()->getStatisticsDialog()) statistics->hide();
    for (const char* where : {"on the campaign's map", "over the battle"}) {
        SCOPED_TRACE(where);
        error.clear();
        ASSERT_TRUE(saves.loadGame("Saves/fight.sav", error)) << plat::wideToUtf8(error);
        EXPECT_EQ(runningSession(*game.app), session) << "the running campaign takes the save";
        ASSERT_TRUE(game.host->isBattleRunning());
        EXPECT_EQ(session->getBattles()->getState(), CBattleManager::TacticalPrepared);
        ASSERT_NE(CTacticLevel::getInstance(), nullptr);
        game.runUntil([] { return false; }, 3);
    }
    battle = CTacticLevel::getInstance();
    ASSERT_TRUE(finishWithTheDefendersFallen(game, battle->getPlayerIdByStrategicId(attack.borovia))) << "the battle loaded in game never ended";
    const AttackOutcome inGame = outcomeOf(*session, attack);
    EXPECT_EQ(inGame.winner, unsaved.winner);
    EXPECT_EQ(inGame.cityOwner, unsaved.cityOwner);
    EXPECT_EQ(inGame.health, unsaved.health);
    EXPECT_EQ(inGame.generalExperience, unsaved.generalExperience);
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
}

// Some damage to a battle's save shows only once its campaign's parts load, after the battle fought then has given
// way (a part of the campaign that does not load). The load is refused with the player's text and puts back the battle
// he had, the campaign standing as it did; that battle fights on and ends as it would have.
TEST(CampaignBattleSaves, ASaveWhoseCampaignFailsAsItLoadsLeavesTheBattleFoughtAndItsCampaignAsTheyWere)
{
    RUN_IN_A_FRESH_PROCESS();
    SavedFight fight;
    fight.start();
    if (HasFatalFailure()) return;
    // The health of every man of the side who still stands, in order: what the battle put back must give again.
    const auto standing = [](int player) {
        std::vector<float> health;
        for (TLBaseSquad* squad : squadsOfPlayer(player))
            for (int i = 0; i < squad->getUnitCount(); ++i)
                if (squad->getUnit(i)->getHealth() > 0) health.push_back(squad->getUnit(i)->getHealth());
        std::sort(health.begin(), health.end());
        return health;
    };
    const std::vector<float> menOnTheField = standing(fight.attack.ours);
    ASSERT_NE(std::find(menOnTheField.begin(), menOnTheField.end(), fight.woundedHealth), menOnTheField.end());
    const std::vector<uint8_t> whole = fileBytes("Saves/fight.sav");
    std::vector<gamesave::Section> sections;
    std::string why;
    ASSERT_TRUE(gamesave::read(whole.data(), whole.size(), sections, why)) << why;
    // The chronicle without its table passes every check of the file and fails as the campaign's quests load.
    const std::vector<uint8_t> damaged = withCampaignText(sections, "name=\"TableName\"", "name=\"TableNamf\"");
    ASSERT_TRUE(plat::writeFile("Saves/damaged.sav", damaged.data(), damaged.size()));
    std::wstring error;
    EXPECT_FALSE(CurrentGameSaves().loadGame("Saves/damaged.sav", error));
    EXPECT_EQ(error, GetString("IDS_SL_SAVE_DAMAGED"));
    EXPECT_TRUE(fight.log->contains("the battle fought before goes on", "WARNING")) << fight.log->text();
    EXPECT_FALSE(plat::fileExists("Saves/damaged.sav.held")) << "the battle held for the load is not left behind";
    ASSERT_TRUE(fight.game.host->isBattleRunning());
    StrategicSession& session = *fight.attack.session;
    EXPECT_EQ(session.getBattles()->getState(), CBattleManager::TacticalPrepared);
    EXPECT_EQ(session.stateHash(), fight.campaignState);
    CTacticLevel* battle = CTacticLevel::getInstance();
    ASSERT_NE(battle, nullptr);
    const int ours = battle->getPlayerIdByStrategicId(fight.attack.alvenia), theirs = battle->getPlayerIdByStrategicId(fight.attack.borovia);
    ASSERT_GE(theirs, 0);
    EXPECT_EQ(standing(ours), menOnTheField) << "every man fights on as he was, the wounded one too";

    ASSERT_TRUE(fight.game.runUntil([&] { return !battle->isStartPending(); }, 400)) << "the fade-in never ended";
    ASSERT_TRUE(finishWithTheDefendersFallen(fight.game, theirs)) << "the battle put back never ended";
    const AttackOutcome after = outcomeOf(session, fight.attack);
    EXPECT_EQ(after.winner, fight.attack.alvenia);
    EXPECT_EQ(after.cityOwner, fight.attack.alvenia);
    EXPECT_EQ(after.squads, 2) << "the squad that fell before the load stays fallen";
    EXPECT_NE(std::find(after.health.begin(), after.health.end(), fight.woundedHealth), after.health.end()) << "the wound comes back";
    EXPECT_FALSE(fight.log->contains("could not be put back", "ERROR")) << fight.log->text();
}

// A save whose clash the campaign it carries cannot set up again (its general is no person of that campaign) still
// brings the campaign back as it was saved; the player is told the battle is lost, and nothing is fought.
TEST(CampaignBattleSaves, ABattleWhoseClashCannotBeSetUpAgainIsToldAndItsCampaignGoesOnAsLoaded)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game(true);
    ASSERT_TRUE(game.start());
    SelectProfileByName(L"Tester");
    cvars::d_grPerf->setFromText("true");
    CVarOverride cityRadius("ai_slCityFishRad", "60");
    game.app->Update(1);
    HandedOverAttack attack;
    handOverAttack(game, attack);
    if (HasFatalFailure()) return;
    std::filesystem::create_directories("Saves");
    GameSaveFace& saves = CurrentGameSaves();
    LogCapture log;
    std::wstring error;
    ASSERT_TRUE(saves.saveGame("Saves/fight.sav", error)) << plat::wideToUtf8(error);
    const uint64_t saved = attack.session->stateHash();
    const std::vector<uint8_t> whole = fileBytes("Saves/fight.sav");
    std::vector<gamesave::Section> sections;
    std::string why;
    ASSERT_TRUE(gamesave::read(whole.data(), whole.size(), sections, why)) << why;
    bool changed = false;
    for (gamesave::Section& section : sections)
        if (section.name == StrategicBattleHost::kHandoverSection) {
            const AttrHolder record = gamesave::textToTree(section.bytes);
            const Attr::IntPtr general = record ? Attr::getIntByPath(record, "Clash.Persons.Person0", false) : Attr::IntPtr();
            ASSERT_TRUE(general);
            general->setValue(1000000);
            const std::string text = gamesave::treeToText(record);
            section.bytes.assign(text.begin(), text.end());
            changed = true;
        }
    ASSERT_TRUE(changed);
    const std::vector<uint8_t> lost = gamesave::write(sections);
    ASSERT_TRUE(plat::writeFile("Saves/lost.sav", lost.data(), lost.size()));

    // The battle fought out, the city taken; then the save loaded on the campaign's map.
    ASSERT_TRUE(finishWithTheDefendersFallen(game, attack.theirs)) << "the battle never ended";
    ASSERT_EQ(SLCityFace::get().getCityOwner(attack.city), attack.alvenia);
    if (SLBattleStatsDlg* statistics = attack.session->getBattles()->getStatisticsDialog()) statistics->hide();
    EXPECT_TRUE(saves.loadGame("Saves/lost.sav", error)) << plat::wideToUtf8(error);
    EXPECT_FALSE(game.host->isBattleRunning());
    EXPECT_EQ(game.app->GetTacticLevel(), nullptr);
    EXPECT_EQ(attack.session->getBattles()->getState(), CBattleManager::Idle);
    EXPECT_EQ(attack.session->stateHash(), saved) << "the campaign as it stood when its battle was saved";
    EXPECT_EQ(SLCityFace::get().getCityOwner(attack.city), attack.borovia);
    EXPECT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_SAVE_CAMPAIGN_BATTLE_LOST"));
    EXPECT_TRUE(log.contains("cannot be set up again", "WARNING")) << log.text();
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
}
