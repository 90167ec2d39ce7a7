/** @file EffectNullDevice.cpp An effect device without a GPU. */
#include "platform/gfx/EffectNullDevice.h"

#include <cctype>

namespace gfx {

namespace {
// Stands in for a GPU by keeping what an effect sets and by judging uniform use through a text
// search. createProgram() stores the sources, uniformLocation() searches them and caches the
// answer, and setUniform() writes into the program that is current at that moment. Nothing is
// compiled, so createProgram() has no failure path.
bool hasWord(const std::string& text, const std::string& word)
{
    // A text without the marker is searched from its start.
    size_t start = text.find("// code\n");
    size_t p = start == std::string::npos ? 0 : start;
    while ((p = text.find(word, p)) != std::string::npos) {
        // A match inside a longer identifier does not count: "tint" is found in "(tint)" but not
        // in "tint2" or "my_tint".
        bool left = p == 0 || !(std::isalnum(static_cast<unsigned char>(text[p - 1])) || text[p - 1] == '_');
        size_t e = p + word.size();
        bool right = e >= text.size() || !(std::isalnum(static_cast<unsigned char>(text[e])) || text[e] == '_');
        if (left && right) return true;
        p = e;
    }
    return false;
}
} // namespace

uint32_t EffectNullDevice::createProgram(const std::string& label, const std::string& vertexText,
                                         const std::string& fragmentText, std::string&)
{
    uint32_t id = nextId++;
    programs[id] = Program{label, vertexText, fragmentText, {}, {}};
    return id;
}

void EffectNullDevice::destroyProgram(uint32_t program) { programs.erase(program); }

int EffectNullDevice::uniformLocation(uint32_t program, const std::string& name)
{
    auto it = programs.find(program);
    if (it == programs.end()) return -1;
    Program& p = it->second;
    auto l = p.locations.find(name);
    if (l != p.locations.end()) return l->second;
    // Misses are cached as -1 and still count in size(), so locations are unique but can have
    // gaps: a miss followed by a hit gives -1 and then 1.
    int loc = -1;
    if (hasWord(p.vertex, name) || hasWord(p.fragment, name)) loc = static_cast<int>(p.locations.size());
    p.locations[name] = loc;
    return loc;
}

void EffectNullDevice::setUniform(int location, UniformType type, int count, const void* data)
{
    // Calls that are ignored below are counted too.
    ++uniformCalls;
    auto it = programs.find(currentProgram);
    if (it == programs.end() || location < 0) return;
    int per = type == UniformType::Mat4 ? 16 : type == UniformType::Vec4 ? 4 : type == UniformType::Vec3 ? 3
            : type == UniformType::Vec2 ? 2 : 1;
    std::vector<float>& v = it->second.values[location];
    v.resize(static_cast<size_t>(per * count));
    bool ints = type == UniformType::Int || type == UniformType::Bool || type == UniformType::Sampler;
    for (int i = 0; i < per * count; ++i)
        v[i] = ints ? static_cast<float>(static_cast<const int*>(data)[i]) : static_cast<const float*>(data)[i];
}

} // namespace gfx
