/** @file ScriptTimers.cpp The script timers, their Lua globals and the level's part over them. */
#include "tacticlevel/script/ScriptTimers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <lua.hpp>

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "engine/script/LuaText.h"
#include "engine/script/LuaWatchdog.h"
#include "engine/script/ScriptManager.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/script/ScriptLibrary.h"

namespace {

/// Whether every run and removal is logged; the console may switch it at any time.
CVar* const s_logScriptTimers = [] {
    // The order in which source files initialise their statics is not fixed, and the variables
    // table registers the same name. Looking it up first lets either one run first.
    if (CVar* existing = CVar_Find("d_LogScriptTimers")) return existing;
    return CVar_Register("d_LogScriptTimers", CVAR_BOOL, "false", 32, "");
}();

bool logScriptTimers() { return s_logScriptTimers && s_logScriptTimers->getBool(); }

void logTimer(const char* what, const std::string& code)
{
    // The test comes before the log entry is begun, so a switched-off log gets no half-written
    // entry.
    if (!logScriptTimers()) return;
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "ScriptTimer\t" << what << "\t" << code;
    OCC::LogStream::endl(log);
}

ScriptTimer makeTimer(const std::string& code, float interval, int repeat, bool whilePaused)
{
    ScriptTimer timer;
    timer.code = code;
    // The first run comes a whole interval after the timer is added, not at once; an interval of 0
    // falls due at the next visit that advances the timer.
    timer.period = timer.remaining = interval;
    // The absolute value of the lowest int does not exist: it counts as the highest.
    const int runs = repeat == -2147483647 - 1 ? 2147483647 : std::abs(repeat);
    // The count is kept one too high because 0 means for ever. A repeat of 3 is stored as 4 and
    // drops to 3, 2 and 1 over three runs, where 1 marks the last. The highest int is kept as it
    // is, since adding one would overflow.
    timer.runsLeft = runs == 0 ? 0 : (runs == 2147483647 ? runs : runs + 1);
    timer.whilePaused = whilePaused;
    return timer;
}

void runChunk(const std::string& code)
{
    // Without a script manager the code is skipped, yet update() has already moved the timer's
    // schedule on.
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (scripts) scripts->doString(code);
}

}  // namespace

// An added timer is moved into the map, so a change can be applied only once. Replacing an entry
// overwrites its whole schedule, including the time left and the run count.
void ScriptTimerManager::apply(Change& change)
{
    if (change.add)
        timers[change.timer.code] = std::move(change.timer);
    else
        timers.erase(change.timer.code);
}

void ScriptTimerManager::addTimer(const std::string& code, float interval, int repeat, bool whilePaused)
{
    size_t count = timers.size();
    // Additions waiting for the end of the update count towards the limit, or one timer's code
    // could queue any number of them. Waiting removals are not subtracted: with 4000 timers and 96
    // waiting additions a new code is refused, even if removals wait too.
    for (const Change& waiting : changesDuringUpdate) count += waiting.add ? 1 : 0;
    // A code that is in the map already may be replaced at the limit, since that does not make the
    // map grow.
    if (count >= kMaxTimers && !timers.count(code)) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "ScriptTimerManager::addTimer: " << kMaxTimers << " timers run already; no timer is added for \""
            << ScriptMgr::LoggedText(code.substr(0, 80)) << (code.size() > 80 ? "...\"" : "\"");
        OCC::LogStream::endl(log);
        return;
    }
    Change change{true, makeTimer(code, interval, repeat, whilePaused)};
    // Writing to the map during the visit could overwrite the timer being run, or have a new one
    // visited in the same frame if its text sorts later.
    if (updating)
        changesDuringUpdate.push_back(std::move(change));
    else
        apply(change);
}

void ScriptTimerManager::removeTimer(const std::string& code, bool deferred)
{
    // Deferred removals have their own list, which update() works through after all other changes.
    // A timer of the same code added before that point is therefore removed as well.
    if (deferred) {
        pendingRemovals.push_back(code);
        return;
    }
    // Only the code matters in a removal; the other fields keep their defaults and are not read.
    Change change{false, ScriptTimer{code}};
    if (updating)
        changesDuringUpdate.push_back(std::move(change));
    else
        apply(change);
}

void ScriptTimerManager::removeAll()
{
    // Clearing the map here would destroy the entry update() is standing on, so a removal is
    // queued for each timer instead.
    if (updating) {
        for (const auto& [code, timer] : timers) changesDuringUpdate.push_back(Change{false, ScriptTimer{code}});
        return;
    }
    timers.clear();
}

// The result can be zero or negative for a timer that is due but was held back by a spent budget,
// so 0 does not prove that the timer is absent.
float ScriptTimerManager::getRemaining(const std::string& code) const
{
    const auto it = timers.find(code);
    return it == timers.end() ? 0.0f : it->second.remaining;
}

void ScriptTimerManager::update(float dt, bool paused)
{
    // The second test turns away an update started from a timer's own code, which would otherwise
    // run timers inside the visit and apply the waiting changes under it.
    if (timers.empty() || updating) return;
    PROFILE_SCOPE("ScriptTimerManager::update");
    PROFILE_SCOPE("1");
    updating = true;
    // The timers of one frame share one budget; past it, the timers still due wait for the next frame.
    const ScriptMgr::SharedBudget frame(ScriptMgr::kFrameScriptBudget);
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        ScriptTimer& timer = it->second;
        if (paused && !timer.whilePaused) continue;
        // Time is taken off before the budget is tested, so a timer held back keeps a value of
        // zero or less and is due again at its next visit.
        timer.remaining -= dt;
        if (timer.remaining > 0.0f || frame.spent()) continue;
        // A count of 1 is not lowered, because 0 would turn the timer into an endless one.
        // makeTimer() never gives 1, but a loaded record may hold it; such a timer runs once more
        // and goes.
        if (timer.runsLeft != 1) {
            // The overshoot is dropped: with a period of 1, 0.25 left and a dt of 0.5, the next
            // run is due after 1 second, not 0.75. A timer thus runs at most once per update,
            // however short its period.
            timer.remaining = timer.period;
            if (timer.runsLeft != 0) --timer.runsLeft;
        }
        if (timer.runsLeft == 1) changesDuringUpdate.push_back(Change{false, ScriptTimer{timer.code}});
        logTimer("Exec:", timer.code);
        // The code may replace or delete this very timer: it runs from a copy, and the changes wait.
        const std::string code = timer.code;
        // The pointer refers to the local copy, so it holds only during the call and is cleared
        // straight after it.
        current = &code;
        runChunk(code);
        current = nullptr;
        // This removal is queued behind the changes the code itself asked for, so a timer that
        // adds itself again and then runs out of budget still goes.
        if (ScriptMgr::lastCallRanOut()) {
            // A timer that never ends would take every frame's budget from here on.
            changesDuringUpdate.push_back(Change{false, ScriptTimer{code}});
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "ScriptTimerManager::update: the timer \"" << ScriptMgr::LoggedText(code.substr(0, 80)) << (code.size() > 80 ? "..." : "")
                << "\" ran past its budget and is removed";
            OCC::LogStream::endl(log);
        }
    }
    // The flag is lowered only after the loop has left the map, as apply() changes the map
    // directly.
    updating = false;
    for (Change& change : changesDuringUpdate) {
        if (!change.add) logTimer("Remove:", change.timer.code);
        apply(change);
    }
    changesDuringUpdate.clear();
    // Codes listed twice or no longer in the map do no harm, since erasing an absent key does
    // nothing.
    for (const std::string& code : pendingRemovals) {
        logTimer("Remove:", code);
        timers.erase(code);
    }
    pendingRemovals.clear();
}

void ScriptTimerManager::save(const AttrHolder& node) const
{
    if (!node) return;
    int index = 0;
    char name[32];
    for (const auto& [code, timer] : timers) {
        // The names only keep the records apart and are numbered from Timer000000 in map order;
        // load() takes the key from the Code attribute. It does rely on the Remove prefix to tell
        // removals from timers.
        std::snprintf(name, sizeof name, "Timer%06d", index++);
        const AttrHolder record = node.getObjectAttribute(name, true);
        record.getStringAttribute("Code", true)->setValue(code);
        record.getFloatAttribute("Period", true)->setValue(timer.period);
        record.getFloatAttribute("Remaining", true)->setValue(timer.remaining);
        record.getIntAttribute("RunsLeft", true)->setValue(timer.runsLeft);
        record.getIntAttribute("WhilePaused", true)->setValue(timer.whilePaused ? 1 : 0);
    }
    // Removals a script asked for since the last update still happen after the load.
    index = 0;
    for (const std::string& code : pendingRemovals) {
        std::snprintf(name, sizeof name, "Remove%06d", index++);
        node.getStringAttribute(name, true)->setValue(code);
    }
}

bool ScriptTimerManager::load(const AttrHolder& node)
{
    // The saved timers replace the running ones; a save without timers leaves none. Loaded from a
    // timer's own code, the replacement waits for the end of that update like every other change.
    removeAll();
    // Removals asked for before the load are dropped, so that they cannot hit a loaded timer with
    // the same code.
    pendingRemovals.clear();
    // A null node counts as a good load without timers, and the old ones have been removed by
    // then.
    if (!node) return true;
    bool whole = true;
    size_t loaded = 0;
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it->first;
        if (key.rfind("Remove", 0) == 0) {
            const Attr::StringPtr code = node.getStringAttribute(key, false);
            if (code) pendingRemovals.push_back(Attr::getStringValue(code, ""));
            continue;
        }
        const AttrHolder record = node.getObjectAttribute(key, false);
        const Attr::StringPtr code = record ? record.getStringAttribute("Code", false) : Attr::StringPtr();
        const Attr::FloatPtr period = record ? record.getFloatAttribute("Period", false) : Attr::FloatPtr();
        const Attr::FloatPtr remaining = record ? record.getFloatAttribute("Remaining", false) : Attr::FloatPtr();
        const Attr::IntPtr runsLeft = record ? record.getIntAttribute("RunsLeft", false) : Attr::IntPtr();
        const Attr::IntPtr whilePaused = record ? record.getIntAttribute("WhilePaused", false) : Attr::IntPtr();
        ScriptTimer timer;
        // WhilePaused may be missing and then counts as false. If one of the other four is
        // missing, the code stays empty and the check below rejects the record. A negative time
        // left is accepted, because a timer held back by the budget is saved that way.
        if (code && period && remaining && runsLeft) {
            timer.code = Attr::getStringValue(code, "");
            timer.period = float(period->getValue());
            timer.remaining = float(remaining->getValue());
            timer.runsLeft = int(runsLeft->getValue());
            timer.whilePaused = whilePaused && whilePaused->getValue() != 0;
        }
        // A record that no timer could have written is left out.
        if (timer.code.empty() || !std::isfinite(timer.period) || timer.period < 0.0f || !std::isfinite(timer.remaining) ||
            timer.runsLeft < 0) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "ScriptTimerManager::load: the timer record \"" << key << "\" is damaged and left out";
            OCC::LogStream::endl(log);
            whole = false;
            continue;
        }
        // The limit is tested against the records accepted so far, not the map's size: during an
        // update the old timers are still in the map and the loaded ones wait in the queue.
        if (loaded >= kMaxTimers) {
            std::ostream& log = OCC::LogStream::beginEntry("WARNING");
            log << "ScriptTimerManager::load: more than " << kMaxTimers << " timers; the record \"" << key << "\" is left out";
            OCC::LogStream::endl(log);
            whole = false;
            continue;
        }
        ++loaded;
        Change change{true, std::move(timer)};
        if (updating)
            changesDuringUpdate.push_back(std::move(change));
        else
            apply(change);
    }
    return whole;
}

namespace {

/// The level's view of the timers: they all go when the battle's level goes.
class ScriptTimersPart : public LevelTimersPart {
public:
    ~ScriptTimersPart() override
    {
        // The manager has a life of its own and may be gone already, so each method here looks it
        // up afresh; the part keeps no state.
        if (ScriptTimerManager* manager = ScriptTimerManager::getInstance()) manager->removeAll();
    }
    void update(float dt, bool paused) override
    {
        if (ScriptTimerManager* manager = ScriptTimerManager::getInstance()) manager->update(dt, paused);
    }
    float remaining(const std::string& name) const override
    {
        const ScriptTimerManager* manager = ScriptTimerManager::getInstance();
        return manager ? manager->getRemaining(name) : 0.0f;
    }
    void remove(const std::string& name) override
    {
        // The level removes at once, unlike the script's delete functions; during an update this
        // still waits for the end of the visit.
        if (ScriptTimerManager* manager = ScriptTimerManager::getInstance()) manager->removeTimer(name, false);
    }
    void save(const AttrHolder& node) const override
    {
        if (const ScriptTimerManager* manager = ScriptTimerManager::getInstance()) manager->save(node);
    }
    bool load(const AttrHolder& node) override
    {
        // A save's timers are code from a file: they run in the state confined when it was made, also when the
        // save is loaded from the main menu.
        ScriptTimerManager* manager = ScriptTimerManager::getInstance();
        return manager ? manager->load(node) : true;
    }
};

void addTimerFromScript(std::string code, float interval, int repeat)
{
    ScriptTimerManager* manager = ScriptTimerManager::getInstance();
    // The comparison also turns away a NaN interval, which would never compare as due in a useful
    // way; such calls are ignored without a log entry.
    if (manager && interval >= 0.0f) manager->addTimer(code, interval, repeat, false);
}

void addPauseTimerFromScript(std::string code, float interval, int repeat)
{
    ScriptTimerManager* manager = ScriptTimerManager::getInstance();
    if (manager && interval >= 0.0f) manager->addTimer(code, interval, repeat, true);
}

void deleteTimerFromScript(std::string code)
{
    // Being deferred, the removal takes effect at the end of an update. A timer that deletes
    // another one sorted after it does not stop that one from running in the same frame.
    if (ScriptTimerManager* manager = ScriptTimerManager::getInstance()) manager->removeTimer(code, true);
}

void deleteCurrentTimerFromScript()
{
    ScriptTimerManager* manager = ScriptTimerManager::getInstance();
    // Outside a timer's run there is no current code, and the call does nothing.
    if (manager && manager->currentCode()) manager->removeTimer(*manager->currentCode(), true);
}

}  // namespace

std::unique_ptr<LevelTimersPart> MakeScriptTimersPart() { return std::make_unique<ScriptTimersPart>(); }

// The object bound for add_timer owns the manager: it lives from the start-up to the shut-down.
namespace ScriptFuncNamespaceadd_timer {
struct ScriptFuncadd_timer : ScriptFuncBase {
    std::unique_ptr<ScriptTimerManager> manager;
    static ScriptFuncBase* create()
    {
        auto* made = new ScriptFuncadd_timer;
        // When a manager exists already, this object owns none and its pointer stays null, so
        // destroying it leaves the other manager alone.
        if (!ScriptTimerManager::getInstance()) made->manager = std::make_unique<ScriptTimerManager>();
        scriptlib::bindGlobal("add_timer", &scriptlib::Dispatch<addTimerFromScript>::lua);
        return made;
    }
};
// Only the maker is registered during static initialisation; the manager and the Lua global come
// into being when the factory calls create().
const bool registered = ObjectFactory<ScriptFuncBase>::registerClass(&ScriptFuncadd_timer::create, "add_timer");
}  // namespace ScriptFuncNamespaceadd_timer

MISSION_SCRIPT_FUNCTION(add_pause_timer, addPauseTimerFromScript)
MISSION_SCRIPT_FUNCTION(delete_timer, deleteTimerFromScript)
MISSION_SCRIPT_FUNCTION(delete_current_timer, deleteCurrentTimerFromScript)

bool ScriptTimersRegistered()
{
    return ScriptFuncNamespaceadd_timer::registered && ScriptFuncNamespaceadd_pause_timer::registered &&
           ScriptFuncNamespacedelete_timer::registered && ScriptFuncNamespacedelete_current_timer::registered;
}
