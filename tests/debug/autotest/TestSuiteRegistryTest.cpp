/** @file TestSuiteRegistryTest.cpp The in-game suites' registry: the root's suites, nested ones, duplicates, suites that follow the game. */
#include "debug/autotest/TestSuiteEx.h"
#include "AutoTestSuites.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Lists the names of a node's direct children in order. A null child is skipped, so the list can
// be shorter than the count. The count is asked for on every pass, which makes a dynamic suite
// rebuild each time.
std::vector<std::string> childNames(CppUnit::Test& node)
{
    std::vector<std::string> names;
    for (int i = 0; i < node.getChildTestCount(); ++i)
        if (CppUnit::Test* child = node.getChildTestAt(i)) names.push_back(child->getName());
    return names;
}

class TestSuiteRegistryTest : public ::testing::Test {
protected:
    // The registry is shared by the whole program. It is reset before and after each test, so that
    // no test builds on suites another one made.
    void SetUp() override
    {
        testsuites::RegisterSampleSuites();
        TestSuiteRegistry::instance().reset();
    }
    void TearDown() override { TestSuiteRegistry::instance().reset(); }
};

}  // namespace

TEST_F(TestSuiteRegistryTest, TheRootListsTheTopSuitesInNameOrderOnce)
{
    TestSuiteRegistry& registry = TestSuiteRegistry::instance();
    registry.buildRoot();
    // The second build is deliberate: it must not list any suite twice.
    registry.buildRoot();
    const std::vector<std::string> top = childNames(registry.root());
    // The samples among whatever else the program registers: in byte order, the nested one absent.
    std::vector<std::string> samples;
    // Other suites may be registered as well, so only names that start with "Sample" are compared.
    for (const std::string& name : top)
        if (name.rfind("Sample", 0) == 0) samples.push_back(name);
    EXPECT_EQ(samples, (std::vector<std::string>{"SampleDynamic", "SampleOuter", "SampleQueues"}));
    EXPECT_TRUE(registry.isNested("SampleInner"));
    CppUnit::Test* outer = FindTestByPath("SampleOuter");
    ASSERT_NE(outer, nullptr);
    // The nested suite is a child of SampleOuter beside the outer suite's own step, which is why
    // the root does not list it.
    EXPECT_EQ(childNames(*outer), (std::vector<std::string>{"SampleInner", "outerStep"}));
    // Compares addresses: the path and the registry must lead to the very same test object, not to
    // two equal ones.
    EXPECT_EQ(FindTestByPath("SampleOuter/SampleInner/first"), registry.getSuite("SampleInner")->getChildTestAt(0));
    EXPECT_EQ(FindTestByPath("SampleOuter/missing"), nullptr);
    // A path starts at the root, so a nested suite is found only through the suite that holds it.
    EXPECT_EQ(FindTestByPath("SampleInner"), nullptr);
}

TEST_F(TestSuiteRegistryTest, ASecondSuiteUnderATakenNameIsRefusedAndTheFirstStays)
{
    LogCapture log;
    // The name is already taken by the samples, so the call returns false and logs the refusal,
    // and SampleOuter keeps its two children.
    EXPECT_FALSE(TestSuiteRegistry::registerSuite("SampleOuter", &CreateTestSuite<testsuites::SampleInner>, false));
    EXPECT_TRUE(log.contains("ObjectFactory<class TestSuiteEx>::registerClass class:SampleOuter"));
    EXPECT_EQ(childNames(*TestSuiteRegistry::instance().getSuite("SampleOuter")).size(), 2u);
    // An unknown name gives null and a log line of its own, checked next.
    EXPECT_EQ(TestSuiteRegistry::instance().getSuite("NoSuchSuite"), nullptr);
    EXPECT_TRUE(log.contains("ObjectFactory<class TestSuiteEx>::createObject class:NoSuchSuite"));
}

TEST_F(TestSuiteRegistryTest, ADynamicSuiteRebuildsOnEveryCountButNotOnAFetch)
{
    // The cast is unchecked and holds only because the samples register this type under this name.
    // A null suite stays null through it, so the assertion below still catches one.
    auto* dynamic = static_cast<testsuites::SampleDynamic*>(TestSuiteRegistry::instance().getSuite("SampleDynamic"));
    ASSERT_NE(dynamic, nullptr);
    // Only the difference from this value is checked, since the suite may have been counted
    // before.
    const int before = dynamic->rebuilds;
    testsuites::SampleDynamic::entries() = 3;
    // Asking for the count is what makes the suite read its entries again: exactly one rebuild per
    // call.
    EXPECT_EQ(dynamic->getChildTestCount(), 3);
    EXPECT_EQ(dynamic->rebuilds, before + 1);
    CppUnit::Test* second = dynamic->getChildTestAt(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getName(), "entry1");
    // Fetching a child left the number of rebuilds as it was.
    EXPECT_EQ(dynamic->rebuilds, before + 1);
    // With three entries the last index is 2, so 3 gives null.
    EXPECT_EQ(dynamic->getChildTestAt(3), nullptr);
    testsuites::SampleDynamic::entries() = 1;
    // No reset is needed in between: the next count follows the entries down from 3 to 1.
    EXPECT_EQ(dynamic->getChildTestCount(), 1);
}

TEST_F(TestSuiteRegistryTest, RunningALeafCallsItsSuiteAndIgnoresTheResult)
{
    CppUnit::Test* step = FindTestByPath("SampleOuter/outerStep");
    ASSERT_NE(step, nullptr);
    auto* outer = static_cast<testsuites::SampleOuter*>(TestSuiteRegistry::instance().getSuite("SampleOuter"));
    const int before = outer->steps;
    // Passing null shows that the leaf does not use the result object. The step is counted on the
    // registry's own SampleOuter, so the leaf works on that instance and not on a copy.
    step->run(nullptr);
    EXPECT_EQ(outer->steps, before + 1);
}
