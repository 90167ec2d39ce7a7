/** @file ScriptStepsTest.cpp The script functions made at start-up and the step queues of the script functions. */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "LevelTestSupport.h"
#include "engine/command/CallFunctionCommands.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "tacticlevel/script/ScriptSteps.h"

namespace {

/// A step that notes each call into a shared log and is done at its n-th call; its deletion is noted too.
struct NotingStep : CallFuncLocalOuter {
    std::string* log;
    char name;
    int doneAt, calls = 0;
    NotingStep(std::string* out, char c, int n) : log(out), name(c), doneAt(n) {}
    ~NotingStep() override { *log += '~'; }
    bool call() override
    {
        *log += name;
        return ++calls >= doneAt;
    }
};

TEST(ScriptSteps, StepsRunInOrderOnceOrUntilDoneAndTheQueueGoesWhenEmpty)
{
    leveltest::Scratch dir;
    CommonCmdQueueManager queues;
    std::string log;
    // A step done at its third call, then a one-off whose answer does not matter, then a pause of none.
    ScriptSteps("blink").untilDone(new NotingStep(&log, 'r', 3)).once(new NotingStep(&log, 'o', 99)).wait(0.0f);
    ASSERT_TRUE(queues.getQueue("blink"));
    for (int i = 0; i < 8; ++i) queues.update();
    EXPECT_EQ(log, "rrr~o~");
    EXPECT_FALSE(queues.getQueue("blink"));
    // A second build appends to the queue that exists.
    ScriptSteps("twice").once(new NotingStep(&log, 'a', 1));
    ScriptSteps("twice").once(new NotingStep(&log, 'b', 1));
    log.clear();
    for (int i = 0; i < 4; ++i) queues.update();
    EXPECT_EQ(log, "a~b~");
    // A queue removed with steps left deletes them.
    log.clear();
    ScriptSteps("dropped").untilDone(new NotingStep(&log, 'x', 1000));
    queues.update();
    queues.removeQueue("dropped");
    EXPECT_EQ(log, "x~");
}

TEST(ScriptSteps, AFreshQueueReplacesTheOldOneAndAnExistingOneIsTakenOnlyWhenThere)
{
    leveltest::Scratch dir;
    CommonCmdQueueManager queues;
    std::string log;
    // Only a queue that is there takes steps through existing(); the steps of none are deleted unrun.
    ScriptSteps missing = ScriptSteps::existing("run");
    EXPECT_FALSE(missing.valid());
    missing.once(new NotingStep(&log, 'm', 1));
    EXPECT_EQ(log, "~");
    EXPECT_FALSE(ScriptSteps::running("run"));
    ScriptSteps("run").once(new NotingStep(&log, 'a', 1)).wait(1.0f);
    EXPECT_TRUE(ScriptSteps::running("run"));
    ScriptSteps::existing("run").once(new NotingStep(&log, 'b', 1));
    EXPECT_EQ(queues.getQueue("run")->size(), 3u);
    // A fresh queue drops what the old one still held.
    log.clear();
    ScriptSteps::afresh("run").once(new NotingStep(&log, 'c', 1));
    EXPECT_EQ(log, "~~");
    for (int i = 0; i < 3; ++i) queues.update();
    EXPECT_EQ(log, "~~c~");
    EXPECT_FALSE(ScriptSteps::running("run"));
    // Removing deletes the steps left; removing what is not there is nothing.
    log.clear();
    ScriptSteps("gone").untilDone(new NotingStep(&log, 'g', 100));
    ScriptSteps::remove("gone");
    ScriptSteps::remove("gone");
    EXPECT_EQ(log, "~");
    EXPECT_FALSE(ScriptSteps::running("gone"));
}

TEST(ScriptSteps, WithoutAQueueManagerTheStepsAreDeletedUnrun)
{
    std::string log;
    ScriptSteps steps("nowhere");
    EXPECT_FALSE(steps.valid());
    steps.once(new NotingStep(&log, 'a', 1)).untilDone(new NotingStep(&log, 'b', 1)).wait(2.0f);
    EXPECT_EQ(log, "~~");
    ScriptSteps::afresh("nowhere").once(new NotingStep(&log, 'c', 1));
    ScriptSteps::remove("nowhere");
    EXPECT_FALSE(ScriptSteps::running("nowhere"));
    EXPECT_EQ(log, "~~~");
}

TEST(ScriptFunctions, TheStartUpsObjectBindsEveryRegisteredFunctionInKeyOrder)
{
    leveltest::Scratch dir;
    ScriptMgr::ScriptManager scripts;
    std::vector<std::string> keys;
    ObjectFactory<ScriptFuncBase>::getRegisteredKeys(keys);
    ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    lua_State* L = scripts.getState();
    {
        ScriptFunctions functions;
        EXPECT_EQ(ScriptFunctions::getInstance(), &functions);
        EXPECT_EQ(functions.size(), keys.size());
        for (const char* name : {"kill_unit", "set_command_squads", "call_support", "add_timer", "exec_script",
                                 "splitFormations", "get_random_name_squad"}) {
            lua_getglobal(L, name);
            EXPECT_TRUE(lua_isfunction(L, -1)) << name;
            lua_pop(L, 1);
        }
        lua_getglobal(L, "support_artillery");
        EXPECT_EQ(lua_tonumber(L, -1), 2.0);
        lua_pop(L, 1);
    }
    EXPECT_EQ(ScriptFunctions::getInstance(), nullptr);
}

}  // namespace
