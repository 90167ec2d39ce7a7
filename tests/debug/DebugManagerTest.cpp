// The debug visualisers' host: the registry it builds from, switching by name from Lua, drawing while paused, and the
// console text that arrives on the debug pipe.
#include "debug/DebugToolsInstall.h"
#include "debug/visualisers/DebugManager.h"
#include "engine/command/AbstractCommand.h"
#include "engine/script/ScriptManager.h"
#include "support/LogCapture.h"
#include "support/SocketFolder.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <map>
#include <string>
#include <thread>
#include <vector>

using debugvis::DebugManager;
using ScriptMgr::ScriptManager;

namespace {

/// A script manager and a manager built on it, gone with the test.
struct ManagerFixture : ::testing::Test {
    // Made before SetUp runs and destroyed after TearDown, so the Lua state is there for the
    // manager's whole life.
    ScriptManager scripts;
    DebugManager* manager = nullptr;
    bool paused = false;
    void SetUp() override
    {
        ASSERT_TRUE(DebugVisualizersRegistered());
        // Drops an instance left by an earlier test, so getInstance builds a new one with its
        // switches in their starting state.
        DebugManager::destroy();
        manager = &DebugManager::getInstance();
        // The query reads the fixture's field through this, so a test pauses the game by setting
        // paused. TearDown destroys the manager before the fixture goes, so the captured pointer
        // stays good.
        manager->setPauseQuery([this] { return paused; });
    }
    void TearDown() override { DebugManager::destroy(); }
    // Gives 0 when the chunk ran and non-zero when it raised an error or was refused; the tests
    // tell the two apart by this alone.
    int run(const std::string& lua) { return scripts.doString(lua.c_str()); }
    // A global that was never set is nil, which lua_tonumber turns into 0.0. The tests use that to
    // show that a text did not run, so the values they assign are non-zero.
    double number(const char* global)
    {
        lua_getglobal(scripts.getState(), global);
        const double value = lua_tonumber(scripts.getState(), -1);
        lua_pop(scripts.getState(), 1);
        return value;
    }
};

/// Records the flag changes a visualiser is told of.
struct FlagProbe : DebugVisualizer {
    FlagProbe() : DebugVisualizer("Probe") {}
    void draw() override {}
    // Keeps the arguments as they came and in call order, so a test can compare the whole history
    // at once.
    void onFlagChanged(unsigned mask, bool on) override { calls.push_back({mask, on}); }
    std::vector<std::pair<unsigned, bool>> calls;
};

}  // namespace

TEST_F(ManagerFixture, HoldsOneDisabledInstanceOfEveryRegisteredNameInByteOrder)
{
    std::vector<std::string> registered;
    ObjectFactory<DebugVisualizer>::getRegisteredKeys(registered);
    // The watchers start with every bit clear, the panels with flag value 2 but three.
    const std::map<std::string, unsigned> names = {
        {"BridgeLocators", 2},   {"CheckTargets", 0},       {"CommonCmdQueueWatch", 0},  {"DistanceIndicator", 2},
        {"EmptyQueueListener", 0}, {"HouseLocators", 2},    {"HousePanel", 2},           {"KeyAreasParams", 2},
        {"LogAllCommands", 0},   {"ManAnimationPanel", 0},  {"ManAttackListener", 0},    {"MiscPanel", 2},
        {"SoundBuffersWatcher", 0}, {"SplinePanel", 2},     {"TankCurGoPos", 2},         {"UnitCommandsVis", 0},
        {"UnitDeltaAngle", 0},   {"UnitPanel", 2},          {"WatchFormation", 0},       {"WatchFormationMoveTo", 0},
        {"WatchFormationMoveToPanel", 0}};
    // Filled in the container's own order and compared as a sequence below, so a wrong order fails
    // as well as a missing name.
    std::vector<std::string> held;
    for (const auto& entry : manager->visualizers()) {
        held.push_back(entry.first);
        ASSERT_NE(entry.second, nullptr) << entry.first;
        EXPECT_EQ(entry.second->getName(), entry.first);
    }
    // The map sorts its keys by std::string's byte comparison, which makes this list the expected
    // order however the table above is written.
    std::vector<std::string> want;
    for (const auto& entry : names) want.push_back(entry.first);
    EXPECT_EQ(registered, want);
    EXPECT_EQ(held, registered);
    for (const auto& entry : names) {
        const DebugVisualizer* visualizer = manager->find(entry.first);
        ASSERT_NE(visualizer, nullptr) << entry.first;
        EXPECT_EQ(visualizer->flags, entry.second) << entry.first;
    }
    // A second registration of a name is refused and the first creator stays.
    LogCapture log;
    // The refused creator would make an object named "Probe", so the name read from the made
    // object below shows which creator is in use.
    EXPECT_FALSE(ObjectFactory<DebugVisualizer>::registerClass(&createDebugVisualizer<FlagProbe>, "WatchFormation"));
    EXPECT_TRUE(log.contains("WatchFormation", "ERROR"));
    // createObject hands back an object of its own, apart from the manager's instance, and the
    // caller has to free it.
    std::unique_ptr<DebugVisualizer> made(ObjectFactory<DebugVisualizer>::createObject("WatchFormation"));
    EXPECT_EQ(made->getName(), "WatchFormation");
    EXPECT_EQ(ObjectFactory<DebugVisualizer>::createObject("NoSuchVisualiser"), nullptr);
}

TEST(DebugVisualizerFlags, OnlyAChangeOfTheWordCallsBackWithTheGivenMaskAndBoolean)
{
    FlagProbe probe;
    probe.setFlag(DebugVisualizer::FLAG_ENABLED, true);
    probe.setFlag(DebugVisualizer::FLAG_ENABLED, true);   // already set
    probe.setFlag(DebugVisualizer::FLAG_DRAW_PAUSED, false);  // already clear
    probe.setFlag(DebugVisualizer::FLAG_ENABLED | DebugVisualizer::FLAG_DRAW_PAUSED, true);
    // The word goes 0 to 1, stays 1 twice, then goes 1 to 3. The last call reports the whole mask
    // 3, although bit 1 was already set, so a receiver can't read the mask as the bits that
    // changed.
    const std::vector<std::pair<unsigned, bool>> want = {{1u, true}, {3u, true}};
    EXPECT_EQ(probe.calls, want);
    EXPECT_EQ(probe.flags, 3u);
}

TEST_F(ManagerFixture, TheLuaSwitchTakesTheExactNameAndABoolean)
{
    const DebugVisualizer* watcher = manager->find("WatchFormation");
    ASSERT_NE(watcher, nullptr);
    EXPECT_EQ(run("dbx_enable_dbgvis('WatchFormation', true)"), 0);
    EXPECT_TRUE(watcher->hasFlag(DebugVisualizer::FLAG_ENABLED));
    // An unknown name is no script error: both calls return and the chunk ends with 0. Only
    // arguments of the wrong type, tried below, make it fail.
    EXPECT_EQ(run("dbx_enable_dbgvis('watchformation', false) dbx_enable_dbgvis('NoSuch', false)"), 0);
    EXPECT_TRUE(watcher->hasFlag(DebugVisualizer::FLAG_ENABLED)) << "another letter case names nothing";
    LogCapture log;
    EXPECT_NE(run("dbx_enable_dbgvis('WatchFormation', 1)"), 0);
    EXPECT_TRUE(log.contains("bad argument")) << "argument 2 must be a boolean";
    EXPECT_NE(run("dbx_enable_dbgvis({}, false)"), 0);
    EXPECT_TRUE(watcher->hasFlag(DebugVisualizer::FLAG_ENABLED));
    EXPECT_EQ(run("dbx_enable_dbgvis('WatchFormation', false)"), 0);
    EXPECT_FALSE(watcher->hasFlag(DebugVisualizer::FLAG_ENABLED));
    // Gone with the manager: a script cannot reach a host that is no more.
    DebugManager::destroy();
    // Lua's assert raises an error if the global is still there, which would make run return
    // non-zero. TearDown then calls destroy a second time, with no instance left.
    EXPECT_EQ(run("assert(dbx_enable_dbgvis == nil)"), 0);
}

TEST_F(ManagerFixture, WhilePausedOnlyVisualisersThatAskForItDraw)
{
    // LogAllCommands writes its separator line on every draw.
    manager->enableDebugVisualizer("LogAllCommands", true);
    // Each call opens a capture of its own, so a line logged by an earlier frame can't count for
    // this one.
    const auto draws = [&] {
        LogCapture log;
        manager->updateVisualizers();
        return log.contains("DbgVisType#LogAllCommands");
    };
    EXPECT_TRUE(draws());
    paused = true;
    EXPECT_FALSE(draws());
    // Drawing while paused takes both flags: the visualiser was enabled above, and this adds the
    // second one without touching the first.
    manager->find("LogAllCommands")->setFlag(DebugVisualizer::FLAG_DRAW_PAUSED, true);
    EXPECT_TRUE(draws());
    manager->find("LogAllCommands")->setFlag(DebugVisualizer::FLAG_DRAW_PAUSED, false);
    paused = false;
    EXPECT_TRUE(draws());
    manager->enableDebugVisualizer("LogAllCommands", false);
    EXPECT_FALSE(draws());
}

namespace tallytest {
/// A command done as soon as it is updated, and one that never is.
struct Step : AbstractCommand {
    const char* getType() const override { return "Step"; }
};
struct Wait : AbstractCommand {
    const char* getType() const override { return "Wait"; }
    // A result of 0 means not finished, so the command stays in the queue until clear lets it go.
    int update() override { return 0; }
};
}  // namespace tallytest

TEST_F(ManagerFixture, LogAllCommandsCountsTheCommandsStartedAndLetGoSinceTheLastFrame)
{
    using tallytest::Step;
    using tallytest::Wait;
    // The fields of each of its lines, after the header.
    const auto frame = [&] {
        LogCapture log;
        manager->updateVisualizers();
        std::vector<std::string> lines;
        // Cuts off what stands before the first field, so the comparisons don't depend on the
        // header. A matching line must hold "CommandType#", or substr throws.
        for (const LogCapture::Entry& e : log.entries())
            if (e.text.find("DbgVisType#LogAllCommands") != std::string::npos) lines.push_back(e.text.substr(e.text.find("CommandType#")));
        return lines;
    };
    AbstractCmdQueue queue(nullptr);
    queue.addCommand(new Step);
    // This Step starts and ends before the visualiser is switched on, so it must not show in the
    // first frame.
    queue.update();
    manager->enableDebugVisualizer("LogAllCommands", true);
    EXPECT_EQ(frame(), std::vector<std::string>{"CommandType#---"}) << "what ran while it was off is not counted";

    queue.addCommand(new Step);
    queue.addCommand(new Step);
    queue.addCommand(new Wait);
    queue.update();
    // Lines above the "---" count commands started, lines below it those let go. One update runs
    // both Steps to their end and starts Wait: two Steps and one Wait above, two Steps below, as
    // Wait is still running.
    EXPECT_EQ(frame(), (std::vector<std::string>{"CommandType#Step\tCommandsCount#2", "CommandType#Wait\tCommandsCount#1",
                                                 "CommandType#---", "CommandType#Step\tCommandsCount#2"}));
    queue.update();  // the running one is neither started again nor let go
    EXPECT_EQ(frame(), std::vector<std::string>{"CommandType#---"});
    queue.clear(false, false);
    // Wait was counted as started two frames ago, so clearing it adds a line only below the
    // separator.
    EXPECT_EQ(frame(), (std::vector<std::string>{"CommandType#---", "CommandType#Wait\tCommandsCount#1"}));

    // Switched off, it stops listening; back on, it starts from nothing.
    manager->enableDebugVisualizer("LogAllCommands", false);
    // The queue is empty after the clear, so this Step both starts and ends in the one update
    // while nothing listens.
    queue.addCommand(new Step);
    queue.update();
    manager->enableDebugVisualizer("LogAllCommands", true);
    EXPECT_EQ(frame(), std::vector<std::string>{"CommandType#---"});
}

TEST_F(ManagerFixture, ThePendingTextRunsOnceTheLastOneWinsAndAFaultIsReportedOnce)
{
    // There is one slot for waiting text, not a list: the second call replaces the first, so a
    // stays unset and reads 0.
    manager->setPendingText("a = 1");
    manager->setPendingText("b = 2");
    manager->runPendingConsoleText();
    EXPECT_EQ(number("a"), 0.0);
    EXPECT_EQ(number("b"), 2.0);
    EXPECT_EQ(manager->getPendingText(), "");
    // A text of no bytes runs nothing, and replaces what waited.
    manager->setPendingText("c = 3");
    manager->setPendingText("");
    manager->runPendingConsoleText();
    EXPECT_EQ(number("c"), 0.0);

    // One fault of each kind: raised while running, refused by the parser, and a loop that never
    // ends. The last relies on the manager stopping a script after a number of instructions;
    // without that the test would hang here.
    const struct {
        const char* text;
        const char* fragment;
    } faults[] = {
        {"error('broken')", "broken"},
        {"x = = 1", "unexpected symbol"},
        {"while true do end", "instruction"},
    };
    for (const auto& fault : faults) {
        LogCapture log;
        manager->setPendingText(fault.text);
        manager->runPendingConsoleText();
        EXPECT_EQ(log.count("ERROR"), 1u) << fault.text;
        EXPECT_TRUE(log.contains(fault.fragment, "ERROR")) << fault.text;
        EXPECT_EQ(manager->getPendingText(), "") << "dropped all the same";
        // A new chunk still has to run after each fault, the stopped loop included.
        EXPECT_EQ(run("d = 4"), 0) << "the state goes on";
    }
}

TEST_F(ManagerFixture, ThePipesTextRunsAtTheNextFrameAndItsClientHearsTheResult)
{
    testsupport::SocketFolder folder;
    const std::string path = (folder.path / "tv" / "debug.sock").string();
    ASSERT_TRUE(manager->startPipeAt(path));
    const auto send = [&](const std::string& text) {
        std::string answer;
        // The client needs a thread of its own: it waits for an answer that comes only once this
        // thread has run the text in runPendingConsoleText.
        std::thread client([&] { plat::sendDebugPipeText(path, text, 5000, answer); });
        // The frames go on while the client waits.
        for (int i = 0; i < 2000 && answer.empty(); ++i) {
            manager->runPendingConsoleText();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        client.join();
        return answer;
    };
    // The answer is "ok" followed by each returned value on its own line: 5 * 2 gives 10, then the
    // string x.
    EXPECT_EQ(send("v = 5 return v * 2, 'x'"), "ok\n10\nx");
    EXPECT_EQ(number("v"), 5.0);
    LogCapture log;
    // rfind with position 0 matches only at the start, so this checks that the answer begins with
    // "error: ".
    EXPECT_EQ(send("error('from outside')").rfind("error: ", 0), 0u);
    EXPECT_EQ(log.count("ERROR"), 1u);
    manager->stopPipe();
    EXPECT_FALSE(manager->isPipeOpen());
}

TEST(DebugPipeLogging, APipesTextIsLoggedOnOneLineWithoutControlBytesAndBounded)
{
    // With a bound of 512 this is 511 letters, a character in bytes 512 and 513, and four more
    // bytes, 517 in all. Cutting at 512 would leave half a character, so the logged part ends at
    // 511.
    const std::string utf8Cut = std::string(DebugManager::kLoggedBytes - 1, 'a') + "\xC3\xA9" + "tail";
    // The text with a zero byte gives its length, 6, as the constructor would otherwise stop at
    // that byte. A backslash already in the text is left as it is, so a logged \n may stand for
    // either form.
    const struct {
        std::string text, logged;
    } cases[] = {
        {"return 1", "return 1"},
        {"a\nb\r\nc\td", "a\\nb\\r\\nc\\td"},
        {std::string("\x1B[2J\0\x7F", 6), "\\x1B[2J\\x00\\x7F"},
        {"caf\xC3\xA9 \\n", "caf\xC3\xA9 \\n"},
        {std::string(DebugManager::kLoggedBytes, 'x'), std::string(DebugManager::kLoggedBytes, 'x')},
        {std::string(DebugManager::kLoggedBytes + 1, 'x'), std::string(DebugManager::kLoggedBytes, 'x') + "... (513 bytes)"},
        // Cut before a character of two bytes that would straddle the bound.
        {utf8Cut, std::string(DebugManager::kLoggedBytes - 1, 'a') + "... (" + std::to_string(utf8Cut.size()) + " bytes)"},
    };
    for (const auto& c : cases) EXPECT_EQ(DebugManager::loggedText(c.text), c.logged) << c.text.substr(0, 40);
}

TEST_F(ManagerFixture, ThePipesTextAndItsErrorAreLoggedBoundedAndOneLineEach)
{
    testsupport::SocketFolder folder;
    const std::string path = (folder.path / "tv" / "debug.sock").string();
    ASSERT_TRUE(manager->startPipeAt(path));
    // Lua turns the escapes inside the quotes into real line breaks and tabs, so the error message
    // looks like a log line of its own. The rest is two Lua comments, the second of 3000 dashes,
    // which add raw control bytes and push the text past the bound without changing what runs.
    const std::string forged = "error('x\\n99\\t00:00:00\\tERROR\\tforged') -- \x1B[2J\n" + std::string(3000, '-');
    std::string answer;
    LogCapture log;
    std::thread client([&] { plat::sendDebugPipeText(path, forged, 5000, answer); });
    // Waits for the logged error rather than the answer, and gives up after 2000 rounds so a lost
    // text fails the test instead of hanging it.
    for (int i = 0; i < 2000 && log.count("ERROR") == 0; ++i) {
        manager->runPendingConsoleText();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    client.join();
    EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
    EXPECT_NE(answer.find("x\n99"), std::string::npos) << "the client hears the error as it was";
    ASSERT_EQ(log.count("ERROR"), 1u) << log.text();
    for (const LogCapture::Entry& entry : log.entries()) {
        EXPECT_EQ(entry.text.find_first_of("\n\r\x1B"), std::string::npos) << entry.text;
        // The 200 spare bytes leave room for the words put before the text and the byte count put
        // after it.
        EXPECT_LT(entry.text.size(), DebugManager::kLoggedBytes + 200) << entry.text;
    }
    EXPECT_TRUE(log.contains("from the debug pipe: error('x\\n99\\t00:00:00\\tERROR\\tforged') -- \\x1B[2J\\n---", "MESSAGE"))
        << log.text();
    EXPECT_TRUE(log.contains("... (" + std::to_string(forged.size()) + " bytes)", "MESSAGE")) << log.text();
    // The same message reached the client with its real line break; only the logged copy has it
    // written as \n.
    EXPECT_TRUE(log.contains("x\\n99\\t00:00:00\\tERROR\\tforged", "ERROR")) << log.text();
}
