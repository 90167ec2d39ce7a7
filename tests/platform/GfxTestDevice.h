/** @file GfxTestDevice.h A hidden window with a small device, and pixel helpers, for the graphics tests. */
#pragma once

#include "platform/gfx/Device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace gfxtest {

/// A pre-transformed, coloured, textured vertex (FVF XYZRHW | DIFFUSE | TEX1).
struct TLVertex {
    float x, y, z, rhw;
    gfx::D3DCOLOR colour;
    float u, v;
};
constexpr uint32_t kTLVertexFVF = gfx::D3DFVF_XYZRHW | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX1;

/** One device on a hidden window; the back buffer is width × height. */
struct TestDevice {
    std::unique_ptr<gfx::Window> window;
    gfx::Ref<gfx::Direct3D> d3d;
    gfx::Ref<gfx::Device> device;
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;

    static std::unique_ptr<TestDevice> make(uint32_t w = 16, uint32_t h = 16)
    {
        auto t = std::make_unique<TestDevice>();
        t->window = gfx::Window::create("gfx test", int(w), int(h), false);
        if (!t->window) return nullptr;
        t->d3d.reset(gfx::Direct3D::create());
        if (!t->d3d) return nullptr;
        gfx::D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = w;
        pp.BackBufferHeight = h;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
        pp.Windowed = true;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
        pp.PresentationInterval = gfx::D3DPRESENT_INTERVAL_IMMEDIATE;
        if (gfx::FAILED(t->d3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, t->window.get(), gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, t->device.out())))
            return nullptr;
        return t;
    }

    /// Reads the current target into `pixels`.
    void read() { device->readRenderTarget(pixels, width, height); }
    /// ARGB of a pixel of the last read.
    uint32_t at(uint32_t x, uint32_t y) const
    {
        uint32_t v;
        std::memcpy(&v, &pixels[(size_t(y) * width + x) * 4], 4);
        return v;
    }

    void drawQuad(float x0, float y0, float x1, float y1, gfx::D3DCOLOR c, float z = 0.5f)
    {
        const TLVertex v[4] = {{x0, y0, z, 1, c, 0, 0}, {x1, y0, z, 1, c, 1, 0}, {x1, y1, z, 1, c, 1, 1}, {x0, y1, z, 1, c, 0, 1}};
        device->SetFVF(kTLVertexFVF);
        device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, v, sizeof(TLVertex));
    }
};

/// A texture of the given A8R8G8B8 pixels (top row first), filled through a lock.
inline gfx::Ref<gfx::Texture> makeTexture(gfx::Device* d, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb)
{
    gfx::Ref<gfx::Texture> t;
    if (gfx::FAILED(d->CreateTexture(w, h, 1, 0, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_MANAGED, t.out()))) return {};
    gfx::D3DLOCKED_RECT lr{};
    if (gfx::FAILED(t->LockRect(0, &lr, nullptr, 0))) return {};
    for (uint32_t y = 0; y < h; ++y) std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, &argb[y * w], w * 4);
    t->UnlockRect(0);
    return t;
}

}  // namespace gfxtest

/// Fails the test when no GL context can be made: headless runs must have one.
#define GFX_TEST_DEVICE(var, w, h)                         \
    auto var = gfxtest::TestDevice::make(w, h);            \
    ASSERT_TRUE(var) << "no OpenGL 3.3 core device";      \
    (void)0
