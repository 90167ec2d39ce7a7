/** @file SceneLight.h One light of the scene with its shadow camera, matrices rebuilt only when stale. */
#pragma once

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

namespace rend {

/** The Direct3D light record, with its field order and types. */
struct D3DLIGHT9 {
    uint32_t Type = 0;
    gfx::D3DCOLORVALUE Diffuse{0, 0, 0, 0}, Specular{0, 0, 0, 0}, Ambient{0, 0, 0, 0};
    float Position[3] = {0, 0, 0};
    float Direction[3] = {0, 0, 0};
    float Range = 0, Falloff = 0, Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0, Theta = 0, Phi = 0;
};

/**
 * A light record kept by value in the scene manager's array. Light 0 is the sun
 * that casts the shadows: its view, orthographic projection and shadow matrix
 * (clip space to shadow-map texels) are rebuilt lazily from the light, the
 * shadow-map size and the shadow volume. Matrices are row-vector (Direct3D) form.
 */
struct SceneLight {
    uint8_t active = 1;
    uint8_t free = 1;
    D3DLIGHT9 light;
    float ambientFactor[3][3];      ///< per constant group: scene, plants, particles
    float diffuseFactor[3][3];
    uint8_t viewStale = 1, projectionStale = 1, shadowStale = 1, viewProjectionStale = 1, textureAdjustStale = 1;
    gfx::D3DMATRIX view{}, projection{}, viewProjection{};
    int32_t shadowWidth = 1024, shadowHeight = 1024;
    gfx::D3DMATRIX shadow{}, textureAdjust{};
    float volumeWidth = 1024, volumeHeight = 1024, volumeNear = 10, volumeFar = 4096;
    float inLight[4] = {1, 1, 1, 1};
    float inShadow[4] = {0.5f, 0.5f, 0.5f, 1};

    SceneLight();
    void setLight(const D3DLIGHT9& l);
    void getPosition(float out[3]) const;
    void getDirection(float out[3]) const;
    void setShadowMapSize(int32_t width, int32_t height);
    void setShadowVolume(float width, float height, float nearZ, float farZ);
    const gfx::D3DMATRIX& getView();
    const gfx::D3DMATRIX& getProjection();
    const gfx::D3DMATRIX& getViewProjection();
    const gfx::D3DMATRIX& getTextureAdjust();
    const gfx::D3DMATRIX& getShadowMatrix();
    void setShadowColours(const float inLightColour[4], const float inShadowColour[4]);
    void getShadowColours(float inLightColour[4], float inShadowColour[4]) const;
};

/** Row-vector matrix product a × b. */
gfx::D3DMATRIX multiply(const gfx::D3DMATRIX& a, const gfx::D3DMATRIX& b);

} // namespace rend
