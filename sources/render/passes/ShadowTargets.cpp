/** @file ShadowTargets.cpp Creating the shadow map targets, with the float fallback. */
#include "render/passes/ShadowTargets.h"

#include "core/diag/LogStream.h"
#include "platform/gfx/Device.h"
#include "render/device/D3DApplication.h"
#include "render/device/RenderDevice.h"

namespace rend {

using namespace gfx;

// Asks the device which of two shadow map layouts it supports, then creates the textures for that
// one. With D24S8 depth textures, an A8R8G8B8 colour target goes with a depth texture held in the
// state; otherwise an R32F colour target goes with an ordinary depth surface. beginShadowPass
// later picks its depth target by whether the state holds a texture, so both branches must leave
// that handle correct.
bool supportsShadowDepthTexture()
{
    if (!g_d3d) return false;
    uint32_t adapter = 0;
    if (CD3DApplication* app = CD3DApplication::instance())
        if (const DeviceSettings& s = app->settingsWindowed ? app->windowedSettings : app->fullscreenSettings; s.adapter)
            adapter = s.adapter->adapterOrdinal;
    D3DDISPLAYMODE mode{};
    // The format check needs a display format, so a failed mode query falls back to X8R8G8B8.
    if (FAILED(g_d3d->GetAdapterDisplayMode(adapter, &mode))) mode.Format = D3DFMT_X8R8G8B8;
    return SUCCEEDED(g_d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, mode.Format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D24S8));
}

HRESULT createShadowTargets(std::vector<TexturePtr>& targets, ShadowTargetState& state)
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    state.hardwareShadowMaps = supportsShadowDepthTexture();
    if (!state.hardwareShadowMaps) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "SHADOWMAP::Device/driver does not support hardware shadow maps, using R32F." << "\n";
        OCC::LogStream::endl(log);
    }
    if (!textures) return S_OK;  // nothing can be registered before the container exists

    if (state.hardwareShadowMaps) {
        targets.push_back(textures->CreateTexture(kShadowMapTarget, state.width, state.height, 1, D3DFMT_A8R8G8B8,
                                                  D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT));
        // The state keeps this handle between calls, so the texture is created once and afterwards
        // only reloaded when its device texture is gone.
        if (!state.depthTexture)
            state.depthTexture = textures->CreateTexture(kShadowDepthTarget, state.width, state.height, 1, D3DFMT_D24S8,
                                                         D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT);
        else if (!state.depthTexture->isLoaded())
            state.depthTexture->load();  // its device texture went with a lost device
    } else {
        TexturePtr colour = textures->CreateTexture(kShadowMapTarget, state.width, state.height, 1, D3DFMT_R32F,
                                                    D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
        targets.push_back(colour);
        // Drops a depth texture left by an earlier call that found hardware support; otherwise
        // beginShadowPass would bind it instead of the matching depth surface.
        state.depthTexture = TexturePtr();
        Render::ensureDepthSurfaceFor(colour.get());
    }
    return S_OK;
}

} // namespace rend
