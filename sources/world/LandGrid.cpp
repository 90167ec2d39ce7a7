/** @file LandGrid.cpp Height grid queries, normals and smoothing; cell layers and their weights. */
#include "world/LandGrid.h"

#include <algorithm>
#include <cmath>

// Halves side - 1 down to its top bit and takes the power of two above it, plus one. A side of 65
// gives k = 6 and 129, which leaves 64 spare and stays. A side of 100 also gives 129, but only 29
// are spare, so it doubles to 257. The result is capped at kMaxGridSide.
int LandHeightGrid::gridSize(int side)
{
    int m = side - 1;
    int k = 0;
    while (m > 1) {
        m >>= 1;
        ++k;
    }
    int g = std::max(3, m * (1 << (k + 1)) + 1);
    if (g - side < 60) g = 2 * (g - 1) + 1;
    return std::min(g, kMaxGridSide);
}

void LandHeightGrid::Create(int w, int h, bool round, float h0)
{
    if (round) {
        w = gridSize(w);
        h = gridSize(h);
    }
    m_width = std::max(0, w);
    m_height = std::max(0, h);
    m_positions.assign(static_cast<size_t>(m_width) * m_height, {});
    m_normals.assign(m_positions.size(), Vector3(0, 0, 0));
    // Rows run towards negative z: with a tile of 10, row 2 lies at z = -20. Height and base
    // height both start at h0.
    for (int r = 0; r < m_height; ++r)
        for (int c = 0; c < m_width; ++c) pos(c, r) = {m_tile * c, h0, m_tile * -r, h0};
}

// Takes the size as given, without rounding. Heights are in row order; vertices beyond the end of
// the list stay at 0 and surplus heights are ignored. Normals remain zero until they are computed.
void LandHeightGrid::CreateFromHeights(int w, int h, const std::vector<float>& heights)
{
    Create(w, h, false, 0.0f);
    for (size_t i = 0; i < m_positions.size() && i < heights.size(); ++i) m_positions[i].y = m_positions[i].base = heights[i];
}

void LandHeightGrid::Clear()
{
    m_width = m_height = 0;
    m_positions.clear();
    m_normals.clear();
}

void LandHeightGrid::addSquareFaces(int col, int row, Vector3& na, Vector3& nb) const
{
    const Vector3 p00 = position(col, row), p10 = position(col + 1, row);
    const Vector3 p01 = position(col, row + 1), p11 = position(col + 1, row + 1);
    // The square is split along the diagonal from p00 to p11, as in GetHeight. The order of the
    // factors makes both normals point up on flat ground, and normalising each one gives every
    // face equal influence whatever its area.
    na = (p11 - p00).crossProduct(p01 - p00);
    na.normalize();
    nb = (p10 - p00).crossProduct(p11 - p00);
    nb.normalize();
}

void LandHeightGrid::ComputeNormals()
{
    std::fill(m_normals.begin(), m_normals.end(), Vector3(0, 0, 0));
    for (int r = 0; r + 1 < m_height; ++r)
        for (int c = 0; c + 1 < m_width; ++c) {
            Vector3 na, nb;
            addSquareFaces(c, r, na, nb);
            // The two diagonal corners belong to both faces and receive both normals; each of the
            // other two corners receives just one.
            normal(c, r) += na;
            normal(c + 1, r + 1) += na;
            normal(c, r + 1) += na;
            normal(c, r) += nb;
            normal(c + 1, r) += nb;
            normal(c + 1, r + 1) += nb;
        }
    for (Vector3& n : m_normals) n.normalize();
}

void LandHeightGrid::UpdateNormals(int x0, int z0, int w, int h)
{
    if (x0 - 3 >= m_width || z0 - 3 >= m_height || x0 + w + 3 < 0 || z0 + h + 3 < 0) return;
    // Widens the rectangle by a margin, since a moved vertex also tilts the faces of its
    // neighbours. With x0 = 10 and w = 4, columns 8 to 16 are redone. Border vertices are left out
    // because the loop below needs a square on all four sides.
    const int c0 = x0 - 3 < 0 ? 1 : x0 - 2, c1 = std::min(x0 + w + 3, m_width - 1);
    const int r0 = z0 - 3 < 0 ? 1 : z0 - 2, r1 = std::min(z0 + h + 3, m_height - 1);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            Vector3 sum(0, 0, 0);
            for (int sr = r - 1; sr <= r; ++sr)
                for (int sc = c - 1; sc <= c; ++sc) {
                    Vector3 na, nb;
                    addSquareFaces(sc, sr, na, nb);
                    sum += na;
                    sum += nb;
                }
            sum.normalize();
            normal(c, r) = sum;
        }
}

void LandHeightGrid::SmoothCircle(int c0, int r0, int radius, bool weighted)
{
    struct Sample {
        int c, r;
        float y;
    };
    // Old heights are collected first and new ones written only at the end, so no vertex is
    // averaged from neighbours already smoothed.
    std::vector<Sample> used;
    float cap = -10000.0f;
    for (int r = r0 - radius; r < r0 + radius; ++r)
        for (int c = c0 - radius; c < c0 + radius; ++c) {
            if (!inside(c, r) || (r0 - r) * (r0 - r) + (c0 - c) * (c0 - c) > radius * radius) continue;
            used.push_back({c, r, pos(c, r).y});
            cap = std::max(cap, pos(c, r).y);
        }
    std::vector<float> smoothed(used.size());
    for (size_t i = 0; i < used.size(); ++i) {
        const Sample& s = used[i];
        float sum = 0, total = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz) {
                float w = 1.0f;
                if (weighted) {
                    const int m = std::max(std::abs(r0 - s.r), std::abs(c0 - (s.c + dx)));
                    // Vertices near the circle's centre count more: m = 0 gives 45, m = 1 gives 9
                    // and m = 4 gives 4.5. Zero is a case of its own because the formula would
                    // divide by it.
                    w = m == 0 ? 45.0f : 9.0f / std::sqrt(static_cast<float>(m));
                }
                total += w;
                if (inside(s.c + dx, s.r + dz)) sum += pos(s.c + dx, s.r + dz).y * w;
            }
        // The cap is the highest old height in the circle, so higher ground just outside cannot
        // lift a vertex above it.
        smoothed[i] = std::min(sum / total, cap);
    }
    for (size_t i = 0; i < used.size(); ++i) setY(used[i].c, used[i].r, smoothed[i]);
    UpdateNormals(c0 - radius, r0 - radius, 2 * radius, 2 * radius);
}

float LandHeightGrid::GetHeight(float x, float d, bool useBase, bool clamp) const
{
    const float T = m_tile;
    if (clamp && (x < 0 || d < 0 || x >= m_width * T || d >= m_height * T)) return kDefaultHeight;
    const float fc = x / T, fr = d / T;
    // Compared as floats first, so a far point never overflows the integer conversion.
    if (!(fc > -1.0f && fr > -1.0f && fc < m_width - 1 && fr < m_height - 1)) return kDefaultHeight;
    // Truncation sends values between -1 and 0 to index 0, so without clamp a point just before
    // the first row or column is extrapolated from the first square's plane.
    const int col = static_cast<int>(fc), row = static_cast<int>(fr);
    if (col < 0 || row < 0 || col > m_width - 2 || row > m_height - 2) return kDefaultHeight;
    const LandVertexPos* p0 = &m_positions[index(col, row)];
    const LandVertexPos* p1 = p0 + m_width;
    const float h00 = useBase ? p0[0].base : p0[0].y, h10 = useBase ? p0[1].base : p0[1].y;
    const float h01 = useBase ? p1[0].base : p1[0].y, h11 = useBase ? p1[1].base : p1[1].y;
    // Stored z is the negated depth, so adding it subtracts the row's start: d = 23 in row 2 with
    // a tile of 10 gives lz = 3.
    const float lx = x - p0[0].x, lz = d + p0[0].z;
    // Vectors in (x, depth, height) order; the plane through the triangle that holds the point. The triangle is
    // chosen by selecting the first edge's parts rather than by a branch: random points would mispredict it.
    const bool upper = lx > lz;
    const Vector3 a(upper ? T : 0.0f, upper ? 0.0f : T, upper ? h10 - h00 : h01 - h00);
    const Vector3 b(T, T, h11 - h00);
    const Vector3 n = a.crossProduct(b);
    // Solves the plane for the height. With T = 10, h00 = 0 and h10 = h11 = 10, the point lx = 5,
    // lz = 0 has n = (-100, 0, 100) and height 5. n.z is plus or minus T squared, so it is not
    // zero for a non-zero tile.
    return h00 - (n.x * lx + n.y * lz) / n.z;
}

// Blends all four corners instead of using one triangle, so it can differ from GetHeight: with
// three corners at 0 and the far one at 10, the middle is 2.5 here and 5 there. Negative
// coordinates give the default height.
float LandHeightGrid::GetHeightBilinear(float x, float d) const
{
    const float fc = x / m_tile, fr = d / m_tile;
    if (!(fc >= 0 && fr >= 0 && fc < m_width - 1 && fr < m_height - 1)) return kDefaultHeight;
    const int col = static_cast<int>(fc), row = static_cast<int>(fr);
    const float u = fc - col, v = fr - row;
    const float top = pos(col, row).y * (1 - u) + pos(col + 1, row).y * u;
    const float bottom = pos(col, row + 1).y * (1 - u) + pos(col + 1, row + 1).y * u;
    return top * (1 - v) + bottom * v;
}

// ---------------------------------------------------------------------------------------------
int LandCell::FindLayer(int t) const
{
    // A layer whose weights sum to zero counts as free even if its tile number still matches.
    for (int i = 0; i < kLayers; ++i)
        if (layers[i].tile == t && layers[i].sum() > 0) return i;
    return -1;
}

int LandCell::FindFreeLayer() const
{
    for (int i = 0; i < kLayers; ++i)
        if (layers[i].sum() <= 0) return i;
    return -1;
}

// Adds to the tile's layer, or puts the tile in a free one. When none is free, the last layer is
// overwritten and its former tile returned; otherwise the result is -1. Adding 1 at a corner where
// another tile holds 1 leaves both at 0.5.
int LandCell::AddWeights(int t, float a0, float a1, float a2, float a3)
{
    const float a[4] = {a0, a1, a2, a3};
    int replaced = -1;
    int i = FindLayer(t);
    if (i >= 0) {
        for (int k = 0; k < 4; ++k) layers[i].weights[k] += a[k];
    } else {
        i = FindFreeLayer();
        if (i < 0) {
            i = kLayers - 1;
            replaced = layers[i].tile;
        }
        for (int k = 0; k < 4; ++k) layers[i].weights[k] = a[k];
        layers[i].tile = t;
    }
    NormaliseWeights();
    return replaced;
}

void LandCell::SubtractWeights(int t, float a0, float a1, float a2, float a3)
{
    const int i = FindLayer(t);
    if (i < 0) return;
    const float a[4] = {a0, a1, a2, a3};
    // Stops at zero, then the rest is scaled up again: taking 0.25 from a 0.5 and 0.5 corner
    // leaves one third and two thirds. A tile alone at a corner returns to 1 unless it is removed
    // entirely.
    for (int k = 0; k < 4; ++k) layers[i].weights[k] = std::max(0.0f, layers[i].weights[k] - a[k]);
    NormaliseWeights();
}

void LandCell::NormaliseWeights()
{
    for (int k = 0; k < 4; ++k) {
        const float s = cornerSum(k);
        // A corner without any weight stays at zero, which also avoids dividing by zero.
        if (s == 0) continue;
        const float inv = 1.0f / s;
        for (LandLayer& l : layers) l.weights[k] *= inv;
    }
}

// ---------------------------------------------------------------------------------------------
void LandCellGrid::Build(const LandHeightGrid& heights)
{
    // Cells lie between vertices, so there is one fewer each way. Reassigning the cells also
    // discards all their layers.
    m_width = std::max(0, heights.width() - 1);
    m_height = std::max(0, heights.height() - 1);
    m_cells.assign(static_cast<size_t>(m_width) * m_height, LandCell{});
    UpdateGeometry(heights, 0, m_height, 0, m_width);
}

// Refreshes the cells' copies of positions and normals and leaves their layers alone. Call it
// after heights and normals change, or the cells keep the old values. Ranges are clipped to the
// grid.
void LandCellGrid::UpdateGeometry(const LandHeightGrid& heights, int firstRow, int rows, int firstColumn, int columns)
{
    const int r0 = std::max(0, firstRow), r1 = std::min(m_height, firstRow + rows);
    const int c0 = std::max(0, firstColumn), c1 = std::min(m_width, firstColumn + columns);
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            LandCell& cl = cell(c, r);
            cl.column = c;
            cl.row = r;
            // Bit 0 of the corner number steps one column and bit 1 one row, so corner 3 is (c +
            // 1, r + 1).
            const int cc[4] = {c, c + 1, c, c + 1}, rr[4] = {r, r, r + 1, r + 1};
            for (int k = 0; k < 4; ++k) {
                cl.positions[k] = heights.position(cc[k], rr[k]);
                cl.normals[k] = heights.normal(cc[k], rr[k]);
            }
        }
}

// Matches weights along the cell's borders. Where a neighbour uses the same tile, its shared
// corners take this cell's weights; where it does not, this cell's own weight there becomes 0, so
// the tile fades out towards that neighbour. The corners are not normalised here.
void LandCellGrid::PropagateWeights(int x, int z)
{
    if (!inside(x, z)) return;
    struct Shared {
        int dx, dz;
        int pairs;          // number of shared corners
        int mine[2], theirs[2];
    };
    // Pairs this cell's corners with the neighbour's at the same grid vertex: towards the left,
    // corners 0 and 2 meet its 1 and 3. Diagonal neighbours share one corner, so their second
    // entry is unused.
    static constexpr Shared kNeighbours[8] = {
        {-1, 0, 2, {0, 2}, {1, 3}}, {-1, -1, 1, {0, 0}, {3, 3}}, {0, -1, 2, {0, 1}, {2, 3}}, {1, -1, 1, {1, 1}, {2, 2}},
        {1, 0, 2, {1, 3}, {0, 2}},  {1, 1, 1, {3, 3}, {0, 0}},   {0, 1, 2, {2, 3}, {0, 1}},  {-1, 1, 1, {2, 2}, {1, 1}},
    };
    LandCell& self = cell(x, z);
    for (const Shared& n : kNeighbours) {
        if (!inside(x + n.dx, z + n.dz)) continue;
        LandCell& other = cell(x + n.dx, z + n.dz);
        for (LandLayer& layer : self.layers) {
            if (layer.sum() <= 0) continue;
            const int j = other.FindLayer(layer.tile);
            for (int p = 0; p < n.pairs; ++p) {
                if (j >= 0)
                    other.layers[j].weights[n.theirs[p]] = layer.weights[n.mine[p]];
                else
                    layer.weights[n.mine[p]] = 0;
            }
        }
    }
}

void LandCellGrid::FillBaseLayer(int tile)
{
    for (LandCell& c : m_cells) {
        c.layers[0].tile = tile;
        // The tile number is set in every cell, but weights are given only to an empty base layer.
        // If another layer holds 1 at a corner, both end at 0.5.
        if (c.layers[0].sum() == 0) {
            c.layers[0].weights = {1, 1, 1, 1};
            c.NormaliseWeights();
        }
    }
}

void LandCellGrid::Clear()
{
    m_width = m_height = 0;
    m_cells.clear();
}
