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
    /// View or projection (D3DTS_VIEW, D3DTS_PROJECTION), for objects drawn through their own camera's matrices.
    virtual void setViewTransform(uint32_t type, const gfx::D3DMATRIX& matrix) {}
    /// Sampler states of a texture stage (filters, addressing).
    virtual void setSamplerState(uint32_t sampler, uint32_t type, uint32_t value) {}
    virtual uint32_t getSamplerState(uint32_t sampler, uint32_t type) const { return 0; }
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

/**
 * Sets states for one immediate draw and puts back, when it ends, the value each had before its
 * first change, so the states of one object never leak into the objects drawn after it. Holds at
 * most kCapacity states (more are set but not restored); allocates nothing.
 */
class ImmediateStateScope {
public:
    static constexpr int kCapacity = 32;
    explicit ImmediateStateScope(ImmediateDevice& device) : m_device(device) {}
    ~ImmediateStateScope();
    ImmediateStateScope(const ImmediateStateScope&) = delete;
    ImmediateStateScope& operator=(const ImmediateStateScope&) = delete;

    void renderState(uint32_t state, uint32_t value);
    void stageState(uint32_t stage, uint32_t type, uint32_t value);
    /// Written only when the device holds another value.
    void samplerState(uint32_t sampler, uint32_t type, uint32_t value);

private:
    enum Kind : uint8_t { kRender, kStage, kSampler };
    struct Saved {
        Kind kind;
        uint32_t unit, type, value;
    };
    bool remember(Kind kind, uint32_t unit, uint32_t type, uint32_t previous);

    ImmediateDevice& m_device;
    Saved m_saved[kCapacity];
    int m_count = 0;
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
    void setViewTransform(uint32_t type, const gfx::D3DMATRIX& matrix) override;
    void setSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
    uint32_t getSamplerState(uint32_t sampler, uint32_t type) const override;
    void setTexture(uint32_t stage, const OCC::SmartPtr<CTexture>& texture) override;
    bool drawPrimitiveUP(uint32_t type, uint32_t primitiveCount, const void* vertices, uint32_t stride) override;
    void getViewportSize(float& width, float& height) const override;

    gfx::Device* device() const { return device_; }
    void setDevice(gfx::Device* device) { device_ = device; }

private:
    gfx::Device* device_;
};

} // namespace rend
