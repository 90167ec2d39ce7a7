// The campaign as the player starts and saves it, headless: the nation and the difficulty chosen in the main menu's
// campaign box, the saves of a campaign led by another nation, and the saves of a battle fought for the campaign.
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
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
#include "gui/overlays/Overlay.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/keycodes.h"
#include "support/CVarOverride.h"
#include "support/LogCapture.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "units/core/TLBaseUnit.h"

#include "CampaignGame.h"

#include <gtest/gtest.h>

#include <algorithm>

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

    // A nation the campaign does not let the player lead starts nothing.
    game.app->ShowMainMenu(false);
    game.runUntil([] { return false; }, 2);
    CVar_Find("sl_startNation")->setString("Rebel");
    EXPECT_FALSE(game.app->StartStrategicGame(L""));
    EXPECT_TRUE(log.contains("does not let the player lead \"Rebel\"", "ERROR"));
    EXPECT_EQ(CVar_Find("sl_startNation")->getString(), "") << "each start chooses its own nation";
}

// A battle fought for the campaign stands for the campaign's armies: a save of it alone could never hand its result
// back, and a saved battle loaded over it would take the armies off the field. Both are refused with a word to the
// player, and the battle goes on and comes back to the campaign as it would have.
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
    // Started as the player starts it: Play, then the campaign's button in the box, as it stands.
    ASSERT_NE(MainMenu::getInstance(), nullptr);
    press(*MainMenu::getInstance(), "MainMenuButPlay");
    press(MainMenu::getInstance()->getCampaignDialog(), "MainMenuButStrategicCampaign");
    StrategicSession* session = runningSession(*game.app);
    ASSERT_NE(session, nullptr);
    CBattleManager& battles = *session->getBattles();
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int alvenia = players.getPlayerIdByName("Alvenia"), borovia = players.getPlayerIdByName("Borovia");
    const SLCityFace& cities = SLCityFace::get();
    int city = -1;
    for (int id = 0; id < cities.getCityCount() && city < 0; ++id)
        if (cities.getCityOwner(id) == borovia && !session->getFortifications()->isVisible(id)) city = id;
    ASSERT_GE(city, 0);
    SLPerson* general = nullptr;
    for (int id : players.getPlayer(alvenia)->getPersons())
        if (SLPerson* p = session->getPersons()->getPerson(id); p && p->isInGame() && p->wantsArmy()) general = p;
    ASSERT_NE(general, nullptr);
    SLArmy* army = session->getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
    SLArmy* garrison = session->getArmies()->findArmy(SLArmyRef::garrison(city), true);
    ASSERT_TRUE(army && garrison);
    army->removeAllSquads();
    garrison->removeAllSquads();
    for (int i = 0; i < 3; ++i) ASSERT_NE(army->createSquad("rifleman_allies"), nullptr);
    for (int i = 0; i < 2; ++i) ASSERT_NE(garrison->createSquad("rifleman_ussr"), nullptr);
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
    const int ours = battle->getPlayerIdByStrategicId(alvenia), theirs = battle->getPlayerIdByStrategicId(borovia);
    ASSERT_EQ(squadsOfPlayer(ours).size(), 3u);

    // The file of this very battle, as a game that saved it wrote it, and the in-game menu's save refused.
    std::filesystem::create_directories("Saves");
    LevelShell::strategicBattle() = false;
    const bool written = battle->saveGame("Saves/this-battle.sav", nullptr);
    LevelShell::strategicBattle() = true;
    ASSERT_TRUE(written);
    GameSaveFace& saves = CurrentGameSaves();
    LogCapture log;
    std::wstring error;
    EXPECT_TRUE(saves.canSave()) << "the menu's save is there, to tell why it saves nothing";
    EXPECT_FALSE(saves.saveGame("Saves/alone.sav", error));
    EXPECT_EQ(error, GetString("IDS_SAVE_CAMPAIGN_BATTLE"));
    EXPECT_FALSE(plat::fileExists("Saves/alone.sav"));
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
    TLUnitManager::getInstance()->killAllUnits(theirs, false);
    // The battle's end waits for the player's OK in its box.
    ASSERT_TRUE(game.runUntil(
        [&] {
            if (MsgBoxOpen) PressMsgBoxButton("MsgBox/OK");
            return game.app->GetTacticLevel() == nullptr;
        },
        3000))
        << "the battle never ended";
    EXPECT_EQ(battles.getState(), CBattleManager::Idle);
    EXPECT_EQ(battles.getLastResult().getWinnerPlayer(), alvenia);
    EXPECT_EQ(cities.getCityOwner(city), alvenia) << "the city is taken";
    EXPECT_EQ(army->getSquadCount(), 2) << "the fallen squad is gone from the army";
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
}
