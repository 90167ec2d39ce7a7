/** @file PathTestSupport.h Stand-ins for the landscape, the map's objects and the level, and grids drawn as text. */
#pragma once

#include "core/config/CVar.h"
#include "map/TacticHost.h"
#include "tacticai/path/PathFindMap.h"
#include "tacticai/path/PathMapSources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <queue>
#include <string>
#include <vector>

namespace pathtest {

using namespace AI::Path;

/// Battle maps use tiles of 32 world units, so path cells are 16 units wide.
constexpr float kTile = 32.0f;
constexpr float kCell = kTile / 2;

/// The centre of a cell in world units.
inline Vector3 cellCentre(int column, int row)
{
    return Vector3((column + 0.5f) * kCell, 0, -(row + 0.5f) * kCell);
}

/// A landscape of W × H tiles with a height per vertex ((W + 1) × (H + 1), row-major) and an inner area.
class TestLandscape : public PathLandscape {
public:
    TestLandscape(int width, int height, float level, float tile = kTile)
        : m_width(width), m_height(height), m_inner{width, height}, m_tile(tile),
          m_heights(static_cast<size_t>(width + 1) * (height + 1), level)
    {
    }
    void setHeight(int column, int row, float h) { m_heights[static_cast<size_t>(row) * (m_width + 1) + column] = h; }
    /// Every vertex of a tile.
    void setTileHeight(int column, int row, float h)
    {
        for (int r = row; r <= row + 1; ++r)
            for (int c = column; c <= column + 1; ++c) setHeight(c, r, h);
    }
    void setInner(int w, int h) { m_inner[0] = w, m_inner[1] = h; }
    void setSavedArea(int column, int row, float x0, float z0, float x1, float z1)
    {
        m_saved[0] = column, m_saved[1] = row;
        m_bounds = {x0, z0, x1, z1};
        m_hasBounds = true;
    }

    float getTileSize() const override { return m_tile; }
    int getFullWidth() const override { return m_width; }
    int getFullHeight() const override { return m_height; }
    int getInnerWidth() const override { return m_inner[0]; }
    int getInnerHeight() const override { return m_inner[1]; }
    Vector3 getVertex(int column, int row) const override
    {
        const int c = std::clamp(column, 0, m_width), r = std::clamp(row, 0, m_height);
        return Vector3(column * m_tile, m_heights[static_cast<size_t>(r) * (m_width + 1) + c], -row * m_tile);
    }
    bool isInsideInnerArea(int c, int r) const override
    {
        const int dx = m_width - m_inner[0], dz = m_height - m_inner[1];
        return dx / 2 < c && c < m_width - dx / 2 && dz / 2 < r && r < m_height - dz / 2;
    }
    bool isInsideSaveBounds(const Vector3& p) const override
    {
        return !m_hasBounds || (p.x >= m_bounds[0] && p.x <= m_bounds[2] && p.z <= m_bounds[1] && p.z >= m_bounds[3]);
    }
    void getSavedAreaFirstTile(int& column, int& row) const override { column = m_saved[0], row = m_saved[1]; }

private:
    int m_width, m_height;
    int m_inner[2];
    float m_tile;
    std::vector<float> m_heights;
    int m_saved[2] = {0, 0};
    std::array<float, 4> m_bounds{};
    bool m_hasBounds = false;
};

/// A bridge of plain fields.
class TestBridge : public PathBridge {
public:
    TestBridge(std::string type, std::vector<Vector3> line, Vector3 end0, Vector3 end1)
        : m_type(std::move(type)), m_line(std::move(line)), m_ends{end0, end1}
    {
    }
    const std::string& getTypeName() const override { return m_type; }
    const std::vector<Vector3>& getCentreLine() const override { return m_line; }
    bool isDestroyed() const override { return destroyed; }
    Vector3 getEnd(int i) const override { return i == 0 || i == 1 ? m_ends[i] : Vector3(0, 0, 0); }
    bool destroyed = false;

private:
    std::string m_type;
    std::vector<Vector3> m_line;
    Vector3 m_ends[2];
};

/// The map's objects as plain lists; a body is the object's box seen from above (first listed wins).
class TestSources : public PathMapSources {
public:
    std::vector<PathHouse> houses;
    std::vector<PathBridge*> bridges;
    std::vector<PathMisc> miscs;
    std::vector<PathTree> trees;
    /// Bodies the footprint rays can hit: owner and box (x, z).
    struct Body {
        const void* owner;
        Vector3 min, max;
    };
    std::vector<Body> bodies;

    void getHouses(std::vector<PathHouse>& out) const override { out = houses; }
    void getBridges(std::vector<PathBridge*>& out) const override { out = bridges; }
    void getMiscs(std::vector<PathMisc>& out) const override { out = miscs; }
    void getTrees(std::vector<PathTree>& out) const override { out = trees; }
    const void* ownerBelow(float x, float z) const override
    {
        for (const Body& b : bodies)
            if (x >= b.min.x && x <= b.max.x && z >= b.min.z && z <= b.max.z) return b.owner;
        return nullptr;
    }
    /// A house with a body over the box.
    const PathHouse& addHouse(const void* owner, int type, const Vector3& min, const Vector3& max)
    {
        PathHouse h;
        h.owner = owner;
        h.type = type;
        h.position = (min + max) * 0.5f;
        h.boxMin = min;
        h.boxMax = max;
        h.hasBody = true;
        houses.push_back(h);
        bodies.push_back({owner, min, max});
        return houses.back();
    }
};

/// A running tactical level as far as the path map asks (its presence and the deployment mode).
class TestHost : public TacticHost {
public:
    TestHost() { TacticHost::install(this); }
    ~TestHost() override { TacticHost::install(nullptr); }
    bool isArrangeMode() const override { return arrange; }
    bool arrange = false;
};

/// Sets a configuration variable for one scope.
class CVarScope {
public:
    CVarScope(CVar* v, int value) : m_var(v), m_saved(v->getValueText()) { v->setInt(value); }
    ~CVarScope() { m_var->setFromText(m_saved); }

private:
    CVar* m_var;
    std::string m_saved;
};

/**
 * A map drawn as text, one string per row: '.' open, '#' a wall and '~' water (both low ground:
 * closed, and wider on the wider layers), 's' the gentle slope class, 'b' a bridge deck, 'h' the
 * house counter, 't' a tree, 'm' a misc object (the last four on every layer).
 */
inline bool initFromText(CPathFindMap& map, const std::vector<std::string>& rows, int iterationLimit = 500000)
{
    const int height = static_cast<int>(rows.size()), width = static_cast<int>(rows.front().size());
    std::vector<uint8_t> values(static_cast<size_t>(width) * height, 0);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            if (rows[r][c] == '#' || rows[r][c] == '~') values[static_cast<size_t>(r) * width + c] = 150;
    PathMapOrigin origin;
    origin.cellWidth = origin.cellDepth = kCell;
    origin.iterationLimit = iterationLimit;
    if (!map.init(origin, values.data(), width, height, 1)) return false;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            for (int layer = 0; layer < 3; ++layer) {
                switch (rows[r][c]) {
                case 's': map.setBits(c, r, Word::Slope, Word::SlopeGentle, layer); break;
                case 'b': map.setBits(c, r, Word::BridgeDeck | Word::Blocked, 0x1000000, layer); break;
                case 'h': map.setBits(c, r, Word::Houses, 0x100, layer); break;
                case 't': map.setBits(c, r, Word::Trees, 0x1, layer); break;
                case 'm': map.setBits(c, r, Word::Misc, 0x10, layer); break;
                default: break;
                }
            }
    return true;
}

/**
 * The straightforward search the path map is checked against: Dijkstra over the same cells with
 * the same steps (10 straight, 14 diagonal, no squeezing between blocked corners). The cheapest
 * step cost to every cell, −1 where none leads.
 */
inline std::vector<int64_t> referenceCosts(const CPathFindMap& map, const CPathFindUnit& request, int c0, int r0)
{
    const int w = map.getWidth(), h = map.getHeight();
    std::vector<int64_t> cost(static_cast<size_t>(w) * h, -1);
    auto open = [&](int c, int r) {
        return c >= 0 && r >= 0 && c < w && r < h && !(map.getWord(c, r, request.layer) & static_cast<uint32_t>(request.mask));
    };
    using Item = std::pair<int64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    queue.push({0, c0 + r0 * w});
    std::vector<int64_t> best(cost.size(), INT64_MAX);
    best[c0 + r0 * w] = 0;
    const int dc[8] = {-1, 0, 1, 0, -1, -1, 1, 1}, dr[8] = {0, -1, 0, 1, 1, -1, -1, 1};
    while (!queue.empty()) {
        auto [d, i] = queue.top();
        queue.pop();
        if (cost[i] >= 0) continue;
        cost[i] = d;
        const int c = i % w, r = i / w;
        for (int k = 0; k < 8; ++k) {
            const int nc = c + dc[k], nr = r + dr[k];
            if (!open(nc, nr)) continue;
            if (k >= 4 && (!open(c + dc[k], r) || !open(c, r + dr[k]))) continue;
            const int64_t nd = d + (k >= 4 ? 14 : 10);
            if (nd < best[nc + nr * w]) {
                best[nc + nr * w] = nd;
                queue.push({nd, nc + nr * w});
            }
        }
    }
    return cost;
}

/// True when every cell of the straight line between two points is open (same corner rule), by fine sampling.
inline bool lineIsOpen(const CPathFindMap& map, const CPathFindUnit& request, const Vector3& a, const Vector3& b)
{
    int64_t cost = 0;
    int c0, r0, c1, r1;
    if (!map.pointToCell(a, c0, r0) || !map.pointToCell(b, c1, r1)) return false;
    return map.checkLine(request, c0, r0, c1, r1, cost);
}

inline float routeLength(const Vector3& start, const Route& route)
{
    float length = 0;
    Vector3 at = start;
    for (const Vector3& p : route) {
        length += std::hypot(p.x - at.x, p.z - at.z);
        at = p;
    }
    return length;
}

}  // namespace pathtest
