/** @file main.cpp Draws the demo scene headless and writes its frame as a PNG (see README.md). */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gfx/Device.h"
#include "render/DemoScene.h"
#include "render/RenderDevice.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: scenedemoshot <output.png> [data folder] [seconds]\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string data = argc > 2 ? argv[2] : "data";
    const float seconds = argc > 3 ? std::strtof(argv[3], nullptr) : rend::DemoScene::kDefaultTime;

    using rend::DemoScene;
    std::unique_ptr<gfx::Window> window = gfx::Window::create("scenedemo", DemoScene::kWidth, DemoScene::kHeight, false);
    gfx::Ref<gfx::Direct3D> d3d;
    gfx::Ref<gfx::Device> device;
    if (window) d3d.reset(gfx::Direct3D::create());
    gfx::D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = DemoScene::kWidth;
    pp.BackBufferHeight = DemoScene::kHeight;
    pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
    pp.Windowed = true;
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    pp.PresentationInterval = gfx::D3DPRESENT_INTERVAL_IMMEDIATE;
    if (!d3d || gfx::FAILED(d3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window.get(),
                                              gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, device.out()))) {
        std::fprintf(stderr, "scenedemo: no OpenGL 3.3 device (try SDL_VIDEODRIVER=offscreen)\n");
        return 1;
    }
    rend::g_device = device.get();
    rend::g_d3d = d3d.get();
    rend::g_window = window.get();

    bool ok = false;
    {
        rend::DemoRenderer renderer(device.get(), data);
        if (!renderer.ready()) {
            std::fprintf(stderr, "scenedemo: no shaders under \"%s\"\n", data.c_str());
        } else {
            DemoScene scene(renderer);
            ok = scene.renderFrames(seconds) && scene.saveFrame(output);
            if (!ok) std::fprintf(stderr, "scenedemo: the frame could not be drawn or written to \"%s\"\n", output.c_str());
        }
    }
    rend::g_device = nullptr;
    rend::g_d3d = nullptr;
    rend::g_window = nullptr;
    return ok ? 0 : 1;
}
