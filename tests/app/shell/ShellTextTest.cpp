/** @file ShellTextTest.cpp Number lists, names, path pieces and the memory report of the shell. */
#include "app/shell/ShellText.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace shelltext;

// Checks the free functions of shelltext with literal inputs and exact expected results.
// Formatters return their text, while the parsers, ReplaceWithBaseName, PasteFromClipboard and
// DebugOutputPath work on an argument the caller passes in, so those tests look at that argument
// as well. The report tests build MemoryStatus by hand, which keeps their figures independent of
// the machine. There is no shared fixture; the one process-wide state changed here, the numeric
// locale, is put back by its own test.
TEST(ShellText, FloatsAndIntsAsText)
{
    EXPECT_EQ(FormatFloat(0.5f), "0.500000");
    EXPECT_EQ(FormatFloat(-12.25f), "-12.250000");
    EXPECT_EQ(FormatFloatW(1.0f), L"1.000000");
    EXPECT_EQ(JoinFloats({1.0f, 2.0f}, ", "), "1.000000, 2.000000");
    EXPECT_EQ(JoinFloats({}, ", "), "");
    EXPECT_EQ(IntsToString({3, -4, 5}, " "), "3 -4 5");
}

TEST(ShellText, FloatTextIgnoresTheLocale)
{
    // A locale with a decimal comma, when the machine has one; the text keeps its point either way.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // If the locale is not installed, setlocale returns null and changes nothing, so the test
    // still passes but proves less. The old name was copied into a string because a later
    // setlocale call may overwrite the buffer it came from.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatFloat(0.5f), "0.500000");
    std::setlocale(LC_NUMERIC, previous.c_str());
}

TEST(ShellText, ParsingNumberLists)
{
    // The 9 is there to be lost: ParseFloats replaces the list, while ParseInts below appends to
    // it.
    std::vector<float> floats{9.0f};
    ParseFloats("1.5 abc 2x", floats, " ");
    // A token without a leading number still takes its place as 0, so positions match the tokens
    // of the text.
    EXPECT_EQ(floats, (std::vector<float>{1.5f, 0.0f, 2.0f}));
    ParseFloats("1.5 abc 2x", floats, " ");
    EXPECT_EQ(floats.size(), 3u);  // emptied first
    ParseFloats("", floats, " ");
    EXPECT_EQ(floats.size(), 3u);  // an empty text changes nothing

    std::vector<int> ints;
    ParseInts("7,,-8", ints, ",");
    ParseInts("7,,-8", ints, ",");
    EXPECT_EQ(ints, (std::vector<int>{7, -8, 7, -8}));  // appended, empty tokens skipped
    ints.clear();
    ParseInts("+3 12abc 99999999999 x", ints, " ");
    // A number too large for int is clamped to the maximum, and text after the leading digits is
    // dropped.
    EXPECT_EQ(ints, (std::vector<int>{3, 12, 2147483647, 0}));
}

TEST(ShellText, NamesOfFiltersAndFogModes)
{
    const struct {
        const char* name;
        int filter;
        int fog;
    } cases[] = {
        {"none", 0, 0},      {"point", 1, 0},        {"linear", 2, 3},       {"Anisotropic", 3, 0},
        {"PyramidalQuad", 6, 0}, {"gaussianquad", 7, 0}, {"exp", 0, 1}, {"EXP2", 0, 2}, {"", 0, 0}, {"linearx", 0, 0},
    };
    // Each name goes through both lookups. "linear" is known to both, as filter 2 and fog mode 3;
    // a name unknown to a lookup gives 0, and "linearx" shows that a known beginning is not
    // enough.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextureFilterFromName(c.name), c.filter);
        EXPECT_EQ(FogModeFromName(c.name), c.fog);
    }
    EXPECT_TRUE(EqualsIgnoreCase("Data\\Maps", "data\\MAPS"));
    EXPECT_FALSE(EqualsIgnoreCase("abc", "abcd"));
    EXPECT_FALSE(EqualsIgnoreCase("\xc3\x84", "\xc3\xa4"));  // only A-Z fold
}

TEST(ShellText, PathPieces)
{
    // Numbering starts at 1 and a space follows each name, the last one included.
    EXPECT_EQ(LodFileNames("data\\models\\tree.mdl", 2, ""), "data\\models\\tree_lod1.mdl data\\models\\tree_lod2.mdl ");
    // A given folder replaces the model's own and brings its own trailing backslash.
    EXPECT_EQ(LodFileNames("data\\models\\tree.mdl", 1, "lods\\"), "lods\\tree_lod1.mdl ");
    EXPECT_EQ(LodFileNames("tree.mdl", 0, ""), "");

    std::string path = "data\\maps\\test.mpa";
    // The extension is returned, while path loses both folder and extension and gains the suffix.
    EXPECT_EQ(ReplaceWithBaseName(path, "_minimap"), ".mpa");
    EXPECT_EQ(path, "test_minimap");
}

TEST(ShellText, ClipboardWithoutADisplayFailsQuietly)
{
    EXPECT_FALSE(CopyToClipboard("text"));
    std::string out = "unchanged";
    PasteFromClipboard(out);
    EXPECT_EQ(out, "unchanged");
}

TEST(ShellText, MemoryAmountsGroupedByThousands)
{
    EXPECT_EQ(GroupedAmount(1005003), "1.005.003");
    // At least three groups are written, padded with zeros. Above that the first group simply
    // grows, as in 12345.678.901.
    EXPECT_EQ(GroupedAmount(42), "0.000.042");
    EXPECT_EQ(GroupedAmount(12345678901), "12345.678.901");
    EXPECT_EQ(GroupedAmount(-2001), "-0.002.001");
}

TEST(ShellText, MemoryReportLines)
{
    MemoryStatus first{2000000, 1000000, 5000, 4000, 300, 200};
    MemoryStatus now = first;
    now.availablePhysical = 900000;
    now.availableVirtual = 4500;
    const std::vector<std::string> plain = MemoryReportLines("", first, nullptr);
    // Two rulers enclose six lines. A title and two difference lines make it 11 in the second
    // report.
    ASSERT_EQ(plain.size(), 8u);
    EXPECT_EQ(plain.front(), std::string(81, '-'));
    EXPECT_EQ(plain[1], "----- total physical memory: 2.000.000 bytes -----");
    EXPECT_EQ(plain.back(), std::string(81, '-'));

    const std::vector<std::string> compared = MemoryReportLines("after map", now, &first);
    ASSERT_EQ(compared.size(), 11u);
    EXPECT_EQ(compared[1], "----- after map -----");
    // The difference is the earlier amount minus the present one: 1000000 - 900000 = 100000.
    // Growth therefore shows as negative, as with 4000 - 4500 = -500 for virtual memory.
    EXPECT_EQ(compared[4], "----- different from last physical memory: 0.100.000 bytes -----");
    EXPECT_EQ(compared[7], "----- different from last virtual memory: -0.000.500 bytes -----");

    // The limit counts units of 1048576 bytes, and an amount exactly at the limit keeps the grass.
    EXPECT_TRUE(GrassDisabledFor(999LL * 1048576, 1000));
    EXPECT_FALSE(GrassDisabledFor(1000LL * 1048576, 1000));
    EXPECT_GT(ReadMemoryStatus().totalPhysical, 0);
}

TEST(ShellText, ScriptsWriteOnlyPlainNamesIntoTheDebugFolder)
{
    const struct {
        const char* name;
        bool ok;
    } cases[] = {
        {"overlays.txt", true}, {"", false},         {"..", false},          {".", false},
        {"../x", false},        {"/etc/passwd", false}, {"a\\b.txt", false}, {"C:x.txt", false},
        {"sub/x.txt", false},   {"..hidden", true},
    };
    // Separators, a drive colon and the names "." and ".." are refused, but "..hidden" is an
    // ordinary name. A refusal must leave path as it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = "untouched";
        EXPECT_EQ(DebugOutputPath(c.name, path), c.ok);
        EXPECT_EQ(path, c.ok ? std::string("debug_output/") + c.name : "untouched");
    }
    // The length 7 is needed because the expected text contains zero bytes; without it the string
    // would end after "a".
    EXPECT_EQ(NameListBytes({"a", "bc"}), std::string("a\0\nbc\0\n", 7));
    EXPECT_EQ(NameListBytes({}), "");
}
