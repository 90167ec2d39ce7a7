/** @file GuiRecordingDevice.h A GUI device that keeps every state and records every draw, for the repaint tests and the frame benchmark. */
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/GuiDevice.h"
#include "gui/drawing/GuiRenderOp.h"
#include "render/device/Texture.h"

namespace guitest {

/** Holds states like a device (so a pass can be checked to put them back) and records draws. */
class GuiRecordingDevice : public appui::GuiDevice {
public:
    // One draw call as it arrived, with the texture that was bound to stage 0 at that moment; the
    // pointer is not owned.
    struct Draw {
        uint32_t type, primitives;
        CTexture* texture;
        uint32_t firstColour;
        std::vector<gui_elements::GuiVertex> vertices;  ///< kept only for screen vertices
    };

    std::map<uint32_t, uint32_t> render;
    // Keyed by stage or sampler number first and state second. A state that was never set reads as
    // 0, as it does for render states.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> stage, sampler;
    uint32_t fvfValue = 0;
    CTexture* bound = nullptr;
    std::vector<Draw> draws;
    std::vector<std::string> frame;  ///< "clear <colour>", "begin", "end", "present"
    // Counts calls, not changes: setting the same value again still adds one, while reads and
    // world transforms do not.
    int stateCalls = 0;
    bool keepVertices = true;
    // Set this to a failure code to play a failing device; the call is recorded in frame all the
    // same.
    gfx::HRESULT presentResult = 0;
    gfx::HRESULT beginResult = 0;
    float viewportWidth = 320, viewportHeight = 240;

    void setRenderState(uint32_t s, uint32_t v) override { render[s] = v; ++stateCalls; }
    uint32_t getRenderState(uint32_t s) const override { auto it = render.find(s); return it == render.end() ? 0 : it->second; }
    void setTextureStageState(uint32_t st, uint32_t t, uint32_t v) override { stage[{st, t}] = v; ++stateCalls; }
    uint32_t getTextureStageState(uint32_t st, uint32_t t) const override
    {
        auto it = stage.find({st, t});
        return it == stage.end() ? 0 : it->second;
    }
    void setSamplerState(uint32_t s, uint32_t t, uint32_t v) override { sampler[{s, t}] = v; ++stateCalls; }
    uint32_t getSamplerState(uint32_t s, uint32_t t) const override
    {
        auto it = sampler.find({s, t});
        return it == sampler.end() ? 0 : it->second;
    }
    uint32_t getFVF() const override { return fvfValue; }
    void setFVF(uint32_t f) override { fvfValue = f; ++stateCalls; }
    void setWorldTransform(const gfx::D3DMATRIX&) override {}
    void setTexture(uint32_t st, const OCC::SmartPtr<CTexture>& t) override
    {
        // Textures of other stages are counted but not remembered.
        if (st == 0) bound = t.get();
        ++stateCalls;
    }
    bool drawPrimitiveUP(uint32_t type, uint32_t count, const void* vertices, uint32_t stride) override
    {
        Draw d{type, count, bound, 0, {}};
        // The stride tells the vertex formats apart. Vertices are copied because the caller's
        // buffer need not outlive the call.
        if (stride == sizeof(gui_elements::GuiVertex)) {
            const auto* v = static_cast<const gui_elements::GuiVertex*>(vertices);
            d.firstColour = v[0].diffuse;
            if (keepVertices) {
                // A list needs three vertices for each triangle, while strips and fans share them:
                // two triangles take 6 in a list and 4 in a strip.
                const size_t n = type == gfx::D3DPT_TRIANGLELIST ? count * 3 : count + 2;
                d.vertices.assign(v, v + n);
            }
        } else {
            // Other vertices are expected to hold their colour in bytes 12 to 15; memcpy reads it
            // without relying on alignment.
            std::memcpy(&d.firstColour, static_cast<const uint8_t*>(vertices) + 12, 4);
        }
        draws.push_back(std::move(d));
        return true;
    }
    void getViewportSize(float& w, float& h) const override { w = viewportWidth; h = viewportHeight; }
    gfx::HRESULT clear(uint32_t, uint32_t colour, float, uint32_t) override
    {
        // The colour is written in decimal, so 0xFF000000 appears as "clear 4278190080".
        frame.push_back("clear " + std::to_string(colour));
        return 0;
    }
    gfx::HRESULT beginScene() override { frame.push_back("begin"); return beginResult; }
    gfx::HRESULT endScene() override { frame.push_back("end"); return 0; }
    gfx::HRESULT present() override { frame.push_back("present"); return presentResult; }

    /// Draws of one primitive type.
    size_t count(uint32_t type) const
    {
        size_t n = 0;
        for (const Draw& d : draws) n += d.type == type;
        return n;
    }
};

/** Installs a device as the GUI's for the scope. */
struct InstallGuiDevice {
    explicit InstallGuiDevice(appui::GuiDevice* d) { appui::GuiDevice::setCurrent(d); }
    // Leaves no device installed rather than the one before, so scopes must not nest, and the
    // device has to outlive its own scope.
    ~InstallGuiDevice() { appui::GuiDevice::setCurrent(nullptr); }
};

}  // namespace guitest
