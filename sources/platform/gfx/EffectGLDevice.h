/** @file EffectGLDevice.h Effects drawn on the real device: programs, states and textures of a gfx::Device. */
#pragma once

#include <map>

#include "platform/gfx/EffectDevice.h"

namespace gfx {

class Device;
class Program;

/**
 * The effect side of a gfx::Device. Programs are the device's own (its prelude,
 * built-in uniforms, alpha test and fog apply); uniforms are set by location
 * on the program without disturbing which program the device has bound.
 *
 * Owns: one reference on each program it created.
 */
class EffectGLDevice : public EffectDevice {
public:
    explicit EffectGLDevice(Device* device) : device_(device) {}
    ~EffectGLDevice() override;

    void setRenderState(uint32_t state, uint32_t value) override;
    void setSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override;
    void setTexture(uint32_t stage, Texture* texture) override;
    uint32_t createProgram(const std::string& label, const std::string& vertexText, const std::string& fragmentText,
                           std::string& log) override;
    void destroyProgram(uint32_t program) override;
    void useProgram(uint32_t program) override;
    int uniformLocation(uint32_t program, const std::string& name) override;
    void setUniform(int location, UniformType type, int count, const void* data) override;

    Device* device() const { return device_; }

private:
    Device* device_;
    std::map<uint32_t, Program*> programs_;
    uint32_t current_ = 0;
};

} // namespace gfx
