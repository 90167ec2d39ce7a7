/** @file AreaRenderObject.h The render object that draws a key area's dotted ring over the ground. */
#pragma once

#include <vector>

#include "render/objects/RenderObject.h"
#include "world/decals/DecalManager.h"

class TLAreaObject;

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
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override;
    bool isInFrustum(CBaseCamera*) override { return true; }

    /// Vertex uploads so far.
    int uploadCount() const { return uploads; }

private:
    TLAreaObject* ring;
    DecalVertexList staging;
    void* buffer = nullptr;
    void* declaration = nullptr;
    size_t bufferVertices = 0;
    int uploads = 0;
};
