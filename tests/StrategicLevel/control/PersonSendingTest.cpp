// The strategic person-sending test: persons of the local player sent by clicks on the map of the shipped
// campaign (Northmark), headless, into neutral, enemy, peace and own zones, by land and over the sea, a general
// also with Shift held, and a general sent over the sea to our own island fortification and against a neutral
// one. Each scenario writes its findings into its own text; the test fails once with every scenario's findings.
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/session/PersonSendingScenarios.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/CheckoutGameRoot.h"

#include <gtest/gtest.h>

namespace {

/// The shipped campaign, headless, with its computer players idle. The Lua of the boxes' buttons runs in
/// a script manager made before the campaign, so the campaign's script classes are there for it, as in the game.
class PersonSending : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application's pause, which the buttons' Lua takes back; the campaign runs here without it.
        ASSERT_EQ(lua.doString("function set_pause(on) end"), ScriptMgr::ScriptManager::Ok);
        LoadGameParams("data/xmlFiles/GameParams.xml");
        ASSERT_NE(GetGameParams(), nullptr);
        StrategicCVars_Register();
        std::string why;
        level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
        ASSERT_NE(level, nullptr) << why;
        level->setEnableAI(false);
    }
    void TearDown() override { level.reset(); }

    static int ownerIdOf(const std::string& name)
    {
        const SLCity* c = SLCityManager::getInstance()->getCity(name);
        return c && c->getPlayer() ? c->getPlayer()->getId() : -1;
    }

    CheckoutGameRoot root{"sending_game", CheckoutGameRoot::Start::Reuse};
    ScriptMgr::ScriptManager lua;  // before the campaign, whose script classes it holds
    CVarOverride cityRadius{"ai_slCityFishRad", "60"};
    // The scenarios follow one another through the shipped campaign's days at a tenth of a second a step; they were
    // laid out on a day of two seconds, and the campaign's world by each scenario's turn is that day's.
    CVarOverride dayLength{"sl_secondsPerDay", "2"};
    CVarOverride personRadius{"ai_slPersonFishBradius", "30"};
    CVarOverride professions{"ai_slPersonMaxProfessions", "3"};  // as config.ai gives the game
    std::unique_ptr<CStrategicLevel> level;
};

}  // namespace

TEST_F(PersonSending, PersonsSetOffAreRefusedAndArriveAsTheirZonesAllow)
{
    SLPlayersManager* players = SLPlayersManager::getInstance();
    const int me = players->getMyPlayerId();
    ASSERT_EQ(players->getPlayer(me)->getNationKey(), "Alvenia");
    const int neutral = ownerIdOf("Midfield"), peace = ownerIdOf("Ulmgrad");
    ASSERT_TRUE(players->getPlayer(neutral)->isNeutral());
    ASSERT_TRUE(players->getPlayer(me)->isNeutralTo(peace));
    const std::string errors = personsending::RunScenarios(*level);
    EXPECT_TRUE(errors.empty()) << "\n" << errors;
}
