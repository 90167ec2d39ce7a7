/** @file X11Window.cpp The X error handler, the window's destruction from outside turned into a close, a release that cannot hang. */

#include "platform/gfx/X11Window.h"

#include "platform/gfx/Device.h"

// After every header of ours: Xlib's macros (None, Bool, Status …) reach no declaration of the game's.
// This file also stays out of the unity batches (CMakeLists.txt).
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace gfx::x11 {

bool videoUsesX11(const char* driverHint, const char* display)
{
    if (!display || !*display) return false;
    if (!driverHint || !*driverHint) return true;
    const std::string list(driverHint);
    for (size_t start = 0; start <= list.size();) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        std::string name = list.substr(start, end - start);
        const size_t first = name.find_first_not_of(" \t");
        const size_t last = name.find_last_not_of(" \t");
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (name == "x11") return true;
        start = end + 1;
    }
    return false;
}

uint32_t KeyTimes::onSdlClock(uint32_t server, uint32_t taken)
{
    // Both clocks count milliseconds and wrap alike: the difference is what is compared.
    const uint32_t wait = taken - server;
    if (!known_ || int32_t(wait - offset_) < 0) offset_ = wait;
    known_ = true;
    return server + offset_;
}

namespace {

// The GLX extension's errors about drawables, counted from its first error number (GL/glxproto.h).
constexpr int kGlxBadDrawable = 2, kGlxBadCurrentWindow = 5, kGlxBadCurrentDrawable = 11, kGlxBadWindow = 12;

const char* errorName(int code, int glxBase)
{
    if (code == BadWindow) return "BadWindow";
    if (code == BadDrawable) return "BadDrawable";
    if (glxBase >= 0 && code >= glxBase) {
        switch (code - glxBase) {
        case kGlxBadDrawable: return "GLXBadDrawable";
        case kGlxBadCurrentWindow: return "GLXBadCurrentWindow";
        case kGlxBadCurrentDrawable: return "GLXBadCurrentDrawable";
        case kGlxBadWindow: return "GLXBadWindow";
        default: break;
        }
    }
    return nullptr;
}

}  // namespace

bool ErrorFilter::ignore(const ErrorReport& error)
{
    const int glxBase = glxErrorBase_;
    const char* name = errorName(error.errorCode, glxBase);
    if (!name) return false;
    // A window that is gone answers every request about it with an error, a frame's drawing several:
    // one line says so, not one per error.
    if (ignored_.fetch_add(1) == 0) {
        char text[256];
        std::snprintf(text, sizeof text,
                      "gfx::x11: X error %s (request %d.%d) about 0x%lx, a window that no longer exists: ignored, "
                      "as every such error from now on",
                      name, error.requestCode, error.minorCode, error.resourceId);
        report("WARNING", text);
    }
    return true;
}

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

/// The few libX11 functions used here, from the library SDL itself talks to the server through.
struct XLib {
    ErrorHandler (*setErrorHandler)(ErrorHandler) = nullptr;
    Status (*getWindowAttributes)(Display*, ::Window, XWindowAttributes*) = nullptr;
    int (*putBackEvent)(Display*, XEvent*) = nullptr;
    Bool (*queryExtension)(Display*, const char*, int*, int*, int*) = nullptr;
};

XLib g_x;
std::atomic<bool> g_installed{false};
ErrorHandler g_previous = nullptr;
ErrorFilter g_filter;

int handleError(Display* display, XErrorEvent* event)
{
    const ErrorReport e{event->error_code, event->request_code, event->minor_code, event->resourceid};
    if (g_filter.ignore(e)) return 0;
    return g_previous ? g_previous(display, event) : 0;
}

/// The windows watched: the X window, its SDL id, and whether the server said it was destroyed.
struct Watched {
    std::atomic<unsigned long> xid{0};
    std::atomic<Uint32> sdlId{0};
    std::atomic<bool> destroyed{false};
};
constexpr int kMaxWatched = 4;
Watched g_watched[kMaxWatched];
int g_watchCount = 0;  // changed on the thread that makes and destroys windows only
SDL_EventFilter g_previousFilter = nullptr;
void* g_previousFilterData = nullptr;
bool g_sysWmEventsWereOn = false;
KeyTimes g_keyTimes;
// The server's time of the key event SDL is about to queue (it tells the server's event first).
uint32_t g_keyServerTime = 0;
bool g_keyServerTimeKnown = false;

/// Sees the X server's events before they are queued: a watched window's DestroyNotify queues its close.
int SDLCALL filterEvent(void*, SDL_Event* event)
{
    if ((event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) && g_keyServerTimeKnown) {
        event->key.timestamp = g_keyTimes.onSdlClock(g_keyServerTime, event->key.timestamp);
        g_keyServerTimeKnown = false;
    }
    if (event->type == SDL_SYSWMEVENT) {
        const SDL_SysWMmsg* msg = event->syswm.msg;
        if (msg && msg->subsystem == SDL_SYSWM_X11 &&
            (msg->msg.x11.event.type == KeyPress || msg->msg.x11.event.type == KeyRelease)) {
            g_keyServerTime = uint32_t(msg->msg.x11.event.xkey.time);
            g_keyServerTimeKnown = true;
        }
        if (msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == DestroyNotify) {
            const ::Window gone = msg->msg.x11.event.xdestroywindow.window;
            for (Watched& w : g_watched) {
                if (gone == 0 || w.xid != gone || w.destroyed.exchange(true)) continue;
                SDL_Event close{};
                close.type = SDL_WINDOWEVENT;
                close.window.event = SDL_WINDOWEVENT_CLOSE;
                close.window.windowID = w.sdlId;
                SDL_PushEvent(&close);
            }
        }
        // Asked for only to see that event: nothing else takes the server's events off the queue.
        if (!g_sysWmEventsWereOn) return 0;
    }
    return g_previousFilter ? g_previousFilter(g_previousFilterData, event) : 1;
}

bool x11InfoOf(SDL_Window* window, Display*& display, ::Window& xid)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    display = info.info.x11.display;
    xid = info.info.x11.window;
    return display && xid;
}

template <class F>
bool lookUp(void* lib, const char* name, F& out)
{
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

}  // namespace

bool installErrorHandler()
{
    if (g_installed) return true;
    if (!videoUsesX11(SDL_GetHint(SDL_HINT_VIDEODRIVER), std::getenv("DISPLAY"))) return false;
    // The library SDL loaded (or will load: the same file, so the same handler slot).
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!lib) lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NODELETE);
    if (!lib) return false;
    XLib x;
    if (!lookUp(lib, "XSetErrorHandler", x.setErrorHandler) || !lookUp(lib, "XGetWindowAttributes", x.getWindowAttributes) ||
        !lookUp(lib, "XPutBackEvent", x.putBackEvent) || !lookUp(lib, "XQueryExtension", x.queryExtension))
        return false;
    g_x = x;
    // Before SDL's video starts: SDL keeps the handler it finds and passes every error on to it.
    g_previous = g_x.setErrorHandler(handleError);
    g_installed = true;
    return true;
}

bool errorHandlerInstalled() { return g_installed; }

void watchWindow(SDL_Window* window)
{
    Display* display = nullptr;
    ::Window xid = 0;
    if (!g_installed || !window || !x11InfoOf(window, display, xid)) return;
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (g_x.queryExtension(display, "GLX", &opcode, &firstEvent, &firstError)) g_filter.setGlxErrorBase(firstError);
    for (Watched& w : g_watched) {
        if (w.xid != 0) continue;
        w.destroyed = false;
        w.sdlId = SDL_GetWindowID(window);
        w.xid = xid;
        if (g_watchCount++ == 0) {
            SDL_GetEventFilter(&g_previousFilter, &g_previousFilterData);
            SDL_SetEventFilter(filterEvent, nullptr);
            g_sysWmEventsWereOn = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY) == SDL_ENABLE;
            SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        }
        return;
    }
}

void releaseWindow(SDL_Window* window)
{
    if (!window) return;
    Display* display = nullptr;
    ::Window xid = 0;
    if (g_installed && x11InfoOf(window, display, xid)) {
        // No longer watched: the DestroyNotify that SDL's own destruction brings is no close.
        for (Watched& w : g_watched) {
            if (w.xid != xid) continue;
            w.xid = 0;
            if (--g_watchCount == 0) {
                if (!g_sysWmEventsWereOn) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
                SDL_SetEventFilter(g_previousFilter, g_previousFilterData);
            }
        }
        // SDL hides the window first and, when it takes it for mapped, waits for its UnmapNotify. A window
        // another program destroyed had its unmap long ago (SDL reads the answer about it without looking
        // at the error), so the wait would never end: a stand-in unmap at the queue's head ends it.
        XWindowAttributes attributes{};
        if (g_x.getWindowAttributes(display, xid, &attributes) == 0) {
            XEvent standIn{};
            standIn.xunmap.type = UnmapNotify;
            standIn.xunmap.send_event = True;
            standIn.xunmap.display = display;
            standIn.xunmap.event = xid;
            standIn.xunmap.window = xid;
            g_x.putBackEvent(display, &standIn);
        }
    }
    SDL_DestroyWindow(window);
}

}  // namespace gfx::x11
