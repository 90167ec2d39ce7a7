/** @file Landscape.h The battlefield terrain: height grid, painted cells, chunk meshes, water, sky and brushes. */
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/memory/Singleton.h"
#include "core/maths/Vector.h"
#include "world/LandBrush.h"
#include "world/LandChunk.h"
#include "world/LandGrid.h"
#include "world/LandTextureSet.h"
#include "world/LandWater.h"

class CSceneManager;
class MemoryBuffer;
class SkyDomeRO;
class CLandscapeRO;
class CLandWaterRO;
class CPolyLineRenderObject;
namespace rend { struct PoolRegion; }

/**
 * The terrain of a tactical map. Heights live in the height grid (read by every height query of the
 * game); the cell grid holds per-cell copies of the corners plus the painted data (colours and four
 * texture layers); chunks of 16 x 16 cells are the drawn meshes. Owns the texture set, the water,
 * the brushes and the chunk geometry; the sky dome and the two draw objects belong to the scene
 * manager's lists once added.
 *
 * States: empty (after construction or clear), filled (after Create or a successful Load), drawn
 * (after BuildGeometry). With a draw device the chunks also hold pooled GPU copies, so a landscape
 * built on a device is destroyed before the renderer's pools shut down. Edits change the grids and rebuild the chunks they touch before returning.
 * Main thread only.
 */
class CLandscape : public OCC::Singleton<CLandscape>, public OCC::FlagObject<unsigned> {
public:
    static constexpr unsigned kExportFlag = 1;
    static constexpr size_t kMaxSetNameLength = 1023;
    static constexpr int kCellRecordBytes = 104;
    /// Largest grid side a stored map may have; bigger claims are damaged data.
    static constexpr int kMaxStoredSide = 4097;

    /// Told whenever the heights change (physics keeps its terrain shape in step through this).
    using HeightsListener = std::function<void(const LandHeightGrid& heights)>;

    explicit CLandscape(CSceneManager* sceneManager);
    ~CLandscape() override;
    CLandscape(const CLandscape&) = delete;
    CLandscape& operator=(const CLandscape&) = delete;

    void clear();
    /// A new flat map; the grid side is rounded up to 2^n + 1 with a margin around the play area.
    bool Create(int playWidth, int playHeight, float initialHeight);
    /// Reads the landscape block; false (ERROR logged, grids empty) for a damaged block or a missing texture set.
    bool Load(const uint8_t* data, size_t size, size_t& position, int version, const std::string* mapName, float heightScale);
    /// Appends the landscape block to the buffer.
    bool Save(MemoryBuffer& out) const;
    void BuildGeometry();
    void BuildChunk(int cx, int cz);
    void Update(float dt);

    // --- queries ----------------------------------------------------------------------------------
    float GetHeight(const Vector3& p, bool useBase = false, bool clamp = true) const { return getHeight(p.x, -p.z, useBase, clamp); }
    float getHeight(float x, float depth, bool useBase = false, bool clamp = true) const
    {
        return m_heights.GetHeight(x, depth, useBase, clamp);
    }
    Vector3 GetGridVertex(int col, int row) const { return m_heights.position(col, row); }
    Vector3 GetCellNormal(const Vector3& p) const;
    /// True once the landscape has a grid of heights to answer GetHeight from.
    bool HasHeightMap() const { return m_heights.width() > 1 && m_heights.height() > 1; }
    /// The grid square (tile) that holds a game position; false, and (0, 0), when it lies outside the grid.
    bool GetTile(const Vector3& p, int& col, int& row) const;
    /**
     * The tile's user-map piece as eight values: the tiles painted by its four texture layers, then each
     * layer's share of the square in percent. All 0 outside the grid or before the cells are built.
     */
    std::array<int, 8> GetUserMapPiece(const Vector3& p) const;
    const LandChunk* GetChunk(size_t index) const { return index < m_chunks.size() ? &m_chunks[index] : nullptr; }
    bool IsInsidePlayArea(int col, int row) const;
    bool IsInsideMapGrid(int col, int row) const { return col >= 0 && row >= 0 && col < m_cellColumns && row < m_cellRows; }

    // --- the editor's selection, the export cut-out and the outlines --------------------------
    /// Grid rectangles x0, z0, x1, z1 (vertex coordinates).
    using GridRect = std::array<int, 4>;
    /// The editor writes the selection corners here, then calls SetSelection.
    GridRect& selection() { return m_selection; }
    const GridRect& exportRect() const { return m_export; }
    /// Derives the square 2^n + 1 export rectangle from the selection and turns the export on.
    void SetSelection(bool redraw);
    void ClearSelection(bool redraw);
    void DrawSelection();
    /// True without an export; else whether p (with the margin) lies in the selection or export rectangle.
    bool IsInsideBounds(bool useSelection, Vector3& p, bool makeRelative, float margin) const;
    void ShowBorder(bool show);
    bool CreateBorder();
    CPolyLineRenderObject* borderOutline() const { return m_borderOutline; }
    CPolyLineRenderObject* selectionOutline() const { return m_selectionOutline; }
    CPolyLineRenderObject* exportOutline() const { return m_exportOutline; }
    /// The outline points of a grid rectangle: four sides as separate segments at height 110.
    std::vector<Vector3> outlinePoints(int x0, int z0, int x1, int z1) const;

    void SetTransparency(int value, bool rebuild);
    void SetDeepTransparency(int value, bool rebuild);
    void FreeCells() { m_cells.reset(); }

    // --- editing ----------------------------------------------------------------------------------
    void SetHeightCircle(int c0, int r0, int radius, float height);
    void RaiseCircle(int c0, int r0, int radius, float amount);
    void SmoothCircle(int c0, int r0, int radius);
    void ImportHeightMap(const std::string& path, float offset, float scale);
    void PaintTexture(int c0, int r0, int tile, float strength, size_t brush);
    void EraseTexture(int c0, int r0, int tile, float strength, size_t brush);
    void PaintColour(int c0, int r0, float strength, size_t brush, uint32_t colour);
    void FillBaseTexture(int tile);
    /// Replaces every height (row-major, one per grid vertex; ignored unless the count matches), as tools do.
    bool SetHeights(const std::vector<float>& heights);

    // --- parts --------------------------------------------------------------------------------
    const LandHeightGrid& heights() const { return m_heights; }
    LandCellGrid* cells() const { return m_cells.get(); }
    const std::vector<LandChunk>& chunks() const { return m_chunks; }
    CLandTextureSet& textureSet() { return *m_textureSet; }
    CLandWater& water() { return *m_water; }
    LandBrushList& brushes() { return m_brushes; }
    SkyDomeRO* skyDome() const { return m_skyDome; }
    CSceneManager* sceneManager() const { return m_sceneManager; }
    void setHeightsListener(HeightsListener listener) { m_heightsListener = std::move(listener); }

    int cellColumns() const { return m_cellColumns; }
    int cellRows() const { return m_cellRows; }
    int chunkColumns() const { return m_chunkColumns; }
    int chunkRows() const { return m_chunkRows; }
    int playWidth() const { return m_playWidth; }
    int playHeight() const { return m_playHeight; }
    float worldWidth() const { return m_worldWidth; }
    float worldDepth() const { return m_worldDepth; }
    float tileSize() const { return m_tile; }
    int transparency() const { return m_transparency; }
    int vertexFormat() const { return m_vertexFormat; }
    int deepTransparency() const { return m_deepTransparency; }
    std::array<float, 4> landscapeDiffuse{1, 1, 1, 1};

    /// The texture-set file the map names (kept as loaded, saved back into the map).
    const std::string& setName() const { return m_setName; }
    void setSetName(const std::string& name) { m_setName = name; }

    /// The effect's tiling values: vLandScale and vLandTexScale.
    std::array<float, 4> landScale() const;
    std::array<float, 4> landTexScale() const;

private:
    void reloadBrushes();
    /// Registers the vertex formats and makes the shared quad index list (first geometry build with a draw device).
    void prepareGpu();
    void uploadChunk(LandChunk& chunk);
    void releaseGpu();
    void refreshCells(int firstRow, int rows, int firstColumn, int columns);
    void rebuildChunks(int cx0, int cx1, int cz0, int cz1);
    void rebuildCircleChunks(int c0, int r0, int radius);
    void heightsChanged();
    void logLoadError(const std::string* mapName, const std::string& what) const;
    CPolyLineRenderObject* makeOutline(const GridRect& rect, uint32_t colour);
    void removeOutline(CPolyLineRenderObject*& outline);
    void saveCutOut(MemoryBuffer& out) const;

    CSceneManager* m_sceneManager;
    float m_tile;
    SkyDomeRO* m_skyDome = nullptr;              ///< owned by the scene manager's list 1
    CLandscapeRO* m_groundObject = nullptr;      ///< owned by the scene manager's list 2
    CLandWaterRO* m_waterObject = nullptr;       ///< owned by the scene manager's list 11
    std::unique_ptr<CLandTextureSet> m_textureSet;
    int m_cellColumns = 0, m_cellRows = 0;
    int m_chunkColumns = 0, m_chunkRows = 0;
    int m_playWidth = 0, m_playHeight = 0;
    float m_worldWidth = 0, m_worldDepth = 0;
    LandHeightGrid m_heights;
    std::unique_ptr<LandCellGrid> m_cells;
    LandBrushList m_brushes;
    std::unique_ptr<CLandWater> m_water;
    std::vector<LandChunk> m_chunks;
    rend::PoolRegion* m_quadIndices = nullptr;  ///< 1536 indices 4q, 4q+1, 4q+2, 4q, 4q+2, 4q+3
    int m_vertexFormat = -1;                    ///< the packed LandVertex
    int m_waterFormat = -1;                     ///< position, colour, texture coordinates
    GridRect m_selection{};
    GridRect m_export{};
    CPolyLineRenderObject* m_borderOutline = nullptr;     ///< owned by the scene manager's list 12
    CPolyLineRenderObject* m_selectionOutline = nullptr;  ///< owned by the scene manager's list 12
    CPolyLineRenderObject* m_exportOutline = nullptr;     ///< owned by the scene manager's list 12
    bool m_borderShown = false;
    int m_transparency = 212;
    int m_deepTransparency = 0;
    std::string m_setName;
    HeightsListener m_heightsListener;
};
