/** @file AutoTests.cpp The test runner of the automatic test start and the engine's own in-game suite. */
#include "app/dev/AutoTests.h"

#include "core/diag/LogStream.h"
#include "engine/script/ScriptManager.h"
#include "engine/vfs/VFSManager.h"
#include "platform/Files.h"

#include <cppunit/TestResultCollector.h>
#include <cppunit/TextOutputter.h>
#include <cppunit/extensions/HelperMacros.h>
#include <cppunit/extensions/TestFactoryRegistry.h>
#include <cppunit/ui/text/TextTestRunner.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace devtests {

namespace {

AutoTestHost* g_autoTestHost = nullptr;

AutoTestMaker& autoTestMaker()
{
    static AutoTestMaker maker;
    return maker;
}

constexpr const char* kAutoTestFolder = "../AutoTests/";

/// Clears the host pointer on every way out of the run.
struct AutoTestHostScope {
    explicit AutoTestHostScope(AutoTestHost& host) { g_autoTestHost = &host; }
    ~AutoTestHostScope() { g_autoTestHost = nullptr; }
    AutoTestHostScope(const AutoTestHostScope&) = delete;
    AutoTestHostScope& operator=(const AutoTestHostScope&) = delete;
};

}  // namespace

/**
 * Checks of the running engine: the file system is mounted, the script manager runs Lua, and
 * the game draws frames. The game suites of the later subsystems register beside it.
 */
class EngineRunningTest : public CppUnit::TestFixture {
    CPPUNIT_TEST_SUITE(EngineRunningTest);
    CPPUNIT_TEST(fileSystemIsMounted);
    CPPUNIT_TEST(scriptManagerRunsLua);
    CPPUNIT_TEST(framesAreDrawn);
    CPPUNIT_TEST(noFailureIsForced);
    CPPUNIT_TEST_SUITE_END();

public:
    void fileSystemIsMounted()
    {
        VFS::VFSManager* vfs = VFS::VFSManager::getInstance();
        CPPUNIT_ASSERT_MESSAGE("no file system", vfs != nullptr);
        CPPUNIT_ASSERT_MESSAGE("the file system holds no file", !vfs->getFilesByName().empty());
    }

    void scriptManagerRunsLua()
    {
        ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance();
        CPPUNIT_ASSERT_MESSAGE("no script manager", scripts != nullptr);
        CPPUNIT_ASSERT_EQUAL(0, scripts->doString("autotest_probe_value = 6 * 7"));
        LuaPlus::LuaObject value = scripts->getGlobal("autotest_probe_value");
        CPPUNIT_ASSERT(value.isNumber());
        CPPUNIT_ASSERT_EQUAL(42.0, value.getNumber());
        scripts->doString("autotest_probe_value = nil");
    }

    void framesAreDrawn()
    {
        AutoTestHost* host = CurrentAutoTestHost();
        CPPUNIT_ASSERT_MESSAGE("the suite runs outside a game", host != nullptr);
        const uint64_t before = host->framesDrawn();
        CPPUNIT_ASSERT_MESSAGE("a frame could not be drawn", host->drawFrame());
        CPPUNIT_ASSERT(host->framesDrawn() > before);
    }

    void noFailureIsForced()
    {
        CPPUNIT_ASSERT_MESSAGE(std::string("failure forced by ") + kForceFailureVariable,
                               std::getenv(kForceFailureVariable) == nullptr);
    }
};

CPPUNIT_TEST_SUITE_REGISTRATION(EngineRunningTest);
CPPUNIT_TEST_SUITE_NAMED_REGISTRATION(EngineRunningTest, "EngineRunning");

std::string RegistryNameOf(const std::string& testName) { return testName == "All" ? "All Tests" : testName; }

std::string LogFileOf(const std::string& testName, const std::string& additionalName)
{
    // The names come from the command line: a separator in them (a scenario's path) must not lead
    // the report out of its folder.
    std::string name = testName + additionalName;
    for (char& c : name)
        if (c == '/' || c == '\\') c = '_';
    return std::string(kAutoTestFolder) + name + ".log";
}

AutoTestHost* CurrentAutoTestHost() { return g_autoTestHost; }

void SetAutoTestMaker(AutoTestMaker maker) { autoTestMaker() = std::move(maker); }

// Defined beside the interface's suite: calling it keeps that file's registrations in the linked game.
void linkInterfaceAutoTests();

int RunAutoTests(const std::string& testName, const std::string& additionalName, AutoTestHost& host)
{
    const AutoTestHostScope scope(host);
    linkInterfaceAutoTests();
    CppUnit::Test* test = autoTestMaker() ? autoTestMaker()(testName) : nullptr;
    if (!test) test = CppUnit::TestFactoryRegistry::getRegistry(RegistryNameOf(testName)).makeTest();
    if (!plat::directoryExists(kAutoTestFolder)) plat::createDirectory(kAutoTestFolder);
    // The exact name, not one matched without case: "All" and "all" are different runs.
    std::ofstream log(LogFileOf(testName, additionalName), std::ios::out | std::ios::trunc);
    if (test->countTestCases() == 0) {
        delete test;
        const std::string text = "CBrenmoor::RunAutoTests: no test is named \"" + testName + "\"";
        std::ostream& entry = OCC::LogStream::beginEntry("ERROR");
        entry << text;
        OCC::LogStream::endl(entry);
        log << text << "\n";
        std::printf("%s\n", text.c_str());
        return 1;
    }
    CppUnit::TextTestRunner runner(nullptr);
    runner.addTest(test);
    runner.setOutputter(new CppUnit::TextOutputter(&runner.result(), log));
    const bool waitForKey = ::isatty(STDIN_FILENO) == 1;
    const bool passed = runner.run("", waitForKey, true, true);
    log.flush();
    if (!log) {
        // The verdict still stands; only the report is lost.
        std::ostream& entry = OCC::LogStream::beginEntry("ERROR");
        entry << "CBrenmoor::RunAutoTests: the report \"" << LogFileOf(testName, additionalName) << "\" could not be written";
        OCC::LogStream::endl(entry);
    }
    log.close();
    return passed ? 0 : 1;
}

}  // namespace devtests
