/** @file ScriptTimers.cpp The script timers, their Lua globals and the level's part over them. */
#include "tacticlevel/script/ScriptTimers.h"

#include <cmath>
#include <cstdlib>

#include <lua.hpp>

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "engine/script/ScriptManager.h"
#include "tacticlevel/level/LevelParts.h"
#include "tacticlevel/script/MissionLibrary.h"
#include "tacticlevel/script/ScriptLibrary.h"

namespace {

/// Whether every run and removal is logged; the console may switch it at any time.
CVar* const s_logScriptTimers = [] {
    if (CVar* existing = CVar_Find("d_LogScriptTimers")) return existing;
    return CVar_Register("d_LogScriptTimers", CVAR_BOOL, "false", 32, "");
}();

bool logScriptTimers() { return s_logScriptTimers && s_logScriptTimers->getBool(); }

void logTimer(const char* what, const std::string& code)
{
    if (!logScriptTimers()) return;
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << "ScriptTimer\t" << what << "\t" << code;
    OCC::LogStream::endl(log);
}

ScriptTimer makeTimer(const std::string& code, float interval, int repeat, bool whilePaused)
{
    ScriptTimer timer;
    timer.code = code;
    timer.period = timer.remaining = interval;
    // The absolute value of the lowest int does not exist: it counts as the highest.
    const int runs = repeat == -2147483647 - 1 ? 2147483647 : std::abs(repeat);
    timer.runsLeft = runs == 0 ? 0 : (runs == 2147483647 ? runs : runs + 1);
    timer.whilePaused = whilePaused;
    return timer;
}

void runChunk(const std::string& code)
{
    ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
    if (scripts) scripts->doString(code);
}

}  // namespace

void ScriptTimerManager::apply(Change& change)
{
    if (change.add)
        timers[change.timer.code] = std::move(change.timer);
    else
        timers.erase(change.timer.code);
}

void ScriptTimerManager::addTimer(const std::string& code, float interval, int repeat, bool whilePaused)
{
    Change change{true, makeTimer(code, interval, repeat, whilePaused)};
    if (updating)
        changesDuringUpdate.push_back(std::move(change));
    else
        apply(change);
}

void ScriptTimerManager::removeTimer(const std::string& code, bool deferred)
{
    if (deferred) {
        pendingRemovals.push_back(code);
        return;
    }
    Change change{false, ScriptTimer{code}};
    if (updating)
        changesDuringUpdate.push_back(std::move(change));
    else
        apply(change);
}

void ScriptTimerManager::removeAll()
{
    if (updating) {
        for (const auto& [code, timer] : timers) changesDuringUpdate.push_back(Change{false, ScriptTimer{code}});
        return;
    }
    timers.clear();
}

float ScriptTimerManager::getRemaining(const std::string& code) const
{
    const auto it = timers.find(code);
    return it == timers.end() ? 0.0f : it->second.remaining;
}

void ScriptTimerManager::update(float dt, bool paused)
{
    if (timers.empty() || updating) return;
    PROFILE_SCOPE("ScriptTimerManager::update");
    PROFILE_SCOPE("1");
    updating = true;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        ScriptTimer& timer = it->second;
        if (paused && !timer.whilePaused) continue;
        timer.remaining -= dt;
        if (timer.remaining > 0.0f) continue;
        if (timer.runsLeft != 1) {
            timer.remaining = timer.period;
            if (timer.runsLeft != 0) --timer.runsLeft;
        }
        if (timer.runsLeft == 1) changesDuringUpdate.push_back(Change{false, ScriptTimer{timer.code}});
        logTimer("Exec:", timer.code);
        // The code may replace or delete this very timer: it runs from a copy, and the changes wait.
        const std::string code = timer.code;
        current = &code;
        runChunk(code);
        current = nullptr;
    }
    updating = false;
    for (Change& change : changesDuringUpdate) {
        if (!change.add) logTimer("Remove:", change.timer.code);
        apply(change);
    }
    changesDuringUpdate.clear();
    for (const std::string& code : pendingRemovals) {
        logTimer("Remove:", code);
        timers.erase(code);
    }
    pendingRemovals.clear();
}

namespace {

/// The level's view of the timers: they all go when the battle's level goes.
class ScriptTimersPart : public LevelTimersPart {
public:
    ~ScriptTimersPart() override
    {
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
        if (ScriptTimerManager* manager = ScriptTimerManager::getInstance()) manager->removeTimer(name, false);
    }
};

void addTimerFromScript(std::string code, float interval, int repeat)
{
    ScriptTimerManager* manager = ScriptTimerManager::getInstance();
    if (manager && interval >= 0.0f) manager->addTimer(code, interval, repeat, false);
}

void addPauseTimerFromScript(std::string code, float interval, int repeat)
{
    ScriptTimerManager* manager = ScriptTimerManager::getInstance();
    if (manager && interval >= 0.0f) manager->addTimer(code, interval, repeat, true);
}

void deleteTimerFromScript(std::string code)
{
    if (ScriptTimerManager* manager = ScriptTimerManager::getInstance()) manager->removeTimer(code, true);
}

void deleteCurrentTimerFromScript()
{
    ScriptTimerManager* manager = ScriptTimerManager::getInstance();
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
        if (!ScriptTimerManager::getInstance()) made->manager = std::make_unique<ScriptTimerManager>();
        scriptlib::bindGlobal("add_timer", &scriptlib::Dispatch<addTimerFromScript>::lua);
        return made;
    }
};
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
