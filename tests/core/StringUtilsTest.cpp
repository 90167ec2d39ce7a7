/** @file StringUtilsTest.cpp Case folding, trimming, splitting, paths, placeholders and number texts. */
#include "core/text/StringUtils.h"

#include <gtest/gtest.h>

// Compares the text helpers' results with exact expected strings, one group of helpers per test.
// Tables of cases feed most of the larger checks, and SCOPED_TRACE puts the input or expected text
// of the failing row into the message. The tests depend on no shared object except the counter
// behind MakeUniqueName, which outlives a call, so its test sets it before reading any name.
TEST(StringUtils, LowerCasingFoldsOnlyAsciiLettersAndKeepsOtherBytes)
{
    std::string text = "ABC Data\\XmlFiles \xc3\x84\xd0\x96\x80\xff";
    std::string lower;
    StringToLowerCopy(text, lower);
    EXPECT_EQ(lower, "abc data\\xmlfiles \xc3\x84\xd0\x96\x80\xff");
    EXPECT_EQ(lower.find('\0'), std::string::npos);
    // Two names that differ only above 127 stay different keys.
    std::string a = "\xc3\xa4.tga", b = "\xc3\xb6.tga";
    EXPECT_NE(StringToLower(a), StringToLower(b));
    std::string up = "mixed Case \xe4";
    // 0xe4 is a lower-case letter in Latin-1, so a locale-aware conversion could change it; here
    // the byte must stay.
    EXPECT_EQ(StringToUpper(up), "MIXED CASE \xe4");
    EXPECT_EQ(CharToLower('Q'), 'q');
    EXPECT_EQ(CharToLower('\xc4'), '\xc4');
}

TEST(StringUtils, TrimAndEndsWith)
{
    std::string t = " \t x y\r";
    EXPECT_EQ(TrimString(t), "x y");
    std::string nl = "\nx\n";
    // Only spaces, tabs and carriage returns are stripped; a newline stays and also ends the
    // trimming.
    EXPECT_EQ(TrimString(nl), "\nx\n");
    std::string blank = " \t\r ";
    EXPECT_EQ(TrimString(blank), "");
    EXPECT_TRUE(StringEndsWith("map.xml", ".xml"));
    // An empty suffix counts as no match, unlike the usual "ends with" rule.
    EXPECT_FALSE(StringEndsWith("map.xml", ""));
    EXPECT_FALSE(StringEndsWith("ml", "map.xml"));
}

TEST(StringUtils, SplitString)
{
    using V = std::vector<std::string>;
    // delims is a set of characters, and a run of them separates once, so no empty piece comes
    // out. max counts splits, not pieces, with 0 for no limit: "a b c" with max 1 gives "a" and "b
    // c".
    const struct {
        const char *text, *delims;
        unsigned max;
        V out;
    } cases[] = {
        {",,a,,b,", ",", 0, {"a", "b"}},
        {"a b c", " ", 1, {"a", "b c"}},
        {"a b c", " ", 0, {"a", "b", "c"}},
        {"a, b,c", ", ", 0, {"a", "b", "c"}},
        {" a b c", " ", 1, {"a b c"}},  // the leading run counts as the split
        {"", ",", 0, {}},
        {",,,", ",", 0, {}},
        {"abc", ",", 0, {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitString(c.text, c.delims, c.max), c.out);
    }
    EXPECT_EQ(SplitWString(L"x;;y", L";"), (std::vector<std::wstring>{L"x", L"y"}));
}

TEST(StringUtils, SplitPath)
{
    // The folder keeps its closing separator, which may be either slash. The extension starts at
    // the last dot behind that separator and keeps the dot, so "a.b/c" has none.
    const struct {
        const char *path, *folder, *name, *ext;
    } cases[] = {
        {"data\\fonts\\main.font", "data\\fonts\\", "main", ".font"},
        {"file", "", "file", ""},
        {"a.b/c", "a.b/", "c", ""},
        {"mixed/sep\\x.tar.gz", "mixed/sep\\", "x.tar", ".gz"},
        {".hidden", "", "", ".hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The junk shows that each output is overwritten even when its part is empty.
        std::string folder = "junk", name = "junk", ext = "junk";
        SplitPath(c.path, &folder, &name, &ext);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(ext, c.ext);
    }
    std::string only;
    SplitPath("a/b.c", nullptr, &only, nullptr);
    EXPECT_EQ(only, "b");
}

TEST(StringUtils, NumberTexts)
{
    // With 0 decimals the point still stays: "12.". 0.125 is an exact tie in binary and must round
    // up to 0.13, where round-half-to-even would give 0.12.
    const struct {
        double value;
        uint8_t decimals;
        const char* text;
    } fixed[] = {
        {0.05, 2, "0.05"}, {-1.5, 1, "-1.5"}, {12.0, 0, "12."}, {0.001, 2, "0.00"},
        {3.14159, 3, "3.142"}, {0.0, 1, "0.0"}, {100.0, 2, "100.00"}, {0.125, 2, "0.13"},
    };
    for (const auto& c : fixed) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStringFixed(c.value, c.decimals), c.text);
    }
    EXPECT_EQ(FloatToWStringFixed(2.5, 1), L"2.5");
    EXPECT_EQ(DoubleToString(1.0), "1.");
    EXPECT_EQ(DoubleToString(0.05), "5.e-002");
    EXPECT_EQ(FloatToString(0.5f), "0.5");
    EXPECT_EQ(IntToString(-7), "-7");
    EXPECT_EQ(StreamIntToString(-7), IntToString(-7));
    EXPECT_EQ(StringToInt("42x"), 42);
}

TEST(StringUtils, PlaceholdersAndArgumentMaps)
{
    EXPECT_EQ(FormatWithArguments(std::string("%who% wins"), "who, Red"), "Red wins");
    EXPECT_EQ(FormatWithArguments(std::wstring(L"%a%-%b%-%a%"), "a 1,b 2"), L"1-2-1");
    // Inserted text is not searched again for the same name.
    PlaceholderMap m{{L"x", L"%x%"}};
    EXPECT_EQ(ReplacePlaceholders(std::wstring(L"<%x%>"), m), L"<%x%>");
    PlaceholderMap args{{L"old", L"v"}};
    // Parsing a non-empty list replaces the old contents, so "old" disappears. The second "k" wins
    // over the first, and "odd", a name with no value, is dropped.
    ParseArgumentMap("k, v1, k, v2, odd", args);
    EXPECT_EQ(args, (PlaceholderMap{{L"k", L"v2"}}));
    ParseArgumentMap("", args);  // an empty list leaves the map alone
    EXPECT_EQ(args.size(), 1u);
}

TEST(StringUtils, UniqueNamesCountInBase36)
{
    // Sets the counter, which -1 then uses and advances: 35 is "z" and 36 is "10" in base 36.
    // Passing 0 starts the count again and returns no name.
    MakeUniqueName(35);
    EXPECT_EQ(MakeUniqueName(-1), "uz");
    EXPECT_EQ(MakeUniqueName(-1), "u10");
    EXPECT_EQ(MakeUniqueName(0), "");
    EXPECT_EQ(MakeUniqueName(), "u0");
}

TEST(StringUtils, WideConversionsStopAtTheFirstZero)
{
    EXPECT_EQ(StringToWString(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(WStringToString(L"\x416x"), "\xd0\x96x");
    // U+1F600 fits one wchar_t only where that type has 32 bits, as on Linux. The round trip
    // covers three- and four-byte UTF-8 sequences.
    EXPECT_EQ(StringToWString(WStringToString(L"\x4e2d\x1F600")), L"\x4e2d\x1F600");
}
