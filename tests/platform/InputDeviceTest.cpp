/** @file InputDeviceTest.cpp Key codes, the buffered devices, and SDL events turned into records. */

#include "platform/input/InputSystem.h"
#include "platform/WindowEvents.h"
#include "platform/keycodes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace plat::input;

namespace {

// `count` goes in as the buffer's capacity and comes out as the number of records delivered, so
// the returned vector holds just those. One call takes at most 128 records, and `result` receives
// the device's code, which may report a failure alongside an empty vector.
std::vector<DeviceRecord> readAll(BufferedDevice& device, int32_t& result)
{
    DeviceRecord buffer[128];
    uint32_t count = 128;
    result = device.getDeviceData(buffer, count);
    return std::vector<DeviceRecord>(buffer, buffer + count);
}

} // namespace

// Checks sample keys from each group of the table. The extended keys show the pattern: keypad 7 is
// 0x47 and Home, its extended twin, is 0x47 | 0x80 = 0xC7.
TEST(KeyCodes, ScancodesMapToThePcScanCodes)
{
    const struct {
        SDL_Scancode scancode;
        int dik;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},  {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_Q, 0x10},       {SDL_SCANCODE_A, 0x1E},        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},       {SDL_SCANCODE_SPACE, 0x39},    {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},     {SDL_SCANCODE_F11, 0x57},      {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_KP_7, 0x47},    {SDL_SCANCODE_KP_0, 0x52},     {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        // the extended keys carry 0x80
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},   {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_RALT, 0xB8},    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_PAUSE, 0xC5},
        {SDL_SCANCODE_HOME, 0xC7},    {SDL_SCANCODE_UP, 0xC8},       {SDL_SCANCODE_PAGEUP, 0xC9},
        {SDL_SCANCODE_LEFT, 0xCB},    {SDL_SCANCODE_RIGHT, 0xCD},    {SDL_SCANCODE_END, 0xCF},
        {SDL_SCANCODE_DOWN, 0xD0},    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
        {SDL_SCANCODE_DELETE, 0xD3},  {SDL_SCANCODE_LGUI, 0xDB},
        // keys the game has no code for
        {SDL_SCANCODE_UNKNOWN, 0},    {SDL_SCANCODE_AUDIONEXT, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
        EXPECT_EQ(plat::dikFromScancode(c.scancode), c.dik);
    }
    // Values outside SDL's scancode range must give 0, the same answer as a key without a code,
    // and must not be used as a table index.
    EXPECT_EQ(plat::dikFromScancode(-1), 0);
    EXPECT_EQ(plat::dikFromScancode(100000), 0);
}

// Text is either a key name, matched without regard to case, or a decimal code. Digits are codes
// and not key caps: "2" is code 2, which is the key 1. The exception is "0", which gives 11, the
// code of the key 0.
TEST(KeyCodes, NamesAndNumbersGiveCodes)
{
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"space", 57},   {"SPACE", 57},  {"spacebar", -1}, {"57", 57},   {"2", 2},   {"1", 1},
        {"0", 11},       {"-1", -1},     {"lctrl", 29},    {"LCTRL", 29}, {"esc", 1}, {"numEnter", 156},
        {"delete", 211}, {"~", 41},      {"\\", 43},       {"", -1},     {"300", 300}, {"99999999999", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Unknown names, empty text and "-1" all give -1. A number beyond the key codes, such as
        // 300, passes through unchanged, and one too large for an int stops at 2147483647.
        EXPECT_EQ(plat::keyCodeFromName(c.text), c.code);
    }
    // The name comes back in its own spelling, lCtrl, although lookup accepts other capitals. A
    // code without a name gives an empty string.
    EXPECT_EQ(plat::keyNameOf(29), "lCtrl");
    EXPECT_EQ(plat::keyNameOf(58), "");
    // Every code written as text reads back as itself, the digit keys included.
    for (int code = 0; code < plat::kKeyCodeCount; ++code) {
        if (code == 0) continue;  // 0 is no key; its text "0" names the key 11
        // This also covers codes without a name, such as 58: an empty text would read back as -1,
        // so keyTextOf needs another form for them.
        EXPECT_EQ(plat::keyCodeFromName(plat::keyTextOf(code)), code) << code;
    }
    // DIK_1 has the value 2, and its text is that number. The text "1" would read back as code 1,
    // which is Esc.
    EXPECT_EQ(plat::keyTextOf(DIK_1), "2");
    EXPECT_EQ(plat::keyTextOf(DIK_Q), "q");
}

TEST(BufferedDevice, KeepsTheOldestRecordsAndReportsAnOverflow)
{
    BufferedDevice device(16);
    ASSERT_EQ(device.acquire(), DI_OK);
    // Posts four records more than fit: offsets 1 to 20 at times 100 to 119.
    for (uint32_t i = 0; i < 20; ++i) device.post(i + 1, kButtonDown, 100 + i);
    int32_t result = 0;
    std::vector<DeviceRecord> got = readAll(device, result);
    EXPECT_EQ(result, DI_BUFFEROVERFLOW);
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got.front().offset, 1u);
    // The newest records are the ones dropped: offsets 17 to 20 are missing, and the last one kept
    // was posted at 100 + 15 = 115.
    EXPECT_EQ(got.back().offset, 16u);
    EXPECT_EQ(got.back().timeStamp, 115u);
    // Sequence numbers must rise in the order of posting, so records can be put in order by them.
    EXPECT_LT(got.front().sequence, got.back().sequence);
    // The overflow is told once; then the device reads normally.
    device.post(50, 0, 200);
    got = readAll(device, result);
    EXPECT_EQ(result, DI_OK);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].offset, 50u);
}

TEST(BufferedDevice, ReadsInPiecesOfTheAskedSize)
{
    BufferedDevice device(64);
    device.acquire();
    // All 60 records share one offset and yet stay separate, because post does not merge the way
    // postMotion does.
    for (uint32_t i = 0; i < 60; ++i) device.post(0, 1, i);
    DeviceRecord buffer[50];
    uint32_t count = 50;
    EXPECT_EQ(device.getDeviceData(buffer, count), DI_OK);
    EXPECT_EQ(count, 50u);
    // `count` now holds the number delivered by the last call, so it has to be set back to the
    // capacity before each read.
    count = 50;
    EXPECT_EQ(device.getDeviceData(buffer, count), DI_OK);
    EXPECT_EQ(count, 10u);
    count = 50;
    // An empty buffer is no error: the call succeeds and reports 0 records.
    EXPECT_EQ(device.getDeviceData(buffer, count), DI_OK);
    EXPECT_EQ(count, 0u);
}

// Motion on one axis is summed into a waiting record until a button record comes between, so a
// click keeps its place in the movement around it.
TEST(BufferedDevice, MotionAddsUpBetweenButtonRecords)
{
    BufferedDevice device(64);
    device.acquire();
    // X and Y alternate, so merging has to find the waiting record of the same axis even when the
    // other axis was posted last. The sums are 200 × 2 = 400 and 200 × -1 = -200.
    for (int i = 0; i < 200; ++i) {
        device.postMotion(DIMOFS_X, 2, i);
        device.postMotion(DIMOFS_Y, -1, i);
    }
    // The button closes the sums before it: the next X step of 5 starts a record of its own
    // instead of turning 400 into 405.
    device.post(DIMOFS_BUTTON0, kButtonDown, 300);
    device.postMotion(DIMOFS_X, 5, 301);
    device.postMotion(DIMOFS_Z, 120, 302);
    // The wheel is summed like the axes, with its sign: 120 - 360 = -240.
    device.postMotion(DIMOFS_Z, -360, 303);
    int32_t result = 0;
    const std::vector<DeviceRecord> got = readAll(device, result);
    // The loop alone makes 400 calls against room for 64 records, so without merging this would be
    // an overflow.
    EXPECT_EQ(result, DI_OK);  // nothing was lost
    ASSERT_EQ(got.size(), 5u);
    const struct {
        uint32_t offset;
        int32_t data;
        uint32_t time;
    } expected[] = {{DIMOFS_X, 400, 199}, {DIMOFS_Y, -200, 199}, {DIMOFS_BUTTON0, int32_t(kButtonDown), 300},
                    {DIMOFS_X, 5, 301}, {DIMOFS_Z, -240, 303}};
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].offset, expected[i].offset);
        // `data` is unsigned in the record, so negative motion has to be cast back before
        // comparing.
        EXPECT_EQ(static_cast<int32_t>(got[i].data), expected[i].data);
        // A merged record carries the time of the last step added to it: 199 for the loop, 303 for
        // the wheel.
        EXPECT_EQ(got[i].timeStamp, expected[i].time);
    }
}

TEST(BufferedDevice, FocusLossReportsInputLostThenNotAcquired)
{
    BufferedDevice device(16);
    int32_t result = 0;
    // A device that was never acquired refuses the read with its own code, different from the one
    // for lost focus.
    readAll(device, result);
    EXPECT_EQ(result, DIERR_NOTACQUIRED);
    device.post(DIK_A, kButtonDown, 1);  // not acquired: dropped
    ASSERT_EQ(device.acquire(), DI_OK);
    device.post(DIK_A, kButtonDown, 2);
    // Losing focus takes the device away, including the record from time 2 that was accepted but
    // not yet read.
    device.setFocus(false);
    device.post(DIK_B, kButtonDown, 3);  // arrives while the window has no focus
    // The loss is reported by one read only; the next one finds a device that is simply not
    // acquired. A caller that polls must handle both codes.
    EXPECT_TRUE(readAll(device, result).empty());
    EXPECT_EQ(result, DIERR_INPUTLOST);
    readAll(device, result);
    EXPECT_EQ(result, DIERR_NOTACQUIRED);
    EXPECT_EQ(device.acquire(), DIERR_INPUTLOST);  // no focus, no device
    device.setFocus(true);
    EXPECT_EQ(device.acquire(), DI_OK);
    EXPECT_TRUE(readAll(device, result).empty());  // records from before the loss are gone
    EXPECT_EQ(result, DI_OK);
    // The calls counted are the first one, the one refused without focus and the last one, so
    // failed attempts count too.
    EXPECT_EQ(device.getAcquireCalls(), 3u);
}

/// SDL's own event queue, without a window: events pushed into it reach the devices.
class SdlInputEvents : public ::testing::Test {
protected:
    // Starts just SDL's event part; no video or window is needed, because the tests push their
    // events themselves.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override
    {
        // Removes events a test left unread, for instance after a failed assertion, so they cannot
        // reach the next test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }

    // SDL_PushEvent copies the event, so the local variable may go out of scope. It also sets the
    // time stamp anew, so tests can rely on the order of their events but not on the value of
    // `time`.
    static void pushKey(SDL_Scancode scancode, bool down, uint32_t time, uint8_t repeat = 0)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.timestamp = time;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.scancode = scancode;
        SDL_PushEvent(&e);
    }
    static void pushFocus(bool gained)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    }
};

TEST_F(SdlInputEvents, KeysBecomeRecordsWithoutTheKeyboardsRepeats)
{
    InputSystem input;
    ASSERT_EQ(input.keyboard().acquire(), DI_OK);
    pushKey(SDL_SCANCODE_A, true, 10);
    pushKey(SDL_SCANCODE_A, true, 40, 1);  // auto-repeat
    pushKey(SDL_SCANCODE_RCTRL, true, 50);
    // The release of A comes after the press of another key, so the records must keep the queue's
    // order and not be grouped by key.
    pushKey(SDL_SCANCODE_A, false, 60);
    pushKey(SDL_SCANCODE_AUDIONEXT, true, 70);  // no code: nothing
    input.pumpSdlEvents();
    int32_t result = 0;
    const std::vector<DeviceRecord> got = readAll(input.keyboard(), result);
    EXPECT_EQ(result, DI_OK);
    // Five events leave three records: the repeat and the key without a code disappear.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].offset, uint32_t(DIK_A));
    EXPECT_EQ(got[0].data, kButtonDown);
    EXPECT_LE(got[0].timeStamp, got[2].timeStamp);  // SDL stamps pushed events itself
    EXPECT_EQ(got[1].offset, uint32_t(DIK_RCONTROL));
    EXPECT_EQ(got[2].offset, uint32_t(DIK_A));
    // A release is a record with data 0 under the same offset as the press.
    EXPECT_EQ(got[2].data, 0u);
}

TEST_F(SdlInputEvents, AltEnterIsTheWindowsSwitchAndItsReturnNoKeyOfTheDevices)
{
    InputSystem input;
    ASSERT_EQ(input.keyboard().acquire(), DI_OK);
    // Unlike pushKey, this sets the modifier state, which is what tells Alt+Return from Return
    // alone.
    auto push = [](SDL_Scancode scancode, bool down, uint16_t mod) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    push(SDL_SCANCODE_LALT, true, KMOD_LALT);
    // This press is taken as the window's switch and kept from the keyboard device. Its release on
    // the next line still gets through.
    push(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    push(SDL_SCANCODE_RETURN, false, KMOD_LALT);
    push(SDL_SCANCODE_LALT, false, KMOD_NONE);
    push(SDL_SCANCODE_RETURN, true, KMOD_NONE);  // Return alone is a key like any
    std::vector<plat::WindowMessage> messages;
    // nextWindowMessage empties the queue and passes input events on to `input`, so this loop does
    // the work of pumpSdlEvents here. It ends when no message is left.
    for (plat::WindowMessage m; plat::nextWindowMessage(m, false, &input);) messages.push_back(m);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), plat::WindowMessage::ToggleFullscreen), 1);
    int32_t result = 0;
    const std::vector<DeviceRecord> got = readAll(input.keyboard(), result);
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    for (const DeviceRecord& r : got) keys.push_back({r.offset, r.data});
    // Five events give four records. The release of Return stands without a press, so code that
    // reads the device has to accept a release for a key it never saw go down.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {DIK_LMENU, kButtonDown}, {DIK_RETURN, 0u}, {DIK_LMENU, 0u}, {DIK_RETURN, kButtonDown}};
    EXPECT_EQ(keys, expected) << "the switch's Return never went down for the devices";
}

TEST_F(SdlInputEvents, MouseMotionWheelAndButtonsBecomeRecords)
{
    InputSystem input;
    ASSERT_EQ(input.mouse().acquire(), DI_OK);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 5;
    e.motion.yrel = -3;
    SDL_PushEvent(&e);
    // SDL_Event is a union, so it is cleared before each reuse; otherwise fields of the previous
    // event would be read as part of the next.
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
    // The order is that of the device's buttons, not of SDL's numbers, where middle is 2 and right
    // is 3. The mapping therefore cannot be a plain subtraction.
    const uint8_t buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
    for (uint8_t b : buttons) {
        e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = b;
        SDL_PushEvent(&e);
    }
    input.pumpSdlEvents();
    int32_t result = 0;
    const std::vector<DeviceRecord> got = readAll(input.mouse(), result);
    // One motion event makes two records, X and Y, the wheel makes one and the four buttons one
    // each: 2 + 1 + 4 = 7.
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0].offset, uint32_t(DIMOFS_X));
    EXPECT_EQ(static_cast<int32_t>(got[0].data), 5);
    EXPECT_EQ(got[1].offset, uint32_t(DIMOFS_Y));
    EXPECT_EQ(static_cast<int32_t>(got[1].data), -3);
    EXPECT_EQ(got[2].offset, uint32_t(DIMOFS_Z));
    // One wheel notch counts 120, so -2 notches become -240.
    EXPECT_EQ(static_cast<int32_t>(got[2].data), -240);
    const uint32_t offsets[] = {12, 13, 14, 15};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[3 + i].offset, offsets[i]);
        EXPECT_EQ(got[3 + i].data, kButtonDown);
    }
    // The record keeps the event's own time stamp, which double clicks are measured with.
    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.timestamp = 777;
    // Handing the event over directly avoids SDL_PushEvent, which would replace the stamp 777.
    EXPECT_TRUE(input.handleSdlEvent(e));
    const std::vector<DeviceRecord> up = readAll(input.mouse(), result);
    // The read above emptied the device, so nothing but the release is left to find.
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].offset, 12u);
    EXPECT_EQ(up[0].data, 0u);
    EXPECT_EQ(up[0].timeStamp, 777u);
}

TEST_F(SdlInputEvents, FocusLossDropsWhatArrivesUntilTheDeviceIsAcquiredAgain)
{
    InputSystem input;
    ASSERT_EQ(input.keyboard().acquire(), DI_OK);
    // The loss is queued ahead of the key, so by the time B is handled the keyboard is already
    // gone and the press is dropped.
    pushFocus(false);
    pushKey(SDL_SCANCODE_B, true, 5);
    input.pumpSdlEvents();
    EXPECT_FALSE(input.hasFocus());
    int32_t result = 0;
    readAll(input.keyboard(), result);
    // This read also uses up the one-time report of the loss before the keyboard is acquired
    // again.
    EXPECT_EQ(result, DIERR_INPUTLOST);
    pushFocus(true);
    // The returned focus has to be pumped before acquire, which is refused while the window is
    // without it.
    input.pumpSdlEvents();
    ASSERT_EQ(input.keyboard().acquire(), DI_OK);
    pushKey(SDL_SCANCODE_C, true, 9);
    input.pumpSdlEvents();
    const std::vector<DeviceRecord> got = readAll(input.keyboard(), result);
    // Only C arrives: the press of B from the time without focus must not turn up after the device
    // is back.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].offset, uint32_t(DIK_C));
}

TEST_F(SdlInputEvents, ThePointerLeavingAndEnteringTheWindowIsKept)
{
    InputSystem input;
    EXPECT_FALSE(input.pointerOutside()) << "a window that never saw the pointer leave has it inside";
    // Going out, in and out again shows that the flag follows each event and can be set a second
    // time. Pumping after each push lets every change be checked by itself.
    for (const bool leave : {true, false, true}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = leave ? SDL_WINDOWEVENT_LEAVE : SDL_WINDOWEVENT_ENTER;
        SDL_PushEvent(&e);
        input.pumpSdlEvents();
        EXPECT_EQ(input.pointerOutside(), leave);
    }
}
