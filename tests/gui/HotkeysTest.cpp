/** @file HotkeysTest.cpp Key names and codes, hot-key texts, captions and matching. */
#include "GuiTestSupport.h"

#include "core/text/StringUtils.h"
#include "gui/HotkeyBaseElement.h"

using namespace guitest;

namespace {

// Checks the hot-key table's translation between key names and codes, and the HotkeyBaseElement
// built on it. Hot-key texts are parsed, read back for display and matched against a key code with
// its modifier states. Dialog roles and the any-key setting are further ways to match, with looser
// rules on modifiers. The fixture supplies a fresh table for each test.
class HotkeysTest : public GuiFixture {};

}  // namespace

TEST_F(HotkeysTest, NamesAndCodesBothWays)
{
    EXPECT_EQ(hotkeys->getTable().size(), 105u);
    const struct {
        const char* text;
        int32_t code;
    } codes[] = {
        {"space", 57},   {"SPACE", 57},  {"spacebar", -1}, {"LCTRL", 29}, {"57", 57},   {"-1", -1},
        {"", -1},        {"~", 41},      {"numEnter", 156}, {"delete", 211}, {"0", 11}, {"1", 1},
        {"2", 2},        {"9", 9},      {"200", 200},     {"f15", 102},  {"x", 45},   {"0x10", -1},
    };
    // Names ignore case, and -1 means unknown. Decimal text counts as a code, so "1", "2" and "9"
    // give themselves, yet "0" gives 11. Hexadecimal text is not accepted.
    for (const auto& c : codes) EXPECT_EQ(hotkeys->getKeyCode(c.text), c.code) << c.text;
    const struct {
        int32_t code;
        const char* name;
    } names[] = {{58, ""}, {29, "lCtrl"}, {1, "esc"}, {156, "numEnter"}, {0, ""}, {255, ""}, {-5, ""}};
    // Codes without a name, including negative ones, give empty text.
    for (const auto& n : names) EXPECT_EQ(hotkeys->getKeyName(n.code), n.name) << n.code;
}

TEST_F(HotkeysTest, HotkeyTextsParseAndReadBackForDisplay)
{
    const struct {
        const char* text;
        const char* display;
    } cases[] = {
        {"f|ctrl esc", "Ctrl+F ESC"},
        {"a|alt|shift|ctrl", "Alt+Shift+Ctrl+A"},
        {"nosuchkey|ctrl  lCtrl", "LCTRL"},
        {"q|meta", "Q"},
        {"", ""},
        {"   ", ""},
    };
    // Spaces separate hot keys and bars attach modifiers to a key. An unknown key drops its whole
    // entry, so "nosuchkey|ctrl  lCtrl" leaves LCTRL, while an unknown modifier is dropped alone
    // and "q|meta" stays Q.
    for (const auto& c : cases) {
        HotkeyBaseElement keys;
        keys.setHotkeys(c.text);
        EXPECT_EQ(keys.getHotkeysText(), c.display) << c.text;
        EXPECT_EQ(keys.getHotkeyCaption(), StringToWString(c.display));
    }
}

TEST_F(HotkeysTest, MatchingNeedsExactModifiersOrTheDialogRole)
{
    HotkeyBaseElement keys;
    // Code 33 is f and 34 is g. Either hot key may match, but a modifier too few (f without ctrl)
    // or too many (g with shift) is a miss.
    keys.setHotkeys("f|ctrl g");
    const struct {
        int32_t code;
        bool alt, ctrl, shift, match;
    } cases[] = {
        {33, false, true, false, true},   {33, false, false, false, false}, {34, false, false, false, true},
        {34, false, false, true, false},  {34, true, false, false, false},  {1, false, false, false, false},
    };
    for (const auto& c : cases) EXPECT_EQ(keys.matches(c.code, c.alt, c.ctrl, c.shift), c.match) << c.code;

    const struct {
        const char* role;
        int32_t number;
        bool escape, enter, padEnter;
    } roles[] = {
        {"cancel", 1, true, false, false}, {"1", 1, true, false, false},   {"ok", 0, false, true, true},
        {"0", 0, false, true, true},       {"all", 2, true, true, true},   {"2", 2, true, true, true},
        {"OK", -1, false, false, false},   {"", -1, false, false, false},
    };
    // Each role reads back as its number; the words are case-sensitive, so "OK" gives -1 and
    // matches nothing.
    for (const auto& r : roles) {
        SCOPED_TRACE(r.role);
        HotkeyBaseElement dialog;
        dialog.setCancelOk(r.role);
        EXPECT_EQ(dialog.getCancelOk(), std::to_string(r.number));
        // A role ignores modifiers: Esc (1) is tried with all three held, Enter (28) with none,
        // keypad Enter (156) with ctrl.
        EXPECT_EQ(dialog.matches(1, true, true, true), r.escape);
        EXPECT_EQ(dialog.matches(28, false, false, false), r.enter);
        EXPECT_EQ(dialog.matches(156, false, true, false), r.padEnter);
    }

    HotkeyBaseElement any;
    any.setAnyKey("1");
    EXPECT_EQ(any.getAnyKey(), "true");
    // No hot keys are set here, so the match comes from the any-key setting alone.
    EXPECT_TRUE(any.matches(77, false, false, false));
    any.setAnyKey("yes");
    // "yes" is not taken as true, and it also switches the earlier setting off.
    EXPECT_EQ(any.getAnyKey(), "false");
}
