// The budget inside the string library's C functions, the watchdog over a call's time, and SIGTERM while a script runs.
#include "engine/script/LuaStringLimits.h"
#include "engine/script/ScriptManager.h"
#include "support/CVarOverride.h"
#include "support/FreshProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include <lua.hpp>

using ScriptMgr::ScriptManager;

namespace {

struct BudgetForTheTest {
    uint64_t saved = ScriptManager::instructionBudget();
    explicit BudgetForTheTest(uint64_t instructions) { ScriptManager::setInstructionBudget(instructions); }
    ~BudgetForTheTest() { ScriptManager::setInstructionBudget(saved); }
};

/// The value of a Lua expression as text ("error: " and the message when it raises).
std::string answerOf(ScriptManager& m, const std::string& expression)
{
    const std::string chunk = "local function all(...) return select('#', ...), {...} end "
                              "local n, r = all(pcall(function() return " + expression + " end)) "
                              "if r[1] then for i = 2, n do r[i] = tostring(r[i]) end result = table.concat(r, ' ', 2, n)"
                              " else result = 'error: ' .. tostring(r[2]) end";
    if (m.doString(chunk) != 0) return "chunk failed";
    return m.getGlobal("result").getString();
}

}  // namespace

// A map's, a story's or a save's text calling the string library: backtracking without end and repeating nothing two
// thousand million times used to hold the game for good (or seconds a call); each ends within the call's budget.
TEST(ScriptLimits, HostileStringCallsEndWithinTheBudgetAndTheGameGoesOn)
{
    BudgetForTheTest budget(2000000);
    ScriptManager m;
    LogCapture log;
    testing::internal::CaptureStderr();
    const std::string hostile = "string.rep('a', 3000), string.rep('a-', 12) .. 'b'";
    const struct {
        const char* what;
        std::string script;
        const char* error;
    } cases[] = {
        {"find backtracking", "string.rep('a', 3000):find(string.rep('a-', 12) .. 'b')", "budget of 2000000 instructions"},
        {"match backtracking", "string.match(" + hostile + ")", "budget of 2000000 instructions"},
        {"gmatch backtracking", "for w in string.gmatch(" + hostile + ") do end", "budget of 2000000 instructions"},
        {"gsub backtracking", "string.gsub(" + hostile + ", '')", "budget of 2000000 instructions"},
        {"backtracking caught by the script's own pcall", "while true do pcall(string.find, " + hostile + ") end",
         "budget of 2000000 instructions"},
        {"a pattern nested without end", "string.find(string.rep('a', 1000), string.rep('a?', 1000))", "pattern too complex"},
        {"a balance over a long text", "for i = 1, 1000 do string.find(string.rep('(', 100000), '%b()') end",
         "budget of 2000000 instructions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = log.count("ERROR");
        EXPECT_EQ(m.doString(c.script), ScriptManager::RunError);
        EXPECT_EQ(log.count("ERROR"), before + 1);
        EXPECT_TRUE(log.contains(c.error, "ERROR")) << log.text();
        EXPECT_EQ(m.doString("ok = 1"), ScriptManager::Ok);
    }
    // Nothing repeated, or no times, is the empty text at once however large the count.
    EXPECT_EQ(answerOf(m, "#string.rep('', 2147483647)"), "0");
    EXPECT_EQ(answerOf(m, "#string.rep('abc', 0) .. #string.rep('abc', -5)"), "00");
    EXPECT_EQ(answerOf(m, "#string.rep('ab', 100000)"), "200000");
    // A text past the scripts' memory is the memory error at once, as it would be once it had grown that far.
    for (const char* script : {"string.rep('ab', 2 ^ 40)", "string.rep('a', 2 ^ 31)"}) {
        SCOPED_TRACE(script);
        const size_t before = log.count("ERROR");
        EXPECT_EQ(m.doString(script), ScriptManager::MemoryError);
        EXPECT_EQ(log.count("ERROR"), before + 1);
        EXPECT_TRUE(log.contains("not enough memory", "ERROR")) << log.text();
    }
    {
        CVarOverride unbounded("g_scriptMemoryLimit", "0");
        EXPECT_EQ(m.doString("string.rep('ab', 2 ^ 40)"), ScriptManager::RunError);
        EXPECT_TRUE(log.contains("longer than " + std::to_string(ScriptMgr::kMaxRepeatBytes) + " bytes", "ERROR")) << log.text();
    }
    // A plain search takes time linear in the lengths: this one found nothing within the budget.
    EXPECT_EQ(answerOf(m, "string.rep('a', 4000000):find(string.rep('a', 1000000) .. 'b', 1, true)"), "nil");
    testing::internal::GetCapturedStderr();
}

// Lua's own answers, which the game's data relies on: the bounded functions keep every one.
TEST(ScriptLimits, ThePatternFunctionsAnswerAsLuasOwn)
{
    ScriptManager m;
    const struct {
        const char* expression;
        const char* answer;
    } cases[] = {
        {"string.find('hello world', 'o w')", "5 7"},
        {"string.find('hello world', 'l+')", "3 4"},
        {"string.find('hello', 'l', 1, true)", "3 3"},
        {"string.find('a.b', '.', 1, true)", "2 2"},
        {"string.find('hello', 'xyz')", "nil"},
        {"string.find('hello', '')", "1 0"},
        {"string.find('hello', '', 10)", "6 5"},
        {"string.find('hello', 'l', -2)", "4 4"},
        {"string.find('hello', '^h')", "1 1"},
        {"string.find('hello', '^e')", "nil"},
        {"string.find('hello', 'o$')", "5 5"},
        {"string.find('key = value', '(%w+)%s*=%s*(%w+)')", "1 11 key value"},
        {"string.find('abc', '()b()')", "2 2 2 3"},
        {"string.match('2026-12-29', '(%d+)-(%d+)-(%d+)')", "2026 12 29"},
        {"string.match('  trim me  ', '^%s*(.-)%s*$')", "trim me"},
        {"string.match('f(a(b)c)d', '%b()')", "(a(b)c)"},
        {"string.match('THE (quick) fox', '%f[%a]%a+')", "THE"},
        {"string.match('hello hello', '(h%a+) %1')", "hello"},
        {"string.match('x = [[y]]', '%[%[(.-)%]%]')", "y"},
        {"string.match('abc123', '[^%d]+')", "abc"},
        {"string.match('a-b', '[a%-]+')", "a-"},
        {"string.match('UPPER lower', '%u+')", "UPPER"},
        {"string.match('tab\\there', '%c')", "\t"},
        {"string.match('aaa', 'a-b')", "nil"},
        {"string.match('aaab', 'a-b')", "aaab"},
        {"string.match('ab', 'a?b')", "ab"},
        {"string.match('b', 'a?b')", "b"},
        {"string.gsub('hello world', 'o', '0')", "hell0 w0rld 2"},
        {"string.gsub('hello world', 'o', '0', 1)", "hell0 world 1"},
        {"string.gsub('hello', '', '-')", "-h-e-l-l-o- 6"},
        {"string.gsub('abc', '%w', '%0%0')", "aabbcc 3"},
        {"string.gsub('k=v', '(%w)=(%w)', '%2=%1')", "v=k 1"},
        {"string.gsub('50%', '%%', '%%%%')", "50%% 1"},
        {"string.gsub('$name is $age', '%$(%w+)', {name = 'Ada', age = 36})", "Ada is 36 2"},
        {"string.gsub('$name $none', '%$(%w+)', {name = 'Ada'})", "Ada $none 2"},
        {"string.gsub('1 2 3', '%d', function(d) return d * 2 end)", "2 4 6 3"},
        {"string.gsub('a b', '%a', function() return nil end)", "a b 2"},
        {"string.gsub('abc', '^a', 'x')", "xbc 1"},
        {"string.gsub('abc', 'b*', '-')", "-a--c- 4"},
        {"(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t + 1] = k .. v end "
         "return table.concat(t, ',') end)()",
         "a1,b2"},
        {"(function() local n = 0 for w in string.gmatch('one two  three', '%a+') do n = n + 1 end return n end)()", "3"},
        {"(function() local t = {} for w in string.gfind('ab', '') do t[#t + 1] = '.' end return #t end)()", "3"},
        {"('hello'):find('l')", "3 3"},
        {"('x'):rep(3)", "xxx"},
        {"string.find('a', '(')", "error: unfinished capture"},
        {"string.find('a', '%')", "error: malformed pattern (ends with '%')"},
        {"string.find('a', '[a')", "error: malformed pattern (missing ']')"},
        {"string.gsub('a', 'a', '%2')", "error: invalid capture index"},
        {"string.gsub('a', 'a', true)", "error: bad argument #3 to '?' (string/function/table expected)"},
    };
    for (const auto& c : cases) {
        std::string answer = answerOf(m, c.expression);
        // Lua names the function of a bad argument by how it was called; the text after it is what matters.
        if (answer.rfind("error: ", 0) == 0 && std::string(c.answer).find("bad argument") == std::string::npos) {
            const size_t colon = answer.find(": ", 7);
            if (colon != std::string::npos && answer.compare(7, 9, "[string \"") == 0) answer = "error: " + answer.substr(colon + 2);
        }
        if (std::string(c.answer).find("bad argument") != std::string::npos) {
            EXPECT_NE(answer.find("string/function/table expected"), std::string::npos) << c.expression << " -> " << answer;
            continue;
        }
        EXPECT_EQ(answer, c.answer) << c.expression;
    }
}

// A call that runs long without spending its instructions (no budget here) is stopped from outside once its time is up.
TEST(ScriptLimits, ACallPastItsTimeIsStoppedByTheWatchdogAndTheNextOneRuns)
{
    BudgetForTheTest none(0);
    CVarOverride limit("g_scriptTimeLimit", "0.5");
    ASSERT_TRUE(limit.found());
    ScriptManager m;
    LogCapture log;
    testing::internal::CaptureStderr();
    for (const char* script : {"while true do end", "while true do pcall(string.rep, 'x', 1000) end",
                               "while true do pcall(string.find, string.rep('a', 3000), string.rep('a-', 12) .. 'b') end"}) {
        SCOPED_TRACE(script);
        const size_t before = log.count("ERROR");
        EXPECT_EQ(m.doString(script), ScriptManager::RunError);
        EXPECT_EQ(log.count("ERROR"), before + 1);
        EXPECT_TRUE(log.contains("ran past its time", "ERROR")) << log.text();
        EXPECT_EQ(m.doString("local n = 0 for i = 1, 10000 do n = n + i end total = n"), ScriptManager::Ok);
        EXPECT_EQ(m.getGlobal("total").getNumber(), 50005000.0);
    }
    testing::internal::GetCapturedStderr();
}

namespace {

std::atomic<int> g_programHandlerRuns{0};
std::atomic<bool> g_scriptStarted{false};

void programHandler(int) { g_programHandlerRuns.fetch_add(1); }

int scriptStarted(lua_State*)
{
    g_scriptStarted.store(true);
    return 0;
}

}  // namespace

// SIGTERM while a script runs without end (no budget, no time limit, inside a pattern match) stops the script, and the
// program's own handler (the window system's quit message in the game) still gets the signal.
TEST(ScriptLimits, SigtermStopsTheRunningScriptAndReachesTheProgramsOwnHandler)
{
    // Once the game ends every script is stopped for the rest of the process: this one runs in a process of its own.
    if (!testsupport::inFreshProcess()) {
        EXPECT_EQ(testsupport::rerunCurrentTestAlone(), 0);
        return;
    }
    BudgetForTheTest none(0);
    CVarOverride limit("g_scriptTimeLimit", "0");
    struct sigaction program {};
    program.sa_handler = programHandler;
    sigemptyset(&program.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &program, nullptr), 0);
    ScriptManager m;
    m.registerFunction("started", scriptStarted);
    LogCapture log;
    testing::internal::CaptureStderr();
    std::thread terminator([] {
        while (!g_scriptStarted.load()) std::this_thread::yield();
        kill(getpid(), SIGTERM);
    });
    EXPECT_EQ(m.doString("started() while true do pcall(string.find, string.rep('a', 3000), string.rep('a-', 12) .. 'b') end"),
              ScriptManager::RunError);
    terminator.join();
    EXPECT_TRUE(log.contains("the game is ending", "ERROR")) << log.text();
    EXPECT_EQ(g_programHandlerRuns.load(), 1);
    // Every later script is stopped too, at its first count of instructions.
    EXPECT_EQ(m.doString("for i = 1, 100000 do end"), ScriptManager::RunError);
    testing::internal::GetCapturedStderr();
}

// Texts a script queues for itself again and again used to take a whole budget each, every update: the texts from
// scripts now share one budget per update, the rest wait their turn in order, and one that never ends is dropped.
TEST(ScriptLimits, WaitingTextsFromScriptsShareOneBudgetPerUpdateAndEachGetsItsTurn)
{
    ScriptManager m;
    LogCapture log;
    testing::internal::CaptureStderr();
    ASSERT_EQ(m.doString("runs, each = 0, {}\n"
                         "function again(i) runs = runs + 1 each[i] = (each[i] or 0) + 1 set_timeout('again(' .. i .. ')', 0)"
                         " for n = 1, 300000 do end end\n"
                         "for i = 1, 20 do set_timeout('again(' .. i .. ')', 0) end"),
              ScriptManager::Ok);
    m.update(0.1);
    const double first = m.getGlobal("runs").getNumber();
    EXPECT_GE(first, 1);
    EXPECT_LT(first, 20) << "the texts of one update share its budget";
    EXPECT_EQ(m.pendingTimeouts(), 20u) << "the texts past the budget wait, the ones that ran queued themselves again";
    for (int i = 0; i < 40; ++i) m.update(0.1);
    const LuaPlus::LuaObject each = m.getGlobal("each");
    for (int i = 1; i <= 20; ++i) EXPECT_GE(each.getByIndex(i).getNumber(), 1) << "text " << i << " had its turn";
    EXPECT_EQ(m.pendingTimeouts(), 20u);
    EXPECT_EQ(log.count("WARNING"), 0u);

    // One that never ends (and queues itself again first) is dropped, with a word in the log.
    ScriptManager n;
    ASSERT_EQ(n.doString("function spin() set_timeout('spin()', 0) while true do end end set_timeout('spin()', 0)"),
              ScriptManager::Ok);
    n.update(0.1);
    EXPECT_EQ(n.pendingTimeouts(), 0u);
    EXPECT_TRUE(log.contains("a waiting text ran past its budget and is dropped: \"spin()\"", "WARNING")) << log.text();
    testing::internal::GetCapturedStderr();
}

// setfenv(0, {}) in one chunk used to leave every later script without a single function of the game's.
TEST(ScriptLimits, NoChunkSwapsTheGlobalsOfTheScriptsAfterIt)
{
    ScriptManager m;
    LogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.doString("setfenv(0, {})"), ScriptManager::RunError);
    EXPECT_EQ(m.doString("getfenv(print).x = 1"), ScriptManager::RunError);
    EXPECT_EQ(m.doString("seen = type(set_timeout) .. ' ' .. type(string.find)"), ScriptManager::Ok);
    EXPECT_EQ(m.getGlobal("seen").getString(), "function function");
    testing::internal::GetCapturedStderr();
}

// A script's error reaches the log with its tabs escaped: it cannot pose as an entry of the game's own fields.
TEST(ScriptLimits, AScriptsErrorIsLoggedWithItsTabsEscaped)
{
    ScriptManager m;
    LogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.doString("error('Level\\tSL\\tDay\\t0', 0)"), ScriptManager::RunError);
    EXPECT_TRUE(log.contains("ScriptMgr::ScriptManager: Level\\tSL\\tDay\\t0", "ERROR")) << log.text();
    testing::internal::GetCapturedStderr();
}
