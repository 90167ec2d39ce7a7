// The game as it runs, headless: the shipped campaign started through the shell, a person of the local nation
// attacks a city, the player chooses to fight, the battle is played on the city's tactical map in the running
// program and ends, and the campaign takes its result back and runs on.
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/armies/SLSquad.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/battles/windows/SLBattleGUI.h"
#include "StrategicLevel/battles/windows/SLBattleStatsDlg.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/players/science/SLScience.h"
#include "StrategicLevel/session/CampaignSaves.h"
#include "StrategicLevel/session/StrategicLevelInstall.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/CBrenmoor.h"
#include "app/GameSaves.h"
#include "app/input/InputEvents.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/text/StringTable.h"
#include "app/FrontEndHooks.h"
#include "frontend/FrontEnd.h"
#include "frontend/FrontEndElements.h"
#include "frontend/dialogs/LevelFace.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/menus/GameMenu.h"
#include "frontend/menus/MainMenu.h"
#include "frontend/saves/SaveLoadPanel.h"
#include "gui/GuiEvents.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/WindowEvents.h"
#include "platform/keycodes.h"
#include "strategicbattle/StrategicBattleHost.h"
#include "support/CVarOverride.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"
#include "engine/script/ScriptManager.h"
#include "gui/widgets/ButtonGuiElement.h"
#include "tacticlevel/TacticLevelInstall.h"
#include "tacticlevel/hud/BattleHud.h"
#include "tacticlevel/hud/TLPersAbilPanel.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelParts.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitTechnology.h"
#include "units/factory/TacticalRegistrations.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"

#include "CampaignGame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace campaigngame {

/// The caption of the front end's element of that name.
std::wstring caption(const char* name)
{
    gui_elements::GuiElement* element = FrontEndElement(name);
    return element ? element->getCaption() : L"(no " + plat::utf8ToWide(name) + L")";
}

}  // namespace campaigngame

using namespace campaigngame;

TEST(CampaignTacticalBattle, AnAttackIsFoughtOnTheCitysMapAndTheCampaignTakesTheResultBack)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game;
    ASSERT_TRUE(game.start());
    cvars::d_grPerf->setFromText("true");  // every frame is accepted
    CVarOverride cityRadius("ai_slCityFishRad", "60");
    game.app->Update(1);  // the main menu, from which the campaign starts
    ASSERT_TRUE(game.startCampaign());
    auto* level = dynamic_cast<CStrategicLevel*>(game.app->GetStrategicLevel());
    ASSERT_NE(level, nullptr);
    auto* session = dynamic_cast<StrategicSession*>(level->getHost());
    ASSERT_NE(session, nullptr);
    CBattleManager& battles = *session->getBattles();
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int alvenia = players.getPlayerIdByName("Alvenia"), borovia = players.getPlayerIdByName("Borovia");
    ASSERT_EQ(players.getMyPlayerId(), alvenia);

    const SLCityFace& cities = SLCityFace::get();
    int target = -1;
    for (int id = 0; id < cities.getCityCount() && target < 0; ++id)
        if (cities.getCityOwner(id) == borovia && !session->getFortifications()->isVisible(id)) target = id;
    ASSERT_GE(target, 0);
    SLPerson* general = nullptr;  // one whose profession leads an army
    for (int id : players.getPlayer(alvenia)->getPersons())
        if (SLPerson* p = session->getPersons()->getPerson(id); p && p->isInGame() && p->wantsArmy()) general = p;
    ASSERT_NE(general, nullptr);
    SLArmy* army = session->getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
    SLArmy* garrison = session->getArmies()->findArmy(SLArmyRef::garrison(target), true);
    ASSERT_TRUE(army && garrison);
    army->removeAllSquads();
    garrison->removeAllSquads();
    for (int i = 0; i < 3; ++i) ASSERT_NE(army->createSquad("rifleman_allies"), nullptr);
    for (int i = 0; i < 2; ++i) ASSERT_NE(garrison->createSquad("rifleman_ussr"), nullptr);
    SLUnitState& wounded = *army->getSquads().getGroup(0)[0]->units()[0];
    wounded.Health *= 0.5f;
    const float woundedHealth = wounded.Health;
    const float armyExperience = army->getAverageExperience();
    const int generalExperience = general->getAbilities().getExperience();
    // The general knows one of the two skills the battle offers; their effects are the game's own script.
    CVarOverride skillSlots("ai_slPersonSkillMax", "6");
    general->getAbilities().addSkill("General", "ForcedMarch");
    ASSERT_TRUE(general->getAbilities().hasSkill("ForcedMarch"));
    ASSERT_EQ(ScriptMgr::ScriptManager::getInstance()->doFile("data/LuaScripts/StrategicLevel/battle_skills.lua"), 0);

    LogCapture log;
    SLBattlesFace::get().attackCity(target, general->getId(), false, false, false);
    ASSERT_TRUE(battles.isBattleWindowShown());
    ASSERT_NE(battles.getDialog(), nullptr) << "the pre-battle dialog asks the player";
    // The dialog's start button, as its click reaches the dialog.
    ActionEvent start;
    start.command = "sl_battle_start_btn";
    battles.getDialog()->actionPerformed(&start);
    ASSERT_EQ(battles.getState(), CBattleManager::TacticalPrepared) << log.text();
    ASSERT_TRUE(game.host->isBattleRunning());
    ASSERT_NE(game.app->GetTacticLevel(), nullptr) << "the battle runs on the tactical level";
    EXPECT_EQ(game.app->GetStrategicLevel(), level) << "the campaign waits, suspended";
    // The campaign's panels leave the screen to the battle.
    const std::vector<std::string> campaignPanels = game.host->getHiddenCampaignOverlays();
    EXPECT_FALSE(campaignPanels.empty());
    for (const std::string& name : campaignPanels) {
        const gui_elements::Overlay* overlay = gui_elements::OverlayManager::instance()->getOverlay(name);
        EXPECT_TRUE(overlay && !overlay->isVisible()) << name << " stays over the battle";
    }
    // The battle's boxes keep clear of the battle's own panel, not of the campaign's hidden one.
    EXPECT_LT(CurrentLevelFace().strategicMiddlePanelHeight(), 0.0f);
    CTacticLevel* battle = CTacticLevel::getInstance();
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(battles.getTacticMapName(), battle->getBaseName() + ".mpa") << "the city's own map";

    const int ours = battle->getPlayerIdByStrategicId(alvenia), theirs = battle->getPlayerIdByStrategicId(borovia);
    ASSERT_GE(ours, 0);
    ASSERT_GE(theirs, 0);
    EXPECT_EQ(battle->getMyPlayerId(), ours) << "the campaign's player commands his own army";
    std::vector<TLBaseSquad*> attackers = squadsOfPlayer(ours), defenders = squadsOfPlayer(theirs);
    ASSERT_EQ(attackers.size(), 3u) << "the army's squads, not the map's";
    ASSERT_EQ(defenders.size(), 2u);
    for (TLBaseSquad* s : attackers) EXPECT_EQ(s->getTemplateName(), "rifleman_allies");
    for (TLBaseSquad* s : defenders) EXPECT_EQ(s->getTemplateName(), "rifleman_ussr");
    float lowest = 1e9f;
    for (TLBaseSquad* s : attackers)
        for (int i = 0; i < s->getUnitCount(); ++i) lowest = std::min(lowest, s->getUnit(i)->getHealth());
    EXPECT_FLOAT_EQ(lowest, woundedHealth) << "a man wounded on the campaign fights wounded";
    {
        // The soldiers' gas masks come with their nation's science of poison gas, a technology of the third age.
        SLScience* science = SLSciences::scienceOf(alvenia);
        SLTech* gas = science ? science->getTech("Tech_WarPoisonGas") : nullptr;
        ASSERT_NE(gas, nullptr);
        ASSERT_FALSE(science->isDeveloped("Tech_WarPoisonGas"));
        EXPECT_FALSE(unitenv::hasTechnology(ours, "Tech_WarPoisonGas")) << "not developed: no masks";
        const int status = gas->Status;
        gas->Status = SLTech::kDeveloped;
        EXPECT_TRUE(unitenv::hasTechnology(ours, "Tech_WarPoisonGas"));
        EXPECT_FALSE(unitenv::hasTechnology(theirs, "Tech_WarPoisonGas")) << "the other nation's science is its own";
        gas->Status = status;
    }

    // The battle fades in and opens with the sides deploying; Enter starts the fight.
    ASSERT_TRUE(game.runUntil([&] { return battle->isArrangeMode(); }, 400))
        << "no arrange mode: state " << battle->getState() << " set up " << battle->isStartSetUp() << " paused " << game.app->isPaused()
        << " menu " << game.app->IsMainMenuVisible() << " speed " << game.app->GetGameSpeed();
    // Keys reach the played level through the developer tools' dispatch, which this program has not: straight to it.
    input_events::KeyEvent enter = typedKey(DIK_RETURN);
    game.app->GetPlayedLevel()->onKey(enter);
    ASSERT_TRUE(game.runUntil([&] { return !battle->isArrangeMode(); }, 10)) << "Enter leaves the arrange mode";
    {
        // The general's skills as the HUD's buttons: the one he knows usable, the other greyed; a click calls the
        // scout his skill promises, and the skill then reloads for the campaign's days, so the button greys out.
        game.runUntil([] { return false; }, 2);
        auto* hud = dynamic_cast<BattleHud*>(battle->getParts().hud.get());
        ASSERT_NE(hud, nullptr);
        TLPersAbilPanel* skills = hud->abilitiesPanel();
        ASSERT_NE(skills, nullptr) << "a campaign's battle has the abilities panel";
        ASSERT_EQ(skills->buttonCount(), 2u) << "the skills marked for battle";
        ASSERT_NE(skills->button("ForcedMarch"), nullptr);
        ASSERT_NE(skills->button("Entrench"), nullptr);
        EXPECT_TRUE(skills->button("ForcedMarch")->isEnabled());
        EXPECT_FALSE(skills->button("Entrench")->isEnabled()) << "a skill the general lacks";
        const gui_elements::Overlay* overlay = gui_elements::OverlayManager::instance()->getOverlay("TL_AbilitiesOvl");
        EXPECT_TRUE(overlay && overlay->isVisible()) << "the panel shows once the fight begins";
        TLPlayer* side = battle->getTLPlayer(ours);
        ASSERT_NE(side, nullptr);
        const int scouts = side->getSupportCount(TLPlayer::SUPPORT_SCOUT);
        ActionEvent use;
        use.command = std::string(TLPersAbilPanel::kButtonPrefix) + "ForcedMarch";
        skills->actionPerformed(&use);
        EXPECT_EQ(side->getSupportCount(TLPlayer::SUPPORT_SCOUT), scouts + 1);
        EXPECT_TRUE(general->getAbilities().getSkill("ForcedMarch")->selected);
        game.runUntil([] { return false; }, 1);
        EXPECT_FALSE(skills->button("ForcedMarch")->isEnabled()) << "used once, it reloads";
    }
    game.runUntil([] { return false; }, 30);
    ASSERT_NE(game.app->GetTacticLevel(), nullptr) << "the battle goes on while both sides stand";
    EXPECT_TRUE(log.contains("runs no mission script")) << "the map's mission does not decide a campaign's battle";
    EXPECT_STREQ(CurrentGameSaves().texts().menuSave, "IDS_GAME_MENU_SAVE") << "a battle of the campaign is saved as a battle";
    EXPECT_STREQ(CurrentGameSaves().texts().panelTitle, "IDS_SAVELOAD_TITLE");
    EXPECT_FALSE(log.contains("init script"));

    // The attackers take the key areas: they stand on the line while the defenders are where the attackers came from,
    // further away than they walk in the time the line takes.
    attackers = squadsOfPlayer(ours);
    ASSERT_EQ(attackers.size(), 3u);
    ASSERT_GT(battle->getParts().areas->keyAreaCount(), 0) << "the city's map has key areas";
    const Vector3 keyPoint = battle->getParts().areas->keyArea(0)->position();
    const Vector3 away = attackers[0]->getUnit(0)->getPosition();
    for (TLBaseSquad* s : squadsOfPlayer(theirs)) s->placeAt(away);
    for (TLBaseSquad* s : attackers) s->placeAt(keyPoint);
    ASSERT_TRUE(game.runUntil([&] { return !game.app->GetTacticLevel() || battle->getKeyPointOwner() == ours; }, 3000))
        << "the key areas were never taken: owner " << battle->getParts().areas->keyArea(0)->owner() << ", at "
        << keyPoint.x << " " << keyPoint.z << ", a man at " << attackers[0]->getUnit(0)->getPosition().x << " "
        << attackers[0]->getUnit(0)->getPosition().z;
    ASSERT_NE(game.app->GetTacticLevel(), nullptr) << "the battle ended before the key areas were taken";

    // The fight decided: the defenders fall and one of the attackers' squads with them.
    TLBaseSquad* falls = nullptr;  // one without the wounded man, who is to come back
    for (TLBaseSquad* s : attackers) {
        bool whole = true;
        for (int i = 0; i < s->getUnitCount(); ++i) whole = whole && s->getUnit(i)->getHealth() > woundedHealth + 1e-3f;
        if (whole) falls = s;
    }
    ASSERT_NE(falls, nullptr);
    for (int i = 0; i < falls->getUnitCount(); ++i) falls->getUnit(i)->kill(true);
    TLUnitManager::getInstance()->killAllUnits(theirs, false);
    ASSERT_TRUE(game.runUntil([&] { return game.app->GetTacticLevel() == nullptr; }, 3000)) << "the battle never ended";

    // Back in the campaign: the city taken, the fallen squad gone, the wounded man alive and as wounded.
    EXPECT_FALSE(game.host->isBattleRunning());
    EXPECT_EQ(game.app->GetStrategicLevel(), level);
    EXPECT_GT(CurrentLevelFace().strategicMiddlePanelHeight(), 0.0f) << "the boxes on the map keep clear of its panel again";
    EXPECT_EQ(game.app->GetPlayedLevel(), level);
    EXPECT_EQ(game.app->GetCurrentLevel(), level) << "the in-game menu opens on the campaign again";
    EXPECT_EQ(CampaignSaves::campaignOnScreen(), session) << "the campaign can be saved after its battle";
    for (const std::string& name : campaignPanels) {
        const gui_elements::Overlay* overlay = gui_elements::OverlayManager::instance()->getOverlay(name);
        EXPECT_TRUE(overlay && overlay->isVisible()) << name << " is not back with the campaign";
    }
    EXPECT_EQ(battles.getState(), CBattleManager::Idle);
    EXPECT_EQ(battles.getLastResult().getWinnerPlayer(), alvenia);
    ASSERT_NE(battles.getStatisticsDialog(), nullptr);
    EXPECT_TRUE(battles.getStatisticsDialog()->isShown()) << "the player is shown how the battle went";
    const Attr::BoolPtr keyAreas = battles.getInterModuleData().getBoolAttribute("IsKeyAreasCaptured", false);
    EXPECT_TRUE(keyAreas && keyAreas->getValue()) << "the key areas taken come back to the campaign";
    EXPECT_EQ(cities.getCityOwner(target), alvenia) << "the city is taken";
    EXPECT_EQ(army->getSquadCount(), 2) << "the squad that fell is gone from the army";
    EXPECT_TRUE(general->isInGame());
    bool woundedFound = false;
    for (SLSquad* s : army->getSquads().getGroup(0))
        for (SLUnitState* u : s->units())
            if (u->Health > 0.0f && u->Health <= woundedHealth + 1e-3f) woundedFound = true;
    EXPECT_TRUE(woundedFound) << "the wounded man comes back, not healed by the battle";
    // The defenders who fell are the winners' experience: the men who lived and their general learn from them.
    EXPECT_GT(army->getAverageExperience(), armyExperience) << "the army learns from the battle";
    EXPECT_GT(general->getAbilities().getExperience(), generalExperience) << "and so does the general";
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();

    // The campaign runs on in the shell.
    CVarOverride dayLength("sl_secondsPerDay", "1");
    game.runUntil([] { return false; }, 60);
    EXPECT_EQ(game.app->GetTacticLevel(), nullptr);
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
}

TEST(CampaignTacticalBattle, EscapeOnTheCampaignMapLeavesTheCampaignRunning)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game;
    ASSERT_TRUE(game.start());
    cvars::d_grPerf->setFromText("true");
    game.app->Update(1);
    ASSERT_TRUE(game.startCampaign());
    GameLevel* level = game.app->GetStrategicLevel();
    ASSERT_NE(level, nullptr);
    game.runUntil([] { return false; }, 3);
    // The window's Escape, twice as a player presses it to open and close the in-game menu: the menu is the
    // key handler's, and the window must neither end the campaign nor leave the program.
    for (int press = 0; press < 2; ++press) {
        game.app->WindowProc(plat::WindowMessage::Escape);
        game.runUntil([] { return false; }, 3);
        EXPECT_EQ(game.app->GetStrategicLevel(), level) << "press " << press;
        EXPECT_EQ(game.app->GetCurrentLevel(), level) << "press " << press;
        EXPECT_EQ(game.app->GetLevelType(), LEVEL_MENU) << "press " << press;
        EXPECT_FALSE(game.app->hasFlag(CBrenmoor::FLAG_SHOW_MAIN_MENU)) << "press " << press;
        EXPECT_FALSE(game.app->IsQuitRequested()) << "press " << press;
    }
    auto* session = dynamic_cast<StrategicSession*>(dynamic_cast<CStrategicLevel*>(level)->getHost());
    ASSERT_NE(session, nullptr) << "the campaign's session is still the level's";
}

TEST(CampaignTacticalBattle, TheSavePanelsFaceSavesTheCampaignAndLoadsItInTheCampaignOrFromTheMainMenu)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    Game game;
    ASSERT_TRUE(game.start());
    cvars::d_grPerf->setFromText("true");
    game.app->Update(1);
    GameSaveFace& saves = CurrentGameSaves();
    EXPECT_FALSE(saves.canSave()) << "nothing to save behind the main menu";
    ASSERT_TRUE(game.startCampaign());
    game.runUntil([] { return false; }, 3);
    auto session = [&] {
        auto* level = dynamic_cast<CStrategicLevel*>(game.app->GetStrategicLevel());
        return level ? dynamic_cast<StrategicSession*>(level->getHost()) : nullptr;
    };
    ASSERT_NE(session(), nullptr);
    ASSERT_EQ(CampaignSaves::campaignOnScreen(), session());
    EXPECT_TRUE(saves.canSave()) << "the in-game menu offers saving on the campaign map";

    std::filesystem::create_directories("Saves");
    std::wstring error, description, reason;
    ASSERT_TRUE(saves.saveGame("Saves/campaign.sav", error)) << plat::wideToUtf8(error);
    const uint64_t saved = session()->stateHash();
    EXPECT_TRUE(saves.describeSave("Saves/campaign.sav", description, reason)) << plat::wideToUtf8(reason);
    EXPECT_EQ(description, L"Northmark") << "the list names the campaign";

    std::string file;
    ASSERT_TRUE(plat::readFile("Saves/campaign.sav", file));
    std::string changed = file;
    changed[file.size() / 2] ^= 0x10;
    std::ofstream("Saves/changed.sav", std::ios::binary) << changed;
    std::ofstream("Saves/short.sav", std::ios::binary) << file.substr(0, file.size() - 100);
    std::ofstream("Saves/battle.sav", std::ios::binary) << "a battle's save, which the battles' face is asked about";

    // The state moves on, so a load shows it came back.
    for (SLArmy* army : session()->getArmies()->getArmiesOf(SLPlayersManager::getInstance()->getMyPlayerId())) army->removeAllSquads();
    const uint64_t moved = session()->stateHash();
    ASSERT_NE(moved, saved);

    const struct {
        const char* path;
        bool listed;       // the list offers it
        const char* text;  // what the player reads when it is refused
    } refused[] = {
        {"Saves/changed.sav", true, "IDS_SL_SAVE_DAMAGED"},
        {"Saves/short.sav", false, "IDS_SL_SAVE_DAMAGED"},
        {"Saves/battle.sav", false, "IDS_SAVE_NOT_LOADABLE"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(saves.describeSave(c.path, description, reason), c.listed) << c.path;
        if (!c.listed) {
            EXPECT_EQ(reason, GetString(c.text)) << c.path;
        }
        error.clear();
        EXPECT_FALSE(saves.loadGame(c.path, error)) << c.path;
        EXPECT_EQ(error, GetString(c.text)) << c.path;
        ASSERT_NE(session(), nullptr) << c.path;
        EXPECT_EQ(session()->stateHash(), moved) << c.path << ": the campaign runs on as it was";
    }
    ASSERT_TRUE(saves.loadGame("Saves/campaign.sav", error)) << plat::wideToUtf8(error);
    EXPECT_EQ(session()->stateHash(), saved);

    // From the main menu: a damaged save leaves no campaign behind it, a whole one starts its campaign as saved.
    game.app->ShowMainMenu(false);
    game.runUntil([] { return false; }, 2);
    ASSERT_EQ(game.app->GetStrategicLevel(), nullptr);
    EXPECT_FALSE(saves.loadGame("Saves/changed.sav", error));
    EXPECT_EQ(error, GetString("IDS_SL_SAVE_DAMAGED"));
    EXPECT_EQ(game.app->GetStrategicLevel(), nullptr) << "the campaign started for the load is ended";
    ASSERT_TRUE(saves.loadGame("Saves/campaign.sav", error)) << plat::wideToUtf8(error);
    ASSERT_NE(session(), nullptr);
    EXPECT_EQ(session()->stateHash(), saved);
    game.runUntil([] { return false; }, 3);
    EXPECT_EQ(CampaignSaves::campaignOnScreen(), session()) << "the loaded campaign is played";
}

// The in-game menu and the save panel over the campaign map say what they save, the campaign, with a default name of
// its own; the main menu's panel lists the campaigns' saves beside the battles' and says so in its title and its
// delete question.
TEST(CampaignTacticalBattle, TheMenuAndTheSavePanelOverTheCampaignNameTheCampaign)
{
    RUN_IN_A_FRESH_PROCESS();
    GameRoot root;
    InstallFrontEnd();
    Game game;
    ASSERT_TRUE(game.start());
    cvars::d_grPerf->setFromText("true");
    game.app->Update(1);
    // As the main menu's campaign button starts it: the menu leaves first.
    ASSERT_NE(MainMenu::getInstance(), nullptr);
    MainMenu::getInstance()->show(false, true, false);
    ASSERT_TRUE(game.startCampaign());
    game.runUntil([] { return false; }, 3);
    ASSERT_NE(CampaignSaves::campaignOnScreen(), nullptr);
    ASSERT_TRUE(CGameMenu::getInstance() && SaveLoadPanel::getInstance());
    CGameMenu& menu = *CGameMenu::getInstance();
    SaveLoadPanel& panel = *SaveLoadPanel::getInstance();
    menu.showMenu(true);
    EXPECT_EQ(caption("GameMenuBtnSave"), GetString("IDS_SL_GAME_MENU_SAVE"));
    EXPECT_EQ(caption("GameMenuBtnLoad"), GetString("IDS_SL_GAME_MENU_LOAD"));
    panel.show(false, &menu);
    EXPECT_EQ(caption("SaveLoadTitle"), GetString("IDS_SL_SAVELOAD_TITLE"));
    panel.close("btn_save_saveload");
    EXPECT_EQ(caption("file_name_saveload"), GetString("IDS_SL_SAVE_NAME_TEMPLATE") + L"1") << "the empty name's default";
    panel.close("btn_cancel_saveload");
    menu.showMenu(false);

    game.app->ShowMainMenu(false);
    game.runUntil([] { return false; }, 2);
    ASSERT_EQ(game.app->GetStrategicLevel(), nullptr);
    panel.show(true);
    EXPECT_EQ(caption("SaveLoadTitle"), GetString("IDS_SL_SAVELOAD_TITLE"));
    // A save named in the field, as a chosen row names it: its Delete asks first.
    ASSERT_NE(FrontEndElement("file_name_saveload"), nullptr);
    FrontEndElement("file_name_saveload")->setCaption(L"Campaign 1");
    ActionEvent remove;
    remove.command = "btn_delete_saveload";
    panel.actionPerformed(&remove);
    ASSERT_TRUE(MsgBoxOpen);
    EXPECT_EQ(GetMsgBoxText(), GetString("IDS_SL_DELETE_SAVE"));
    PressMsgBoxButton("MsgBox/No");
    panel.close("btn_cancel_saveload");
}

// What goes wrong on the way: a map that does not load, or an army of squads the tactical level cannot make, is decided
// in the campaign with a word to the player, and a garrison emptied while its battle runs comes back as it is; each
// time the campaign runs on, nothing of it lost. Then a fortified city, fought for on its fort's map (with no fade-in).
TEST(CampaignTacticalBattle, WhatGoesWrongOnTheWayLeavesTheCampaignRunningAndAFortIsFoughtOnItsOwnMap)
{
    RUN_IN_A_FRESH_PROCESS();
    // A squad the campaign knows and the tactical level cannot make (its kind of unit exists nowhere there).
    GameRoot root("<object name=\"phantom_allies\"><string name=\"TableType\" value=\"nosuchkind\" />"
                  "<string name=\"SLType\" value=\"infantry\" /><string name=\"Nation\" value=\"Allies\" />"
                  "<integer name=\"SquadSize\" value=\"8\" /><integer name=\"Health\" value=\"100\" /></object>");
    Game game;
    ASSERT_TRUE(game.start());
    cvars::d_grPerf->setFromText("true");
    CVarOverride cityRadius("ai_slCityFishRad", "60");
    game.app->Update(1);
    ASSERT_TRUE(game.startCampaign());
    auto* level = dynamic_cast<CStrategicLevel*>(game.app->GetStrategicLevel());
    ASSERT_NE(level, nullptr);
    auto* session = dynamic_cast<StrategicSession*>(level->getHost());
    ASSERT_NE(session, nullptr);
    CBattleManager& battles = *session->getBattles();
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int alvenia = players.getPlayerIdByName("Alvenia"), borovia = players.getPlayerIdByName("Borovia");
    const SLCityFace& cities = SLCityFace::get();
    std::vector<int> targets;
    for (int id = 0; id < cities.getCityCount(); ++id)
        if (cities.getCityOwner(id) == borovia && !session->getFortifications()->isVisible(id)) targets.push_back(id);
    ASSERT_GE(targets.size(), 1u);
    std::vector<SLPerson*> generals;
    for (int id : players.getPlayer(alvenia)->getPersons())
        if (SLPerson* p = session->getPersons()->getPerson(id); p && p->isInGame()) generals.push_back(p);
    ASSERT_GE(generals.size(), 1u);
    SLPerson* general = generals[0];
    SLArmy* army = session->getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
    ASSERT_NE(army, nullptr);
    const auto attack = [&](int city, const char* attackers) {
        SLArmy* garrison = session->getArmies()->findArmy(SLArmyRef::garrison(city), true);
        army->removeAllSquads();
        garrison->removeAllSquads();
        for (int i = 0; i < 3; ++i) army->createSquad(attackers);
        for (int i = 0; i < 2; ++i) garrison->createSquad("rifleman_ussr");
        SLBattlesFace::get().attackCity(city, general->getId(), false, false, false);
        ActionEvent start;
        start.command = "sl_battle_start_btn";
        if (battles.getDialog()) battles.getDialog()->actionPerformed(&start);
        return garrison;
    };

    // The city's map is missing: no tactical level, the battle decided here, the player told, the game not paused;
    // of the campaign only the clash's own armies and city change.
    {
        std::vector<int> owners;
        for (int id = 0; id < cities.getCityCount(); ++id) owners.push_back(cities.getCityOwner(id));
        std::vector<int> others;  // every other Alvenian person and the squads he leads
        for (SLPerson* p : generals)
            if (p != general) others.push_back(session->getArmies()->findArmy(SLArmyRef::person(p->getId()), true)->getSquadCount());
        const float industry = players.getPlayer(alvenia)->getResource(0, 0);
        // The game's message box, as the front end shows it.
        std::vector<std::wstring> boxes;
        const FrontEndHooks before = CurrentFrontEndHooks();
        FrontEndHooks hooks = before;
        hooks.showMsgBox = [&](const std::wstring& text, int, const std::string&, const std::string&, const std::string&,
                               const std::string&) { boxes.push_back(text); };
        InstallFrontEndHooks(hooks);
        LogCapture log;
        CVarOverride noMap("ai_slUseTacticMap", "Nowhere.mpa");
        attack(targets[0], "rifleman_allies");
        InstallFrontEndHooks(before);
        ASSERT_EQ(boxes.size(), 1u) << "the player is told in a message box";
        EXPECT_EQ(boxes[0], GetString("IDS_MSG_TacticalBattleUnavailable"));
        for (int id = 0; id < cities.getCityCount(); ++id)
            if (id != targets[0]) {
                EXPECT_EQ(cities.getCityOwner(id), owners[size_t(id)]) << "city " << id;
            }
        for (size_t i = 0, k = 0; i < generals.size(); ++i) {
            if (generals[i] == general) continue;
            EXPECT_TRUE(generals[i]->isInGame());
            EXPECT_EQ(session->getArmies()->findArmy(SLArmyRef::person(generals[i]->getId()), true)->getSquadCount(), others[k++]);
        }
        EXPECT_GE(players.getPlayer(alvenia)->getResource(0, 0), industry) << "no industry lost";
        EXPECT_EQ(game.app->GetTacticLevel(), nullptr);
        EXPECT_FALSE(game.host->isBattleRunning());
        EXPECT_NE(battles.getState(), CBattleManager::TacticalPrepared);
        EXPECT_TRUE(log.contains("the battle is resolved automatically", "WARNING")) << log.text();
        EXPECT_EQ(game.app->GetPlayedLevel(), level);
        EXPECT_GE(battles.getLastResult().getWinnerPlayer(), 0) << "the battle has an outcome";
        EXPECT_TRUE(general->isInGame() || cities.getCityOwner(targets[0]) == borovia);
    }
    if (battles.getStatisticsDialog()) battles.getStatisticsDialog()->hide();
    game.runUntil([] { return false; }, 20);
    EXPECT_EQ(game.app->GetPlayedLevel(), level) << "the campaign runs on";

    // An army whose squads the tactical level cannot make: the map loads, the battle is refused on it and decided here.
    const auto nextCity = [&] {
        for (int id : targets)
            if (cities.getCityOwner(id) == borovia) return id;
        return -1;
    };
    const auto nextGeneral = [&]() -> SLPerson* {
        for (SLPerson* p : generals)
            if (p->isInGame()) return p;
        return nullptr;
    };
    {
        general = nextGeneral();
        ASSERT_NE(general, nullptr);
        army = session->getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
        const int city = nextCity();
        ASSERT_GE(city, 0);
        LogCapture log;
        attack(city, "phantom_allies");
        EXPECT_EQ(game.app->GetTacticLevel(), nullptr) << "the map that cannot take the army is left";
        EXPECT_FALSE(game.host->isBattleRunning());
        EXPECT_NE(battles.getState(), CBattleManager::TacticalPrepared);
        EXPECT_TRUE(log.contains("none of the squads of side", "WARNING")) << log.text();
        EXPECT_TRUE(log.contains("the battle is resolved automatically", "WARNING")) << log.text();
        EXPECT_GE(battles.getLastResult().getWinnerPlayer(), 0) << "the battle has an outcome";
        EXPECT_EQ(game.app->GetPlayedLevel(), level);
    }
    if (battles.getStatisticsDialog()) battles.getStatisticsDialog()->hide();
    game.runUntil([] { return false; }, 20);
    EXPECT_EQ(game.app->GetPlayedLevel(), level) << "the campaign runs on";

    // The defenders' garrison emptied while the battle runs (a script disbands it): the battle still ends and comes back.
    general = nextGeneral();
    ASSERT_NE(general, nullptr);
    army = session->getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
    ASSERT_NE(army, nullptr);
    const int city = nextCity();
    ASSERT_GE(city, 0);
    LogCapture log;
    SLArmy* garrison = attack(city, "rifleman_allies");
    ASSERT_TRUE(game.host->isBattleRunning()) << log.text();
    garrison->removeAllSquads();
    CTacticLevel* battle = CTacticLevel::getInstance();
    ASSERT_NE(battle, nullptr);
    // Each city is fought for on its own map, made of its surroundings: one of Borovia's towns or its harbour.
    const std::set<std::string> borovianTowns = {"Ulmgrad", "Veshka", "Zarin"};
    ASSERT_EQ(borovianTowns.count(cities.getCityName(city)), 1u) << cities.getCityName(city);
    EXPECT_EQ(battle->getBaseName(), cities.getCityName(city));
    ASSERT_TRUE(game.runUntil([&] { return battle->isArrangeMode(); }, 400));
    input_events::KeyEvent enter = typedKey(DIK_RETURN);
    game.app->GetPlayedLevel()->onKey(enter);
    TLUnitManager::getInstance()->killAllUnits(battle->getPlayerIdByStrategicId(borovia), false);
    ASSERT_TRUE(game.runUntil([&] { return game.app->GetTacticLevel() == nullptr; }, 3000)) << "the battle never ended";
    EXPECT_EQ(game.app->GetPlayedLevel(), level);
    EXPECT_EQ(battles.getState(), CBattleManager::Idle);
    EXPECT_EQ(cities.getCityOwner(city), alvenia);
    EXPECT_EQ(army->getSquadCount(), 3) << "the attackers come back whole";
    // The tactical path-finder may say a dead man's place had no free neighbour; nothing of the hand-over may err.
    for (const auto& e : log.entries())
        EXPECT_FALSE(e.level == "ERROR" && e.text.find("AI::Path::") != 0) << e.text;
    game.runUntil([] { return false; }, 20);
    EXPECT_EQ(game.app->GetPlayedLevel(), level);

    ASSERT_NE(battles.getStatisticsDialog(), nullptr);
    battles.getStatisticsDialog()->hide();  // the player reads the outcome and closes it
    // A fortified city is fought for on its fort's map; with the fade-in switched off the battle still deploys.
    CVarOverride noFade("fadeIn", "false");
    int fortified = -1;
    for (int id = 0; id < cities.getCityCount() && fortified < 0; ++id)
        if (cities.getCityOwner(id) == borovia && session->getFortifications()->isVisible(id)) fortified = id;
    ASSERT_GE(fortified, 0);
    general = nextGeneral();
    ASSERT_NE(general, nullptr);
    army = session->getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
    attack(fortified, "rifleman_allies");
    ASSERT_TRUE(game.host->isBattleRunning()) << log.text();
    battle = CTacticLevel::getInstance();
    ASSERT_NE(battle, nullptr);
    // Borsk, Borovia's fortified capital: its own town's fort twin.
    EXPECT_EQ(cities.getCityName(fortified), "Borsk");
    EXPECT_EQ(battle->getBaseName(), "Borskfort");
    ASSERT_TRUE(game.runUntil([&] { return battle->isArrangeMode(); }, 400));
    input_events::KeyEvent enterFort = typedKey(DIK_RETURN);
    game.app->GetPlayedLevel()->onKey(enterFort);
    TLUnitManager::getInstance()->killAllUnits(battle->getPlayerIdByStrategicId(borovia), false);
    ASSERT_TRUE(game.runUntil([&] { return game.app->GetTacticLevel() == nullptr; }, 3000)) << "the fort's battle never ended";
    EXPECT_EQ(cities.getCityOwner(fortified), alvenia);
    EXPECT_EQ(game.app->GetPlayedLevel(), level);
}
