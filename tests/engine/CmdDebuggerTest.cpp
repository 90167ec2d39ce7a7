// The command debugger: measures by command and tree position, reports, tree dumps and its script functions.
#include "engine/command/CmdDebugger.h"

#include "core/config/CVar.h"
#include "engine/command/AbstractCommand.h"
#include "engine/script/ScriptFunction.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// A command with fixed answers, 7 for an update and 3 for an event, so a test can see that the
// debugger hands the command's own result back. It keeps only the pointers to its names, which
// must outlive it; the string literals used here do.
struct Probe : AbstractCommand {
    explicit Probe(const char* type, const char* objectType = "") : type_(type), objectType_(objectType) {}
    const char* getType() const override { return type_; }
    void getObjectType(std::string& out) const override { out = objectType_; }
    int update() override { return 7; }
    int onEvent(int) override { return 3; }
    const char* type_;
    const char* objectType_;
};

// Switches measuring on for the life of a scope. The variable is global, so the destructor
// matters: it switches it off even when a failed assertion leaves the test early, and the next
// test starts unmeasured.
struct Measuring {
    Measuring() { CVar_Find("d_ProfilingCommandsEnabled")->setFromText("true"); }
    ~Measuring() { CVar_Find("d_ProfilingCommandsEnabled")->setFromText("false"); }
};

}  // namespace

// Checks the switch first, then the counting of updates, frames and events in one entry.
TEST(CmdDebugger, MeasuresOnlyWhenSwitchedOn)
{
    CmdDebugger d;
    AbstractCmdQueue q;
    auto* c = new Probe("Move");
    // The queue takes the command over, so the test does not delete it.
    q.addCommand(c);
    ASSERT_NE(CVar_Find("d_ProfilingCommandsEnabled"), nullptr);
    // Switched off, the call still runs the command and returns its 7, but leaves no entry.
    EXPECT_EQ(d.timedUpdate(c), 7);
    EXPECT_EQ(d.entryCount, 0u);

    Measuring on;
    d.update();  // the level counts a frame before its commands run
    d.timedUpdate(c);
    d.timedUpdate(c);
    d.timedUpdate(c);
    d.update();
    d.timedUpdate(c);
    d.timedUpdate(c);
    EXPECT_EQ(d.timedOnEvent(c, CmdEventRemoving), 3);  // removals are never measured
    EXPECT_EQ(d.timedOnEvent(c, CmdEventStarted), 3);
    ASSERT_EQ(d.entryCount, 1u);
    const CmdMeasureEntry& e = CmdDebugger::entry(0);
    EXPECT_EQ(e.commandType, "Move");
    EXPECT_EQ(e.fullCommandType, "::Move");
    // Three updates in the first frame and two in the second make 5 updates over 2 frames. Of the
    // two events only the start is counted.
    EXPECT_EQ(e.updateCount, 5u);
    EXPECT_EQ(e.framesWithUpdate, 2u);
    EXPECT_EQ(e.eventCount, 1u);
}

// Two commands of the same type must not share an entry when their objects differ. The full type
// puts the object's type before "::", and an empty object type leaves just "::Move", as in the
// test above.
TEST(CmdDebugger, KeysEntriesByObjectTypeAndTheCurrentChain)
{
    Measuring on;
    CmdDebugger d;
    AbstractCmdQueue tankQueue, soldierQueue;
    auto* tankMove = new Probe("Move", "TLTankUnit");
    auto* soldierMove = new Probe("Move", "TLSoldierUnit");
    tankQueue.addCommand(tankMove);
    soldierQueue.addCommand(soldierMove);
    d.timedUpdate(tankMove);
    d.timedUpdate(soldierMove);
    ASSERT_EQ(d.entryCount, 2u);
    EXPECT_EQ(CmdDebugger::entry(0).fullCommandType, "TLTankUnit::Move");
    EXPECT_EQ(CmdDebugger::entry(1).fullCommandType, "TLSoldierUnit::Move");

    // It lives on the stack because no queue is to own it. It still gets an entry, the third, so
    // index 2.
    Probe loose("Loose");
    d.timedUpdate(&loose);  // in no queue: an empty full type
    EXPECT_EQ(CmdDebugger::entry(2).fullCommandType, "");
}

// Beta is added and measured first but Alpha is updated twice, so the two differ in both name and
// count.
TEST(CmdDebugger, ReportsFourSortedSectionsAndNothingAfterReset)
{
    Measuring on;
    CmdDebugger d;
    AbstractCmdQueue q1, q2;
    auto* a = new Probe("Alpha");
    auto* b = new Probe("Beta");
    q1.addCommand(b);
    q2.addCommand(a);
    d.update();
    d.timedUpdate(b);
    d.timedUpdate(a);
    d.timedUpdate(a);
    d.timedOnEvent(b, CmdEventStarted);
    {
        LogCapture log;
        d.logReport();
        // Each of the four sections has a heading and a line for each of the two entries: 4 + 4 ×
        // 2 = 12 messages. After the reset only the 4 headings remain.
        ASSERT_EQ(log.count("MESSAGE"), 4u + 4u * 2u);
        EXPECT_TRUE(log.contains("Sorted by update count ------------------------------"));
        EXPECT_TRUE(log.contains("Sorted alphabetically ------------------------------"));
        // The match stops at the time's label, since measured times differ from run to run.
        EXPECT_TRUE(log.contains("CommandType#Alpha\tFullCommandType#::Alpha\tUpdateCount#2\tAverageUpdateTime#"));
        EXPECT_TRUE(log.contains("\tTotalEventTime#"));
    }
    d.reset();
    LogCapture log;
    d.logReport();
    EXPECT_EQ(log.count("MESSAGE"), 4u);
}

// The table has one more place behind its kTableSize entries. Commands that find no entry of their
// own in a full table are counted there, and entryCount does not grow.
TEST(CmdDebugger, GathersCommandsPastAFullTableInOneUnreportedEntry)
{
    Measuring on;
    CmdDebugger d;
    AbstractCmdQueue q;
    auto* c = new Probe("Many");
    q.addCommand(c);
    d.entryCount = CmdDebugger::kTableSize;  // as if 1000 other kinds had been measured
    // Every regular entry gets a foreign type, so the lookup for "Many" cannot match one and has
    // to go to the extra place.
    for (uint32_t i = 0; i < CmdDebugger::kTableSize; ++i) CmdDebugger::entry(i).commandType = "other";
    // The entries are reached without a debugger object and may hold counts from earlier, so the
    // extra one is compared with its own value before.
    const uint32_t before = CmdDebugger::entry(CmdDebugger::kTableSize).updateCount;
    d.timedUpdate(c);
    EXPECT_EQ(d.entryCount, CmdDebugger::kTableSize);
    EXPECT_EQ(CmdDebugger::entry(CmdDebugger::kTableSize).updateCount, before + 1);
    d.reset();
}

TEST(CmdDebugger, DumpsTreesIndentedWithOneCommandPerLine)
{
    CmdDebugger d;
    AbstractCmdQueue q;
    auto* block = new Probe("Block");
    q.addCommand(block);
    auto* first = new Probe("First");
    auto* second = new Probe("Second");
    // Both calls must give the same queue of the block, or the two children would not be dumped
    // together under it.
    block->getQueue(true)->addCommand(first);
    block->getQueue(true)->addCommand(second);
    std::string text;
    d.dumpQueue(&q, text);
    // A child stands five spaces further in than its parent, and every line, the last too, ends
    // with a newline.
    EXPECT_EQ(text, "Block\n     First\n     Second\n");
    ASSERT_EQ(d.dumpedCommands.size(), 3u);
    EXPECT_EQ(d.dumpedCommands[0], block);
    EXPECT_EQ(d.dumpedCommands[2], second);
    d.dumpQueue(nullptr, text);
    // Dumping no queue leaves the list of the last dump as it was.
    EXPECT_EQ(d.dumpedCommands.size(), 3u);
}

// The script functions find the debugger by themselves: the script manager is made first and is
// never given one. A result of 0 means the script ran without error, with or without a debugger.
TEST(CmdDebugger, ScriptFunctionsResetAndReport)
{
    ScriptMgr::ScriptManager m;
    const auto functions = ScriptMgr::createScriptFunctions();
    EXPECT_GE(functions.size(), 2u);
    EXPECT_EQ(m.doString("reset_profiler_info() log_profiler_info()"), 0);  // no debugger: nothing happens

    Measuring on;
    CmdDebugger d;
    AbstractCmdQueue q;
    auto* c = new Probe("Scripted");
    q.addCommand(c);
    d.timedUpdate(c);
    {
        LogCapture log;
        EXPECT_EQ(m.doString("log_profiler_info()"), 0);
        EXPECT_TRUE(log.contains("CommandType#Scripted"));
    }
    EXPECT_EQ(m.doString("reset_profiler_info()"), 0);
    EXPECT_EQ(d.entryCount, 0u);
}

// The debugger keeps plain pointers to commands it does not own, so removing a command from its
// queue must clear them in both the selection and the dump.
TEST(CmdDebugger, ADeletedCommandIsNoLongerSelectedNorInTheLastDump)
{
    CmdDebugger d;
    AbstractCmdQueue q;
    auto* kept = new Probe("Stay");
    auto* gone = new Probe("Go");
    q.addCommand(kept);
    q.addCommand(gone);
    std::string text;
    d.dumpQueue(&q, text);
    ASSERT_EQ(d.dumpedCommands.size(), 2u);
    d.selectedCommand = gone;
    q.removeCommand(gone);
    // The places stay the dump's lines; the deleted one's is empty.
    EXPECT_EQ(d.selectedCommand, nullptr);
    ASSERT_EQ(d.dumpedCommands.size(), 2u);
    EXPECT_EQ(d.dumpedCommands[0], kept);
    EXPECT_EQ(d.dumpedCommands[1], nullptr);
}
