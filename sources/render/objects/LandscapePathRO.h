/** @file LandscapePathRO.h The editor's overlay of the path finder's blocked cells, laid on the terrain. */
#pragma once

#include <cstdint>

#include "core/maths/Frustum.h"
#include "core/maths/Vector.h"
#include "render/objects/RenderObject.h"

namespace Scene {

/** The terrain as the path overlay reads it: its patches, their size in cells, and heights. */
class PathOverlayTerrain {
public:
    virtual ~PathOverlayTerrain() = default;
    virtual int getPatchCount() const = 0;
    /// Column and row of patch i; false when the patch has no bounding box (the default box stands in).
    virtual bool getPatch(int i, int& column, int& row, Frustum::Box& box) const = 0;
    /// Cells per patch along x and along map z.
    virtual int getPatchCellsX() const = 0;
    virtual int getPatchCellsZ() const = 0;
    /// Map units a cell spans (16 on the game's standard terrain).
    virtual float getCellSize() const { return 16.0f; }
    virtual Frustum::Box getDefaultPatchBox() const = 0;
    /// Terrain height at map x and map z (world z is the negated map z).
    virtual float getHeight(float x, float mapZ) const = 0;
};

/** One cell of the path map: its base value and the flag words of path layers 0, 1 and 2. */
struct PathMapCell {
    uint32_t base = 0;
    uint32_t layers[3] = {0, 0, 0};
};

/** The path map as the overlay reads it. */
class PathOverlayCells {
public:
    virtual ~PathOverlayCells() = default;
    /// The cell under a world point; null outside the grid or while no map is built.
    virtual const PathMapCell* getCell(const Vector3& worldPoint) const = 0;
};

}  // namespace Scene

/**
 * Draws the path map as a translucent coloured grid on the terrain, so map makers see which cells
 * the path finder treats as blocked on each layer. Three process-wide display bits, one per path
 * layer, switch it on; with none set it costs nothing.
 *
 * Each visible patch is cut into 16 × 16 quads whose corners follow the terrain and whose colour
 * says the cell under the quad's centre (base value in blue, the set layers' flags in red and
 * green, alpha 0xAA). The grid is rebuilt only when the camera's eye moves; a camera that only
 * turns keeps the old grid. At most kMaxVertices vertices are kept: about 130 patches.
 *
 * Drawn plainly in Render_cam, depth test and writes off, culling off; the states it sets are put
 * back after the draw. The vertex buffer and the display bits are shared by every overlay.
 *
 * Owns nothing: the terrain and the path map are not owned.
 */
class LandscapePathRO : public CRenderObject {
public:
    static constexpr int32_t kKind = 0;
    static constexpr int kMaxVertices = 200000;
    static constexpr int kQuadsPerSide = 16;
    static constexpr int kPatchVertices = kQuadsPerSide * kQuadsPerSide * 6;  ///< 1,536: one draw of 512 triangles
    static constexpr uint32_t kFVF = gfx::D3DFVF_XYZ | gfx::D3DFVF_DIFFUSE;
    static constexpr uint32_t kNoCellColour = 0xAA000000u;

    struct PathVertex {
        float x, y, z;
        uint32_t colour;
    };
    static_assert(sizeof(PathVertex) == 16, "the XYZ | DIFFUSE vertex is 16 bytes");

    LandscapePathRO(CSceneManager* sceneManager, const Scene::PathOverlayTerrain* terrain,
                    const Scene::PathOverlayCells* cells);
    ~LandscapePathRO() override;

    void Render_cam(CBaseCamera* camera) override;
    void Render(rend::SemanticEffect*) override {}
    bool isInFrustum(CBaseCamera*) override { return true; }
    bool addToInstancing() override { return false; }
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }

    void setTerrain(const Scene::PathOverlayTerrain* terrain) { m_terrain = terrain; }
    void setCells(const Scene::PathOverlayCells* cells) { m_cells = cells; }

    /// Display bits 0, 1, 2 show path layers 0, 1, 2.
    static uint32_t getLayerBits();
    static void setLayerBits(uint32_t bits);
    /// Clears the given bits when all of them are set, else sets them (the editor's toggle).
    static void toggleLayerBits(uint32_t bits);
    /// Alpha blending of the overlay (off unless switched on).
    static void setBlending(bool on);
    static bool getBlending();

    /// The colour of a quad over that cell (null: no cell) with the given display bits.
    static uint32_t cellColour(const Scene::PathMapCell* cell, uint32_t layerBits);
    /// Rebuilds the shared grid for the camera's frustum; the number of vertices written.
    int rebuild(const CBaseCamera& camera);
    /// The shared grid and the vertices written at its last rebuild.
    static const PathVertex* getVertices();
    static int getVertexCount();
    /// Forgets the grid and the eye it was built for (the next draw rebuilds).
    static void resetSharedGrid();

private:
    const Scene::PathOverlayTerrain* m_terrain;
    const Scene::PathOverlayCells* m_cells;
};
