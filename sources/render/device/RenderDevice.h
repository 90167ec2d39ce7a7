/** @file RenderDevice.h The device-wide services: gamma ramp and texture binding, the frame boundary, targets and depth surfaces, loss and reset. */
#pragma once

#include "core/memory/Singleton.h"
#include "core/memory/SmartPtr.h"
#include "platform/gfx/GfxTypes.h"

#include <functional>
#include <string>
#include <vector>

namespace gfx { class Device; class Direct3D; class Window; class Surface; }
class CTexture;

namespace rend {
/// The renderer's globals, filled by the engine start-up after the device is created.
extern gfx::Device* g_device;
extern gfx::Direct3D* g_d3d;
extern gfx::Window* g_window;
}  // namespace rend

/**
 * The device singleton of the drawing code: binds textures by handle and owns the gamma ramp
 * (contrast and brightness). The ramp found on the device when it is attached is kept and
 * put back by restoreGammaRamp at shutdown.
 */
class CD3DDevice : public OCC::Singleton<CD3DDevice> {
public:
    CD3DDevice(float contrast = 1.0f, float brightness = 0.0f);
    ~CD3DDevice() override;

    void attachDevice(gfx::Device* device);
    gfx::Device* getDevice() const { return m_device; }
    /// Binds the handle's device texture, or none for an empty handle or one without.
    gfx::HRESULT SetTexture(uint32_t stage, OCC::SmartPtr<CTexture> texture);
    void setGammaLevel(float contrast);
    void setBrightnessLevel(float brightness);
    void restoreGammaRamp();
    void applyGammaRamp();
    float getContrast() const { return m_contrast; }
    float getBrightness() const { return m_brightness; }

    /// v = 0.5·((x + brightness) + ((x − 0.5)·contrast + 0.5)), clamped to [0, 1], × 65535 truncated.
    static void computeGammaRamp(float contrast, float brightness, gfx::D3DGAMMARAMP& ramp);

private:
    gfx::Device* m_device = nullptr;
    gfx::D3DGAMMARAMP m_savedRamp{};
    float m_contrast;
    float m_brightness;
};

namespace rend {

/**
 * The frame boundary and render-target binding. Surfaces are held by the module between
 * acquireSurfaces and releaseInternal; other owners of device objects join loss and reset
 * through addDeviceLossSteps.
 */
namespace Render {

/// Stands for the back buffer (setRenderTarget) or the main depth surface (setDepthTarget).
CTexture* BackBufferTarget();
/// Passed to setDepthTarget: the depth surface matching the current render target's size.
CTexture* MatchingDepthTexture();
constexpr int kMaxDepthSurfaces = 16;

/// Presents the previous frame and begins the next; false when the device is lost.
bool presentScene();
void clearTargets(gfx::D3DCOLOR colour, uint32_t flags);
bool setRenderTarget(CTexture* target);
bool setDepthTarget(CTexture* target);
/// The extra depth surface of that size, made on first request; null past 16 sizes.
gfx::Surface* getDepthSurfaceFor(gfx::Surface* surface);
bool ensureDepthSurfaceFor(CTexture* texture);
void copyBackBuffer(CTexture* texture);
/** The back buffer's picture moves into a texture of its size and storage and the texture's into the back buffer, with no copy; false, nothing moved, when they do not match. */
bool exchangeBackBuffer(CTexture* texture);
/// The level-0 surface of a 2-D texture handle (one reference for the caller); null for none or a cube.
gfx::Surface* levelZero(CTexture* texture);
void acquireSurfaces();
void releaseInternal();
void onLostDevice();
void onResetDevice();
void shutdown();

bool InstancingSupported();
/// Test hook: answer as a device without instancing support at the next acquireSurfaces.
void forceNoInstancing(bool on);
bool sceneOpen();
int depthSurfaceCount();

/// Extra steps of other owners, run by onLostDevice (first) and onResetDevice (after the surfaces).
void addDeviceLossSteps(std::function<void()> lost, std::function<void()> reset);
/// A per-frame counter written as a statistics line "name" and reset by emitFrameStatistics.
void addFrameCounter(const std::string& name, std::function<int()> readAndReset);
void emitFrameStatistics();
/// The lines of the last emitFrameStatistics ("%-20s\t%-d").
const std::vector<std::string>& lastFrameStatistics();

}  // namespace Render
}  // namespace rend
