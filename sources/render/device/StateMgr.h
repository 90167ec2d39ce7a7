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
constexpr long E_NOINTERFACE = static_cast<long>(0x80004002u);

/** The reference-counted interface base: asks for an interface by id, holds and lets go. */
class IUnknown {
public:
    virtual long QueryInterface(const InterfaceId& iid, void** out) = 0;
    virtual long AddRef() = 0;
    virtual long Release() = 0;

protected:
    ~IUnknown() = default;
};

/**
 * Stands between effects and the device. Keeps no copy of any state and filters
 * nothing: each call goes to the device unchanged. Texture binds also count on
 * a process-wide counter that the frame statistics read and the scene manager
 * resets at every frame start.
 *
 * Effects take their device when they are made: the engine gives every effect this
 * manager as that device, which is how it is installed on them.
 *
 * Lifetime: made with reference count 1; the engine makes it over the effect device
 * at start-up and deletes it directly at shut-down, after the effects.
 */
class CStateMgr : public IUnknown, public gfx::EffectDevice {
public:
    explicit CStateMgr(gfx::EffectDevice* device) : device_(device) {}

    long QueryInterface(const InterfaceId& iid, void** out) override;
    long AddRef() override { return ++refs_; }
    long Release() override;

    // The effect framework's names for what a pass sets. One linked program holds both stages, so
    // either shader call binds the pass's program; constants are uniforms by location: F as float
    // four-vectors, I as ints, B as booleans, each `count` of them.
    void SetRenderState(uint32_t state, uint32_t value) { setRenderState(state, value); }
    void SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value) { setSamplerState(sampler, type, value); }
    void SetTexture(uint32_t stage, gfx::Texture* texture) { setTexture(stage, texture); }
    void SetVertexShader(uint32_t program) { device_->useProgram(program); }
    void SetPixelShader(uint32_t program) { device_->useProgram(program); }
    void SetVertexShaderConstantF(int location, const float* data, int count) { constants(location, gfx::UniformType::Vec4, count, data); }
    void SetVertexShaderConstantI(int location, const int* data, int count) { constants(location, gfx::UniformType::Int, count, data); }
    void SetVertexShaderConstantB(int location, const int* data, int count) { constants(location, gfx::UniformType::Bool, count, data); }
    void SetPixelShaderConstantF(int location, const float* data, int count) { constants(location, gfx::UniformType::Vec4, count, data); }
    void SetPixelShaderConstantI(int location, const int* data, int count) { constants(location, gfx::UniformType::Int, count, data); }
    void SetPixelShaderConstantB(int location, const int* data, int count) { constants(location, gfx::UniformType::Bool, count, data); }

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
    void constants(int location, gfx::UniformType type, int count, const void* data) { device_->setUniform(location, type, count, data); }

    gfx::EffectDevice* device_;
    std::atomic<long> refs_{1};
};

} // namespace rend
