/** @file RenderDevice.cpp The device singleton and the renderer's frame, target and loss functions. */

#include "render/device/RenderDevice.h"
#include "core/diag/Profiler.h"

#include "core/diag/LogStream.h"
#include "platform/gfx/Device.h"
#include "render/device/D3DApplication.h"
#include "render/device/Texture.h"

#include <algorithm>
#include <cstdio>

using namespace gfx;

namespace rend {
// Runs the frame boundary, binds render and depth targets, and carries the renderer's surfaces
// through device loss and reset. The gamma and texture-binding class works on the device attached
// to it, while the Render functions use these globals and one shared State. acquireSurfaces fills
// that state, presentScene closes and opens scenes, and onLostDevice and onResetDevice drop and
// rebuild the surfaces around the steps registered by other owners.
Device* g_device = nullptr;
Direct3D* g_d3d = nullptr;
Window* g_window = nullptr;
}  // namespace rend

// --- CD3DDevice

CD3DDevice::CD3DDevice(float contrast, float brightness) : m_contrast(contrast), m_brightness(brightness) {}

CD3DDevice::~CD3DDevice() = default;

void CD3DDevice::attachDevice(Device* device)
{
    // The ramp is read here, before this object has changed it on this device; attaching again
    // after a change would save the changed ramp as the one to restore.
    m_device = device;
    if (m_device) m_device->GetGammaRamp(0, &m_savedRamp);
}

HRESULT CD3DDevice::SetTexture(uint32_t stage, OCC::SmartPtr<CTexture> texture)
{
    if (!m_device) return E_FAIL;
    return m_device->SetTexture(stage, texture ? texture->getD3DTexture() : nullptr);
}

void CD3DDevice::setGammaLevel(float contrast)
{
    // Without a device the value is still kept, and the next applyGammaRamp after one is attached
    // uses it.
    m_contrast = contrast;
    applyGammaRamp();
}

void CD3DDevice::setBrightnessLevel(float brightness)
{
    m_brightness = brightness;
    applyGammaRamp();
}

void CD3DDevice::restoreGammaRamp()
{
    if (m_device) m_device->SetGammaRamp(0, D3DSGR_CALIBRATE, &m_savedRamp);
}

void CD3DDevice::computeGammaRamp(float contrast, float brightness, D3DGAMMARAMP& ramp)
{
    for (int i = 0; i < 256; ++i) {
        const float x = float(i) * (1.0f / 255.0f);
        // The mean of a brightness curve and a contrast curve that pivots at 0.5. Brightness 0.2
        // therefore lifts the result by only 0.1. With contrast 2 and brightness 0, x = 0 gives
        // 0.5 * (0 - 0.5) = -0.25, clamped to 0, and x = 1 gives 1.25, clamped to 1 and stored as
        // 65535.
        float v = 0.5f * ((x + brightness) + ((x - 0.5f) * contrast + 0.5f));
        v = std::clamp(v, 0.0f, 1.0f);
        const uint16_t e = uint16_t(v * 65535.0f);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = e;
    }
}

void CD3DDevice::applyGammaRamp()
{
    D3DGAMMARAMP ramp;
    computeGammaRamp(m_contrast, m_brightness, ramp);
    if (m_device) m_device->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
}

// --- rend::Render

namespace rend::Render {

namespace {

struct DepthEntry {
    uint32_t width = 0, height = 0;
    Surface* surface = nullptr;  ///< counted
};

// The first depthCount entries of depth are in use, one per size. The surface pointers hold
// references that release gives back.
struct State {
    Surface* backBuffer = nullptr;
    Surface* mainDepth = nullptr;
    DepthEntry depth[kMaxDepthSurfaces];
    int depthCount = 0;
    bool sceneOpen = false;
    bool instancing = false;
    bool forceNoInstancing = false;
    std::vector<std::pair<std::function<void()>, std::function<void()>>> lossSteps;
    std::vector<std::pair<std::string, std::function<int()>>> counters;
    std::vector<std::string> statistics;
};

State& state()
{
    // Built on first use, so steps and counters can be registered before any device exists.
    static State s;
    return s;
}

// Nulls the caller's pointer as well, so releasing twice is harmless and a later acquire starts
// from an empty slot.
void release(Surface*& s)
{
    if (s) s->Release();
    s = nullptr;
}

}  // namespace

Surface* levelZero(CTexture* t)
{
    if (!t || !t->getD3DTexture() || t->getD3DTexture()->isCube()) return nullptr;
    Surface* s = nullptr;
    t->getD3DTexture()->GetSurfaceLevel(0, &s);
    return s;
}

// A marker address that must never be dereferenced: functions that accept it compare against it
// before calling levelZero, which would read through it.
CTexture* BackBufferTarget() { return reinterpret_cast<CTexture*>(intptr_t(-1)); }

CTexture* MatchingDepthTexture()
{
    // A texture without name or device texture; only its address means anything.
    static CTexture matching("", 0, 0, 0, D3DFMT_UNKNOWN, 0, D3DPOOL_DEFAULT);
    return &matching;
}

bool InstancingSupported() { return state().instancing; }
void forceNoInstancing(bool on) { state().forceNoInstancing = on; }
bool sceneOpen() { return state().sceneOpen; }
int depthSurfaceCount() { return state().depthCount; }

void addDeviceLossSteps(std::function<void()> lost, std::function<void()> reset)
{
    state().lossSteps.emplace_back(std::move(lost), std::move(reset));
}

void addFrameCounter(const std::string& name, std::function<int()> readAndReset)
{
    state().counters.emplace_back(name, std::move(readAndReset));
}

const std::vector<std::string>& lastFrameStatistics() { return state().statistics; }

void emitFrameStatistics()
{
    State& s = state();
    s.statistics.clear();
    for (auto& c : s.counters) {
        // Counters run in registration order; those beyond the 32nd line are neither read nor
        // reset.
        if (s.statistics.size() >= 32) break;  // the statistics page holds 32 lines per group
        char line[128];
        // The name is padded to 20 characters, so "draws" with 12 gives "draws", 15 spaces, a tab
        // and 12. A name too long for the buffer is cut, and an empty reader counts as 0.
        std::snprintf(line, sizeof line, "%-20s\t%-d", c.first.c_str(), c.second ? c.second() : 0);
        s.statistics.push_back(line);
    }
}

bool presentScene()
{
    PROFILE_SCOPE("render presentScene");
    State& s = state();
    // Comes before the device check, so the counters are read and reset even when there is no
    // device.
    emitFrameStatistics();
    Device* d = g_device;
    if (!d) return false;
    // The first call finds no open scene and so presents nothing. The flag is cleared before
    // Present, so after a lost device the next call does not end the same scene again.
    if (s.sceneOpen) {
        d->EndScene();
        s.sceneOpen = false;
        if (d->Present() == D3DERR_DEVICELOST) return false;
    }
    if (FAILED(d->BeginScene())) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "failed BeginScene in " << "rend::Render::presentScene";
        OCC::LogStream::endl(log);
        // The scene stays closed: the next frame must not end or present a scene never begun.
        return true;
    }
    s.sceneOpen = true;
    return true;
}

void clearTargets(D3DCOLOR colour, uint32_t flags)
{
    PROFILE_SCOPE("render clearTargets");
    if (g_device) g_device->Clear(0, nullptr, flags, colour, 1.0f, 0);
}

bool setRenderTarget(CTexture* target)
{
    if (!g_device) return false;
    if (target == BackBufferTarget()) return SUCCEEDED(g_device->SetRenderTarget(0, state().backBuffer));
    Surface* s = levelZero(target);
    const bool ok = SUCCEEDED(g_device->SetRenderTarget(0, s));
    // Gives back the reference levelZero took, whether or not the binding succeeded.
    if (s) s->Release();
    return ok;
}

bool setDepthTarget(CTexture* target)
{
    if (!g_device) return false;
    State& st = state();
    // Both markers are tested before levelZero, since neither stands for a usable texture. A null
    // target unbinds the depth surface, whereas a texture with no usable level 0 returns false and
    // leaves the binding alone.
    if (target == MatchingDepthTexture()) {
        Surface* rt = nullptr;
        if (FAILED(g_device->GetRenderTarget(0, &rt))) return false;
        // Borrowed from the table, so unlike rt it is not released here.
        Surface* depth = getDepthSurfaceFor(rt);
        rt->Release();
        return depth && SUCCEEDED(g_device->SetDepthStencilSurface(depth));
    }
    if (target == BackBufferTarget()) return SUCCEEDED(g_device->SetDepthStencilSurface(st.mainDepth));
    if (!target) return SUCCEEDED(g_device->SetDepthStencilSurface(nullptr));
    Surface* s = levelZero(target);
    const bool ok = s && SUCCEEDED(g_device->SetDepthStencilSurface(s));
    if (s) s->Release();
    return ok;
}

// Finds the surface by exact width and height, so two 512x512 targets share one and a 512x256
// target gets its own. The table keeps the reference: callers must not release the result, nor
// hold it across releaseInternal or acquireSurfaces.
Surface* getDepthSurfaceFor(Surface* surface)
{
    State& s = state();
    if (!surface || !g_device) return nullptr;
    const uint32_t w = surface->width(), h = surface->height();
    for (int i = 0; i < s.depthCount; ++i)
        if (s.depth[i].width == w && s.depth[i].height == h) return s.depth[i].surface;
    if (s.depthCount >= kMaxDepthSurfaces) {
        // The table is fixed; a further size would write past it.
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "rend::Render::getDepthSurfaceFor: no room for a depth surface of " << w << "x" << h << " (" << kMaxDepthSurfaces
            << " sizes in use)";
        OCC::LogStream::endl(log);
        return nullptr;
    }
    DepthEntry& e = s.depth[s.depthCount++];
    e.width = w;
    e.height = h;
    g_device->CreateDepthStencilSurface(w, h, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, true, &e.surface);
    return e.surface;
}

bool ensureDepthSurfaceFor(CTexture* texture)
{
    Surface* s = levelZero(texture);
    if (!s) return false;
    const bool ok = getDepthSurfaceFor(s) != nullptr;
    s->Release();
    return ok;
}

void copyBackBuffer(CTexture* texture)
{
    Surface* dst = levelZero(texture);
    // Null rectangles mean the whole of both surfaces, and the linear filter covers a texture of
    // another size.
    if (dst && g_device && state().backBuffer) g_device->StretchRect(state().backBuffer, nullptr, dst, nullptr, D3DTEXF_LINEAR);
    if (dst) dst->Release();
}

bool exchangeBackBuffer(CTexture* texture)
{
    // Whoever draws over the back buffer next must be able to reach all of it: the bound target, a full
    // viewport, no scissor.
    Surface* bound = nullptr;
    if (!g_device || FAILED(g_device->GetRenderTarget(0, &bound))) return false;
    // Only the address is compared, so the reference can be given back at once.
    const bool backBound = bound == state().backBuffer;
    if (bound) bound->Release();
    D3DVIEWPORT9 vp{};
    uint32_t scissor = 0;
    g_device->GetViewport(&vp);
    g_device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
    // With a 1280x720 back buffer, a viewport of 1280x360 is refused here before anything has
    // moved.
    if (!backBound || scissor || vp.X != 0 || vp.Y != 0 || vp.Width != state().backBuffer->width() ||
        vp.Height != state().backBuffer->height())
        return false;
    Surface* level = levelZero(texture);
    const bool moved = level && g_device && SUCCEEDED(g_device->exchangeBackBuffer(level->texture()));
    if (level) level->Release();
    return moved;
}

// Takes whatever render target and depth surface are bound as the main ones, so it must run while
// the device's own are bound, as after a reset. Old references are released first, which lets it
// be called again.
void acquireSurfaces()
{
    State& s = state();
    Device* d = g_device;
    if (!d) return;
    release(s.backBuffer);
    release(s.mainDepth);
    d->GetRenderTarget(0, &s.backBuffer);
    d->GetDepthStencilSurface(&s.mainDepth);
    for (int i = 0; i < s.depthCount; ++i) {
        release(s.depth[i].surface);
        // The sizes outlive a loss, so each surface is remade without waiting for a new request.
        d->CreateDepthStencilSurface(s.depth[i].width, s.depth[i].height, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, true, &s.depth[i].surface);
    }
    D3DCAPS9 caps{};
    d->GetDeviceCaps(&caps);
    s.instancing = false;
    if (!s.forceNoInstancing) {
        // Shader model 3.0 includes instancing. Below it, a driver may announce support through
        // the pseudo-format D3DFMT_INST, which must then be switched on by writing it to the
        // point-size state. A reset loses render states, so this is repeated at each acquire.
        if (caps.VertexShaderVersion >= D3DVS_VERSION(3, 0)) {
            s.instancing = true;
        } else if (g_d3d && SUCCEEDED(g_d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, D3DFMT_INST))) {
            s.instancing = true;
            d->SetRenderState(D3DRS_POINTSIZE, D3DFMT_INST);
        }
    }
}

void releaseInternal()
{
    State& s = state();
    release(s.backBuffer);
    release(s.mainDepth);
    for (int i = 0; i < s.depthCount; ++i) release(s.depth[i].surface);  // entries keep their sizes
}

void onLostDevice()
{
    for (auto& step : state().lossSteps)
        if (step.first) step.first();
    // Direct3D 9 cannot reset while default-pool surfaces are still held, so these references have
    // to go before the reset.
    releaseInternal();
}

void onResetDevice()
{
    // Comes first so that the registered steps can already use the back buffer and the depth
    // surfaces.
    acquireSurfaces();
    for (auto& step : state().lossSteps)
        if (step.second) step.second();
    if (CD3DApplication* app = CD3DApplication::instance()) app->refreshClientSize();
}

void shutdown()
{
    static const char* steps[] = {" releaseRender", " Substance::shutdown", " FxVar::shutdown", " Effect::shutdown",
                                  " Technique::shutdown", " Geometry::shutdown", " IndexPool::shutdown", " VertexPool::shutdown"};
    // This loop only writes log lines; the release itself is the releaseInternal call below.
    for (const char* step : steps) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "rend::Render::shutdown" << step;
        OCC::LogStream::endl(log);
    }
    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
    log << "rend::Render::shutdown" << " Render::releaseInternal" << "\n";
    OCC::LogStream::endl(log);
    releaseInternal();
    State& s = state();
    // Must follow releaseInternal, which walks the table up to depthCount; zeroing it earlier
    // would leave the depth surfaces unreleased.
    s.depthCount = 0;
    s.sceneOpen = false;
    s.lossSteps.clear();
    s.counters.clear();
}

}  // namespace rend::Render
