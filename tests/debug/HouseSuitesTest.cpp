/** @file HouseSuitesTest.cpp The house suites' tree: one top-level suite over creation and destruction, its children nested, their leaves in order. */
#include <gtest/gtest.h>

#include "debug/suites/ScenarioSupport.h"

#include <string>
#include <vector>

namespace {

std::vector<std::string> childNames(CppUnit::Test* suite)
{
    std::vector<std::string> names;
    for (int i = 0; suite && i < suite->getChildTestCount(); ++i) names.push_back(suite->getChildTestAt(i)->getName());
    return names;
}

TEST(HouseSuites, HouseTestHoldsCreationAndDestructionWhoseSuitesAreNestedAndTheFuncsLeavesComeInOrder)
{
    RegisterScenarioSuites();
    TestSuiteRegistry& registry = TestSuiteRegistry::instance();
    EXPECT_FALSE(registry.isNested("HouseTest"));
    for (const char* nested : {"CreateHouse", "HouseDestruction", "HousesFuncs"}) EXPECT_TRUE(registry.isNested(nested)) << nested;

    TestSuiteEx* top = registry.getSuite("HouseTest");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(childNames(top), (std::vector<std::string>{"CreateHouse", "HouseDestruction"}));
    TestSuiteEx* destruction = registry.getSuite("HouseDestruction");
    ASSERT_NE(destruction, nullptr);
    EXPECT_EQ(childNames(destruction), (std::vector<std::string>{"HousesFuncs"}));
    TestSuiteEx* funcs = registry.getSuite("HousesFuncs");
    ASSERT_NE(funcs, nullptr);
    EXPECT_EQ(childNames(funcs), (std::vector<std::string>{"testDestruction", "initDestruction", "testAllHouses"}));
    // Made suites build their lists when made: rebuilding a parent would free the children the registry keeps.
    // Without a house manager there are no house types, so nothing to create.
    TestSuiteEx* create = registry.getSuite("CreateHouse");
    ASSERT_NE(create, nullptr);
    EXPECT_TRUE(childNames(create).empty());
}

}  // namespace
