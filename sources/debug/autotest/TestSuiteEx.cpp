/** @file TestSuiteEx.cpp The suite tree of the in-game tests and its registry. */
#include "debug/autotest/TestSuiteEx.h"

#include <vector>

void TestSuiteEx::rebuildTests()
{
    canRebuild = false;
    deleteContents();
    canRebuild = true;
}

int TestSuiteEx::getChildTestCount() const
{
    // The list of a dynamic suite follows the game, so each count makes it again.
    if (dynamic && canRebuild) const_cast<TestSuiteEx*>(this)->rebuildTests();
    return CppUnit::TestSuite::getChildTestCount();
}

CppUnit::Test* TestSuiteEx::getChildTestAt(int index) const
{
    // The index check counts the children; that count must not rebuild the list under the caller.
    const bool could = canRebuild;
    canRebuild = false;
    CppUnit::Test* child = nullptr;
    if (index >= 0 && index < CppUnit::TestSuite::getChildTestCount()) child = doGetChildTestAt(index);
    canRebuild = could;
    return child;
}

void TestSuiteEx::addInner(const std::string& testName, TestInner::Function body)
{
    addTest(new TestInner(testName, std::move(body), *this));
}

void TestSuiteEx::addSubSuite(const std::string& suiteName)
{
    addTest(TestSuiteRegistry::instance().getSuite(suiteName));
}

TestSuiteRegistry& TestSuiteRegistry::instance()
{
    static TestSuiteRegistry registry;
    return registry;
}

namespace {

/// Every test below the node (the node left out), walked without letting dynamic suites rebuild.
void collectBelow(const CppUnit::TestSuite& node, std::set<const CppUnit::Test*>& out)
{
    for (const CppUnit::Test* child : node.getTests()) {
        if (!child || !out.insert(child).second) continue;
        if (const auto* suite = dynamic_cast<const CppUnit::TestSuite*>(child)) collectBelow(*suite, out);
    }
}

}  // namespace

TestSuiteRegistry::~TestSuiteRegistry()
{
    reset();
    nestedNames.clear();
}

bool TestSuiteRegistry::registerSuite(const std::string& name, ObjectFactory<TestSuiteEx>::Creator creator, bool nested)
{
    if (!ObjectFactory<TestSuiteEx>::registerClass(creator, name)) return false;
    if (nested) instance().nestedNames.insert(name);
    return true;
}

TestSuiteEx* TestSuiteRegistry::getSuite(const std::string& name)
{
    auto it = createdSuites.find(name);
    if (it != createdSuites.end()) return it->second;
    TestSuiteEx* suite = ObjectFactory<TestSuiteEx>::createObject(name);
    createdSuites[name] = suite;
    return suite;
}

TestSuiteEx* TestSuiteRegistry::findSuite(const CppUnit::Test* test) const
{
    if (!test) return nullptr;
    auto it = createdSuites.find(test->getName());
    return it == createdSuites.end() ? nullptr : it->second;
}

bool TestSuiteRegistry::buildRoot()
{
    if (rootSuite.getChildTestCount() > 0) return false;
    std::vector<std::string> keys;
    ObjectFactory<TestSuiteEx>::getRegisteredKeys(keys);
    for (const std::string& key : keys)
        if (!isNested(key)) rootSuite.addTest(getSuite(key));
    return false;
}

void TestSuiteRegistry::reset()
{
    // A suite made but never put into the tree (asked for by name before its parent was made, or
    // never given one) is owned by nobody else: it goes here with the tree.
    std::set<const CppUnit::Test*> inTree;
    collectBelow(rootSuite, inTree);
    std::set<const CppUnit::Test*> belowOrphans;
    for (const auto& [name, suite] : createdSuites)
        if (suite && !inTree.count(suite)) collectBelow(*suite, belowOrphans);
    for (const auto& [name, suite] : createdSuites)
        if (suite && !inTree.count(suite) && !belowOrphans.count(suite)) delete suite;
    rootSuite.deleteContents();
    createdSuites.clear();
}

std::vector<CppUnit::Test*> ResolveTestPath(const std::string& path)
{
    TestSuiteRegistry& registry = TestSuiteRegistry::instance();
    registry.buildRoot();
    std::vector<CppUnit::Test*> nodes;
    CppUnit::Test* node = &registry.root();
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        CppUnit::Test* found = nullptr;
        const int count = node->getChildTestCount();
        for (int i = 0; i < count && !found; ++i) {
            CppUnit::Test* child = node->getChildTestAt(i);
            if (child && child->getName() == name) found = child;
        }
        // "#n" is the node's child n when no child has that name: the lists that follow the game
        // (a unit's animations, its cannons) name their tests after what the game made.
        if (!found && name.size() > 1 && name[0] == '#' && name.find_first_not_of("0123456789", 1) == std::string::npos &&
            name.size() < 10) {
            const int index = std::stoi(name.substr(1));
            if (index < count) found = node->getChildTestAt(index);
        }
        if (!found) return {};
        nodes.push_back(found);
        node = found;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return nodes;
}

CppUnit::Test* FindTestByPath(const std::string& path)
{
    const std::vector<CppUnit::Test*> nodes = ResolveTestPath(path);
    return nodes.empty() ? nullptr : nodes.back();
}
