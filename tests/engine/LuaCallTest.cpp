// Protected calls of Lua functions from game code, and the Lua texts the game builds from names and numbers.
#include "engine/script/LuaCall.h"
#include "engine/script/LuaText.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <lua.hpp>

using ScriptMgr::CallLuaFunction;
using ScriptMgr::CallLuaGlobal;
using ScriptMgr::LuaNumber;
using ScriptMgr::LuaQuote;
using ScriptMgr::LuaUnquote;
using ScriptMgr::ScriptManager;

// Runs small Lua chunks in a fresh ScriptManager and checks what game code gets back. The call
// tests define functions with doString(), call them through CallLuaGlobal or CallLuaFunction, and
// look at the status, the called flag, the value and the log. The text tests go the other way:
// they put what LuaQuote and LuaNumber write into a chunk, run it and compare the resulting global
// with the C++ value. CallLuaGlobal is handed no manager, so one must be alive before it is used.
TEST(LuaCall, PassesArgumentsAndHandsBackTheFirstResult)
{
    ScriptManager m;
    ASSERT_EQ(m.doString("function join(a, b, c) return tostring(a) .. '|' .. tostring(b) .. '|' .. tostring(c) end "
                         "function count(t) return t.n * 2 end"),
              0);
    const auto joined = CallLuaGlobal("join", {3, true, "x"});
    EXPECT_TRUE(joined.ok());
    EXPECT_TRUE(joined.called);
    EXPECT_EQ(joined.value.getString(), "3|true|x");

    LuaPlus::LuaObject table = m.createTableObject();
    table.setNumber("n", 21);
    // The 21 comes back doubled; -1 would mean that the call gave no number.
    EXPECT_EQ(CallLuaFunction(m.getGlobal("count"), "count", {table}).numberOr(-1), 42.0);
    // Nothing was left on the stack by either call.
    EXPECT_EQ(lua_gettop(m.getState()), 0);
}

TEST(LuaCall, SkipsAMissingFunctionSilently)
{
    ScriptManager m;
    LogCapture log;
    const auto result = CallLuaGlobal("no_such_hook", {1});
    // A hook that no script defines is a normal case: the result is ok, and only the called flag
    // tells it from a call that ran.
    EXPECT_TRUE(result.ok());
    EXPECT_FALSE(result.called);
    EXPECT_FALSE(result.isTrue());
    EXPECT_EQ(CallLuaFunction(LuaPlus::LuaObject(), "unbound", {}).called, false);
    EXPECT_EQ(log.total(), 0u);
}

TEST(LuaCall, ReportsAFailedCallOnceWithTheScriptAndLineAndGoesOn)
{
    ScriptManager m;
    ASSERT_EQ(m.doString("function raises()\n  error('broken hook')\nend\n"
                         "function calls_badly()\n  local t = nil\n  return t.x\nend\n"
                         "not_a_function = 5"),
              0);
    const struct {
        const char* name;
        const char* fragment;
    } cases[] = {
        {"raises", "broken hook"},
        {"calls_badly", "attempt to index"},
        {"not_a_function", "attempt to call"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the count of one error does not include the case
        // before.
        LogCapture log;
        const auto result = CallLuaGlobal(c.name, {"arg"});
        EXPECT_EQ(result.status, ScriptManager::RunError);
        // The flag means that a value was found and a call tried, so it is true even for the
        // number 5, which cannot be called.
        EXPECT_TRUE(result.called);
        EXPECT_TRUE(result.value.isNil());
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains(c.fragment, "ERROR"));
        EXPECT_TRUE(log.contains(std::string("\"") + c.name + "\"", "ERROR"));
        // A failed call must clear its error message off the stack as well, or failures would pile
        // up there.
        EXPECT_EQ(lua_gettop(m.getState()), 0);
    }
    // An error raised inside a game function still names the script line that called it.
    m.registerFunction("game_function", [](lua_State* L) -> int { return luaL_error(L, "refused"); });
    ASSERT_EQ(m.doString("function via_game()\n  game_function()\nend"), 0);
    LogCapture log;
    EXPECT_FALSE(CallLuaGlobal("via_game").ok());
    EXPECT_TRUE(log.contains("refused", "ERROR"));
    EXPECT_TRUE(log.contains(":2", "ERROR"));
}

TEST(LuaText, QuotedNamesReadBackExactlyAndAddNoCode)
{
    ScriptManager m;
    // The name with os.exit() would end the literal and run as code if its quotes were not
    // escaped. The zero byte needs the explicit length 9, or the string would stop at "zero". In
    // the last name a digit follows byte 1: written as a short \1, it would be read together with
    // the 9 as \19, another byte.
    const std::string names[] = {
        "Kiev", "", "say \"hi\"", "back\\slash", "two\nlines\r", "\") os.exit() (\"", std::string("zero\0byte", 9),
        "tab\tand\x01\x1f\x7f", "\xc3\xa9t\xc3\xa9", "9\0019"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string chunk = "quoted = " + LuaQuote(name);
        ASSERT_EQ(m.doString(chunk), 0) << chunk;
        // Read with the length: the zero byte must survive too.
        m.getGlobal("quoted").push(m.getState());
        size_t length = 0;
        const char* text = lua_tolstring(m.getState(), -1, &length);
        EXPECT_EQ(std::string(text, length), name);
        lua_pop(m.getState(), 1);
        // And the game reads its own literal back, to the byte and to its end.
        std::string unquoted;
        size_t used = 0;
        // The added ")tail" shows that reading stops at the closing quote: the used length covers
        // the literal with both its quotes and nothing after it.
        ASSERT_TRUE(LuaUnquote(LuaQuote(name) + ")tail", unquoted, used));
        EXPECT_EQ(unquoted, name);
        EXPECT_EQ(used, LuaQuote(name).size());
    }
    // What is no literal LuaQuote writes is refused.
    for (const char* source : {"", "Kiev\"", "'Kiev'", "\"open", "\"bad \\q\"", "\"end\\", "\"two\nlines\"", "\"\\256\""}) {
        SCOPED_TRACE(source);
        std::string unquoted;
        size_t used = 0;
        // Here \256 is refused because a byte ends at 255, and the text ending in a backslash
        // because its escape is cut off.
        EXPECT_FALSE(LuaUnquote(source, unquoted, used));
    }
}

TEST(LuaText, NumbersReadBackAsTheSameValue)
{
    ScriptManager m;
    const double values[] = {0.0, -0.0, 1.0, -5.0, 0.1, 1234.5678, 1e-300, 3e300, -20.0f / 3.0f};
    for (double v : values) {
        SCOPED_TRACE(LuaNumber(v));
        // With a decimal comma Lua would read 0,1 as two values and assign only the 0.
        EXPECT_EQ(LuaNumber(v).find(','), std::string::npos);
        ASSERT_EQ(m.doString("number = " + LuaNumber(v)), 0);
        // Compared exactly, so the text needs enough digits for a double. The float quotient,
        // widened to double, would not survive being written with float precision.
        EXPECT_EQ(m.getGlobal("number").getNumber(), v);
    }
    EXPECT_EQ(LuaNumber(std::numeric_limits<double>::infinity()), "(1/0)");
    ASSERT_EQ(m.doString("number = " + LuaNumber(-std::numeric_limits<double>::infinity())), 0);
    EXPECT_TRUE(std::isinf(m.getGlobal("number").getNumber()));
    ASSERT_EQ(m.doString("number = " + LuaNumber(std::nan(""))), 0);
    // NaN is not equal even to itself, so it cannot be compared as the values above are.
    EXPECT_TRUE(std::isnan(m.getGlobal("number").getNumber()));
}
