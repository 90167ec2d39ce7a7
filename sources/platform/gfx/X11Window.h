/** @file X11Window.h The game window under an X server: the process outlives the window's destruction by another program. */
#pragma once

#include <atomic>
#include <cstdint>

struct SDL_Window;

namespace gfx::x11 {

/**
 * Whether the video system SDL is about to start talks to an X server: the driver it was told to
 * use (`SDL_VIDEODRIVER` or its hint; a comma-separated list, case ignored; none: SDL tries X first)
 * names x11, and `DISPLAY` names a server.
 */
bool videoUsesX11(const char* driverHint, const char* display);

/// One error the X server sent back, in the fields the filter reads.
struct ErrorReport {
    int errorCode = 0;
    int requestCode = 0;
    int minorCode = 0;
    unsigned long resourceId = 0;
};

/**
 * Tells the errors about a window or drawable that no longer exists (a window another program
 * destroyed, still drawn to or asked about until the game has seen it go) from every other error.
 * Those are counted and the first one is reported as one warning; the rest pass on to the error
 * handler that was there before, which ends the process as Xlib always did.
 */
class ErrorFilter {
public:
    /// The GLX extension's first error number, once known (its drawable errors count as well).
    void setGlxErrorBase(int base) { glxErrorBase_ = base; }
    /// True when the error is one to ignore.
    bool ignore(const ErrorReport& error);
    unsigned ignored() const { return ignored_; }

private:
    std::atomic<int> glxErrorBase_{-1};
    std::atomic<unsigned> ignored_{0};
};

/**
 * The key events' times on the X server's clock, brought onto SDL's. SDL stamps an event when the game takes it
 * from the server, once a frame, so two presses a slow frame apart would seem a frame apart; the server stamped
 * each as the key went. The server's clock is moved onto SDL's by the shortest wait seen between the two (the
 * event taken soonest), so the times stay on SDL's clock and keep the gaps the player made.
 */
class KeyTimes {
public:
    /// The SDL time of a key event the server stamped `server` and SDL stamped `taken`.
    uint32_t onSdlClock(uint32_t server, uint32_t taken);

private:
    bool known_ = false;
    uint32_t offset_ = 0;
};

/**
 * Installs the game's own X error handler (through the libX11 that SDL uses, looked up at run time),
 * to be called before SDL's video starts, so that SDL's own handler passes on to it. Nothing is
 * installed when the video system does not talk to an X server; true when it is installed.
 */
bool installErrorHandler();
bool errorHandlerInstalled();

/// Watches an SDL window on X: its destruction by another program arrives as the window's close, and its
/// key events carry the server's times of the key going down and up (KeyTimes).
void watchWindow(SDL_Window* window);

/// Destroys an SDL window, first telling SDL's wait for its unmap that a window already gone was unmapped long ago.
void releaseWindow(SDL_Window* window);

}  // namespace gfx::x11
