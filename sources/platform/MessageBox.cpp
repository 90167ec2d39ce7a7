/** @file MessageBox.cpp Message boxes through SDL, stderr as the fallback. */
#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL_messagebox.h>

namespace plat {

// Shows a notice through SDL when the environment names a display, and otherwise, or when SDL
// fails, prints it to stderr.
bool hasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) return false;
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

void messageBox(std::string_view title, std::string_view text)
{
    // A string_view need not end in a zero byte, which the C calls below require, hence the
    // copies.
    std::string t(title), m(text);
    if (hasDisplay() && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), nullptr) == 0)
        return;
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    std::fflush(stderr);
}

} // namespace plat
