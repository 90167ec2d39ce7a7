// The player AI: its strategy from the power balance, its day in order on the player's phases, its save.
#include "AIWorld.h"
#include "StrategicLevel/ai/SLPlayerAI.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

using aitest::World;

namespace {

// Runs the player AI inside a small World of five nations and checks its strategy, the steps of
// its day and its save. A test sets relations, powers or the day number first, since the strategy
// is worked out from them when defineStrategyType or a daily update runs. Results are then read
// from the AI itself, from captured log lines, or from the calls that world.parts records per
// player.
const std::vector<std::string> kNations{"Alba", "Borea", "Cimbria", "Neutral", "Rebel"};
// Player ids are positions in kNations, so reordering the names means changing these too; Neutral,
// id 3, has no constant because no test addresses it.
constexpr int kAlba = 0, kBorea = 1, kCimbria = 2, kRebel = 4;

std::vector<std::string> strategyLines(const LogCapture& log)
{
    std::vector<std::string> lines;
    for (const LogCapture::Entry& e : log.entries())
        if (e.level == "MESSAGE" && e.text.find("SLOperations#changeStrategyType") != std::string::npos) lines.push_back(e.text);
    return lines;
}

/// Alba at war with Borea, their powers as given, Alba's strategy chosen.
void chooseAtWar(World& world, float alba, float borea)
{
    // War and powers must both be set before the choice: without a war the result is Peace
    // whatever the powers.
    world.relations.war(kAlba, kBorea);
    world.setPowers({{kAlba, alba}, {kBorea, borea}});
    world.ai(kAlba).defineStrategyType();
}

}  // namespace

TEST(SLPlayerAI, TheStrategyFollowsTheBalanceAgainstTheStrongestEnemy)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> wars;
        std::map<int, float> powers;  // rating = power + 1
        int expected;
    };
    // With rating = power + 1, equal sides (10 against 10) already attack, and 10 against 20
    // defends. In the case of two enemies Alba has 50, Borea 10 and Cimbria 80: Borea alone would
    // give Offensive, so Defence shows that Cimbria decided.
    const Case cases[] = {
        {"no enemy, however weak", {}, {{kAlba, 0}, {kBorea, 99}}, stPeace},
        {"no enemy, however strong", {}, {{kAlba, 99}}, stPeace},
        {"an enemy of the same balance", {{kAlba, kBorea}}, {{kAlba, 9}, {kBorea, 9}}, stOffensive},
        {"a weaker enemy", {{kAlba, kBorea}}, {{kAlba, 19}, {kBorea, 9}}, stOffensive},
        {"a stronger enemy", {{kAlba, kBorea}}, {{kAlba, 9}, {kBorea, 19}}, stDefence},
        {"the strongest of two enemies decides", {{kAlba, kBorea}, {kAlba, kCimbria}}, {{kAlba, 49}, {kBorea, 9}, {kCimbria, 79}}, stDefence},
        {"the rebels at war do not count", {{kAlba, kRebel}}, {{kAlba, 0}, {kRebel, 99}}, stPeace},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps wars and the last strategy from leaking into the next
        // one.
        World world(kNations);
        for (const auto& [a, b] : c.wars) world.relations.war(a, b);
        world.setPowers(c.powers);
        world.ai(kAlba).defineStrategyType();
        EXPECT_EQ(world.ai(kAlba).getStrategyType(), c.expected) << c.what;
    }
}

TEST(SLPlayerAI, EachChangeOfStrategyWritesOneLineWithTheLevelsDay)
{
    World world(kNations);
    world.level.setDayNumber(12);
    // Alba is already the weaker side, 10 against 20, but not yet at war, so the first call must
    // stay at Peace and log nothing.
    world.setPowers({{kAlba, 9}, {kBorea, 19}});
    LogCapture log;
    world.ai(kAlba).defineStrategyType();
    EXPECT_TRUE(strategyLines(log).empty()) << "Peace, as it was";
    world.relations.war(kAlba, kBorea);
    world.ai(kAlba).defineStrategyType();
    // The second call reaches the same Defence again and must add no line; the comparison below
    // expects exactly one.
    world.ai(kAlba).defineStrategyType();
    EXPECT_EQ(strategyLines(log), (std::vector<std::string>{"Level#SL\tDay#12\tSubType#AI\tPlayer#Alba\tSLOperations#changeStrategyType\tDefence"}));
    // Now 30 against 20, which tips Alba from Defence to Offensive and gives the second line.
    world.setPowers({{kAlba, 29}, {kBorea, 19}});
    world.ai(kAlba).defineStrategyType();
    // Stops the test here on a wrong count, because the next check indexes element 1.
    ASSERT_EQ(strategyLines(log).size(), 2u);
    EXPECT_NE(strategyLines(log)[1].find("\tOffensive"), std::string::npos);
    EXPECT_EQ(StrategyTypeName(3), "");
}

TEST(SLPlayerAI, ADayRunsTheStepsInOrderAndTheWeeklyBlockOnThePlayersWeekday)
{
    World world(kNations);
    SLPlayer& borea = world.player(kBorea);
    // The expected days below rest on this shift: the weekly block falls where day + 1 is a
    // multiple of 7, so on 6 and 13.
    ASSERT_EQ(borea.WeekRndShift, 1);
    borea.MonthRndShift = 0;
    // The war AI and the forces provider are the player AI's own parts now: their steps no longer pass the face.
    const std::vector<std::string> daily{"economistDay", "ensureMainPerson", "personSkillsUpdate", "agitateOurCities",
                                         "increaseIndustryProduction"};
    // The weekly steps sit between ensureMainPerson and personSkillsUpdate; the daily steps around
    // them keep their order.
    const std::vector<std::string> weekly{"economistDay", "ensureMainPerson", "economistWeeklyReview", "hirePerson", "builderWeek",
                                          "chooseResearch", "personSkillsUpdate", "agitateOurCities", "increaseIndustryProduction"};
    std::vector<int> weekDays;
    for (int day = 0; day <= 13; ++day) {
        world.level.setDayNumber(day);
        // The record accumulates across updates, so it is emptied to leave one day's calls for the
        // comparison.
        world.parts.record.clear();
        world.ais->dailyUpdate(kBorea);
        const std::vector<std::string> calls = world.parts.callsOf(kBorea);
        // A day that matches neither list fails in the else branch with its number; a weekly run
        // on a wrong day shows up in weekDays instead.
        if (calls == weekly) weekDays.push_back(day);
        else EXPECT_EQ(calls, daily) << "day " << day;
    }
    EXPECT_EQ(weekDays, (std::vector<int>{6, 13}));
}

// Whether the week sends a fortification builder by strategy is checked on the campaign's map (WarAIScenarioTest.cpp),
// where the war AI has cities and fortifications to look at.
TEST(SLPlayerAI, EveryStrategysWeekRunsTheBuilder)
{
    for (const int strategy : {stPeace, stOffensive, stDefence}) {
        World world(kNations);
        if (strategy != stPeace) world.relations.war(kAlba, kBorea);
        // Ratings are 20 against 10 for Offensive and 1 against 10 for Defence; Peace uses the
        // weak powers too, but has no war.
        world.setPowers({{kAlba, strategy == stOffensive ? 19.0f : 0.0f}, {kBorea, 9}});
        world.level.setDayNumber(7);  // Alba's weekday: its phase is 0
        world.ais->dailyUpdate(kAlba);
        // The daily update chose the strategy itself, as defineStrategyType is not called here;
        // without this check the loop could test one strategy three times.
        ASSERT_EQ(world.ai(kAlba).getStrategyType(), strategy);
        const std::vector<std::string> calls = world.parts.callsOf(kAlba);
        EXPECT_NE(std::find(calls.begin(), calls.end(), "builderWeek"), calls.end()) << StrategyTypeName(strategy);
    }
}

TEST(SLPlayerAI, TheTutorialAndAnInactiveAISuspendTheWholeDay)
{
    World world(kNations);
    // At war the strategy would become Offensive or Defence, so finding Peace below proves that
    // the choice was skipped.
    world.relations.war(kAlba, kBorea);
    world.gui.on = true;
    world.ais->dailyUpdate(kAlba);
    EXPECT_TRUE(world.parts.callsOf(kAlba).empty());
    EXPECT_EQ(world.ai(kAlba).getStrategyType(), stPeace) << "not even the strategy";
    world.gui.on = false;
    world.ai(kAlba).active = false;
    world.ais->dailyUpdate(kAlba);
    EXPECT_TRUE(world.parts.callsOf(kAlba).empty());
    world.ai(kAlba).active = true;
    // With both blocks lifted the same world does run its day, so the empty records above come
    // from the blocks and not from the setup.
    world.ais->dailyUpdate(kAlba);
    EXPECT_FALSE(world.parts.callsOf(kAlba).empty());
}

TEST(SLPlayerAI, ThePlayersDayRunsItsAIOnlyWhileTheComputerPlaysIt)
{
    World world(kNations);
    ASSERT_TRUE(world.players->setMyPlayerId(kAlba));
    world.player(kAlba).dailyUpdate(1);
    world.player(kBorea).dailyUpdate(1);
    // The number after the step is the player's id, not the day: Borea is 1 and Alba, the human's
    // nation, is 0.
    EXPECT_TRUE(world.parts.record.has("economistDay 1"));
    EXPECT_FALSE(world.parts.record.has("economistDay 0"));
    world.players->setMyPlayerAIEnabled(true);
    world.player(kAlba).dailyUpdate(2);
    EXPECT_TRUE(world.parts.record.has("economistDay 0"));
}

TEST(SLPlayerAI, TheSaveKeepsTheStrategyAndTheResearchAim)
{
    const AttrHolder playerNode = AttrHolder::createObject("Player_0");
    {
        World world(kNations);
        chooseAtWar(world, 0, 9);
        world.ai(kAlba).setTechForDevelopment("Radio");
        ASSERT_TRUE(world.ai(kAlba).store(playerNode));
    }  // the tree outlives the AI that wrote it
    const AttrHolder node = playerNode.getObjectAttribute("PlayerAI", false);
    ASSERT_TRUE(node);
    EXPECT_EQ(node.getIntAttribute("StrategyType", false)->getValue(), stDefence);
    EXPECT_EQ(node.getStringAttribute("TechForDevelopment", false)->getValue(), "Radio");

    // A new world starts at Peace with no research aim, so what is read after the load can only
    // come from the node.
    World world(kNations);
    LogCapture log;
    ASSERT_TRUE(world.ai(kAlba).load(playerNode));
    EXPECT_EQ(world.ai(kAlba).getStrategyType(), stDefence);
    EXPECT_EQ(world.ai(kAlba).getTechForDevelopment(), "Radio");
    EXPECT_EQ(log.count("ERROR"), 0u);

    // Missing values load as their defaults; a player node without "PlayerAI" changes nothing.
    const AttrHolder bare = AttrHolder::createObject("Player_1");
    bare.getObjectAttribute("PlayerAI", true);
    // A value set beforehand shows that loading an empty "PlayerAI" node overwrites the aim
    // instead of leaving it.
    world.ai(kBorea).setTechForDevelopment("Steam");
    ASSERT_TRUE(world.ai(kBorea).load(bare));
    EXPECT_EQ(world.ai(kBorea).getStrategyType(), stPeace);
    EXPECT_EQ(world.ai(kBorea).getTechForDevelopment(), "");
    world.ai(kCimbria).setTechForDevelopment("Steam");
    EXPECT_FALSE(world.ai(kCimbria).load(AttrHolder::createObject("Player_2")));
    EXPECT_EQ(world.ai(kCimbria).getTechForDevelopment(), "Steam");
}

TEST(SLPlayerAI, APlayersSaveCarriesItsAIThroughTheFace)
{
    const AttrHolder root = AttrHolder::createObject("root");
    {
        World world(kNations);
        chooseAtWar(world, 19, 9);
        world.players->store(root);
    }
    // This world has no war set up and never chooses a strategy, so Offensive (20 against 10 when
    // saved) must come from the loaded tree.
    World world(kNations);
    ASSERT_TRUE(world.players->load(root));
    EXPECT_EQ(world.ai(kAlba).getStrategyType(), stOffensive);
}
