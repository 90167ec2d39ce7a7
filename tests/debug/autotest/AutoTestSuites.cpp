/** @file AutoTestSuites.cpp The small suites the framework's tests register. */
#include "AutoTestSuites.h"

#include "engine/command/AbstractCommand.h"
#include "engine/command/CallFunctionCommands.h"
#include "engine/command/CommonCmdQueueManager.h"

namespace testsuites {

namespace {

/// Finishes on its third update.
class ThreeUpdates : public AbstractCommand {
public:
    const char* getType() const override { return "ThreeUpdates"; }
    int update() override { return ++updates >= 3 ? 1 : 0; }
    int updates = 0;
};

void fillQueue(AbstractCommand* step)
{
    CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance();
    if (!queues) return;
    queues->createQueue("SampleQueue")->addCommand(step);
}

}  // namespace

std::vector<std::string>& cleanUps()
{
    static std::vector<std::string> calls;
    return calls;
}

void SampleInner::rebuildTests()
{
    TestSuiteEx::rebuildTests();
    addInner("first", [](TestSuiteEx& s) { ++static_cast<SampleInner&>(s).runs; });
    addInner("second", [](TestSuiteEx& s) { ++static_cast<SampleInner&>(s).runs; });
}

void SampleOuter::rebuildTests()
{
    TestSuiteEx::rebuildTests();
    addSubSuite("SampleInner");
    addInner("outerStep", [](TestSuiteEx& s) { ++static_cast<SampleOuter&>(s).steps; });
}

int& SampleDynamic::entries()
{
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

void RegisterSampleSuites()
{
    static bool done = false;
    if (done) return;
    done = true;
    TestSuiteRegistry::registerSuite("SampleInner", &CreateTestSuite<SampleInner>, true);
    TestSuiteRegistry::registerSuite("SampleOuter", &CreateTestSuite<SampleOuter>, false);
    TestSuiteRegistry::registerSuite("SampleDynamic", &CreateTestSuite<SampleDynamic>, false);
    TestSuiteRegistry::registerSuite("SampleQueues", &CreateTestSuite<SampleQueues>, false);
}

}  // namespace testsuites
