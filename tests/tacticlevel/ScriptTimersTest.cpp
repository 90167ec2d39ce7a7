/** @file ScriptTimersTest.cpp The script timers from Lua: order, repeats, pause, deletion, replacement and the battle's frame. */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <functional>

#include "AshfordBattle.h"
#include "core/config/CVar.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"
#include "tacticlevel/script/ScriptTimers.h"

namespace {

/// A script manager with the start-up's script functions (and so the timer manager) and no level.
struct TimerScripts {
    leveltest::Scratch dir;
    ScriptMgr::ScriptManager scripts;
    std::vector<std::unique_ptr<ScriptFuncBase>> functions = ScriptMgr::createScriptFunctions();
    ScriptTimerManager& timers() { return *ScriptTimerManager::getInstance(); }
    void run(const std::string& text) { ASSERT_EQ(scripts.doString(text), ScriptMgr::ScriptManager::Ok) << text; }
    std::string global(const char* name)
    {
        lua_State* L = scripts.getState();
        lua_getglobal(L, name);
        const std::string out = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return out;
    }
    /// `frames` updates of dt seconds.
    void frames(int frames, float dt, bool paused = false)
    {
        for (int i = 0; i < frames; ++i) timers().update(dt, paused);
    }
};

TEST(ScriptTimers, RepeatCountsRunTheCodeThatManyTimes)
{
    struct Case {
        const char* repeat;
        int runs;  ///< within 20 s of a 2 s timer
    } cases[] = {{"1", 1}, {"3", 3}, {"2.7", 2}, {"-3", 3}, {"0", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeat);
        TimerScripts t;
        t.run("n = 0");
        t.run(std::string("add_timer('n = n + 1', 2, ") + c.repeat + ")");
        t.frames(80, 0.25f);
        EXPECT_EQ(t.global("n"), std::to_string(c.runs));
        EXPECT_EQ(t.timers().getTimers().size(), c.runs == 10 ? 1u : 0u);
    }
}

TEST(ScriptTimers, DueTimersRunInTheOrderOfTheirTextsAndPauseTimersAloneRunWhilePaused)
{
    TimerScripts t;
    t.run("seen = ''");
    t.run("add_timer(\"seen = seen .. 'b'\", 1, 0)");
    t.run("add_timer(\"seen = seen .. 'a'\", 1, 0)");
    t.run("add_pause_timer(\"seen = seen .. 'p'\", 1, 0)");
    t.frames(1, 1.0f);
    // Byte-wise order of the texts: "... 'a'" before "... 'b'" before "... 'p'".
    EXPECT_EQ(t.global("seen"), "abp");
    t.frames(3, 1.0f, true);
    EXPECT_EQ(t.global("seen"), "abpppp");
    EXPECT_FLOAT_EQ(t.timers().getRemaining("seen = seen .. 'a'"), 1.0f);
    EXPECT_EQ(t.timers().getRemaining("no such timer"), 0.0f);
    t.run("delete_timer(\"seen = seen .. 'p'\")");
    EXPECT_EQ(t.timers().getTimers().size(), 3u);  // deleted at the end of the next update
    t.frames(1, 1.0f);
    EXPECT_EQ(t.global("seen"), "abppppabp");
    EXPECT_EQ(t.timers().getTimers().size(), 2u);
}

TEST(ScriptTimers, ATimerMayDeleteOrReplaceItselfAndBadArgumentsAreRefused)
{
    TimerScripts t;
    t.run("n, m = 0, 0");
    // Stops itself after its second run.
    t.run("add_timer('n = n + 1; if n == 2 then delete_current_timer() end', 1, 0)");
    // Adds itself again on its last run: it goes on.
    t.run("add_timer(\"m = m + 1; add_timer(\\\"m = m + 1; add_timer(\\\\\\\"x\\\\\\\", 9, 1)\\\", 1, 1)\", 1, 1)");
    t.frames(5, 1.0f);
    EXPECT_EQ(t.global("n"), "2");
    EXPECT_EQ(t.global("m"), "2");
    ASSERT_EQ(t.timers().getTimers().size(), 1u);
    EXPECT_EQ(t.timers().getTimers().begin()->first, "x");
    // Outside a timer delete_current_timer does nothing; a negative interval adds nothing.
    t.run("delete_current_timer()");
    t.run("add_timer('y', -1, 0)");
    EXPECT_EQ(t.timers().getTimers().size(), 1u);
    // A timer of the same text replaces the old one and starts its interval again.
    t.frames(1, 5.0f);
    t.run("add_timer('x', 9, 1)");
    EXPECT_FLOAT_EQ(t.timers().getRemaining("x"), 9.0f);
    // An error in a timer's code leaves its schedule alone.
    t.run("add_timer('error(\"broken\")', 1, 0)");
    t.frames(3, 1.0f);
    EXPECT_EQ(t.timers().getTimers().count("error(\"broken\")"), 1u);
    lua_State* L = t.scripts.getState();
    for (const char* bad : {"add_timer('z', '1', 0)", "add_timer('z', 1)", "add_timer(nil, 1, 0)", "delete_timer()"}) {
        ASSERT_EQ(luaL_loadstring(L, bad), 0);
        EXPECT_NE(lua_pcall(L, 0, 0, 0), 0) << bad;
        EXPECT_NE(std::string(lua_tostring(L, -1)).find("bad argument #"), std::string::npos) << lua_tostring(L, -1);
        lua_pop(L, 1);
    }
    EXPECT_EQ(t.timers().getTimers().count("z"), 0u);
}

TEST(ScriptTimers, RunsAndRemovalsAreLoggedWhenAsked)
{
    TimerScripts t;
    ASSERT_TRUE(CVar_Find("d_LogScriptTimers"));
    leveltest::VariableScope logging{CVar_Find("d_LogScriptTimers"), "true"};
    LogCapture log;
    t.run("add_timer('k = 1', 1, 1)");
    t.frames(1, 1.0f);
    EXPECT_NE(log.text().find("ScriptTimer\tExec:\tk = 1"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("ScriptTimer\tRemove:\tk = 1"), std::string::npos) << log.text();
}

TEST(ScriptTimers, TheBattlesFrameAdvancesThemWithTheGameSpeedAndTheLevelTakesThemAway)
{
    ashfordtest::AshfordBattle b;
    lua_State* L = b.scripts->getState();
    ASSERT_EQ(luaL_dostring(L, "ticks = 0; add_timer('ticks = ticks + 1', 1, 0)"), 0);
    b.shell.speed = 2;
    for (int i = 0; i < 10; ++i) b.level->frameUpdate(0.25f);  // 5 s of game time
    lua_getglobal(L, "ticks");
    EXPECT_EQ(lua_tointeger(L, -1), 5);
    lua_pop(L, 1);
    b.shell.isPaused = true;
    for (int i = 0; i < 10; ++i) b.level->frameUpdate(0.25f);
    lua_getglobal(L, "ticks");
    EXPECT_EQ(lua_tointeger(L, -1), 5);
    lua_pop(L, 1);
    ASSERT_TRUE(ScriptTimerManager::getInstance());
    EXPECT_EQ(ScriptTimerManager::getInstance()->getTimers().size(), 1u);
    b.level.reset();
    EXPECT_TRUE(ScriptTimerManager::getInstance()->getTimers().empty());
}

TEST(ScriptTimers, SavedTimersComeBackWithTheirTimeLeftRunsAndQueuedRemovals)
{
    TimerScripts t;
    t.run("n, p, gone = 0, 0, 0");
    t.run("add_timer('n = n + 1', 2, 3)");
    t.run("add_pause_timer('p = p + 1', 1.5, 0)");
    t.run("add_timer('gone = gone + 1', 0.5, 0)");
    t.frames(5, 0.5f);  // n ran once; 1.5 s to its next run
    t.run("delete_timer('gone = gone + 1')");
    const std::map<std::string, ScriptTimer> before = t.timers().getTimers();
    AttrHolder node = AttrHolder::createObject("Timers");
    t.timers().save(node);
    // Changed after the save, then loaded back.
    t.run("add_timer('other = 1', 1, 0)");
    t.timers().removeTimer("n = n + 1", false);
    ASSERT_TRUE(t.timers().load(node));
    const std::map<std::string, ScriptTimer>& after = t.timers().getTimers();
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [code, timer] : before) {
        ASSERT_EQ(after.count(code), 1u) << code;
        const ScriptTimer& loaded = after.at(code);
        EXPECT_FLOAT_EQ(loaded.period, timer.period) << code;
        EXPECT_FLOAT_EQ(loaded.remaining, timer.remaining) << code;
        EXPECT_EQ(loaded.runsLeft, timer.runsLeft) << code;
        EXPECT_EQ(loaded.whilePaused, timer.whilePaused) << code;
    }
    // The queued deletion still happens; n runs its two remaining times, the first after 1.5 s.
    t.run("n, gone = 0, 0");
    t.frames(2, 0.5f);
    EXPECT_EQ(t.global("n"), "0");
    EXPECT_EQ(t.global("gone"), "1");
    EXPECT_EQ(t.timers().getTimers().count("gone = gone + 1"), 0u);
    t.frames(1, 0.5f);
    EXPECT_EQ(t.global("n"), "1");
    t.frames(20, 0.5f);
    EXPECT_EQ(t.global("n"), "2");
    // An empty node leaves no timer.
    EXPECT_TRUE(t.timers().load(AttrHolder::createObject("Timers")));
    EXPECT_TRUE(t.timers().getTimers().empty());
}

/// The timers a test saved, for a Lua global that loads them from inside a timer's code.
AttrHolder* s_timersToLoad = nullptr;

int loadSavedTimers(lua_State*)
{
    if (s_timersToLoad) ScriptTimerManager::getInstance()->load(*s_timersToLoad);
    return 0;
}

TEST(ScriptTimers, TimersLoadedFromATimersOwnCodeReplaceTheOthersAtTheEndOfThatUpdate)
{
    TimerScripts t;
    t.run("a, b, c = 0, 0, 0");
    t.run("add_timer('c = c + 1', 1, 0)");
    AttrHolder saved = AttrHolder::createObject("Timers");
    t.timers().save(saved);
    t.timers().removeAll();
    s_timersToLoad = &saved;
    lua_register(t.scripts.getState(), "load_saved_timers", loadSavedTimers);
    // "a" loads the save while "b" still waits its turn in the same update.
    t.run("add_timer('a = a + 1; load_saved_timers()', 1, 0)");
    t.run("add_timer('b = b + 1', 1, 0)");
    t.frames(1, 1.0f);
    EXPECT_EQ(t.global("a"), "1");
    EXPECT_EQ(t.global("b"), "1");
    std::vector<std::string> left;
    for (const auto& entry : t.timers().getTimers()) left.push_back(entry.first);
    EXPECT_EQ(left, std::vector<std::string>{"c = c + 1"});
    t.frames(1, 1.0f);
    EXPECT_EQ(t.global("c"), "1");
    EXPECT_EQ(t.global("a"), "1");
    s_timersToLoad = nullptr;
}

TEST(ScriptTimers, DamagedTimerRecordsAreLeftOutWithAWarning)
{
    struct Case {
        const char* what;
        std::function<void(const AttrHolder&)> damage;
    } cases[] = {
        {"no code", [](const AttrHolder& r) { r.removeAttribute("Code"); }},
        {"empty code", [](const AttrHolder& r) { r.getStringAttribute("Code", false)->setValue(""); }},
        {"negative period", [](const AttrHolder& r) { r.getFloatAttribute("Period", false)->setValue(-1.0f); }},
        {"endless time left", [](const AttrHolder& r) { r.getFloatAttribute("Remaining", false)->setValue(INFINITY); }},
        {"negative runs", [](const AttrHolder& r) { r.getIntAttribute("RunsLeft", false)->setValue(-2); }},
        {"no runs", [](const AttrHolder& r) { r.removeAttribute("RunsLeft"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimerScripts t;
        t.run("add_timer('a = 1', 1, 0)");
        t.run("add_timer('b = 1', 1, 0)");
        AttrHolder node = AttrHolder::createObject("Timers");
        t.timers().save(node);
        c.damage(node.getObjectAttribute("Timer000000", false));
        LogCapture log;
        EXPECT_FALSE(t.timers().load(node));
        EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
        EXPECT_EQ(t.timers().getTimers().size(), 1u);
        EXPECT_EQ(t.timers().getTimers().count("b = 1"), 1u);
    }
}

TEST(ScriptTimers, ATimerSurvivesTheBattlesSaveAndFiresAfterTheLoad)
{
    ashfordtest::AshfordBattle b;
    lua_State* L = b.scripts->getState();
    auto ticks = [L] {
        lua_getglobal(L, "ticks");
        const int n = int(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return n;
    };
    ASSERT_EQ(luaL_dostring(L, "ticks = 0; add_timer('ticks = ticks + 1', 2, 2)"), 0);
    for (int i = 0; i < 6; ++i) b.level->frameUpdate(0.25f);  // 1.5 s: 0.5 s to the first run
    const std::string save = b.dir / "battle.sav";
    ASSERT_TRUE(b.level->saveGame(save, nullptr));
    for (int i = 0; i < 20; ++i) b.level->frameUpdate(0.25f);  // both runs happen
    EXPECT_EQ(ticks(), 2);
    EXPECT_TRUE(ScriptTimerManager::getInstance()->getTimers().empty());
    ASSERT_TRUE(b.level->loadGame(save, nullptr));
    ASSERT_EQ(ScriptTimerManager::getInstance()->getTimers().size(), 1u);
    ASSERT_EQ(luaL_dostring(L, "ticks = 0"), 0);
    b.level->frameUpdate(0.25f);
    EXPECT_EQ(ticks(), 0);
    b.level->frameUpdate(0.25f);
    EXPECT_EQ(ticks(), 1);
    for (int i = 0; i < 20; ++i) b.level->frameUpdate(0.25f);
    EXPECT_EQ(ticks(), 2);
}

// A save's timers are code from a file: loaded from the main menu, before any mission script has confined the
// script state, they still run confined and reach no file.
TEST(ScriptTimers, ASavesTimersRunConfinedAlsoWhenNoMissionScriptRanBefore)
{
    ashfordtest::AshfordBattle b;
    ASSERT_EQ(luaL_dostring(b.scripts->getState(),
                            "add_timer([[escaped = io ~= nil if io then local f = io.open('escaped.txt', 'w') f:write('x') f:close() end]], 0.5, 0)"),
              0);
    const std::string save = b.dir / "battle.sav";
    ASSERT_TRUE(b.level->saveGame(save, nullptr));
    // The main menu's state: fresh, nothing confined it yet.
    b.scripts.reset();
    b.scripts = std::make_unique<ScriptMgr::ScriptManager>();
    lua_State* L = b.scripts->getState();
    ASSERT_TRUE(b.level->loadGame(save, nullptr));
    for (int i = 0; i < 6; ++i) b.level->frameUpdate(0.25f);
    lua_getglobal(L, "escaped");
    EXPECT_TRUE(lua_isboolean(L, -1)) << "the timer ran";
    EXPECT_FALSE(lua_toboolean(L, -1)) << "without io";
    lua_pop(L, 1);
    EXPECT_FALSE(std::filesystem::exists(b.dir / "escaped.txt"));
}

}  // namespace

namespace {

/// A battle save's timers node of `count` records of `code` (each its own text), period and time left 0, for ever.
AttrHolder savedTimers(int count, const std::string& code)
{
    AttrHolder node = AttrHolder::createObject("Timers");
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Timer%06d", i);
        const AttrHolder record = node.getObjectAttribute(name, true);
        record.getStringAttribute("Code", true)->setValue(code + " -- " + std::to_string(i));
        record.getFloatAttribute("Period", true)->setValue(0.0f);
        record.getFloatAttribute("Remaining", true)->setValue(0.0f);
        record.getIntAttribute("RunsLeft", true)->setValue(0);
    }
    return node;
}

struct SmallBudget {
    uint64_t saved = ScriptMgr::ScriptManager::instructionBudget();
    explicit SmallBudget(uint64_t instructions) { ScriptMgr::ScriptManager::setInstructionBudget(instructions); }
    ~SmallBudget() { ScriptMgr::ScriptManager::setInstructionBudget(saved); }
};

}  // namespace

// A battle save with 200 timers of period 0 that never end used to run a whole budget each, every frame: the battle
// never went on. The timers of a frame share one budget, and each that runs past its budget is removed and told.
TEST(ScriptTimers, ASavesEndlessTimersShareTheFramesBudgetAndEachIsRemovedAndTold)
{
    SmallBudget budget(100000);
    TimerScripts t;
    LogCapture log;
    testing::internal::CaptureStderr();
    t.run("ticks = 0");
    ASSERT_TRUE(t.timers().load(savedTimers(200, "while true do end")));
    t.run("add_timer('ticks = ticks + 1', 0, 0)");
    ASSERT_EQ(t.timers().getTimers().size(), 201u);
    int frames = 0;
    while (t.timers().getTimers().size() > 1 && frames < 1000) {
        t.frames(1, 0.25f);
        ++frames;
    }
    EXPECT_EQ(t.timers().getTimers().size(), 1u) << "every endless timer is gone";
    EXPECT_LT(frames, 100) << "each frame ran a share, not a budget per timer";
    size_t told = 0;
    for (const LogCapture::Entry& e : log.entries())
        told += e.level == "WARNING" && e.text.find("ran past its budget and is removed") != std::string::npos;
    EXPECT_EQ(told, 200u) << log.text();
    // The timer that ends goes on running every frame.
    const int before = std::stoi(t.global("ticks"));
    t.frames(5, 0.25f);
    EXPECT_EQ(std::stoi(t.global("ticks")), before + 5);
    testing::internal::GetCapturedStderr();
}

TEST(ScriptTimers, AtMostTheCapOfTimersRunAndASavesFurtherRecordsAreLeftOut)
{
    TimerScripts t;
    LogCapture log;
    EXPECT_FALSE(t.timers().load(savedTimers(int(ScriptTimerManager::kMaxTimers) + 10, "x = 1")));
    EXPECT_EQ(t.timers().getTimers().size(), ScriptTimerManager::kMaxTimers);
    EXPECT_TRUE(log.contains("more than 4096 timers", "WARNING")) << log.text();
    t.run("add_timer('y = 1', 1, 0)");
    EXPECT_EQ(t.timers().getTimers().count("y = 1"), 0u);
    EXPECT_TRUE(log.contains("no timer is added for \"y = 1\"", "WARNING"));
    // A timer already there may still be set again.
    t.run("add_timer('x = 1 -- 0', 5, 0)");
    EXPECT_FLOAT_EQ(t.timers().getRemaining("x = 1 -- 0"), 5.0f);
}
