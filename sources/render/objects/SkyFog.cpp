/** @file SkyFog.cpp The strategic map's fog layers: the layer's rectangle, its drift and its two-stage draw. */
#include "render/objects/SkyFog.h"

#include <cmath>

#include "core/diag/Profiler.h"
#include "render/device/Texture.h"
#include "render/draw/ImmediateDevice.h"
#include "render/scene/SceneManager.h"

namespace {

// Turns a map layer record into two textured triangles and draws them as moving fog through
// fixed-function texture stages. setLayer builds the vertices, fetches both pictures and picks the
// flags; Render_cam then shifts the fog coordinates through drift and issues the draw. The vertex
// array carries state between frames: drift rewrites its first texture set in place, so a new
// setLayer starts the movement again from zero.
SkyFog::Vertex fogVertex(float x, float y, float z, float u0, float v0, float u1, float v1)
{
    return {x, y, z, SkyFog::kVertexColour, u0, v0, u1, v1};
}

TexturePtr fogLayerTexture(const std::string& name)
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    return textures ? textures->GetTexture(name) : TexturePtr();
}

}  // namespace

SkyFog::SkyFog(CSceneManager* sceneManager) : CRenderObject(kKind, sceneManager) {}

SkyFog::~SkyFog() = default;

void SkyFog::setLayer(FogLayerRecord* layer)
{
    m_layer = layer;
    // A null layer leaves the old vertices and textures in place, but Render_cam then returns
    // before drift, which reads m_layer unchecked.
    if (!layer) return;
    const float x0 = layer->left, x1 = layer->right, z0 = layer->top, z1 = layer->bottom, y = layer->height;
    const float tv = layer->tilesVert, th = layer->tilesHorz;
    // Triangles 0-1-2 and 0-2-5 share a diagonal. tilesVert counts repeats along x and tilesHorz
    // along z: with 4 and 2, vertex 1 gets fog (4, 2) and mask (1, 1).
    m_vertices[0] = fogVertex(x0, y, z0, 0, th, 0, 1);
    m_vertices[1] = fogVertex(x1, y, z0, tv, th, 1, 1);
    m_vertices[2] = fogVertex(x1, y, z1, tv, 0, 1, 0);
    m_vertices[3] = m_vertices[0];
    m_vertices[4] = m_vertices[2];
    m_vertices[5] = fogVertex(x0, y, z1, 0, 0, 0, 0);

    m_mask = fogLayerTexture(layer->textureMask);
    m_fog = fogLayerTexture(layer->textureFog);
    m_depthTest = layer->zTest ? 1u : 0u;
    m_alphaOperation = layer->addAlpha ? gfx::D3DTOP_ADD : gfx::D3DTOP_MODULATE;
    layer->skyFog = this;
}

void SkyFog::drift()
{
    float du = m_layer->stepX, dv = m_layer->stepY;
    // Vertex 5 starts at (0, 0), so its coordinates are the drift so far; whole tiles are dropped
    // (the fog picture wraps), which keeps the coordinates small however long the map stays open.
    if (std::isfinite(du) && std::isfinite(dv)) {
        // With u0 at 0.9 and a step of 0.2, the sum 1.1 has floor 1, so du becomes -0.8 and u0
        // ends at 0.1. Every vertex gets the same shift, which keeps the tiling intact.
        du -= std::floor(m_vertices[5].u0 + du);
        dv -= std::floor(m_vertices[5].v0 + dv);
    } else {
        // One infinite or NaN step stops both axes, because adding it would spoil the stored
        // coordinates for all later frames.
        du = dv = 0.0f;
    }
    for (Vertex& v : m_vertices) {
        v.u0 += du;
        v.v0 += dv;
    }
}

void SkyFog::Render_cam(CBaseCamera*)
{
    PROFILE_SCOPE("SkyFog::Render");
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!m_fog || !m_mask || !m_layer || !device) return;
    drift();

    using namespace gfx;
    rend::ImmediateStateScope states(*device);
    states.renderState(D3DRS_ZENABLE, m_depthTest);
    states.renderState(D3DRS_DEPTHBIAS, 1u);  // the bit pattern 1, not the real number 1.0
    states.renderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (uint32_t sampler = 0; sampler < 2; ++sampler) {
        states.samplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        states.samplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        states.samplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }
    states.stageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    states.stageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    states.stageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    states.stageState(1, D3DTSS_TEXCOORDINDEX, 1);
    states.stageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    states.stageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    states.stageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
    // Mask alpha 0.5 on an incoming alpha of 0.5 gives 0.25 when multiplied and 1.0 when added.
    states.stageState(1, D3DTSS_ALPHAOP, m_alphaOperation);
    states.stageState(1, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    states.stageState(1, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    states.renderState(D3DRS_ALPHABLENDENABLE, 1);
    states.renderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    states.renderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    states.renderState(D3DRS_ALPHATESTENABLE, 0);

    // The vertices are world positions; a world matrix left by another object must not move them.
    device->setWorldTransform(D3DMATRIX::identity());
    device->setTexture(0, m_fog);
    device->setTexture(1, m_mask);
    const uint32_t previousFVF = device->getFVF();
    device->setFVF(kFVF);
    if (device->drawPrimitiveUP(D3DPT_TRIANGLELIST, 2, m_vertices, sizeof(Vertex))) ++CSceneManager::immediateDrawCalls();
    // The vertex format and the stage 1 texture are put back by hand, as they were set on the
    // device and not through the state scope.
    device->setFVF(previousFVF);
    device->setTexture(1, TexturePtr());
}
