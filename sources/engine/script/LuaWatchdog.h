/** @file LuaWatchdog.h What stops a call into Lua from outside: its time running out, the game being ended. */
#pragma once

#include <cstdint>

struct CVar;
struct lua_State;

namespace ScriptMgr {

/// Why the running call must stop.
enum class CallStop { None = 0, TimeRanOut = 1, GameEnding = 2 };

/**
 * The instruction budget stops a script that runs long in Lua; a call that runs long for another
 * reason (in the C functions it calls) is stopped by the watchdog, a thread of its own that looks
 * at every thread's outermost call into Lua and tells one that has run past
 * `g_scriptTimeLimit` seconds to stop. The count hook and the long loops of the game's own C
 * functions (spendBudget) look at the word and end the call with a Lua error.
 *
 * SIGTERM stops every call (the running one and every one after it) before the handler that was
 * there goes on, so the game's own handling (its window system's quit message) is reached even
 * while a script was running when the signal came. The handler is put in front of the one there
 * when a call begins and the one there is a program's own (not the default, not ignored).
 */
void callBegins();
void callEnds();
/// What the running call of this thread has been told (GameEnding once SIGTERM came).
CallStop callStop();
/**
 * Spends `instructions` of the running call's budget from a long loop of a game's C function (one
 * step of a pattern match, say); once the budget is spent, or the call was told to stop (its time
 * ran out, the game is ending), the call ends with the budget's Lua error. Raises a Lua error: the
 * caller's frames hold plain values only.
 */
void spendBudget(lua_State* L, int64_t instructions);
/// Instructions the outside chunks one frame runs (timers, waiting texts) share, all together.
constexpr int64_t kFrameScriptBudget = 2000000;

/**
 * While one lives, every outermost call into Lua on this thread that is not the game's own
 * (TrustedRun.h) draws its instructions from this one share: what it ran is taken off, and one
 * call may run at most the whole share (and at most its own budget): a chunk that runs past that
 * has run past its budget. Once the share is spent, a caller starts no more of its chunks and
 * leaves them for its next frame. Nests (the innermost counts); no share without a budget.
 */
class SharedBudget {
public:
    explicit SharedBudget(int64_t instructions);
    ~SharedBudget();
    SharedBudget(const SharedBudget&) = delete;
    SharedBudget& operator=(const SharedBudget&) = delete;
    bool spent() const;

    struct Share {
        int64_t left;  ///< instructions still to run
        int64_t size;  ///< the whole share
    };

private:
    Share m_share;
    Share* m_previous;
};

/// The last outermost call of this thread ended because its budget ran out (or it was stopped).
bool lastCallRanOut();

/// Seconds the limit stands at (0: none).
double scriptTimeLimit();
CVar* scriptTimeLimitVariable();

}  // namespace ScriptMgr
