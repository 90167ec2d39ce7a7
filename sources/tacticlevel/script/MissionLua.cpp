/** @file MissionLua.cpp The mission scripts' calls. */
#include "tacticlevel/script/MissionLua.h"

#include <lua.hpp>

#include <string>

#include "engine/script/ScriptManager.h"

namespace missionlua {

int call(lua_State* L, int nargs, int nresults, std::string& error)
{
    const int status = ScriptMgr::ScriptManager::protectedCall(L, nargs, nresults);
    if (status != 0) {
        // lua_tostring gives null for an error value such as a table, and the text must be copied
        // before the pop, since Lua may then free it.
        const char* text = lua_tostring(L, -1);
        error = text ? text : "(error object is not a string)";
        lua_pop(L, 1);
    }
    return status;
}

}  // namespace missionlua
