/** @file LuaGuardTest.cpp The scripts' memory bound, the sealed library metatables, and the crash report of a Lua panic. */
#include "engine/script/LuaGuard.h"

#include "core/config/CVar.h"
#include "core/diag/CrashHandler.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using ScriptMgr::ScriptManager;

namespace {

/// The bound for the test's lifetime.
struct LimitScope {
    std::string saved = ScriptMgr::scriptMemoryLimitVariable()->getValueText();
    explicit LimitScope(const char* megabytes) { ScriptMgr::scriptMemoryLimitVariable()->setFromText(megabytes); }
    ~LimitScope() { ScriptMgr::scriptMemoryLimitVariable()->setFromText(saved.c_str()); }
};

std::string alertsOf(ScriptManager& m)
{
    m.doString("text = table.concat(alerts, '\\n')");
    return m.getGlobal("text").getString();
}

}  // namespace

TEST(LuaGuard, AScriptGrowingPastTheBoundEndsWithAnErrorNamingItAndTheGameGoesOn)
{
    const LimitScope limit("16");
    ScriptManager m;
    ASSERT_EQ(m.doString("alerts = {} function _ALERT(msg) alerts[#alerts + 1] = msg end"), 0);
    const auto start = std::chrono::steady_clock::now();
    // A gigabyte of text: without the bound a minute and more of the machine's memory.
    EXPECT_EQ(m.doString("huge = string.rep('x', 2^30)"), ScriptManager::MemoryError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const std::string alerts = alertsOf(m);
    EXPECT_NE(alerts.find("not enough memory"), std::string::npos) << alerts;
    EXPECT_NE(alerts.find("string.rep"), std::string::npos) << "the error names the script: " << alerts;
    EXPECT_NE(alerts.find("g_scriptMemoryLimit"), std::string::npos) << alerts;
    EXPECT_LT(ScriptMgr::scriptMemoryUsed(m.getState()), ScriptMgr::scriptMemoryLimit());
    // Many small tables are bounded as one large string is.
    EXPECT_EQ(m.doString("t = {} for i = 1, 1e8 do t[i] = {i} end"), ScriptManager::MemoryError);
    EXPECT_EQ(m.doString("t = nil collectgarbage() small = string.rep('y', 1000)"), ScriptManager::Ok);
    EXPECT_EQ(m.getGlobal("small").getString().size(), 1000u);
    // What the game itself makes in the state is never refused.
    const LuaPlus::LuaObject big = m.createStringObject(std::string(24u << 20, 'z'));
    EXPECT_EQ(big.getString().size(), size_t(24u << 20));
    EXPECT_GT(ScriptMgr::scriptMemoryUsed(m.getState()), ScriptMgr::scriptMemoryLimit());
}

TEST(LuaGuard, ScriptsGetNoProxyWithAFinalizerAndCannotReachTheLibrariesMetatables)
{
    ScriptManager m;
    ASSERT_EQ(m.doString("proxy = newproxy == nil"
                         " strings = getmetatable('')"
                         " files = io == nil"
                         " sealed = not pcall(setmetatable, getmetatable(''), {})"),
              ScriptManager::Ok);
    EXPECT_TRUE(m.getGlobal("proxy").getBoolean()) << "no newproxy";
    EXPECT_EQ(m.getGlobal("strings").getString(), "sealed");
    // No script reaches a file handle; should one ever be handed out, its metatable is sealed too.
    EXPECT_TRUE(m.getGlobal("files").getBoolean()) << "no io";
    lua_State* L = m.getState();
    luaL_getmetatable(L, "FILE*");
    lua_pushstring(L, "__metatable");
    lua_rawget(L, -2);
    EXPECT_STREQ(lua_tostring(L, -1), "sealed");
    lua_pop(L, 2);
    // String methods still work behind the seal.
    ASSERT_EQ(m.doString("upper = ('abc'):upper()"), ScriptManager::Ok);
    EXPECT_EQ(m.getGlobal("upper").getString(), "ABC");
}

TEST(LuaGuardDeathTest, APanicWritesTheCrashReportAndEndsTheProgramAtOnce)
{
    const std::filesystem::path folder = std::filesystem::absolute("panic_reports");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    EXPECT_EXIT(
        {
            CrashHandler_Install((folder.string() + "/Crash_").c_str(), "txt", 0, 0, "", "");
            ScriptManager m;
            lua_State* L = m.getState();
            lua_pushstring(L, "an error outside any protected call");
            lua_error(L);
        },
        ::testing::ExitedWithCode(EXIT_FAILURE), "");
    int reports = 0;
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++reports;
        std::ifstream in(entry.path());
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(reports, 1);
    EXPECT_NE(text.find("Lua panic"), std::string::npos) << text;
    EXPECT_NE(text.find("an error outside any protected call"), std::string::npos) << text;
    std::filesystem::remove_all(folder);
}
