/** @file MissionLua.cpp The mission scripts' confined Lua state and their budgeted calls. */
#include "tacticlevel/script/MissionLua.h"

#include <lua.hpp>

#include <string>

namespace missionlua {
namespace {

uint64_t s_budget = kDefaultBudget;
constexpr int kStep = 1000;

struct Running {
    int64_t left = 0;
    bool exhausted = false;
};
Running s_running;

void countHook(lua_State* L, lua_Debug*)
{
    if (!s_running.exhausted) {
        if (s_budget == 0) return;
        s_running.left -= lua_gethookcount(L);
        if (s_running.left > 0) return;
        s_running.exhausted = true;
    }
    // From now on every instruction raises the error, so a protected call of the script's own
    // cannot carry on: each function up the stack ends at its next instruction.
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
    lua_Debug where{};
    if (lua_getstack(L, 0, &where) && lua_getinfo(L, "Sl", &where) && where.currentline > 0)
        lua_pushfstring(L, "%s:%d: ", where.short_src, where.currentline);
    else
        lua_pushliteral(L, "");
    lua_pushfstring(L, "the mission script ran past its budget of %d instructions (a loop that never ends?)",
                    int(s_budget > 0x7FFFFFFF ? 0x7FFFFFFF : s_budget));
    lua_concat(L, 2);
    lua_error(L);
}

void clearGlobal(lua_State* L, const char* name)
{
    lua_pushnil(L);
    lua_setfield(L, LUA_GLOBALSINDEX, name);
}

/// loadstring for text only: a compiled chunk can be made to break the interpreter, so it is refused.
int textOnlyLoadstring(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    if (isCompiledChunk(text, size)) {
        lua_pushnil(L);
        lua_pushliteral(L, "loadstring: a compiled chunk is refused");
        return 2;
    }
    const char* name = luaL_optstring(L, 2, text);
    if (luaL_loadbuffer(L, text, size, name) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// load (reader, name): the pieces gathered, then the text-only loadstring.
const char* const kTextOnlyLoad = R"(local loadstring = ...
return function(reader, name)
  local parts = {}
  while true do
    local piece = reader()
    if piece == nil or piece == "" then break end
    parts[#parts + 1] = piece
  end
  return loadstring(table.concat(parts), name)
end)";

}  // namespace

bool isCompiledChunk(const char* bytes, size_t size) { return size > 0 && bytes[0] == LUA_SIGNATURE[0]; }

void setInstructionBudget(uint64_t instructions) { s_budget = instructions; }
uint64_t instructionBudget() { return s_budget; }

void confineState(lua_State* L)
{
    if (!L) return;
    for (const char* name : {"io", "debug", "package", "require", "module", "dofile", "loadfile"}) clearGlobal(L, name);
    // The loaded-library records would give the removed libraries back.
    lua_getfield(L, LUA_REGISTRYINDEX, "_LOADED");
    if (lua_istable(L, -1))
        for (const char* name : {"io", "debug", "package"}) {
            lua_pushnil(L);
            lua_setfield(L, -2, name);
        }
    lua_pop(L, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, "os");
    if (lua_istable(L, -1)) {
        lua_newtable(L);
        for (const char* name : {"time", "clock", "date", "difftime"}) {
            lua_getfield(L, -2, name);
            lua_setfield(L, -2, name);
        }
        lua_setfield(L, LUA_GLOBALSINDEX, "os");
    }
    lua_pop(L, 1);
    // Compiled chunks are refused: text only comes in through loadstring and load.
    lua_getfield(L, LUA_REGISTRYINDEX, "tarnvale.textOnlyLoad");
    const bool done = lua_toboolean(L, -1);
    lua_pop(L, 1);
    if (done) return;
    lua_pushcfunction(L, textOnlyLoadstring);
    lua_setfield(L, LUA_GLOBALSINDEX, "loadstring");
    std::string error;
    if (luaL_loadstring(L, kTextOnlyLoad) == 0) {
        lua_pushcfunction(L, textOnlyLoadstring);
        if (call(L, 1, 1, error) == 0) lua_setfield(L, LUA_GLOBALSINDEX, "load");
    } else {
        lua_pop(L, 1);
    }
    lua_pushboolean(L, 1);
    lua_setfield(L, LUA_REGISTRYINDEX, "tarnvale.textOnlyLoad");
}

BudgetScope::BudgetScope(lua_State* L)
    : state(L), oldHook(reinterpret_cast<void*>(lua_gethook(L))), oldMask(lua_gethookmask(L)), oldCount(lua_gethookcount(L))
{
    s_running.left = int64_t(s_budget);
    s_running.exhausted = false;
    lua_sethook(L, countHook, LUA_MASKCOUNT, kStep);
}

BudgetScope::~BudgetScope()
{
    lua_sethook(state, reinterpret_cast<lua_Hook>(oldHook), oldMask, oldCount);
    s_running.exhausted = false;
}

bool BudgetScope::exhausted() const { return s_running.exhausted; }

int call(lua_State* L, int nargs, int nresults, std::string& error)
{
    const BudgetScope budget(L);
    const int status = lua_pcall(L, nargs, nresults, 0);
    if (status != 0) {
        const char* text = lua_tostring(L, -1);
        error = text ? text : "(error object is not a string)";
        lua_pop(L, 1);
    }
    return status;
}

}  // namespace missionlua
