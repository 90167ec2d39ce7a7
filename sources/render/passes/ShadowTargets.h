/** @file ShadowTargets.h The shadow map of the main light: its colour target and, where the device allows, its depth texture. */
#pragma once

#include "render/device/Texture.h"

#include <vector>

namespace rend {

/// Registered names of the shadow map targets (looked up by these names when binding).
constexpr const char* kShadowMapTarget = "ShadowMapRT";
constexpr const char* kShadowDepthTarget = "ShadowmapZ";

/** What the shadow-target creation decided and keeps between creations. */
struct ShadowTargetState {
    bool hardwareShadowMaps = false;  ///< the depth of the shadow pass is a texture shaders sample
    TexturePtr depthTexture;          ///< "ShadowmapZ" with hardware shadow maps, else empty
    int32_t width = 1024;
    int32_t height = 1024;
};

/**
 * Creates the shadow map targets at the state's size and appends each created
 * handle to `targets` (which keeps them alive). A device that cannot sample a
 * D24S8 depth texture gets a one-channel float colour target instead, its depth
 * buffer an ordinary depth surface, and an ERROR entry. Asks the device again at
 * every call, so a restore may change the decision. Always 0.
 */
gfx::HRESULT createShadowTargets(std::vector<TexturePtr>& targets, ShadowTargetState& state);

/** Whether the device in use can sample a D24S8 depth texture. */
bool supportsShadowDepthTexture();

} // namespace rend
