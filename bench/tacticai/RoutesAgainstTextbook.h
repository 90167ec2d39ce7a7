/** @file RoutesAgainstTextbook.h Route queries on a path map side by side with a textbook A* on the same cells and costs. */
#pragma once

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "tacticai/path/PathCVars.h"
#include "tacticai/path/PathFindMap.h"

#include <benchmark/benchmark.h>

#include "SideBySide.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace routebench {

/// The game's own small generator, so every run draws the same cells.
struct Lcg {
    uint32_t s;
    int next(int n)
    {
        s = s * 214013u + 2531011u;
        return static_cast<int>((s >> 8) % static_cast<uint32_t>(n));
    }
};

/**
 * The textbook A* as usually written for many queries: a binary heap of (f, cell) with stale
 * entries skipped, a closed set, and only the cells a search touched reset for the next one. The
 * same cells, cell costs, steps (10 straight, 14 diagonal, no squeezing between blocked corners),
 * heuristic (Manhattan × w_pmHeuristicFactor) and goal tolerance as the path map, read from the
 * map as it stands when made; it answers the cost of the cell path found.
 */
class TouchedAStar {
public:
    TouchedAStar(const AI::Path::CPathFindMap& map, const AI::Path::CPathFindUnit& request)
        : m_width(map.getWidth()), m_height(map.getHeight()), m_heuristic(AI::Path::cvars::w_pmHeuristicFactor->getInt())
    {
        const size_t n = static_cast<size_t>(m_width) * m_height;
        m_open.resize(n);
        m_cost.resize(n);
        for (int r = 0; r < m_height; ++r)
            for (int c = 0; c < m_width; ++c) {
                const size_t i = c + static_cast<size_t>(r) * m_width;
                m_open[i] = !(map.getWord(c, r, request.layer) & uint32_t(request.mask));
                m_cost[i] = map.getCost(map.getNode(c, r), request);
            }
        m_g.assign(n, INT64_MAX);
        m_closed.assign(n, 0);
    }

    /// The cost of the route found, or −1 when there is none.
    int64_t search(int sc, int sr, int gc, int gr, int tolerance)
    {
        for (int i : m_touched) {
            m_g[i] = INT64_MAX;
            m_closed[i] = 0;
        }
        m_touched.clear();
        m_heap.clear();
        expanded = 0;
        const int start = sc + sr * m_width;
        m_g[start] = 0;
        m_touched.push_back(start);
        m_heap.push_back({0, start});
        static constexpr int dc[8] = {-1, 0, 1, 0, -1, -1, 1, 1}, dr[8] = {0, -1, 0, 1, 1, -1, -1, 1};
        auto free = [&](int c, int r) { return c >= 0 && r >= 0 && c < m_width && r < m_height && m_open[c + r * m_width]; };
        auto later = [](const Item& a, const Item& b) { return a > b; };
        while (!m_heap.empty()) {
            std::pop_heap(m_heap.begin(), m_heap.end(), later);
            const int i = m_heap.back().second;
            m_heap.pop_back();
            if (m_closed[i]) continue;
            m_closed[i] = 1;
            ++expanded;
            const int c = i % m_width, r = i / m_width;
            if (std::abs(c - gc) <= tolerance && std::abs(r - gr) <= tolerance) return m_g[i];
            for (int k = 0; k < 8; ++k) {
                const int nc = c + dc[k], nr = r + dr[k];
                if (!free(nc, nr)) continue;
                if (k >= 4 && (!free(c + dc[k], r) || !free(c, r + dr[k]))) continue;
                const int n = nc + nr * m_width;
                if (m_closed[n]) continue;
                const int64_t g = m_g[i] + m_cost[n] + (k >= 4 ? 14 : 10);
                if (g < m_g[n]) {
                    if (m_g[n] == INT64_MAX) m_touched.push_back(n);
                    m_g[n] = g;
                    m_heap.push_back({g + (std::abs(nc - gc) + std::abs(nr - gr)) * m_heuristic, n});
                    std::push_heap(m_heap.begin(), m_heap.end(), later);
                }
            }
        }
        return -1;
    }
    /// Cells the last search closed.
    int expanded = 0;

private:
    using Item = std::pair<int64_t, int>;
    int m_width, m_height;
    int64_t m_heuristic;
    std::vector<uint8_t> m_open;
    std::vector<int64_t> m_cost;
    std::vector<int64_t> m_g;
    std::vector<uint8_t> m_closed;
    std::vector<int> m_touched;
    std::vector<Item> m_heap;
};

struct Query {
    int sc, sr, gc, gr;
};

/// `count` queries between open cells whose Chebyshev distance lies in [lo, hi], each with a route.
inline std::vector<Query> queriesOf(const AI::Path::CPathFindMap& map, const AI::Path::CPathFindUnit& request, int count,
                                    int lo, int hi, uint32_t seed)
{
    std::vector<Query> out;
    Lcg rng{seed};
    const int width = map.getWidth(), height = map.getHeight();
    TouchedAStar check(map, request);
    auto open = [&](int c, int r) { return !(map.getWord(c, r, request.layer) & uint32_t(request.mask)); };
    for (int tries = 0; int(out.size()) < count && tries < count * 1000; ++tries) {
        const int sc = rng.next(width), sr = rng.next(height);
        const int d = lo + rng.next(hi - lo + 1);
        const int gc = std::clamp(sc + (rng.next(2) ? d : -d), 0, width - 1);
        const int gr = std::clamp(sr + rng.next(2 * d + 1) - d, 0, height - 1);
        if (std::max(std::abs(gc - sc), std::abs(gr - sr)) < lo || !open(sc, sr) || !open(gc, gr)) continue;
        if (check.search(sc, sr, gc, gr, request.tolerance) < 0) continue;
        out.push_back({sc, sr, gc, gr});
    }
    return out;
}

/// The centre of a cell at height 0.
inline Vector3 cellCentre(const AI::Path::CPathFindMap& map, int c, int r)
{
    return Vector3((c + 0.5f) * map.getCellWidth(), 0, -(r + 0.5f) * map.getCellDepth());
}

/**
 * 100 route queries of one length on the map, side by side with the touched-cells textbook A*:
 * short (4–16 cells), medium (40–120) or long (≥ 60 % of the map's shorter side); `length` 0, 1
 * or 2. The label names the content and the length. Counters: ns a query each and `ratio`;
 * `equal_cost`, the share of queries whose route costs the same on both sides; `project_expanded`
 * and `reference_expanded`, the cells each side expands a query. The path map's searches run inside
 * one profiled scope, as a battle's do (within the AI's), so its own scopes are not the timed ones.
 */
inline void routesAgainstTextbook(benchmark::State& state, AI::Path::CPathFindMap& map,
                                  const AI::Path::CPathFindUnit& request, int length, const std::string& content)
{
    using namespace AI::Path;
    const int side = std::min(map.getWidth(), map.getHeight());
    const int lo[3] = {4, 40, side * 6 / 10}, hi[3] = {16, 120, side - 1};
    const std::vector<Query> queries = queriesOf(map, request, 100, lo[length], hi[length], 77 + uint32_t(length));
    TouchedAStar textbook(map, request);
    Route route;
    route.reserve(1000);
    int equal = 0;
    double projectExpanded = 0, referenceExpanded = 0;
    for (const Query& q : queries) {
        route.clear();
        if (map.find(request, cellCentre(map, q.sc, q.sr), cellCentre(map, q.gc, q.gr), route, false) != FIND_OK ||
            route.empty())
            continue;
        int ec = -1, er = -1;
        map.pointToCell(route.back(), ec, er);
        const int64_t projectCost = map.getNode(ec, er)->g;
        projectExpanded += map.getLastExpanded();
        equal += projectCost == textbook.search(q.sc, q.sr, q.gc, q.gr, request.tolerance);
        referenceExpanded += textbook.expanded;
    }
    int64_t sink = 0;
    bench::sideBySide(
        state,
        [&] {
            PROFILE_SCOPE("routesAgainstTextbook");
            for (const Query& q : queries) {
                route.clear();
                sink += map.find(request, cellCentre(map, q.sc, q.sr), cellCentre(map, q.gc, q.gr), route, false);
            }
        },
        [&] {
            for (const Query& q : queries) sink += textbook.search(q.sc, q.sr, q.gc, q.gr, request.tolerance);
        },
        double(std::max<size_t>(1, queries.size())));
    benchmark::DoNotOptimize(sink);
    const char* const lengths[] = {"short", "medium", "long"};
    state.SetLabel(content + ", " + lengths[length] + ", " + std::to_string(queries.size()) + " queries");
    state.counters["equal_cost"] = queries.empty() ? 0.0 : double(equal) / double(queries.size());
    // Cells expanded a query on each side (ties broken otherwise may expand more or fewer).
    state.counters["project_expanded"] = queries.empty() ? 0.0 : projectExpanded / double(queries.size());
    state.counters["reference_expanded"] = queries.empty() ? 0.0 : referenceExpanded / double(queries.size());
}

}  // namespace routebench
