// The level's script object in Lua: dates and their arithmetic, the parameter lists, videos, the level's commands,
// argument checks, and an object kept past its level.
#include "StrategicLevel/ParamsTree.h"
#include "StrategicLevel/map/session/StrategicRandom.h"
#include "StrategicLevel/map/shell/CStrategicLevel.h"
#include "StrategicLevel/map/shell/CStrategicLevelSC.h"
#include "core/attr/OIPAttribute.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The lists differ in shape on purpose. Spy separates its entries with a comma and a space. Odd
// mixes commas, single and double blanks, and ends in a name without a value. Democracy uses
// blanks alone. Odd also has no Education number, so asking for it must give the default.
const char* const kParams =
    "<object name=\"PersonSkills\">"
    "<object name=\"Spy\"><integer name=\"Education\" value=\"7\"/><integer name=\"Industry\" value=\"3\"/>"
    "<string name=\"Params\" value=\"A, 10, B, 3\"/></object>"
    "<object name=\"Odd\"><string name=\"Params\" value=\"A,2.9 B  -2.9,C\"/></object>"
    "</object>"
    "<object name=\"PoliticalSystems\"><object name=\"Democracy\"><string name=\"Params\" value=\"Tax 5 Army 2\"/></object></object>";

/// A level with the recording host, its script class and the Lua globals L (the level's object) and
/// E (a table with the level's methods but no object).
class LevelScript : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current generator is one static pointer and this one belongs to the fixture, so
        // TearDown has to take it out again before the fixture goes.
        StrategicRandom::setCurrent(&random);
        CStrategicLevelSC::Media media;
        // An empty answer means the video is not known. play_video then returns false and never
        // calls play.
        media.videoName = [](const std::string& path) { return path == "Intro.Start" ? std::string("intro.ogv") : std::string(); };
        media.play = [this](const std::string& file) { played.push_back(file); };
        scripts_ = std::make_unique<CStrategicLevelSC>(params.root(), media);
        level = std::make_unique<CStrategicLevel>(&host);
        // Lua gets an object for a level that the fixture still owns. A test can therefore delete
        // the level while L stays reachable.
        lua.setGlobal("L", scripts_->createObject(level.get()));
        // Copying every key except _ptr leaves the methods callable on a table that leads to no
        // level.
        lua.doString("E = {} for k, v in pairs(L) do if k ~= '_ptr' then E[k] = v end end");
    }
    void TearDown() override
    {
        // The level and the script class go while the Lua state and the host still exist. The
        // generator's pointer is cleared so that the next test cannot reach a destroyed fixture.
        level.reset();
        scripts_.reset();
        StrategicRandom::setCurrent(nullptr);
    }
    /// The text of a Lua expression's value ("nil" for nil), or "error: " and the message when the chunk fails.
    std::string eval(const std::string& expression)
    {
        // The pcall turns a raised error into text. The and/or choice works for every value
        // because tostring gives a string, and in Lua even an empty string counts as true. A
        // method that returns nothing leaves r nil and so reads as "nil".
        const std::string chunk = "local ok, r = pcall(function() return " + expression +
                                  " end) result = ok and tostring(r) or ('error: ' .. tostring(r))";
        // Errors raised by the expression are already caught inside the chunk, so what mainly ends
        // here is an expression that does not compile.
        if (lua.doString(chunk) != 0) return "chunk failed";
        return lua.getGlobal("result").getString();
    }
    std::string skillList(const char* skill) const
    {
        // The skill must be one of those in kParams, since the node found is used without a check.
        return params.root()->findPath((std::string("PersonSkills.") + skill + ".Params").c_str())->valueText();
    }

    ScriptMgr::ScriptManager lua;
    ParamsTree params{kParams};
    StrategicRandom random{5};
    SLLevelHost host;
    std::vector<std::string> played;
    std::unique_ptr<CStrategicLevelSC> scripts_;
    std::unique_ptr<CStrategicLevel> level;
};

struct Case {
    const char* expression;
    const char* expected;
};

}  // namespace

TEST_F(LevelScript, BeforeAnyDateTheLevelShowsTheStartDateAndNoPlayers)
{
    // The list's type is spelled out because a range-for cannot deduce one from nested braces.
    for (const Case& c : std::initializer_list<Case>{
             {"L:get_date().Year", "0"},
             {"L:get_date().Month", "1"},
             {"L:get_date().Day", "1"},
             {"L:get_date_as_string()", "1.1.0"},
             {"L:get_date_with_days_added(0).Day", "1"},
             // Year 0 lies before the calendar: no day arithmetic on it.
             {"L:get_days_count(1910, 1, 1)", "0"},
             {"L:get_date_with_days_added(40).Month", "1"},
             {"L:get_my_player_num()", "-1"},
             {"L:get_my_player()", "nil"},
             {"L:get_player(0)", "nil"},
             {"L:get_players_count()", "0"},
             {"L:get_my_player_nation()", ""},
             {"L:get_range_random_int(0, 0)", "0"},
             {"L:dist_from_pers_to_city(3, 'Alvmark')", "0"},
         })
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
}

TEST_F(LevelScript, DatesMoveOnlyThroughTheLevelAndBadDaysAreRefused)
{
    LogCapture log;
    ASSERT_EQ(eval("L:set_date(1910, 5, 1)"), "nil");
    // The day count is a distance without a sign: 11 May lies ten days after 1 May and 21 April
    // ten days before it, and both give 10. Month 13 and 29 February 1911, not a leap year, give
    // 0.
    for (const Case& c : std::initializer_list<Case>{
             {"L:get_date_as_string()", "1.5.1910"},
             {"L:get_date_with_days_added(31).Month", "6"},
             {"L:get_date_with_days_added(31).Day", "1"},
             {"L:get_date_with_days_added(-1).Day", "30"},
             {"L:get_date().Month", "5"},  // adding days never moves the current date
             {"L:get_days_count(1910, 5, 11)", "10"},
             {"L:get_days_count(1910, 4, 21)", "10"},
             {"L:get_days_count(1910, 13, 1)", "0"},
             {"L:get_days_count(1911, 2, 29)", "0"},
             {"L:convert_date_to_wstring({Year = 1910, Month = 13, Day = 1})", ""},
             {"L:convert_date_to_wstring({Year = 1910, Month = 2})", ""},
             {"L:convert_date_to_wstring(nil)", ""},
         })
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    // The fraction of the year is dropped. Only the year is looked for, so the test does not
    // depend on how the rest of the date is written.
    EXPECT_NE(eval("L:convert_date_to_wstring({Year = 1910.7, Month = 6, Day = 9})").find("1910"), std::string::npos);
    // A day that is no calendar day leaves the date where it was.
    EXPECT_EQ(eval("L:set_date(1910, 2, 30)"), "nil");
    EXPECT_EQ(eval("L:get_date_as_string()"), "1.5.1910");
    // Six inputs above are refused: two day counts, two incomplete or impossible tables, nil, and
    // 30 February. The bound of five leaves room for one of them to stay silent.
    EXPECT_GE(log.count("WARNING"), 5u);  // each refused day said so
}

TEST_F(LevelScript, ParameterListsMatchNamesAtEvenPlacesAndRewriteEveryMatch)
{
    // Spy's list splits into A, 10, B, 3 at places 0 to 3, and names are compared only at places 0
    // and 2. Values are cut towards zero, so 2.9 reads as 2 and -2.9 as -2.
    for (const Case& c : std::initializer_list<Case>{
             {"L:get_skill_param_education('Spy')", "7"},
             {"L:get_skill_param_industry('Spy')", "3"},
             {"L:get_skill_param_education('Odd')", "0"},
             {"L:get_skill_param_industry('Nobody')", "0"},
             {"L:get_skill_param('Spy', 'B')", "3"},
             {"L:get_skill_param('Spy', 'A')", "10"},
             {"L:get_skill_param('Spy', '10')", "0"},  // a value is never a name
             {"L:get_skill_param('Spy', 'b')", "0"},
             {"L:get_skill_param('Odd', 'A')", "2"},
             {"L:get_skill_param('Odd', 'B')", "-2"},
             {"L:get_skill_param('Odd', 'C')", "0"},  // the last name has no value
             {"L:get_skill_param('Nobody', 'A')", "0"},
             {"L:get_politic_param('Democracy', 'Army')", "2"},
             {"L:get_politic_param('Democracy', 'Tax')", "5"},
             {"L:get_politic_param('Anarchism', 'Tax')", "0"},
         })
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;

    EXPECT_EQ(eval("L:set_skill_param('Spy', 'A', 12.8)"), "nil");
    EXPECT_EQ(skillList("Spy"), "A, 12, B, 3");
    EXPECT_EQ(eval("L:get_skill_param('Spy', 'A')"), "12");
    // Nothing matches: the list is still written back, normalised; a dangling name keeps no value.
    EXPECT_EQ(eval("L:set_skill_param('Odd', 'C', 4)"), "nil");
    // The values that did not match keep their text, 2.9 and -2.9, although reading them gives 2
    // and -2. Only the separators change.
    EXPECT_EQ(skillList("Odd"), "A, 2.9, B, -2.9, C");
    EXPECT_EQ(eval("L:set_skill_param('Nobody', 'A', 4)"), "nil");
    EXPECT_EQ(CStrategicLevelSC::rewriteList("A 1 A 2 B", "A", 7), "A, 7, A, 7, B");
}

TEST_F(LevelScript, CommandsReachTheLevelsHostAndVideosPlayOnlyWhenNamed)
{
    // A table with only x and a plain nil must both pass through move_camera_to without raising an
    // error.
    for (const char* chunk : {"L:update_main_bar()", "L:quick_load()", "L:set_enable_ai(true)", "L:gui_update()",
                              "L:add_random_tactic_map('x')", "L:move_camera_to({x = 5})", "L:move_camera_to(nil)"})
        EXPECT_EQ(lua.doString(chunk), 0) << chunk;
    EXPECT_TRUE(host.record.has("updateMainBar"));
    EXPECT_TRUE(host.record.has("quickLoad"));
    EXPECT_TRUE(host.record.has("setEnableAI true"));
    // The unknown name comes first, so that an empty list of played files proves that nothing was
    // started.
    EXPECT_EQ(eval("L:play_video('Intro.Missing')"), "false");
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(eval("L:play_video('Intro.Start')"), "true");
    EXPECT_EQ(played, std::vector<std::string>{"intro.ogv"});
    const std::string r = eval("L:get_unit_random()");
    EXPECT_GE(std::stod(r), 0.0);
    EXPECT_LT(std::stod(r), 1.0);
    EXPECT_EQ(eval("L:get_range_random_int(2, 2)"), "2");
}

TEST_F(LevelScript, ArgumentsOfTheWrongTypeRaiseBadArgumentAndRunNothing)
{
    // The strings '1' and '5' are refused although Lua itself would turn them into numbers. A
    // missing argument fails in the same way as one of the wrong type.
    for (const char* expression : {"L:get_player('1')", "L:get_player()", "L:set_enable_ai(1)", "L:set_date(1910, '5', 1)",
                                   "L:get_days_count(true, 1, 1)", "L:get_range_random(0)", "L:get_date_with_days_added({})"}) {
        const std::string answer = eval(expression);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the answer begins with the error mark.
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << expression;
        EXPECT_NE(answer.find("bad argument"), std::string::npos) << expression << ": " << answer;
    }
    EXPECT_FALSE(host.record.has("setEnableAI"));
    // Text arguments take numbers as their text.
    EXPECT_EQ(eval("L:get_skill_param(1, 2)"), "0");
}

TEST_F(LevelScript, AnObjectWithoutALevelOrPastItsLevelGivesNeutralAnswers)
{
    // The same answers are expected twice, from E, which never had a level, and from L once its
    // level is gone. The player number is 0 here, while a living level without players answers -1.
    const std::initializer_list<Case> neutral{
        {"get_my_player_num()", "0"},   {"get_my_player()", "nil"},     {"get_player(0)", "nil"},
        {"get_my_player_nation()", ""}, {"get_player_nation(0)", ""},   {"get_unit_random()", "0"},
        {"get_date().Day", "1"},        {"get_date_as_string()", "1.1.0"},
    };
    for (const Case& c : neutral) EXPECT_EQ(eval(std::string("E:") + c.expression), c.expected) << c.expression;
    EXPECT_EQ(lua.doString("E:update_main_bar() E:move_camera_to({x = 1})"), 0);
    EXPECT_FALSE(host.record.has("updateMainBar"));

    // The date is moved off its start value first. Reading 1.1.0 afterwards then shows that L no
    // longer takes anything from the deleted level.
    ASSERT_EQ(eval("L:set_date(1910, 5, 1)"), "nil");
    level.reset();
    for (const Case& c : neutral) EXPECT_EQ(eval(std::string("L:") + c.expression), c.expected) << c.expression;
    // Commands on the dead object do nothing and raise no error, so a script that kept it runs on
    // to its end.
    EXPECT_EQ(lua.doString("L:quick_load() L:gui_update() L:set_date(1920, 1, 1)"), 0);
}
