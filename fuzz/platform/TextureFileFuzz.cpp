/** @file TextureFileFuzz.cpp The whole texture-file path from arbitrary bytes: the decoder dispatch, then textures on a device. */
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Textures are made on one small headless device, kept for the whole run.
struct FuzzDevice {
    std::unique_ptr<gfx::Window> window;
    gfx::Ref<gfx::Direct3D> d3d;
    gfx::Ref<gfx::Device> device;
    FuzzDevice()
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "0", 0);
        window = gfx::Window::create("texture fuzz", 8, 8, false);
        d3d.reset(gfx::Direct3D::create());
        if (!window || !d3d) return;
        gfx::D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = 8;
        pp.BackBufferHeight = 8;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = gfx::D3DSWAPEFFECT_DISCARD;
        pp.Windowed = true;
        if (gfx::FAILED(d3d->CreateDevice(0, gfx::D3DDEVTYPE_HAL, window.get(), gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                          device.out())))
            device.reset(nullptr);
    }
};

// Uploads stay small so one input costs little; the decoders alone see large files.
constexpr uint64_t kMaxUploadPixels = 256 * 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzDevice fuzz;
    gfx::Image image;
    if (gfx::FAILED(gfx::decodeImage(data, size, image))) return 0;
    if (uint64_t(image.info.Width) * image.info.Height * image.faces > kMaxUploadPixels || !fuzz.device) return 0;
    gfx::ImageInfo info;
    // The file's own size and levels, then a resampled odd size with a full chain.
    const uint32_t sizes[2][3] = {{0, 0, gfx::D3DX_FROM_FILE}, {3, 5, 0}};
    for (const auto& s : sizes) {
        gfx::Texture* texture = nullptr;
        if (gfx::SUCCEEDED(gfx::createTextureFromFileInMemoryEx(fuzz.device.get(), data, size, s[0], s[1], s[2], 0,
                                                                gfx::D3DFMT_UNKNOWN, gfx::D3DPOOL_MANAGED, 0, 0, 0, &info,
                                                                &texture)))
            texture->Release();
        if (gfx::SUCCEEDED(gfx::createCubeTextureFromFileInMemoryEx(fuzz.device.get(), data, size, s[0], s[2], 0,
                                                                    gfx::D3DFMT_UNKNOWN, gfx::D3DPOOL_MANAGED, 0, 0, 0,
                                                                    &info, &texture)))
            texture->Release();
    }
    return 0;
}
