/** @file MissionScriptTest.cpp The mission script host: its file, "Init" and "update" with their arguments and results, bad scripts. */
#include <gtest/gtest.h>

#include "BattleTestSupport.h"
#include "support/LogCapture.h"
#include "tacticlevel/script/MissionLua.h"

namespace {

using battletest::Battle;

/// Both sides fight: the win check after each update leaves the battle running.
void bothFight(Battle& b) { b.units->sides = {{0, {5, true}}, {1, {5, true}}}; }

/// A smaller instruction budget for the test's scripts; the game's comes back after.
struct BudgetScope {
    uint64_t saved = ScriptMgr::ScriptManager::instructionBudget();
    explicit BudgetScope(uint64_t n) { ScriptMgr::ScriptManager::setInstructionBudget(n); }
    ~BudgetScope() { ScriptMgr::ScriptManager::setInstructionBudget(saved); }
};

TEST(MissionScript, InitRunsOnceAndUpdateGetsTheTimeGatheredOnceMoreThanTwoSecondsHaveGathered)
{
    Battle b;
    bothFight(b);
    b.script(b.base + " = {}\ncalls = {}\nfunction " + b.base + ".Init() table.insert(calls, -1) end\nfunction " + b.base +
             ".update(t) table.insert(calls, t) return 0 end\n");
    b.scriptStep(0.5f);
    // "Init" and the first "update" in the same step, the first with the time since the load.
    EXPECT_EQ(b.luaNumber("#calls"), 2);
    EXPECT_EQ(b.luaNumber("calls[1]"), -1);
    EXPECT_FLOAT_EQ(float(b.luaNumber("calls[2]")), 1000000.5f);
    // Steps of 0.5 s: 2.0 s gathered is not enough, 2.5 s is: every fifth step.
    for (int i = 0; i < 4; ++i) b.scriptStep(0.5f);
    EXPECT_EQ(b.luaNumber("#calls"), 2);
    b.scriptStep(0.5f);
    EXPECT_EQ(b.luaNumber("#calls"), 3);
    EXPECT_FLOAT_EQ(float(b.luaNumber("calls[3]")), 2.5f);
    for (int i = 0; i < 5; ++i) b.scriptStep(0.5f);
    EXPECT_EQ(b.luaNumber("#calls"), 4);
    EXPECT_EQ(b.level->missionTableName, b.base);
    EXPECT_FALSE(b.level->isResultDecided());
    // Another map load starts the script anew: the file runs again, then "Init" and "update".
    b.level->afterLoad();
    b.scriptStep(0.5f);
    EXPECT_EQ(b.luaNumber("#calls"), 2);
    EXPECT_EQ(b.luaNumber("calls[1]"), -1);
}

TEST(MissionScript, UpdateResultsAndTheMissionsOwnEndDecideTheBattleForTheLocalPlayer)
{
    const struct {
        const char* what;
        const char* init;    // the body of Init
        const char* result;  // what update returns
        int passes;          // updates run (every 2.5 s)
        bool decided, won;
        const char* text = nullptr;  // the result's text key; null: the winner's
    } cases[] = {
        {"update 0 goes on", "", "0", 3, false, false},
        {"update 1 wins", "", "1", 1, true, true},
        {"update 2 loses", "", "2", 1, true, false},
        {"update -1 loses", "", "-1", 1, true, false},
        {"update 3 loses", "", "3", 1, true, false},
        {"a text reads as 0", "", "'1'", 2, false, false},
        {"nothing reads as 0", "", "nil", 2, false, false},
        {"not a number reads as 0", "", "0/0", 2, false, false},
        {"a fraction is cut to its whole part", "", "1.75", 1, true, true},
        {"a number past the integers loses", "", "1e300", 1, true, false},
        {"a table reads as 0", "", "{1}", 2, false, false},
        {"end_mission(1) wins at the next update", "end_mission(1)", "0", 2, true, true},
        {"end_mission(2) loses at the next update", "end_mission(2)", "0", 2, true, false},
        {"end_mission(1) waits for that update", "end_mission(1)", "0", 1, false, false},
        {"a text key after a defeat is the result's text", "", "2, 'IDS_MISSION_TIME_OUT'", 1, true, false, "IDS_MISSION_TIME_OUT"},
        {"a text key after a victory is the result's text", "", "1, 'IDS_MISSION_TIME_OUT'", 1, true, true, "IDS_MISSION_TIME_OUT"},
        {"a text key goes with no end", "", "0, 'IDS_MISSION_TIME_OUT'", 2, false, false},
        {"a number after the result is no text", "", "2, 5", 1, true, false},
        {"a table after the result is no text", "", "2, {}", 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        bothFight(b);
        b.script(b.base + " = {}\nfunction " + b.base + ".Init() " + c.init + " end\nfunction " + b.base + ".update(t) return " +
                 c.result + " end\n");
        b.scriptStep(0.1f);
        for (int pass = 1; pass < c.passes; ++pass) b.scriptStep(2.5f);
        EXPECT_EQ(b.level->isResultDecided(), c.decided);
        EXPECT_EQ(b.level->isWon(), c.won);
        if (c.decided) {
            EXPECT_EQ(b.level->getResultText(), c.text ? c.text : c.won ? "IDS_YOU_WIN_THIS_BATTLE" : "IDS_YOU_LOSE_THIS_BATTLE");
            // The player who did not win carries the mark of it.
            EXPECT_EQ(b.player(0).hasFlag(TLPlayer::FLAG_NOT_WINNER), !c.won);
            EXPECT_EQ(b.player(1).hasFlag(TLPlayer::FLAG_NOT_WINNER), c.won);
        }
    }
}

TEST(MissionScript, AMissingOrBrokenScriptIsReportedAndTheBattleGoesOnWithoutItAndWithoutTheWinCheck)
{
    const struct {
        const char* what;
        const char* text;  // null: no file
        const char* logged;
    } cases[] = {
        {"no file", nullptr, "CTacticLevel::GameMove: Cannot exec script Data\\Missions\\"},
        {"not Lua", "this is not Lua", "CTacticLevel::GameMove: Cannot exec script Data\\Missions\\"},
        {"no table of the map's name", "other = {}", "CTacticLevel::GameMove: Cant get the mission mission"},
        {"a table that is a number", "@ = 5", "CTacticLevel::GameMove: Cant get the mission mission"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        // Nobody fights: a win check would end the battle with no winner.
        LogCapture log;
        testing::internal::CaptureStderr();
        if (c.text) {
            std::string text = c.text;
            if (const size_t at = text.find('@'); at != std::string::npos) text.replace(at, 1, b.base);
            b.script(text);
        }
        b.scriptStep(2.5f);
        EXPECT_TRUE(log.contains(c.logged, "ERROR")) << log.text();
        // Tried once: later steps neither load it again nor report again.
        const size_t errors = log.count("ERROR");
        for (int i = 0; i < 3; ++i) b.scriptStep(2.5f);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.count("ERROR"), errors);
        EXPECT_FALSE(b.level->isResultDecided());
        EXPECT_EQ(b.level->getState(), CTacticLevel::STATE_RUNNING);
    }
}

TEST(MissionScript, AnErrorOrALoopThatNeverEndsStopsTheScriptWithItsFileAndLineWhileTheBattleGoesOnToItsEnd)
{
    const BudgetScope budget(200000);
    const struct {
        const char* what;
        const char* init;
        const char* update;
        const char* where;  // the file and line the ERROR names
        bool initRan;
    } cases[] = {
        {"an error in Init", "error('no map')", "calls = calls + 1 return 0", ".lua:3: no map", false},
        {"an error in update", "", "calls = calls + 1 local t = nil return t.x", ".lua:4: attempt to index", true},
        {"a call of nothing in update", "", "calls = calls + 1 missing_function() return 0", ".lua:4: attempt to call", true},
        {"a loop that never ends in update", "", "calls = calls + 1 while true do end", ".lua:4: the script ran past its budget", true},
        {"a loop its own pcall catches", "", "calls = calls + 1 while true do pcall(function() while true do end end) end",
         ".lua:4: the script ran past its budget", true},
        // Lua runs an error handler with the count hook off once the hook raised: these hung Init and update.
        {"a loop in an xpcall handler in Init", "xpcall(error, function() while true do end end)", "calls = calls + 1 return 0",
         ".lua:3: the script ran past its budget", false},
        {"a loop caught by xpcall whose handler loops", "",
         "calls = calls + 1 xpcall(function() while true do end end, function() while true do end end) return 0",
         ".lua:4: the script ran past its budget", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b;
        bothFight(b);
        b.script(b.base + " = {}\ncalls = 0\nfunction " + b.base + ".Init() " + c.init + " end\nfunction " + b.base +
                 ".update(t) " + c.update + " end\n");
        LogCapture log;
        b.scriptStep(0.1f);
        EXPECT_TRUE(log.contains("CTacticLevel::GameMove: Mission update exception. Data\\Missions\\" + b.base + std::string(c.where), "ERROR"))
            << log.text();
        EXPECT_EQ(b.luaNumber("calls"), c.initRan ? 1 : 0);
        // The script is stopped: no further update; the level and the Lua state go on.
        for (int i = 0; i < 3; ++i) b.scriptStep(2.5f);
        EXPECT_EQ(b.luaNumber("calls"), c.initRan ? 1 : 0);
        EXPECT_EQ(b.scripts->doString("alive = 1"), ScriptMgr::ScriptManager::Ok);
        EXPECT_FALSE(b.level->isResultDecided());
        // The win check still ends the battle: the attackers are gone.
        b.units->sides[1] = {0, false};
        b.scriptStep(0.1f);
        EXPECT_TRUE(b.level->isWon());
    }
    // A loop at the top of the file: the file does not run, and the battle goes on without script.
    Battle b;
    LogCapture log;
    testing::internal::CaptureStderr();
    b.script("while true do end\n");
    b.scriptStep(0.1f);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.contains("ran past its budget", "ERROR")) << log.text();
    EXPECT_TRUE(log.contains("Cannot exec script", "ERROR"));
}

TEST(MissionScript, TheScriptReachesNoFileProcessOrNativeCodeAndNeitherDoesTheStateAfterIt)
{
    Battle b;
    bothFight(b);
    b.script(b.base + " = {}\nfunction " + b.base + R"(.Init()
  reached = {}
  for _, name in ipairs({"io", "debug", "package", "require", "module", "dofile", "loadfile"}) do
    if _G[name] ~= nil then table.insert(reached, name) end
  end
  for _, name in ipairs({"execute", "exit", "remove", "rename", "tmpname", "getenv"}) do
    if os[name] ~= nil then table.insert(reached, "os." .. name) end
  end
  clock_kept = type(os.time) == "function" and type(os.clock) == "function" and type(os.date) == "function"
end
)");
    b.scriptStep(0.1f);
    EXPECT_EQ(b.luaNumber("#reached"), 0);
    b.scripts->doString("probe_text = table.concat(reached, ' ')");
    EXPECT_EQ(b.scripts->getGlobal("probe_text").getString(), std::string(""));
    EXPECT_EQ(b.luaNumber("clock_kept and 1 or 0"), 1);
    // Text a timer or a message-box button runs later finds none of them either.
    EXPECT_EQ(b.luaNumber("(io == nil and os.execute == nil and loadstring('return package')() == nil) and 1 or 0"), 1);
    // Compiled chunks, which can be made to break the interpreter, are refused; text still loads.
    EXPECT_EQ(b.luaNumber("loadstring(string.dump(function() return 1 end)) == nil and 1 or 0"), 1);
    EXPECT_EQ(b.luaNumber("load(function() local d = dumped dumped = nil return d end) == nil and 1 or 0"), 0);
    b.scripts->doString("dumped = string.dump(function() return 1 end)");
    EXPECT_EQ(b.luaNumber("load(function() local d = dumped dumped = nil return d end) == nil and 1 or 0"), 1);
    EXPECT_EQ(b.luaNumber("loadstring('return 6 * 7')()"), 42);
    EXPECT_EQ(b.luaNumber("load(coroutine.wrap(function() coroutine.yield('return ') coroutine.yield('5') end))()"), 5);
}

TEST(MissionScript, ACompiledMissionScriptIsRefused)
{
    // Behind a first line of "#" the chunk does not start with the signature: it fails as text.
    for (const char* head : {"", "#!lua\n"}) {
        SCOPED_TRACE(head);
        testing::internal::CaptureStderr();
        Battle b;
        b.scripts->doString("probe_text = string.dump(function() probe = 1 end)");
        const std::string compiled = b.scripts->getGlobal("probe_text").getString();
        ASSERT_FALSE(compiled.empty());
        b.script(std::string(head) + compiled);
        LogCapture log;
        b.scriptStep(0.1f);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(log.contains("is a compiled chunk", "ERROR"), head[0] == 0) << log.text();
        EXPECT_TRUE(log.contains("Cannot exec script", "ERROR"));
        EXPECT_EQ(b.luaNumber("probe == nil and 1 or 0"), 1);
    }
}

TEST(MissionScript, WithoutALocalPlayerNeitherResultMakesAnyPlayerTheWinner)
{
    // The units file names the slot the animals' player takes: there is no local player.
    for (const char* result : {"1", "2"}) {
        SCOPED_TRACE(result);
        Battle b(2);
        ASSERT_EQ(b.level->getMyPlayerId(), -1);
        bothFight(b);
        b.script(b.base + " = {}\nfunction " + b.base + ".update(t) return " + result + " end\n");
        b.scriptStep(0.1f);
        EXPECT_TRUE(b.level->isResultDecided());
        EXPECT_EQ(b.level->getResultText(), "IDS_NO_WINNER");
        EXPECT_FALSE(b.level->isWon());
        EXPECT_TRUE(b.player(0).hasFlag(TLPlayer::FLAG_NOT_WINNER));
        EXPECT_TRUE(b.player(1).hasFlag(TLPlayer::FLAG_NOT_WINNER));
    }
}

}  // namespace
