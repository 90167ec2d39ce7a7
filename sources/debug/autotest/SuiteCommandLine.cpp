/** @file SuiteCommandLine.cpp The in-game scenario suites run from the command line: "Suite:" and the path of a test. */
#include "debug/autotest/SuiteCommandLine.h"

#include "core/config/CVar.h"
#include "debug/autotest/AuditFixtures.h"
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/TestSuiteEx.h"
#include "engine/command/CommonCmdQueueManager.h"

#include <cppunit/TestCase.h>
#include <cppunit/TestAssert.h>
#include <cppunit/TestResult.h>

#include <set>

namespace {

CVar* stepBudget()
{
    static CVar* budget = CVar_Register("d_testSuiteSteps", CVAR_INT, "3000", 32,
                                        "game steps a scenario run from the command line may take to finish its queues");
    return budget;
}

std::set<std::string> queueNames()
{
    std::set<std::string> names;
    if (CommonCmdQueueManager* queues = CommonCmdQueueManager::getInstance())
        for (const auto& entry : queues->getQueues()) names.insert(entry.first);
    return names;
}

/// The queues made since `before` that are still there.
size_t newQueuesLeft(const std::set<std::string>& before)
{
    size_t left = 0;
    for (const std::string& name : queueNames())
        if (!before.count(name)) ++left;
    return left;
}

/**
 * One scenario as a test: the leaf runs as the runner window would run it, then the game plays
 * until the queues the leaf made are done, within a budget of game steps (never of wall time),
 * and the suites of its path are cleaned up, innermost first.
 */
class SuiteLeafTest : public CppUnit::TestCase {
public:
    SuiteLeafTest(const std::string& testName, std::string leafPath, int steps)
        : CppUnit::TestCase(testName), path(std::move(leafPath)), budget(steps)
    {
    }

    void runTest() override
    {
        CppUnit::Test* leaf = FindTestByPath(path);
        CPPUNIT_ASSERT_MESSAGE("no test at \"" + path + "\"", leaf != nullptr);
        CPPUNIT_ASSERT_MESSAGE("\"" + path + "\" is a suite, not a test", leaf->getChildTestCount() == 0);
        const std::set<std::string> before = queueNames();
        CppUnit::TestResult ignored;
        leaf->run(&ignored);
        int steps = 0;
        while (newQueuesLeft(before) > 0 && steps < budget) {
            if (!autotests::RunGameSteps(1)) break;
            ++steps;
        }
        const size_t left = newQueuesLeft(before);
        cleanUpPath();
        CPPUNIT_ASSERT_MESSAGE("\"" + path + "\" did not finish its queues within " + std::to_string(budget) + " game steps",
                               left == 0);
    }

private:
    void cleanUpPath()
    {
        // The suites along the path, innermost first, as the runner window's Close does.
        const std::vector<CppUnit::Test*> nodes = ResolveTestPath(path);
        for (size_t j = nodes.size(); j-- > 0;)
            if (TestSuiteEx* suite = TestSuiteRegistry::instance().findSuite(nodes[j])) suite->cleanUp();
        ObjectRepository::instance().cleanAll(false);
    }

    std::string path;
    int budget;
};

}  // namespace

namespace autotests {

CppUnit::Test* MakeSuiteTest(const std::string& testName)
{
    if (testName.rfind(kSuitePrefix, 0) != 0) return nullptr;
    const int budget = stepBudget()->getInt();
    return new SuiteLeafTest(testName, testName.substr(std::string(kSuitePrefix).size()), budget > 0 ? budget : 1);
}

}  // namespace autotests
