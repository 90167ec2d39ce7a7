/** @file PostEffectTargets.cpp Screen and glow targets, the full-screen quad, and the device's full-screen operations. */
#include "render/passes/PostEffectTargets.h"

#include "platform/gfx/Device.h"
#include "render/device/RenderDevice.h"

namespace rend {

using namespace gfx;

// Registers the off-screen textures that full-screen passes draw into and sends those passes'
// device operations through one replaceable object. Textures are created in the container under
// fixed names, and passes find them again by the same names. The quad is computed from the same
// viewport reading that sizes the screen targets, so a change of viewport size needs
// createScreenTargets again for both to agree. Passes fetch the current device object when they
// run; the base class forwards to Render and g_device.
void fillScreenQuad(ScreenQuadVertex quad[4], uint32_t width, uint32_t height)
{
    // Device coordinates span 2 across W pixels, so 1/W is half a pixel: at W = 800, x runs from
    // -1.00125 to 0.99875. A zero size counts as 1, which keeps the division finite.
    const float dx = 1.0f / float(width ? width : 1);
    const float dy = 1.0f / float(height ? height : 1);
    // Device y points up, pixel rows go down: half a pixel up is +1/H.
    quad[0] = {-1 - dx, 1 + dy, 1, 0, 0};
    quad[1] = {1 - dx, 1 + dy, 1, 1, 0};
    quad[2] = {1 - dx, -1 + dy, 1, 1, 1};
    quad[3] = {-1 - dx, -1 + dy, 1, 0, 1};
}

TexturePtr findTarget(const char* name)
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    return textures ? textures->FindTexture(name) : TexturePtr();
}

HRESULT createTempTarget(std::vector<TexturePtr>& targets)
{
    if (CTextureContainer* textures = CTextureContainer::getInstance())
        targets.push_back(textures->CreateTexture(kTempTarget, kGlowTargetSize, kGlowTargetSize, 1, D3DFMT_A8R8G8B8,
                                                  D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
    return S_OK;
}

HRESULT createScreenTargets(std::vector<TexturePtr>& targets, ScreenQuadVertex quad[4])
{
    D3DVIEWPORT9 vp{0, 0, 0, 0, 0, 1};
    if (g_device) g_device->GetViewport(&vp);
    // Filled before the container check, so the quad is valid even when no target can be created.
    fillScreenQuad(quad, vp.Width, vp.Height);
    CTextureContainer* textures = CTextureContainer::getInstance();
    if (!textures) return S_OK;
    const auto screenSized = [&](const char* name) {
        textures->removeByName(name);  // follows the viewport: a registered one has the old size
        targets.push_back(textures->CreateTexture(name, int32_t(vp.Width), int32_t(vp.Height), 1, D3DFMT_A8R8G8B8,
                                                  D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
    };
    screenSized(kScreenTarget);
    targets.push_back(textures->CreateTexture(kGlowTarget, kGlowTargetSize, kGlowTargetSize, 1, D3DFMT_A8R8G8B8,
                                              D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
    screenSized(kParticleTarget);
    return S_OK;
}

// --- the device's full-screen operations

namespace {

ScreenPassDevice*& installed()
{
    static ScreenPassDevice* device = nullptr;
    return device;
}

} // namespace

ScreenPassDevice& ScreenPassDevice::current()
{
    static ScreenPassDevice own;
    return installed() ? *installed() : own;
}

// The pointer is borrowed, so the caller keeps the object alive until another one or null replaces
// it.
void ScreenPassDevice::setCurrent(ScreenPassDevice* device) { installed() = device; }

void ScreenPassDevice::setRenderTarget(CTexture* target) { Render::setRenderTarget(target); }
void ScreenPassDevice::setDepthTarget(CTexture* target) { Render::setDepthTarget(target); }
void ScreenPassDevice::clear(D3DCOLOR colour, uint32_t flags) { Render::clearTargets(colour, flags); }
void ScreenPassDevice::copyBackBuffer(CTexture* target) { Render::copyBackBuffer(target); }
bool ScreenPassDevice::exchangeBackBuffer(CTexture* target) { return Render::exchangeBackBuffer(target); }

void ScreenPassDevice::stretchRect(CTexture* source, const RECT& sourceRect, CTexture* destination)
{
    // Both surfaces hold a reference that is released below, also when only one was obtained and
    // the copy is skipped.
    Surface* src = Render::levelZero(source);
    Surface* dst = Render::levelZero(destination);
    if (src && dst && g_device) g_device->StretchRect(src, &sourceRect, dst, nullptr, D3DTEXF_LINEAR);
    if (src) src->Release();
    if (dst) dst->Release();
}

bool ScreenPassDevice::drawScreenQuad(const ScreenQuadVertex quad[4])
{
    if (!g_device) return false;
    g_device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    // Four fan vertices give the triangles 0-1-2 and 0-2-3, read straight from the caller's array.
    return SUCCEEDED(g_device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenQuadVertex)));
}

} // namespace rend
