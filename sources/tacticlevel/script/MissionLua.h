/** @file MissionLua.h What a mission script may reach of the game's Lua state, and its calls. */
#pragma once

#include <cstddef>
#include <string>

struct lua_State;

namespace missionlua {

/**
 * Mission scripts come with maps, and maps are shared between players: before a mission script
 * runs, the game's Lua state loses what reaches the file system, processes and native code —
 * the libraries io, debug and package, require, module, dofile and loadfile, and of os everything
 * but time, clock, date and difftime; loadstring and load take text only (a compiled chunk can be
 * made to break the interpreter). What runs in the state afterwards (timers, message-box
 * buttons, other scripts) has none of them either. Repeating it changes nothing.
 */
void confineState(lua_State* L);

/// The bytes are a compiled Lua chunk (they begin with Lua's signature).
bool isCompiledChunk(const char* bytes, size_t size);

/**
 * Calls the function below its `nargs` arguments on the stack as a protected call under the
 * game's instruction budget (a loop that never ends stops with an error naming the script's file
 * and line, whatever protected calls the script makes itself); on an error the message goes
 * into `error` and nothing is left on the stack. Returns the Lua status (0: ran, `nresults`
 * results pushed).
 */
int call(lua_State* L, int nargs, int nresults, std::string& error);

}  // namespace missionlua
