// Northmark's story in the running campaign: the chronicle on its dates, the first quest of the realm from its offer
// to its reward, the bonus events, all of it saved and loaded with the session.
#include "StrategicLevel/armies/SLSquadParams.h"
#include "StrategicLevel/battles/SLFortification.h"
#include "StrategicLevel/cities/SLCity.h"
#include "StrategicLevel/cities/SLCityManager.h"
#include "StrategicLevel/cities/parts/SLCityParts.h"
#include "StrategicLevel/cities/parts/SLLocalConstructionStack.h"
#include "StrategicLevel/control/CSLSelectHelper.h"
#include "StrategicLevel/control/SLControlStates.h"
#include "StrategicLevel/control/SLLiveControlWorld.h"
#include "StrategicLevel/map/config/StrategicCVars.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/quests/SLBonusEventsManager.h"
#include "StrategicLevel/quests/SLEventManager.h"
#include "StrategicLevel/quests/SLQuestsFace.h"
#include "StrategicLevel/quests/SLStrategicQuestManager.h"
#include "StrategicLevel/session/SLSessionQuests.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "app/GameParams.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/CheckoutGameRoot.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

/// Northmark started headless with a script manager, in a game root of its own.
class CampaignStory : public ::testing::Test {
protected:
    // A fatal ASSERT here ends SetUp early and gtest then skips the test body, while TearDown
    // still runs. The tests can therefore use level, session, quests and ui without null checks of
    // their own.
    void SetUp() override
    {
        // The game root comes first because the paths used below, the parameters under data/ and
        // the folder "cache", are relative ones.
        m_root.emplace("campaign_story");
        LoadGameParams("data/xmlFiles/GameParams.xml");
        ASSERT_NE(GetGameParams(), nullptr);
        StrategicCVars_Register();
        std::string why;
        level = StartStrategicCampaign(GetGameParams(), "Northmark", nullptr, "cache", why);
        ASSERT_NE(level, nullptr) << why;
        // The raw pointers taken from here on are borrowed from the running campaign. They are
        // good only while level lives, so nothing may use them after its reset.
        session = dynamic_cast<StrategicSession*>(level->getHost());
        ASSERT_NE(session, nullptr);
        ASSERT_NE(session->getQuests(), nullptr);
        quests = session->getQuests()->getQuests();
        ui = dynamic_cast<SLNullQuestsUi*>(&SLQuestsUiFace::get());
        ASSERT_NE(ui, nullptr);
    }
    // The order matters: the campaign goes before the root it runs in. Left to the destructor,
    // members would go in reverse order of declaration, and m_root, declared last, would be gone
    // before level.
    void TearDown() override
    {
        level.reset();
        m_root.reset();
    }
    /// Whole days, two steps a day, until the level's date is `day` of `month` 1910.
    void runTo(int month, int day)
    {
        // With a day of one second, each update of 0.5 is half a day. The override ends with this
        // function. The loop only goes forward: a date already reached gives no step at all, so a
        // test must call runTo with rising dates.
        CVarOverride dayLength("sl_secondsPerDay", "1");
        while (GameDate::compare(level->getCurrentDate(), GameDate(1910, month, day)) < 0) level->update(0.5f);
    }
    // Counts recorded interface calls that begin with the prefix; a line shorter than the prefix
    // does not match. The fixture never clears the record, so a count covers the whole run so far
    // and not just the days since the last runTo.
    size_t count(const std::string& prefix) const
    {
        size_t n = 0;
        for (const std::string& line : ui->record.lines()) n += line.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // Searches from the newest line back and returns an empty string when no box was shown, which
    // makes the caller's search for a button fail with a clear message.
    std::string lastBox() const
    {
        for (auto it = ui->record.lines().rbegin(); it != ui->record.lines().rend(); ++it)
            if (it->rfind("showMessageBox ", 0) == 0) return *it;
        return {};
    }
    // The local player's industry as it stands now. The reward test reads it twice and compares
    // the difference, so the starting stock does not matter.
    float industry() const
    {
        const SLPlayersManager* players = SLPlayersManager::getInstance();
        return players->getPlayer(players->getMyPlayerId())->getResource(resIndustry, SLBudget::itemFromName(""));
    }

    // Declared ahead of level, so the script manager exists before the campaign starts and
    // outlives it. The tests run their own script lines through it too.
    ScriptMgr::ScriptManager lua;
    CVarOverride cityRadius{"ai_slCityFishRad", "60"};  // as the shipped configuration has it
    CVarOverride scienceSlots{"ai_slScienceAgeTechAmount", "6"};
    // Capturing begins when the fixture is built, before SetUp, so errors logged while the
    // campaign starts are seen by a test that goes through the entries.
    LogCapture log;
    std::unique_ptr<CStrategicLevel> level;
    StrategicSession* session = nullptr;
    SLStrategicQuestManager* quests = nullptr;
    SLNullQuestsUi* ui = nullptr;

private:
    // Optional, so that SetUp can create the root and TearDown can choose the moment it goes.
    std::optional<CheckoutGameRoot> m_root;
};

}  // namespace

TEST_F(CampaignStory, TheStoryIsReadForTheLocalNation)
{
    // The vectors are compared whole, so the order of the quests counts as well as their names.
    EXPECT_EQ(SLStrategicQuestManager::questIds(quests->getHistoricQuests()),
              (std::vector<std::string>{"Alvenia_Midfield", "Alvenia_Treasury", "Alvenia_Realm"}));
    EXPECT_EQ(SLStrategicQuestManager::questIds(quests->getRandomQuests()), (std::vector<std::string>{"Pool_Peace", "Pool_Watch"}));
    EXPECT_EQ(session->getQuests()->getBonusEvents()->getEvents().size(), 5u);
    EXPECT_EQ(session->getQuests()->getEvents()->getEvents().size(), 12u);
    EXPECT_EQ(session->getQuests()->getEvents()->getTableName(), "NorthmarkChronicle");
}

TEST_F(CampaignStory, TheChronicleAndTheFirstQuestComeOnTheirDaysAndTheQuestEndsWithItsReward)
{
    runTo(5, 2);
    EXPECT_EQ(count("showSmallBox IDS_HistoricalEvent|HM_Coronation|"), 1u);
    runTo(5, 10);
    ASSERT_EQ(SLStrategicQuestManager::questIds(quests->getActiveQuests()), std::vector<std::string>{"Alvenia_Midfield"});
    // 9 July is 60 days after 10 May: 21 days to the end of May, 30 in June and 9 in July.
    EXPECT_EQ(GameDate::compare(quests->getActiveQuests().front()->getEndDate(), GameDate(1910, 7, 9)), 0);
    EXPECT_EQ(count("showQuestBox IDS_HistoricalQuest 0"), 1u);

    // Midfield changes hands; the next day the quest sees it.
    ASSERT_EQ(lua.doString("sl_get_city('Midfield'):set_player_id(sl_get_player_by_nation('Alvenia'):get_id())"), 0);
    // Two days on from the 10th, so a full day change lies between the new owner and the check.
    runTo(5, 12);
    ASSERT_EQ(SLStrategicQuestManager::questIds(quests->getCompletedQuests()), std::vector<std::string>{"Alvenia_Midfield"});
    EXPECT_EQ(quests->getCompletedQuests().front()->Status, qsFulfilled);
    const std::string box = lastBox();
    // The recorded line carries the button's script after its label. "MsgBox/OK|" is 10 characters
    // long, so the text from at + 10 onwards is the command alone, and running it does what
    // pressing OK would do.
    const size_t at = box.find("MsgBox/OK|");
    ASSERT_NE(at, std::string::npos) << box;
    // Read just before the command with no update in between, so the difference of 600 can come
    // only from the reward.
    const float before = industry();
    ASSERT_EQ(lua.doString(box.substr(at + 10)), 0) << box;
    EXPECT_FLOAT_EQ(industry() - before, 600.0f);
    runTo(5, 19);
    EXPECT_EQ(count("showSmallBox IDS_HistoricalEvent|HM_Railway|"), 1u);
    for (const auto& e : log.entries()) EXPECT_NE(e.level, "ERROR") << e.text;
}

TEST_F(CampaignStory, TheRealmsQuestsCountTheSquadsItsCitiesBuild)
{
    runTo(5, 10);
    ASSERT_EQ(SLStrategicQuestManager::questIds(quests->getActiveQuests()), std::vector<std::string>{"Alvenia_Midfield"});
    // A Lua table is shared by reference, so the zero written through this handle lands in the
    // quest's own parameters. The last check reads them through the quest again.
    LuaPlus::LuaObject params = quests->getActiveQuests().front()->ScriptParams;
    ASSERT_TRUE(params.isTable());
    // Starting from a known zero makes the final 1.0 mean exactly one squad counted.
    params.setNumber("constructed_squads_count", 0);

    // A squad of the realm's own, ordered at once in its first city with the money for it.
    SLPlayersManager* players = SLPlayersManager::getInstance();
    SLPlayer* me = players->getPlayer(players->getMyPlayerId());
    ASSERT_FALSE(me->getCities().empty());
    SLCity* city = SLCityManager::getInstance()->getCityById(me->getCities().front());
    std::vector<std::string> types, names;
    // The squad is picked from what the city and the nation's templates offer, not by a fixed
    // name, so the test survives changes in the unit data as long as one template remains.
    city->getBuildableSquadTemplates(types);
    ASSERT_FALSE(types.empty());
    SLSquadManager::getInstance()->getTemplatesOfTypeForNation(types.front(), me->getUnitsNation(), names);
    ASSERT_FALSE(names.empty());
    for (int resource : {resIndustry, resScience}) me->addResource(resource, 100000.0f, 3);
    // The flag is added with |= to keep the city's other flags. No update runs after the order, so
    // the quest's count has to rise within the call that places it.
    city->Flags |= SLLocalConstructionStack::kInstantSquad;
    ASSERT_TRUE(SLCityParts::getInstance()->getConstructionStack(city->getId())->addSquadToConstruction(names.front(), false));
    EXPECT_EQ(quests->getActiveQuests().front()->ScriptParams.getByName("constructed_squads_count").getNumber(), 1.0);
}

TEST_F(CampaignStory, TheFortifiedCitiesWorksStandOnTheMapAndAClickThereFindsThem)
{
    const SLFortificationManager* forts = session->getFortifications();
    const SLCityManager* cities = SLCityManager::getInstance();
    ASSERT_NE(forts, nullptr);
    int shown = 0;
    for (int id = 0; id < cities->getCityCount(); ++id) {
        SCOPED_TRACE(cities->getCityById(id)->getKeyName());
        const SLFish* token = SLFishManager::getInstance()->getFish(forts->getTokenSlot(id));
        // Checked before visibility: every city needs a token for its works, also one whose works
        // are hidden.
        ASSERT_NE(token, nullptr);
        EXPECT_EQ(token->isVisible(), forts->isVisible(id));
        if (!forts->isVisible(id)) continue;
        ++shown;
        // The shipped token radius (60) reaches further than the selection's fixed 40.
        const Vector3 edge = forts->getPos(id) + Vector3(55, 0, 0);
        // The point lies 55 from the centre, inside the token's 60 and outside 40. A lookup that
        // went by the fixed 40 would miss it, so both must use the token's radius.
        EXPECT_EQ(cities->getFortificationAt(edge), id);
        EXPECT_EQ(CSLSelectHelper::getFortAtPoint(edge), id);
    }
    EXPECT_GT(shown, 0) << "Northmark starts with fortified cities";
}

TEST_F(CampaignStory, AClickAnywhereOnAFortificationsSquareSelectsTheFortificationNotItsCity)
{
    const SLFortificationManager* forts = session->getFortifications();
    const SLCityManager* cities = SLCityManager::getInstance();
    ASSERT_NE(forts, nullptr);
    CSLSelectHelper* select = CSLSelectHelper::getInstance();
    ASSERT_NE(select, nullptr);
    const SLPlayersManager* players = SLPlayersManager::getInstance();
    const SLPlayer* me = players->getPlayer(players->getMyPlayerId());
    int shown = 0, owned = 0;
    for (int id = 0; id < cities->getCityCount(); ++id) {
        if (!forts->isVisible(id)) continue;
        SCOPED_TRACE(cities->getCityById(id)->getKeyName());
        ++shown;
        const SLFish* token = SLFishManager::getInstance()->getFish(forts->getTokenSlot(id));
        ASSERT_NE(token, nullptr);
        // The square drawn on the token: half the token's reach on each side of its centre.
        const float r = token->getRadius() * 0.5f;
        const Vector3 centre = forts->getPos(id);
        const bool mine = cities->getCityById(id)->getPlayer() == me;
        // Adds one for works of the local player; the totals are compared after the loop.
        owned += mine;
        // The centre, the four corners and the middle of two sides. With a token radius of 60, r
        // is 30 and a corner lies about 42.4 from the centre: beyond 40, yet within the token.
        for (const Vector3& offset : {Vector3(0, 0, 0), Vector3(-r, 0, -r), Vector3(r, 0, -r), Vector3(r, 0, r), Vector3(-r, 0, r),
                                      Vector3(-r, 0, 0), Vector3(0, 0, r)}) {
            const Vector3 p = centre + offset;
            SCOPED_TRACE(testing::Message() << "at " << offset.x << ", " << offset.z);
            EXPECT_EQ(cities->getCityAt(p), nullptr) << "the city's disc reaches into its works' square";
            // Cleared for each point, so a selection left by the previous click cannot satisfy the
            // checks.
            select->clearSelection(false);
            // The cursor is moved and the picks refreshed before the click, so the pick checked
            // below belongs to p and not to the point before it.
            CSLSelectHelper::setCursorMapPoint(p, true);
            CSLSelectHelper::refreshPicks();
            SLLiveControlWorld controls;
            SLCommonControlState common(controls);
            EXPECT_EQ(common.onLeftClick(p), nullptr);
            EXPECT_EQ(CSLSelectHelper::getFortUnderCursor(false), id);
            EXPECT_EQ(select->getSelectedCity(), nullptr);
            // Only the player's own works are selected; a foreign one is picked and left alone.
            EXPECT_EQ(select->getSelectedFort(), mine ? id : -1);
        }
    }
    select->clearSelection(false);
    // More shown than owned means at least one foreign fortification was clicked; with the next
    // check, both outcomes of `mine` have been tried.
    EXPECT_GT(shown, owned);
    EXPECT_GT(owned, 0) << "the local player starts with fortified works of its own";
}

TEST_F(CampaignStory, TheStoryIsSavedAndLoadedWithTheSession)
{
    runTo(6, 3);
    ASSERT_EQ(SLStrategicQuestManager::questIds(quests->getActiveQuests()),
              (std::vector<std::string>{"Alvenia_Midfield", "Alvenia_Treasury"}));
    const AttrHolder root = AttrHolder::createObject("root");
    session->store(root);
    // This date is past the first quest's end on 9 July, so the load has to bring back a state the
    // campaign has left behind.
    runTo(8, 20);  // the harvest comes and goes, the realm's quest waits for a Midfield taken
    // The load goes into the same running session. It must replace the lists and not add to them,
    // and `quests`, taken in SetUp, is still used afterwards.
    ASSERT_TRUE(session->load(root));
    EXPECT_EQ(SLStrategicQuestManager::questIds(quests->getActiveQuests()),
              (std::vector<std::string>{"Alvenia_Midfield", "Alvenia_Treasury"}));
    EXPECT_EQ(session->getQuests()->getBonusEvents()->getEvents().size(), 5u);
    EXPECT_EQ(session->getQuests()->getEvents()->getEvents().front()->name, "HM03_Comet");
}
