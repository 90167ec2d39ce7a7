/** @file D3DApplication.cpp Device set-up, settings choice, present parameters, reset and resolution changes. */

#include "render/device/D3DApplication.h"

#include "core/config/CVar.h"
#include "core/config/CoreCVars.h"
#include "core/diag/LogStream.h"
#include "platform/Text.h"
#include "render/device/DefaultStates.h"
#include "render/device/RenderDevice.h"

#include <algorithm>
#include <cstring>
#include <sstream>

using namespace gfx;

namespace {

// The application that the enumeration callback reports to. The callback is a plain function
// without an object argument, so it finds its target here; the constructor sets the pointer and
// the destructor clears it.
CD3DApplication* g_app = nullptr;
// Set once a must-exit message has been shown. It is process-wide, so it outlives the application
// object until resetFatalErrorShown is called.
bool g_fatalShown = false;

// Registered here when the core's table does not have it yet (registration returns the existing record).
CVar* vsyncEnabled() { static CVar* v = CVar_Register("vsyncEnabled", CVAR_BOOL, "false", 32, "vsync"); return v; }

void logLine(const char* level, const std::string& text)
{
    std::ostream& log = OCC::LogStream::beginEntry(level);
    log << text;
    OCC::LogStream::endl(log);
}

// Bridges the enumeration to acceptDevice: translates the vertex processing kind into Direct3D
// creation flags and reports a success code as acceptance. With no application registered, the
// combination is accepted.
bool acceptDeviceCallback(const D3DCAPS9& caps, VertexProcessingKind kind, D3DFORMAT backBufferFormat)
{
    if (!g_app) return true;
    uint32_t flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (kind == VPK_MIXED) flags = D3DCREATE_MIXED_VERTEXPROCESSING;
    else if (kind == VPK_HARDWARE) flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    else if (kind == VPK_PURE_HARDWARE) flags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    return SUCCEEDED(g_app->acceptDevice(caps, flags, backBufferFormat));
}

// Must agree with the mapping in acceptDeviceCallback; otherwise acceptDevice would judge a
// combination by other flags than those createDevice uses. A kind not listed falls back to
// software processing.
uint32_t creationFlags(VertexProcessingKind k)
{
    switch (k) {
    case VPK_HARDWARE: return D3DCREATE_HARDWARE_VERTEXPROCESSING;
    case VPK_MIXED: return D3DCREATE_MIXED_VERTEXPROCESSING;
    case VPK_PURE_HARDWARE: return D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    default: return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
}

}  // namespace

// The most recently constructed application becomes the registered one.
CD3DApplication::CD3DApplication() { g_app = this; }

// The device goes before the Direct3D object that created it. Cleanup3DEnvironment returns at once
// if a derived destructor has already released the device.
CD3DApplication::~CD3DApplication()
{
    Cleanup3DEnvironment();
    if (m_pD3D) m_pD3D->Release();
    m_pD3D = nullptr;
    // A newer application may have registered itself meanwhile; its registration must survive this
    // destructor.
    if (g_app == this) g_app = nullptr;
}

CD3DApplication* CD3DApplication::instance() { return g_app; }
bool CD3DApplication::fatalErrorShown() { return g_fatalShown; }
void CD3DApplication::resetFatalErrorShown() { g_fatalShown = false; }

// The default hooks succeed without doing anything, so a derived class overrides just those it
// needs. For acceptDevice, success means that the combination is taken.
HRESULT CD3DApplication::acceptDevice(const D3DCAPS9&, uint32_t, D3DFORMAT) { return S_OK; }
HRESULT CD3DApplication::prepareScene() { return S_OK; }
HRESULT CD3DApplication::createDeviceObjects() { return S_OK; }
HRESULT CD3DApplication::RestoreDeviceObjects() { return S_OK; }
HRESULT CD3DApplication::InvalidateDeviceObjects() { return S_OK; }
HRESULT CD3DApplication::DeleteDeviceObjects() { return S_OK; }
HRESULT CD3DApplication::FinalCleanup() { return S_OK; }

// The caller owns the returned object and releases it; create() treats null as a failure to start
// Direct3D.
Direct3D* CD3DApplication::createDirect3D() { return Direct3D::create(); }

std::string CD3DApplication::errorText(HRESULT code)
{
    // HRESULT is signed and failure codes are negative, so the cast is needed to compare them with
    // the unsigned case labels.
    switch (uint32_t(code)) {
    case 0x80070002: case 0x8200000B: return "Could not load required media.";
    case 0x8007000E: return "Not enough memory.";
    case 0x82000001:
        return "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly installed on your\n"
               "system.  Also make sure that this program\nwas compiled with header files that match\nthe installed DirectX DLLs.";
    case 0x82000003: return "Could not find any compatible Direct3D\ndevices.";
    case 0x8200000C: return "Could not reset the Direct3D device.";
    case 0x8200000D:
        return "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\ncomputer only has a "
               "reduced-functionality reference device\ninstalled.  Install the DirectX SDK to get the full\nreference device.\n";
    case 0x8876017C: return "Not enough video memory.";
    default: return "Generic application error. Enable\ndebug output for detailed information.";
    }
}

HRESULT CD3DApplication::showErrorMessage(HRESULT code, ErrorMessageKind kind)
{
    // After a must-exit message, later errors stay silent: they usually follow from the first one,
    // and a chain of boxes would hide it. The code still goes back to the caller.
    if (g_fatalShown) return code;
    std::string text = errorText(code);
    if (kind == EMK_MUST_EXIT) {
        text += "\n\nThis sample will now exit.";
        g_fatalShown = true;
    } else if (kind == EMK_SWITCHED_TO_REF) {
        text += "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\nDirect3D feature set, but runs very slowly.";
    }
    lastMessage = text;
    showMessageBox(windowTitle, text, kind == EMK_MUST_EXIT);
    // Closing is only requested here; the call returns normally, so callers must still unwind with
    // the returned code.
    if (kind == EMK_MUST_EXIT && window) window->requestClose();
    return code;
}

// Brings everything up in dependency order: Direct3D object, enumeration, window, settings, scene
// preparation, device. Each failure after the first step releases m_pD3D and nulls it, so the
// destructor does not release it a second time.
HRESULT CD3DApplication::create(void*, void*, int)
{
    m_pD3D = createDirect3D();
    if (!m_pD3D) {
        if (!g_fatalShown) showErrorMessage(ErrNoDirect3D, EMK_MUST_EXIT);
        return ErrNoDirect3D;
    }
    // Both fields must be set before enumerate(), which works with this Direct3D object and asks
    // the callback about combinations.
    enumeration.d3d = m_pD3D;
    enumeration.acceptCallback = acceptDeviceCallback;
    HRESULT r = enumeration.enumerate();
    if (FAILED(r)) {
        m_pD3D->Release();
        m_pD3D = nullptr;
        return showErrorMessage(r, EMK_MUST_EXIT);
    }
    // A window supplied beforehand is used as it is and stays the caller's; one made here is held
    // by m_ownedWindow, while window is just a plain pointer to it.
    if (!window) {
        m_ownedWindow = Window::create(windowTitle, creationWidth, creationHeight);
        window = m_ownedWindow.get();
        if (!window) {
            // Reported here: every later failure would otherwise point elsewhere.
            logLine("ERROR", "CD3DApplication::create: the window \"" + windowTitle + "\" could not be created");
            m_pD3D->Release();
            m_pD3D = nullptr;
            return showErrorMessage(E_FAIL, EMK_MUST_EXIT);
        }
    }
    if (!focusWindow) focusWindow = window;
    // The client size must be known before createDevice, because buildPresentParameters takes a
    // windowed back buffer's size from clientRect.
    int w = 0, h = 0;
    window->clientSize(w, h);
    clientRect = RECT{0, 0, w, h};
    windowBounds = clientRect;
    r = S_OK;
    // The order counts: settings are chosen first, prepareScene runs while no device exists yet,
    // and createDevice comes last. The short circuit leaves r holding the code of the step that
    // failed.
    if (!chooseInitialSettings(r) || FAILED(r = prepareScene()) || FAILED(r = createDevice())) {
        if (r == S_OK) r = ErrNoCompatibleDevice;
        m_pD3D->Release();
        m_pD3D = nullptr;
        return showErrorMessage(r, EMK_MUST_EXIT);
    }
    clientWidth = clientRect.right - clientRect.left;
    clientHeight = clientRect.bottom - clientRect.top;
    return S_OK;
}

// Fills both settings records, so a later switch between window and full screen finds its record
// ready. Fails only when neither search finds a combination.
bool CD3DApplication::chooseInitialSettings(HRESULT& result)
{
    // Each successful search also sets settingsWindowed, so the windowed search runs second and
    // wins by default. For example, if both succeed and startFullscreen is false, the application
    // starts in a window.
    const bool fs = findBestFullscreenSettings();
    const bool wnd = findBestWindowedSettings(false);
    if (startFullscreen && fs) settingsWindowed = false;
    if (!wnd) {
        if (!fs) {
            result = ErrNoCompatibleDevice;
            return false;
        }
        settingsWindowed = false;
    }
    result = S_OK;
    return true;
}

// Picks a combination for a window on the current desktop. A window cannot change the display
// format, so only combinations in the desktop's format qualify. With referenceOnly, devices other
// than the reference type are skipped; createDevice uses that as its fallback.
bool CD3DApplication::findBestWindowedSettings(bool referenceOnly)
{
    D3DDISPLAYMODE desktop{};
    if (!m_pD3D || FAILED(m_pD3D->GetAdapterDisplayMode(0, &desktop))) return false;
    AdapterEntry* bestAdapter = nullptr;
    DeviceEntry* bestDevice = nullptr;
    FormatCombination* best = nullptr;
    for (auto& a : enumeration.adapters) {
        for (auto& d : a->devices) {
            if (referenceOnly && d->deviceType != D3DDEVTYPE_REF) continue;
            for (auto& c : d->combinations) {
                if (!c->windowed || c->adapterFormat != desktop.Format) continue;
                const bool hal = c->deviceType == D3DDEVTYPE_HAL;
                // The first candidate is taken, a hardware device then replaces a non-hardware
                // one, and a hardware device whose back buffer matches the display format ends the
                // search. With REF, HAL with differing formats and HAL with equal formats in that
                // order, each replaces the one before.
                if (!best || (best->deviceType != D3DDEVTYPE_HAL && hal) || (hal && c->adapterFormat == c->backBufferFormat)) {
                    bestAdapter = a.get();
                    bestDevice = d.get();
                    best = c.get();
                    if (hal && c->adapterFormat == c->backBufferFormat) goto done;
                }
            }
        }
    }
done:
    if (!best) return false;
    DeviceSettings& s = windowedSettings;
    s.adapter = bestAdapter;
    s.device = bestDevice;
    s.combination = best;
    s.displayMode = desktop;
    // D3DFMT_UNKNOWN stands for "no depth buffer" here; the format is passed on to Direct3D only
    // when usesDepthBuffer is set.
    s.depthStencilFormat = enumeration.usesDepthBuffer && !best->depthStencilFormats.empty() ? best->depthStencilFormats[0] : D3DFMT_UNKNOWN;
    s.multisampleType = best->multisampleTypes[0];
    s.multisampleQuality = 0;
    // Provisional: createDevice lowers this to software processing when the device lacks vertex
    // shader 1.1.
    s.vertexProcessing = VPK_HARDWARE;
    s.presentInterval = best->presentIntervals.empty() ? D3DPRESENT_INTERVAL_DEFAULT : best->presentIntervals[0];
    settingsWindowed = true;
    return true;
}

// Unlike the windowed search, this one compares each combination with the desktop format of its
// own adapter, and a differing format lowers the rank without ruling it out, since full screen can
// switch the display format.
bool CD3DApplication::findBestFullscreenSettings()
{
    AdapterEntry* bestAdapter = nullptr;
    DeviceEntry* bestDevice = nullptr;
    FormatCombination* best = nullptr;
    D3DDISPLAYMODE bestDesktop{};
    for (auto& a : enumeration.adapters) {
        D3DDISPLAYMODE desktop{};
        m_pD3D->GetAdapterDisplayMode(a->adapterOrdinal, &desktop);
        for (auto& d : a->devices)
            for (auto& c : d->combinations) {
                if (c->windowed) continue;
                const bool hal = c->deviceType == D3DDEVTYPE_HAL;
                const bool matchesDesktop = c->adapterFormat == desktop.Format;
                // Ranking, weakest to strongest: any combination, a hardware device, hardware in
                // the desktop format, and hardware whose back buffer also has that format. The
                // last one cannot be bettered, so it ends the search.
                if (!best || (best->deviceType != D3DDEVTYPE_HAL && hal) ||
                    (hal && ((best->adapterFormat != bestDesktop.Format && matchesDesktop) ||
                             (matchesDesktop && c->adapterFormat == c->backBufferFormat)))) {
                    bestAdapter = a.get();
                    bestDevice = d.get();
                    best = c.get();
                    bestDesktop = desktop;
                    if (hal && matchesDesktop && c->adapterFormat == c->backBufferFormat) goto done;
                }
            }
    }
done:
    if (!best) return false;
    // Starting choice of 1024×768. Modes in another format or of another width are passed over, so
    // if none fits this choice stands, with rate 0, which leaves the refresh rate to Direct3D.
    D3DDISPLAYMODE choice{1024, 768, 0, D3DFMT_UNKNOWN};
    for (const D3DDISPLAYMODE& m : bestAdapter->displayModes) {
        if (m.Format != best->adapterFormat || m.Width != choice.Width) continue;
        if (m.Height == choice.Height && m.RefreshRate == choice.RefreshRate) {
            choice = m;
            break;
        }
        choice = m;
    }
    DeviceSettings& s = fullscreenSettings;
    s.adapter = bestAdapter;
    s.device = bestDevice;
    s.combination = best;
    s.displayMode = choice;
    s.depthStencilFormat = enumeration.usesDepthBuffer && !best->depthStencilFormats.empty() ? best->depthStencilFormats[0] : D3DFMT_UNKNOWN;
    s.multisampleType = best->multisampleTypes[0];
    s.multisampleQuality = 0;
    s.vertexProcessing = best->vertexProcessingKinds[0];
    s.presentInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    settingsWindowed = false;
    return true;
}

// Rebuilds presentParams from scratch out of the current settings. Both windowed and
// settingsWindowed are read here, so they must agree before the call; createDevice and
// changeResolution see to that.
void CD3DApplication::buildPresentParameters()
{
    DeviceSettings& s = currentSettings();
    D3DPRESENT_PARAMETERS& p = presentParams;
    p = D3DPRESENT_PARAMETERS{};
    p.Windowed = settingsWindowed;
    // One back buffer also suits the vsync branch below, since D3DSWAPEFFECT_COPY permits no more
    // than one.
    p.BackBufferCount = 1;
    p.MultiSampleType = s.multisampleType;
    p.MultiSampleQuality = s.multisampleQuality;
    p.EnableAutoDepthStencil = enumeration.usesDepthBuffer;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    if (enumeration.usesDepthBuffer) {
        p.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
        p.AutoDepthStencilFormat = s.depthStencilFormat;
    }
    // In a window the back buffer follows the client area, so clientRect must be current; in full
    // screen it must be the size of a display mode.
    if (windowed) {
        p.BackBufferWidth = uint32_t(clientRect.right - clientRect.left);
        p.BackBufferHeight = uint32_t(clientRect.bottom - clientRect.top);
    } else {
        p.BackBufferWidth = s.displayMode.Width;
        p.BackBufferHeight = s.displayMode.Height;
    }
    p.BackBufferFormat = s.combination ? s.combination->backBufferFormat : D3DFMT_A8R8G8B8;
    // Direct3D 9 requires a rate of 0 for a windowed swap chain.
    p.FullScreen_RefreshRateInHz = windowed ? 0 : fullscreenSettings.displayMode.RefreshRate;
    p.PresentationInterval = s.presentInterval;
    // Comes last because vsync overrides the swap effect and the interval chosen with the
    // settings. The variable is read at each rebuild, so a change takes effect at the next device
    // creation or reset.
    if (vsyncEnabled()->getBool()) {
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    }
}

// Acts on windowed, not on settingsWindowed, so callers update that flag first. Full screen also
// needs fullscreenSettings.displayMode to be filled in.
HRESULT CD3DApplication::applyWindowStyle()
{
    if (!window) return S_OK;
    if (windowed) {
        window->setFullscreen(false, nullptr);
    } else {
        window->setFullscreen(true, &fullscreenSettings.displayMode);
    }
    return S_OK;
}

// Creates the device from the current settings and runs the create and restore hooks. A failure
// undoes just the stages reached, then may start over with a windowed reference device. The two
// deviceObjects flags record how far it got, so that Cleanup3DEnvironment calls no hook twice.
HRESULT CD3DApplication::createDevice()
{
    DeviceSettings& s = currentSettings();
    if (!s.device || !s.combination) return ErrNoCompatibleDevice;
    windowed = settingsWindowed;
    applyWindowStyle();
    buildPresentParameters();
    // Hardware vertex processing is of no use to shaders below version 1.1. Both records are
    // lowered, and this happens before the flags are derived from s.
    if (s.device->caps.VertexShaderVersion < D3DVS_VERSION(1, 1)) {
        windowedSettings.vertexProcessing = VPK_SOFTWARE;
        fullscreenSettings.vertexProcessing = VPK_SOFTWARE;
    }
    if (s.device->caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE) showErrorMessage(ErrNullReferenceDevice, EMK_WARNING);
    const uint32_t flags = creationFlags(s.vertexProcessing);
    uint32_t adapter = s.combination->adapterOrdinal;
    D3DDEVTYPE type = s.device->deviceType;
    // The profiler shows itself as an adapter with this description and has to be opened as a
    // reference device. When it is not found, adapter 0 with a hardware device is used in place of
    // the chosen settings.
    if (cvars::d_grPerf && cvars::d_grPerf->getBool()) {
        adapter = 0;
        type = D3DDEVTYPE_HAL;
        for (uint32_t i = 0; i < m_pD3D->GetAdapterCount(); ++i) {
            D3DADAPTER_IDENTIFIER9 id{};
            if (SUCCEEDED(m_pD3D->GetAdapterIdentifier(i, 0, &id)) && std::strcmp(id.Description, "NVIDIA NVPerfHUD") == 0) {
                adapter = i;
                type = D3DDEVTYPE_REF;
                break;
            }
        }
    }
    HRESULT r = m_pD3D->CreateDevice(adapter, type, focusWindow, flags, &presentParams, &m_pd3dDevice);
    if (SUCCEEDED(r)) {
        m_pd3dDevice->GetDeviceCaps(&caps);
        Surface* bb = nullptr;
        if (SUCCEEDED(m_pd3dDevice->GetBackBuffer(0, 0, 0, &bb))) {
            bb->GetDesc(&backBufferDesc);
            // GetBackBuffer adds a reference. Keeping it would make a later Reset fail and leave
            // the device alive after its own Release.
            bb->Release();
        }
        if (clipCursorWhenFullscreen && window) window->setCursorClip(!windowed);
        r = createDeviceObjects();
        if (FAILED(r)) {
            // deviceObjectsCreated is still false here, so Cleanup3DEnvironment below will not
            // delete again what this call has cleaned up.
            DeleteDeviceObjects();
        } else {
            deviceObjectsCreated = true;
            r = RestoreDeviceObjects();
            if (SUCCEEDED(r)) {
                deviceObjectsRestored = true;
                return S_OK;
            }
            // Only the restore stage is undone by hand; deviceObjectsCreated is already true, so
            // Cleanup3DEnvironment takes care of the delete stage.
            InvalidateDeviceObjects();
        }
        Cleanup3DEnvironment();
    }
    // Missing files would be missing on any device, so those errors do not lead to a retry. The
    // search stands last in the condition because a successful one overwrites windowedSettings and
    // makes the windowed record current.
    if (r != ErrMediaNotFound && r != E_FILENOTFOUND && type == D3DDEVTYPE_HAL && findBestWindowedSettings(true)) {
        windowed = true;
        applyWindowStyle();
        if (window) window->setPosition(windowBounds.left, windowBounds.top);
        showErrorMessage(r, EMK_SWITCHED_TO_REF);
        return createDevice();
    }
    return r;
}

// Resets the existing device with presentParams, which the caller must have rebuilt beforehand.
// The order is invalidate, Reset, restore: Direct3D 9 refuses a Reset while resources in the
// default pool are still held.
HRESULT CD3DApplication::resetDevice()
{
    if (!m_pd3dDevice) return E_FAIL;
    if (deviceObjectsRestored) {
        // Cleared before the hook and set again only after a full restore, so a failure in between
        // cannot lead Cleanup3DEnvironment to invalidate twice.
        deviceObjectsRestored = false;
        InvalidateDeviceObjects();
    }
    // A failed Reset is tried once more. In full screen the second attempt uses the forced refresh
    // rate, or 75 when that variable does not exist; a window repeats the same parameters.
    HRESULT r = m_pd3dDevice->Reset(&presentParams);
    if (FAILED(r)) {
        // A forced rate means nothing to a window, where the rate must stay 0.
        if (!presentParams.Windowed)
            presentParams.FullScreen_RefreshRateInHz = uint32_t(cvars::d_RefreshRateForced ? cvars::d_RefreshRateForced->getInt() : 75);
        r = m_pd3dDevice->Reset(&presentParams);
    }
    if (FAILED(r)) {
        logLine("ERROR", "Can't reset device");
        const D3DPRESENT_PARAMETERS& p = presentParams;
        std::ostringstream s;
        s << p.BackBufferWidth << ' ' << p.BackBufferHeight << ' ' << p.BackBufferFormat << ' ' << p.BackBufferCount << ' '
          << p.MultiSampleType << ' ' << p.MultiSampleQuality << ' ' << p.SwapEffect << ' ' << p.hDeviceWindow << ' ' << p.Windowed
          << ' ' << p.EnableAutoDepthStencil << ' ' << p.AutoDepthStencilFormat << ' ' << p.Flags << ' '
          << p.FullScreen_RefreshRateInHz << ' ' << p.PresentationInterval;
        logLine("ERROR", s.str());
        return r;
    }
    // The back buffer was replaced by the Reset, so its description is read again.
    Surface* bb = nullptr;
    if (SUCCEEDED(m_pd3dDevice->GetBackBuffer(0, 0, 0, &bb))) {
        bb->GetDesc(&backBufferDesc);
        bb->Release();
    }
    if (clipCursorWhenFullscreen && window) window->setCursorClip(!windowed);
    r = RestoreDeviceObjects();
    if (FAILED(r)) {
        InvalidateDeviceObjects();
        return r;
    }
    deviceObjectsRestored = true;
    return S_OK;
}

// Switches size, refresh rate or window mode. A width and height of -1 mean the configured sizes,
// and a refresh rate of 0 or less keeps the current one. The device is reset when adapter and
// device type stay the same, and otherwise released and created anew.
HRESULT CD3DApplication::changeResolution(int width, int height, int refreshRate, bool toggle, bool skipWhenUnchanged)
{
    // A copy, not a reference: the record may be overwritten below while its old rate and format
    // are still needed.
    const D3DDISPLAYMODE current = currentSettings().displayMode;
    bool wantWindowed = toggle ? !windowed : windowed;
    // This setting outranks the toggle, so a request for full screen ends up in a window.
    if (cvars::d_noFullScreenAtAll && cvars::d_noFullScreenAtAll->getBool()) wantWindowed = true;
    {
        std::ostringstream s;
        s << "CD3DApplication::changeResolution" << ' ' << width << ' ' << height << ' ' << (toggle ? "true" : "false");
        logLine("WARNING", s.str());
    }
    if (width == -1 && height == -1) {
        const float* fs = cvars::g_fsSizes ? cvars::g_fsSizes->value.f : nullptr;
        std::ostringstream s;
        s << "CD3DApplication::changeResolution" << " fsSizes->getVec3().x = " << (fs ? fs[0] : 1024.0f)
          << " fsSizes->getVec3().y = " << (fs ? fs[1] : 768.0f);
        logLine("MESSAGE", s.str());
        const CVar* sizes = wantWindowed ? cvars::g_wndSizes : cvars::g_fsSizes;
        width = sizes ? int(sizes->value.f[0]) : 1024;
        height = sizes ? int(sizes->value.f[1]) : 768;
        refreshRate = -1;
    }
    {
        std::ostringstream s;
        s << "CD3DApplication::changeResolution" << ' ' << width << ' ' << height << ' ' << refreshRate << ' ' << (toggle ? "true" : "false");
        // The mode chosen is a milestone, not a fault.
        logLine("MESSAGE", s.str());
    }
    // With a current mode of 1024×768 at 60, a request for 1024×768 at -1 or at 60 returns here
    // without touching the device, while one at 75 goes on.
    if (skipWhenUnchanged && !toggle && uint32_t(width) == current.Width && uint32_t(height) == current.Height &&
        (refreshRate < 0 || uint32_t(refreshRate) == current.RefreshRate))
        return S_OK;
    // Adapter and device type are noted before the flags change, because they describe the device
    // that exists now. A Reset cannot move a device to another adapter or type.
    DeviceSettings& before = currentSettings();
    const uint32_t adapter = before.combination ? before.combination->adapterOrdinal : 0;
    const D3DDEVTYPE type = before.device ? before.device->deviceType : D3DDEVTYPE_HAL;
    windowed = wantWindowed;
    settingsWindowed = wantWindowed;
    DeviceSettings& now = currentSettings();
    // A request of -1 with a current rate of 60 gives 60; a request of 75 gives 75.
    const uint32_t rate = refreshRate > 0 ? uint32_t(refreshRate) : current.RefreshRate;
    now.displayMode = D3DDISPLAYMODE{uint32_t(width), uint32_t(height), rate, current.Format};
    if (windowed && window && width > 0 && height > 0) {
        // A windowed size change resizes the window and with it the back buffer.
        window->setFullscreen(false, nullptr);
        window->setClientSize(width, height);
        // Updated by hand because buildPresentParameters sizes the windowed back buffer from this
        // rectangle, not from the window itself.
        clientRect = RECT{0, 0, width, height};
    }
    // Has to follow the new displayMode, which is what the window receives when going to full
    // screen.
    applyWindowStyle();
    HRESULT r;
    if (now.combination && now.combination->adapterOrdinal == adapter && now.device && now.device->deviceType == type && m_pd3dDevice) {
        buildPresentParameters();
        r = resetDevice();
    } else {
        // The old device must be gone first, since createDevice overwrites m_pd3dDevice without
        // releasing it.
        Cleanup3DEnvironment();
        r = createDevice();
    }
    if (SUCCEEDED(r)) {
        if (windowed && window) window->setPosition(windowBounds.left, windowBounds.top);
        refreshClientSize();
        return S_OK;
    }
    // Leaves full screen before the message box, so that the box appears over an ordinary desktop.
    if (!windowed) {
        windowed = settingsWindowed = true;
        applyWindowStyle();
        if (window) window->setPosition(windowBounds.left, windowBounds.top);
    }
    // Running out of video memory keeps its own message; other failures are reported as a failed
    // reset. Either way the application is asked to close.
    return showErrorMessage(r == D3DERR_OUTOFVIDEOMEMORY ? D3DERR_OUTOFVIDEOMEMORY : ErrResetFailed, EMK_MUST_EXIT);
}

void CD3DApplication::refreshClientSize()
{
    if (!window) return;
    int w = 0, h = 0;
    window->clientSize(w, h);
    clientWidth = w;
    clientHeight = h;
}

// Takes the device down in reverse order of creation: invalidate, delete, release. Stages that
// were never reached are skipped by their flags, and a second call does nothing because the
// pointer is null by then.
void CD3DApplication::Cleanup3DEnvironment()
{
    if (!m_pd3dDevice) return;
    if (deviceObjectsRestored) {
        deviceObjectsRestored = false;
        logLine("WARNING", "CD3DApplication::Cleanup3DEnvironment InvalidateDeviceObjects");
        InvalidateDeviceObjects();
    }
    if (deviceObjectsCreated) {
        deviceObjectsCreated = false;
        logLine("WARNING", "CD3DApplication::Cleanup3DEnvironment DeleteDeviceObjects");
        DeleteDeviceObjects();
    }
    logLine("WARNING", "CD3DApplication::Cleanup3DEnvironment m_pd3dDevice->Release");
    // Release returns the references that remain, so a value above 0 means that some resource or
    // other holder still keeps the device alive. The pointer is dropped regardless.
    if (m_pd3dDevice->Release() > 0) logLine("ERROR", "D3DDevice not released!!!");
    m_pd3dDevice = nullptr;
}

// --- CMyD3DApplication

CMyD3DApplication::CMyD3DApplication()
{
    // These values have to be in place before create() runs, as it reads them for the window, the
    // enumeration and the choice of settings.
    creationWidth = 1024;
    creationHeight = 768;
    windowTitle = "Tarnvale";
    enumeration.minFullscreenWidth = 1024;
    enumeration.minFullscreenHeight = 768;
    enumeration.minDepthBits = 24;
    enumeration.minStencilBits = 8;
    enumeration.usesDepthBuffer = true;
    startFullscreen = false;
}

CMyD3DApplication::~CMyD3DApplication()
{
    logLine("WARNING", "CMyD3DApplication::~CMyD3DApplication Cleanup3DEnvironment");
    // Must happen here and not be left to the base destructor: by then the overrides of this class
    // are out of reach, and its invalidate and delete hooks would not run.
    Cleanup3DEnvironment();
    logLine("WARNING", "CMyD3DApplication::~CMyD3DApplication FinalCleanup");
    logLine("WARNING", "CMyD3DApplication::~CMyD3DApplication m_pD3D");
}

HRESULT CMyD3DApplication::prepareScene() { return S_OK; }

// RestoreDeviceObjects installs the same states again, because a Reset puts the device's states
// back to Direct3D's own defaults and this hook runs only at creation.
HRESULT CMyD3DApplication::createDeviceObjects()
{
    InstallDefaultStates(m_pd3dDevice);
    return S_OK;
}

HRESULT CMyD3DApplication::RestoreDeviceObjects()
{
    InstallDefaultStates(m_pd3dDevice);
    // The renderer takes the reset device's back buffer and depth surface again (and its pools
    // and techniques come back): kept from before the reset, every pass that goes back to "the
    // back buffer" would draw into the old one, and the frame shown would stay empty.
    if (m_pd3dDevice && rend::g_device == m_pd3dDevice) rend::Render::onResetDevice();
    return S_OK;
}

// A bound texture is still referenced by the device, so the eight stages are emptied before the
// renderer gives up its resources. The renderer is told only if it works with this very device.
HRESULT CMyD3DApplication::InvalidateDeviceObjects()
{
    if (m_pd3dDevice)
        for (uint32_t i = 0; i < 8; ++i) m_pd3dDevice->SetTexture(i, nullptr);
    if (m_pd3dDevice && rend::g_device == m_pd3dDevice) rend::Render::onLostDevice();
    ForgetDefaultStatesDevice();
    return S_OK;
}

HRESULT CMyD3DApplication::DeleteDeviceObjects()
{
    if (m_pd3dDevice)
        for (uint32_t i = 0; i < 8; ++i) m_pd3dDevice->SetTexture(i, nullptr);
    return S_OK;
}

// Converts UTF-8 text into a caller's buffer of count wide characters, terminator included, and
// cuts off what does not fit. With count 4, "hello" becomes "hel" plus the terminator. A null
// pointer or a count below 1 is refused before anything is written.
HRESULT AnsiToWide(const char* text, int count, wchar_t* out)
{
    if (!text || count < 1 || !out) return E_INVALIDARG;
    const std::wstring w = plat::utf8ToWide(text);
    const size_t n = std::min(w.size(), size_t(count - 1));
    std::copy_n(w.begin(), n, out);
    out[n] = L'\0';
    return S_OK;
}
