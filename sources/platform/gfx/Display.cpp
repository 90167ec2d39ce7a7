/** @file Display.cpp The window, message boxes and the display object (adapters, modes, checks, device creation). */

#include "platform/gfx/Device.h"
#include "platform/gfx/GLInternal.h"
#include "platform/gfx/X11Window.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace gfx {

// Opens SDL windows for an OpenGL 3.3 core context, shows message boxes, and answers Direct3D 9
// adapter queries from SDL's display data and a fixed set of capabilities. Window::create and
// Direct3D::create each take one count on SDL's video subsystem and their destructors give it
// back, so either object may go first. Display modes pass through formatOfMode and modesOf, which
// turn SDL's lists into sorted Direct3D ones. The Check methods work from fixed rules and the
// layer's format table, and CreateDevice finally joins a Window to a new Device.
void keepGLDriverLoaded()
{
#if defined(__SANITIZE_ADDRESS__)
    // Mesa unloads its software driver at exit and the leak checker then reports blocks of
    // an unknown module; keeping the driver mapped lets it resolve them.
    static bool done = false;
    // Both create functions call this, so the flag keeps the environment change and the load to
    // one time.
    if (done) return;
    done = true;
    // The leak checker stops every thread at exit and crashes now and then on the software
    // rasteriser's worker threads as they wind down; rendering on the calling thread avoids them.
    setenv("LP_NUM_THREADS", "0", 1);
    // RTLD_NODELETE keeps the driver mapped even after its last dlclose, so the handle can be
    // dropped. The second call lets the loader search its own paths when the full path does not
    // exist.
    if (!dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE))
        dlopen("swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
#endif
}

namespace {

/// Starts (one more user of) SDL's video, the X error handler in place before it.
bool startVideo()
{
    x11::installErrorHandler();
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

}  // namespace

// --- Window

std::unique_ptr<Window> Window::create(const std::string& title, int width, int height, bool visible)
{
    // Comes before the video start so that LP_NUM_THREADS is already set by the time a GL driver
    // loads.
    keepGLDriverLoaded();
    if (!startVideo()) {
        report("ERROR", std::string("gfx::Window::create: video system: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates an OpenGL window and its context, so they must
    // all be set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The window only receives the present pass; depth lives in our own framebuffers.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    const Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    // Sizes below 1 are raised to 1, so a 0 x 0 request still gives a 1 x 1 window.
    SDL_Window* w = SDL_CreateWindow(title.c_str(), 0, 0, std::max(1, width), std::max(1, height), flags);
    if (!w) {
        // The error text is read before the subsystem is given back, which could replace it. The
        // quit balances startVideo, since no Window exists whose destructor would do it.
        report("ERROR", std::string("gfx::Window::create: \"") + title + "\": " + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    x11::watchWindow(w);
    std::unique_ptr<Window> win(new Window());
    win->window_ = w;
    return win;
}

// The window is released while SDL's video is still running; the reverse order could leave the
// release with no video system.
Window::~Window()
{
    if (window_) {
        x11::releaseWindow(static_cast<SDL_Window*>(window_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(static_cast<SDL_Window*>(window_), title.c_str()); }

void Window::clientSize(int& width, int& height) const { SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &width, &height); }

void Window::setClientSize(int width, int height) { SDL_SetWindowSize(static_cast<SDL_Window*>(window_), std::max(1, width), std::max(1, height)); }

void Window::setPosition(int x, int y) { SDL_SetWindowPosition(static_cast<SDL_Window*>(window_), x, y); }

// Leaving fullscreen ignores the mode. Entering with a null mode keeps whatever display mode and
// size the window already has. The result reports only the final switch, not whether the requested
// mode was found.
bool Window::setFullscreen(bool fullscreen, const D3DDISPLAYMODE* mode)
{
    SDL_Window* w = static_cast<SDL_Window*>(window_);
    if (!fullscreen) return SDL_SetWindowFullscreen(w, 0) == 0;
    if (mode) {
        // The pixel format stays 0, which SDL takes as the desktop's format, so the match goes by
        // size and refresh rate.
        SDL_DisplayMode m{};
        m.w = int(mode->Width);
        m.h = int(mode->Height);
        m.refresh_rate = int(mode->RefreshRate);
        SDL_DisplayMode closest{};
        // The display index is -1 on failure, and the clamp then falls back to the first display.
        // If no mode is large enough, the window's display mode stays as it was and only the size
        // below changes. Both are set before the switch so that it uses them.
        if (SDL_GetClosestDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(w)), &m, &closest)) SDL_SetWindowDisplayMode(w, &closest);
        SDL_SetWindowSize(w, int(mode->Width), int(mode->Height));
    }
    return SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) == 0;
}

// SDL's desktop-fullscreen flag contains this bit too, so both kinds of fullscreen count.
bool Window::isFullscreen() const { return (SDL_GetWindowFlags(static_cast<SDL_Window*>(window_)) & SDL_WINDOW_FULLSCREEN) != 0; }

void Window::show() { SDL_ShowWindow(static_cast<SDL_Window*>(window_)); }

// Only queues a quit event; the window stays open until the program's event loop acts on it.
void Window::requestClose()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void Window::setCursorClip(bool clip) { SDL_SetWindowGrab(static_cast<SDL_Window*>(window_), clip ? SDL_TRUE : SDL_FALSE); }

// Falls back to stderr when a box can't be shown or SDL fails to show it, so the text is not lost.
// With error false the box is a warning.
void showMessageBox(const std::string& title, const std::string& text, bool error, Window* parent)
{
    // Headless runs (no display, or the offscreen driver) never block on a box.
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool canShow = driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
    if (canShow &&
        SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(),
                                 parent ? static_cast<SDL_Window*>(parent->sdlWindow()) : nullptr) == 0)
        return;
    std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
}

// --- Direct3D

namespace {

// Goes by colour depth alone, so channel order and alpha are lost: SDL's 24-bit RGB888 and 32-bit
// ARGB8888 both become X8R8G8B8, as does a depth not listed here.
D3DFORMAT formatOfMode(Uint32 sdlFormat)
{
    switch (SDL_BITSPERPIXEL(sdlFormat)) {
    case 15: return D3DFMT_X1R5G5B5;
    case 16: return D3DFMT_R5G6B5;
    case 30: return D3DFMT_A2R10G10B10;
    default: return D3DFMT_X8R8G8B8;
    }
}

/// The adapter's modes of one format without repeats, in ascending (width, height, refresh) order.
std::vector<D3DDISPLAYMODE> modesOf(uint32_t adapter, D3DFORMAT format)
{
    std::vector<D3DDISPLAYMODE> out;
    // A failed query gives a negative count, so the loop does not run and the list comes back
    // empty.
    const int n = SDL_GetNumDisplayModes(int(adapter));
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m{};
        if (SDL_GetDisplayMode(int(adapter), i, &m) != 0) continue;
        // Some drivers (the offscreen one) list a blank mode; the desktop mode stands in for it.
        if ((m.w <= 0 || m.h <= 0 || m.format == 0) && SDL_GetDesktopDisplayMode(int(adapter), &m) != 0) continue;
        // Checked again because the desktop mode that replaced a blank one may itself have no
        // size.
        if (m.w <= 0 || m.h <= 0) continue;
        const D3DDISPLAYMODE d{uint32_t(m.w), uint32_t(m.h), uint32_t(std::max(0, m.refresh_rate)), formatOfMode(m.format)};
        if (d.Format == format) out.push_back(d);
    }
    // The format is left out of the key because the filter above has made it the same for the
    // whole list.
    auto key = [](const D3DDISPLAYMODE& m) { return std::make_tuple(m.Width, m.Height, m.RefreshRate); };
    std::sort(out.begin(), out.end(), [&](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) { return key(a) < key(b); });
    // std::unique drops only neighbouring repeats, so the sort must come first. Repeats arise when
    // SDL lists 1920 x 1080 at 60 Hz in two pixel formats that map to one Direct3D format.
    out.erase(std::unique(out.begin(), out.end(), [&](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) { return key(a) == key(b); }), out.end());
    return out;
}

bool isColourTarget(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_R5G6B5: case D3DFMT_A1R5G5B5: case D3DFMT_X1R5G5B5:
    case D3DFMT_A4R4G4B4: case D3DFMT_A2R10G10B10: case D3DFMT_A2B10G10R10: case D3DFMT_A8B8G8R8: case D3DFMT_X8B8G8R8:
    case D3DFMT_R16F: case D3DFMT_G16R16F: case D3DFMT_A16B16G16R16F: case D3DFMT_R32F: case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F: case D3DFMT_G16R16: case D3DFMT_A16B16G16R16:
        return true;
    default:
        return false;
    }
}

}  // namespace

// The caller owns the returned object. Null means that SDL's video did not start, and then there
// is no count to give back.
Direct3D* Direct3D::create()
{
    keepGLDriverLoaded();
    if (!startVideo()) {
        report("ERROR", std::string("gfx::Direct3D::create: video system: ") + SDL_GetError());
        return nullptr;
    }
    auto* d = new Direct3D();
    d->videoStarted_ = true;
    return d;
}

Direct3D::~Direct3D()
{
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The figures are constants of this layer, not read from the GL driver. The adapter is copied
// unchecked, so GetDeviceCaps tests it first.
D3DCAPS9 Direct3D::layerCaps(uint32_t adapter, D3DDEVTYPE type)
{
    D3DCAPS9 c{};
    c.DeviceType = type;
    c.AdapterOrdinal = adapter;
    c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    c.PrimitiveMiscCaps = 0;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.MaxTextureWidth = c.MaxTextureHeight = 8192;
    c.MaxAnisotropy = 16;
    c.MaxSimultaneousTextures = 8;
    c.MaxStreams = kMaxStreams;
    c.NumSimultaneousRTs = 1;
    c.VertexShaderVersion = D3DVS_VERSION(3, 0);
    c.PixelShaderVersion = D3DPS_VERSION(3, 0);
    c.MaxVertexShaderConst = 256;
    return c;
}

// SDL reports failure as a negative number; the clamp keeps that from becoming a huge unsigned
// count.
uint32_t Direct3D::GetAdapterCount() const { return uint32_t(std::max(0, SDL_GetNumVideoDisplays())); }

HRESULT Direct3D::GetAdapterIdentifier(uint32_t adapter, uint32_t, D3DADAPTER_IDENTIFIER9* id) const
{
    if (!id || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    *id = D3DADAPTER_IDENTIFIER9{};
    // snprintf cuts long names to the field and ends them with a zero, so they fit whatever their
    // length.
    std::snprintf(id->Driver, sizeof id->Driver, "%s", SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "");
    const char* name = SDL_GetDisplayName(int(adapter));
    std::snprintf(id->Description, sizeof id->Description, "%s", name ? name : "display");
    std::snprintf(id->DeviceName, sizeof id->DeviceName, "display%u", adapter);
    return D3D_OK;
}

// Uses the same list as EnumAdapterModes, so indices from 0 to count - 1 are valid there as long
// as the displays don't change between the calls. Each call builds the list anew.
uint32_t Direct3D::GetAdapterModeCount(uint32_t adapter, D3DFORMAT format) const
{
    if (adapter >= GetAdapterCount()) return 0;
    return uint32_t(modesOf(adapter, format).size());
}

HRESULT Direct3D::EnumAdapterModes(uint32_t adapter, D3DFORMAT format, uint32_t mode, D3DDISPLAYMODE* out) const
{
    if (!out || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    const auto modes = modesOf(adapter, format);
    if (mode >= modes.size()) return D3DERR_INVALIDCALL;
    *out = modes[mode];
    return D3D_OK;
}

// Reports the desktop's mode, which stays the same while a fullscreen window runs the display at
// another one.
HRESULT Direct3D::GetAdapterDisplayMode(uint32_t adapter, D3DDISPLAYMODE* out) const
{
    if (!out || adapter >= GetAdapterCount()) return D3DERR_INVALIDCALL;
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(int(adapter), &m) != 0) return D3DERR_NOTAVAILABLE;
    *out = D3DDISPLAYMODE{uint32_t(m.w), uint32_t(m.h), uint32_t(std::max(0, m.refresh_rate)), formatOfMode(m.format)};
    return D3D_OK;
}

HRESULT Direct3D::GetDeviceCaps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9* caps) const
{
    // One hardware device per display: the GL context.
    if (!caps || adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    *caps = layerCaps(adapter, type);
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool) const
{
    if (adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (adapterFormat != D3DFMT_X8R8G8B8 && adapterFormat != D3DFMT_R5G6B5 && adapterFormat != D3DFMT_X1R5G5B5 && adapterFormat != D3DFMT_A2R10G10B10)
        return D3DERR_NOTAVAILABLE;
    // The back buffer is our own 32-bit framebuffer whatever the display runs at.
    return backBufferFormat == D3DFMT_A8R8G8B8 || backBufferFormat == D3DFMT_X8R8G8B8 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The usage bits choose the test, and depth-stencil wins if both bits are set. A D24S8 cube
// texture is refused, for example, while a plain D24S8 one passes.
HRESULT Direct3D::CheckDeviceFormat(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, uint32_t usage, D3DRESOURCETYPE rtype, D3DFORMAT format) const
{
    if (adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (format == D3DFMT_INST) return D3DERR_NOTAVAILABLE;
    // Alpha to coverage needs a multisampled target, and this layer makes none (CheckDeviceMultiSampleType).
    if (format == D3DFORMAT(makeFourCC('A', 'T', 'O', 'C'))) return D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return (format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16) && rtype != D3DRTYPE_CUBETEXTURE ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (usage & D3DUSAGE_RENDERTARGET) return isColourTarget(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    // Ordinary textures need an entry in the GL format table; depth formats are accepted only
    // through the depth-stencil usage above.
    return glFormatOf(format).internal && !isDepthFormat(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Only the depth format decides, as the adapter and target formats are ignored.
HRESULT Direct3D::CheckDepthStencilMatch(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, D3DFORMAT depthFormat) const
{
    if (adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    return depthFormat == D3DFMT_D24S8 || depthFormat == D3DFMT_D24X8 || depthFormat == D3DFMT_D16 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Only the single-sample type is offered, with one quality level.
HRESULT Direct3D::CheckDeviceMultiSampleType(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, bool, D3DMULTISAMPLE_TYPE ms, uint32_t* quality) const
{
    if (adapter >= GetAdapterCount() || type != D3DDEVTYPE_HAL || ms != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
    if (quality) *quality = 1;
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(uint32_t adapter, D3DDEVTYPE type, void* focusWindow, uint32_t, D3DPRESENT_PARAMETERS* params, Device** out)
{
    if (!out || !params) return D3DERR_INVALIDCALL;
    *out = nullptr;
    // The minimum of 1 lets adapter 0 through even when SDL reports no displays.
    if (type != D3DDEVTYPE_HAL || adapter >= std::max(1u, GetAdapterCount())) return D3DERR_NOTAVAILABLE;
    // The device window wins over the focus window. Both arrive as untyped pointers and must
    // really point to a gfx::Window.
    Window* w = static_cast<Window*>(params->hDeviceWindow ? params->hDeviceWindow : focusWindow);
    if (!w) return D3DERR_INVALIDCALL;
    Device* d = new Device();
    // On failure the device is dropped through Release and the caller's pointer stays null. On
    // success the caller's parameters are overwritten with the ones the device settled on.
    const HRESULT r = d->init(w, *params);
    if (FAILED(r)) {
        d->Release();
        return r;
    }
    *params = d->presentParameters();
    *out = d;
    return D3D_OK;
}

}  // namespace gfx
