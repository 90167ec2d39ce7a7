/** @file EffectGLDevice.cpp Effects drawn on the real device. */
#include "platform/gfx/EffectGLDevice.h"

#include <epoxy/gl.h>

#include "platform/gfx/Device.h"

namespace gfx {

// Carries out effect calls on a device: states and textures pass straight through, while programs
// are kept in a map under their GL name, which is also the id handed to callers. useProgram
// selects the program that setUniform then writes to, so it has to come first. The destructor
// unbinds a program of its own that is still bound before giving up its references.
EffectGLDevice::~EffectGLDevice()
{
    if (device_ && device_->GetProgram()) {
        for (auto& [id, p] : programs_)
            if (device_->GetProgram() == p) device_->SetProgram(nullptr);
    }
    for (auto& [id, p] : programs_) p->Release();
}

void EffectGLDevice::setRenderState(uint32_t state, uint32_t value)
{
    device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
}

void EffectGLDevice::setSamplerState(uint32_t sampler, uint32_t type, uint32_t value)
{
    device_->SetSamplerState(sampler, static_cast<D3DSAMPLERSTATETYPE>(type), value);
}

void EffectGLDevice::setTexture(uint32_t stage, Texture* texture) { device_->SetTexture(stage, texture); }

uint32_t EffectGLDevice::createProgram(const std::string&, const std::string& vs, const std::string& fs, std::string& log)
{
    Program* p = nullptr;
    if (FAILED(device_->CreateProgram(vs, fs, &p, &log)) || !p) return 0;
    uint32_t id = p->glName();
    // The map takes over the reference from CreateProgram; destroyProgram or the destructor
    // releases it.
    programs_[id] = p;
    return id;
}

void EffectGLDevice::destroyProgram(uint32_t id)
{
    auto it = programs_.find(id);
    if (it == programs_.end()) return;
    if (device_->GetProgram() == it->second) device_->SetProgram(nullptr);
    it->second->Release();
    programs_.erase(it);
    // With no program selected, setUniform does nothing until the next useProgram.
    if (current_ == id) current_ = 0;
}

void EffectGLDevice::useProgram(uint32_t id)
{
    auto it = programs_.find(id);
    // An id that is not in the map selects nothing and unbinds the device's program.
    current_ = it == programs_.end() ? 0 : id;
    device_->SetProgram(it == programs_.end() ? nullptr : it->second);
}

int EffectGLDevice::uniformLocation(uint32_t id, const std::string& name)
{
    auto it = programs_.find(id);
    return it == programs_.end() ? -1 : it->second->uniformLocation(name.c_str());
}

void EffectGLDevice::setUniform(int location, UniformType type, int count, const void* data)
{
    // Location -1, the answer for an unused uniform, is dropped here, so callers need not test for
    // it.
    if (location < 0 || !current_ || count <= 0) return;
    // The device binds programs when it draws; the program of the uniform is bound just for the call.
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    if (static_cast<GLuint>(previous) != current_) glUseProgram(current_);
    const float* f = static_cast<const float*>(data);
    const int* i = static_cast<const int*>(data);
    switch (type) {
    case UniformType::Float: glUniform1fv(location, count, f); break;
    case UniformType::Vec2: glUniform2fv(location, count, f); break;
    case UniformType::Vec3: glUniform3fv(location, count, f); break;
    case UniformType::Vec4: glUniform4fv(location, count, f); break;
    // GL_TRUE makes GL read rows: f[0] to f[3] become the first row, not the first column.
    case UniformType::Mat4: glUniformMatrix4fv(location, count, GL_TRUE, f); break;
    case UniformType::Int:
    case UniformType::Bool:
    case UniformType::Sampler: glUniform1iv(location, count, i); break;
    }
    if (static_cast<GLuint>(previous) != current_) glUseProgram(static_cast<GLuint>(previous));
}

} // namespace gfx
