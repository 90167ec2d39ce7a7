/** @file ScriptTimers.h Lua code a mission script schedules to run later: once, a number of times or for ever. */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/Singleton.h"

class AttrHolder;
class LevelTimersPart;

/// One timer; its code is its key.
struct ScriptTimer {
    std::string code;
    float period = 0.0f;     ///< game seconds between runs
    float remaining = 0.0f;  ///< seconds to the next run
    int runsLeft = 0;        ///< 0: for ever; else the runs still to come plus one
    bool whilePaused = false;
};

/**
 * The script timers: at most one per distinct code text, visited in byte-wise order of their
 * texts once per drawn frame of the battle; a timer that falls due runs its code as a Lua chunk in
 * the game's Lua state (an error in it is reported and the timer keeps its schedule). The Lua
 * globals add_timer (code, interval, repeat), add_pause_timer (the same, also running while the
 * game is paused), delete_timer (code) and delete_current_timer () are bound by the start-up's
 * script functions, which also make this manager; each answers nothing and does nothing without it.
 *
 * Changes made from the code of a running timer (adding, deleting at once) wait for the end of
 * that update and are applied in the order they were asked for, so the visit stays sound; the
 * automatic removal after a timer's last run is queued before its code runs, so a timer whose
 * code adds itself again goes on. The level's timers part removes every timer when the battle ends.
 *
 * The timers of one update share one instruction budget (kFrameScriptBudget): once it is spent,
 * the timers still due wait for the next frame. A timer whose run ended past its budget is removed,
 * with a warning in the log. At most kMaxTimers run at once; a save's further records are left out.
 * Main thread only.
 */
class ScriptTimerManager : public OCC::Singleton<ScriptTimerManager> {
public:
    static constexpr size_t kMaxTimers = 4096;

    ScriptTimerManager() = default;
    ~ScriptTimerManager() override = default;

    /// A timer of the code replacing any other (a negative repeat counts as its absolute value).
    void addTimer(const std::string& code, float interval, int repeat, bool whilePaused);
    /// Deferred: queued for the end of the next update; else deleted at once.
    void removeTimer(const std::string& code, bool deferred);
    void removeAll();
    /// Seconds to the timer's next run; 0 without such a timer.
    float getRemaining(const std::string& code) const;
    const std::map<std::string, ScriptTimer>& getTimers() const { return timers; }
    /// The code of the timer running now; null outside a run.
    const std::string* currentCode() const { return current; }
    /// One frame: dt seconds of game time; while paused only the pause timers advance.
    void update(float dt, bool paused);
    /// Every timer (code, period, time left, runs left, pause flag) and the removals still queued, into the node.
    void save(const AttrHolder& node) const;
    /// The node's timers replace every running one (none for an empty node); false when a damaged record was left out.
    bool load(const AttrHolder& node);

private:
    struct Change {
        bool add;
        ScriptTimer timer;
    };
    void apply(Change& change);
    std::map<std::string, ScriptTimer> timers;
    std::vector<std::string> pendingRemovals;
    std::vector<Change> changesDuringUpdate;
    const std::string* current = nullptr;
    bool updating = false;
};

/// The level's timers part over the manager (the level's maker installs it).
std::unique_ptr<LevelTimersPart> MakeScriptTimersPart();
