/** @file AutoTestSuites.cpp The small suites the framework's tests register. */
#include "AutoTestSuites.h"

#include "engine/command/AbstractCommand.h"
#include "engine/command/CallFunctionCommands.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "core/diag/LogStream.h"
#include "debug/autotest/SuiteCommandLine.h"

namespace testsuites {

namespace {

/// Finishes on its third update.
class ThreeUpdates : public AbstractCommand {
public:
    const char* getType() const override { return "ThreeUpdates"; }
    // The calls return 0, 0 and then 1; a step that returns 0 stays in play.
    int update() override { return ++updates >= 3 ? 1 : 0; }
    int updates = 0;
};

void fillQueue(AbstractCommand* step)
{
    // Without a queue manager the leaf does nothing. The queue's name has to match the one
    // SampleQueues::cleanUp removes.
    CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
    if (!queues) return;
    queues->createQueue("SampleQueue")->addCommand(step);
}

}  // namespace

std::vector<std::string>& cleanUps()
{
    // One list serves all suites and outlives each test, so a test that reads it has to clear it
    // first.
    static std::vector<std::string> calls;
    return calls;
}

void SampleInner::rebuildTests()
{
    TestSuiteEx::rebuildTests();
    // The leaf captures nothing and gets its suite as an argument. The cast holds because only
    // SampleInner adds this leaf, to itself.
    addInner("first", [](TestSuiteEx& s) { ++static_cast<SampleInner&>(s).runs; });
    addInner("second", [](TestSuiteEx& s) { ++static_cast<SampleInner&>(s).runs; });
}

void SampleOuter::rebuildTests()
{
    TestSuiteEx::rebuildTests();
    // The nested suite is found by its registered name, and it is added first because the runner
    // lists entries in this order.
    addSubSuite("SampleInner");
    addInner("outerStep", [](TestSuiteEx& s) { ++static_cast<SampleOuter&>(s).steps; });
}

int& SampleDynamic::entries()
{
    // Shared by all instances and handed out by reference, so a caller can change how many leaves
    // the next rebuild adds.
    static int count = 2;
    return count;
}

void SampleDynamic::rebuildTests()
{
    TestSuiteEx::rebuildTests();
    ++rebuilds;
    for (int i = 0; i < entries(); ++i) addInner("entry" + std::to_string(i), [](TestSuiteEx&) {});
}

void SampleQueues::rebuildTests()
{
    TestSuiteEx::rebuildTests();
    addInner("finishes", [](TestSuiteEx&) { fillQueue(new ThreeUpdates); });
    addInner("hangs", [](TestSuiteEx&) { fillQueue(new CmdBool(false)); });
}

void SampleQueues::cleanUp()
{
    cleanUps().push_back(getName());
    if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance()) queues->removeQueue("SampleQueue");
}

int& ProbeSamples::polls()
{
    static int count = 0;
    return count;
}

void ProbeSamples::rebuildTests()
{
    TestSuiteEx::rebuildTests();
    addInner("later", [](TestSuiteEx&) {
        // Starting again from 0 makes every run of this leaf wait for three polls, not just the
        // first one.
        polls() = 0;
        autotests::SetLeafProbe({[] { return ++polls() >= 3; }, [] { return std::string(); }, {}});
    });
    addInner("fails", [](TestSuiteEx&) { autotests::SetLeafProbe({{}, [] { return std::string("the thing is wrong"); }, {}}); });
    addInner("logsError", [](TestSuiteEx&) { OCC::LogStream::writeLine("ERROR", "something broke"); });
    addInner("logsExpected", [](TestSuiteEx&) {
        // The expected text is announced before the line is written, so that it is in place when
        // the error arrives.
        autotests::SetLeafProbe({{}, {}, {"Fight : "}});
        OCC::LogStream::writeLine("ERROR", "Fight : a vs b; and the winner is: a");
    });
}

void RegisterSampleSuites()
{
    static bool done = false;
    if (done) return;
    done = true;
    // The flag set to true keeps SampleInner out of the runner's top list; it is reached through
    // SampleOuter.
    TestSuiteRegistry::registerSuite("SampleInner", &CreateTestSuite<SampleInner>, true);
    TestSuiteRegistry::registerSuite("SampleOuter", &CreateTestSuite<SampleOuter>, false);
    TestSuiteRegistry::registerSuite("SampleDynamic", &CreateTestSuite<SampleDynamic>, false);
    TestSuiteRegistry::registerSuite("SampleQueues", &CreateTestSuite<SampleQueues>, false);
    TestSuiteRegistry::registerSuite("ProbeSamples", &CreateTestSuite<ProbeSamples>, false);
}

}  // namespace testsuites
