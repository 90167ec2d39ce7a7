/** @file X11WindowTest.cpp Which X errors the game survives, and when its X error handler is installed at all. */

#include "GfxTestDevice.h"

#include "platform/gfx/X11Window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

using gfx::x11::ErrorFilter;
using gfx::x11::ErrorReport;

namespace {

// The core protocol's error numbers (X11/X.h) and a GLX first error as servers give it.
constexpr int kBadValue = 2, kBadWindow = 3, kBadMatch = 8, kBadDrawable = 9, kBadAlloc = 11, kBadImplementation = 17;
constexpr int kGlxBase = 160;

std::vector<std::string> g_reports;
void keepReport(const char* level, const std::string& text) { g_reports.push_back(std::string(level) + ": " + text); }

/// The graphics layer's reports kept for the test, and the layer's handler back afterwards.
struct ReportCapture {
    ReportCapture()
    {
        g_reports.clear();
        gfx::setMessageHandler(keepReport);
    }
    ~ReportCapture() { gfx::setMessageHandler(nullptr); }
};

/// An environment variable set for the test, and as it was afterwards.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }
    const char* name_;
    std::string old_;
    bool had_ = false;
};

/// SDL's video driver chosen for the test, over the environment's, and the environment's again afterwards.
struct ScopedVideoDriver {
    explicit ScopedVideoDriver(const char* name) { SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name, SDL_HINT_OVERRIDE); }
    ~ScopedVideoDriver() { SDL_ResetHint(SDL_HINT_VIDEODRIVER); }
};

}  // namespace

TEST(X11Window, TheHandlerIsForVideoThatTalksToAnXServer)
{
    const struct { const char* driver; const char* display; bool x11; } cases[] = {
        {nullptr, ":0", true},            // SDL tries X first
        {"", ":1", true},
        {"x11", ":0", true},
        {"X11", ":0", true},              // SDL ignores the case
        {"wayland,x11", ":0", true},      // a list SDL tries in order
        {" wayland , x11 ", ":0", true},
        {"offscreen", ":0", false},       // the headless runs
        {"dummy", ":0", false},
        {"wayland", ":0", false},
        {"x11grab", ":0", false},         // a name that only begins like it
        {"x11", nullptr, false},          // no server to talk to
        {"x11", "", false},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver ? c.driver : "(none)") + " on " + (c.display ? c.display : "(no display)"));
        EXPECT_EQ(gfx::x11::videoUsesX11(c.driver, c.display), c.x11);
    }
}

TEST(X11Window, OnlyErrorsAboutAWindowThatIsGoneAreIgnored)
{
    ReportCapture capture;
    const struct { const char* what; int code; bool glxKnown; bool ignored; } cases[] = {
        {"BadWindow", kBadWindow, false, true},
        {"BadDrawable", kBadDrawable, false, true},
        {"GLXBadDrawable", kGlxBase + 2, true, true},
        {"GLXBadCurrentWindow", kGlxBase + 5, true, true},
        {"GLXBadCurrentDrawable", kGlxBase + 11, true, true},
        {"GLXBadWindow", kGlxBase + 12, true, true},
        // Every other error still ends the process through the handler that was there before.
        {"BadValue", kBadValue, false, false},
        {"BadValue with GLX known", kBadValue, true, false},
        {"BadMatch", kBadMatch, false, false},
        {"BadAlloc", kBadAlloc, false, false},
        {"BadImplementation", kBadImplementation, false, false},
        {"GLXBadContext", kGlxBase + 0, true, false},
        {"GLXBadDrawable's number before GLX is known", kGlxBase + 2, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorFilter filter;
        if (c.glxKnown) filter.setGlxErrorBase(kGlxBase);
        EXPECT_EQ(filter.ignore(ErrorReport{c.code, 130, 3, 0x400006}), c.ignored);
        EXPECT_EQ(filter.ignored(), c.ignored ? 1u : 0u);
    }
}

TEST(X11Window, ABurstOfErrorsAboutTheGoneWindowIsOneWarning)
{
    ReportCapture capture;
    ErrorFilter filter;
    // A frame drawn to a destroyed window answers with several errors, and frames go on until the close is seen.
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(filter.ignore(ErrorReport{i % 2 ? kBadDrawable : kBadWindow, 130, 3, 0x400006}));
    EXPECT_FALSE(filter.ignore(ErrorReport{kBadAlloc, 53, 0, 0x400007}));
    EXPECT_EQ(filter.ignored(), 40u);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].rfind("WARNING: ", 0), 0u) << g_reports[0];
    // The line names the first error, so the log says what happened to which window.
    EXPECT_NE(g_reports[0].find("BadWindow (request 130.3) about 0x400006"), std::string::npos) << g_reports[0];
}

TEST(X11Window, AHeadlessWindowInstallsNoHandlerAndIsReleasedWithoutAServer)
{
    ScopedVideoDriver offscreen("offscreen");
    {
        // A display named in the environment must not matter when the driver says otherwise. (Only here: with
        // a display, SDL's desktop bus would start a bus of its own for the window.)
        ScopedEnv display("DISPLAY", ":99");
        EXPECT_FALSE(gfx::x11::installErrorHandler());
    }
    {
        // The window with its device, as the game has it (a window alone would let SDL unload the GL driver).
        GFX_TEST_DEVICE(t, 8, 8);
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
        EXPECT_FALSE(gfx::x11::errorHandlerInstalled());
        // No X window to watch: the queue takes no server events, and the release destroys the window at once.
        EXPECT_EQ(SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY), SDL_DISABLE);
    }
    EXPECT_FALSE(gfx::x11::errorHandlerInstalled());
}

// SDL stamps a key event when a frame takes it from the server; the server stamped it as the key went. Two presses
// 150 ms apart, taken by frames 600 ms apart, keep their 150 ms on SDL's clock.
TEST(X11Window, KeyTimesKeepTheServersGapsOnSdlsClock)
{
    const struct {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> events;  ///< (server time, SDL's time of taking it)
        std::vector<uint32_t> expected;
    } cases[] = {
        {"the first event sets the clocks' distance", {{1000, 51000}}, {51000}},
        {"a press taken a slow frame later keeps its own gap", {{1000, 51000}, {1150, 51600}}, {51000, 51150}},
        {"an event taken sooner moves the distance to it",
         {{1000, 51000}, {2000, 51990}, {2100, 52300}},
         {51000, 51990, 52090}},
        {"the server's clock wraps", {{0xFFFFFFF0u, 100}, {0x10, 400}}, {100, 132}},
        {"SDL's clock wraps", {{5000, 0xFFFFFFF0u}, {5040, 300}}, {0xFFFFFFF0u, 0x18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gfx::x11::KeyTimes times;
        std::vector<uint32_t> got;
        for (const auto& [server, taken] : c.events) got.push_back(times.onSdlClock(server, taken));
        EXPECT_EQ(got, c.expected);
    }
}
