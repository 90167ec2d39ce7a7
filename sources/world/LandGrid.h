/** @file LandGrid.h The landscape's height grid and its cell grid with the painted texture layers. */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/maths/Vector.h"

/// One grid vertex: world position and the base height that every edit keeps equal to y.
struct LandVertexPos {
    float x = 0, y = 0, z = 0, base = 0;
};

/**
 * The regular grid of height samples. Vertex (col, row) lies at x = col * T, z = -row * T,
 * so queries turn a world point into grid space as (x / T, -z / T). Every square is split along
 * the diagonal from (col, row) to (col + 1, row + 1), for the normals, the height query and the mesh.
 */
class LandHeightGrid {
public:
    static constexpr float kDefaultHeight = 100.0f;  ///< answered outside the grid
    static constexpr int kMaxGridSide = 513;

    /// Grid side for a requested play side: the next 2^n + 1 above it, with room for a 60-vertex margin, at most 513.
    static int gridSize(int side);

    explicit LandHeightGrid(float tileSize = 2.0f) : m_tile(tileSize) {}

    /// A flat grid of h0 (sides rounded by gridSize when `round`, else taken as they are).
    void Create(int w, int h, bool round, float h0);
    /// A grid of exactly w x h with the given heights, row-major (the map loader's form).
    void CreateFromHeights(int w, int h, const std::vector<float>& heights);
    void Clear();

    void ComputeNormals();
    /// Recomputes the normals of the inner vertices around the rectangle (three vertices of margin).
    void UpdateNormals(int x0, int z0, int w, int h);
    /// Plain (weighted false) or centre-weighted smoothing of the vertices in a circle.
    void SmoothCircle(int c0, int r0, int radius, bool weighted);

    /// Height at (x, depth = -z) on the triangle holding the point; kDefaultHeight outside.
    float GetHeight(float x, float d, bool useBase, bool clamp) const;
    /// The same by plain bilinear interpolation of the four corners (the benchmark's reference).
    float GetHeightBilinear(float x, float d) const;

    int width() const { return m_width; }
    int height() const { return m_height; }
    float tileSize() const { return m_tile; }
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < m_width && row < m_height; }
    LandVertexPos& pos(int col, int row) { return m_positions[index(col, row)]; }
    const LandVertexPos& pos(int col, int row) const { return m_positions[index(col, row)]; }
    Vector3& normal(int col, int row) { return m_normals[index(col, row)]; }
    const Vector3& normal(int col, int row) const { return m_normals[index(col, row)]; }
    Vector3 position(int col, int row) const
    {
        const LandVertexPos& p = pos(col, row);
        return {p.x, p.y, p.z};
    }
    /// Sets y and moves the base height by the same step, as every height tool does.
    void setY(int col, int row, float y)
    {
        LandVertexPos& p = pos(col, row);
        p.base += y - p.y;
        p.y = y;
    }

private:
    size_t index(int col, int row) const { return static_cast<size_t>(row) * m_width + col; }
    /// Sum of the two face normals of square (col, row), each normalised.
    void addSquareFaces(int col, int row, Vector3& na, Vector3& nb) const;

    float m_tile;
    int m_width = 0;
    int m_height = 0;
    std::vector<LandVertexPos> m_positions;
    std::vector<Vector3> m_normals;
};

/// One texture layer of a cell: weights at corners 0..3 and the tile it paints.
struct LandLayer {
    std::array<float, 4> weights{};
    int tile = 0;
    float sum() const { return weights[0] + weights[1] + weights[2] + weights[3]; }
};

/**
 * One grid square. Corners: 0 = (col, row), 1 = (col + 1, row), 2 = (col, row + 1), 3 = (col + 1, row + 1).
 * Corner positions and normals are copies of the height grid's, so chunk building and painting read one record.
 */
struct LandCell {
    static constexpr int kLayers = 4;
    int column = 0;
    int row = 0;
    std::array<Vector3, 4> positions{};
    std::array<Vector3, 4> normals{};
    std::array<uint32_t, 4> colours{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::array<LandLayer, kLayers> layers{};

    /// The first layer of tile t in use, or -1.
    int FindLayer(int t) const;
    /// The first layer whose weights sum to 0 or less, or -1.
    int FindFreeLayer() const;
    /// Adds to t's layer (or a free one, or replaces layer 3); the replaced tile index, or -1.
    int AddWeights(int t, float a0, float a1, float a2, float a3);
    void SubtractWeights(int t, float a0, float a1, float a2, float a3);
    void NormaliseWeights();
    float cornerSum(int corner) const
    {
        float s = 0;
        for (const LandLayer& l : layers) s += l.weights[corner];
        return s;
    }
};

/** The cells of the grid squares, built from a height grid. */
class LandCellGrid {
public:
    void Build(const LandHeightGrid& heights);
    /// Copies positions and normals again for the cells of the rectangle that lie in the grid.
    void UpdateGeometry(const LandHeightGrid& heights, int firstRow, int rows, int firstColumn, int columns);
    /// Keeps the corners shared with the eight neighbours equal to this cell's after a paint.
    void PropagateWeights(int x, int z);
    void FillBaseLayer(int tile);
    void Clear();

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < m_width && row < m_height; }
    LandCell& cell(int col, int row) { return m_cells[static_cast<size_t>(row) * m_width + col]; }
    const LandCell& cell(int col, int row) const { return m_cells[static_cast<size_t>(row) * m_width + col]; }
    std::vector<LandCell>& cells() { return m_cells; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<LandCell> m_cells;
};
