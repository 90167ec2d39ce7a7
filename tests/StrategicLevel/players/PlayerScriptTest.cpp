// The player's and the science's script objects in Lua: their methods, unknown names, wrong argument types, and
// objects that scripts keep after their players and sciences are gone.
#include "StrategicLevel/players/CStrategicPlayerSC.h"
#include "StrategicLevel/players/ScienceWorld.h"
#include "StrategicLevel/players/faces/PlayerFaces.h"
#include "StrategicLevel/players/science/SLScienceSC.h"
#include "core/text/StringTable.h"
#include "core/text/StringUtils.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

namespace {

/// The science world with a script manager; the two bindings are made first, so they outlive the
/// players and sciences a test drops. Lua globals: A (Alba, the local player), B (Borea) and their sciences SA, SB.
class PlayerScript : public ScienceWorld {
protected:
    // The world is built after the faces and both bindings are in place, and the Lua chunk comes
    // last because it asks for players 0 and 1, which must exist by then. A test that changes this
    // order would run calls with no face or class behind them.
    void SetUp() override
    {
        // The face keeps the address of a member of this fixture, so TearDown has to take it out
        // again before the fixture is destroyed.
        SLPlayerAIFace::install(&ai);
        SLPlayerGuiFace::install(&gui);
        playerClass = std::make_unique<CStrategicPlayerSC>();
        scienceClass = std::make_unique<SLScienceSC>();
        ScienceWorld::SetUp();
        ASSERT_EQ(lua.doString("A = sl_get_player(0) B = sl_get_player(1) SA = A:get_science() SB = B:get_science()"), 0);
    }
    // Undoes SetUp in exactly the reverse order: world, science class, player class, GUI face, AI
    // face. A test may already have reset the players or sciences itself.
    void TearDown() override
    {
        ScienceWorld::TearDown();
        scienceClass.reset();
        playerClass.reset();
        SLPlayerGuiFace::install(nullptr);
        SLPlayerAIFace::install(nullptr);
    }
    /// The text of a Lua expression's value ("nil" for nil), or "error: " and the message when it fails.
    std::string eval(const std::string& expression)
    {
        // pcall turns a Lua error into a value, so a failing expression gives text to compare
        // instead of ending the test. The "ok and ... or ..." form is sound because tostring gives
        // a string, which Lua counts as true: a result of false comes out as "false" and does not
        // fall through to the error branch.
        const std::string chunk = "local ok, r = pcall(function() return " + expression +
                                  " end) result = ok and tostring(r) or ('error: ' .. tostring(r))";
        // pcall cannot catch a syntax error, since then the whole chunk does not compile. Such an
        // expression ends here and does not read a stale "result" from an earlier call.
        if (lua.doString(chunk) != 0) return "chunk failed";
        return lua.getGlobal("result").getString();
    }
    // For statements whose value does not matter. There is no pcall here, so a Lua error fails the
    // test and prints the chunk. The assertion leaves only this helper; the test goes on with its
    // next line.
    void run(const std::string& chunk) { ASSERT_EQ(lua.doString(chunk), 0) << chunk; }
    /// Starts research of each technology for the player, then sets its progress in days.
    void research(int id, std::initializer_list<std::pair<const char*, float>> techs)
    {
        giveScience(id, 5000);
        for (const auto& [name, days] : techs) {
            // The start must succeed before the next line, which uses the technology's pointer and
            // overwrites the progress that starting gave it. Setting CurrentTime directly puts
            // research at a chosen point without running days.
            ASSERT_EQ(science(id).addToResearch(name, 0, true, false), SLScience::kStarted) << name;
            science(id).getTech(name)->CurrentTime = days;
        }
    }

    ScriptMgr::ScriptManager lua;
    SLNullPlayerAI ai;
    SLNullPlayerGui gui;
    std::unique_ptr<CStrategicPlayerSC> playerClass;
    std::unique_ptr<SLScienceSC> scienceClass;
};

// One row of a table of checks. Expected values are compared as text, in the form Lua's tostring
// gives them, so a whole number is "5" and not "5.0".
struct Case {
    const char* expression;
    const char* expected;
};

}  // namespace

TEST_F(PlayerScript, APlayerObjectAnswersForItsPlayer)
{
    // Written straight into the table, past the script methods, so the row for get_factor tests
    // reading alone. 0.5 is exact in binary and prints as "0.5".
    player(1)->getFactors().values[ftIndustry] = 0.5f;
    for (const Case& c : std::initializer_list<Case>{
             {"A:get_id()", "0"},
             {"B:get_id()", "1"},
             {"B:get_nation()", "Borea"},
             {"A:is_live()", "true"},
             {"A:is_my_player()", "true"},
             {"B:is_my_player()", "false"},
             {"A:is_enemy(1)", "false"},
             {"A:is_ally(1)", "false"},
             {"A:is_peace(1)", "false"},
             {"A:in_war()", "false"},
             {"B:get_factor('ftIndustry')", "0.5"},
             {"B:get_factor('ftExchangeRes')", "1"},
             {"sl_get_player(7)", "nil"},
         })
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    // The wide name is checked against the player's own name put through the same conversion, not
    // against a literal.
    EXPECT_EQ(eval("B:get_nation_w()"), WStringToString(player(1)->getName()));
}

TEST_F(PlayerScript, ResourcesGoByTheirNamesAndBudgetItemsAreCaseSensitive)
{
    SLPlayer& borea = *player(1);
    // Neither name is a resource: the one behind resScience is called 'Education' here, with a
    // capital, while 'Science' is a budget item. Both calls run without a Lua error and add
    // nothing.
    run("B:add_resource('Science', 5) B:add_resource('education', 5)");
    EXPECT_FLOAT_EQ(borea.getResource(resScience, biAll), 0.0f);
    run("B:add_resource('Education', 5)");
    EXPECT_FLOAT_EQ(borea.getResource(resScience, biAll), 5.0f);
    run("B:add_industry_ex(7, 'Fort')");
    EXPECT_FLOAT_EQ(borea.getResource(resIndustry, biFort), 7.0f);
    EXPECT_EQ(eval("B:get_industry('Fort')"), "7");
    EXPECT_EQ(eval("B:get_industry('fort')"), "7");  // the total: "fort" names no item
    // Remembered because the next call must raise the total by 3 but Fort by less. An unknown item
    // name falls back to the whole budget: 7 + 3 = 10 in total, with Fort getting only its share
    // of the 3.
    const float fortBefore = borea.getResource(resIndustry, biFort);
    run("B:add_industry_ex(3, 'fort')");  // the total, shared out over the items
    EXPECT_FLOAT_EQ(borea.getResource(resIndustry, biAll), 10.0f);
    EXPECT_LT(borea.getResource(resIndustry, biFort) - fortBefore, 3.0f);
    // Only the 4 counts: 10 + 4 = 14. The text 'x' is no number and leaves science at 5, and nil
    // or a plain number in place of the table is accepted and does nothing.
    run("B:add_resources({Industry = 4, Science = 'x'}) B:add_resources(nil) B:add_resources(5)");
    EXPECT_FLOAT_EQ(borea.getResource(resIndustry, biAll), 14.0f);
    EXPECT_NEAR(borea.getResource(resScience, biAll), 5.0f, 1e-4f);
    EXPECT_NEAR(std::stod(eval("B:get_resources().Industry")), 14.0, 1e-4);
    // In this table the resource goes by the key Science, although add_resource knows it as
    // 'Education'.
    EXPECT_NEAR(std::stod(eval("B:get_resources().Science")), 5.0, 1e-4);
    // The earlier 5 were spread over the items, so the Science item already holds a share. The
    // check is made against that starting value.
    const float scienceItem = borea.getResource(resScience, biScience);
    run("B:add_education_ex(2, 'Science')");
    EXPECT_NEAR(borea.getResource(resScience, biScience), scienceItem + 2.0f, 1e-4f);
    EXPECT_NEAR(std::stod(eval("B:get_education('Science')")), scienceItem + 2.0, 1e-4);
    run("B:add_education(1) B:add_industry(1)");
    // 5 from add_resource, 2 from add_education_ex and 1 from add_education make 8. For industry
    // it is 14 + 1 = 15.
    EXPECT_NEAR(borea.getResource(resScience, biAll), 8.0f, 1e-4f);
    EXPECT_FLOAT_EQ(borea.getResource(resIndustry, biAll), 15.0f);
}

TEST_F(PlayerScript, FactorsAndHooksTakeOnlyWhatTheyKnow)
{
    LogCapture log;
    // Factor names are case-sensitive, so only the first call changes a value. The two unknown
    // names add no entry to the table, and each gives a warning; the read of 'ftNothing' below
    // gives the third.
    run("B:add_factor('ftIndustry', 0.25) B:add_factor('ftindustry', 1) B:add_factor('ftNothing', 1)");
    EXPECT_FLOAT_EQ(player(1)->getFactors().get(ftIndustry), 0.25f);
    EXPECT_EQ(player(1)->getFactors().size(), 15u);
    EXPECT_EQ(eval("B:get_factor('ftNothing')"), "0");
    EXPECT_EQ(log.count("WARNING"), 3u);
    run("B:force_science(3) B:attack_weak_frontier_enemy_city() B:update_american_landing(true)");
    EXPECT_FLOAT_EQ(science(1).DebugForceK, 3.0f);
    EXPECT_TRUE(ai.record.has("attackWeakFrontierEnemyCity 1"));
    EXPECT_TRUE(ai.record.has("updateAmericanLanding 1 1"));
    // A dead player dies once: its defeat is told once.
    run("B:make_dead() B:make_dead()");
    EXPECT_EQ(eval("B:is_live()"), "false");
    size_t defeats = 0;
    // rfind with position 0 tests whether the line starts with the word, and the resulting true or
    // false is added as 1 or 0.
    for (const std::string& line : gui.record.lines()) defeats += line.rfind("announceDefeat", 0) == 0;
    EXPECT_EQ(defeats, 1u);
}

TEST_F(PlayerScript, ArgumentsOfTheWrongTypeRaiseBadArgumentAndRunNothing)
{
    // The bindings do not convert as plain Lua would: '1' is not taken as a number, nor 1 or 0 as
    // a boolean, and a missing argument counts as a wrong one.
    for (const char* expression :
         {"A:is_enemy('1')", "A:is_ally()", "B:add_factor('ftIndustry', '1')", "B:add_resource('Industry', true)",
          "B:update_american_landing(1)", "B:add_industry_ex(1, {})", "SA:set_msg_enabled(1)", "SA:rollback_research('', '5')",
          "SA:add_speed_factor('x')", "SA:get_random_developed_tech('1')", "SA:add_speed_factor_for_most_developed_tech(1, 0)"}) {
        const std::string answer = eval(expression);
        EXPECT_NE(answer.find("bad argument"), std::string::npos) << expression << ": " << answer;
    }
    // The refusal comes before the work: the AI face was not called and the factor is still 0,
    // although the player and the factor's name were valid.
    EXPECT_FALSE(ai.record.has("updateAmericanLanding"));
    EXPECT_FLOAT_EQ(player(1)->getFactors().get(ftIndustry), 0.0f);
    // Text parameters take numbers as their text.
    EXPECT_EQ(eval("B:get_industry(0)"), "0");
}

TEST_F(PlayerScript, TheScienceObjectReadsAndSteersResearch)
{
    // The order matters, as the list keeps it: A1, A2, AKey. Passing true to get_research_list
    // leaves key technologies out, so it counts 2 and has nil at index 2, where the list made with
    // false has AKey. Indexes start at 0, unlike usual Lua tables.
    research(0, {{"A1", 5.0f}, {"A2", 2.5f}, {"AKey", 3.0f}});
    for (const Case& c : std::initializer_list<Case>{
             {"SA:get_research_list_size()", "3"},
             {"SA:get_research_list(true).count", "2"},
             {"SA:get_research_list(true)[0]", "A1"},
             {"SA:get_research_list(true)[1]", "A2"},
             {"SA:get_research_list(true)[2]", "nil"},
             {"SA:get_research_list(false)[2]", "AKey"},
             {"SA:get_most_developed_tech()", "AKey"},  // key technologies count here
             {"SA:is_in_developing('A1')", "true"},
             {"SA:is_developed('A1')", "false"},
             {"SA:is_key_tech('AKey')", "true"},
             {"SA:is_key_tech('A1')", "false"},
             {"SA:is_developed('Nothing')", "false"},
             {"SA:get_cost_factor('Nothing')", "0"},
             {"SA:get_current_tech_age()", "1"},
             {"SB:get_most_developed_tech()", ""},
             {"SB:get_random_developing_tech()", ""},
             {"SB:add_speed_factor_for_most_developed_tech(0.5, true)", "false"},
             {"SB:add_speed_factor_for_most_expensive_tech(0.5, true)", ""},
         })
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;

    // A1 and A2 stand at half their time each: the first in the list is the most developed.
    EXPECT_EQ(eval("SA:add_speed_factor_for_most_developed_tech(0.5, true)"), "true");
    // 1 + 0.5 = 1.5. The argument true leaves key technologies out here too; otherwise the factor
    // would have gone to AKey, which get_most_developed_tech named above.
    EXPECT_FLOAT_EQ(science(0).getTech("A1")->SpeedFactor, 1.5f);
    EXPECT_FLOAT_EQ(science(0).getTech("A2")->SpeedFactor, 1.0f);
    // This method answers with the title of the technology it chose, where its sister above
    // answers true or false. With nothing in research, as for SB, the title is empty.
    EXPECT_EQ(eval("SA:add_speed_factor_for_most_expensive_tech(1, true)"), WStringToString(GetRecordTitle("A2")));
    EXPECT_FLOAT_EQ(science(0).getTech("A2")->SpeedFactor, 2.0f);
    // Unknown names are ignored without an error. The plain add_speed_factor raises the factor of
    // the whole science, 1 to 1.25, and is separate from the SpeedFactor each technology has.
    run("SA:set_cost_factor('A3', 2.5) SA:set_cost_factor('Nothing', 2) SA:add_speed_factor(0.25) SA:fast_develop('Nothing')");
    EXPECT_EQ(eval("SA:get_cost_factor('A3')"), "2.5");
    EXPECT_FLOAT_EQ(science(0).SpeedFactor, 1.25f);
    run("SA:fast_develop('A3') SA:add_to_research('A4') SA:add_to_research('Nothing')");
    EXPECT_EQ(eval("SA:is_developed('A3')"), "true");
    EXPECT_EQ(eval("SA:is_in_developing('A4')"), "true");
    // Kept in a variable because another call could draw another name. A3 is not among the
    // accepted names, since it is already developed.
    const std::string developing = eval("SA:get_random_developing_tech()");
    EXPECT_TRUE(developing == "A1" || developing == "A2" || developing == "AKey" || developing == "A4") << developing;
}

TEST_F(PlayerScript, ResearchWithoutTimeCountsAsNoProgress)
{
    build(scienceTable(tech("Instant", 2, 1, 10, 0)));
    // Fetched again after build, so that SA stands for the science this test then works on.
    ASSERT_EQ(lua.doString("SA = sl_get_player(0):get_science()"), 0);
    science(0).LastAge = 2;
    // Instant has 4 days of progress but needs no time. Dividing 4 by 0 would give infinity and
    // put it first, so it must count as no progress and lose to A3 with a single day.
    research(0, {{"Instant", 4.0f}, {"A3", 1.0f}});
    EXPECT_EQ(eval("SA:get_most_developed_tech()"), "A3");
}

TEST_F(PlayerScript, RollbackTakesItsShareOfResearchAndTellsWhoseScienceItWas)
{
    research(1, {{"A1", 4.0f}, {"A3", 2.0f}});
    // An empty name means the research as a whole. The 50 percent are split over the two
    // technologies, 25 each: 4 days become 3 and 2 become 1.5.
    run("SB:rollback_research('', 50)");
    EXPECT_FLOAT_EQ(science(1).getTech("A1")->CurrentTime, 3.0f);  // half of it shared by two
    EXPECT_FLOAT_EQ(science(1).getTech("A3")->CurrentTime, 1.5f);
    EXPECT_TRUE(shell.record.has("showMessageBoxHT IDS_MSG_OnScienceSabotageIsOk tech|"));
    // A named technology bears the full 50 percent alone, 3 to 1.5, and A3 stays as it was.
    run("SB:rollback_research('A1', 50)");
    EXPECT_FLOAT_EQ(science(1).getTech("A1")->CurrentTime, 1.5f);
    EXPECT_FLOAT_EQ(science(1).getTech("A3")->CurrentTime, 1.5f);
    // More than all of it takes all of it, less than nothing takes nothing.
    run("SB:rollback_research('A3', 150) SB:rollback_research('A1', -50)");
    EXPECT_FLOAT_EQ(science(1).getTech("A3")->CurrentTime, 0.0f);
    EXPECT_FLOAT_EQ(science(1).getTech("A1")->CurrentTime, 1.5f);
    shell.record.clear();
    // The message depends on whose science was rolled back. SA belongs to the local player and
    // brings a different text than SB did above.
    run("SA:rollback_research('', 10)");
    EXPECT_TRUE(shell.record.has("showMessageBoxHT IDS_MSG_OnScienceSabotageOkAI tech|"));
}

TEST_F(PlayerScript, ARandomDevelopedTechnologyIsOneTheOtherPlayerLacks)
{
    for (const char* name : {"A1", "A2"}) science(0).fastDevelop(name);
    science(1).fastDevelop("A1");
    // The pick is random, so one right answer proves little. If A1 were not left out, an even
    // choice would name A2 eight times running only once in 256.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(eval("SA:get_random_developed_tech(1)"), "A2");
    EXPECT_EQ(eval("SB:get_random_developed_tech(0)"), "");
    // The player's own id, a negative one and one without a player leave nothing out, so both
    // developed technologies may come. Were the own id treated as another player, the answer would
    // be empty.
    for (const char* expression : {"SA:get_random_developed_tech(0)", "SA:get_random_developed_tech(-1)", "SA:get_random_developed_tech(9)"}) {
        const std::string name = eval(expression);
        EXPECT_TRUE(name == "A1" || name == "A2") << expression << ": " << name;
    }
}

TEST_F(PlayerScript, MessagesFollowTheSciencesFlag)
{
    // show_msg must check the flag itself, as the call succeeds either way and only the shell's
    // record shows whether a box was opened.
    run("SA:set_msg_enabled(false) SA:show_msg('IDS_Key', 'A1')");
    EXPECT_FALSE(science(0).Notify);
    EXPECT_FALSE(shell.record.has("showMessageBoxHT IDS_Key"));
    run("SA:set_msg_enabled(true) SA:show_msg('IDS_Key', 'A1') SA:update_scientist_factor()");
    EXPECT_TRUE(shell.record.has("showMessageBoxHT IDS_Key tech|"));
}

TEST_F(PlayerScript, ObjectsKeptPastTheirPlayersAndSciencesAnswerNeutrally)
{
    // E gets the fields of A except _ptr, so it has the methods but no player behind them. The
    // same answers are asked of A further down, after its player is gone.
    run("E = {} for k, v in pairs(A) do if k ~= '_ptr' then E[k] = v end end");
    const std::initializer_list<Case> neutral{
        {"get_id()", "-1"},          {"get_nation()", ""},           {"get_nation_w()", ""},
        {"is_live()", "false"},      {"is_my_player()", "false"},     {"is_enemy(1)", "false"},
        {"get_industry('All')", "0"}, {"get_factor('ftExchangeRes')", "0"}, {"get_resources().Industry", "0"},
        {"get_science()", "nil"},
    };
    for (const Case& c : neutral) EXPECT_EQ(eval(std::string("E:") + c.expression), c.expected) << c.expression;
    // Another class's object handed to a player method is refused with an error before anything is read.
    EXPECT_NE(eval("E.get_id(SA)").find("is not one of its class's"), std::string::npos);

    // The sciences go first while the players live on. SA then has to answer neutrally, and a
    // living player's get_science gives nil.
    sciences.reset();
    for (const Case& c : std::initializer_list<Case>{{"SA:get_research_list_size()", "0"},
                                                     {"SA:is_developed('A1')", "false"},
                                                     {"SA:get_research_list(false).count", "0"},
                                                     {"SA:get_most_developed_tech()", ""},
                                                     {"SA:get_current_tech_age()", "0"},
                                                     {"A:get_science()", "nil"}})
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    // Changing calls on a dropped science have no result to compare; it is enough that they raise
    // no Lua error.
    run("SA:rollback_research('', 50) SA:fast_develop('A1') SA:add_to_research('A2')");

    players.reset();
    for (const Case& c : neutral) EXPECT_EQ(eval(std::string("A:") + c.expression), c.expected) << c.expression;
    run("A:add_industry(5) A:make_dead() A:add_factor('ftIndustry', 1) B:process_captives() B:add_resources({Industry = 1})");

    // A new campaign's players are reached by new objects only.
    players = std::make_unique<SLPlayersManager>("", params->root());
    // Player 0 exists again, yet the old object still answers -1: it is tied to the player it was
    // made for and does not find the new one by its id.
    EXPECT_EQ(eval("A:get_id()"), "-1");
    EXPECT_EQ(eval("sl_get_player(0):get_nation()"), "Alba");
}
