/** @file StateMgr.h The effect state manager: forwards every state an effect sets to the device, counting texture binds. */
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/gfx/EffectDevice.h"

namespace rend {

struct InterfaceId {
    uint32_t data1;
    uint16_t data2, data3;
    uint8_t data4[8];
    bool operator==(const InterfaceId&) const = default;
};

extern const InterfaceId IID_IUnknown;
extern const InterfaceId IID_ID3DXEffectStateManager;

constexpr long S_OK_CODE = 0;
constexpr long E_NOINTERFACE_CODE = static_cast<long>(0x80004002u);

/**
 * Stands between effects and the device. Keeps no copy of any state and filters
 * nothing: each call goes to the device unchanged. Texture binds also count on
 * a process-wide counter that the frame statistics read and the scene manager
 * resets at every frame start.
 *
 * Lifetime: made with reference count 1; the render device replaces and deletes
 * it directly when the device is re-created.
 */
class CStateMgr : public gfx::EffectDevice {
public:
    explicit CStateMgr(gfx::EffectDevice* device) : device_(device) {}

    long QueryInterface(const InterfaceId& iid, void** out);
    long AddRef() { return ++refs_; }
    long Release();

    void setRenderState(uint32_t state, uint32_t value) override { device_->setRenderState(state, value); }
    void setSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override
    {
        device_->setSamplerState(sampler, type, value);
    }
    void setTexture(uint32_t stage, gfx::Texture* texture) override
    {
        ++textureBinds();
        device_->setTexture(stage, texture);
    }
    uint32_t createProgram(const std::string& label, const std::string& vs, const std::string& fs, std::string& log) override
    {
        return device_->createProgram(label, vs, fs, log);
    }
    void destroyProgram(uint32_t program) override { device_->destroyProgram(program); }
    void useProgram(uint32_t program) override { device_->useProgram(program); }
    int uniformLocation(uint32_t program, const std::string& name) override { return device_->uniformLocation(program, name); }
    void setUniform(int location, gfx::UniformType type, int count, const void* data) override
    {
        device_->setUniform(location, type, count, data);
    }

    gfx::EffectDevice* device() const { return device_; }
    /** Texture binds made through any state manager since the counter was last reset. */
    static int& textureBinds();

private:
    gfx::EffectDevice* device_;
    std::atomic<long> refs_{1};
};

} // namespace rend
