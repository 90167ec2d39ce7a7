/** @file PathBench.cpp Route searches on battle maps beside a textbook A* on the same cells, building and footprints. */
#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "map/TacticHost.h"
#include "tacticai/path/PathCVars.h"
#include "tacticai/path/PathFindMap.h"
#include "tacticai/path/PathMapSources.h"
#include "tacticai/path/TacticPassabilityMap.h"

#include <benchmark/benchmark.h>

#include "RoutesAgainstTextbook.h"
#include "SideBySide.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <vector>

using namespace AI::Path;

namespace {

constexpr float kCell = 16;

Vector3 centre(int c, int r)
{
    return Vector3((c + 0.5f) * kCell, 0, -(r + 0.5f) * kCell);
}

using routebench::Lcg;

/// A running tactical level for the searches (its presence changes the iteration limit and blocked starts).
struct BenchHost : TacticHost {
    BenchHost() { TacticHost::install(this); }
    ~BenchHost() override { TacticHost::install(nullptr); }
};

enum class MapKind { Battlefield, Maze };

/**
 * A side × side map. The battlefield: villages of houses, copses, a river across the middle with
 * three bridges, and a walled island nobody reaches. The maze: walls every `spacing` columns,
 * open alternately at the bottom and at the top.
 */
std::unique_ptr<CPathFindMap> makeMap(int side, MapKind kind, int spacing = 8)
{
    std::vector<uint8_t> values(static_cast<size_t>(side) * side, 0);
    auto at = [&](int c, int r) -> uint8_t& { return values[static_cast<size_t>(r) * side + c]; };
    std::vector<std::pair<int, int>> decks;
    if (kind == MapKind::Maze) {
        bool bottom = true;
        for (int x = spacing; x < side - 1; x += spacing, bottom = !bottom)
            for (int y = 0; y < side; ++y)
                if (bottom ? y < side - 2 : y > 1) at(x, y) = 150;
    } else {
        Lcg rng{44};
        const int houses = side * side / 700;
        for (int i = 0; i < houses; ++i) {
            const int w = 3 + rng.next(5), h = 3 + rng.next(5);
            const int c = rng.next(side - w), r = rng.next(side - h);
            for (int y = r; y < r + h; ++y)
                for (int x = c; x < c + w; ++x) at(x, y) = 150;
        }
        const int river = side / 2, width = 10;
        for (int y = river; y < river + width; ++y)
            for (int x = 0; x < side; ++x) at(x, y) = 150;
        for (int bridge : {side / 6, side / 2 + 7, side - side / 5})
            for (int y = river - 1; y <= river + width; ++y)
                for (int x = bridge - 1; x <= bridge + 1; ++x) {
                    at(x, y) = 0;
                    decks.push_back({x, y});
                }
        // The island: a closed ring in the north-east, with the unreachable goal inside.
        const int ic = side - side / 8, ir = side / 8;
        for (int y = ir - 6; y <= ir + 6; ++y)
            for (int x = ic - 6; x <= ic + 6; ++x)
                if (std::max(std::abs(x - ic), std::abs(y - ir)) >= 5) at(x, y) = 150;
        for (int y = ir - 4; y <= ir + 4; ++y)
            for (int x = ic - 4; x <= ic + 4; ++x) at(x, y) = 0;
        // Corners are kept free for the long routes.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) at(x, y) = at(side - 1 - x, side - 1 - y) = 0;
    }
    auto map = std::make_unique<CPathFindMap>();
    PathMapOrigin origin;
    origin.cellWidth = origin.cellDepth = kCell;
    map->init(origin, values.data(), side, side, 1);
    for (auto [x, y] : decks)
        for (int layer = 0; layer < 3; ++layer) map->setBits(x, y, Word::BridgeDeck, 0x1000000, layer);
    if (kind == MapKind::Battlefield) {
        // Copses: trees stop guns, not soldiers.
        Lcg rng{7};
        for (int i = 0; i < side * side / 200; ++i) map->raiseCounter(rng.next(side), rng.next(side), Word::Trees, 0);
    }
    return map;
}

CPathFindUnit soldier()
{
    CPathFindUnit r;
    initPathRequest(r, PathUnitKind::Soldier);
    return r;
}

/**
 * A textbook A*: a binary heap of (f, cell) with stale entries skipped, cost and parent arrays
 * cleared for each search, the same cells and cell costs (a soldier pays for bridge decks), the
 * same steps (10 straight, 14 diagonal, no squeezing between blocked corners), the same heuristic
 * and the same goal tolerance. It answers the cell path only.
 */
class TextbookAStar {
public:
    explicit TextbookAStar(const CPathFindMap& map, const CPathFindUnit& request)
        : m_width(map.getWidth()), m_height(map.getHeight()), m_open(static_cast<size_t>(m_width) * m_height)
    {
        m_cost.resize(m_open.size());
        for (int r = 0; r < m_height; ++r)
            for (int c = 0; c < m_width; ++c) {
                const size_t i = c + static_cast<size_t>(r) * m_width;
                m_open[i] = !(map.getWord(c, r, request.layer) & uint32_t(request.mask));
                m_cost[i] = static_cast<int>(map.getCost(map.getNode(c, r), request));
            }
        m_g.resize(m_open.size());
        m_parent.resize(m_open.size());
        m_closed.resize(m_open.size());
    }

    /// The cells from the goal back to the start; empty when there is no route.
    const std::vector<int>& search(int sc, int sr, int gc, int gr, int tolerance)
    {
        m_path.clear();
        expanded = 0;
        std::fill(m_g.begin(), m_g.end(), INT_MAX);
        std::fill(m_parent.begin(), m_parent.end(), -1);
        std::fill(m_closed.begin(), m_closed.end(), 0);
        using Item = std::pair<int, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        const int start = sc + sr * m_width;
        m_g[start] = 0;
        open.push({0, start});
        static constexpr int dc[8] = {-1, 0, 1, 0, -1, -1, 1, 1}, dr[8] = {0, -1, 0, 1, 1, -1, -1, 1};
        auto free = [&](int c, int r) { return c >= 0 && r >= 0 && c < m_width && r < m_height && m_open[c + r * m_width]; };
        while (!open.empty()) {
            const int i = open.top().second;
            open.pop();
            if (m_closed[i]) continue;
            m_closed[i] = 1;
            ++expanded;
            const int c = i % m_width, r = i / m_width;
            if (std::abs(c - gc) <= tolerance && std::abs(r - gr) <= tolerance) {
                for (int n = i; n >= 0; n = m_parent[n]) m_path.push_back(n);
                return m_path;
            }
            for (int k = 0; k < 8; ++k) {
                const int nc = c + dc[k], nr = r + dr[k];
                if (!free(nc, nr)) continue;
                if (k >= 4 && (!free(c + dc[k], r) || !free(c, r + dr[k]))) continue;
                const int n = nc + nr * m_width;
                const int g = m_g[i] + m_cost[n] + (k >= 4 ? 14 : 10);
                if (g < m_g[n]) {
                    m_g[n] = g;
                    m_parent[n] = i;
                    open.push({g + (std::abs(nc - gc) + std::abs(nr - gr)) * 10, n});
                }
            }
        }
        return m_path;
    }
    int expanded = 0;

private:
    int m_width, m_height;
    std::vector<uint8_t> m_open;
    std::vector<int> m_cost;
    std::vector<int> m_g, m_parent;
    std::vector<uint8_t> m_closed;
    std::vector<int> m_path;
};

/// The endpoints of a case on a map of that side.
struct Case {
    int sc, sr, gc, gr;
};

Case caseOf(int side, int which)
{
    switch (which) {
    case 0: return {1, 1, side - 2, side - 2};                    // long route, corner to corner
    case 1: return {1, 1, side == 256 ? side - 2 : 8 * 32 - 2, side - 2};  // through the maze
    default: return {2, side - 3, side - side / 8, side / 8};      // into the walled island
    }
}

const char* const kCaseNames[] = {"LongRoute", "Maze", "Unreachable"};

struct Maps {
    std::unique_ptr<CPathFindMap> field256, maze256, field1024, maze1024;
    static Maps& get()
    {
        static Maps maps{makeMap(256, MapKind::Battlefield), makeMap(256, MapKind::Maze, 8), makeMap(1024, MapKind::Battlefield),
                         makeMap(1024, MapKind::Maze, 32)};
        return maps;
    }
    CPathFindMap& of(int side, int which)
    {
        const bool maze = which == 1;
        return side == 256 ? (maze ? *maze256 : *field256) : (maze ? *maze1024 : *field1024);
    }
};

// Arguments: map side, case (0 long route, 1 maze, 2 unreachable).
void BM_PathFind(benchmark::State& state)
{
    BenchHost host;
    const int side = int(state.range(0)), which = int(state.range(1));
    CPathFindMap& map = Maps::get().of(side, which);
    const Case c = caseOf(side, which);
    const CPathFindUnit request = soldier();
    Route route;
    route.reserve(1000);
    int result = 0;
    TextbookAStar astar(map, request);
    bench::sideBySide(
        state,
        [&] {
            route.clear();
            result = map.find(request, centre(c.sc, c.sr), centre(c.gc, c.gr), route, false);
            benchmark::DoNotOptimize(route.data());
        },
        [&] { benchmark::DoNotOptimize(astar.search(c.sc, c.sr, c.gc, c.gr, request.tolerance).size()); });
    state.SetLabel(std::to_string(side) + "x" + std::to_string(side) + " " + kCaseNames[which] +
                   (result == FIND_OK ? " found" : " none") + ", against the textbook A* (BM_TextbookAStar)");
    state.counters["expanded"] = map.getLastExpanded();
    state.counters["points"] = static_cast<double>(route.size());

}
BENCHMARK(BM_PathFind)->ArgsProduct({{256, 1024}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

void BM_TextbookAStar(benchmark::State& state)
{
    const int side = int(state.range(0)), which = int(state.range(1));
    CPathFindMap& map = Maps::get().of(side, which);
    const Case c = caseOf(side, which);
    const CPathFindUnit request = soldier();
    TextbookAStar astar(map, request);
    size_t cells = 0;
    for (auto _ : state) {
        cells = astar.search(c.sc, c.sr, c.gc, c.gr, request.tolerance).size();
        benchmark::DoNotOptimize(cells);
    }
    state.SetLabel("the reference of BM_PathFind: " + std::to_string(side) + "x" + std::to_string(side) + " " +
                   kCaseNames[which] + (cells ? " found" : " none"));
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["expanded"] = astar.expanded;
}
BENCHMARK(BM_TextbookAStar)->ArgsProduct({{256, 1024}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

/// A side × side grid of scattered single blocked cells (about `percent` of them), corners free.
std::unique_ptr<CPathFindMap> makeRandomGrid(int side, int percent)
{
    std::vector<uint8_t> values(static_cast<size_t>(side) * side, 0);
    Lcg rng{1024};
    for (uint8_t& v : values) v = rng.next(100) < percent ? 150 : 0;
    auto map = std::make_unique<CPathFindMap>();
    PathMapOrigin origin;
    origin.cellWidth = origin.cellDepth = kCell;
    map->init(origin, values.data(), side, side, 1);
    return map;
}

/**
 * Route searches side by side with the touched-cells textbook A* over the same 100 queries:
 * short (4–16 cells), medium (40–120) or long (≥ 60 % of the side). Maps: 0 the 256² battlefield
 * (villages, copses, a river with three bridges), 1 a 1,024² grid with 20 % of its cells blocked
 * at random. `equal_cost` is the share of queries whose route costs the same on both sides.
 * Arguments: map, length (0 short, 1 medium, 2 long).
 */
void BM_PathAgainstTextbook(benchmark::State& state)
{
    BenchHost host;
    const int which = int(state.range(0)), length = int(state.range(1));
    static std::unique_ptr<CPathFindMap> randomGrid;
    if (which == 1 && !randomGrid) randomGrid = makeRandomGrid(1024, 20);
    CPathFindMap& map = which == 0 ? Maps::get().of(256, 0) : *randomGrid;
    const char* const maps[] = {"battlefield 256x256", "random 1024x1024"};
    routebench::routesAgainstTextbook(state, map, soldier(), length, maps[which]);
}
BENCHMARK(BM_PathAgainstTextbook)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMicrosecond);

// 200 soldiers' requests in one game step on the battlefield: orders within 60 cells (argument 0)
// or anywhere on the map (argument 1). Arguments: map side, spread.
void BM_TwoHundredRequests(benchmark::State& state)
{
    BenchHost host;
    const int side = int(state.range(0));
    const bool anywhere = state.range(1) != 0;
    CPathFindMap& map = Maps::get().of(side, 0);
    const CPathFindUnit request = soldier();
    std::vector<std::pair<Vector3, Vector3>> orders;
    std::vector<std::array<int, 4>> cells;
    Lcg rng{2024};
    while (orders.size() < 200) {
        const int sc = rng.next(side), sr = rng.next(side);
        int gc, gr;
        if (anywhere) {
            gc = rng.next(side), gr = rng.next(side);
        } else {
            gc = std::clamp(sc + rng.next(121) - 60, 0, side - 1), gr = std::clamp(sr + rng.next(121) - 60, 0, side - 1);
        }
        if (map.getWord(sc, sr, 0) & uint32_t(request.mask)) continue;  // units stand on open ground
        orders.push_back({centre(sc, sr), centre(gc, gr)});
        cells.push_back({sc, sr, gc, gr});
    }
    Route route;
    int found = 0;
    TextbookAStar astar(map, request);
    bench::sideBySide(
        state,
        [&] {
            found = 0;
            for (const auto& [from, to] : orders) {
                route.clear();
                found += map.find(request, from, to, route, false) == FIND_OK;
            }
        },
        [&] {
            for (const auto& q : cells) benchmark::DoNotOptimize(astar.search(q[0], q[1], q[2], q[3], request.tolerance).size());
        },
        double(orders.size()));
    state.counters["found"] = found;
    state.SetLabel(std::to_string(side) + "x" + std::to_string(side) + " battlefield, 200 orders " +
                   (anywhere ? "anywhere" : "within 60 cells") + ", against the textbook A* on the same orders");
}
BENCHMARK(BM_TwoHundredRequests)->ArgsProduct({{256, 1024}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(5);

/// A landscape of side × side tiles with low ground along a river.
class BenchLandscape : public PathLandscape {
public:
    explicit BenchLandscape(int side) : m_side(side) {}
    float getTileSize() const override { return 2 * kCell; }
    int getFullWidth() const override { return m_side; }
    int getFullHeight() const override { return m_side; }
    int getInnerWidth() const override { return m_side - 8; }
    int getInnerHeight() const override { return m_side - 8; }
    Vector3 getVertex(int c, int r) const override
    {
        const float h = std::abs(r - m_side / 2) < 3 ? 20.0f : 100.0f + 8.0f * ((c * 7 + r * 13) % 5);
        return Vector3(c * 2 * kCell, h, -r * 2 * kCell);
    }
    bool isInsideInnerArea(int c, int r) const override { return c > 4 && r > 4 && c < m_side - 4 && r < m_side - 4; }

private:
    int m_side;
};

/// Houses (boxes), trees and misc objects scattered over the landscape; the rays hit the boxes.
class BenchSources : public PathMapSources {
public:
    BenchSources(int side, int houseCount, int treeCount, int miscCount)
    {
        Lcg rng{99};
        const float span = side * 2 * kCell;
        for (int i = 0; i < houseCount; ++i) {
            PathHouse h;
            h.owner = &m_owners.emplace_back();
            h.type = rng.next(4);
            const float x = 200 + rng.next(int(span - 400)), z = -(200 + rng.next(int(span - 400)));
            h.boxMin = Vector3(x - 40, 0, z - 30);
            h.boxMax = Vector3(x + 40, 0, z + 30);
            h.position = Vector3(x, 0, z);
            h.hasBody = true;
            m_houses.push_back(h);
        }
        for (int i = 0; i < treeCount; ++i) m_trees.push_back({&m_owners.emplace_back(), Vector3(rng.next(int(span)), 0, -rng.next(int(span)))});
        for (int i = 0; i < miscCount; ++i) {
            PathMisc m;
            m.owner = &m_owners.emplace_back();
            m.position = Vector3(rng.next(int(span)), 0, -rng.next(int(span)));
            m.unpathType = "simmetric";
            m.unpathRadius = 12;
            m_miscs.push_back(m);
        }
    }
    void getHouses(std::vector<PathHouse>& out) const override { out = m_houses; }
    void getBridges(std::vector<PathBridge*>& out) const override { out.clear(); }
    void getMiscs(std::vector<PathMisc>& out) const override { out = m_miscs; }
    void getTrees(std::vector<PathTree>& out) const override { out = m_trees; }
    const void* ownerBelow(float x, float z) const override
    {
        for (const PathHouse& h : m_houses)
            if (x >= h.boxMin.x && x <= h.boxMax.x && z >= h.boxMin.z && z <= h.boxMax.z) return h.owner;
        return nullptr;
    }

private:
    std::deque<int> m_owners;
    std::vector<PathHouse> m_houses;
    std::vector<PathMisc> m_miscs;
    std::vector<PathTree> m_trees;
};

// A whole rebuild of the largest map: landscape, 300 houses, 3000 trees, 200 misc objects.
void BM_Rebuild(benchmark::State& state)
{
    const int tiles = int(state.range(0));
    BenchLandscape land(tiles);
    BenchSources sources(tiles, 300, 3000, 200);
    CTacticPassabilityMap holder;
    holder.setLandscape(&land);
    holder.setSources(&sources);
    // The reference: the plain rasterisation of the same things into a byte a cell: each cell's slope
    // from its tile's corners, then every house's box, tree and object stamped on.
    std::vector<PathHouse> houses;
    std::vector<PathTree> trees;
    std::vector<PathMisc> miscs;
    sources.getHouses(houses);
    sources.getTrees(trees);
    sources.getMiscs(miscs);
    const int side = tiles * 2;
    std::vector<uint8_t> grid;
    auto stamp = [&](float x0, float z0, float x1, float z1) {
        const int c0 = std::max(0, int(x0 / kCell)), c1 = std::min(side - 1, int(x1 / kCell));
        const int r0 = std::max(0, int(-z1 / kCell)), r1 = std::min(side - 1, int(-z0 / kCell));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) grid[size_t(r) * side + c] = 150;
    };
    bench::sideBySide(
        state, [&] { holder.rebuild(); },
        [&] {
            grid.assign(size_t(side) * side, 0);
            for (int r = 0; r < side; ++r)
                for (int c = 0; c < side; ++c) {
                    const int tc = std::min(c / 2, tiles - 2), tr = std::min(r / 2, tiles - 2);
                    const float rise = std::abs(land.getVertex(tc + 1, tr + 1).y - land.getVertex(tc, tr).y);
                    grid[size_t(r) * side + c] = rise > 2 * kCell ? 150 : 0;
                }
            for (const PathHouse& h : houses) stamp(h.boxMin.x, h.boxMin.z, h.boxMax.x, h.boxMax.z);
            for (const PathTree& t : trees) stamp(t.position.x - 4, t.position.z - 4, t.position.x + 4, t.position.z + 4);
            for (const PathMisc& m : miscs)
                stamp(m.position.x - m.unpathRadius, m.position.z - m.unpathRadius, m.position.x + m.unpathRadius,
                      m.position.z + m.unpathRadius);
            benchmark::DoNotOptimize(grid.data());
        });
    state.counters["cells"] = holder.getMap() ? holder.getMap()->getNodeCount() : 0;
    state.SetLabel(std::to_string(tiles) + " x " + std::to_string(tiles) +
                   " tiles, 300 houses, 3,000 trees, 200 objects, against stamping them on a plain byte grid");
}
BENCHMARK(BM_Rebuild)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

// One game step of standing-unit footprints: 300 soldiers, 30 tanks and 20 guns lifted and laid again.
void BM_FootprintsPerStep(benchmark::State& state)
{
    BenchLandscape land(512);
    CTacticPassabilityMap holder;
    holder.setLandscape(&land);
    holder.rebuild();
    Lcg rng{5};
    std::vector<Vector3> soldiers, tanks, guns;
    for (int i = 0; i < 300; ++i) soldiers.push_back(Vector3(rng.next(16000), 0, -rng.next(16000)));
    for (int i = 0; i < 30; ++i) tanks.push_back(Vector3(rng.next(16000), 0, -rng.next(16000)));
    for (int i = 0; i < 20; ++i) guns.push_back(Vector3(rng.next(16000), 0, -rng.next(16000)));
    for (const Vector3& p : soldiers) holder.addSoldierFootprint(p);
    for (const Vector3& p : tanks) holder.addTankFootprint(p);
    for (const Vector3& p : guns) holder.addGunFootprint(p);
    // The reference: a plain count a cell, each footprint a square taken off and laid again.
    constexpr int kSide = 1024;
    std::vector<uint16_t> counts(size_t(kSide) * kSide, 0);
    std::vector<Vector3> plainSoldiers = soldiers, plainTanks = tanks, plainGuns = guns;
    auto lay = [&](const Vector3& p, int half, int delta) {
        const int c = std::clamp(int(p.x / kCell), half, kSide - 1 - half), r = std::clamp(int(-p.z / kCell), half, kSide - 1 - half);
        for (int dr = -half; dr <= half; ++dr)
            for (int dc = -half; dc <= half; ++dc) counts[size_t(r + dr) * kSide + size_t(c + dc)] += uint16_t(delta);
    };
    auto move = [&](std::vector<Vector3>& units, int half, float dx) {
        for (Vector3& p : units) {
            lay(p, half, -1);
            p.x += dx;
            lay(p, half, 1);
        }
    };
    bench::sideBySide(
        state,
        [&] {
            for (Vector3& p : soldiers) {
                holder.removeSoldierFootprint(p);
                p.x += 1;
                holder.addSoldierFootprint(p);
            }
            for (Vector3& p : tanks) {
                holder.removeTankFootprint(p);
                p.x += 3;
                holder.addTankFootprint(p);
            }
            for (Vector3& p : guns) {
                holder.removeGunFootprint(p);
                holder.addGunFootprint(p);
            }
        },
        [&] {
            move(plainSoldiers, 0, 1);
            move(plainTanks, 2, 3);
            move(plainGuns, 1, 0);
            benchmark::DoNotOptimize(counts.data());
        });
    state.SetLabel("300 soldiers, 30 tanks, 20 guns on 512 x 512 tiles, against squares counted on a plain grid");
}
BENCHMARK(BM_FootprintsPerStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
