// The script manager: status codes, error reports, timeouts and values that outlive the state.
#include "engine/script/ScriptManager.h"
#include "platform/Text.h"
#include "VfsFixtures.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <lua.hpp>

using ScriptMgr::ScriptManager;

namespace {

// Installs an _ALERT that collects every reported message in the global table "alerts".
void collectAlerts(ScriptManager& m)
{
    ASSERT_EQ(m.doString("alerts = {} function _ALERT(msg) alerts[#alerts + 1] = msg end"), 0);
}

std::string lastAlert(ScriptManager& m)
{
    return m.getGlobal("alerts").getByIndex(static_cast<int>(m.doString("n = #alerts") == 0
                                                                  ? m.getGlobal("n").getNumber()
                                                                  : 0))
        .getString();
}

}  // namespace

TEST(ScriptManager, ReturnsTheGameStatusCodesAndReportsEachErrorThroughTheHook)
{
    ScriptManager m;
    collectAlerts(m);
    const struct {
        const char* text;
        int status;
        const char* alertPart;  // null: nothing reported
    } cases[] = {
        {"x = 1", 0, nullptr},
        {"x = = 1", 3, "[string \"x = = 1\"]:1:"},  // the chunk is named by its text
        {"error('boom')", 1, "boom"},
        {"local t = nil; t.field = 1", 1, "attempt to index"},
        {"error({})", 1, "(error object is not a string)"},
    };
    int reported = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m.doString(c.text), c.status);
        m.doString("n = #alerts");
        if (c.alertPart) {
            ++reported;
            EXPECT_NE(lastAlert(m).find(c.alertPart), std::string::npos) << lastAlert(m);
        }
        EXPECT_EQ(m.getGlobal("n").getNumber(), reported);
    }
}

TEST(ScriptManager, StopsAtTheFirstZeroByte)
{
    ScriptManager m;
    EXPECT_EQ(m.doString(std::string("y = 1\0 y = 2", 12)), 0);
    EXPECT_EQ(m.getGlobal("y").getNumber(), 1);
    EXPECT_EQ(m.doString(std::string("y = 3\0 this is no Lua", 22)), 0);
    EXPECT_EQ(m.getGlobal("y").getNumber(), 3);
}

TEST(ScriptManager, RunsDiskFilesByGamePathAndReportsMissingOnes)
{
    vfstest::ScratchDir dir;
    dir.write("Scripts/Init.lua", "#!/usr/bin/lua\nloaded = 'yes'\n");
    dir.write("Scripts/bad.lua", "\nerror('in file')\n");
    ScriptManager m;
    collectAlerts(m);
    const std::string gamePath = dir.str() + "\\scripts\\init.LUA";
    EXPECT_EQ(m.doFile(gamePath.c_str()), 0);
    EXPECT_EQ(m.getGlobal("loaded").getString(), "yes");

    const std::string bad = dir.str() + "\\Scripts\\bad.lua";
    EXPECT_EQ(m.doFile(bad.c_str()), 1);
    EXPECT_NE(lastAlert(m).find("\\Scripts\\bad.lua:2: in file"), std::string::npos) << lastAlert(m);  // chunk "@" + path

    const std::string missing = dir / "none.lua";
    EXPECT_EQ(m.doFile(missing.c_str()), 2);
    EXPECT_NE(lastAlert(m).find(missing), std::string::npos);
}

TEST(ScriptManager, ScriptClockAndTimeoutsRunOnlyWhenUpdated)
{
    ScriptManager m;
    collectAlerts(m);
    EXPECT_EQ(m.doString("t0 = get_current_time()"), 0);
    EXPECT_EQ(m.getGlobal("t0").getNumber(), 0.0);

    EXPECT_EQ(m.doString("order = '' set_timeout(\"order = order .. 'b'\", 2) set_timeout(\"order = order .. 'a'\", 1)"
                         " set_timeout(12, 5)"),
              0);  // a number is accepted as text
    EXPECT_EQ(m.pendingTimeouts(), 3u);
    m.update(1.5);
    EXPECT_EQ(m.getGlobal("order").getString(), "a");
    m.update(1.0);
    EXPECT_EQ(m.getGlobal("order").getString(), "ab");
    EXPECT_EQ(m.getCurrentTime(), 2.5);
    m.update(10);  // "12" is no statement: reported, and the game goes on
    EXPECT_EQ(m.pendingTimeouts(), 0u);
    EXPECT_NE(lastAlert(m).find("[string \"12\"]"), std::string::npos);

    // A timeout that queues another never runs it in the same update.
    EXPECT_EQ(m.doString("function again() runs = (runs or 0) + 1 set_timeout('again()', 0) end again()"), 0);
    m.update(0);
    EXPECT_EQ(m.getGlobal("runs").getNumber(), 2);
}

TEST(ScriptManager, SetTimeoutRefusesBadArgumentsAndAnOverfullQueue)
{
    ScriptManager m;
    collectAlerts(m);
    const struct {
        const char* text;
        const char* alert;
    } cases[] = {
        {"set_timeout({}, 1)", "bad argument #1 to `set_timeout' (bad argument)"},
        {"set_timeout('x = 1', '5')", "bad argument #2 to `set_timeout' (bad argument)"},
        {"set_timeout('x = 1')", "bad argument #2 to `set_timeout' (bad argument)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m.doString(c.text), 1);
        EXPECT_EQ(lastAlert(m), c.alert);
    }
    EXPECT_EQ(m.pendingTimeouts(), 0u);
    EXPECT_EQ(m.doString("for i = 1, 5000 do set_timeout('x = 1', 1) end"), 1);
    EXPECT_EQ(m.pendingTimeouts(), ScriptManager::kMaxTimeouts);
    EXPECT_NE(lastAlert(m).find("set_timeout"), std::string::npos);
}

TEST(ScriptManager, MakesValuesAndKeepsThemHarmlessAfterTheStateCloses)
{
    LuaPlus::LuaObject kept;
    {
        ScriptManager m;
        EXPECT_TRUE(m.getGlobal("undefined_name").isNil());
        EXPECT_TRUE(m.createNilObject().isNil());
        EXPECT_TRUE(m.createStringObject(static_cast<const char*>(nullptr)).isNil());
        EXPECT_EQ(m.createNumberObject(2.5).getNumber(), 2.5);
        EXPECT_TRUE(m.createBooleanObject(true).getBoolean());
        LuaPlus::LuaObject t = m.createTableObject();
        t.setString("name", "x");
        m.setGlobal("t", t);
        EXPECT_EQ(m.doString("assert(t.name == 'x')"), 0);
        m.setGlobal("w", m.createWStringObject(L"\u00e9t\u00e9 \u4e2d"));
        EXPECT_EQ(m.getGlobal("w").getString(), "\xC3\xA9t\xC3\xA9 \xE4\xB8\xAD");
        EXPECT_EQ(plat::utf8ToWide(m.getGlobal("w").getString()), L"\u00e9t\u00e9 \u4e2d");
        kept = t;
    }
    EXPECT_TRUE(kept.isNil());
    EXPECT_EQ(kept.getString(), "");
    LuaPlus::LuaObject copy = kept;  // copying and releasing after the state is gone does nothing
    EXPECT_TRUE(copy.isNil());
}

TEST(ScriptManager, WithoutAnAlertHookErrorsStillGetReportedAndTheStateGoesOn)
{
    ScriptManager m;
    LogCapture log;
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.doString("error('no hook')"), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no hook\n"), std::string::npos);
    EXPECT_TRUE(log.contains("no hook", "ERROR"));
    EXPECT_EQ(m.doString("z = 5"), 0);
    EXPECT_EQ(m.getGlobal("z").getNumber(), 5);
}

namespace {

/// A smaller budget for the test's scripts (the game's is far larger); the game's comes back after.
struct ScopedBudget {
    uint64_t saved = ScriptManager::instructionBudget();
    explicit ScopedBudget(uint64_t instructions) { ScriptManager::setInstructionBudget(instructions); }
    ~ScopedBudget() { ScriptManager::setInstructionBudget(saved); }
};

}  // namespace

// A script of the data with a loop that never ends used to hang the game: every call into Lua
// now ends past its instruction budget with an error naming the script, and the state goes on.
TEST(ScriptManager, ALoopThatNeverEndsStopsAtTheBudgetWithAnErrorNamingTheScript)
{
    ScopedBudget budget(200000);
    ScriptManager m;
    LogCapture log;
    testing::internal::CaptureStderr();
    const struct {
        const char* what;
        const char* script;
    } cases[] = {
        {"a plain loop", "while true do end"},
        {"a loop whose own pcall catches the error", "while true do pcall(function() while true do end end) end"},
        {"a loop in a coroutine", "local c = coroutine.create(function() while true do end end) coroutine.resume(c) while true do end"},
        {"a loop in a function called by name", "function spin() local n = 0 while true do n = n + 1 end end spin()"},
        // Lua runs an error handler with the count hook off once the hook itself raised: these used to hang.
        {"a loop in an xpcall handler", "xpcall(error, function() while true do end end)"},
        {"a loop past the budget whose xpcall handler loops too", "xpcall(function() while true do end end, function() while true do end end)"},
        {"a loop in an xpcall handler inside a coroutine",
         "coroutine.wrap(function() xpcall(error, function() local n = 0 while true do n = n + 1 end end) end)()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = log.count("ERROR");
        EXPECT_EQ(m.doString(c.script), ScriptManager::RunError);
        EXPECT_EQ(log.count("ERROR"), before + 1);
        EXPECT_TRUE(log.contains("budget of 200000 instructions", "ERROR")) << log.text();
        EXPECT_TRUE(log.contains("[string \"", "ERROR"));  // the chunk, named by its text
        EXPECT_EQ(m.doString("ok = 1"), ScriptManager::Ok);
    }
    // A file names itself by its path; a long but finite script runs to its end.
    vfstest::ScratchDir dir;
    const std::string file = dir.write("budget_loop.lua", "local x = 0\nwhile true do x = x + 1 end\n");
    EXPECT_EQ(m.doFile(file.c_str()), ScriptManager::RunError);
    EXPECT_TRUE(log.contains("budget_loop.lua:2:", "ERROR")) << log.text();
    EXPECT_EQ(m.doString("local n = 0 for i = 1, 10000 do n = n + i end total = n"), ScriptManager::Ok);
    EXPECT_EQ(m.getGlobal("total").getNumber(), 50005000);
    // Timeouts run under it too.
    m.setTimeout("while true do end", 0);
    m.update(0.1);
    EXPECT_EQ(m.doString("ok = 2"), ScriptManager::Ok);
    EXPECT_EQ(m.getGlobal("ok").getNumber(), 2);
    testing::internal::GetCapturedStderr();
}

// xpcall, whose handler now runs as a call of its own, still answers as Lua's does.
TEST(ScriptManager, XpcallAnswersAsBeforeWithItsHandlerUnderTheBudget)
{
    ScriptManager m;
    const struct {
        const char* chunk;
        const char* answer;
    } cases[] = {
        {"return xpcall(function() return 1, 2 end, print)", "true 1 2"},
        {"return xpcall(function(...) return select('#', ...) end, print)", "true 0"},
        {"return xpcall(function() error('e', 0) end, function(e) return 'handled ' .. e, 'second' end)", "false handled e"},
        {"return xpcall(function() error({}) end, function(e) return type(e) end)", "false table"},
        {"return xpcall(function() error('e', 0) end, function(e) error('again', 0) end)", "false again"},
        {"return xpcall(function() error('e', 0) end, 42)", "false error in error handling"},
        {"return xpcall(function() return 'fine' end, 42)", "true fine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::string chunk = std::string("answer = table.concat((function(...) local t = {} for i = 1, select('#', ...) do "
                                              "t[i] = tostring((select(i, ...))) end return t end)((function() ") +
                                  c.chunk + " end)()), ' ')";
        ASSERT_EQ(m.doString(chunk), ScriptManager::Ok);
        EXPECT_EQ(m.getGlobal("answer").getString(), c.answer);
    }
}

// Every state is confined when it is made: a script that comes with a map, a campaign or a save reaches no file,
// process or native code, nor runs a compiled chunk; each try ends in an error that is reported.
TEST(ScriptManager, AStateIsConfinedWhenItIsMadeAndEachEscapeIsAReportedError)
{
    vfstest::ScratchDir dir;
    const std::string victim = dir.write("victim.lua", "escaped = true\n");
    const std::string out = dir / "escaped.txt";
    ScriptManager m;
    LogCapture log;
    testing::internal::CaptureStderr();
    ASSERT_EQ(m.doString("dumped = string.dump(function() escaped = true end)"), ScriptManager::Ok);
    const std::string tries[] = {
        "io.open('" + out + "', 'w'):write('x')",
        "os.execute('touch " + out + "')",
        "os.remove('" + victim + "')",
        "os.exit(3)",
        "require('io')",
        "package.loadlib('libc.so.6', 'system')",
        "loadfile('" + victim + "')()",
        "dofile('" + victim + "')",
        "module('escape')",
        "debug.sethook()",
        "debug.setmetatable(1, {__gc = function() while true do end end})",
        "newproxy(true)",
        "getmetatable('').__index.upper = nil",
        "setmetatable(getmetatable(''), {})",
        "assert(loadstring(dumped))()",
        "assert(load(function() local d = dumped dumped = nil return d end))()",
        "run_game_script('" + victim + "')",
    };
    for (const std::string& chunk : tries) {
        SCOPED_TRACE(chunk);
        const size_t before = log.count("ERROR");
        EXPECT_EQ(m.doString(chunk), ScriptManager::RunError);
        EXPECT_EQ(log.count("ERROR"), before + 1);
        ASSERT_EQ(m.doString("dumped = dumped or string.dump(function() escaped = true end)"), ScriptManager::Ok);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_TRUE(m.getGlobal("escaped").isNil());
    // What is left: the libraries without their doors, os with its clock and date only.
    ASSERT_EQ(m.doString("left = {} for _, name in ipairs({'io', 'debug', 'package', 'require', 'module', 'dofile', 'loadfile', "
                         "'newproxy'}) do if _G[name] ~= nil then left[#left + 1] = name end end "
                         "for name in pairs(os) do left[#left + 1] = 'os.' .. name end table.sort(left) left = table.concat(left, ' ')"),
              ScriptManager::Ok);
    EXPECT_EQ(m.getGlobal("left").getString(), "os.clock os.date os.difftime os.time");
    EXPECT_EQ(m.doString("assert(loadstring('return 6 * 7')() == 42) assert(math.floor(2.5) == 2) assert(('x'):rep(3) == 'xxx')"),
              ScriptManager::Ok);
}

// A compiled chunk, which can be made to break the interpreter, runs from no door of the manager: not from a file,
// not from a text.
TEST(ScriptManager, ACompiledChunkIsRefusedFromAFileAndFromAText)
{
    vfstest::ScratchDir dir;
    ScriptManager m;
    collectAlerts(m);
    ASSERT_EQ(m.doString("dumped = string.dump(function() ran = true end)"), ScriptManager::Ok);
    const std::string compiled = m.getGlobal("dumped").getString();
    ASSERT_FALSE(compiled.empty());
    const std::string file = dir.write("compiled.lua", compiled);
    EXPECT_EQ(m.doFile(file.c_str()), ScriptManager::SyntaxError);
    EXPECT_NE(lastAlert(m).find("compiled.lua: a compiled chunk is refused"), std::string::npos) << lastAlert(m);
    EXPECT_EQ(m.doString(compiled), ScriptManager::SyntaxError);
    EXPECT_TRUE(m.getGlobal("ran").isNil());
}

// The game's own scripts run one another by a path in their folder; no other file is reached.
TEST(ScriptManager, RunGameScriptTakesOnlyAScriptOfTheGamesScriptFolder)
{
    ScriptManager m;
    for (const char* path : {"../data/LuaScripts/x.lua", "data/LuaScripts/../../x.lua", "data\\\\LuaScripts\\\\..\\\\x.lua", "/tmp/x.lua",
                             "data/LuaScripts/x.txt", "data/LuaScripts/.lua", "data/LuaScripts//x.lua", "data/LuaScripts/./x.lua",
                             "c:data/LuaScripts/x.lua", "data/LuaScriptsx.lua", ""}) {
        SCOPED_TRACE(path);
        ASSERT_EQ(m.doString(std::string("ok, why = pcall(run_game_script, '") + path + "')"), ScriptManager::Ok);
        EXPECT_FALSE(m.getGlobal("ok").getBoolean());
        EXPECT_NE(m.getGlobal("why").getString().find("is no script of data/LuaScripts"), std::string::npos) << m.getGlobal("why").getString();
    }
    // A path in the folder is run as a file (here a missing one: its status comes back).
    ASSERT_EQ(m.doString("ok, status = pcall(run_game_script, 'Data\\\\LuaScripts/No_Such_Script.lua')"), ScriptManager::Ok);
    EXPECT_TRUE(m.getGlobal("ok").getBoolean());
    EXPECT_EQ(m.getGlobal("status").getNumber(), ScriptManager::FileError);
}

// Each call has the whole budget: many short calls never add up to an error.
TEST(ScriptManager, TheBudgetIsPerCallAndNestedCallsShareTheOuterOne)
{
    ScopedBudget budget(50000);
    ScriptManager m;
    LogCapture log;
    for (int i = 0; i < 50; ++i) ASSERT_EQ(m.doString("local n = 0 for i = 1, 5000 do n = n + 1 end"), ScriptManager::Ok);
    EXPECT_EQ(log.count("ERROR"), 0u);
    // Game code called by Lua that calls Lua again counts against the outer call.
    m.registerFunction("run_inner", [](lua_State* L) {
        ScriptManager::fromState(L)->doString("for i = 1, 40000 do end");
        return 0;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(m.doString("for i = 1, 4 do run_inner() end"), ScriptManager::RunError);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(log.contains("budget of 50000 instructions", "ERROR"));
}

// The game calls Lua only through the budgeted call.
namespace {

/// "file:line" (relative to sources/) of every line of the game's code that calls a Lua function the pattern matches.
std::vector<std::string> luaCallsInTheSources(const std::regex& pattern)
{
    std::vector<std::string> found;
    const std::filesystem::path sources = std::filesystem::path(TARNVALE_SOURCE_DIR) / "sources";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sources)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string relative = std::filesystem::relative(entry.path(), sources).generic_string();
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number)
            if (line.find("lua_") != std::string::npos && std::regex_search(line, pattern))
                found.push_back(relative + ":" + std::to_string(number));
    }
    return found;
}

}  // namespace

TEST(ScriptManager, NoCodeOfTheGameCallsLuaAroundTheBudget)
{
    const std::vector<std::string> found = luaCallsInTheSources(std::regex(R"(\blua_(pcall|call|cpcall|resume)\s*\()"));
    // The manager's own: the budgeted call itself, and the state's set-up before any script runs. The string
    // library's gsub calls the function a script handed it from inside that script's own call, as Lua's does.
    const std::vector<std::string> own = {"engine/script/ScriptManager.cpp", "engine/script/LuaStringLimits.cpp"};
    std::vector<std::string> others;
    for (const std::string& f : found)
        if (f.rfind(own[0] + ":", 0) != 0 && f.rfind(own[1] + ":", 0) != 0) others.push_back(f);
    EXPECT_EQ(others, std::vector<std::string>{});
}

// A table's metatable runs a script's code, which can raise: outside a protected call that is a Lua panic. The
// game reads and writes the globals and the scripts' tables raw (or inside a protected call of its own).
TEST(ScriptManager, NoCodeOfTheGameReadsOrWritesTablesThroughTheirMetatables)
{
    const std::vector<std::string> found =
        luaCallsInTheSources(std::regex(R"(\blua_(getfield|setfield|gettable|settable|getglobal|setglobal)\s*\()"));
    // The attribute conversion fills a table it has just made, which has no metatable. The string library's gsub
    // reads the table a script handed it from inside that script's own call, as Lua's does.
    std::vector<std::string> others;
    for (const std::string& f : found)
        if (f.rfind("app/shell/LuaAttrConversions.cpp:", 0) != 0 && f.rfind("engine/script/LuaStringLimits.cpp:", 0) != 0)
            others.push_back(f);
    EXPECT_EQ(others, std::vector<std::string>{});
}
