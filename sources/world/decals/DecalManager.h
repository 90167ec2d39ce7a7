/** @file DecalManager.h Patches laid onto the terrain: craters, scorches and road surfaces, faded and drawn in batches. */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/Singleton.h"
#include "render/device/Texture.h"
#include "render/objects/RenderObject.h"

/// The 36-byte decal vertex shared by decals, roads and the ambient sprites (position, normal, ARGB, u, v).
struct DecalVertex {
    Vector3 position;
    Vector3 normal;
    uint32_t colour = 0;
    float u = 0, v = 0;
};
using DecalVertexList = std::vector<DecalVertex>;
/// Bytes from one decal vertex to the next in a vertex buffer.
constexpr uint32_t kDecalVertexStride = 36;
static_assert(sizeof(DecalVertex) == kDecalVertexStride, "the decal vertex is drawn as it is stored");

/// A new vertex declaration of DecalVertex on the current draw device (the caller releases it); null without one.
void* createDecalVertexDeclaration();
/// Makes the dynamic vertex buffer of bytes and the decal declaration where missing; 0 when both exist, else E_FAIL.
gfx::HRESULT restoreDecalStream(void*& vertexBuffer, void*& declaration, uint32_t bytes);
/// Releases the buffer and the declaration (on the current draw device) and rewinds the write position.
void releaseDecalStream(void*& vertexBuffer, void*& declaration, int& writePosition);

/** One patch: its triangles in world space, its fade-in and fade-out. Unique numbers are the handles roads keep. */
class CDecal : public CObjectWithUnikalNumber {
public:
    CDecal(std::unique_ptr<DecalVertexList> vertices, TexturePtr texture, float lifetime, float fadeIn);

    float lifetime;   ///< seconds left; 0 = permanent
    float fadeInTime; ///< seconds of fade-in left
    bool fading = true;
    float alphaChange;
    float fadeInRate;
    float fadeOutRate;
    Vector3 centre;
    float radius = 0;
    TexturePtr texture;
    std::unique_ptr<DecalVertexList> vertices;
};

/** A clip plane: a point P is outside when normal . P + distance > 0. */
struct DecalPlane {
    Vector3 normal;
    float distance;
};

/**
 * Turns a request (a patch of a texture centred at a point, projected along a direction) into the
 * landscape triangles under it clipped to the patch, keeps the result as a CDecal that fades in,
 * fades out over its lifetime and is removed, and draws all decals through one dynamic buffer,
 * grouped by texture.
 *
 * Owns: the decals, both scratch lists and the vertex buffer. Reads the landscape singleton.
 */
class CDecalManager : public CRenderObject, public OCC::Singleton<CDecalManager> {
public:
    static constexpr int32_t kKind = 140;
    static constexpr int kList = 3;
    static constexpr const char* kEffectName = "DecalRenderObject";
    static constexpr int kBufferVertices = 3000, kBatchVertices = 2910;

    explicit CDecalManager(CSceneManager* scene);
    ~CDecalManager() override;

    virtual CDecal* addDecal(const Vector3& centre, const Vector3& direction, const Vector3& tangent, float width,
                             float height, const std::string& texture, float lifetime, float fadeIn, int cellRadius,
                             float normalOffset);
    /**
     * The landscape triangles under a convex polygon (seen along `direction`) clipped to it, raised by
     * normalOffset along their normals, into `out`; the terrain is gathered over the polygon and
     * `cellMargin` cells beyond it. False for an empty polygon or one off the landscape.
     */
    bool projectPolygon(const std::vector<Vector3>& polygon, const Vector3& direction, DecalVertexList& out,
                        float normalOffset, int cellMargin);
    CDecal* createDecal(std::unique_ptr<DecalVertexList> vertices, const std::string& texture, float lifetime, float fadeIn);
    bool removeDecal(uint32_t unique);
    void clearDecals();
    void update(float dt);
    using CRenderObject::update;

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override {}
    gfx::HRESULT RestoreDeviceObjects(gfx::Device* device) override;
    gfx::HRESULT InvalidateDeviceObjects() override;
    bool isInFrustum(CBaseCamera*) override { return true; }

    /// Clips the facing triangles of `in` against the planes, in order, into `out`.
    void CreateGeometry(const DecalVertexList& in, const Vector3& direction, const std::vector<DecalPlane>& planes,
                        DecalVertexList& out);
    /// Landscape cell of a point: (column, row).
    std::pair<int, int> worldToCell(const Vector3& p) const;

    const std::vector<std::unique_ptr<CDecal>>& decals() const { return m_decals; }
    bool drawDecals = true;
    int lastDrawCalls() const { return m_drawCalls; }

private:
    /// Gathers the landscape triangles of the cells around the point; false for an empty range.
    bool gatherTerrain(const Vector3& centre, int radius);
    void DrawWithFX(rend::SemanticEffect* effect);

    std::vector<std::unique_ptr<CDecal>> m_decals;
    void* m_vertexBuffer = nullptr;
    void* m_declaration = nullptr;
    int m_writePosition = 0;
    DecalVertexList m_terrain;
    DecalVertexList m_clip;
    int m_drawCalls = 0;
};

/// Clips one triangle against one plane into `out` (the winding of the input is kept).
void clipTriangle(const DecalVertex* t, const DecalPlane& plane, DecalVertexList& out);
