/** @file ScriptManager.h The game's one Lua state and the door into it. */
#pragma once

#include "core/memory/Singleton.h"
#include "engine/script/LuaObject.h"

#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <vector>

struct lua_State;

namespace ScriptMgr {

/**
 * Runs Lua text, reads globals and makes Lua values for game code.
 *
 * Every entry into Lua is a protected call: a script error comes back as a
 * status code (0 ok, 1 run-time error, 2 file not readable, 3 syntax error,
 * 4 out of memory, 5 error in the error handler) and is reported through the
 * script global "_ALERT" when it is a function, else to the log and stderr.
 * No Lua error and no C++ exception leaves the manager.
 *
 * Every call into Lua the game makes runs under an instruction budget (protectedCall): a
 * script that runs past it, such as an endless loop in a data file, ends with a run-time
 * error naming the script and the line, and the game goes on. The state bounds what its
 * scripts' code allocates (LuaGuard.h): a script past `g_scriptMemoryLimit` ends with a
 * "not enough memory" error naming it. The state is confined when it is made (LuaConfinement.h):
 * no script in it reaches files, processes or native code, nor loads a compiled chunk.
 *
 * Scripts get "set_timeout" (code, delay), "get_current_time" and "run_game_script" (path): the
 * last runs one of the game's own scripts, a ".lua" file under "data/LuaScripts/" (a game path),
 * as doFile does, and answers its status; any other path is a script error. The script
 * clock moves only through update(), which also runs the text whose delay has
 * passed; at most kMaxTimeouts texts wait at once.
 *
 * Owns: the Lua state and the waiting timeouts. LuaObjects held elsewhere may
 * outlive it: they read as nil afterwards.
 */
class ScriptManager : public OCC::Singleton<ScriptManager> {
public:
    enum Status { Ok = 0, RunError = 1, FileError = 2, SyntaxError = 3, MemoryError = 4, HandlerError = 5 };
    static constexpr size_t kMaxTimeouts = 4096;
    /// Instructions one call into Lua may run (far beyond any script of the game's data: a
    /// loop that never ends is stopped within a fraction of a second).
    static constexpr uint64_t kDefaultInstructionBudget = 20000000;
    /// The budget is counted in steps of this many instructions.
    static constexpr int kBudgetStep = 1000;

    ScriptManager();
    ~ScriptManager() override;
    ScriptManager(const ScriptManager&) = delete;
    ScriptManager& operator=(const ScriptManager&) = delete;

    /** Runs `text` up to its first zero byte as a chunk named by the text itself. */
    int doString(const std::string& text);
    int doString(const char* text);
    /** Runs the disk file at `path` (a game path: '\' and any letter case), chunk name "@" + path. */
    int doFile(const char* path);

    LuaPlus::LuaObject getGlobal(const std::string& name);
    LuaPlus::LuaObject& getGlobals() { return globals; }
    void setGlobal(const std::string& name, const LuaPlus::LuaObject& value);

    LuaPlus::LuaObject createTableObject();
    LuaPlus::LuaObject createNilObject();
    LuaPlus::LuaObject createStringObject(const char* text);
    LuaPlus::LuaObject createStringObject(const std::string& text);
    /** Wide text becomes a UTF-8 Lua string. */
    LuaPlus::LuaObject createWStringObject(const wchar_t* text);
    LuaPlus::LuaObject createWStringObject(const std::wstring& text);
    LuaPlus::LuaObject createBooleanObject(bool flag);
    LuaPlus::LuaObject createNumberObject(double value);

    /** Queues `code` to run once the clock has advanced by `delay`; false when the queue is full. */
    bool setTimeout(const std::string& code, double delay);
    double getCurrentTime() const { return clock; }
    size_t pendingTimeouts() const { return timeouts.size(); }
    /** Advances the clock by `seconds` and runs every text that was due, earliest first. */
    void update(double seconds);

    /**
     * lua_pcall under the instruction budget: the call ends with a run-time error once its
     * instructions (with those of the Lua it calls, coroutines too) pass the budget. A call
     * made while another runs (Lua calling game code calling Lua) shares the outer one's budget.
     * Every call of game code into Lua from data goes through here.
     */
    static int protectedCall(lua_State* L, int nargs, int nresults, int errfunc = 0);
    /** The budget of every call from now on (0: none); the process keeps one budget. */
    static void setInstructionBudget(uint64_t instructions);
    static uint64_t instructionBudget();

    /** Registers a plain Lua C function under a global name. */
    void registerFunction(const char* name, int (*function)(lua_State*));
    /** Sends an error text to "_ALERT", or to the log and stderr when there is none. */
    void reportError(const std::string& message);

    lua_State* getState() const { return state; }
    const std::shared_ptr<LuaPlus::StateLink>& getLink() const { return link; }
    /** The manager that owns `L`, or null. */
    static ScriptManager* fromState(lua_State* L);

private:
    struct Timeout {
        std::string code;
        double delay;
        double due;
        uint64_t order;  ///< keeps equal due times in the order they were asked for
    };
    struct Later {
        bool operator()(const Timeout& a, const Timeout& b) const
        {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    int run(int loadStatus);

    std::priority_queue<Timeout, std::vector<Timeout>, Later> timeouts;
    uint64_t timeoutCount = 0;
    double clock = 0.0;
    lua_State* state = nullptr;
    std::shared_ptr<LuaPlus::StateLink> link;
    LuaPlus::LuaObject globals;
};

}  // namespace ScriptMgr
