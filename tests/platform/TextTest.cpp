/** @file TextTest.cpp UTF-8, UTF-16 and wide conversions, including malformed input. */
#include "platform/Text.h"

#include <gtest/gtest.h>

// Each form is checked against a hand-written literal and then converted back, so two conversions
// with matching mistakes can't hide each other.
TEST(Text, RoundTripsThroughEveryForm)
{
    // ASCII, Latin-1, Cyrillic, a CJK character and one outside the basic plane.
    const std::string utf8 = "A\xc3\xa9\xd0\x96\xe4\xb8\xad\xf0\x9f\x98\x80";
    std::u16string u16 = plat::utf8ToUtf16(utf8);
    // The last character, U+1F600, needs two units here: 0x1F600 - 0x10000 = 0xF600, whose upper
    // ten bits give 0xD83D and lower ten 0xDE00.
    EXPECT_EQ(u16, (std::u16string{u'A', 0xE9, 0x416, 0x4E2D, 0xD83D, 0xDE00}));
    EXPECT_EQ(plat::utf16ToUtf8(u16), utf8);
    std::wstring wide = plat::utf8ToWide(utf8);
    // One element for U+1F600, so this holds only where wchar_t has 32 bits.
    EXPECT_EQ(wide, (std::wstring{L'A', 0xE9, 0x416, 0x4E2D, 0x1F600}));
    EXPECT_EQ(plat::wideToUtf8(wide), utf8);
    EXPECT_EQ(plat::wideToUtf16(wide), u16);
    EXPECT_EQ(plat::utf16ToWide(u16), wide);

    std::string le = plat::utf16ToLEBytes(u"A\x0416");
    // The length is given because the second byte is zero and would end the string early.
    EXPECT_EQ(le, std::string("A\0\x16\x04", 4));
    EXPECT_EQ(plat::utf16FromLEBytes(le.data(), le.size()), u"A\x0416");
    EXPECT_EQ(plat::utf16FromLEBytes("A\0B", 3), u"A");  // odd last byte ignored
}

TEST(Text, MalformedUnitsBecomeReplacementCharacters)
{
    const struct {
        const char* what;
        std::string in;
        std::wstring out;
    } cases[] = {
        {"stray continuation byte", "a\x80" "b", L"a\xFFFD" L"b"},
        {"lead byte cut short", "a\xc3", L"a\xFFFD"},
        {"overlong form", "\xc0\xaf", L"\xFFFD"},
        {"encoded surrogate", "\xed\xa0\x80", L"\xFFFD"},
        {"byte of a code page", "caf\xe9!", L"caf\xFFFD!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(plat::utf8ToWide(c.in), c.out);
    }
    // A high surrogate with no low one after it.
    EXPECT_EQ(plat::utf16ToUtf8(std::u16string{u'x', 0xD800}), "x\xef\xbf\xbd");
    // 0x110000 is one past the last code point.
    EXPECT_EQ(plat::wideToUtf8(std::wstring{wchar_t(0x110000)}), "\xef\xbf\xbd");
}
