// Day-process queues and day timers: firing days, the never-ending block, removal while stepping, saves.
#include "StrategicLevel/players/SLPlayer.h"
#include "StrategicLevel/players/days/SLDailyProcesses.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <lua.hpp>

namespace {

/// A Lua state with a function that counts its calls per timer name in the global table "fired".
class DayTimers : public ::testing::Test {
protected:
    // Timers share the two Lua functions and are told apart by the name in their params table. A
    // name's first call finds no count, so "or 0" starts it at 0. If the chunk fails, the
    // assertion ends the setup and gtest does not run the test body.
    void SetUp() override
    {
        ASSERT_EQ(scripts.doString("fired = {}\n"
                                   "function on_timer(params) fired[params.name] = (fired[params.name] or 0) + 1 end\n"
                                   "function broken_timer(params) error('timer script fault') end\n"),
                  0);
    }
    LuaPlus::LuaObject params(const char* name)
    {
        LuaPlus::LuaObject table = scripts.createTableObject();
        table.setString("name", name);
        return table;
    }
    // A timer that has not fired has no entry in the table; the tests count on its nil being read
    // as 0.
    int fired(const char* name) { return int(scripts.getGlobal("fired").getByName(name).getNumber()); }

    // Declared before the player, so the Lua state is built first and destroyed last. The player's
    // timers hold tables that live in this state.
    ScriptMgr::ScriptManager scripts;
    SLPlayer player{0, nullptr};
};

}  // namespace

// A timer added before day 1 fires on the update that uses up its last day. 0 and -2 are no
// shorter than 1: all three fire on day 1.
TEST_F(DayTimers, FireOnTheirDayExactlyOnceAndAreThenGone)
{
    const struct {
        const char* name;
        int days;
        int firesOnDay;
    } cases[] = {{"one", 1, 1}, {"three", 3, 3}, {"zero", 0, 1}, {"negative", -2, 1}};
    for (const auto& c : cases) player.addTimer(c.name, c.days, "on_timer", params(c.name));
    for (int day = 1; day <= 5; ++day) {
        player.dailyUpdate(day);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " day " + std::to_string(day));
            // The count must stay at 1 on the later days too; a timer left in the queue would show
            // up as 2.
            EXPECT_EQ(fired(c.name), day >= c.firesOnDay ? 1 : 0);
            // A timer is gone as soon as the update that fires it returns. "three" is still found
            // after days 1 and 2 and no longer after day 3.
            EXPECT_EQ(player.getTimer(c.name) != nullptr, day < c.firesOnDay);
        }
    }
    // Only the never-ending command is left, and the block keeps running.
    SLDailyProcesses* block = player.getDailyProcesses().getBlock();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->getProcesses().size(), 1u);
    EXPECT_STREQ(block->getProcesses()[0]->getType(), "SLInfiniteEmptyCommand");
    // These 34 further days run with no timer at all. The block's address is compared afterwards,
    // so a block that finished and was replaced by a fresh one would fail the test.
    for (int day = 6; day < 40; ++day) player.dailyUpdate(day);
    EXPECT_EQ(player.getDailyProcesses().getBlock(), block);
    EXPECT_FALSE(block->removeProcess(block->getProcesses()[0]));  // the endless command stays
}

// The faulty timer is added first, so "good" can only fire if the error ends that one script and
// not the whole update.
TEST_F(DayTimers, AScriptErrorIsReportedAndTheDayGoesOn)
{
    player.addTimer("bad", 1, "broken_timer", params("bad"));
    player.addTimer("good", 1, "on_timer", params("good"));
    player.addTimer("missing", 1, "no_such_function", params("missing"));
    LogCapture log;
    player.dailyUpdate(1);
    // Exactly one error: a timer whose function does not exist goes away without an ERROR line of
    // its own.
    EXPECT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("timer script fault", "ERROR"));
    EXPECT_EQ(fired("good"), 1);
    EXPECT_EQ(player.getTimer("bad"), nullptr);
    EXPECT_EQ(player.getTimer("missing"), nullptr);
}

TEST_F(DayTimers, ATimersScriptMayRemoveTimersOfItsOwnPlayerWhileTheDayRuns)
{
    // The script removes the timer stepping after it, and itself, during the same day.
    static SLPlayer* target = nullptr;
    // The function registered below must convert to a plain Lua C function, so it cannot capture
    // the player. It reaches it through this static pointer, which has to be set again on each run
    // because every test has its own fixture.
    target = &player;
    scripts.registerFunction("remove_player_timer", [](lua_State* L) -> int {
        // The script gets the result of removeTimer, which is 0 when no timer has that name; the 1
        // returned below tells Lua that one value was pushed.
        lua_pushinteger(L, target->removeTimer(lua_tostring(L, 1)));
        return 1;
    });
    ASSERT_EQ(scripts.doString("function cancel(params) remove_player_timer('victim') remove_player_timer('killer') end"), 0);
    // The order of adding matters: "killer" steps first, while "victim" is still waiting for its
    // turn on the same day.
    player.addTimer("killer", 1, "cancel", params("killer"));
    player.addTimer("victim", 1, "on_timer", params("victim"));
    player.addTimer("other", 2, "on_timer", params("other"));
    player.dailyUpdate(1);
    EXPECT_EQ(fired("victim"), 0);  // removed before its turn: never stepped
    EXPECT_EQ(player.getTimer("killer"), nullptr);
    EXPECT_EQ(player.getTimer("victim"), nullptr);
    // "other" has one day left and must come through the removals around it, then fire on day 2 as
    // if nothing had happened.
    ASSERT_NE(player.getTimer("other"), nullptr);
    player.dailyUpdate(2);
    EXPECT_EQ(fired("other"), 1);
    EXPECT_EQ(player.removeTimer("nothing"), 0);
}

TEST_F(DayTimers, ASavedQueueComesBackWithItsTimersAndItsEndlessCommand)
{
    LuaPlus::LuaObject nested = params("first");
    LuaPlus::LuaObject inner = scripts.createTableObject();
    inner.setNumber("city", 4);
    nested.setObject("where", inner);
    // The nested table checks that params are saved with the tables inside them, not just with
    // their top-level values.
    player.addTimer("first", 5, "on_timer", nested);
    player.addTimer("second", 2, "on_timer", params("second"));
    // One day passes before saving, so the save must hold the days left and not those first given:
    // 5 becomes 4 and 2 becomes 1.
    player.dailyUpdate(1);
    const AttrHolder save = AttrHolder::createObject("Player_0");
    player.getDailyProcesses().store(save);

    // Both players share one Lua state and one "fired" table. The first player is not stepped
    // again, so the count for "second" below comes from the loaded queue alone.
    SLPlayer loaded(0, nullptr);
    ASSERT_TRUE(loaded.getDailyProcesses().load(save));
    const SLPlayerTimerCmd* first = loaded.getTimer("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Duration, 4);
    EXPECT_EQ(first->OnTimeOutScriptFunc, "on_timer");
    EXPECT_EQ(first->ScriptParams.getByName("where").getByName("city").getNumber(), 4.0);
    ASSERT_NE(loaded.getTimer("second"), nullptr);
    EXPECT_EQ(loaded.getTimer("second")->Duration, 1);
    loaded.dailyUpdate(2);
    EXPECT_EQ(fired("second"), 1);
    EXPECT_EQ(loaded.getDailyProcesses().getBlock()->getProcesses().size(), 2u);  // endless + first

    // Without its node the queue reports failure; a save whose block lost its never-ending command
    // gets one back, so the block can never finish.
    EXPECT_FALSE(loaded.getDailyProcesses().load(AttrHolder::createObject("Player_0")));
    const AttrHolder damaged = AttrHolder::createObject("Player_0");
    // The first player still stands after day 1, so this node holds the endless command as "0",
    // "first" with 4 days as "1" and "second" with 1 day as "2".
    player.getDailyProcesses().store(damaged);
    AttrHolder commands = damaged.getObjectAttribute("SLDailyProcessesQueue", false)
                              .getObjectAttribute("CmdQueue", false)
                              .getObjectAttribute("AbstractCmdQueue", false)
                              .getObjectAttribute("Commands", false);
    ASSERT_TRUE(commands);
    // Drop command "0" (the endless one) and renumber the rest from 0.
    std::vector<Attr::AttributePtr> rest;
    // The children are collected first because removing them inside this loop would change the
    // container it walks over.
    for (const auto& [name, child] : commands)
        if (name != "0") rest.push_back(child);
    for (const auto& child : rest) commands.removeAttribute(child->getName());
    commands.removeAttribute("0");
    // Every old entry is gone by now, so the new names cannot clash: "1" and "2" return as "0" and
    // "1". The pointers in rest must keep the removed children alive until they are cloned here.
    for (size_t i = 0; i < rest.size(); ++i) commands.addAttribute(rest[i]->clone(std::to_string(i).c_str(), true));
    SLPlayer mended(0, nullptr);
    ASSERT_TRUE(mended.getDailyProcesses().load(damaged));
    ASSERT_NE(mended.getTimer("first"), nullptr);
    // "second" runs out on day 3 and "first", with 4 days left, on day 6. The days after that show
    // that the restored endless command still holds the block.
    for (int day = 3; day < 12; ++day) mended.dailyUpdate(day);
    EXPECT_EQ(mended.getTimer("first"), nullptr);
    EXPECT_EQ(mended.getDailyProcesses().getBlock()->getProcesses().size(), 1u);
}

TEST_F(DayTimers, ADamagedTimerIsDroppedNotRunOutSilently)
{
    player.addTimer("kept", 3, "on_timer", params("kept"));
    const AttrHolder save = AttrHolder::createObject("Player_0");
    player.getDailyProcesses().store(save);
    AttrHolder timer = save.getObjectAttribute("SLDailyProcessesQueue", false)
                           .getObjectAttribute("CmdQueue", false)
                           .getObjectAttribute("AbstractCmdQueue", false)
                           .getObjectAttribute("Commands", false)
                           .getObjectAttribute("1", false);
    ASSERT_TRUE(timer);
    // Child "1" is the timer, since the endless command is stored as "0". Only this part of it is
    // taken away; the command's own node stays in the list.
    timer.removeAttribute("SLTimerCmd");
    SLPlayer loaded(0, nullptr);
    LogCapture log;
    // One unreadable command costs only itself: the load still succeeds, the error names the part
    // that was not found, and the endless command remains.
    EXPECT_TRUE(loaded.getDailyProcesses().load(save));
    EXPECT_EQ(loaded.getTimer("kept"), nullptr);
    EXPECT_GE(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("SLTimerCmd", "ERROR"));
    EXPECT_EQ(loaded.getDailyProcesses().getBlock()->getProcesses().size(), 1u);
}
