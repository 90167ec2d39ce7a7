// A strategic player: its data and save tree, its day chain, its resources, relations and death.
#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/RelationsFace.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/SLPlayersManager.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "PlayersFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The order of the names gives the ids the tests use: Alba 0, Borea 1, Neutral 2, Rebel 3.
const std::string kPlayerTables = playersTable("", {"Alba", "Borea", "Neutral", "Rebel"});

/// One log of the calls every face received, in order, with the persons the test gives.
struct DayLog {
    // The faces share this one list, so a test can compare the order of calls across different
    // faces. Separate records would show only the order within each.
    std::vector<std::string> lines;
    std::map<int, bool> persons;  ///< the known persons
    void add(const std::string& line) { lines.push_back(line); }
};

struct LoggingAI : SLNullPlayerAI {
    DayLog& log;
    explicit LoggingAI(DayLog& l) : log(l) {}
    void dailyUpdate(int p) override { log.add("ai " + std::to_string(p)); }
    void developSkills(int p, int person) override { log.add("skills " + std::to_string(p) + " " + std::to_string(person)); }
    void landingStep(int p) override { log.add("landing " + std::to_string(p)); }
};
struct LoggingDiplomacy : SLNullDiplomacy {
    DayLog& log;
    explicit LoggingDiplomacy(DayLog& l) : log(l) {}
    void dailyUpdate(int p) override { log.add("diplomacy " + std::to_string(p)); }
    // The method is const, yet it can log, because the log is held by reference and lives outside
    // the object.
    float rating(float army, float, float, int, float) const override
    {
        log.add("rating");
        return army + 1.0f;
    }
};
struct LoggingScience : SLNullScience {
    DayLog& log;
    explicit LoggingScience(DayLog& l) : log(l) {}
    void dailyUpdate(int p, int day) override { log.add("science " + std::to_string(p) + " day " + std::to_string(day)); }
};
struct LoggingPersons : SLNullPersons {
    DayLog& log;
    explicit LoggingPersons(DayLog& l) : log(l) {}
    // An id counts as known only if it is listed with true. The count comes first because at()
    // throws for an id that is not in the map.
    bool hasPerson(int id) const override { return log.persons.count(id) && log.persons.at(id); }
    void dailyUpdatePerson(int id, int) override { log.add("person " + std::to_string(id)); }
};
struct LoggingArmies : SLNullArmies {
    DayLog& log;
    explicit LoggingArmies(DayLog& l) : log(l) {}
    void dailyUpdate(int p, bool) override { log.add("armies " + std::to_string(p)); }
};
struct LoggingGui : SLNullPlayerGui {
    DayLog& log;
    explicit LoggingGui(DayLog& l) : log(l) {}
    void setBalanceButton(bool on) override { log.add(std::string("balance ") + (on ? "on" : "off")); }
};

/// Installs the logging faces for the test's life.
struct LoggingFaces {
    // Must stay above the faces. Members are built in the order they are declared, and each face
    // takes a reference to the log. The faces are also destroyed before it.
    DayLog log;
    LoggingAI ai{log};
    LoggingDiplomacy diplomacy{log};
    LoggingScience science{log};
    LoggingPersons persons{log};
    LoggingArmies armies{log};
    LoggingGui gui{log};
    // Installs the addresses of its own members, so the object has to stay where it was made. A
    // copy would leave the installed pointers and the log references aimed at the first one.
    LoggingFaces()
    {
        SLPlayerAIFace::install(&ai);
        SLDiplomacyFace::install(&diplomacy);
        SLScienceFace::install(&science);
        SLPersonsFace::install(&persons);
        SLArmiesFace::install(&armies);
        SLPlayerGuiFace::install(&gui);
    }
    // Runs before the members are destroyed, so the installed pointers are gone before the faces
    // are. The tests make this object ahead of their SLPlayersManager, which therefore dies first.
    ~LoggingFaces()
    {
        SLPlayerAIFace::install(nullptr);
        SLDiplomacyFace::install(nullptr);
        SLScienceFace::install(nullptr);
        SLPersonsFace::install(nullptr);
        SLArmiesFace::install(nullptr);
        SLPlayerGuiFace::install(nullptr);
    }
};

/// A day-process timer that writes to the log when it runs out.
void addLoggingTimer(SLPlayer& player, int days) { player.addTimer("t", days, "", LuaPlus::LuaObject()); }

}  // namespace

TEST(SLPlayer, IsMadeFromItsRowWithTheDefaultsOfANewGame)
{
    // Only Alba has a colour and a chip. The chip is found through the Nations table by the
    // nation's name, and the rows without data show the defaults.
    ParamsTree params("<object name=\"Players\"><object name=\"Alba\"><string name=\"Color\" value=\"0.5 0.25 1\"/></object>"
                      "<object name=\"Borea\"/><object name=\"C\"/><object name=\"D\"/></object>"
                      "<object name=\"Nations\"><object name=\"1\"><string name=\"Nation\" value=\"Alba\"/>"
                      "<string name=\"PersonChip\" value=\"chip_alba\"/></object></object>");
    // The random source is a local object and is installed only while the players are made. The
    // pointer is cleared afterwards, as they keep the shifts already drawn.
    StrategicRandom random(5);
    StrategicRandom::setCurrent(&random);
    SLPlayersManager players("", params.root());
    StrategicRandom::setCurrent(nullptr);
    // The last row, "D", has nothing but its name, so what it holds is the default.
    const SLPlayer& p = *players.getPlayer(3);
    EXPECT_EQ(p.WeekRndShift, 3);
    // The drawn shifts are tested by range, not value: 0 to 29 for the month and 0 to 364 for the
    // year.
    EXPECT_GE(p.MonthRndShift, 0);
    EXPECT_LT(p.MonthRndShift, 30);
    EXPECT_GE(p.YearRndShift, 0);
    EXPECT_LT(p.YearRndShift, 365);
    EXPECT_EQ(p.ArmySquadsLimit, 50);
    EXPECT_EQ(p.MainPersonId, -1);
    EXPECT_TRUE(p.isAlive());
    EXPECT_EQ(p.getColour(), Colour(1, 1, 1, 1));
    // The row gives three numbers, 0.5 0.25 1; the fourth part of the colour is filled in as 1.
    EXPECT_EQ(players.getPlayer(0)->getColour(), Colour(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(p.getPersonChip(), "no_chip");
    EXPECT_EQ(players.getPlayer(0)->getPersonChip(), "chip_alba");
    // -1 means no city, the answer for a player in a game where none were added.
    EXPECT_EQ(p.getNearestCity(Vector3(0, 0, 0), false), -1);
}

TEST(SLPlayer, SaveLoadSaveGivesTheSameTree)
{
    ParamsTree params(kPlayerTables);
    // Outlives the block below, so the first manager is already destroyed when the second one
    // loads from this tree.
    const AttrHolder save = AttrHolder::createObject("save");
    {
        SLPlayersManager players("", params.root());
        SLPlayer& alba = *players.getPlayer(0);
        alba.persons() = {12, 7, 40};
        alba.captives() = {3};
        alba.setMainPerson(7);
        for (int i = 0; i < 12; ++i) alba.addCity("City" + std::to_string(i));  // "10" and "11" sort before "2"
        alba.CurrentDay = 4;
        addLoggingTimer(alba, 6);
        // Makes the save hold a dead player too, one with no persons and no cities, next to the
        // well-filled Alba.
        players.getPlayer(1)->makeDead();
        players.store(save);
    }
    const AttrHolder node = save.getObjectAttribute("SLPlayersManager", false).getObjectAttribute("Player_0", false);
    // The list was set as 12, 7, 40. The main person 7 moves to the front and the others keep
    // their order.
    EXPECT_EQ(node.getStringAttribute("Persons", false)->getValue(), "7_12_40");  // the main person first
    EXPECT_EQ(node.getStringAttribute("Captives", false)->getValue(), "3");
    // A player without cities writes no "Cities" node.
    EXPECT_FALSE(save.getObjectAttribute("SLPlayersManager", false).getObjectAttribute("Player_1", false).getAttribute("Cities"));

    SLPlayersManager loaded("", params.root());
    ASSERT_TRUE(loaded.load(save));
    const SLPlayer& alba = *loaded.getPlayer(0);
    EXPECT_EQ(alba.getPersons(), (std::vector<int>{7, 12, 40}));
    EXPECT_EQ(alba.getMainPerson(), 7);
    // Asserted, not just expected, since the next lines index up to 11.
    ASSERT_EQ(alba.getCityNames().size(), 12u);
    // Guards the numeric order of the keys. Read in text order, 0, 1, 10, 11, 2, index 2 would
    // hold City10.
    EXPECT_EQ(alba.getCityNames()[2], "City2");
    EXPECT_EQ(alba.getCityNames()[11], "City11");
    EXPECT_TRUE(loaded.getPlayer(1)->getPersons().empty());
    const AttrHolder again = AttrHolder::createObject("save");
    loaded.store(again);
    // Comparing the text of both trees covers whatever the save writes, including what the lines
    // above do not check one by one. A value lost or changed by loading shows up as a difference.
    EXPECT_EQ(again.getObjectAttribute("SLPlayersManager", false).asAttribute()->getText(),
              save.getObjectAttribute("SLPlayersManager", false).asAttribute()->getText());
}

TEST(SLPlayer, ADamagedSaveWarnsNamingTheNodeAndLoadsTheRest)
{
    ParamsTree params(kPlayerTables);
    SLPlayersManager players("", params.root());
    const AttrHolder save = AttrHolder::createObject("save");
    players.getPlayer(0)->addCity("Kelby");
    players.store(save);
    const AttrHolder node = save.getObjectAttribute("SLPlayersManager", false).getObjectAttribute("Player_0", false);
    node.removeAttribute("MainPersonId");
    // Two of the four entries are bad: "x9" is no number and "-2" is negative. Each is dropped
    // with a warning that quotes it, and 4 and 8 keep their order.
    node.getStringAttribute("Persons", false)->setValue("4_x9_-2_8");
    // Passing true creates the missing entry. The node now has two entries, "0" and "5", so the
    // loader looks for cities 0 and 1, warns that 1 is missing, and "Lost" is not loaded.
    node.getObjectAttribute("Cities", false).getStringAttribute("5", true)->setValue("Lost");  // a count that does not fit

    SLPlayersManager loaded("", params.root());
    // Started after both managers are made, so it holds only what load reports.
    LogCapture log;
    // Damage to single values does not make the load fail; the player gets defaults or the entries
    // that are still good.
    ASSERT_TRUE(loaded.load(save));
    const SLPlayer& p = *loaded.getPlayer(0);
    EXPECT_EQ(p.getMainPerson(), -1);
    EXPECT_EQ(p.getPersons(), (std::vector<int>{4, 8}));
    EXPECT_EQ(p.getCityNames(), (std::vector<std::string>{"Kelby"}));
    EXPECT_TRUE(log.contains("\"MainPersonId\"", "WARNING")) << log.text();
    EXPECT_TRUE(log.contains("\"x9\"", "WARNING")) << log.text();
    EXPECT_TRUE(log.contains("\"-2\"", "WARNING")) << log.text();
    EXPECT_TRUE(log.contains("\"Cities\" has no city 1", "WARNING")) << log.text();
}

TEST(SLPlayer, TheDayChainRunsItsStepsInOrderForTenDays)
{
    ParamsTree params(kPlayerTables);
    LoggingFaces faces;
    SLPlayersManager players("", params.root());
    // Makes Alba the local player, which decides the steps that differ below. Borea is run by the
    // AI.
    players.setMyPlayerId(0);
    SLPlayer& alba = *players.getPlayer(0);
    SLPlayer& borea = *players.getPlayer(1);
    alba.persons() = {5, 6};
    borea.persons() = {9, 10};
    // Person 10 is listed as false, so hasPerson denies it although Borea's list contains it.
    faces.log.persons = {{5, true}, {6, true}, {9, true}, {10, false}};
    std::vector<std::vector<std::string>> days;
    for (int day = 1; day <= 10; ++day) {
        // Emptied before both updates, so one entry of days holds Alba's lines followed by Borea's
        // for that day alone.
        faces.log.lines.clear();
        alba.dailyUpdate(day);
        borea.dailyUpdate(day);
        days.push_back(faces.log.lines);
    }
    // The local player plays by hand: no AI day and no skill step, but its balance check and the landing step.
    // Borea's person 10 is unknown: it leaves the list on the first day and is never asked again.
    const std::vector<std::string> day1 = {"rating", "diplomacy 0", "science 0 day 1", "person 5", "person 6",
                                           "armies 0", "balance off", "landing 0",
                                           "rating", "diplomacy 1", "ai 1", "science 1 day 1", "person 9", "skills 1 9",
                                           "armies 1", "landing 1"};
    EXPECT_EQ(days[0], day1);
    for (int day = 2; day <= 10; ++day) {
        std::vector<std::string> expected = day1;
        for (std::string& line : expected)
            if (line.rfind("science", 0) == 0) line = line.substr(0, line.size() - 1) + std::to_string(day);
        EXPECT_EQ(days[size_t(day - 1)], expected) << "day " << day;
    }
    EXPECT_EQ(borea.getPersons(), (std::vector<int>{9}));

    // A dead player's day and update do nothing; its construction signal keeps its value.
    borea.makeDead();
    // Cleared after makeDead, so that lines written by the death itself do not count against the
    // check.
    faces.log.lines.clear();
    // Any known value would do; it is set so that a change made by the day or the update would
    // show.
    borea.CurrentDay = 3;
    borea.dailyUpdate(11);
    borea.update();
    EXPECT_TRUE(faces.log.lines.empty());
    EXPECT_EQ(borea.CurrentDay, 3);
}

TEST(SLPlayer, ADayProcessTimerRunsOutOnItsDay)
{
    ParamsTree params(kPlayerTables);
    SLPlayersManager players("", params.root());
    SLPlayer& alba = *players.getPlayer(0);
    addLoggingTimer(alba, 3);
    // Days 1 and 2 leave a timer of 3 days in place. After days 3 and 4 it has been removed, and
    // getTimer answers nullptr for a name without a timer.
    for (int day = 1; day <= 2; ++day) alba.dailyUpdate(day);
    EXPECT_NE(alba.getTimer("t"), nullptr);
    alba.dailyUpdate(3);
    alba.dailyUpdate(4);
    EXPECT_EQ(alba.getTimer("t"), nullptr);
}

TEST(SLPlayer, DeathEmptiesThePersonsAndAnnouncesItOnlyForOthers)
{
    ParamsTree params(kPlayerTables);
    LoggingFaces faces;
    SLNullPersons recorded;
    // Replaces the logging persons face, and the GUI face below likewise, with ones whose record
    // can be searched and cleared per row. The other logging faces stay installed.
    SLPersonsFace::install(&recorded);
    SLNullPlayerGui gui;
    SLPlayerGuiFace::install(&gui);
    // The expected GUI calls are complete and in order. The local player's defeat clears the
    // selection and is not announced, another's is announced; with the local player's AI on, the
    // defeat window is left out. For Neutral and Rebel no call is expected.
    struct Row {
        int player;
        bool aiOn;
        std::vector<std::string> gui;
    } rows[] = {
        {0, false, {"clearSelection 0", "showDefeatWindow 0"}},
        {1, false, {"announceDefeat 1", "showDefeatWindow 1"}},
        {1, true, {"announceDefeat 1"}},
        {2, false, {}},  // Neutral
        {3, false, {}},  // Rebel
    };
    for (const Row& row : rows) {
        // A new manager for each row, because a player that has died in one row could not die
        // again in the next.
        SLPlayersManager fresh("", params.root());
        fresh.setMyPlayerId(0);
        fresh.setMyPlayerAIEnabled(row.aiOn);
        SLPlayer& p = *fresh.getPlayer(row.player);
        p.persons() = {21, 22};
        p.MainPersonId = 21;
        gui.record.clear();
        recorded.record.clear();
        // Having no cities is what kills here: the check itself carries out the death, with its
        // GUI calls and the removal of persons, and then answers false. Neutral and Rebel also get
        // false but keep their persons and main person.
        EXPECT_FALSE(p.checkAlive());  // no cities
        EXPECT_EQ(std::vector<std::string>(gui.record.lines().begin(), gui.record.lines().end()), row.gui) << row.player;
        const bool exempt = row.player >= 2;
        EXPECT_EQ(p.getPersons().empty(), !exempt) << row.player;
        EXPECT_EQ(p.getMainPerson(), exempt ? 21 : -1) << row.player;
        EXPECT_EQ(recorded.record.has("removePersonFromGame 21"), !exempt) << row.player;
    }
    // The two recorders are destroyed before the logging faces, being declared later. Putting the
    // logging faces back keeps the installed pointers valid until their destructor clears them.
    SLPersonsFace::install(&faces.persons);
    SLPlayerGuiFace::install(&faces.gui);
}

namespace {

/// Cities of player 0, by name; "Shipyard" in the first `shipyards` of them.
struct ShipyardCities : SLNullCities, SLNullPolitics {
    int count = 0, shipyards = 0;
    // One object serves as both faces, so it is installed twice, and its destructor has to clear
    // both.
    ShipyardCities()
    {
        SLCityFace::install(this);
        SLPoliticsFace::install(this);
    }
    ~ShipyardCities() override
    {
        SLCityFace::install(nullptr);
        SLPoliticsFace::install(nullptr);
    }
    int getCityCount() const override { return count; }
    int getCityOwner(int) const override { return 0; }
    // The id is the number after the first letter, so "c4" is city 4. A name without a number
    // there makes stoi throw.
    int getCityIdByName(const std::string& name) const override { return std::stoi(name.substr(1)); }
    bool cityHasBuilding(int id, const std::string& b) const override { return b == "Shipyard" && id < shipyards; }
    // The fraction .75 is there to show where rounding happens: city 0 has 1.75, city 5 has 6.75.
    float cityPopulation(int id) const override { return 1.75f + float(id); }
};

}  // namespace

TEST(SLPlayer, TheExchangeFactorAndBalanceButtonFollowShipyardsAndResources)
{
    ParamsTree params(kPlayerTables);
    ShipyardCities cities;
    SLNullPlayerGui gui;
    SLPlayerGuiFace::install(&gui);
    SLPlayersManager players("", params.root());
    players.setMyPlayerId(0);
    SLPlayer& alba = *players.getPlayer(0);
    cities.count = 6;
    for (int i = 0; i < 6; ++i) alba.addCity("c" + std::to_string(i));
    // Cutting each value first gives 21. Adding 1.75 to 6.75 first and cutting the sum of 25.5
    // would give 25.
    EXPECT_EQ(alba.getPopulation(), 1 + 2 + 3 + 4 + 5 + 6);  // each truncated before the sum
    // The button needs a shipyard and, when both resources are present, a rich to poor ratio that
    // is high enough: 100 to 5 is 20 and turns it on, 100 to 50 is 2 and does not. The factor
    // falls from 9 with one shipyard to 5 with four, and six leave it at 5.
    struct Row {
        int shipyards;
        float industry, science, factor;
        bool button;
    } rows[] = {
        {0, 100, 10, 0.0f, false},   {1, 100, 5, 9.0f, true},    {4, 100, 5, 5.0f, true}, {6, 100, 5, 5.0f, true},
        {1, 100, 50, 9.0f, false},   // rich ÷ poor 2 < 10
        {1, 5, 100, 0.29f, true},    // science richer
        {1, 100, 0, 9.0f, true},     // no science: the ratio test does not apply
    };
    for (const Row& row : rows) {
        cities.shipyards = row.shipyards;
        // Without this the amounts would pile up from row to row and the ratios would no longer be
        // those in the table.
        alba.getBudget().clearAmounts();
        alba.getBudget().add(resIndustry, row.industry, biAll);
        alba.getBudget().add(resScience, row.science, biAll);
        // Starting at -1 makes it visible that the call writes its outputs: the 0 expected without
        // a shipyard can then only come from getExchangeFactor.
        float rich = -1, poor = -1;
        bool industryRicher = false;
        EXPECT_NEAR(alba.getExchangeFactor(rich, poor, industryRicher), row.factor, 1e-5) << row.shipyards;
        if (row.factor == 0.0f) {
            EXPECT_EQ(rich, 0.0f);
        }  // outputs are set even without a shipyard
        gui.record.clear();
        // Asked of another player, the check looks at the local one.
        players.getPlayer(1)->checkResourcesDisbalance();
        EXPECT_TRUE(gui.record.has(row.button ? "setBalanceButton true" : "setBalanceButton false"))
            << row.shipyards << " " << row.industry << " " << row.science;
    }
    // The GUI face is a local object that does not uninstall itself, unlike the cities, so it is
    // taken out by hand before it is destroyed.
    SLPlayerGuiFace::install(nullptr);
}

TEST(SLPlayer, WritesItsBattleInfoOnceIntoTheHandOverNode)
{
    ParamsTree params(kPlayerTables);
    SLPlayersManager players("", params.root());
    const AttrHolder handOver = AttrHolder::createObject("Player1");
    players.getPlayer(1)->writeBattleInfo(handOver, false);
    // The second call reuses the "Player" node of the first: one child is left, and MyPlayer holds
    // the later value, true.
    players.getPlayer(1)->writeBattleInfo(handOver, true);
    const AttrHolder node = handOver.getObjectAttribute("Player", false);
    // Asserted because the lines below read through the node.
    ASSERT_TRUE(node);
    EXPECT_EQ(handOver.getAttributeCount(), 1);
    // Nation, MyPlayer and SLId are the whole content; a further value written there would fail
    // this count.
    EXPECT_EQ(node.getAttributeCount(), 3);
    EXPECT_EQ(node.getStringAttribute("Nation", false)->getValue(), "Borea");
    EXPECT_TRUE(node.getBoolAttribute("MyPlayer", false)->getValue());
    EXPECT_EQ(node.getIntAttribute("SLId", false)->getValue(), 1);
}
