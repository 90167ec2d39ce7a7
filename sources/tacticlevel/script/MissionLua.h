/** @file MissionLua.h The mission scripts' calls into the game's Lua state. */
#pragma once

#include <string>

struct lua_State;

namespace missionlua {

/**
 * Calls the function below its `nargs` arguments on the stack as a protected call under the
 * game's instruction budget (a loop that never ends stops with an error naming the script's file
 * and line, whatever protected calls the script makes itself); on an error the message goes
 * into `error` and nothing is left on the stack. Returns the Lua status (0: ran, `nresults`
 * results pushed). The state is the game's one, confined when it was made (engine/script/LuaConfinement.h).
 */
int call(lua_State* L, int nargs, int nresults, std::string& error);

}  // namespace missionlua
