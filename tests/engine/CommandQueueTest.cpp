/** @file CommandQueueTest.cpp Scripted commands through queues, blocks, conditions and loops: event traces and exit codes. */
#include "engine/command/CommandBlocks.h"

#include "FakeCommand.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>

namespace {

/** What a scenario builds with: the root queue and the trace every fake writes to. */
struct Bench {
    Trace trace;  // outlives the queue, whose commands write to it when they go
    AbstractCmdQueue queue;
    // The queue or block that receives the command owns and deletes it. With an empty script the
    // command accepts its adding and its start, and goes on running at its updates.
    FakeCommand* fake(const char* name, const char* script = "") { return new FakeCommand(name, trace, script); }
    FakeCommand* kept = nullptr;      ///< a command the scenario's steps act on later
    AbstractCommand* other = nullptr;  ///< another one
};

// One row of the table, played by a single test body. The lists steps and results run in parallel,
// one entry per update call, and a result of true means the queue still has work. The last two
// members have defaults, so a row that needs neither can end with its exit code.
struct Scenario {
    const char* what;
    std::function<void(Bench&)> build;
    const char* built;                        ///< trace while building
    std::vector<const char*> steps;           ///< trace of each update call
    std::vector<bool> results;                ///< what each update call returns
    int lastExitCode;                         ///< LastCmdExitCode after the last step
    std::function<void(Bench&, int)> before = {};  ///< runs before update call i (optional)
    std::size_t errors = 0;                   ///< "ERROR" entries over the whole run
};

// GoogleTest finds this by argument-dependent lookup and prints the sentence for a failed row;
// without it the report would show the raw bytes of the struct.
void PrintTo(const Scenario& s, std::ostream* out)
{
    *out << s.what;
}

// The children are added while the tree is built, so their "+" events belong to the building trace
// and not to an update call.
CommandBlock* serial(std::initializer_list<AbstractCommand*> children)
{
    return block<CommandBlockSerial>(children);
}

// Branches passed in bare, without a block, get their "+" event only once the test has chosen
// them. An untaken one is therefore just destroyed, with no "-" before its "~".
CommandIF* oneShot(AbstractCommand* condition, AbstractCommand* onTrue, AbstractCommand* onFalse)
{
    auto* test = new CommandIF(condition, onTrue, onFalse);
    // With this off, the IF deletes its condition right after the one test, which the traces show
    // as "Cu C~" before the branch starts.
    test->keepCondition = false;
    return test;
}

// The body goes into the loop's own queue, obtained with getQueue(true). For an empty body that
// call is never made.
CommandLoop* loop(AbstractCommand* condition, std::initializer_list<AbstractCommand*> body)
{
    auto* l = new CommandLoop(condition);
    for (AbstractCommand* command : body)
        l->getQueue(true)->addCommand(command);
    return l;
}

// Traces: "A+" added, "A>" started, "Au" updated, "A-" removing, "A~" destroyed.
const Scenario kScenarios[] = {
    // --- queue protocol
    {"an empty queue reports empty and changes nothing", [](Bench&) {}, "", {""}, {false}, 0},
    {"a command refused when added is deleted at once and never runs",
     [](Bench& b) { b.queue.addCommand(b.fake("A", "a4")); }, "A+ A- A~", {""}, {false}, 0},
    {"a command done at its start is removed without an update and leaves its exit code",
     [](Bench& b) { b.queue.addCommand(b.fake("A", "s4/5")); }, "A+", {"A> A- A~"}, {false}, 5},
    {"the command after one done at its start starts in the same call",
     [](Bench& b) {
         // A ends with 5 at its start, then B writes 6 at an update that leaves it running. The
         // queue shows 6, so a command's code reaches the queue before the command has finished.
         b.queue.addCommand(b.fake("A", "s4/5"));
         b.queue.addCommand(b.fake("B", "u0/6"));
     },
     "A+ B+", {"A> A- A~ B> Bu"}, {true}, 6},
    {"three commands finishing at their first update empty the queue in one call",
     [](Bench& b) {
         // Each finishing command hands over to the next within the same update call and
         // overwrites the exit code, so only C's 3 is left at the end.
         b.queue.addCommand(b.fake("A", "u1"));
         b.queue.addCommand(b.fake("B", "u1/2"));
         b.queue.addCommand(b.fake("C", "u1/3"));
     },
     "A+ B+ C+", {"A> Au A- A~ B> Bu B- B~ C> Cu C- C~"}, {false}, 3},
    {"a restart runs the pushed command at once, then starts the first again",
     [](Bench& b) {
         // The first start answers 5, which sends the queue back to its front, where B now stands.
         // The second start answers 3 and goes on to the update, which finishes A.
         FakeCommand* a = b.fake("A", "s5 s3 u1");
         // The flag lives inside the lambda, hence mutable. Without it A's second start would push
         // another B.
         a->onStart = [&b, pushed = false](FakeCommand& self) mutable {
             if (!pushed) {
                 pushed = true;
                 self.queue->pushFront(b.fake("B", "u0 u1"));
             }
         };
         b.queue.addCommand(a);
     },
     "A+", {"A> B+ B> Bu", "Bu B- B~ A> Au A- A~"}, {true, false}, 0},
    {"pushFront on a running queue makes the old current command start again",
     [](Bench& b) { b.queue.addCommand(b.fake("A", "u0 u0 u1")); }, "A+",
     {"A> Au", "B+ B> Bu B- B~ A> Au", "Au A- A~"}, {true, true, false}, 0,
     [](Bench& b, int step) {
         // B finishes in this same call, so A is started a second time and updated at once. The
         // restart does not rewind A's script: its three entries are used up over the three update
         // calls, the last one finishing it.
         if (step == 1)
             b.queue.pushFront(b.fake("B", "u1"));
     }},
    {"clear keeping the current command spares a running keepWhenCurrent command, still started",
     [](Bench& b) {
         // A has to be both current and marked keepWhenCurrent to survive the clear. The second
         // step shows "Au" with no new "A>", which proves that the queue still counts it as
         // started.
         FakeCommand* a = b.fake("A");
         a->keepWhenCurrent = true;
         b.queue.addCommand(a);
         b.queue.addCommand(b.fake("B"));
         b.queue.addCommand(b.fake("C"));
     },
     "A+ B+ C+", {"A> Au", "B- B~ C- C~ Au"}, {true, true}, 0,
     [](Bench& b, int step) {
         // The first argument asks to keep the current command, the second to keep the important
         // ones.
         if (step == 1)
             b.queue.clear(true, false);
     }},
    {"clear keeping the current command removes one without keepWhenCurrent; the next starts afresh",
     [](Bench& b) {
         b.queue.addCommand(b.fake("A"));
         b.queue.addCommand(b.fake("B"));
     },
     "A+ B+", {"A> Au", "A- A~ B- B~ D+ D> Du"}, {true, true}, 0,
     [](Bench& b, int step) {
         // D is added after the clear, when the queue is empty. Its "D>" shows that the started
         // state went away with A; had it stayed set, D would be updated without ever being
         // started.
         if (step == 1) {
             b.queue.clear(true, false);
             b.queue.addCommand(b.fake("D"));
         }
     }},
    {"clear keeping important commands keeps them in order and restarts the current one",
     [](Bench& b) {
         // A and C are important and B between them is not, so the clear must take one out of the
         // middle and leave the order alone. A stays in front yet gets a second "A>", then
         // finishes on its "u1", and C follows in the same call.
         FakeCommand* a = b.fake("A", "u0 u1");
         a->IsImportant = true;
         FakeCommand* c = b.fake("C", "u1");
         c->IsImportant = true;
         b.queue.addCommand(a);
         b.queue.addCommand(b.fake("B"));
         b.queue.addCommand(c);
     },
     "A+ B+ C+", {"A> Au", "B- B~ A> Au A- A~ C> Cu C- C~"}, {true, false}, 0,
     [](Bench& b, int step) {
         if (step == 1)
             b.queue.clear(false, true);
     }},
    {"removing the started current command lets the next one get its start event",
     [](Bench& b) {
         // Kept so that the step can remove it while it runs. B must then be started before its
         // first update, and the final 4 comes from that update.
         b.kept = b.fake("A");
         b.queue.addCommand(b.kept);
         b.queue.addCommand(b.fake("B", "u0/4"));
     },
     "A+ B+", {"A> Au", "A- A~ B> Bu"}, {true, true}, 4,
     [](Bench& b, int step) {
         if (step == 1)
             b.queue.removeCommand(b.kept);
     }},

    // --- blocks
    {"a serial block runs children finishing at once all in one step",
     [](Bench& b) { b.queue.addCommand(serial({b.fake("A", "u1"), b.fake("B", "u1"), b.fake("C", "u1/9")})); },
     "A+ B+ C+", {"A> Au A- A~ B> Bu B- B~ C> Cu C- C~"}, {false}, 0},
    {"an empty serial block is done at its start", [](Bench& b) { b.queue.addCommand(new CommandBlockSerial); },
     "", {""}, {false}, 0},
    {"a parallel block starts every child, and its queue starts the first once more",
     [](Bench& b) { b.queue.addCommand(block<CommandBlockParallel>({b.fake("A", "u0 u1"), b.fake("B", "u1")})); },
     "A+ B+", {"A> B> A> Au", "Au A- A~ B> Bu B- B~"}, {true, false}, 0},
    {"an AND block keeps a child answering 2 and finishes with its last child answering 1",
     [](Bench& b) {
         // The first round starts all three children before updating any of them. A leaves in
         // round one; B answers 2 twice and stays, then leaves in round three with 1. C goes on
         // answering 0, so the block is still running after the third call.
         b.queue.addCommand(block<CommandBlockAND>({b.fake("A", "u1"), b.fake("B", "u2 u2 u1"), b.fake("C", "u0")}));
     },
     "A+ B+ C+", {"A> B> C> Au A- A~ Bu Cu", "Bu Cu", "Bu B- B~ Cu"}, {true, true, true}, 0},
    {"an AND block drops a child refused at its start and goes on",
     [](Bench& b) { b.queue.addCommand(block<CommandBlockAND>({b.fake("A", "u1"), b.fake("B", "s4"), b.fake("C", "u1")})); },
     "A+ B+ C+", {"A> B> B- B~ C> Au A- A~ Cu C- C~"}, {false}, 0},
    {"an OR block finishes with the first child that finishes, takes its code, deletes the rest with it",
     [](Bench& b) { b.queue.addCommand(block<CommandBlockOR>({b.fake("A", "u0 u0"), b.fake("B", "u0 u3/7"), b.fake("C")})); },
     "A+ B+ C+", {"A> B> C> Au Bu Cu", "Au Bu A- A~ B- B~ C- C~"}, {true, false}, 7},
    {"an OR block whose second child is refused at its start is done; the third never starts",
     [](Bench& b) { b.queue.addCommand(block<CommandBlockOR>({b.fake("A"), b.fake("B", "s4"), b.fake("C")})); },
     "A+ B+ C+", {"A> B> B- B~ A- A~ C- C~"}, {false}, 0},

    // --- conditions
    {"an IF testing exit code != 1 after a command that ended with 1 takes its missing false branch",
     [](Bench& b) {
         // A's code 1 makes the test "not 1" false. The false branch is null, so the IF is done in
         // that same call and T is removed with its block, never started.
         b.queue.addCommand(b.fake("A", "u1/1"));
         b.queue.addCommand(new CommandIF(serial({new LastCmdExitCode(1, false)}), serial({b.fake("T", "u1")}), nullptr));
     },
     "A+ T+", {"A> Au A- A~ T- T~"}, {false}, 0},
    {"an IF testing exit code != 1 after a command that ended with 0 runs its true branch",
     [](Bench& b) {
         // The same tree with code 0: "not 1" is now true and T runs within the call in which A
         // finished.
         b.queue.addCommand(b.fake("A", "u1/0"));
         b.queue.addCommand(new CommandIF(serial({new LastCmdExitCode(1, false)}), serial({b.fake("T", "u1")}), nullptr));
     },
     "A+ T+", {"A> Au A- A~ T> Tu T- T~"}, {false}, 0},
    {"a one-shot IF tests once, deletes its condition and the untaken branch without event 1",
     [](Bench& b) { b.queue.addCommand(oneShot(b.fake("C", "u1"), b.fake("X", "u1"), b.fake("Y"))); },
     "", {"Cu C~ X+ Y~ X> Xu X- X~"}, {false}, 0},
    {"a one-shot IF whose chosen branch is missing is done at its start",
     [](Bench& b) { b.queue.addCommand(oneShot(b.fake("C", "u0"), b.fake("X"), nullptr)); }, "",
     {"Cu C~ X~"}, {false}, 0},
    {"an IF without a condition is done at its start",
     [](Bench& b) { b.queue.addCommand(new CommandIF(nullptr, b.fake("X"), nullptr)); }, "", {"X~"}, {false}, 0},
    {"a test that is an IF's own condition is misplaced: reported, and false",
     [](Bench& b) {
         // A ends with 0 and the test asks for 0, so a test that read the code would choose T. T
         // being destroyed unstarted shows that a misplaced test answers false whatever the code
         // is.
         b.queue.addCommand(b.fake("A", "u1/0"));
         // The condition should be a block holding the test, as in the two exit-code rows above;
         // here nothing stands between the test and the IF. The nullptr at the end of the row only
         // fills the place of the optional hook, so that the expected error count can follow.
         b.queue.addCommand(new CommandIF(new LastCmdExitCode(0, true), b.fake("T", "u1"), nullptr));
     },
     "A+", {"A> Au A- A~ T~"}, {false}, 0, nullptr, 1},
    {"a test nested one block too deep in an IF's condition is reported and false, not true",
     [](Bench& b) {
         // Code and expected code match here too, so only the second block around the test can
         // explain the false answer.
         b.queue.addCommand(b.fake("A", "u1/0"));
         b.queue.addCommand(new CommandIF(serial({serial({new LastCmdExitCode(0, true)})}), b.fake("T", "u1"), nullptr));
     },
     "A+", {"A> Au A- A~ T~"}, {false}, 0, nullptr, 1},
    {"a misplaced test inside an AND block is reported and ends, so the block does not hang",
     [](Bench& b) { b.queue.addCommand(block<CommandBlockAND>({new LastCmdExitCode(0, true), b.fake("A", "u0 u1")})); },
     "A+", {"A> Au", "Au A- A~"}, {true, false}, 0, nullptr, 1},

    // --- loops
    {"a loop whose condition never finishes starts every body command at every pass",
     [](Bench& b) { b.queue.addCommand(loop(b.fake("K"), {b.fake("A", "u1 u1 u1"), b.fake("B", "u1 u1 u1")})); },
     "A+ B+", {"A> Au B> Bu Ku", "A> Au B> Bu Ku", "A> Au B> Bu Ku"}, {true, true, true}, 0},
    {"a loop ends when its condition finishes at the end of a pass",
     [](Bench& b) { b.queue.addCommand(loop(b.fake("K", "u0 u1"), {b.fake("A", "u1 u1")})); },
     "A+", {"A> Au Ku", "A> Au Ku K~ A- A~"}, {true, false}, 0},
    {"an empty loop ends at its first update without asking its condition",
     [](Bench& b) { b.queue.addCommand(loop(b.fake("K"), {})); }, "", {"K~"}, {false}, 0},
    {"a break queued by an IF in the body ends the loop at the end of that pass",
     [](Bench& b) {
         // In pass one C answers 0, the IF has no false branch, and the loop goes on. In pass two
         // C answers 1 and the break runs, but B still gets its turn. K is then destroyed without
         // a "Ku": once a break has been seen, the condition is not asked any more.
         b.queue.addCommand(loop(b.fake("K"), {b.fake("A", "u1 u1"),
                                               new CommandIF(b.fake("C", "u0 u1"), serial({new CommandBreakLoop}), nullptr),
                                               b.fake("B", "u1 u1")}));
     },
     "A+ B+", {"A> Au Cu B> Bu Ku", "A> Au Cu B> Bu K~ A- A~ C~ B- B~"}, {true, false}, 0},
    {"a command given to a running loop is dropped with event 1; the loop goes on unchanged",
     [](Bench& b) {
         // A answers 0 at both updates, so the loop stays in the middle of its first pass and K is
         // never asked. X shows no "X+", since it is turned away before its add event.
         CommandLoop* l = loop(b.fake("K"), {b.fake("A", "u0 u0")});
         b.kept = reinterpret_cast<FakeCommand*>(l);
         b.queue.addCommand(l);
     },
     "A+", {"A> Au", "X- X~ Au"}, {true, true}, 0,
     [](Bench& b, int step) {
         if (step == 1)
             reinterpret_cast<CommandLoop*>(b.kept)->getQueue(false)->addCommand(b.fake("X"));
     }},
    {"removing the running body command of a loop goes on with the next one, not a dangling cursor",
     [](Bench& b) {
         // A is the body command the loop is working on when the step removes it. The same pass
         // goes on with B and still asks K at its end, and the following pass starts with B alone.
         b.kept = b.fake("A", "u0 u0");
         b.other = loop(b.fake("K"), {b.kept, b.fake("B", "u1 u1")});
         b.queue.addCommand(b.other);
     },
     "A+ B+", {"A> Au", "A- A~ B> Bu Ku", "B> Bu Ku"}, {true, true, true}, 0,
     [](Bench& b, int step) {
         if (step == 1)
             b.other->getQueue(false)->removeCommand(b.kept);
     }},
    {"a break outside any loop finishes with exit code 1",
     [](Bench& b) { b.queue.addCommand(new CommandBreakLoop); }, "", {""}, {false}, 1},
};

// Empty on purpose: the state of a row lives in the test body, so nothing carries over between
// rows.
class CommandScenario : public ::testing::TestWithParam<Scenario> {};

// Plays one row: build, then for each step the optional hook, one update call, its result and its
// trace. Exit code and error count are compared once, after the last call.
TEST_P(CommandScenario, GivesTheExpectedTrace)
{
    const Scenario& s = GetParam();
    // Capturing starts before the tree is built, so errors logged while building count as well.
    LogCapture log;
    auto bench = std::make_unique<Bench>();
    s.build(*bench);
    // Taking the trace also empties it, so each comparison sees only the events since the one
    // before.
    EXPECT_EQ(bench->trace.take(), s.built);
    // An ASSERT and not an EXPECT, because the loop below uses the index of steps to read results.
    ASSERT_EQ(s.steps.size(), s.results.size());
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        SCOPED_TRACE("update call " + std::to_string(i));
        // What the hook causes lands in the trace of the update call after it, as with "B+ B> Bu"
        // in the pushFront row.
        if (s.before)
            s.before(*bench, int(i));
        EXPECT_EQ(bench->queue.update(), s.results[i]);
        EXPECT_EQ(bench->trace.take(), s.steps[i]);
    }
    // The code outlives the commands: it is read here even for rows whose queue has become empty.
    EXPECT_EQ(bench->queue.LastCmdExitCode, s.lastExitCode);
    EXPECT_EQ(log.count("ERROR"), s.errors) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandScenario, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             // Test names may hold only letters, digits and underscores, and have
                             // to be unique.
                             std::string name;
                             // The cast matters because isalnum is undefined for negative values.
                             // Cutting at 60 characters can make names equal: the two rows "an IF
                             // testing exit code != 1 after a command that ended with" differ only
                             // beyond that point.
                             for (const char* c = info.param.what; *c && name.size() < 60; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             // The index in front keeps such shortened names apart.
                             return std::to_string(info.index) + "_" + name;
                         });

} // namespace

namespace {

// Works only for queues filled with FakeCommand alone, as the cast is not checked.
std::string order(const AbstractCmdQueue& queue)
{
    std::string out;
    for (AbstractCommand* command : queue.commands)
        out += static_cast<FakeCommand*>(command)->name;
    return out;
}

TEST(AbstractCmdQueue, InsertsAfterThePositionOrTheAnchor)
{
    Trace trace;
    AbstractCmdQueue queue;
    FakeCommand* a = new FakeCommand("A", trace, "");
    FakeCommand* b = new FakeCommand("B", trace, "");
    queue.addCommand(a);
    queue.addCommand(b);
    queue.addCommand(new FakeCommand("C", trace, ""), a);  // directly after A
    EXPECT_EQ(order(queue), "ACB");
    // Lives on the stack and is never added; the queue only gets its address to look for.
    FakeCommand stranger("X", trace, "");
    queue.addCommand(new FakeCommand("D", trace, ""), &stranger);  // not in the queue: at the end
    EXPECT_EQ(order(queue), "ACBD");
    // From here on, inserts go directly after A. E turns ACBD into AECBD although B is given as
    // its position, and F then lands between A and E. The anchor does not move along, so later
    // inserts come before earlier ones.
    queue.anchorCommand = a;
    queue.addCommand(new FakeCommand("E", trace, ""), b);  // the anchor wins over the position given
    queue.addCommand(new FakeCommand("F", trace, ""));
    EXPECT_EQ(order(queue), "AFECBD");
}

TEST(AbstractCmdQueue, ACommandMarkedNotImportantIsClearedWhateverItsOwnerAsks)
{
    Trace trace;
    AbstractCmdQueue queue;
    FakeCommand* asked = new FakeCommand("A", trace, "");
    FakeCommand* refused = new FakeCommand("B", trace, "");
    FakeCommand* dropped = new FakeCommand("C", trace, "");
    asked->setImportant(true);
    // This mark is a veto: the setImportant(true) that follows has no effect on B.
    refused->IsNotImportant = true;
    refused->setImportant(true);
    // Set directly first, so that the setImportant(false) after it has something to take back.
    dropped->IsImportant = true;
    dropped->setImportant(false);
    EXPECT_TRUE(asked->IsImportant);
    EXPECT_FALSE(refused->IsImportant);
    EXPECT_FALSE(dropped->IsImportant);
    queue.addCommand(asked);
    queue.addCommand(refused);
    queue.addCommand(dropped);
    queue.clear(false, true);  // only the important ones stay
    EXPECT_EQ(order(queue), "A");
}

TEST(AbstractCmdQueue, SearchesAndReportsTheChainOfCurrentCommands)
{
    Trace trace;
    AbstractCmdQueue queue;
    // Only the address is used, as a recognisable value to find again deep in the tree.
    int unit = 0;
    queue.object = &unit;
    auto* outer = new CommandBlockSerial;
    // C finishes with 1 at its first update, so the branch with T is taken. T has an empty script
    // and keeps running, which holds the whole chain of current commands in place for the checks.
    auto* test = new CommandIF(new FakeCommand("C", trace, "u1"), serial({new FakeCommand("T", trace, "")}), nullptr);
    outer->addCommand(new FakeCommand("A", trace, "u1"));
    outer->addCommand(test);
    queue.addCommand(outer);
    // Stands behind the outer block, which T keeps busy, so this IF is never reached.
    auto* waiting = new CommandIF(nullptr, nullptr, nullptr);
    queue.addCommand(waiting);

    EXPECT_FALSE(queue.isExecuting("CommandIF"));  // both IFs wait behind current commands
    // Looks only at the queue's own commands and so cannot see the IF inside the outer block.
    EXPECT_EQ(queue.findCommand("CommandIF"), waiting);
    // By default the search enters the outer block before it comes to the IF behind it; with
    // false, the queue's own level wins.
    EXPECT_EQ(queue.findCommandInTree("CommandIF"), test);
    EXPECT_EQ(queue.findCommandInTree("CommandIF", false), waiting);
    EXPECT_EQ(queue.findCommandInTree("commandif"), nullptr);  // exact case

    // One call finishes A, tests the IF and starts T, so the current command is now four levels
    // down.
    EXPECT_TRUE(queue.update());
    EXPECT_TRUE(queue.isExecuting("CommandIF"));
    EXPECT_TRUE(queue.isExecuting("FakeCommand"));
    // The types of the current commands from the top level down, joined by dots. The second
    // CommandBlockSerial is the branch the IF has chosen.
    EXPECT_EQ(queue.getCurrentCommandPath(), "CommandBlockSerial.CommandIF.CommandBlockSerial.FakeCommand");
    AbstractCommand* deepest = queue.findCommandInTree("FakeCommand");
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->getRootQueue(), &queue);
    EXPECT_EQ(deepest->object, &unit);  // the object reaches every level of the tree
    EXPECT_EQ(AbstractCmdQueue().getCurrentCommandPath(), "");
}

} // namespace
