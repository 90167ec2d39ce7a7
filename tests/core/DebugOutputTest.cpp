/** @file DebugOutputTest.cpp State dumps and the on-screen statistics blocks. */
#include "core/config/CoreCVars.h"
#include "core/diag/DebugStats.h"
#include "core/diag/DebugText.h"
#include "core/io/FileWriter.h"
#include "core/diag/StateDump.h"

#include "platform/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
void dumpIp(core::FileWriter& out) { out.write("ip state\n"); }
void dumpIpAgain(core::FileWriter& out) { out.write("more\n"); }

// The sink is a plain function that can capture nothing, so the drawn texts reach the test through
// this global. It has to be emptied before each drawing that is checked.
std::vector<std::pair<int, std::wstring>> g_texts;
void collect(int, int y, const std::wstring& text, uint32_t argb)
{
    EXPECT_EQ(argb, kDebugTextBlack);
    g_texts.push_back({y, text});
}
} // namespace

TEST(StateDump, WritesOneFilePerMatchingEntry)
{
    StateDump_Clear();
    ASSERT_TRUE(StateDump_Register("ip", dumpIp));
    ASSERT_TRUE(StateDump_Register("ip", dumpIpAgain));
    // The result counts the entries that ran, not the files left behind: both write ipDump.txt.
    EXPECT_EQ(dumpState("ip"), 2);
    std::string text;
    ASSERT_TRUE(plat::readFile("ipDump.txt", text));
    EXPECT_EQ(text, "more\n");  // the second entry replaced the file
    EXPECT_EQ(dumpState("vp"), 0);
    EXPECT_FALSE(plat::fileExists("vpDump.txt"));
    // Starts at 2 because the two "ip" entries already take places: 62 fillers bring the table to
    // 64, and the next registration is refused.
    for (int i = 2; i < 64; ++i) EXPECT_TRUE(StateDump_Register("filler", dumpIp));
    EXPECT_FALSE(StateDump_Register("one too many", dumpIp));
    StateDump_Clear();
}

TEST(DebugStats, SlotsShowSelectedGroupsUpTo32Lines)
{
    cvars::d_stats0->setCallback(DebugStats_OnSelect, false);
    cvars::d_stats2->setCallback(DebugStats_OnSelect, false);
    // Selected before the group exists: nothing until the variable is set again.
    cvars::d_stats0->setString("memory");
    int memory = DebugStats_GetGroup("memory");
    EXPECT_EQ(DebugStats_SlotGroup(0), -1);
    // The group exists by now, but no slot shows it, so the line is refused.
    EXPECT_FALSE(DebugStats_AddLine(memory, L"%d blocks", 3));
    cvars::d_stats0->setString("memory");
    EXPECT_EQ(DebugStats_SlotGroup(0), memory);

    DebugStats_ClearLines();
    for (int i = 0; i < 33; ++i) EXPECT_EQ(DebugStats_AddLine(memory, L"line %d %s", i, "narrow"), i < 32);
    EXPECT_EQ(DebugStats_SlotLineCount(0), 32);
    EXPECT_EQ(DebugStats_SlotLine(0, 1), L"line 1 narrow");
    EXPECT_TRUE(DebugStats_AddLine(memory, L"%s", "") == false);
    DebugStats_ClearLines();
    std::wstring longLine(100, L'w');
    EXPECT_TRUE(DebugStats_AddLine(memory, L"%ls", longLine.c_str()));
    EXPECT_EQ(DebugStats_SlotLine(0, 0), std::wstring(63, L'w'));

    cvars::d_stats2->setString("memory");
    EXPECT_EQ(DebugStats_SlotGroup(2), memory);
    DebugText_SetSink(collect);
    g_texts.clear();
    DebugStats_Draw();
    // Removed before the checks, because a failing ASSERT_EQ leaves the test at once and would
    // keep collect installed.
    DebugText_SetSink(nullptr);
    ASSERT_EQ(g_texts.size(), 2u);  // slot 0 shows it; slot 2 got no line (slot 0 took it)
    EXPECT_EQ(g_texts[0], (std::pair<int, std::wstring>{400, L"STATS for memory"}));
    // One line was added since the last clear, so it stands 20 below the heading at 400.
    EXPECT_EQ(g_texts[1].first, 420);

    wchar_t buf[8];
    // "12345-678" needs 9 characters, but 8 places hold 7 and the terminator. The result is the 7
    // written, not the 9 wanted as swprintf's narrow cousin snprintf would report.
    EXPECT_EQ(FormatToBuffer(buf, 8, L"%d-%d", 12345, 678), 7);
    EXPECT_EQ(std::wstring(buf), L"12345-6");
    cvars::d_stats0->setString("");
    cvars::d_stats2->setString("");
}
