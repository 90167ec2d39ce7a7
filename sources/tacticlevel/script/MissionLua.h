/** @file MissionLua.h What a mission script may reach of the game's Lua state, and its calls under an instruction budget. */
#pragma once

#include <cstddef>
#include <cstdint>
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

/// Instructions one call into a mission script may run (0: no limit).
void setInstructionBudget(uint64_t instructions);
uint64_t instructionBudget();
/// The default: far beyond any mission's call, a loop that never ends stops within a fraction of a second.
constexpr uint64_t kDefaultBudget = 20000000;

/**
 * While it lives, every instruction the state runs counts against the budget; past it the
 * running script ends with an error naming its file and line, whatever protected calls it makes
 * itself. The hook in place before comes back at the end.
 */
class BudgetScope {
public:
    explicit BudgetScope(lua_State* L);
    ~BudgetScope();
    BudgetScope(const BudgetScope&) = delete;
    BudgetScope& operator=(const BudgetScope&) = delete;
    /// The budget ran out during the scope.
    bool exhausted() const;

private:
    lua_State* state;
    void* oldHook;
    int oldMask;
    int oldCount;
};

/**
 * Calls the function below its `nargs` arguments on the stack as a protected call under the
 * budget; on an error the message (with the script's file and line) goes into `error` and
 * nothing is left on the stack. Returns the Lua status (0: ran, `nresults` results pushed).
 */
int call(lua_State* L, int nargs, int nresults, std::string& error);

}  // namespace missionlua
