/** @file KeyboardInputTest.cpp Key events frame by frame, modifiers, characters, lost and overflowing keyboards. */

#include "InputTestSupport.h"

#include "app/input/TLModifierFlags.h"
#include "platform/keycodes.h"

// The input events' names, for this file's tests only: a directive at file scope would also
// reach the GUI's headers where a batch of test files takes them after this one.
namespace inputtests {
using namespace input_events;

namespace {

struct Rec {
    uint8_t code;
    bool down;
};

} // namespace

TEST_F(InputFixture, KeyEventsFollowTheKeyStatesFrameByFrame)
{
    const struct {
        const char* what;
        std::vector<std::vector<Rec>> frames;  ///< records arriving before each poll
        std::vector<std::string> expected;     ///< events of each poll
    } cases[] = {
        {"held for five frames, then released",
         {{{DIK_A, true}}, {}, {}, {}, {}, {{DIK_A, false}}, {}},
         {"2501:30", "2501:30", "2501:30", "2501:30", "2501:30", "2502:30 2500:30", ""}},
        // A tap faster than a frame is still a press: a text field hears every quick Backspace.
        {"pressed and released within one poll", {{{DIK_B, true}, {DIK_B, false}}, {}}, {"2501:48 2502:48 2500:48", ""}},
        {"tapped twice within one poll",
         {{{DIK_B, true}, {DIK_B, false}, {DIK_B, true}, {DIK_B, false}}},
         {"2501:48 2502:48 2500:48 2501:48 2502:48 2500:48"}},
        {"released and pressed again within one poll",
         {{{DIK_C, true}}, {{DIK_C, false}, {DIK_C, true}}, {{DIK_C, false}}},
         {"2501:46", "2502:46 2500:46 2501:46", "2502:46 2500:46"}},
        {"released without being down", {{{DIK_D, false}}}, {""}},
        {"two keys, reported in the order they went down", {{{DIK_RCONTROL, true}, {DIK_ESCAPE, true}}}, {"2501:157 2501:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        input.resetStates();
        keys.clear();
        for (size_t f = 0; f < c.frames.size(); ++f) {
            for (const Rec& r : c.frames[f]) key(r.code, r.down);
            frame();
            EXPECT_EQ(takeKeys(), c.expected[f]) << "frame " << f;
        }
    }
}

TEST_F(InputFixture, KeyEventTimesCountFromTheKeysPreviousPress)
{
    key(DIK_A, true);
    frame(10);                          // clock 1010; the key never had a press event
    frame(33);
    frame(40);
    key(DIK_A, false);
    frame(25);
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].time, 1010u);
    EXPECT_EQ(keys[1].time, 33u);
    EXPECT_EQ(keys[2].time, 40u);
    EXPECT_EQ(keys[3].id, KEY_RELEASED);
    EXPECT_EQ(keys[3].time, 25u);
    EXPECT_EQ(keys[4].id, KEY_TYPED);
    EXPECT_EQ(keys[4].time, 25u);
    for (const input_events::KeyEvent& e : keys) EXPECT_EQ(e.clickCount, 1);
}

// Each event of a key carries the time its record put the key down, not the time of the frame that tells it: a
// double press told by two slow frames is still as quick as the player made it.
TEST_F(InputFixture, KeyEventsCarryTheTimeTheirKeyWentDownByItsRecord)
{
    input.resetStates();
    keys.clear();
    devices().injectKey(DIK_A, true, 5000);
    devices().injectKey(DIK_A, false, 5040);
    frame(600);
    devices().injectKey(DIK_A, true, 5150);
    frame(600);
    frame(600);  // held over a frame: pressed again by that frame, with the same stamp
    devices().injectKey(DIK_A, false, 5190);
    frame(600);
    std::vector<std::pair<int, uint32_t>> seen;
    for (const input_events::KeyEvent& e : keys) seen.emplace_back(e.id, e.stamp);
    const std::vector<std::pair<int, uint32_t>> expected = {
        {KEY_PRESSED, 5000}, {KEY_RELEASED, 5000}, {KEY_TYPED, 5000},
        {KEY_PRESSED, 5150}, {KEY_PRESSED, 5150}, {KEY_RELEASED, 5150}, {KEY_TYPED, 5150},
    };
    EXPECT_EQ(seen, expected);
    // After the states are reset no stamp is left over for a key.
    input.resetStates();
    keys.clear();
    EXPECT_EQ(input.keyboard().pressStamps[DIK_A], 0u);
}

TEST_F(InputFixture, ModifiersAndCharactersFollowTheHeldKeys)
{
    input.setMousePosition(Vector3(12, 34, 0), false);
    const struct {
        std::vector<uint8_t> held;
        uint8_t key;
        int modifiers;
        char16_t character;
    } cases[] = {
        {{}, DIK_A, 0, u'a'},
        {{DIK_LSHIFT}, DIK_A, MOD_SHIFT, u'A'},
        {{DIK_RSHIFT}, DIK_2, MOD_SHIFT, u'@'},
        {{DIK_LSHIFT, DIK_LCONTROL}, DIK_A, MOD_SHIFT | MOD_CTRL, u'A'},
        {{DIK_RCONTROL}, DIK_A, MOD_CTRL, u'a'},
        {{DIK_RMENU}, DIK_X, MOD_ALT, u'x'},
        {{DIK_LMENU}, DIK_RETURN, MOD_ALT, kNoCharacter},
        {{DIK_LSHIFT}, DIK_NUMPAD7, MOD_SHIFT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        input.resetStates();
        for (uint8_t h : c.held) key(h, true);
        key(c.key, true);
        keys.clear();
        frame();
        bool seen = false;
        for (const input_events::KeyEvent& e : keys) {
            EXPECT_EQ(e.position.x, 12.0f);
            if (e.keyCode != c.key) continue;
            seen = true;
            EXPECT_EQ(e.modifiers, c.modifiers);
            EXPECT_EQ(e.character, c.character);
        }
        EXPECT_TRUE(seen);
    }
}

// A quick chord whose Ctrl comes up before its key (as a hand often lets go, and as an X server's test
// input sends Ctrl+Space) is typed with Ctrl: the typed key carries what was held as it went down.
TEST_F(InputFixture, AChordIsTypedWithTheModifiersHeldAsItsKeyWentDown)
{
    input.resetStates();
    key(DIK_LCONTROL, true);
    key(DIK_SPACE, true);
    key(DIK_LCONTROL, false);
    key(DIK_SPACE, false);
    keys.clear();
    frame();
    bool typed = false;
    for (const input_events::KeyEvent& e : keys) {
        if (e.keyCode != DIK_SPACE) continue;
        if (e.id == KEY_PRESSED) {
            EXPECT_EQ(e.modifiers, MOD_CTRL);
        }
        if (e.id == KEY_RELEASED) {
            EXPECT_EQ(e.modifiers, 0) << "the release tells the keys as they are";
        }
        if (e.id == KEY_TYPED) {
            typed = true;
            EXPECT_EQ(e.modifiers, MOD_CTRL);
        }
    }
    EXPECT_TRUE(typed);
    // The next plain tap is plain again.
    keys.clear();
    key(DIK_SPACE, true);
    key(DIK_SPACE, false);
    frame();
    for (const input_events::KeyEvent& e : keys) EXPECT_EQ(e.modifiers, 0);
}

TEST_F(InputFixture, ModifierFlagsGoToTheLocalPlayerWhenItsIdIsInRange)
{
    TLModifierFlags& flags = TLModifierFlags::instance();
    flags.clear();
    localPlayer = 7;
    key(DIK_LSHIFT, true);
    key(DIK_RMENU, true);
    frame();
    EXPECT_TRUE(flags.isShift(7));
    EXPECT_TRUE(flags.isAlt(7));
    EXPECT_FALSE(flags.isCtrl(7));
    EXPECT_FALSE(flags.isShift(0));
    // In the editor player 0 gets them too.
    levelType = 3;
    frame();
    EXPECT_TRUE(flags.isShift(0));
    // An id outside the table is not written (nor anything beside it).
    for (int32_t id : {-1, 100, 5000}) {
        flags.clear();
        levelType = 0;
        localPlayer = id;
        frame();
        EXPECT_FALSE(flags.isShift(id));
        EXPECT_FALSE(flags.isShift(99));
        EXPECT_FALSE(flags.isShift(0));
    }
    flags.clear();
}

TEST_F(InputFixture, AnOverflowingKeyboardCostsOneFrame)
{
    for (int i = 0; i < 17; ++i) key(static_cast<uint8_t>(DIK_Q + (i % 10)), i < 10);
    frame();
    EXPECT_EQ(takeKeys(), "");
    EXPECT_FALSE(input.isAnyKeyDown());
    key(DIK_Z, true);
    frame();
    EXPECT_EQ(takeKeys(), "2501:44");
}

TEST_F(InputFixture, ALostKeyboardIsAskedBackAFewTimesAFrameAndNoMore)
{
    devices().setFocus(false);
    const uint32_t before = devices().keyboard().getAcquireCalls();
    frame();
    EXPECT_EQ(devices().keyboard().getAcquireCalls() - before, uint32_t(CDirectInput8::kAcquireTries));
    frame();
    EXPECT_EQ(devices().keyboard().getAcquireCalls() - before, 2u * CDirectInput8::kAcquireTries);
    devices().setFocus(true);
    frame();  // acquired again; this frame's read failed
    key(DIK_E, true);
    frame();
    EXPECT_EQ(takeKeys(), "2501:18");
}

TEST_F(InputFixture, AKeyHeldWhileTheWindowLosesTheFocusIsUpAfterwards)
{
    key(DIK_W, true);
    frame();
    EXPECT_TRUE(input.isKeyDown(DIK_W));
    devices().setFocus(false);
    input.resetStates();  // the shell resets on every activation change
    key(DIK_W, false);    // arrives without focus: dropped
    frame();
    devices().setFocus(true);
    input.resetStates();
    frame();
    key(DIK_W, false);  // the release of a key that is not down
    frame();
    EXPECT_FALSE(input.isKeyDown(DIK_W));
    takeKeys();
    frame();
    EXPECT_EQ(takeKeys(), "");
}

TEST_F(InputFixture, KeyQueriesOutsideTheKeyRangeAreFalse)
{
    key(DIK_A, true);
    frame();
    EXPECT_TRUE(input.isKeyDown(DIK_A));
    EXPECT_TRUE(input.isAnyKeyDown());
    EXPECT_FALSE(input.isKeyDown(-1));
    EXPECT_FALSE(input.isKeyDown(256));
}

TEST(KeyCharacters, TableHoldsTheUsLayoutByScanCode)
{
    int plain = 0, shifted = 0;
    for (const auto& [k, c] : input_keys::keyCharTable()) (k >= input_keys::kShiftedKey ? shifted : plain)++;
    EXPECT_EQ(plain, 68);
    EXPECT_EQ(shifted, 49);
    const struct {
        int code;
        bool shift;
        char16_t expected;
    } cases[] = {
        {0x1E, true, u'A'}, {0x1E, false, u'a'}, {0x02, true, u'!'}, {0x0B, false, u'0'}, {0x0D, true, u'+'},
        {0x47, true, 0},    {0x47, false, u'7'}, {0x1C, true, 0xFFFF}, {0x1C, false, 0xFFFF}, {0x29, true, u'~'},
        {0x28, true, u'"'}, {0x2B, true, u'|'}, {0x35, true, u'?'},  {0x39, true, u' '},   {0x37, true, u'*'},
        {0xB5, false, u'/'}, {0x8D, false, u'='}, {0x93, false, u'_'}, {0xB3, false, u','}, {0x3B, false, 0xFFFF},
        {-5, false, 0xFFFF}, {0x10000, false, 0xFFFF}, {0x1001E, false, 0xFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CDirectInput8::getKeyChar(c.code, c.shift), c.expected);
    }
    EXPECT_EQ(CDirectInput8::getCharTableKey(0x1E, true), 0x1001E);
    EXPECT_EQ(CDirectInput8::getCharTableKey(0x1E, false), 0x1E);
}

}  // namespace inputtests
