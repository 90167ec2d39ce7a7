/** @file ImmediateDevice.h The fixed-function calls of draws that send their vertices with the call (outlines, overlays). */
#pragma once

#include "core/memory/SmartPtr.h"
#include "platform/gfx/GfxTypes.h"

#include <cstdint>

namespace gfx { class Device; }
class CTexture;
class CSceneManager;

namespace rend {

/**
 * What an immediate-data draw needs from the device: states, the flexible vertex format,
 * the world transform, texture binding and DrawPrimitiveUP. The real device answers through
 * the graphics layer; tests install a recorder to see the exact call sequence.
 *
 * Every state written through the real one also tells the default-state cache that the
 * device no longer holds the defaults, so the next object drawn at defaults gets them back
 * instead of inheriting blending or culling from an overlay.
 */
class ImmediateDevice {
public:
    virtual ~ImmediateDevice() = default;
    virtual void setRenderState(uint32_t state, uint32_t value) = 0;
    virtual uint32_t getRenderState(uint32_t state) const = 0;
    virtual void setTextureStageState(uint32_t stage, uint32_t type, uint32_t value) = 0;
    virtual uint32_t getTextureStageState(uint32_t stage, uint32_t type) const = 0;
    virtual uint32_t getFVF() const = 0;
    virtual void setFVF(uint32_t fvf) = 0;
    virtual void setWorldTransform(const gfx::D3DMATRIX& world) = 0;
    /// Binds the handle's device texture, or none for an empty handle.
    virtual void setTexture(uint32_t stage, const OCC::SmartPtr<CTexture>& texture) = 0;
    /// Primitive types keep the Direct3D numbers; false when the device refused the draw.
    virtual bool drawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) = 0;
    /// Width and height of the current viewport in pixels.
    virtual void getViewportSize(float& width, float& height) const = 0;

    /**
     * The installed device, else one over the renderer's global device (rend::g_device);
     * null when there is neither, and then immediate draws do nothing.
     */
    static ImmediateDevice* current();
    /// Installs a device (tests); null goes back to the renderer's global device.
    static void setCurrent(ImmediateDevice* device);
};

/// What immediate draws add to the frame statistics: draw calls and primitives counted.
struct ImmediateDrawTally {
    int draws = 0;
    int primitives = 0;
};

/// Adds the draws to the frame's immediate-draw counter and, with a scene manager, its primitives to that manager's.
void addToFrameStatistics(CSceneManager* sceneManager, const ImmediateDrawTally& tally);

/** The immediate calls on a graphics-layer device. */
class GfxImmediateDevice : public ImmediateDevice {
public:
    explicit GfxImmediateDevice(gfx::Device* device) : device_(device) {}
    void setRenderState(uint32_t state, uint32_t value) override;
    uint32_t getRenderState(uint32_t state) const override;
    void setTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override;
    uint32_t getTextureStageState(uint32_t stage, uint32_t type) const override;
    uint32_t getFVF() const override;
    void setFVF(uint32_t fvf) override;
    void setWorldTransform(const gfx::D3DMATRIX& world) override;
    void setTexture(uint32_t stage, const OCC::SmartPtr<CTexture>& texture) override;
    bool drawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    void getViewportSize(float& width, float& height) const override;

    gfx::Device* device() const { return device_; }
    void setDevice(gfx::Device* device) { device_ = device; }

private:
    gfx::Device* device_;
};

} // namespace rend
