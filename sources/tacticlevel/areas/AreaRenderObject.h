/** @file AreaRenderObject.h The render object that draws a key area's dotted ring over the ground. */
#pragma once

#include <vector>

#include "render/objects/RenderObject.h"
#include "world/decals/DecalManager.h"

class TLAreaObject;
namespace rend { class DrawDevice; }

/**
 * Draws the spots of a ring (TLAreaObject) as textured quads in their vertex colours, shaped by
 * the spot texture's alpha and over the terrain and units (no depth test), with the ground
 * marks' effect. The vertices stay on the game side and are uploaded only when the ring says
 * they changed (or the buffer is new after a device loss).
 *
 * Owns: its vertex buffer and declaration. Borrows: the ring, which removes this object from
 * its scene before it goes. Lifetime: in the scene manager's list 7 while its ring lives.
 */
class AreaRenderObject : public CRenderObject {
public:
    static constexpr const char* kTextureName = "round_keyarea.dds";
    static constexpr int kRenderList = 7;

    AreaRenderObject(CSceneManager* scene, TLAreaObject* ring);
    ~AreaRenderObject() override;

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override {}
    /// After a device loss: the ring's buffer made again at its size, filled at the next draw; E_FAIL when it cannot be made.
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override;
    gfx::HRESULT InvalidateDeviceObjects() override;
    bool isInFrustum(CBaseCamera*) override { return true; }

    /// Vertex uploads so far.
    int uploadCount() const { return uploads; }

private:
    /// A buffer for the ring's vertices; logs who asked + " FAILED" when the device refuses one.
    bool makeBuffer(rend::DrawDevice& dev, const char* who);

    TLAreaObject* ring;
    DecalVertexList staging;
    void* buffer = nullptr;
    void* declaration = nullptr;
    size_t bufferVertices = 0;
    bool bufferFresh = false;  ///< a new buffer holds nothing yet: the next draw uploads whatever the ring says
    int uploads = 0;
};
