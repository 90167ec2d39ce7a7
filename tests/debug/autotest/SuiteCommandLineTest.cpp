/** @file SuiteCommandLineTest.cpp Scenario suites run from the command line, and names that select no test. */
#include "debug/autotest/AuditFixtures.h"
#include "debug/autotest/SuiteCommandLine.h"
#include "debug/autotest/TestSuiteEx.h"
#include "AutoTestSuites.h"

#include "app/dev/AutoTests.h"
#include "engine/command/CommonCmdQueueManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

/// A game whose frames only run the command queues.
class QueueHost : public devtests::AutoTestHost {
public:
    bool drawFrame() override { return true; }
    uint64_t framesDrawn() override { return 0; }
    // One call is one game step: the queues advance once and the counter goes up by one, so the
    // tests can read from it how many steps a run took.
    bool updateFrame() override
    {
        ++updates;
        CommonCmdQueueManager::getInstance()->update();
        return true;
    }
    bool pumpAndRender() override { return true; }
    int updates = 0;
};

// A report that was not written reads as an empty string, so the caller's search for its text
// fails in the ordinary way.
std::string readReport(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SuiteCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is made only if the program has none yet. In that case the fixture owns it,
        // and it goes with the fixture.
        if (!CommonCmdQueueManager::getInstance()) queues = std::make_unique<CommonCmdQueueManager>();
        testsuites::RegisterSampleSuites();
        // The registry and the list of clean-ups are shared by the whole program, so both are
        // emptied here, or the exact lists expected below would include what earlier tests left.
        TestSuiteRegistry::instance().reset();
        testsuites::cleanUps().clear();
        // This maker is what turns the names given to RunAutoTests into suite tests. TearDown
        // takes it away again.
        devtests::SetAutoTestMaker(&autotests::MakeSuiteTest);
        // The reports go to "../AutoTests/", beside the scratch folder's own working folder.
        std::filesystem::create_directories("work");
        // The working folder belongs to the whole process. TearDown steps back out, otherwise each
        // test would start one "work" deeper than the last.
        std::filesystem::current_path("work");
    }
    void TearDown() override
    {
        std::filesystem::current_path("..");
        devtests::SetAutoTestMaker({});
        TestSuiteRegistry::instance().reset();
    }
    std::unique_ptr<CommonCmdQueueManager> queues;
    QueueHost host;
};

}  // namespace

TEST_F(SuiteCommandLineTest, AScenarioPassesWhenItsQueuesFinishWithinTheBudget)
{
    // The result is 0 on a pass and 1 on a failure. In the report's file name the slash of the
    // test's path becomes an underscore.
    EXPECT_EQ(devtests::RunAutoTests("Suite:SampleQueues/finishes", "", host), 0);
    // The sample's queue needs three steps, and the run ends as soon as it is done instead of
    // using up its budget.
    EXPECT_EQ(host.updates, 3);
    EXPECT_EQ(testsuites::cleanUps(), (std::vector<std::string>{"SampleQueues"}));
    EXPECT_NE(readReport("../AutoTests/Suite:SampleQueues_finishes.log").find("OK (1 tests)"), std::string::npos);
}

TEST_F(SuiteCommandLineTest, AScenarioThatNeverFinishesFailsAtTheEndOfItsBudget)
{
    EXPECT_EQ(devtests::RunAutoTests("Suite:SampleQueues/hangs", "", host), 1);
    // The whole budget is spent, one update per step, and the report names the same number.
    EXPECT_EQ(host.updates, 3000);
    // Its clean-up still ran: the queue is gone.
    EXPECT_EQ(CommonCmdQueueManager::getInstance()->getQueue("SampleQueue"), nullptr);
    EXPECT_NE(readReport("../AutoTests/Suite:SampleQueues_hangs.log").find("did not finish its queues within 3000 game steps"),
              std::string::npos);
}

TEST_F(SuiteCommandLineTest, ANameThatSelectsNoTestFails)
{
    // Three ways to select nothing: a name no maker knows, a path with no test at its end, and a
    // path that ends at a suite. Each must still leave a report under the name that was asked for.
    const struct {
        const char* name;
        const char* report;
        const char* text;
    } cases[] = {
        {"NoSuchAudit", "../AutoTests/NoSuchAudit.log", "no test is named \"NoSuchAudit\""},
        {"Suite:SampleQueues/missing", "../AutoTests/Suite:SampleQueues_missing.log", "no test at \"SampleQueues/missing\""},
        {"Suite:SampleOuter", "../AutoTests/Suite:SampleOuter.log", "\"SampleOuter\" is a suite, not a test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(devtests::RunAutoTests(c.name, "", host), 1);
        EXPECT_NE(readReport(c.report).find(c.text), std::string::npos) << readReport(c.report);
    }
    // The host is shared by all three cases, so a sum of 0 means that none of them ran a single
    // game step.
    EXPECT_EQ(host.updates, 0);
}

TEST_F(SuiteCommandLineTest, SeveralLeavesInOneStartAreCleanedUpAsTheRunnerWindowCleansThem)
{
    // "Suite:" stands once, before the first path, and holds for the whole comma-separated list.
    EXPECT_EQ(devtests::RunAutoTests("Suite:SampleOuter/SampleInner/first,SampleOuter/SampleInner/second,SampleOuter/outerStep", "",
                                     host),
              0);
    // Before the second leaf its own suite is undone; before the outer leaf both; the end closes what is left.
    EXPECT_EQ(testsuites::cleanUps(), (std::vector<std::string>{"SampleInner", "SampleInner", "SampleOuter", "SampleOuter"}));
    // All three leaves share one report, named after the whole list: slashes become underscores
    // while the commas stay.
    const std::string report =
        readReport("../AutoTests/Suite:SampleOuter_SampleInner_first,SampleOuter_SampleInner_second,SampleOuter_outerStep.log");
    EXPECT_NE(report.find("OK (3 tests)"), std::string::npos) << report;
}

TEST_F(SuiteCommandLineTest, ALeafIsCheckedByItsProbeAndByTheErrorsItLogs)
{
    // The verdict is RunAutoTests' result. A leaf fails if its probe reports a fault or if it logs
    // an ERROR, but an error that the leaf expects leaves it passed.
    const struct {
        const char* name;
        int verdict;
        const char* report;
        const char* text;
    } cases[] = {
        {"Suite:ProbeSamples/later", 0, "../AutoTests/Suite:ProbeSamples_later.log", "OK (1 tests)"},
        {"Suite:ProbeSamples/fails", 1, "../AutoTests/Suite:ProbeSamples_fails.log", "\"ProbeSamples/fails\": the thing is wrong"},
        {"Suite:ProbeSamples/logsError", 1, "../AutoTests/Suite:ProbeSamples_logsError.log",
         "\"ProbeSamples/logsError\" logged an ERROR: something broke"},
        {"Suite:ProbeSamples/logsExpected", 0, "../AutoTests/Suite:ProbeSamples_logsExpected.log", "OK (1 tests)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(devtests::RunAutoTests(c.name, "", host), c.verdict);
        EXPECT_NE(readReport(c.report).find(c.text), std::string::npos) << readReport(c.report);
    }
    // The probe that is satisfied later keeps the game running until it is.
    EXPECT_EQ(testsuites::ProbeSamples::polls(), 3);
    // Three polls with one game step between each two make 2 steps: the first two polls are not
    // satisfied, the third is. The counter covers all four cases, so the other leaves added no
    // steps.
    EXPECT_EQ(host.updates, 2);
}

// The suite has two children, so #0 and #1 give the same objects as their names do. An index past
// the end and a "#" without a number both give null.
TEST_F(SuiteCommandLineTest, AChildIsNamedByItsIndexWhenNoneHasTheName)
{
    EXPECT_EQ(FindTestByPath("SampleQueues/#0"), FindTestByPath("SampleQueues/finishes"));
    EXPECT_EQ(FindTestByPath("SampleQueues/#1"), FindTestByPath("SampleQueues/hangs"));
    EXPECT_EQ(FindTestByPath("SampleQueues/#2"), nullptr);
    EXPECT_EQ(FindTestByPath("SampleQueues/#x"), nullptr);
}
