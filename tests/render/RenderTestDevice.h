/** @file RenderTestDevice.h A small device installed as the renderer's globals for the render tests. */
#pragma once

#include "platform/GfxTestDevice.h"
#include "render/device/RenderDevice.h"

namespace rendertest {

/** Makes the shared test device and points the renderer's globals at it; clears them again. */
struct RendererOnDevice {
    std::unique_ptr<gfxtest::TestDevice> t;
    explicit RendererOnDevice(uint32_t w = 16, uint32_t h = 16) : t(gfxtest::TestDevice::make(w, h))
    {
        if (!t) return;
        rend::g_device = t->device.get();
        rend::g_d3d = t->d3d.get();
        rend::g_window = t->window.get();
    }
    ~RendererOnDevice()
    {
        rend::g_device = nullptr;
        rend::g_d3d = nullptr;
        rend::g_window = nullptr;
    }
    explicit operator bool() const { return t != nullptr; }
};

}  // namespace rendertest
