/** @file SceneLight.cpp Scene lights and their shadow matrices. */
#include "render/effects/SceneLight.h"

#include <cmath>
#include <cstring>

namespace rend {

namespace {

// Operand order matters in lookAtLH: up × z gives x and z × x gives y, and swapping them would
// flip an axis.
void cross(const float a[3], const float b[3], float o[3])
{
    o[0] = a[1] * b[2] - a[2] * b[1];
    o[1] = a[2] * b[0] - a[0] * b[2];
    o[2] = a[0] * b[1] - a[1] * b[0];
}

float dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A vector of length 0 stays zero instead of being divided into NaNs.
void normalise(float v[3])
{
    float l = std::sqrt(dot(v, v));
    if (l > 0) for (int i = 0; i < 3; ++i) v[i] /= l;
}

// Left-handed look-at as the Direct3D helper library builds it.
gfx::D3DMATRIX lookAtLH(const float eye[3], const float at[3], const float up[3])
{
    float z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    normalise(z);
    float x[3];
    cross(up, z, x);
    normalise(x);
    float y[3];
    cross(z, x, y);
    gfx::D3DMATRIX m{};
    for (int i = 0; i < 3; ++i) {
        m.m[i][0] = x[i];
        m.m[i][1] = y[i];
        m.m[i][2] = z[i];
    }
    // The last row moves the eye to the origin of view space. For an eye at (0, 0, -5) looking
    // along +z, the axes are the world axes and m[3][2] is 5, so the world origin lands at depth
    // 5.
    m.m[3][0] = -dot(x, eye);
    m.m[3][1] = -dot(y, eye);
    m.m[3][2] = -dot(z, eye);
    m.m[3][3] = 1;
    return m;
}

// Maps depth zn to 0 and zf to 1, and x from -w/2..w/2 to -1..1. With 10 and 4096, depth 10 gives
// 10/4086 - 10/4086 = 0 and depth 4096 gives 4086/4086 = 1. The width, the height and zf - zn must
// not be 0.
gfx::D3DMATRIX orthoLH(float w, float h, float zn, float zf)
{
    gfx::D3DMATRIX m{};
    m.m[0][0] = 2 / w;
    m.m[1][1] = 2 / h;
    m.m[2][2] = 1 / (zf - zn);
    m.m[3][2] = zn / (zn - zf);
    m.m[3][3] = 1;
    return m;
}

} // namespace

// With row vectors a is applied first, then b. The sum goes into a local result, so a caller may
// assign it back to either operand.
gfx::D3DMATRIX multiply(const gfx::D3DMATRIX& a, const gfx::D3DMATRIX& b)
{
    gfx::D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// The factor arrays have no initialisers in the class, so they are filled here.
SceneLight::SceneLight()
{
    light.Range = 200.0f;
    for (int g = 0; g < 3; ++g)
        for (int c = 0; c < 3; ++c) ambientFactor[g][c] = diffuseFactor[g][c] = 1.0f;
}

void SceneLight::setLight(const D3DLIGHT9& l)
{
    light = l;
    // The texture adjust matrix depends only on the shadow-map size, so its flag is left alone.
    viewStale = projectionStale = viewProjectionStale = shadowStale = 1;
}

void SceneLight::getPosition(float out[3]) const { std::memcpy(out, light.Position, sizeof light.Position); }
void SceneLight::getDirection(float out[3]) const { std::memcpy(out, light.Direction, sizeof light.Direction); }

void SceneLight::setShadowMapSize(int32_t w, int32_t h)
{
    shadowWidth = w;
    shadowHeight = h;
    // The map size enters only through the half-texel offset, so view and projection stay valid.
    textureAdjustStale = shadowStale = 1;
    if (viewStale || projectionStale) viewProjectionStale = 1;
}

void SceneLight::setShadowVolume(float w, float h, float zn, float zf)
{
    volumeWidth = w;
    volumeHeight = h;
    volumeNear = zn;
    volumeFar = zf;
    projectionStale = viewProjectionStale = shadowStale = 1;
}

const gfx::D3DMATRIX& SceneLight::getView()
{
    if (viewStale) {
        // The target is one direction step ahead of the light, so the length of Direction does not
        // affect the view, but it must not be zero.
        const float at[3] = {light.Position[0] + light.Direction[0], light.Position[1] + light.Direction[1],
                             light.Position[2] + light.Direction[2]};
        const float up[3] = {0, 1, 0};
        view = lookAtLH(light.Position, at, up);
        // Clearing this flag alone hides nothing from the products, because setLight marks them
        // stale together with the view.
        viewStale = 0;
    }
    return view;
}

const gfx::D3DMATRIX& SceneLight::getProjection()
{
    if (projectionStale) {
        projection = orthoLH(volumeWidth, volumeHeight, volumeNear, volumeFar);
        projectionStale = 0;
    }
    return projection;
}

const gfx::D3DMATRIX& SceneLight::getViewProjection()
{
    if (viewProjectionStale || viewStale || projectionStale) {
        const gfx::D3DMATRIX& v = getView();
        viewProjection = multiply(v, getProjection());
        viewProjectionStale = 0;
    }
    return viewProjection;
}

// Turns clip x and y from -1..1 into texture coordinates 0..1, with y flipped because texture rows
// run downwards. For a width of 1024 the offset is 0.5 + 0.5/1024, so x = -1 lands at
// 0.00048828125, the centre of the first texel.
const gfx::D3DMATRIX& SceneLight::getTextureAdjust()
{
    if (textureAdjustStale) {
        textureAdjust = gfx::D3DMATRIX{};
        textureAdjust.m[0][0] = 0.5f;
        textureAdjust.m[1][1] = -0.5f;
        textureAdjust.m[2][2] = 1.0f;
        // A size of 0 would put infinities into every shadow lookup; it gets no half-texel term.
        textureAdjust.m[3][0] = 0.5f + (shadowWidth > 0 ? 0.5f / static_cast<float>(shadowWidth) : 0.0f);
        textureAdjust.m[3][1] = 0.5f + (shadowHeight > 0 ? 0.5f / static_cast<float>(shadowHeight) : 0.0f);
        textureAdjust.m[3][3] = 1.0f;
        textureAdjustStale = 0;
    }
    return textureAdjust;
}

const gfx::D3DMATRIX& SceneLight::getShadowMatrix()
{
    if (shadowStale || viewProjectionStale || viewStale || projectionStale || textureAdjustStale) {
        const gfx::D3DMATRIX& vp = getViewProjection();
        shadow = multiply(vp, getTextureAdjust());
        shadowStale = 0;
    }
    return shadow;
}

void SceneLight::setShadowColours(const float l[4], const float s[4])
{
    // The size is taken from the member, since l and s are plain pointers here despite their array
    // form.
    std::memcpy(inLight, l, sizeof inLight);
    std::memcpy(inShadow, s, sizeof inShadow);
}

void SceneLight::getShadowColours(float l[4], float s[4]) const
{
    std::memcpy(l, inLight, sizeof inLight);
    std::memcpy(s, inShadow, sizeof inShadow);
}

} // namespace rend
