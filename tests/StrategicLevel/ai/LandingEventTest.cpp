// The landing event on the shipped campaign: when the local player holds enough of the map and is at war, the
// general from across the sea lands for the Neutral player at the local player's weakest port and attacks it.
#include "NorthmarkCampaign.h"
#include "StrategicLevel/ai/SLAIWorld.h"
#include "StrategicLevel/ai/SLWarAI.h"
#include "StrategicLevel/battles/CBattleManager.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/diplomacy/CRelationsManager.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

/// The scripts' side of the landing: the general's army, and a count of the calls.
const char* const kHook = R"(
landings = 0
function sl_add_squads_to_american_general(general)
    landings = landings + 1
    local army = general:get_army()
    for i = 1, 6 do army:add_squad("tank_medium") end
end)";

/// Northmark with the hook, Alvenia (the local player) holding `cities` cities, at war with Carsland when asked.
struct Landing {
    /// `hook`: the scripts' side of the landing (none: the test loads its own).
    explicit Landing(int cities, bool atWar, const char* hook = kHook)
    {
        if (hook) lua.doString(hook);
        if (atWar) CRelationsManager::getInstance()->setMutualRelationType(alvenia, carsland, SLRelationsFace::Opponents, 0.0f);
        const SLCityManager& manager = *SLCityManager::getInstance();
        for (int id = 0; id < manager.getCityCount() && int(me().getCities().size()) < cities; ++id)
            if (SLCity* city = manager.getCityById(id); city->PlayerId != alvenia && city->PlayerId != carsland)
                SLCityParts::getInstance()->captureCity(*city, alvenia, 6);
    }
    SLPlayer& me() { return *players.getPlayer(alvenia); }
    SLWarAI& war(int id) { return campaign.war(id); }
    bool landed() const { return general->isInGame() && general->getPlayer() == neutral; }
    int hookCalls() const { return int(const_cast<ScriptMgr::ScriptManager&>(lua).getGlobal("landings").getNumber()); }

    ScriptMgr::ScriptManager lua;  // before the campaign, whose script classes it holds
    aitest::NorthmarkCampaign campaign{"landing_event"};
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    int alvenia = players.getPlayerIdByName("Alvenia"), carsland = players.getPlayerIdByName("Carsland");
    SLPlayer* neutral = players.getPlayer(players.getPlayerIdByName("Neutral"));
    SLPerson* general = players.getPlayer(alvenia) ? SLPersonManager::getInstance()->getPersonByName("AMERICAN_GENERAL") : nullptr;
};

}  // namespace

TEST(LandingEvent, TheGeneralLandsOnlyForTheLocalPlayerOnThePeriodsDayWithTheShareAndAWar)
{
    struct Case {
        const char* what;
        bool computerPlayer, localAI;
        int day;
        bool forced;
        int cities;  // of the campaign's 20
        bool atWar, lands;
    } cases[] = {
        {"a computer player never", true, false, 30, true, 4, true, false},
        {"nor the local player while the computer plays it", false, true, 30, true, 4, true, false},
        {"not on a day off the period, even forced", false, false, 29, true, 12, true, false},
        {"forced: neither share nor war needed", false, false, 30, true, 4, false, true},
        {"60 % and a war", false, false, 60, false, 12, true, true},
        {"55 % is too little", false, false, 30, false, 11, true, false},
        {"no war", false, false, 30, false, 12, false, false},
    };
    for (const Case& c : cases) {
        Landing l(c.cities, c.atWar);
        ASSERT_NE(l.general, nullptr) << "the campaign's data has the general";
        ASSERT_EQ(int(l.me().getCities().size()), c.cities) << c.what;
        l.players.setMyPlayerAIEnabled(c.localAI);
        l.campaign.level->setDayNumber(c.day);
        l.war(c.computerPlayer ? l.carsland : l.alvenia).updateAmericanLanding(c.forced);
        EXPECT_EQ(l.landed(), c.lands) << c.what;
        EXPECT_EQ(l.hookCalls(), c.lands ? 1 : 0) << c.what;
    }
}

TEST(LandingEvent, OnItsTriggerTheGeneralLandsAtTheWeakestPortAndAttacksIt)
{
    Landing l(12, true);
    LogCapture log;
    // Harrowgate is Alvenia's port by the sea routes; a second port taken from the Neutral player is stronger.
    const SLCityManager& cities = *SLCityManager::getInstance();
    const SLCity& harrowgate = *cities.getCity("Harrowgate");
    for (int id : l.me().getCities()) {
        SLArmy* garrison = slai::army(SLArmyRef::garrison(id), true);
        garrison->removeAllSquads();
        for (int i = id == harrowgate.getId() ? 1 : 0; i < 2; ++i) garrison->createSquad("rifleman_allies");
    }
    l.campaign.level->setFlag(8, true);
    l.campaign.runTo(28);  // through day 29
    EXPECT_FALSE(l.landed()) << "not before the period's day";
    l.campaign.runTo(29);  // day 30
    ASSERT_TRUE(l.landed()) << log.text();
    EXPECT_EQ(l.hookCalls(), 1);
    EXPECT_TRUE(l.neutral->isAlive());
    const CBattleManager& battles = *l.campaign.session->getBattles();
    EXPECT_EQ(battles.getBattleCity(), harrowgate.getId()) << "the weakest port is attacked";
    EXPECT_TRUE(battles.isBattleWindowShown()) << "the local player is asked how to fight it";
    EXPECT_FALSE(l.campaign.level->hasFlag(8)) << "the video is offered once";
    // While he stands on the map for the Neutral player he is not sent again.
    l.campaign.level->setDayNumber(60);
    l.war(l.alvenia).updateAmericanLanding(true);
    EXPECT_EQ(l.hookCalls(), 1);
}

TEST(LandingEvent, ADeadGeneralLivesAgainAndAMissingHookLandsNobody)
{
    {
        Landing l(4, false);
        l.general->backToLife();
        l.general->setPersonDead();
        ASSERT_TRUE(l.general->isDead());
        l.campaign.level->setDayNumber(30);
        l.war(l.alvenia).updateAmericanLanding(true);
        EXPECT_FALSE(l.general->isDead());
        EXPECT_TRUE(l.landed());
    }
    {
        Landing l(4, false);
        l.lua.doString("sl_add_squads_to_american_general = nil");
        LogCapture log;
        l.campaign.level->setDayNumber(30);
        l.war(l.alvenia).updateAmericanLanding(true);
        EXPECT_FALSE(l.landed()) << "no army, no landing";
        EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
        EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    }
}

TEST(LandingEvent, TheShippedScriptLandsTheGeneralWithHisCorpsAndHisBattleEndsWithoutAScriptError)
{
    Landing l(4, false, nullptr);
    ASSERT_EQ(l.lua.doFile("data\\LuaScripts\\StrategicLevel\\landing_from_the_sea.lua"), ScriptMgr::ScriptManager::Ok);
    for (int id : l.me().getCities()) {  // every port defended, so the landing is a battle and not a yielded city
        SLArmy* garrison = slai::army(SLArmyRef::garrison(id), true);
        garrison->removeAllSquads();
        garrison->createSquad("rifleman_allies");
    }
    LogCapture log;
    l.campaign.level->setDayNumber(30);
    l.war(l.alvenia).updateAmericanLanding(true);
    ASSERT_TRUE(l.landed()) << log.text();
    const SLArmy* corps = slai::army(SLArmyRef::person(l.general->getId()));
    ASSERT_NE(corps, nullptr);
    EXPECT_EQ(corps->getSquadCount(), 8) << "four rifle squads, a machine gun, a mortar and two tanks";
    EXPECT_TRUE(corps->hasLandSquads());

    // The battle at the port, resolved at once, runs the after-battle text the landing left, which the script defines.
    CBattleManager& battles = *l.campaign.session->getBattles();
    ASSERT_TRUE(battles.isAwaitingAnswer());
    battles.answer("sl_battle_auto_btn");
    EXPECT_FALSE(battles.isAwaitingAnswer());
    EXPECT_EQ(log.count("ERROR"), 0u) << log.text();
    EXPECT_FALSE(log.contains("sl_after_battle_american_general_update")) << log.text();
}
