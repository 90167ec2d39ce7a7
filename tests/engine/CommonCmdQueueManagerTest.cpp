/** @file CommonCmdQueueManagerTest.cpp Named queues: name order, dropping empty queues, failures, replacement. */
#include "engine/command/CommonCmdQueueManager.h"

#include "FakeCommand.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Drives a queue manager with scripted commands and compares the trace they leave. The tests hang
// FakeCommand objects on named queues and read the marks with take(), which also empties the
// trace, so a comparison covers only what happened since the last one. No test deletes a command
// itself; the "~" mark shows when the queue side does. A command writes that mark from its
// destructor, so the trace is declared before the manager and outlives it.
TEST(CommonCmdQueueManager, RunsQueuesInNameOrderAndDropsThemWhenEmpty)
{
    Trace trace;
    CommonCmdQueueManager manager;
    EXPECT_EQ(CommonCmdQueueManager::getInstance(), &manager);
    // B answers 0 to its first update, which keeps it running, and 1 to its second, which finishes
    // it; A finishes in its first.
    manager.createQueue("b")->addCommand(new FakeCommand("B", trace, "u0 u1"));
    manager.createQueue("a")->addCommand(new FakeCommand("A", trace, "u1"));
    manager.createQueue("idle");
    // Throws away the "B+" and "A+" marks of adding, so that the next comparison starts with the
    // update.
    trace.take();
    manager.update();
    EXPECT_EQ(trace.take(), "A> Au A- A~ B> Bu");  // "a" first; it finished, so it is gone at once
    EXPECT_EQ(manager.getQueue("a"), nullptr);
    EXPECT_EQ(manager.getQueue("idle"), nullptr);  // created and left empty
    EXPECT_NE(manager.getQueue("b"), nullptr);
    manager.update();
    EXPECT_EQ(trace.take(), "Bu B- B~");
    EXPECT_TRUE(manager.getQueues().empty());
}

TEST(CommonCmdQueueManager, AThrowingCommandCostsOnlyItsOwnQueueAndIsReported)
{
    Trace trace;
    CommonCmdQueueManager manager;
    FakeCommand* thrower = new FakeCommand("T", trace, "");
    thrower->onUpdate = [](FakeCommand&) { throw std::runtime_error("bad order"); };
    manager.createQueue("a")->addCommand(thrower);
    manager.createQueue("b")->addCommand(new FakeCommand("B", trace, ""));
    trace.take();
    LogCapture log;
    manager.update();
    // "Tu" is written before the call-back throws. T still gets its removing event and is deleted,
    // and B starts in the same update.
    EXPECT_EQ(trace.take(), "T> Tu T- T~ B> Bu");
    EXPECT_EQ(manager.getQueue("a"), nullptr);
    EXPECT_NE(manager.getQueue("b"), nullptr);
    ASSERT_EQ(log.count("ERROR"), 1u);
    EXPECT_TRUE(log.contains("\"a\"")) << log.text();
}

TEST(CommonCmdQueueManager, CreatingOnAUsedNameReplacesAndDeletesTheOldQueue)
{
    Trace trace;
    CommonCmdQueueManager manager;
    manager.createQueue("x")->addCommand(new FakeCommand("Old", trace, ""));
    trace.take();
    LogCapture log;
    AbstractCmdQueue* fresh = manager.createQueue("x");
    // The old command is told of its removal before it is deleted, and both happen inside
    // createQueue(), without an update().
    EXPECT_EQ(trace.take(), "Old- Old~");
    EXPECT_EQ(manager.getQueue("x"), fresh);
    EXPECT_TRUE(fresh->isEmpty());
    EXPECT_EQ(log.count("WARNING"), 1u);
}

TEST(CommonCmdQueueManager, GeneratesNamesAndRemovesByNameOrPointer)
{
    Trace trace;
    CommonCmdQueueManager manager;
    AbstractCmdQueue* first = manager.addQueue(nullptr);
    AbstractCmdQueue* second = manager.addQueue(new AbstractCmdQueue);
    ASSERT_EQ(manager.getQueues().size(), 2u);
    for (const auto& entry : manager.getQueues()) {
        EXPECT_EQ(entry.first[0], 'u');
        EXPECT_EQ(entry.first.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz", 1), std::string::npos);
    }
    second->addCommand(new FakeCommand("S", trace, ""));
    manager.removeQueue(second);
    manager.removeQueue(second);  // not held any more: nothing happens
    manager.removeQueue("no such queue");
    EXPECT_EQ(trace.take(), "S+ S- S~");
    ASSERT_EQ(manager.getQueues().size(), 1u);
    EXPECT_EQ(manager.getQueues().begin()->second, first);
    manager.removeQueue(manager.getQueues().begin()->first);
    EXPECT_TRUE(manager.getQueues().empty());
}

TEST(CommonCmdQueueManager, CommandsMayCreateAndRemoveQueuesWhileTheyRun)
{
    Trace trace;
    CommonCmdQueueManager manager;
    FakeCommand* boss = new FakeCommand("M", trace, "u0 u1");
    boss->onUpdate = [&](FakeCommand&) {
        manager.removeQueue("p");  // the next one in name order
        // Creating "z" again would replace the queue and delete the command in it.
        if (!manager.getQueue("z"))
            manager.createQueue("z")->addCommand(new FakeCommand("Z", trace, "u1"));
        manager.removeQueue("m");  // its own queue: deleted once this update returns
    };
    manager.createQueue("m")->addCommand(boss);
    manager.createQueue("p")->addCommand(new FakeCommand("P", trace, ""));
    trace.take();
    // P goes without having started, so it has no "P>". M uses only its "u0": its queue is gone
    // before a second update could read "u1".
    manager.update();
    // "z" sorts after "m", so it runs in this same update.
    EXPECT_EQ(trace.take(), "M> Mu P- P~ Z+ M- M~ Z> Zu Z- Z~");
    EXPECT_TRUE(manager.getQueues().empty());
}

} // namespace
