// A fortification finished in the shipped campaign is told in the message log with its builder and its city.
#include "NorthmarkCampaign.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/events/SLMessageManager.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/persons/SLPerson.h"
#include "StrategicLevel/players/persons/SLPersonAbilities.h"
#include "StrategicLevel/players/persons/SLPersonManager.h"
#include "core/text/ArgStringTable.h"
#include "engine/script/ScriptManager.h"
#include "support/GameTexts.h"

#include <gtest/gtest.h>

// Plays one fortification from start to finish and checks the message it leaves. The test searches
// the loaded campaign for a general and an unfortified city of the same nation, starts the
// building there, and calls the fortification's day directly instead of running the level's clock.
// It then finds the message in the shared message manager and compares its arguments, click
// scripts and source with that builder, city and owner.
TEST(FortificationDone, TheMessageNamesTheBuilderAndTheCityWithTheirLinksAndTheOwner)
{
    ScriptMgr::ScriptManager lua;  // before the campaign, whose script classes it holds
    testsupport::GameTexts texts{true};
    aitest::NorthmarkCampaign campaign{"fortification_done"};
    ASSERT_NE(campaign.session, nullptr);
    SLFortificationManager& forts = *campaign.session->getFortifications();
    SLPlayersManager& players = *SLPlayersManager::getInstance();
    const SLCityManager& cities = *SLCityManager::getInstance();
    // A general of any nation and a city of his nation whose fortification is still to build.
    SLPerson* builder = nullptr;
    const SLCity* city = nullptr;
    for (int p = 0; p < players.getPlayerCount() && !city; ++p) {
        SLPlayer* player = players.getPlayer(p);
        // A null player yields an empty list, so the loop body is skipped. The search does not
        // stop at the first match: the last General in the list is kept.
        for (int id : player ? player->getPersons() : std::vector<int>()) {
            SLPerson* person = SLPersonManager::getInstance()->getPerson(id);
            if (person && person->getAbilities().getProfession("General")) builder = person;
        }
        // The counter doubles as the city id. A negative count of days left selects a city where
        // building has not begun.
        for (int c = 0; builder && c < cities.getCityCount() && !city; ++c)
            if (const SLCity* candidate = cities.getCityById(c); candidate && candidate->PlayerId == p && forts.hasFortification(c) &&
                                                                 forts.getDaysLeft(c) < 0)
                city = candidate;
        // Without this reset, a general of a nation with no suitable city could be paired with the
        // next nation's city.
        if (!city) builder = nullptr;
    }
    ASSERT_NE(city, nullptr) << "no nation with a general and a city to fortify";
    builder->placeAt(city->getPos());
    forts.startBuilding(city->getId(), builder->getId());
    ASSERT_GT(forts.getDaysLeft(city->getId()), 0);
    // The cap of 40 days makes a fortification that never finishes fail the assertion below
    // instead of looping forever.
    for (int day = 0; day < 40 && !forts.isBuilt(city->getId()); ++day) forts.fortificationDay(city->getId());
    ASSERT_TRUE(forts.isBuilt(city->getId()));

    const SLMessageManager& messages = *SLMessageManager::getInstance();
    const SLMessage* told = nullptr;
    // With several matches, the one at the highest index is kept.
    for (size_t i = 0; i < messages.getMessageCount(); ++i)
        if (const SLMessage* m = messages.getMessage(i); m && m->getIds() == "IDS_MSG_OnFortificationDone") told = m;
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->getType(), 5);
    ASSERT_EQ(told->getArgCount(), 2u);
    EXPECT_EQ(told->getArg(0)->Name, "person");
    EXPECT_EQ(told->getArg(0)->Value, builder->getName());
    // For a builder with id 12 this is sl_game_msg_log_on_person_name_click(12); the city's link
    // instead passes its key name as a quoted string.
    EXPECT_EQ(told->getArg(0)->script(), "sl_game_msg_log_on_person_name_click(" + std::to_string(builder->getId()) + ")");
    EXPECT_EQ(told->getArg(1)->Name, "city");
    EXPECT_EQ(told->getArg(1)->Value, city->getName());
    EXPECT_EQ(told->getArg(1)->script(), "sl_game_msg_log_on_city_name_click(\"" + city->getKeyName() + "\")");
    EXPECT_EQ(told->getSource(), players.getPlayer(city->PlayerId)->getName());
    const ArgStringRecord& record = texts.args->findRecord(told->getIds());
    EXPECT_TRUE(record.markup.hasTag(L"person") && record.markup.hasTag(L"city")) << "the log has no words for it";
}
