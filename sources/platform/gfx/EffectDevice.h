/** @file EffectDevice.h What effects need from a device: states, textures and shader programs. */
#pragma once

#include <cstdint>
#include <string>

namespace gfx {

class Texture;

enum class UniformType : uint8_t { Float, Vec2, Vec3, Vec4, Mat4, Int, Bool, Sampler };

/**
 * The device side of effects. The OpenGL device answers with real programs; a
 * recording device lets tests and benchmarks run effects without a GPU.
 */
class EffectDevice {
public:
    virtual ~EffectDevice() = default;

    virtual void setRenderState(uint32_t state, uint32_t value) = 0;
    virtual void setSamplerState(uint32_t sampler, uint32_t type, uint32_t value) = 0;
    virtual void setTexture(uint32_t stage, Texture* texture) = 0;

    /** Compiles and links one program from stage bodies; the device puts its version line and prelude
        (gfx_emitPosition, gfx_finish, built-in uniforms) in front. 0 with the compiler's text on failure. */
    virtual uint32_t createProgram(const std::string& label, const std::string& vertexText,
                                   const std::string& fragmentText, std::string& log) = 0;
    virtual void destroyProgram(uint32_t program) = 0;
    virtual void useProgram(uint32_t program) = 0;
    /** Location of an active uniform, -1 when the program does not use it. */
    virtual int uniformLocation(uint32_t program, const std::string& name) = 0;
    /** Sets `count` elements of a uniform of the program in use. Matrices come in the CPU side's row-major
        order and are uploaded so that `v * M` in GLSL is the row-vector product. */
    virtual void setUniform(int location, UniformType type, int count, const void* data) = 0;
};

} // namespace gfx
