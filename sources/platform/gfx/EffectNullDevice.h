/** @file EffectNullDevice.h An effect device without a GPU, for tests, benchmarks and headless tools. */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gfx/EffectDevice.h"

namespace gfx {

/**
 * Links every program and counts a uniform as used when its name appears as a
 * word in the effect's code (below the generated declarations). States, textures
 * and uniform values are kept so tests can read what an effect set.
 */
class EffectNullDevice : public EffectDevice {
public:
    void setRenderState(uint32_t state, uint32_t value) override { renderStates[state] = value; }
    void setSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override { samplerStates[{sampler, type}] = value; }
    void setTexture(uint32_t stage, Texture* texture) override { textures[stage] = texture; }
    uint32_t createProgram(const std::string& label, const std::string& vertexText, const std::string& fragmentText,
                           std::string& log) override;
    void destroyProgram(uint32_t program) override;
    void useProgram(uint32_t program) override { currentProgram = program; }
    int uniformLocation(uint32_t program, const std::string& name) override;
    void setUniform(int location, UniformType type, int count, const void* data) override;

    struct Program {
        std::string label, vertex, fragment;
        std::map<std::string, int> locations;
        std::map<int, std::vector<float>> values;   ///< by location; ints stored as floats
    };
    std::map<uint32_t, Program> programs;
    std::map<uint32_t, uint32_t> renderStates;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> samplerStates;
    std::map<uint32_t, Texture*> textures;
    uint32_t currentProgram = 0;
    uint32_t nextId = 1;
    int uniformCalls = 0;
};

} // namespace gfx
