/** @file GuiDevice.h The device calls of the interface drawing, and a state cache that leaves the scene's states as it found them. */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/gfx/GfxTypes.h"
#include "render/draw/ImmediateDevice.h"

namespace appui {

/**
 * What the GUI draw needs beyond the immediate-draw calls: sampler states and the frame of
 * its own (clear, begin, end, present) for interface-only frames. The real one goes to the
 * graphics layer; tests and the benchmark install a recorder.
 */
class GuiDevice : public rend::ImmediateDevice {
public:
    virtual void setSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;
    virtual uint32_t getSamplerState(uint32_t sampler, uint32_t type) const = 0;
    virtual gfx::HRESULT clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) = 0;
    virtual gfx::HRESULT beginScene() = 0;
    virtual gfx::HRESULT endScene() = 0;
    virtual gfx::HRESULT present() = 0;

    /// The installed device, else one over the renderer's global device; null without either.
    static GuiDevice* current();
    /// Installs a device (tests, benchmarks); null goes back to the global device.
    static void setCurrent(GuiDevice* device);
};

/** The GUI calls on a graphics-layer device. */
class GfxGuiDevice : public GuiDevice {
public:
    explicit GfxGuiDevice(gfx::Device* device) : m_immediate(device) {}
    void setDevice(gfx::Device* device) { m_immediate.setDevice(device); }
    gfx::Device* device() const { return m_immediate.device(); }

    void setRenderState(uint32_t state, uint32_t value) override { m_immediate.setRenderState(state, value); }
    uint32_t getRenderState(uint32_t state) const override { return m_immediate.getRenderState(state); }
    void setTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override
    {
        m_immediate.setTextureStageState(stage, type, value);
    }
    uint32_t getTextureStageState(uint32_t stage, uint32_t type) const override
    {
        return m_immediate.getTextureStageState(stage, type);
    }
    uint32_t getFVF() const override { return m_immediate.getFVF(); }
    void setFVF(uint32_t fvf) override { m_immediate.setFVF(fvf); }
    void setWorldTransform(const gfx::D3DMATRIX& world) override { m_immediate.setWorldTransform(world); }
    void setTexture(uint32_t stage, const OCC::SmartPtr<CTexture>& texture) override
    {
        m_immediate.setTexture(stage, texture);
    }
    bool drawPrimitiveUP(uint32_t type, uint32_t count, const void* vertices, uint32_t stride) override
    {
        return m_immediate.drawPrimitiveUP(type, count, vertices, stride);
    }
    void getViewportSize(float& width, float& height) const override { m_immediate.getViewportSize(width, height); }
    void setSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
    uint32_t getSamplerState(uint32_t sampler, uint32_t type) const override;
    gfx::HRESULT clear(uint32_t flags, uint32_t colour, float z, uint32_t stencil) override;
    gfx::HRESULT beginScene() override;
    gfx::HRESULT endScene() override;
    gfx::HRESULT present() override;

private:
    rend::GfxImmediateDevice m_immediate;
};

/**
 * Sets states through a device only when they change, and remembers the value each state had
 * before its first change so restore() can put the scene's states back. One cache lives for
 * one GUI pass. The texture of stage 0 is left unbound by restore().
 */
class GuiStateCache {
public:
    explicit GuiStateCache(GuiDevice& device) : m_device(device) {}
    ~GuiStateCache() { restore(); }
    GuiStateCache(const GuiStateCache&) = delete;
    GuiStateCache& operator=(const GuiStateCache&) = delete;

    void renderState(uint32_t state, uint32_t value);
    void stageState(uint32_t stage, uint32_t type, uint32_t value);
    void samplerState(uint32_t sampler, uint32_t type, uint32_t value);
    void fvf(uint32_t value);
    /// Binds a texture unless the same one is bound through this cache already.
    void texture(uint32_t stage, const OCC::SmartPtr<CTexture>& texture);
    /// Puts back every state changed through the cache; the cache then starts afresh.
    void restore();

    GuiDevice& device() { return m_device; }
    /// State calls that reached the device (for tests and the benchmark).
    int deviceCalls() const { return m_deviceCalls; }

private:
    struct Slot { uint32_t original; uint32_t current; };
    using Key = std::pair<uint32_t, uint32_t>;  ///< (kind << 16 | unit, state)
    /// Sets one state of a kind (render, stage, sampler) through the cache, saving its first value.
    void set(uint32_t kind, uint32_t unit, uint32_t type, uint32_t value);
    uint32_t readDevice(uint32_t kind, uint32_t unit, uint32_t type) const;
    void writeDevice(uint32_t kind, uint32_t unit, uint32_t type, uint32_t value);
    GuiDevice& m_device;
    std::map<Key, Slot> m_slots;
    bool m_fvfSaved = false;
    uint32_t m_fvfOriginal = 0, m_fvfCurrent = 0;
    CTexture* m_textures[2] = {nullptr, nullptr};
    bool m_textureSet[2] = {false, false};
    int m_deviceCalls = 0;
};

}  // namespace appui
