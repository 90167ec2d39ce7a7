/** @file DisplayModesTest.cpp Display-mode requests against a fake mode list and stored profile modes; screenshot names. */
#include "app/shell/DisplayModes.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>

using namespace displaymodes;

namespace {

// The order matters: an unlisted size falls back to the last entry, here 1024 x 768 at 75 Hz.
const std::vector<ListedDisplayMode> kUpTo1024{{640, 480, 60}, {800, 600, 60}, {1024, 768, 75}};

} // namespace

TEST(DisplayModes, VideoModeTextBothWays)
{
    // The spaces around "x" and before the comma belong to the format, which the parser below has
    // to read back.
    EXPECT_EQ(VideoModeText(1280, 1024, 60), L"1280 x 1024 , 60 Hz");
    EXPECT_EQ(VideoModeText(1024, 768, 0), L"1024 x 768") << "a rate the display does not tell is not shown as 0 Hz";
    const struct {
        const wchar_t* text;
        bool ok;
        int w, h, r;
    } cases[] = {
        {L"1280 x 1024 , 60 Hz", true, 1280, 1024, 60},
        {L"800 x 600", true, 800, 600, 0},
        {L"800 x", false, -1, -1, -1},
        {L"", false, -1, -1, -1},
        {L"wide x tall , 5 Hz", false, -1, -1, -1},
        {L"0 x 600 , 60 Hz", false, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        // Starting from -1 shows that a failed parse writes nothing, not even the width already
        // read from "800 x". A text without a rate succeeds and sets the rate to 0.
        int w = -1, h = -1, r = -1;
        EXPECT_EQ(ParseVideoModeText(c.text, w, h, r), c.ok);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(r, c.r);
    }
}

TEST(DisplayModes, RequestTable)
{
    const std::wstring stored1024 = L"1024 x 768 , 75 Hz";
    const std::wstring stored1280 = L"1280 x 1024 , 60 Hz";
    const std::wstring nothingStored = L"";
    // A null profile means there is none, while an empty text means one with nothing stored. Sizes
    // of -1 ask to keep the current size. The main menu replaces the size but keeps the rate asked
    // for, 60, although the list has 75. A fallback warns once and is marked for storing only when
    // a profile exists.
    const struct {
        const char* what;
        DisplayModeRequest request;
        bool menu;
        const std::wstring* profile;
        DisplayModePlan plan;
        int warnings;
    } cases[] = {
        {"the main menu is always 1024 x 768", {1280, 1024, 60, false, false, false}, true, &stored1280,
         {1024, 768, 60, false, false}, 0},
        {"a listed size", {800, 600, -1, false, false, false}, false, &stored1024, {800, 600, -1, false, false}, 0},
        {"an unlisted size falls back to the last mode, stored", {1280, 1024, 60, false, false, false}, false,
         &stored1024, {1024, 768, 75, false, true}, 1},
        {"an unlisted size without a profile", {1280, 1024, 60, false, false, false}, false, nullptr,
         {1024, 768, 75, false, false}, 1},
        {"keep the size: the profile's mode", {-1, -1, -1, true, false, true}, false, &stored1024,
         {1024, 768, 75, false, false}, 0},
        {"keep the size, the profile's mode unlisted", {-1, -1, -1, true, false, true}, false, &stored1280,
         {1024, 768, 75, false, true}, 1},
        {"keep the size with nothing stored: no check, nothing stored", {-1, -1, -1, true, false, true}, false,
         &nothingStored, {-1, -1, -1, false, false}, 0},
        {"reset only: nothing checked or stored", {-1, -1, -1, false, true, false}, false, &nothingStored,
         {-1, -1, -1, true, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, so the warning count belongs to that case alone.
        LogCapture log;
        const DisplayModePlan plan = PlanDisplayMode(c.request, c.menu, c.profile, kUpTo1024);
        EXPECT_EQ(plan.width, c.plan.width);
        EXPECT_EQ(plan.height, c.plan.height);
        EXPECT_EQ(plan.refreshRate, c.plan.refreshRate);
        EXPECT_EQ(plan.resetOnly, c.plan.resetOnly);
        EXPECT_EQ(plan.storeInProfile, c.plan.storeInProfile);
        EXPECT_EQ(int(log.count("WARNING")), c.warnings);
    }
}

// The mode list is the adapter's full-screen modes. A window of 1024 x 768 asked for on a desktop
// whose list lacks that size used to become a window of the whole desktop (the list's last mode).
TEST(DisplayModes, AWindowGetsTheSizeAskedWithinTheDesktopWhateverTheModeList)
{
    // The list lacks 1024 x 768 and ends with the desktop's own size, so a fallback to the list
    // would show up as 1920 x 1080.
    const std::vector<ListedDisplayMode> wideOnly{{1280, 720, 60}, {1920, 1080, 60}};
    WindowFacts window;
    window.windowed = true;
    window.desktopWidth = 1920;
    window.desktopHeight = 1080;
    window.askedWidth = 1024;
    window.askedHeight = 768;
    // Copied once the other fields are set, so it differs from window only in its desktop size.
    WindowFacts small = window;
    small.desktopWidth = 800;
    small.desktopHeight = 600;
    const std::wstring stored = L"1280 x 1024 , 60 Hz";
    // A size in the request comes first, then the profile's, then the window size asked for; the
    // main menu uses its fixed size. The result is then cut to the desktop, so 2560 x 1440 becomes
    // 1920 x 1080 and 1024 x 768 becomes 800 x 600.
    const struct {
        const char* what;
        DisplayModeRequest request;
        bool menu;
        const std::wstring* profile;
        WindowFacts window;
        int width, height;
    } cases[] = {
        {"the size asked, unlisted", {1024, 768, -1, false, false, false}, false, nullptr, window, 1024, 768},
        {"keep the size: the window size asked", {-1, -1, -1, false, false, false}, false, nullptr, window, 1024, 768},
        {"keep the size: the profile's mode", {-1, -1, -1, false, false, false}, false, &stored, window, 1280, 1024},
        {"larger than the desktop", {2560, 1440, -1, false, false, false}, false, nullptr, window, 1920, 1080},
        {"the main menu on a small desktop", {-1, -1, -1, false, false, false}, true, nullptr, small, 800, 600},
        {"the asked size on a small desktop", {-1, -1, -1, false, false, false}, false, nullptr, small, 800, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const DisplayModePlan plan = PlanDisplayMode(c.request, c.menu, c.profile, wideOnly, c.window);
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.height, c.height);
        // A window's size is not written back, not even in the row that takes it from a profile.
        EXPECT_FALSE(plan.storeInProfile);
        EXPECT_EQ(log.count("WARNING"), 0u) << log.text();
    }
    // Full screen still takes a listed mode.
    LogCapture log;
    WindowFacts fullScreen = window;
    // Only this field changes, so the different outcome comes from leaving windowed mode: 1024 x
    // 768 is unlisted and the last mode is taken.
    fullScreen.windowed = false;
    const DisplayModePlan plan = PlanDisplayMode({1024, 768, -1, false, false, false}, false, nullptr, wideOnly, fullScreen);
    EXPECT_EQ(plan.width, 1920);
    // The message is matched letter for letter and carries the rate as asked, -1, not the one of
    // the mode chosen instead.
    EXPECT_TRUE(log.contains("isSupportedResolution donn't supported resolution 1024x768x-1", "WARNING"));
}

TEST(DisplayModes, UnsupportedResolutionIsLoggedWithTheWish)
{
    LogCapture log;
    // The three values are passed by reference: they hold the wish on entry and may hold the last
    // listed mode on return.
    int w = 1280, h = 1024, r = 60;
    EXPECT_FALSE(IsSupportedResolution(kUpTo1024, w, h, r));
    // The log has to name the wish, so the message must be built before the values are replaced.
    EXPECT_TRUE(log.contains("isSupportedResolution donn't supported resolution 1280x1024x60"));
    EXPECT_EQ(w, 1024);
    int ew = 1280, eh = 1024, er = 60;
    // False does not always mean that the values were replaced; an empty list offers nothing to
    // replace them with.
    EXPECT_FALSE(IsSupportedResolution({}, ew, eh, er));
    EXPECT_EQ(ew, 1280);  // nothing listed: the wish stays
    // The list has 800 x 600 at 60 Hz only, yet the size alone decides and the 144 stays as asked.
    int lw = 800, lh = 600, lr = 144;
    EXPECT_TRUE(IsSupportedResolution(kUpTo1024, lw, lh, lr));
    EXPECT_EQ(lr, 144);  // the refresh rate is not compared
}

TEST(DisplayModes, ScreenshotsInTheSameTickGetRunningNumbers)
{
    std::set<std::string> taken;
    // Stands in for a look at the disk, so the naming can be tested without writing pictures.
    auto exists = [&](const std::string& name) { return taken.count(name) != 0; };
    // The first name has no suffix. When it is taken, a counter starting at 0 is added directly
    // after the tick, so 1234 becomes 12340 and then 12341.
    for (const char* expected : {"shots/screenshot_1234.png", "shots/screenshot_12340.png", "shots/screenshot_12341.png"}) {
        const std::string name = ScreenshotFileName("shots", 1234, exists);
        EXPECT_EQ(name, expected);
        // Marks the name as used, as saving the picture would; without this each round would get
        // the first name again.
        taken.insert(name);
    }
}
