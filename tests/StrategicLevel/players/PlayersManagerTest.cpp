// The players manager: players from the table, lookups, the day rotation, the local player, saves and the Lua globals.
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "PlayersFixture.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

/// Counts each player's days.
class CountingPlayers {
public:
    explicit CountingPlayers(SLPlayersManager& players)
    {
        // A timer per player that never runs out stands for the day: its duration falls by one a day.
        for (int id = 0; id < players.getPlayerCount(); ++id) {
            players.getPlayer(id)->addTimer("clock", 1000000, "", LuaPlus::LuaObject());
            m_players.push_back(players.getPlayer(id));
        }
    }
    int days(int id) const { return 1000000 - m_players[size_t(id)]->getTimer("clock")->Duration; }

private:
    std::vector<SLPlayer*> m_players;
};

/// Three cities owned by players 0, 2 and 2, recording the building switch; other questions answer "none".
class ThreeCities : public SLNullCities {
public:
    ThreeCities() { install(this); }
    ~ThreeCities() override { install(nullptr); }
    int getCityCount() const override { return 3; }
    int getCityOwner(int cityId) const override { return cityId == 0 ? 0 : 2; }
    void setCityAutoBuilding(int cityId, bool on) override { autoBuilding[cityId] = on; }
    std::map<int, bool> autoBuilding;
};

const std::string kTables = playersTable("", {"Alba", "Borea", "Neutral", "Rebel"}) + playersTable("_Short", {"Alba"});

}  // namespace

TEST(SLPlayersManager, BuildsPlayersFromTheTableAndFindsThem)
{
    ParamsTree params(kTables + "<object name=\"Relations\"/>");
    StrategicRandom session(2024);
    StrategicRandom::setCurrent(&session);
    SLNullRelations relations;
    SLRelationsFace::install(&relations);
    SLPlayersManager players("", params.root());
    SLRelationsFace::install(nullptr);
    StrategicRandom::setCurrent(nullptr);

    ASSERT_EQ(players.getPlayerCount(), 4);
    // Table rows come in name order: Alba, Borea, Neutral, Rebel.
    EXPECT_EQ(players.getPlayerIdByName("Neutral"), 2);
    EXPECT_EQ(players.getPlayerIdByName("neutral"), -1);
    EXPECT_EQ(players.getPlayerByName("Rebel"), players.getPlayer(3));
    EXPECT_TRUE(players.getPlayer(3)->isRebel());
    EXPECT_EQ(players.getPlayer(4), nullptr);
    EXPECT_EQ(players.getPlayer(-1), nullptr);
    EXPECT_EQ(SLPlayersManager::getInstance(), &players);
    EXPECT_TRUE(relations.record.has("registerPlayer 3"));
    EXPECT_TRUE(relations.record.has("readInitialRelations Relations (none)"));

    const SLPlayer& borea = *players.getPlayer(1);
    EXPECT_EQ(borea.WeekRndShift, 1);
    EXPECT_TRUE(borea.MonthRndShift >= 0 && borea.MonthRndShift < 30);
    EXPECT_TRUE(borea.YearRndShift >= 0 && borea.YearRndShift < 365);
    EXPECT_EQ(borea.getName(), L"IDS_NATION_Borea");
    // The row's start resources are booked whole.
    EXPECT_NEAR(borea.getBudget().getAmount(resIndustry, biAll), 200, 1e-3);
    EXPECT_NEAR(borea.getBudget().getAmount(resScience, biAll), 20, 1e-3);
    EXPECT_EQ(players.getPlayerNamesText({0, 9, 2}), L"IDS_NATION_Alba, IDS_NATION_Neutral");

    // The same seed gives the same shifts: the session's numbers, not the C library's.
    StrategicRandom again(2024);
    StrategicRandom::setCurrent(&again);
    SLPlayer first(0, nullptr);  // Alba drew before Borea
    SLPlayer twin(1, nullptr);
    StrategicRandom::setCurrent(nullptr);
    EXPECT_EQ(twin.MonthRndShift, borea.MonthRndShift);
    EXPECT_EQ(twin.YearRndShift, borea.YearRndShift);
}

TEST(SLPlayersManager, AMissingTableGivesNoPlayersAndNoGlobals)
{
    ScriptMgr::ScriptManager scripts;
    ParamsTree params(kTables);
    LogCapture log;
    SLPlayersManager players("_Campaign", params.root());
    EXPECT_EQ(players.getPlayerCount(), 0);
    EXPECT_TRUE(log.contains("Invalid name of players params table: Players_Campaign", "ERROR"));
    EXPECT_TRUE(scripts.getGlobal("sl_get_players").isNil());
    players.dailyUpdate(5);  // nothing to do, nothing to break
    players.update();
    EXPECT_FALSE(players.setMyPlayerId(0));
}

TEST(SLPlayersManager, GivesEachPlayerOneDayPerDayInRotation)
{
    ParamsTree params(kTables);
    SLPlayersManager players("", params.root());
    CountingPlayers count(players);
    const auto days = [&] {
        std::string text;
        for (int id = 0; id < 4; ++id) text += std::to_string(count.days(id));
        return text;
    };
    const struct {
        int day;
        const char* after;  // each player's days after the call
        int next;           // the rotation position after it
    } calls[] = {
        {1, "1000", 1}, {1, "1100", 2}, {1, "1110", 3}, {1, "1111", 0},
        {1, "1111", 0},  // the day is done: nobody, and the position stays
        {0, "1111", 0},  // an older day never comes again
        {4, "2111", 1},  // a jump of three days is still one day each
        {4, "2211", 2}, {5, "2221", 3}, {5, "2222", 0}, {5, "3222", 1},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " to " + c.after);
        players.dailyUpdate(c.day);
        EXPECT_EQ(days(), c.after);
        EXPECT_EQ(players.getCurrentPlayerId(), c.next);
    }
    // A dead player's turn passes without its day.
    players.getPlayer(2)->makeDead();
    for (int i = 0; i < 4; ++i) players.dailyUpdate(6);
    EXPECT_EQ(days(), "4323");  // Borea, (Neutral, dead), Rebel, Alba
}

TEST(SLPlayersManager, NamesTheLocalPlayerAndSetsTheCitiesBuilding)
{
    ParamsTree params(kTables);
    SLPlayersManager players("", params.root());
    ThreeCities cities;
    EXPECT_FALSE(players.setMyPlayerId(-1));
    EXPECT_FALSE(players.setMyPlayerId(4));
    EXPECT_TRUE(cities.autoBuilding.empty());
    EXPECT_EQ(players.getMyPlayerId(), -1);
    ASSERT_TRUE(players.setMyPlayerId(2));
    EXPECT_EQ(cities.autoBuilding, (std::map<int, bool>{{0, true}, {1, false}, {2, false}}));
    EXPECT_TRUE(players.getPlayer(2)->isMyPlayer());
    EXPECT_FALSE(players.getPlayer(2)->isAIControlled());
    EXPECT_TRUE(players.getPlayer(0)->isAIControlled());
    players.setMyPlayerAIEnabled(true);
    EXPECT_TRUE(players.getPlayer(2)->isAIControlled());

    players.makeAllPlayersDead(true);
    for (int id = 0; id < 4; ++id) EXPECT_EQ(players.getPlayer(id)->isAlive(), id == 2) << id;
}

TEST(SLPlayersManager, SaveRoundTripsMidRotationAndMendsWhatDoesNotFit)
{
    ParamsTree params(kTables);
    const AttrHolder save = AttrHolder::createObject("save");
    std::string before;
    {
        SLPlayersManager players("", params.root());
        players.setMyPlayerId(1);
        players.getPlayer(3)->makeDead();
        players.getPlayer(0)->getBudget().add(resIndustry, 55, biFort);
        players.getPlayer(1)->getFactors().add(ftLeaderSpeed, 0.5f);
        players.getPlayer(2)->addTimer("truce", 9, "", LuaPlus::LuaObject());
        players.dailyUpdate(1);
        players.dailyUpdate(1);  // two of four players have had day 1
        players.store(save);
    }
    SLPlayersManager loaded("", params.root());
    ASSERT_TRUE(loaded.load(save));
    EXPECT_EQ(loaded.getMyPlayerId(), 1);
    EXPECT_EQ(loaded.getCurrentPlayerId(), 2);
    EXPECT_EQ(loaded.getLastDailyUpdates(), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_FALSE(loaded.getPlayer(3)->isAlive());
    EXPECT_NEAR(loaded.getPlayer(0)->getBudget().getAmount(resIndustry, biFort), 55 + 100.0 / 6.0, 1e-3);
    EXPECT_EQ(loaded.getPlayer(1)->getFactors().get(ftLeaderSpeed), 0.5f);
    ASSERT_NE(loaded.getPlayer(2)->getTimer("truce"), nullptr);
    // Store, load, store again: the same tree.
    const AttrHolder again = AttrHolder::createObject("save");
    loaded.store(again);
    EXPECT_EQ(again.getObjectAttribute("SLPlayersManager", false).asAttribute()->getText(),
              save.getObjectAttribute("SLPlayersManager", false).asAttribute()->getText());
    // The rotation goes on where it stopped: players 2 and 3 get day 1, then the turn is back at 0.
    loaded.dailyUpdate(1);
    loaded.dailyUpdate(1);
    EXPECT_EQ(loaded.getLastDailyUpdates(), (std::vector<int>{1, 1, 1, 1}));  // a dead player's turn is recorded too
    EXPECT_EQ(loaded.getCurrentPlayerId(), 0);
}

TEST(SLPlayersManager, LoadMendsRotationAndLocalPlayerThatDoNotFitThePlayers)
{
    ParamsTree params(kTables);
    const struct {
        const char* what;
        int myPlayer;
        int position;
        const char* days;
        int wantMyPlayer;
        int wantPosition;
        std::vector<int> wantDays;
        size_t warnings, errors;
    } cases[] = {
        {"fits", 2, 3, "4 4 4 3", 2, 3, {4, 4, 4, 3}, 0, 0},
        {"short list", 0, 1, "7 6", 0, 1, {7, 6, 0, 0}, 1, 0},
        {"long list", 0, 1, "7 6 5 4 3", 0, 1, {7, 6, 5, 4}, 1, 0},
        {"position past the end", 0, 4, "1 1 1 1", 0, 0, {1, 1, 1, 1}, 1, 0},
        {"negative position", 0, -2, "1 1 1 1", 0, 0, {1, 1, 1, 1}, 1, 0},
        {"local player of no one", 9, 0, "", -1, 0, {}, 0, 1},
        {"no local player yet", -1, 0, "", -1, 0, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AttrHolder save = AttrHolder::createObject("save");
        const AttrHolder node = save.getObjectAttribute("SLPlayersManager", true);
        node.getIntAttribute("MyPlayerId", true)->setValue(c.myPlayer);
        node.getIntAttribute("CurrentPlayerId", true)->setValue(c.position);
        node.getStringAttribute("LastDailyUpdates", true)->setValue(c.days);
        SLPlayersManager players("", params.root());
        LogCapture log;
        // No player's record is there: the load says so (the session then puts its campaign back), and mends the rest.
        EXPECT_FALSE(players.load(save));
        EXPECT_EQ(players.getMyPlayerId(), c.wantMyPlayer);
        EXPECT_EQ(players.getCurrentPlayerId(), c.wantPosition);
        EXPECT_EQ(players.getLastDailyUpdates(), c.wantDays);
        EXPECT_EQ(log.count("WARNING"), c.warnings);
        // Every player's node is missing here: four "SLPlayer loading failed" errors come first.
        EXPECT_EQ(log.count("ERROR"), 4 + c.errors);
        players.dailyUpdate(100);  // and the rotation works on the mended lists
    }
    SLPlayersManager players("", params.root());
    EXPECT_FALSE(players.load(AttrHolder::createObject("save")));
}

TEST(SLPlayersManager, LuaGlobalsAnswerForThePlayers)
{
    ScriptMgr::ScriptManager scripts;
    ParamsTree params(kTables);
    {
        SLPlayersManager players("", params.root());
        players.setMyPlayerId(1);
        ASSERT_EQ(scripts.doString(
                      "local t = sl_get_players_by_nation('Rebel|Nobody|Neutral')\n"
                      "by_nation = (t[0] ~= nil) and (t[1] == nil) and (t[2] ~= nil) and (t[3] == nil)\n"
                      "empty = next(sl_get_players_by_nation('')) == nil\n"
                      "count = 0 for k, v in pairs(sl_get_players()) do count = count + 1 end\n"
                      "first_key = sl_get_players()[0] ~= nil\n"
                      "found = sl_get_player_by_nation('Borea') ~= nil and sl_get_player_by_nation('x') == nil\n"
                      "by_id = sl_get_player(3) ~= nil and sl_get_player(4) == nil\n"
                      "my_id = sl_get_my_player_id()\n"
                      "id_of = sl_get_player_id('Neutral') * 10 + sl_get_player_id('nobody')\n"
                      "sl_set_my_player_ai_enabled(true)\n"
                      "ai = sl_is_my_player_ai_enabled()\n"
                      "sl_make_all_players_dead(true)\n"),
                  0);
        for (const char* flag : {"by_nation", "empty", "first_key", "found", "by_id", "ai"})
            EXPECT_TRUE(scripts.getGlobal(flag).getBoolean()) << flag;
        EXPECT_EQ(scripts.getGlobal("count").getNumber(), 4.0);
        EXPECT_EQ(scripts.getGlobal("my_id").getNumber(), 1.0);
        EXPECT_EQ(scripts.getGlobal("id_of").getNumber(), 19.0);
        EXPECT_TRUE(players.isMyPlayerAIEnabled());
        for (int id = 0; id < 4; ++id) EXPECT_EQ(players.getPlayer(id)->isAlive(), id == 1);
        // A wrong argument type is a Lua error naming the bad argument, not a crash.
        LogCapture log;
        EXPECT_NE(scripts.doString("sl_get_player('x')"), 0);
        EXPECT_NE(scripts.doString("sl_set_my_player_ai_enabled(1)"), 0);
        EXPECT_EQ(log.count("ERROR"), 2u);
        EXPECT_TRUE(log.contains("bad argument", "ERROR"));
        ASSERT_EQ(scripts.doString("kept = sl_get_player(0)"), 0);
    }
    // With the manager gone its globals are gone.
    EXPECT_TRUE(scripts.getGlobal("sl_get_players").isNil());
    EXPECT_TRUE(scripts.getGlobal("sl_get_player_id").isNil());
}
