/** @file LuaGuard.h What keeps the game whole against the scripts it runs: a bound on their memory, raw global access, and a crash report when Lua panics. */
#pragma once

#include <cstddef>

struct lua_State;
struct CVar;

namespace ScriptMgr {

/**
 * A new Lua state (null when none can be made) whose allocator bounds what scripts take: while a
 * script's Lua code runs (inside a ScriptCode scope, as every protected call the game makes is),
 * an allocation that would take the state past `g_scriptMemoryLimit` megabytes is refused, and
 * the script ends with Lua's "not enough memory" error. What the game's own code allocates in the
 * state (its tables, strings, the results of its functions) is never refused, so no call of the
 * game into Lua fails for a script's greed. A panic (an error outside any protected call, which
 * the game never lets happen) writes the crash report and ends the program at once, without
 * running the destructors of a program in an unknown state.
 * Close it with closeGuardedState.
 */
lua_State* newGuardedState();
void closeGuardedState(lua_State* L);

/// Bytes the state holds now (its scripts' and the game's).
size_t scriptMemoryUsed(lua_State* L);
/// The bound on what scripts take, in bytes (0: none).
size_t scriptMemoryLimit();
/// The configuration variable of the bound, in megabytes.
CVar* scriptMemoryLimitVariable();

/// While it lives, the state's allocations are a script's Lua code's (bounded).
class ScriptCodeScope {
public:
    ScriptCodeScope();
    ~ScriptCodeScope();
    ScriptCodeScope(const ScriptCodeScope&) = delete;
    ScriptCodeScope& operator=(const ScriptCodeScope&) = delete;

private:
    bool m_previous;
};

/// While it lives, the state's allocations are the game's (a game function a script called): never refused.
class GameCodeScope {
public:
    GameCodeScope();
    ~GameCodeScope();
    GameCodeScope(const GameCodeScope&) = delete;
    GameCodeScope& operator=(const GameCodeScope&) = delete;

private:
    bool m_previous;
};

/// Pushes the global `name` without asking the globals' metatable (a script's __index cannot raise here).
void pushRawGlobal(lua_State* L, const char* name);
/// Pops the top value into the global `name` without asking the globals' metatable.
void setRawGlobal(lua_State* L, const char* name);

}  // namespace ScriptMgr
