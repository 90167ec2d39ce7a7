/** @file LuaStringLimits.h The string library's functions that could run for ever inside one call, bounded. */
#pragma once

#include <cstddef>

struct lua_State;

namespace ScriptMgr {

/// The longest text string.rep makes (count times the length of the piece) when the scripts' memory has no bound.
constexpr size_t kMaxRepeatBytes = size_t(1) << 30;
/// How deep a pattern may nest its items (each item that can match more than one way is one level).
constexpr int kMaxPatternDepth = 200;

/**
 * The instruction budget counts between Lua's instructions only, so a C function of the string
 * library that runs long in one call (a pattern that backtracks without end, string.rep of an
 * empty text two thousand million times) would stop the game. Here string.rep answers at once
 * for an empty piece and ends at once with the memory error for a text longer than the scripts'
 * memory (or kMaxRepeatBytes, without a bound); find, match, gmatch and gsub are
 * Lua's own matching, with every step of it spent from the budget of the running call (and
 * stopped with it by the watchdog or the game's end) and a pattern nested deeper than
 * kMaxPatternDepth refused as too complex. What they answer is otherwise what Lua 5.1 answers.
 * Part of the confinement of every state (confineState).
 */
void boundStringLibrary(lua_State* L);

}  // namespace ScriptMgr
