/** @file AutoTestInstall.cpp The in-game tests' place in the game. */
#include "debug/autotest/AutoTestInstall.h"

#include "app/dev/AutoTests.h"
#include "debug/autotest/AuditFixtures.h"
#include "debug/autotest/GUITestRunner.h"
#include "debug/autotest/ObjectRepository.h"
#include "debug/autotest/SuiteCommandLine.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/support/SupportOrderHooks.h"

#include <cppunit/TestSuite.h>
#include <cppunit/extensions/TestFactoryRegistry.h>

namespace autotests {
void RegisterFileSystemAudit();
void RegisterTextureAudit();
void RegisterUnitAudit();
void RegisterDescriptionAudit();
void RegisterHouseSoldierScene();
void RegisterHouseAudit();

void RegisterAuditFixtures()
{
    static bool done = false;
    if (done) return;
    done = true;
    RegisterFileSystemAudit();
    RegisterTextureAudit();
    RegisterUnitAudit();
    RegisterDescriptionAudit();
    RegisterHouseSoldierScene();
    RegisterHouseAudit();
}
/// The audits by their registries' names, in the order they register; the strategic layer registers the last.
constexpr const char* kAuditNames[] = {"AutoTestFileSystem", "AutoTestGraphics_Textures", "AutoTestHouses",
                                       "AutoTestSoldiersArtillery", "AutoTestHouseSoldiers", "AutoTestUnits",
                                       "SLPersonSendingAutoTest"};

CppUnit::Test* MakeAuditOrSuiteTest(const std::string& testName)
{
    if (testName != "All") return MakeSuiteTest(testName);
    // Each audit registers under its own name alone; the whole run gathers them, so that one start
    // audits everything.
    auto* all = new CppUnit::TestSuite("All Tests");
    for (const char* name : kAuditNames) all->addTest(CppUnit::TestFactoryRegistry::getRegistry(name).makeTest());
    return all;
}
}  // namespace autotests

namespace {

/// The support calls' answers, and a runner window for Ctrl+F11.
class TestRunnerOrderHooks : public SupportOrderHooks {
public:
    void openTestRunner() override { OpenTestRunner(); }
};

}  // namespace

void InstallAutoTests()
{
    autotests::RegisterAuditFixtures();
    autotests::RegisterSuiteVariables();
    devtests::SetAutoTestMaker(&autotests::MakeAuditOrSuiteTest);
    InstallRepositoryCleaners();
    static TestRunnerOrderHooks hooks;
    OrderHooks::install(&hooks);
    CTacticLevel::destroyedHook() = &ReleaseTestRunners;
}
