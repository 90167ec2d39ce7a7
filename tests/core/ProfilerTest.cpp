/** @file ProfilerTest.cpp Which scopes are timed, frame windows, the table and navigation. */
#include "core/diag/Profiler.h"

#include "core/config/CoreCVars.h"
#include "core/diag/DebugText.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the scope profiler through simulated frames and checks which scopes get timed, how
// windowed averages form and what text and log output a draw produces. Three nested scopes form a
// fixed call tree that runFrame() executes between the begin and end of one frame. The selected
// scope, kept in the d_profile console variable, decides which nodes become active, and the tests
// read those back by index. Selection, active list and history are shared across the process, so
// the tests set the variable themselves before they run a frame.
ProfilerNode* outerNode() { static ProfilerNode* n = ProfilerNode::create("Test::outer"); return n; }
ProfilerNode* innerNode() { static ProfilerNode* n = ProfilerNode::create("Test::inner"); return n; }
ProfilerNode* deepNode() { static ProfilerNode* n = ProfilerNode::create("Test::deep"); return n; }

// outer calls inner twice; inner calls deep once.
void runFrame()
{
    Profiler_BeginFrame();
    {
        ProfileScope outer(outerNode());
        for (int i = 0; i < 2; ++i) {
            ProfileScope inner(innerNode());
            // Destroyed before inner at the end of each pass, so the scopes close in the reverse
            // of the order in which they opened.
            ProfileScope deep(deepNode());
        }
    }
    Profiler_EndFrame();
}

std::vector<std::string> activeNames()
{
    // The names are copied into strings, so the comparison is by content, and the list describes
    // the frame that ended last.
    std::vector<std::string> out;
    for (int i = 0; i < Profiler_ActiveCount(); ++i) out.push_back(Profiler_ActiveNode(i)->name);
    return out;
}

// The text sink is a plain function that cannot carry state, so its output gathers here; a test
// has to clear it before drawing.
std::vector<std::wstring> g_profileTexts;
void collectProfileText(int, int, const std::wstring& text, uint32_t) { g_profileTexts.push_back(text); }

} // namespace

TEST(Profiler, OnlyTheDirectChildrenOfTheSelectedScopeAreTimed)
{
    Profiler_InstallCallbacks();
    const struct {
        const char* selection;
        std::vector<std::string> timed;
        uint32_t calls;
    } cases[] = {
        {"", {"Test::outer"}, 1},
        {"Test::outer", {"Test::inner"}, 2},
        {"Test::inner", {"Test::deep"}, 2},
        {"Test::deep", {}, 0},
        {"no such scope", {"Test::outer"}, 1},  // an unknown name selects nothing: the top level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        // The selection is set before the frame runs, because the frame's active list is what gets
        // compared with it afterwards.
        cvars::d_profile->setString(c.selection);
        runFrame();
        EXPECT_EQ(activeNames(), c.timed);
        if (!c.timed.empty()) {
            // With Test::inner selected, inner runs twice in the frame and each run enters deep
            // once, which gives 2 calls.
            EXPECT_EQ(Profiler_ActiveNode(0)->lastCalls, c.calls);
        }
    }
    // The variable outlives the test, so the selection is put back to the top level.
    cvars::d_profile->setString("");
}

TEST(Profiler, NavigationDrillsDownAndGoesBack)
{
    Profiler_InstallCallbacks();
    cvars::d_profile->setString("");
    // Navigate() takes a row index, so a frame has to run first to give row 0 a node.
    runFrame();
    Profiler_Navigate(0);  // the outer scope's row
    EXPECT_EQ(Profiler_SelectedNode(), outerNode());
    // Another frame is needed after the selection changed: only then does row 0 stand for inner
    // instead of outer.
    runFrame();
    Profiler_Navigate(0);  // its child
    EXPECT_EQ(Profiler_SelectedNode(), innerNode());
    Profiler_Navigate(5);  // no such row: nothing happens
    EXPECT_EQ(Profiler_SelectedNode(), innerNode());
    Profiler_Navigate(-1);
    EXPECT_EQ(Profiler_SelectedNode(), outerNode());
    // Navigation writes the selected scope's name back into the console variable, so the two
    // agree.
    EXPECT_EQ(cvars::d_profile->getString(), "Test::outer");
    Profiler_Navigate(-1);
    EXPECT_EQ(Profiler_SelectedNode(), nullptr);
    EXPECT_EQ(cvars::d_profile->getString(), "");
    int history = Profiler_HistoryCount();
    // With two or more entries the same call would go back a step, so the check applies only to a
    // shorter history.
    if (history < 2) {
        Profiler_Navigate(-1);  // one entry: nothing to go back to
        EXPECT_EQ(Profiler_HistoryCount(), history);
    }
}

TEST(Profiler, WindowAverageChangesEveryTenthFrameAndNamesAreCut)
{
    ProfilerNode n;
    ProfilerNode::init("window", &n);
    EXPECT_EQ(n.averageLength, 10u);
    for (int frame = 1; frame <= 20; ++frame) {
        // The time is set by hand, which makes the averages exact instead of dependent on a clock.
        n.time = frame;  // ticks spent in this frame
        n.stepWindow();
        if (frame < 10) {
            EXPECT_EQ(n.average, 0);
        } else if (frame < 20) {
            EXPECT_EQ(n.average, 55 / 10);  // integer mean of 1..10
        }
    }
    EXPECT_EQ(n.average, 155 / 10);  // mean of 11..20
    n.averageLength = 0;  // below 1 counts as 1
    n.time = 7;
    // A window of one frame closes at once, so the average is simply this frame's 7.
    n.stepWindow();
    EXPECT_EQ(n.average, 7);
    EXPECT_GE(Profiler_ScopeOverhead(), 0);

    std::string longName(70, 'x');
    ProfilerNode cut;
    ProfilerNode::init(longName.c_str(), &cut);
    EXPECT_EQ(std::string(cut.name), std::string(64, 'x'));
}

TEST(Profiler, TableTextsAndTheOneTimeLog)
{
    cvars::d_profile->setString("");
    Profiler_InstallCallbacks();
    runFrame();
    DebugText_SetSink(collectProfileText);
    g_profileTexts.clear();
    Profiler_RequestLog();
    LogCapture log;
    Profiler_Draw();
    // The sink is taken away before the second draw below, so the collected texts stay those of
    // the first.
    DebugText_SetSink(nullptr);
    // A title, a column header and one row, since only the outer scope is active at the top level.
    ASSERT_EQ(g_profileTexts.size(), 3u);
    EXPECT_EQ(g_profileTexts[0], L"PROFILE DATA for none");
    EXPECT_EQ(g_profileTexts[1], L"profiler name                   \tms/f      \tcall's    \tms/call   \t%total    ");
    // The number and name take 14 characters and 21 spaces pad them to 35, so the tab is the 36th.
    EXPECT_EQ(g_profileTexts[2].substr(0, 36), L"1. Test::outer" + std::wstring(21, L' ') + L"\t");
    EXPECT_EQ(log.count("MESSAGE"), 3u);
    Profiler_Draw();  // the log request is used up
    EXPECT_EQ(log.count("MESSAGE"), 3u);
}

TEST(CTimer, CountsMillisecondsFromReset)
{
    CTimer t;
    EXPECT_GE(t.elapsedMs(), 0);
    EXPECT_GE(t.elapsedClockTicks(), 0);
    t.reset();
    EXPECT_LT(t.elapsedMs(), 1000);
}
