/** @file TestSuiteEx.h The in-game test suites: a tree of named suites whose leaves start scenarios, and the registry that builds it. */
#pragma once

#include "engine/factory/ObjectFactory.h"

#include <cppunit/TestLeaf.h>
#include <cppunit/TestSuite.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

/**
 * A suite of in-game scenarios. Its children are leaf tests (TestInner) and sub-suites; running a
 * leaf calls one method of its suite, which usually fills a named command queue and returns: the
 * game's own frame update then plays the queue, so a test never waits inside a call and records
 * no result of its own (its steps log and take screenshots).
 *
 * Owns: its children (the CppUnit suite deletes them). Suites with a list that follows the game's
 * state (the selected unit's animations, say) rebuild it whenever their child count is asked for.
 */
class TestSuiteEx : public CppUnit::TestSuite {
public:
    explicit TestSuiteEx(const std::string& name) : CppUnit::TestSuite(name) {}

    /// Drops every child and lets the suite add its own again; the concrete suites extend it.
    virtual void rebuildTests();
    /// Undoes what the suite's tests made (objects, queues); the runner calls it when the user leaves the suite.
    virtual void cleanUp() {}

    /// Dynamic suites rebuild here first (unless a child is being fetched or the list is being rebuilt).
    int getChildTestCount() const override;
    CppUnit::Test* getChildTestAt(int index) const override;

    /// The suite rebuilds its list on every count (set by the suites whose list follows the game).
    void setDynamic(bool on) { dynamic = on; }
    bool isDynamic() const { return dynamic; }

    /**
     * A leaf of the suite: its name in the runner and the suite method it calls. The result it is
     * handed is ignored: a scenario's outcome is what its steps log.
     */
    class TestInner : public CppUnit::TestLeaf {
    public:
        using Function = std::function<void(TestSuiteEx&)>;
        TestInner(std::string testName, Function body, TestSuiteEx& owner)
            : name(std::move(testName)), function(std::move(body)), suite(&owner)
        {
        }
        void run(CppUnit::TestResult*) override
        {
            if (function) function(*suite);
        }
        std::string getName() const override { return name; }

    protected:
        std::string name;
        Function function;
        TestSuiteEx* suite;  ///< the owning suite (not owned)
    };

protected:
    /// Adds a leaf calling `body` with this suite.
    void addInner(const std::string& testName, TestInner::Function body);
    /// Adds the registry's instance of the named suite as a child (an empty child when it cannot be made).
    void addSubSuite(const std::string& suiteName);

    mutable bool canRebuild = true;  ///< false while rebuilding or while a child is being fetched by index

private:
    bool dynamic = false;
};

OBJECT_FACTORY_BASE_NAME(TestSuiteEx, "class TestSuiteEx");

/**
 * Every registered suite by name and the root of the tree the runner window shows. Suites are
 * made on first use (the root is filled the first time the runner lists it) and live until exit.
 *
 * Owns: the root, which owns the top-level suites, which own their sub-suites. `createdSuites`
 * only points into that tree.
 */
class TestSuiteRegistry {
public:
    static TestSuiteRegistry& instance();

    /// Registers a suite's creator; a nested suite's name is kept off the top level. False for a taken name.
    static bool registerSuite(const std::string& name, ObjectFactory<TestSuiteEx>::Creator creator, bool nested);

    /// The created suite of that name, else a new one from the factory (none for an unknown name).
    TestSuiteEx* getSuite(const std::string& name);
    /// The created suite whose name is the test's name, or none.
    TestSuiteEx* findSuite(const CppUnit::Test* test) const;
    /// Fills the root once with the registered suites that are nested nowhere, in name order. Always false.
    bool buildRoot();
    CppUnit::TestSuite& root() { return rootSuite; }
    bool isNested(const std::string& name) const { return nestedNames.count(name) != 0; }

    /// Forgets every made suite (tests: the next buildRoot makes them again).
    void reset();

    ~TestSuiteRegistry();

private:
    TestSuiteRegistry() = default;
    std::set<std::string> nestedNames;
    std::map<std::string, TestSuiteEx*> createdSuites;  ///< not owning
    CppUnit::TestSuite rootSuite{""};
};

/**
 * Makes a suite of class S: its name given, its children added by its rebuildTests. The creators
 * the registry keeps are these.
 */
template <class S>
TestSuiteEx* CreateTestSuite()
{
    S* suite = new S();
    suite->rebuildTests();
    return suite;
}

/**
 * Resolves a path of names from the root ("TestsForUnits/CreateAllUnits/createUnitsMain"; the
 * root's children first), building the root when needed; "#n" names a node's child n when none
 * has that name ("TestsForUnits/UnitCannonsTest_Shoot/#0"). Null when a name is not found.
 */
CppUnit::Test* FindTestByPath(const std::string& path);
/// The nodes along such a path, outermost first; empty when a name is not found.
std::vector<CppUnit::Test*> ResolveTestPath(const std::string& path);
