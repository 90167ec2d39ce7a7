/** @file AreaRenderObject.cpp Uploading and drawing a key area's ring. */
#include "tacticlevel/areas/AreaRenderObject.h"

#include <cstring>

#include "core/diag/LogStream.h"
#include "core/maths/Matrix.h"
#include "platform/gfx/GfxTypes.h"
#include "render/draw/DrawDevice.h"
#include "render/effects/SemanticEffect.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/areas/AreaOutline.h"
#include "world/decals/GroundRings.h"

// Draws a key area's ring from vertices that the ring itself keeps. Blending by source alpha with
// the depth test off lays it over what is already drawn. Render makes the device objects when they
// are missing, copies the vertices when the ring or a new buffer calls for it, and then draws.
// InvalidateDeviceObjects gives the device objects back, after which RestoreDeviceObjects or the
// next Render can make the buffer again.
AreaRenderObject::AreaRenderObject(CSceneManager* scene, TLAreaObject* owner) : CRenderObject(0, scene), ring(owner)
{
    if (scene) setEffect(CSLRadiusRO::kEffectName);
    setUseEffect(true);
    setTexture(kTextureName);
    setRenderState(gfx::D3DRS_ZENABLE, 0);
    setRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);
    setRenderState(gfx::D3DRS_SRCBLEND, gfx::D3DBLEND_SRCALPHA);
    setRenderState(gfx::D3DRS_DESTBLEND, gfx::D3DBLEND_INVSRCALPHA);
}

AreaRenderObject::~AreaRenderObject() { InvalidateDeviceObjects(); }

gfx::HRESULT AreaRenderObject::InvalidateDeviceObjects()
{
    if (rend::DrawDevice* dev = rend::DrawDevice::current()) {
        if (buffer) dev->releaseBuffer(buffer);
        if (declaration) dev->releaseVertexDeclaration(declaration);
    }
    // The handles are cleared even without a device, so a second call releases nothing and Render
    // sees that it must make new ones.
    buffer = declaration = nullptr;
    bufferVertices = 0;
    return 0;
}

bool AreaRenderObject::makeBuffer(rend::DrawDevice& dev, const char* who)
{
    // Sized by DecalVertex, the layout drawn from, which has a normal that the ring's own vertices
    // lack.
    buffer = dev.createVertexBuffer(uint32_t(ring->vertices().size() * sizeof(DecalVertex)), false);
    if (!buffer) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << who << " FAILED";
        OCC::LogStream::endl(log);
        return false;
    }
    bufferVertices = ring->vertices().size();
    // New storage has no vertices yet, while the ring may already count as uploaded; this mark
    // forces the copy in the next Render.
    bufferFresh = true;
    return true;
}

gfx::HRESULT AreaRenderObject::RestoreDeviceObjects(gfx::Device*)
{
    rend::DrawDevice* dev = rend::DrawDevice::current();
    // An existing buffer or an empty ring is no failure: there is nothing to make, and 0 is
    // returned.
    if (!dev || !ring || buffer || ring->vertices().empty()) return 0;
    return makeBuffer(*dev, "AreaRenderObject::RestoreDeviceObjects") ? 0 : gfx::E_FAIL;
}

void AreaRenderObject::Render(rend::SemanticEffect* effect)
{
    rend::DrawDevice* dev = rend::DrawDevice::current();
    if (!effect || !dev || !ring || !ring->isVisible()) return;
    const std::vector<AreaOutlineVertex>& vertices = ring->vertices();
    if (vertices.empty()) return;
    if (!declaration) declaration = createDecalVertexDeclaration();
    // A ring keeps its spot count for life: the buffer is made once (again after a device loss).
    if (!buffer && !makeBuffer(*dev, "AreaRenderObject::refillBuffer")) return;
    const bool upload = ring->uploadPending() || bufferFresh;
    if (!declaration) return;
    // Keeps both the copy and the draw within the buffer as it was made.
    const size_t count = std::min(bufferVertices, vertices.size());
    if (upload) {
        staging.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const AreaOutlineVertex& v = vertices[i];
            staging[i].position = Vector3(v.x, v.y, v.z);
            // The spots lie flat, so one upward normal serves every vertex.
            staging[i].normal = Vector3(0, 1, 0);
            staging[i].colour = v.colour;
            staging[i].u = v.u;
            staging[i].v = v.v;
        }
        void* out = dev->lockBuffer(buffer, 0, uint32_t(count * sizeof(DecalVertex)), 0);
        // On a failed lock both upload marks stay set, so the next Render tries the copy again.
        if (!out) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "AreaRenderObject::Render" << " FAILED";
            OCC::LogStream::endl(log);
        } else {
            std::memcpy(out, staging.data(), count * sizeof(DecalVertex));
            dev->unlockBuffer(buffer);
            ring->uploaded();
            bufferFresh = false;
            ++uploads;
        }
    }
    const Matrix4 world = Matrix4::identity();
    effect->setWorldMatrix(&world.m[0][0], true);
    effect->setModelTexture(getTexture().get());
    effect->commitChanges();
    dev->setVertexDeclaration(declaration);
    dev->setStreamSource(0, buffer, 0, sizeof(DecalVertex));
    // The last argument counts triangles: 24 spots have 144 vertices and make 48.
    dev->drawPrimitive(4, 0, uint32_t(count / 3));
    ++CSceneManager::bufferDrawCalls();
}
