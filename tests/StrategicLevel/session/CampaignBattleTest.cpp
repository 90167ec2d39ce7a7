// A clash of the shipped campaign: a person of the local nation attacks a city, the battle is fought and the city
// changes hands, with nothing of the campaign left broken.
#include "StrategicLevel/armies/SLArmiesManager.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/cities/faces/SLCityPartsFace.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/CommandFaces.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "support/CVarOverride.h"
#include "support/CheckoutGameRoot.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

// Runs the shipped data through one scripted war in a single process, each phase building on the
// state the last one left. It picks an attacker and a target by searching the live campaign, fixes
// the forces on both sides, then reads the outcome from the city, player and battle managers. The
// same level, battle manager and log serve the later rebellion and the closing days, so the order
// of the phases matters.
TEST(CampaignBattle, ALocalPersonTakesANeighboursCity)
{
    CheckoutGameRoot root("campaign_battle");
    LoadGameParams("data/xmlFiles/GameParams.xml");
    ASSERT_NE(GetGameParams(), nullptr);
    StrategicCVars_Register();
    CVarOverride cityRadius("ai_slCityFishRad", "60");
    CVarOverride noSave("sl_AutoSaveBeforeBattle", "false");
    LogCapture log;
    std::string why;
    std::unique_ptr<CStrategicLevel> level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
    ASSERT_NE(level, nullptr) << why;
    // The cast gives null if the level's host is another type, hence the check before any manager
    // is reached through it.
    auto* session = dynamic_cast<StrategicSession*>(level->getHost());
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->getBattles(), nullptr);
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const int alvenia = players.getPlayerIdByName("Alvenia"), borovia = players.getPlayerIdByName("Borovia");
    ASSERT_EQ(players.getMyPlayerId(), alvenia);

    const SLCityFace& cities = SLCityFace::get();
    int target = -1;
    // The search stops at the first Borovian city; -1 survives when there is none, and the
    // assertion below catches it.
    for (int id = 0; id < cities.getCityCount() && target < 0; ++id)
        if (cities.getCityOwner(id) == borovia) target = id;
    ASSERT_GE(target, 0);
    SLPerson* general = nullptr;
    // No early exit here: the last person of the list who is in the game is the one kept.
    for (int id : players.getPlayer(alvenia)->getPersons())
        if (SLPerson* p = session->getPersons()->getPerson(id); p && p->isInGame()) general = p;
    ASSERT_NE(general, nullptr);
    SLArmy* army = session->getArmies()->findArmy(SLArmyRef::person(general->getId()), true);
    ASSERT_NE(army, nullptr);
    // Six tank squads against the single rifle squad set below make the attacker's win a fair
    // expectation.
    for (int i = 0; i < 6; ++i) ASSERT_NE(army->createSquad("tank_medium"), nullptr);
    SLArmy* garrison = session->getArmies()->findArmy(SLArmyRef::garrison(target), true);
    // Emptied first, so the defence is exactly one squad whatever the campaign data stationed
    // there.
    garrison->removeAllSquads();
    ASSERT_NE(garrison->createSquad("rifleman_allies"), nullptr);

    // The person's order to attack reaches the battle manager; the player chooses to fight it on the city's map,
    // which no tactical level takes here: the battle is decided in the campaign instead.
    SLBattlesFace::get().attackCity(target, general->getId(), false, false, false);
    CBattleManager& battles = *session->getBattles();
    ASSERT_TRUE(battles.isBattleWindowShown());
    EXPECT_EQ(battles.getTacticMapName().empty(), false);
    // No update follows, so the whole battle and the handover must be finished when this call
    // returns.
    battles.answer("sl_battle_start_btn");

    EXPECT_EQ(cities.getCityOwner(target), alvenia) << "the city is taken";
    // The pointer dates from before the battle: the same army object has to change sides with its
    // city.
    EXPECT_EQ(garrison->getPlayerId(), alvenia);
    EXPECT_TRUE(general->isInGame()) << "the winner lives";
    // Both lists are searched, since a city entered for the winner but still listed for the loser
    // would pass the owner check alone.
    const std::vector<std::string>& taken = players.getPlayer(alvenia)->getCityNames();
    EXPECT_NE(std::find(taken.begin(), taken.end(), cities.getCityName(target)), taken.end());
    const std::vector<std::string>& left = players.getPlayer(borovia)->getCityNames();
    EXPECT_EQ(std::find(left.begin(), left.end(), cities.getCityName(target)), left.end());
    EXPECT_EQ(battles.getState(), CBattleManager::Idle);
    EXPECT_EQ(battles.getLastResult().getWinnerPlayer(), alvenia);
    EXPECT_EQ(log.count("ERROR"), 0u);

    // One of Alvenia's own cities rises: part of its garrison stays loyal and fights the rebels there and then.
    int rising = -1;
    // The target is Alvenia's by now, so it is excluded to get a different city.
    for (int id = 0; id < cities.getCityCount() && rising < 0; ++id)
        if (cities.getCityOwner(id) == alvenia && id != target) rising = id;
    ASSERT_GE(rising, 0);
    SLArmy* loyal = session->getArmies()->findArmy(SLArmyRef::garrison(rising), true);
    loyal->removeAllSquads();
    for (int i = 0; i < 10; ++i) ASSERT_NE(loyal->createSquad("rifleman_allies"), nullptr);
    const int battlesBefore = battles.getBattleNumber();
    // Warnings are compared with this count because earlier phases may have logged some; errors
    // must stay at zero from the campaign's start.
    const size_t warningsBefore = log.count("WARNING");
    SLCityPartsFace::get().startRebellion(rising, true);
    EXPECT_EQ(battles.getBattleNumber(), battlesBefore + 1) << "the loyalists fought";
    EXPECT_EQ(log.count("WARNING"), warningsBefore) << log.text();
    EXPECT_EQ(battles.getState(), CBattleManager::Idle);
    const int owner = cities.getCityOwner(rising);
    // Either side may win this fight, so both owners are accepted, but no third one.
    EXPECT_TRUE(owner == alvenia || owner == players.getPlayerIdByName("Rebel")) << owner;
    EXPECT_EQ(log.count("ERROR"), 0u);

    // The campaign runs on.
    CVarOverride dayLength("sl_secondsPerDay", "1");
    // Twenty steps of 0.5 make 10 seconds of campaign time.
    for (int i = 0; i < 20; ++i) level->update(0.5f);
    EXPECT_EQ(log.count("ERROR"), 0u);
    // The level was started from the game parameters, so it goes before they are unloaded; the
    // references taken from it are not used past this point.
    level.reset();
    UnloadGameParams();
}
