/** @file SuiteCommandLine.cpp The in-game scenario suites run from the command line: "Suite:" and the paths of tests. */
#include "debug/autotest/SuiteCommandLine.h"

#include "app/CBrenmoor.h"
#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "debug/autotest/AuditFixtures.h"
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/TestSuiteEx.h"
#include "engine/command/CommonCmdQueueManager.h"
#include "frontend/dialogs/MsgBoxHT.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"

#include <cppunit/TestAssert.h>
#include <cppunit/TestCase.h>
#include <cppunit/TestResult.h>
#include <cppunit/TestSuite.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace {

constexpr int kDrawEvery = 10;

CVar* stepBudget()
{
    static CVar* budget = CVar_Register("d_testSuiteSteps", CVAR_INT, "3000", 32,
                                        "game steps a scenario run from the command line may take to finish its queues");
    return budget;
}

CVar* suiteMap()
{
    static CVar* map = CVar_Register("d_testSuiteMap", CVAR_STRING, "!small_map.mpa", 32,
                                     "the test map a scenario run from the command line starts a battle on when none runs");
    return map;
}

CVar* suiteEditor()
{
    static CVar* editor = CVar_Register("d_testSuiteEditor", CVAR_BOOL, "false", 32,
                                        "a scenario run from the command line starts the map editor on the test map, not a battle");
    return editor;
}

CVar* suiteSelection()
{
    static CVar* selection =
        CVar_Register("d_testSuiteSelect", CVAR_STRING, "", 32,
                      "the unit templates a scenario run from the command line makes for the local player and selects, "
                      "before a leaf, when the player has nothing selected (the runner's user selects by hand)");
    return selection;
}

std::optional<autotests::LeafProbe>& pendingProbe()
{
    static std::optional<autotests::LeafProbe> probe;
    return probe;
}

bool& probeWanted()
{
    static bool wanted = false;
    return wanted;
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

/// The ERROR entries logged while it lives.
class ErrorWatch : public OCC::LogStream::Observer {
public:
    ErrorWatch() { OCC::LogStream::addObserver(this); }
    ~ErrorWatch() override { OCC::LogStream::removeObserver(this); }
    ErrorWatch(const ErrorWatch&) = delete;
    ErrorWatch& operator=(const ErrorWatch&) = delete;
    void onLogEntry(const std::string& level, const std::string& text) override
    {
        if (level == "ERROR") errors.push_back(text);
    }
    std::vector<std::string> errors;
};

bool expected(const std::string& text, const std::vector<std::string>& prefixes)
{
    for (const std::string& prefix : prefixes)
        if (text.rfind(prefix, 0) == 0) return true;
    return false;
}

/// The game's boxes (a briefing, a result) pause the battle: a run from the command line reads them away.
void closeBoxes()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (app && app->IsModalOverlayActive())
        if (MsgBoxHT* boxes = MsgBoxHT::getInstance()) boxes->clear();
}

/// The scenarios act on a battle: without one, the test map's starts, as the menu starts a map.
void ensureBattle(int budget)
{
    CBrenmoor* app = CBrenmoor::getInstance();
    if (!app || dynamic_cast<CTacticLevel*>(app->GetTacticLevel())) return;
    const std::string map = suiteMap()->getString();
    // The house scenarios place houses, which only the editor may do.
    if (suiteEditor()->getBool()) {
        app->StartEditor(map);
        CPPUNIT_ASSERT_MESSAGE("the editor did not start on \"" + map + "\"", dynamic_cast<CTacticLevel*>(app->GetTacticLevel()) != nullptr);
        for (int i = 0; i < kDrawEvery; ++i)
            if (!autotests::RunGameFrames(1, i == 0 ? 1 : 0)) break;
        return;
    }
    app->SetGameMode(GameMode::MenuMission);
    CPPUNIT_ASSERT_MESSAGE("the test map \"" + map + "\" did not start", app->StartTacticLevel(map, true));
    auto* level = dynamic_cast<CTacticLevel*>(app->GetTacticLevel());
    CPPUNIT_ASSERT(level != nullptr);
    for (int i = 0; i < budget && level->isStartPending(); ++i) {
        closeBoxes();
        if (!autotests::RunGameFrames(1, i % kDrawEvery == 0 ? 1 : 0)) break;
    }
    CPPUNIT_ASSERT_MESSAGE("the battle on \"" + map + "\" did not start", !level->isStartPending());
    app->SetGameSpeed(1);
}


/**
 * The suites of the leaves run so far in one start, outermost first, as the runner window keeps
 * them: a leaf cleans up the suites the one before it leaves, and its own innermost suite, before
 * it runs; the last leaf closes them all.
 */
struct LeafChain {
    std::vector<TestSuiteEx*> activeSuites;

    /// The suites along the leaf's path (the leaf left out), outermost first.
    static std::vector<TestSuiteEx*> suitesOf(const std::string& path)
    {
        std::vector<TestSuiteEx*> suites;
        const std::vector<CppUnit::Test*> nodes = ResolveTestPath(path);
        for (size_t j = 0; j + 1 < nodes.size(); ++j)
            if (TestSuiteEx* suite = TestSuiteRegistry::instance().findSuite(nodes[j])) suites.push_back(suite);
        return suites;
    }

    void enter(const std::string& path)
    {
        const std::vector<TestSuiteEx*> next = suitesOf(path);
        if (!activeSuites.empty()) {
            const size_t m = std::min(activeSuites.size(), next.size());
            size_t k = m == 0 ? 0 : m - 1;
            for (size_t i = 0; i + 1 < m; ++i)
                if (activeSuites[i] != next[i]) {
                    k = i;
                    break;
                }
            for (size_t j = activeSuites.size(); j-- > k;) activeSuites[j]->cleanUp();
        }
        activeSuites = next;
    }

    void close()
    {
        for (size_t j = activeSuites.size(); j-- > 0;) activeSuites[j]->cleanUp();
        activeSuites.clear();
        ObjectRepository::instance().cleanAll(false);
    }
};

/**
 * One scenario as a test: the leaf runs as the runner window would run it, then the game plays
 * until the queues the leaf made are done and its probe is satisfied, within a budget of game
 * steps (never of wall time). The last leaf of a start cleans up the suites of the start.
 */
class SuiteLeafTest : public CppUnit::TestCase {
public:
    SuiteLeafTest(const std::string& testName, std::string leafPath, int steps, std::shared_ptr<LeafChain> leafChain, bool lastLeaf)
        : CppUnit::TestCase(testName), path(std::move(leafPath)), budget(steps), chain(std::move(leafChain)), last(lastLeaf)
    {
    }

    void runTest() override
    {
        // A leaf that fails early still leaves the start's suites clean when it is the last.
        struct Closer {
            SuiteLeafTest& test;
            ~Closer()
            {
                if (test.last) test.chain->close();
            }
        } closer{*this};
        // The frame limiter off: the run takes the game steps it needs, not their time.
        struct FastFrames {
            bool before = cvars::d_grPerf->getBool();
            FastFrames() { cvars::d_grPerf->setInt(1); }
            ~FastFrames() { cvars::d_grPerf->setInt(before ? 1 : 0); }
        } fast;
        ensureBattle(budget);
        // The clean-ups first: they may change what a list that follows the game holds, and the
        // leaf must be looked up in the list as it stands when it runs.
        chain->enter(path);
        CppUnit::Test* leaf = FindTestByPath(path);
        CPPUNIT_ASSERT_MESSAGE("no test at \"" + path + "\"", leaf != nullptr);
        CPPUNIT_ASSERT_MESSAGE("\"" + path + "\" is a suite, not a test", leaf->getChildTestCount() == 0);
        const std::set<std::string> before = queueNames();
        ErrorWatch watch;
        pendingProbe().reset();
        probeWanted() = true;
        CppUnit::TestResult ignored;
        leaf->run(&ignored);
        probeWanted() = false;
        const std::optional<autotests::LeafProbe> probe = pendingProbe();
        pendingProbe().reset();
        const auto probeDone = [&probe] { return !probe || !probe->done || probe->done(); };
        int steps = 0;
        bool satisfied = probeDone();
        while ((newQueuesLeft(before) > 0 || !satisfied) && steps < budget) {
            closeBoxes();
            // Every step updated, every tenth drawn: the scenarios' screenshots and the window stay live at a tenth of the cost.
            if (!autotests::RunGameFrames(1, steps % kDrawEvery == 0 ? 1 : 0)) break;
            ++steps;
            satisfied = probeDone();
        }
        const size_t left = newQueuesLeft(before);
        const std::string fault = probe && probe->verdict ? probe->verdict() : std::string();
        std::printf("%s: %d game steps%s\n", path.c_str(), steps, fault.empty() ? "" : (", " + fault).c_str());
        std::fflush(stdout);
        CPPUNIT_ASSERT_MESSAGE("\"" + path + "\" did not finish its queues within " + std::to_string(budget) + " game steps",
                               left == 0);
        CPPUNIT_ASSERT_MESSAGE("\"" + path + "\" did not reach what it checks within " + std::to_string(budget) + " game steps" +
                                   (fault.empty() ? std::string() : ": " + fault),
                               satisfied);
        CPPUNIT_ASSERT_MESSAGE("\"" + path + "\": " + fault, fault.empty());
        for (const std::string& error : watch.errors)
            CPPUNIT_ASSERT_MESSAGE("\"" + path + "\" logged an ERROR: " + error,
                                   probe && expected(error, probe->expectedErrors));
    }

private:
    std::string path;
    int budget;
    std::shared_ptr<LeafChain> chain;
    bool last;
};

}  // namespace

namespace autotests {

void SetLeafProbe(LeafProbe probe)
{
    if (probeWanted()) pendingProbe() = std::move(probe);
}

bool ProbeWanted() { return probeWanted(); }

void SelectForLeaf()
{
    CBrenmoor* app = CBrenmoor::getInstance();
    auto* battle = app ? dynamic_cast<CTacticLevel*>(app->GetTacticLevel()) : nullptr;
    TLUnitManager* units = TLUnitManager::getInstance();
    std::istringstream templates(suiteSelection()->getString());
    if (!probeWanted() || !battle || !units || templates.str().empty()) return;
    const int me = battle->getMyPlayerId();
    CTLSelect* selection = battle->getSelection(me);
    if (!selection || selection->hasSelection()) return;
    CLandscape* land = battle->getLandscape();
    const float tile = land ? land->tileSize() : 0.0f;
    Vector3 at(land ? float(land->cellColumns()) * tile * 0.5f : 0.0f, 0.0f, land ? -float(land->cellRows()) * tile * 0.5f : 0.0f);
    for (std::string name; templates >> name; at.x += 100.0f) {
        // A template that makes no squad logs the manager's ERROR, which fails the leaf.
        TLBaseSquad* squad = units->createSquad(name, me, false);
        if (!squad) continue;
        if (land) at.y = land->GetHeight(at);
        squad->placeAt(at);
        selection->addSquad(squad);
    }
}

void RegisterSuiteVariables()
{
    (void)stepBudget();
    (void)suiteMap();
    (void)suiteEditor();
    (void)suiteSelection();
}

CppUnit::Test* MakeSuiteTest(const std::string& testName)
{
    if (testName.rfind(kSuitePrefix, 0) != 0) return nullptr;
    const int budget = std::max(1, stepBudget()->getInt());
    (void)suiteMap();
    const std::string list = testName.substr(std::string(kSuitePrefix).size());
    std::vector<std::string> paths;
    for (size_t start = 0;;) {
        const size_t comma = list.find(kSuiteSeparator, start);
        paths.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    auto chain = std::make_shared<LeafChain>();
    if (paths.size() == 1) return new SuiteLeafTest(testName, paths.front(), budget, chain, true);
    // Several scenarios in one start: each a test of its own name, run in the order given, the
    // suites between them cleaned up as the runner window cleans them.
    auto* suite = new CppUnit::TestSuite(testName);
    for (size_t i = 0; i < paths.size(); ++i)
        suite->addTest(new SuiteLeafTest(std::string(kSuitePrefix) + paths[i], paths[i], budget, chain, i + 1 == paths.size()));
    return suite;
}

}  // namespace autotests
