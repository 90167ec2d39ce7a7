/** @file DisplayModes.cpp Display-mode decisions and screenshot names. */
#include "app/shell/DisplayModes.h"

#include "core/diag/LogStream.h"
#include "core/text/StringUtils.h"

#include <cwchar>

namespace displaymodes {

std::wstring VideoModeText(int width, int height, int refreshRate)
{
    const std::wstring size = std::to_wstring(width) + L" x " + std::to_wstring(height);
    // A window or a virtual screen may not tell its rate: "0 Hz" would be shown as if it were one.
    if (refreshRate <= 0) return size;
    // The single blanks on both sides of the comma matter. Split at blanks, "1024 x 768 , 60 Hz"
    // gives 1024, x, 768, a comma, 60 and Hz, so ParseVideoModeText finds the rate as its fifth
    // token.
    return size + L" , " + std::to_wstring(refreshRate) + L" Hz";
}

namespace {

bool wideTokenToInt(const std::wstring& token, int& out)
{
    // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow.
    if (token.empty() || token.size() > 9) return false;
    int value = 0;
    for (wchar_t c : token) {
        // A sign is refused like any other character, so "-1" never reads as a number.
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + int(c - L'0');
    }
    out = value;
    return true;
}

} // namespace

bool ParseVideoModeText(const std::wstring& text, int& width, int& height, int& refreshRate)
{
    const std::vector<std::wstring> tokens = SplitWString(text, L" ");
    if (tokens.size() < 3) return false;
    // The numbers are gathered in locals, so a text that fails leaves the caller's three values as
    // they were. PlanDisplayMode relies on that.
    int w = 0, h = 0, r = 0;
    if (!wideTokenToInt(tokens[0], w) || !wideTokenToInt(tokens[2], h) || w <= 0 || h <= 0) return false;
    if (tokens.size() >= 5 && !wideTokenToInt(tokens[4], r)) r = 0;
    width = w;
    height = h;
    refreshRate = r;
    return true;
}

bool IsSupportedResolution(const std::vector<ListedDisplayMode>& modes, int& width, int& height, int& refreshRate)
{
    for (const ListedDisplayMode& mode : modes)
        if (mode.width == width && mode.height == height) return true;
    // Logged before the values are replaced, so the entry shows the size that was asked for.
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "isSupportedResolution" << " donn't supported resolution " << width << "x" << height << "x" << refreshRate;
    OCC::LogStream::endl(log);
    if (!modes.empty()) {
        width = modes.back().width;
        height = modes.back().height;
        refreshRate = modes.back().refreshRate;
    }
    return false;
}

namespace {

/// A window's size made to fit the desktop (when its size is known).
void fitWindow(DisplayModePlan& plan, const WindowFacts& window)
{
    // Width and height are cut separately, so the proportions may change: 1920 x 1080 on a 1280 x
    // 1024 desktop becomes 1280 x 1024.
    if (window.desktopWidth > 0 && plan.width > window.desktopWidth) plan.width = window.desktopWidth;
    if (window.desktopHeight > 0 && plan.height > window.desktopHeight) plan.height = window.desktopHeight;
}

}  // namespace

DisplayModePlan PlanDisplayMode(const DisplayModeRequest& request, bool mainMenuVisible,
                                const std::wstring* profileMode, const std::vector<ListedDisplayMode>& modes,
                                const WindowFacts& window)
{
    DisplayModePlan plan;
    plan.width = request.width;
    plan.height = request.height;
    plan.refreshRate = request.refreshRate;
    plan.resetOnly = request.resetOnly;
    if (mainMenuVisible) {
        plan.width = 1024;
        plan.height = 768;
        if (window.windowed) fitWindow(plan, window);
        return plan;
    }
    if (plan.resetOnly) return plan;  // the device keeps its present mode: nothing to check or store
    // The result needs no test: an unreadable text leaves −1 × −1, which the steps below treat as
    // keeping the size.
    if (plan.width == -1 && plan.height == -1 && profileMode)
        ParseVideoModeText(*profileMode, plan.width, plan.height, plan.refreshRate);
    if (window.windowed) {
        if (plan.width == -1 && plan.height == -1 && window.askedWidth > 0 && window.askedHeight > 0) {
            plan.width = window.askedWidth;
            plan.height = window.askedHeight;
        }
        // A size still at −1 is passed on as it is, since there is nothing to fit.
        if (plan.width > 0 && plan.height > 0) fitWindow(plan, window);
        return plan;
    }
    // Keeping the size needs no check; checking −1 × −1 would only put the fallback in the profile.
    if (plan.width == -1 && plan.height == -1) return plan;
    // The call changes the plan in place, so the mode to be stored is the replacement. This also
    // covers an unlisted mode that came from the profile itself. Without a profile the replacement
    // still applies but is not stored.
    if (!IsSupportedResolution(modes, plan.width, plan.height, plan.refreshRate) && profileMode)
        plan.storeInProfile = true;
    return plan;
}

std::string ScreenshotFileName(const std::string& folder, unsigned tickMs,
                               const std::function<bool(const std::string&)>& exists)
{
    const std::string stem = folder + "/screenshot_" + std::to_string(tickMs);
    std::string name = stem + ".png";
    // The number follows the tick directly: for tick 5000 the names tried are screenshot_5000.png,
    // screenshot_50000.png, screenshot_50001.png and so on. An empty `exists` accepts the first
    // name.
    for (unsigned n = 0; exists && exists(name) && n < 100000; ++n) name = stem + std::to_string(n) + ".png";
    return name;
}

} // namespace displaymodes
