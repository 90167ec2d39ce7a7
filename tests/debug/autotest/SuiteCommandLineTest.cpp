/** @file SuiteCommandLineTest.cpp Scenario suites run from the command line, and names that select no test. */
#include "debug/autotest/AuditFixtures.h"
#include "debug/autotest/SuiteCommandLine.h"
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
    bool updateFrame() override
    {
        ++updates;
        CommonCmdQueueManager::getInstance()->update();
        return true;
    }
    bool pumpAndRender() override { return true; }
    int updates = 0;
};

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
        if (!CommonCmdQueueManager::getInstance()) queues = std::make_unique<CommonCmdQueueManager>();
        testsuites::RegisterSampleSuites();
        TestSuiteRegistry::instance().reset();
        testsuites::cleanUps().clear();
        devtests::SetAutoTestMaker(&autotests::MakeSuiteTest);
        // The reports go to "../AutoTests/", beside the scratch folder's own working folder.
        std::filesystem::create_directories("work");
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
    EXPECT_EQ(devtests::RunAutoTests("Suite:SampleQueues/finishes", "", host), 0);
    EXPECT_EQ(host.updates, 3);
    EXPECT_EQ(testsuites::cleanUps(), (std::vector<std::string>{"SampleQueues"}));
    EXPECT_NE(readReport("../AutoTests/Suite:SampleQueues_finishes.log").find("OK (1 tests)"), std::string::npos);
}

TEST_F(SuiteCommandLineTest, AScenarioThatNeverFinishesFailsAtTheEndOfItsBudget)
{
    EXPECT_EQ(devtests::RunAutoTests("Suite:SampleQueues/hangs", "", host), 1);
    EXPECT_EQ(host.updates, 3000);
    // Its clean-up still ran: the queue is gone.
    EXPECT_EQ(CommonCmdQueueManager::getInstance()->getQueue("SampleQueue"), nullptr);
    EXPECT_NE(readReport("../AutoTests/Suite:SampleQueues_hangs.log").find("did not finish its queues within 3000 game steps"),
              std::string::npos);
}

TEST_F(SuiteCommandLineTest, ANameThatSelectsNoTestFails)
{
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
    EXPECT_EQ(host.updates, 0);
}
