/** @file ImmediateRecorder.h A stand-in immediate device that records every call, and the states seen by each draw. */
#pragma once

#include "render/draw/ImmediateDevice.h"
#include "render/device/Texture.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace rendtest {

/**
 * Keeps the states as a device would (unset ones read 0) and, per draw, the primitive type
 * and count, the vertex bytes and a copy of the states in force. Installs itself as the
 * current immediate device while it lives.
 */
class ImmediateRecorder : public rend::ImmediateDevice {
public:
    // A snapshot that owns its data: it stays valid after the caller's vertex buffer is gone and
    // after later state changes.
    struct Draw {
        uint32_t type = 0, primitives = 0, stride = 0, fvf = 0;
        std::vector<uint8_t> bytes;
        std::map<uint32_t, uint32_t> renderStates;
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> stageStates;
        std::string texture;  ///< name bound on stage 0, "none" when none
        std::map<uint32_t, std::string> textures;  ///< name bound per stage
        std::map<std::pair<uint32_t, uint32_t>, uint32_t> samplerStates;
        // True once a world matrix has been set at any time before the draw, not necessarily since
        // the previous draw; while false, `world` is all zeros, not an identity.
        bool worldSet = false;
        gfx::D3DMATRIX world{};

        // V must have the layout and size the draw was made with, so that sizeof(V) equals
        // `stride`; the index isn't checked against vertexCount().
        template <class V>
        const V& vertex(size_t i) const { return reinterpret_cast<const V*>(bytes.data())[i]; }
        template <class V>
        size_t vertexCount() const { return bytes.size() / sizeof(V); }
        // Reads 0 both for a state set to 0 and for one never set; look in `renderStates` itself
        // to tell them apart.
        uint32_t rs(uint32_t state) const { auto it = renderStates.find(state); return it == renderStates.end() ? 0 : it->second; }
        uint32_t tss(uint32_t stage, uint32_t type) const
        {
            auto it = stageStates.find({stage, type});
            return it == stageStates.end() ? 0 : it->second;
        }
    };

    // In order of arrival, with a call logged even when it sets the value already in force, so
    // tests can check both the sequence and redundant sets. Getters leave no entry.
    std::vector<std::string> calls;  ///< "rs 27 1", "tss 0 1 2", "samp 0 5 2", "fvf 322", "world", "transform 2", "tex 0 none", "draw 2 x 25000"
    std::vector<Draw> draws;
    std::map<uint32_t, uint32_t> renderStates;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> stageStates;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> samplerStates;
    // Holds the latest matrices only; unlike the world matrix, they aren't copied into a Draw.
    std::map<uint32_t, gfx::D3DMATRIX> transforms;  ///< view and projection by D3DTS number
    std::map<uint32_t, std::string> textures;       ///< name bound per stage
    std::string texture = "none";
    uint32_t fvf = 0;
    bool worldSet = false;
    gfx::D3DMATRIX world{};
    float viewportWidth = 640, viewportHeight = 480;

    // The base class is given a bare pointer to this object, so the recorder must outlive its use
    // as the current device.
    ImmediateRecorder() { rend::ImmediateDevice::setCurrent(this); }
    // Clears the current device instead of restoring an earlier one, so recorders should not be
    // nested: when the inner one ends, the outer is no longer current.
    ~ImmediateRecorder() override { rend::ImmediateDevice::setCurrent(nullptr); }

    void setRenderState(uint32_t state, uint32_t value) override
    {
        renderStates[state] = value;
        calls.push_back("rs " + std::to_string(state) + " " + std::to_string(value));
    }
    uint32_t getRenderState(uint32_t state) const override
    {
        // A lookup by find, since operator[] would insert the missing state and can't be used in a
        // const method.
        auto it = renderStates.find(state);
        return it == renderStates.end() ? 0 : it->second;
    }
    void setTextureStageState(uint32_t stage, uint32_t type, uint32_t value) override
    {
        stageStates[{stage, type}] = value;
        calls.push_back("tss " + std::to_string(stage) + " " + std::to_string(type) + " " + std::to_string(value));
    }
    uint32_t getTextureStageState(uint32_t stage, uint32_t type) const override
    {
        auto it = stageStates.find({stage, type});
        return it == stageStates.end() ? 0 : it->second;
    }
    uint32_t getFVF() const override { return fvf; }
    void setFVF(uint32_t f) override
    {
        fvf = f;
        calls.push_back("fvf " + std::to_string(f));
    }
    void setWorldTransform(const gfx::D3DMATRIX& m) override
    {
        world = m;
        worldSet = true;
        calls.push_back("world");
    }
    void setViewTransform(uint32_t type, const gfx::D3DMATRIX& m) override
    {
        transforms[type] = m;
        calls.push_back("transform " + std::to_string(type));
    }
    void setSamplerState(uint32_t sampler, uint32_t type, uint32_t value) override
    {
        samplerStates[{sampler, type}] = value;
        calls.push_back("samp " + std::to_string(sampler) + " " + std::to_string(type) + " " + std::to_string(value));
    }
    uint32_t getSamplerState(uint32_t sampler, uint32_t type) const override
    {
        auto it = samplerStates.find({sampler, type});
        return it == samplerStates.end() ? 0 : it->second;
    }
    void setTexture(uint32_t stage, const TexturePtr& t) override
    {
        // Only the name is kept, so recording does not prolong the texture's life.
        const std::string name = t ? t->getName() : std::string("none");
        // Stage 0 is mirrored in `texture`, which reads "none" from the start, while `textures`
        // has no entry for a stage until something is set on it.
        if (stage == 0) texture = name;
        textures[stage] = name;
        calls.push_back("tex " + std::to_string(stage) + " " + name);
    }
    bool drawPrimitiveUP(uint32_t type, uint32_t primitives, const void* vertices, uint32_t stride) override
    {
        Draw d;
        d.type = type;
        d.primitives = primitives;
        d.stride = stride;
        d.fvf = fvf;
        // Vertices follow from the primitive count: 4 triangles take 12 as a list but 6 as a strip
        // or fan, and 4 lines take 8 as a list but 5 as a strip.
        const size_t count = type == gfx::D3DPT_LINELIST ? 2 * primitives
                             : type == gfx::D3DPT_LINESTRIP ? primitives + 1
                             : type == gfx::D3DPT_TRIANGLELIST ? 3 * primitives
                             : primitives + 2;  // strip or fan
        d.bytes.resize(count * stride);
        // The caller's memory is only lent for the call, so the bytes are copied; `vertices` must
        // hold at least count * stride of them.
        std::memcpy(d.bytes.data(), vertices, d.bytes.size());
        // Whole maps are copied because the device's states carry on from draw to draw, and a
        // later set must not alter what this draw saw.
        d.renderStates = renderStates;
        d.stageStates = stageStates;
        d.texture = texture;
        d.textures = textures;
        d.samplerStates = samplerStates;
        d.worldSet = worldSet;
        d.world = world;
        draws.push_back(std::move(d));
        calls.push_back("draw " + std::to_string(type) + " x " + std::to_string(primitives));
        // Reports success for every draw, so a caller's handling of a failed draw isn't exercised
        // with this device.
        return true;
    }
    void getViewportSize(float& w, float& h) const override
    {
        w = viewportWidth;
        h = viewportHeight;
    }

    /// Only the calls that begin with `prefix`.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> out;
        // The match is on plain text from position 0: "rs 2" also finds "rs 27 1", so end the
        // prefix with a space to pick out one state.
        for (const auto& c : calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
};

} // namespace rendtest
