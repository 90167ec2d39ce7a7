/** @file LuaCall.h Calling a Lua function from game code: protected, with a status, never an error through the game loop. */
#pragma once

#include "engine/script/LuaObject.h"

#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

struct lua_State;

namespace ScriptMgr {

/** One argument of a call into Lua: a number, a boolean, a text or any Lua value. */
class LuaArg {
public:
    template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>)
    LuaArg(N number) : m_kind(Number), m_number(double(number))
    {
    }
    LuaArg(bool flag) : m_kind(Boolean), m_number(flag ? 1.0 : 0.0) {}
    LuaArg(const char* text) : m_kind(Text), m_text(text ? text : "") {}
    LuaArg(std::string text) : m_kind(Text), m_text(std::move(text)) {}
    LuaArg(const LuaPlus::LuaObject& value) : m_kind(Value), m_value(value) {}

    /// Pushes the argument onto the stack of `L`.
    void push(lua_State* L) const;

private:
    enum Kind { Number, Boolean, Text, Value };
    Kind m_kind;
    double m_number = 0.0;
    std::string m_text;
    LuaPlus::LuaObject m_value;
};

/** What a call into Lua gave. */
struct LuaCallResult {
    /// ScriptManager::Ok, or the status of the failed call (RunError, MemoryError, HandlerError).
    int status = 0;
    /// The function existed and was called (a call that failed counts as called).
    bool called = false;
    /// The first result; nil when the function returned nothing, was not called or failed.
    LuaPlus::LuaObject value;

    bool ok() const { return status == 0; }
    /// The result as Lua sees truth: anything but nil and false; false when not called or failed.
    bool isTrue() const;
    /// The result when it is a number, else `fallback`.
    double numberOr(double fallback) const;
};

/**
 * Calls `function` with `args` in protected mode, under the script manager's instruction budget.
 *
 * A nil value is no function: nothing is called and the result is "not called", status Ok, so a
 * hook that a script does not define is simply skipped. Anything else is called; when the call
 * fails (a Lua error, a value that cannot be called, memory) one "ERROR" entry names `what` and
 * gives the Lua message with the script and line where it was raised, and the result carries the
 * failure status. No Lua error and no C++ exception leaves this function, whatever the script did.
 *
 * The strategic hooks pass one to three arguments; any number works.
 */
LuaCallResult CallLuaFunction(const LuaPlus::LuaObject& function, const std::string& what,
                              std::initializer_list<LuaArg> args = {});

/**
 * CallLuaFunction on the global of that name in the running script manager's state (the raw
 * global: a script's metatable on the globals cannot interfere). Without a script manager, or
 * without such a global, nothing is called.
 */
LuaCallResult CallLuaGlobal(const std::string& name, std::initializer_list<LuaArg> args = {});

}  // namespace ScriptMgr
