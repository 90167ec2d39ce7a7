/** @file CStrategicWater.cpp The strategic water's frames, its rectangle and its draw. */
#include "StrategicLevel/map/water/CStrategicWater.h"

#include "core/diag/Profiler.h"
#include "platform/gfx/GfxTypes.h"
#include "render/device/Texture.h"
#include "render/draw/ImmediateDevice.h"
#include "render/scene/SceneManager.h"

#include <cstdio>

// Builds a textured rectangle once in init, then draws it blended over the ground from Render_cam,
// which takes its frame from advance. The corners are baked into the vertices, so the object's
// position acts as an offset on top of them. The shade texture is optional throughout, but without
// a frame nothing is drawn.
CStrategicWater::CStrategicWater(CSceneManager* scene) : CRenderObject(kKind, scene) {}

CStrategicWater::~CStrategicWater() = default;

bool CStrategicWater::init(const Vector3& first, const Vector3& second)
{
    m_first = first;
    m_second = second;
    for (int i = 1; i <= kFrames; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "water%02d.dds", i);
        m_animation.addFrame(name);
    }
    CTextureContainer* textures = CTextureContainer::getInstance();
    m_shade = textures ? textures->GetTexture(kShadeTexture) : TexturePtr();
    // The animation runs whether or not the shade was found: without it the water is only plainer.
    m_animation.hold = 4;
    m_animation.step = -1;
    m_animation.directionMode = 1;
    m_animation.toLastFrame();
    const float x0 = first.x, z0 = first.z, x1 = second.x, z1 = second.z;
    // White diffuse leaves the texel's colour to the stages; at the far corner u = 1 gives 10 for
    // the frame and 1 for the shade.
    auto vertex = [](float x, float z, float u, float v) { return Vertex{x, kHeight, z, 0xFFFFFFFFu, u * 10, v * 10, u, v}; };
    m_vertices[0] = vertex(x0, z0, 0, 0);
    m_vertices[1] = vertex(x1, z0, 1, 0);
    m_vertices[2] = vertex(x1, z1, 1, 1);
    // Both triangles share the diagonal from vertex 0 to vertex 2, so those two corners are
    // repeated.
    m_vertices[3] = m_vertices[0];
    m_vertices[4] = m_vertices[2];
    m_vertices[5] = vertex(x0, z1, 0, 1);
    return bool(m_shade);
}

TexturePtr CStrategicWater::advance()
{
    TexturePtr frame = m_animation.getFrame();
    // The counter runs from 0 to 46 and wraps on the 47th call; it does not choose the frame.
    if (++m_draws > 46) m_draws = 0;
    return frame;
}

void CStrategicWater::Render_cam(CBaseCamera*)
{
    PROFILE_SCOPE("CStrategicWater::Render");
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    // Leaving before advance means that a hidden surface or a missing device does not move the
    // animation on.
    if (!device || !isVisible()) return;
    const TexturePtr frame = advance();
    if (!frame) return;
    using namespace gfx;
    rend::ImmediateStateScope states(*device);
    states.renderState(D3DRS_ZENABLE, 1);
    states.renderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (uint32_t sampler = 0; sampler < 2; ++sampler) {
        states.samplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        states.samplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        states.samplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }
    // With white diffuse this doubles the texel: 0.4 becomes 0.8, and 0.6 saturates at 1.
    states.stageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    states.stageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    states.stageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    if (m_shade) {
        // Stage 1 reads the second coordinate pair, u1 and v1.
        states.stageState(1, D3DTSS_TEXCOORDINDEX, 1);
        states.stageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
        states.stageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        states.stageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        states.stageState(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        states.stageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        states.stageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    } else {
        // Disabling stage 1 ends the cascade, so stage 0's result is the final colour.
        states.stageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    }
    states.renderState(D3DRS_ALPHABLENDENABLE, 1);
    states.renderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.renderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // The rectangle is placed by the object's position.
    D3DMATRIX world = D3DMATRIX::identity();
    const Vector3& at = getPosition();
    // Vectors are rows, so the translation sits in the fourth row: a corner at x = 100 with
    // position x = 5 is drawn at 105.
    world.m[3][0] = at.x, world.m[3][1] = at.y, world.m[3][2] = at.z;
    device->setWorldTransform(world);
    device->setTexture(0, frame);
    device->setTexture(1, m_shade);
    const uint32_t previousFVF = device->getFVF();
    // The format must match Vertex field for field: position, colour, then two coordinate pairs.
    device->setFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2);
    if (device->drawPrimitiveUP(D3DPT_TRIANGLELIST, 2, m_vertices, sizeof(Vertex))) ++CSceneManager::immediateDrawCalls();
    device->setFVF(previousFVF);
    // Unbinds the shade so that it does not stay on stage 1 for later draws.
    device->setTexture(1, TexturePtr());
}
