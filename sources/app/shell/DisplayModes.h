/** @file DisplayModes.h Display-mode requests checked against the adapter's modes and the player's stored mode; screenshot names. */
#pragma once

#include <functional>
#include <string>
#include <vector>

/// What a caller of the display-mode change asks for; −1 keeps a value.
struct DisplayModeRequest {
    int width = -1;
    int height = -1;
    int refreshRate = -1;
    bool toggleFullScreen = false;
    bool resetOnly = false;       ///< only reset the device with its present settings
    bool skipIfUnchanged = false; ///< nothing when the resulting mode equals the present one
};

/// One mode the adapter lists.
struct ListedDisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

namespace displaymodes {

/// The profile's text of a mode: "1024 x 768 , 60 Hz"; "1024 x 768" when the rate is not known (0).
std::wstring VideoModeText(int width, int height, int refreshRate);
/// Reads that text back (tokens at blanks: 1st width, 3rd height, 5th refresh or 0); false for
/// fewer than three tokens or a size that is not a positive number.
bool ParseVideoModeText(const std::wstring& text, int& width, int& height, int& refreshRate);

/**
 * True when a listed mode has the width and height (the refresh rate is not compared). Otherwise
 * logs the wish and, when the list is not empty, replaces the three values with the last listed
 * mode; false.
 */
bool IsSupportedResolution(const std::vector<ListedDisplayMode>& modes, int& width, int& height, int& refreshRate);

/// What the shell does for one request.
struct DisplayModePlan {
    int width = -1;
    int height = -1;
    int refreshRate = -1;
    bool resetOnly = false;
    bool storeInProfile = false;  ///< the chosen mode replaces the profile's stored one
};

/// What the mode would be shown in: full screen, or a window of at most the desktop's size.
struct WindowFacts {
    bool windowed = false;
    int desktopWidth = 0;   ///< 0: not known
    int desktopHeight = 0;
    int askedWidth = -1;    ///< the window size asked for (g_wndSizes); -1: none
    int askedHeight = -1;
};

/**
 * Decides a request: the main menu always gets 1024 × 768 (the profile untouched); a request that
 * keeps the size takes the profile's stored mode when there is one (`profileMode` null: no
 * profile); a size is checked against the list and an unlisted one is replaced by the last listed
 * mode and stored in the profile. A reset-only request, and one that keeps the size with nothing
 * stored, applies no size at all, so neither is checked nor stored.
 *
 * The list is the adapter's full-screen modes: a window is not held to it. A window gets the size
 * asked for (a request that keeps the size and finds nothing stored takes the asked window size),
 * made to fit the desktop, and nothing goes into the profile.
 */
DisplayModePlan PlanDisplayMode(const DisplayModeRequest& request, bool mainMenuVisible,
                                const std::wstring* profileMode, const std::vector<ListedDisplayMode>& modes,
                                const WindowFacts& window = WindowFacts());

/// "<folder>/screenshot_<tick>.png", or with a running number 0, 1, … after the tick when taken.
std::string ScreenshotFileName(const std::string& folder, unsigned tickMs,
                               const std::function<bool(const std::string&)>& exists);

} // namespace displaymodes
