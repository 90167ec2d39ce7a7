/** @file LuaWatchdog.cpp The watchdog thread over the calls into Lua, and the stop of every call at SIGTERM. */
#include "engine/script/LuaWatchdog.h"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/config/CVar.h"

namespace ScriptMgr {
namespace {

// Far beyond any call of the game's scripts (the instruction budget ends a loop in Lua within a fraction of a
// second), short enough that a game stuck in one call wakes up while the player still waits for it.
CVar* g_scriptTimeLimit = CVar_Register("g_scriptTimeLimit", CVAR_FLOAT, "10", 1,
                                        "seconds one call into the Lua scripts may run (0: no limit)");

using Clock = std::chrono::steady_clock;

/// One thread's outermost call into Lua, as the watchdog sees it.
struct CallWatch {
    std::atomic<int64_t> startedAt{0};  ///< steady clock, nanoseconds; 0 while no call runs
    std::atomic<int64_t> limit{0};      ///< nanoseconds the call may run; 0: no limit
    std::atomic<int> stop{0};           ///< a CallStop
};

/// Every thread's watch; made once and never freed, so the watchdog may read it until the process ends.
struct Watches {
    std::mutex mutex;
    std::vector<CallWatch*> all;
};

Watches& watches()
{
    static Watches* made = new Watches;
    return *made;
}

std::atomic<bool> s_ending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the SIGTERM handler sets it");

int64_t now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void watchdogLoop()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const int64_t t = now();
        Watches& w = watches();
        const std::lock_guard<std::mutex> lock(w.mutex);
        for (CallWatch* watch : w.all) {
            const int64_t started = watch->startedAt.load(std::memory_order_acquire);
            const int64_t limit = watch->limit.load(std::memory_order_relaxed);
            if (started != 0 && limit > 0 && t - started > limit) {
                int none = int(CallStop::None);
                watch->stop.compare_exchange_strong(none, int(CallStop::TimeRanOut));
            }
        }
    }
}

/// This thread's watch, in the list while the thread lives.
struct ThreadWatch {
    CallWatch* watch = new CallWatch;
    ThreadWatch()
    {
        static std::once_flag started;
        std::call_once(started, [] { std::thread(watchdogLoop).detach(); });
        Watches& w = watches();
        const std::lock_guard<std::mutex> lock(w.mutex);
        w.all.push_back(watch);
    }
    ~ThreadWatch()
    {
        {
            Watches& w = watches();
            const std::lock_guard<std::mutex> lock(w.mutex);
            std::erase(w.all, watch);
        }
        delete watch;
    }
};

CallWatch& thisThread()
{
    thread_local ThreadWatch mine;
    return *mine.watch;
}

struct sigaction s_previous {};

void onTerminate(int sig, siginfo_t* info, void* context)
{
    s_ending.store(true);
    if (s_previous.sa_flags & SA_SIGINFO) {
        if (s_previous.sa_sigaction) s_previous.sa_sigaction(sig, info, context);
    } else if (s_previous.sa_handler != SIG_DFL && s_previous.sa_handler != SIG_IGN && s_previous.sa_handler) {
        s_previous.sa_handler(sig);
    }
}

/// Puts the handler in front of a program's own handler of SIGTERM (once per handler found there).
void coverTermination()
{
    struct sigaction current {};
    if (sigaction(SIGTERM, nullptr, &current) != 0) return;
    const bool ours = (current.sa_flags & SA_SIGINFO) && current.sa_sigaction == onTerminate;
    if (ours || (!(current.sa_flags & SA_SIGINFO) && (current.sa_handler == SIG_DFL || current.sa_handler == SIG_IGN))) return;
    s_previous = current;
    struct sigaction mine {};
    mine.sa_sigaction = onTerminate;
    mine.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&mine.sa_mask);
    sigaction(SIGTERM, &mine, nullptr);
}

}  // namespace

void callBegins()
{
    CallWatch& watch = thisThread();
    const double seconds = scriptTimeLimit();
    watch.limit.store(seconds > 0 ? int64_t(seconds * 1e9) : 0, std::memory_order_relaxed);
    watch.stop.store(int(CallStop::None), std::memory_order_relaxed);
    watch.startedAt.store(now(), std::memory_order_release);
    coverTermination();
}

void callEnds()
{
    CallWatch& watch = thisThread();
    watch.startedAt.store(0, std::memory_order_release);
    watch.stop.store(int(CallStop::None), std::memory_order_relaxed);
}

CallStop callStop()
{
    if (s_ending.load(std::memory_order_relaxed)) return CallStop::GameEnding;
    return CallStop(thisThread().stop.load(std::memory_order_relaxed));
}

double scriptTimeLimit()
{
    const float seconds = g_scriptTimeLimit->getFloat();
    return seconds > 0 ? double(seconds) : 0.0;
}

CVar* scriptTimeLimitVariable() { return g_scriptTimeLimit; }

}  // namespace ScriptMgr
