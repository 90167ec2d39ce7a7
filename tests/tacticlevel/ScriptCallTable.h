/** @file ScriptCallTable.h Lua expressions evaluated in a state and their results compared with a table, for the script functions' tests. */
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

namespace scripttest {

/// Runs "return <expression>": its one result as text ("nil", "true", numbers as Lua writes
/// them), or "error: " and the message.
inline std::string eval(lua_State* L, const std::string& expression)
{
    const int top = lua_gettop(L);
    const std::string chunk = "return " + expression;
    std::string out;
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
        out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    else if (lua_isboolean(L, -1))
        out = lua_toboolean(L, -1) ? "true" : "false";
    else if (lua_isnil(L, -1))
        out = "nil";
    else
        out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_settop(L, top);
    return out;
}

struct Call {
    std::string expression;
    std::string expected;  ///< the result's text, or the start of the error text after "error: "
};

inline void check(lua_State* L, std::initializer_list<Call> calls)
{
    for (const Call& c : calls) {
        const std::string got = eval(L, c.expression);
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.expression << " gave " << got;
    }
}

}  // namespace scripttest
