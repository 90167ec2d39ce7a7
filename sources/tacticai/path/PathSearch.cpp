/** @file PathSearch.cpp The path map's search: A* passes, blocked goals and starts, bridges, smoothing. */
#include "tacticai/path/PathFindMap.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "map/TacticHost.h"
#include "tacticai/path/PathCVars.h"
#include "tacticai/path/PathConnectivity.h"
#include "tacticai/path/PathDebugView.h"
#include "tacticai/path/PathMapSources.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace AI::Path {

namespace {

constexpr int kDc[8] = {-1, 0, 1, 0, -1, -1, 1, 1};
constexpr int kDr[8] = {0, -1, 0, 1, 1, -1, -1, 1};
/// For a diagonal direction, the two orthogonal directions whose cells it passes between.
constexpr int kSideA[8] = {0, 0, 0, 0, 0, 0, 2, 2};
constexpr int kSideB[8] = {0, 0, 0, 0, 3, 1, 1, 3};

inline int64_t absDiff(int a, int b)
{
    return a > b ? a - b : b - a;
}

// --- the neighbours of a node -------------------------------------------------------------------

/// Of the open neighbours (bit d for direction d), those a step may enter: a diagonal step does not
/// squeeze between two blocked corners.
constexpr uint32_t enterableOf(uint32_t open)
{
    const uint32_t corners = (((open & 1) && (open & 8)) << 4) | (((open & 1) && (open & 2)) << 5) |
                             (((open & 4) && (open & 2)) << 6) | (((open & 4) && (open & 8)) << 7);
    return (open & 0xF) | (open & corners);
}

/**
 * The three rows around a node, each as three bits (column − 1, column, column + 1) and together
 * as top | middle << 3 | bottom << 6, turned into bits by direction: `directions` as they are,
 * `enterable` with the corner rule as well.
 */
struct NeighbourBits {
    uint8_t directions[512];
    uint8_t enterable[512];
};

constexpr NeighbourBits makeNeighbourBits()
{
    NeighbourBits bits{};
    for (uint32_t rows = 0; rows < 512; ++rows) {
        const uint32_t top = rows & 7, middle = (rows >> 3) & 7, bottom = (rows >> 6) & 7;
        auto at = [](uint32_t row, int column) { return (row >> (column + 1)) & 1; };
        uint32_t d = 0;
        for (int k = 0; k < 8; ++k) {
            const uint32_t row = kDr[k] < 0 ? top : kDr[k] > 0 ? bottom : middle;
            d |= at(row, kDc[k]) << k;
        }
        bits.directions[rows] = static_cast<uint8_t>(d);
        bits.enterable[rows] = static_cast<uint8_t>(enterableOf(d));
    }
    return bits;
}

constexpr NeighbourBits kNeighbourBits = makeNeighbourBits();

/// Reads three neighbouring words of a row at once (the fourth word read is dropped).
struct RowWords {
#if defined(__SSE2__)
    __m128i mask;
    explicit RowWords(uint32_t blocking) : mask(_mm_set1_epi32(static_cast<int>(blocking))) {}
    /// Bit k set when word k does not meet the mask.
    unsigned freeBits(const uint32_t* words) const
    {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
        const __m128i free = _mm_cmpeq_epi32(_mm_and_si128(w, mask), _mm_setzero_si128());
        return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(free))) & 7;
    }
#else
    uint32_t mask;
    explicit RowWords(uint32_t blocking) : mask(blocking) {}
    unsigned freeBits(const uint32_t* words) const
    {
        return unsigned((words[0] & mask) == 0) | unsigned((words[1] & mask) == 0) << 1 |
               unsigned((words[2] & mask) == 0) << 2;
    }
#endif
    /// Bit k set when word k meets the field.
    static unsigned setBits(const uint32_t* words, uint32_t field)
    {
        return unsigned((words[0] & field) != 0) | unsigned((words[1] & field) != 0) << 1 |
               unsigned((words[2] & field) != 0) << 2;
    }
};

// --- open list --------------------------------------------------------------------------------

/**
 * The open list as one pass works it: a binary heap of entries with f above the node index, and
 * each node's position in it. A pass keeps this in locals (pointers, size, field widths), so the
 * loop neither reloads members after every store into the heap nor checks a vector's capacity:
 * the list has room for every node, as a node is in it at most once.
 */
struct OpenList {
    static constexpr int bits = 22;
    static constexpr int64_t nodeMask = (int64_t(1) << bits) - 1;
    static constexpr int64_t bound = (int64_t(1) << 40) - 1;
    static_assert(CPathFindMap::kMaxCells <= nodeMask + 1, "every node index fits below f");
    static_assert(40 + bits < 63, "f and the node index fit in one signed word");
    int64_t* heap;
    int32_t* position;
    int32_t size;

    int64_t fOf(int64_t e) const { return e >> bits; }
    uint32_t nodeOf(int64_t e) const { return static_cast<uint32_t>(e & nodeMask); }
    int64_t make(int64_t f, uint32_t node) const
    {
        f = f > bound ? bound : f < -bound ? -bound : f;
        return static_cast<int64_t>(static_cast<uint64_t>(f) << bits) | node;
    }
    void place(int32_t i, int64_t e)
    {
        heap[i] = e;
        position[nodeOf(e)] = i;
    }

    void up(int32_t i)
    {
        const int64_t moving = heap[i];
        const int64_t f = fOf(moving);
        while (i > 0) {
            const int32_t parent = (i - 1) >> 1;
            const int64_t above = heap[parent];
            if (!(f < fOf(above))) break;
            place(i, above);
            i = parent;
        }
        place(i, moving);
    }

    void down(int32_t i)
    {
        const int64_t moving = heap[i];
        const int64_t f = fOf(moving);
        for (;;) {
            const int32_t left = 2 * i + 1;
            if (left >= size) break;
            const int32_t right = left + 1;
            // The smaller child, the right one when both are equal; a child no larger than the node moves up.
            int32_t child = left;
            int64_t childF = fOf(heap[left]);
            if (right < size) {
                const int64_t rightF = fOf(heap[right]);
                const bool takeRight = rightF <= childF;
                child = takeRight ? right : left;
                childF = takeRight ? rightF : childF;
            }
            if (childF > f) break;
            place(i, heap[child]);
            i = child;
        }
        place(i, moving);
    }

    void push(uint32_t node, int64_t f)
    {
        // Larger parents move down one level each; the new entry is written once, where it stops.
        const int64_t moving = make(f, node);
        f = fOf(moving);
        int32_t i = size++;
        while (i > 0) {
            const int32_t parent = (i - 1) >> 1;
            const int64_t above = heap[parent];
            if (!(f < fOf(above))) break;
            place(i, above);
            i = parent;
        }
        heap[i] = moving;
        position[node] = i;
    }

    uint32_t pop()
    {
        const uint32_t top = nodeOf(heap[0]);
        const int64_t last = heap[--size];
        if (size == 0) return top;
        // The hole at the top goes down the smaller children (the right one when equal) to the bottom,
        // then the last entry climbs back while its parent is larger: the same place the usual sift
        // down (children no larger than it move up) gives it, with one comparison a level on the way down.
        int32_t i = 0;
        for (;;) {
            const int32_t left = 2 * i + 1;
            if (left >= size) break;
            const int32_t right = left + 1;
            const int32_t child = right < size && fOf(heap[right]) <= fOf(heap[left]) ? right : left;
            place(i, heap[child]);
            i = child;
        }
        const int64_t f = fOf(last);
        while (i > 0) {
            const int32_t parent = (i - 1) >> 1;
            const int64_t above = heap[parent];
            if (!(fOf(above) > f)) break;
            place(i, above);
            i = parent;
        }
        place(i, last);
        return top;
    }

    /// A queued node's f changed: a lower f only climbs (its children were no smaller than the old
    /// one, so the sift down that would follow stops at once); another one is sifted both ways.
    void change(uint32_t node, int64_t f)
    {
        const int32_t i = position[node];
        const bool lower = f < fOf(heap[i]);
        heap[i] = make(f, node);
        up(i);
        if (!lower) down(position[node]);
    }
};

}  // namespace

uint32_t CPathFindMap::newGeneration()
{
    if (++m_generation >= (1u << 26)) {
        // After 67 million passes the stamps come round again: start every node afresh.
        for (int i = 0; i < m_nodeCount; ++i) m_nodes[i].stamp = 0;
        m_generation = 1;
    }
    return m_generation;
}

// --- one pass ---------------------------------------------------------------------------------

/**
 * One A* pass over one layer: what it reads of the map and the request, worked out once at its
 * start and kept in locals (the pass object lives on the caller's stack and never escapes, so the
 * loop neither reloads members after every store into the heap nor re-reads the settings), and
 * the steps of the loop: take the best node, find the neighbours it may enter, relax each of them.
 */
template <bool Subscribers>
struct CPathFindMap::Pass {
    CPathFindMap& map;
    const CPathFindUnit& request;
    PFNode* const nodes;
    const uint32_t* const layerWords;
    const uint32_t* const words0;
    const int width, height;
    const RowDivider rows;
    const uint32_t mask;
    const int kind;
    const bool skipDecks;
    const int tolerance, budget;
    const int toC, toR;
    const int64_t heuristic;
    const int64_t stepCost[2];
    const int limit;
    // The default cost reads these for every bridge-deck cell; they do not change during a pass.
    const int64_t soldierBridge;
    const bool forced;
    const int64_t forcedCost;
    const bool soldier;
    const int32_t offsets[8];
    // The second pass watches for bridge ends among the neighbours, and subscribers add their own
    // tests: both take the plain loop.
    const bool fastNeighbours;
    const RowWords rowWords;
    const uint32_t generation;
    OpenList open;

    Pass(CPathFindMap& m, const CPathFindUnit& r, const PFNode* to, uint32_t pass, int passKind)
        : map(m), request(r), nodes(m.m_nodes.get()), layerWords(m.m_words[r.layer].get()), words0(m.m_words[0].get()),
          width(m.m_width), height(m.m_height), rows(m.m_rows), mask(m.requestMask(r)), kind(passKind),
          skipDecks(passKind == PASS_SECOND || passKind == PASS_FROM_BRIDGE_END), tolerance(r.tolerance),
          budget(r.budget), toC(m.getColumn(to)), toR(m.getRow(to)), heuristic(cvars::w_pmHeuristicFactor->getInt()),
          stepCost{m.m_directCost, m.m_diagonalCost},
          limit(TacticHost::get() ? m.m_iterationLimit : kStrategicIterationLimit), soldierBridge(m.soldierBridgeCost()),
          forced(cvars::d_useForcedBridgeCost->getBool()), forcedCost(cvars::d_forcedBridgeCost->getInt()),
          soldier(r.soldier != 0), offsets{-1, -width, 1, width, width - 1, -width - 1, -width + 1, width + 1},
          fastNeighbours(!Subscribers && passKind != PASS_SECOND), rowWords(mask), generation(pass),
          open{m.m_open.get(), m.m_heapIndex.get(), 0}
    {
    }

    bool passable(const PFNode& n) const
    {
        if constexpr (Subscribers) return map.passableWithSubscribers(n, request);
        else return (layerWords[&n - nodes] & mask) == 0;
    }
    int64_t cost(uint32_t ni) const
    {
        if constexpr (Subscribers) return map.costWithSubscribers(nodes[ni], request);
        if (words0[ni] & Word::BridgeDeck) {
            if (soldier) return soldierBridge;
            if (forced) return forcedCost;
        }
        return nodes[ni].cost;
    }

    /// The node as the pass sees it: untouched ones start afresh; false when it is already expanded.
    bool reachable(PFNode& n) const
    {
        if (n.generation() != generation) resetNode(n, generation);
        return !(n.stamp & PFNode::Closed);
    }

    /// Offers the node a route through its neighbour in direction d at cost g and estimate f = g + h;
    /// false when its own route is no dearer.
    bool relax(PFNode& n, uint32_t ni, int d, int64_t g, int64_t h)
    {
        const bool queued = (n.stamp & PFNode::InOpen) != 0;
        if (queued && !(g < n.g)) return false;
        setParent(n, d);
        n.g = g;
        if (queued) {
            open.change(ni, g + h);
        } else {
            n.stamp |= PFNode::InOpen;
            open.push(ni, g + h);
        }
        return true;
    }

    /// The neighbours of p (inside the grid) a step may enter, as bits by direction.
    uint32_t enterable(uint32_t pi, bool in0, bool in1, bool in2, bool in3) const
    {
        if (in0 & in1 & in2 & in3) {
            // Away from the edges the three rows around p are read three words at a time (the
            // bottom row's read may reach one word past the last cell: the spare words).
            const unsigned free = rowWords.freeBits(layerWords + (pi - width - 1)) |
                                  rowWords.freeBits(layerWords + (pi - 1)) << 3 |
                                  rowWords.freeBits(layerWords + (pi + width - 1)) << 6;
            uint32_t candidates = kNeighbourBits.enterable[free];
            if (skipDecks) {
                const unsigned decks = RowWords::setBits(words0 + (pi - width - 1), Word::BridgeDeck) |
                                       RowWords::setBits(words0 + (pi - 1), Word::BridgeDeck) << 3 |
                                       RowWords::setBits(words0 + (pi + width - 1), Word::BridgeDeck) << 6;
                candidates &= ~uint32_t(kNeighbourBits.directions[decks]);
            }
            return candidates;
        }
        // Which neighbours may be entered, found without a branch per neighbour.
        const bool inside8[8] = {in0, in1, in2, in3, in0 && in3, in0 && in1, in2 && in1, in2 && in3};
        uint32_t openBits = 0, decks = 0;
        for (int d = 0; d < 8; ++d) {
            const uint32_t ni = inside8[d] ? pi + offsets[d] : pi;
            openBits |= uint32_t(inside8[d] & ((layerWords[ni] & mask) == 0)) << d;
            decks |= uint32_t((words0[ni] & Word::BridgeDeck) != 0) << d;
        }
        const uint32_t candidates = enterableOf(openBits);
        return skipDecks ? candidates & ~decks : candidates;
    }

    /// Expands p over the neighbours found from the layer words alone, in direction order.
    void expandFast(PFNode& p, uint32_t pi, int pc, int pr, int64_t dc, int64_t dr)
    {
        const bool in0 = pc > 0, in1 = pr > 0, in2 = pc + 1 < width, in3 = pr + 1 < height;
        // PERF: a short search spends most of its time waiting for the neighbours' nodes, which
        // are cold: ask for the three rows around p at once instead of one miss after another.
        {
            const uint32_t left = in0 ? pi - 1 : pi, right = in2 ? pi + 1 : pi;
            const uint32_t up = in1 ? static_cast<uint32_t>(width) : 0u, down = in3 ? static_cast<uint32_t>(width) : 0u;
            __builtin_prefetch(nodes + (left - up));
            __builtin_prefetch(nodes + (right - up));
            __builtin_prefetch(nodes + left);
            __builtin_prefetch(nodes + right);
            __builtin_prefetch(nodes + (left + down));
            __builtin_prefetch(nodes + (right + down));
        }
        uint32_t candidates = enterable(pi, in0, in1, in2, in3);
        // The step's own part of g and the neighbours' heuristics, once for all eight.
        const int64_t hc[3] = {absDiff(pc - 1, toC) * heuristic, dc * heuristic, absDiff(pc + 1, toC) * heuristic};
        const int64_t hr[3] = {absDiff(pr - 1, toR) * heuristic, dr * heuristic, absDiff(pr + 1, toR) * heuristic};
        const int64_t step[2] = {p.g + stepCost[0], p.g + stepCost[1]};
        while (candidates) {
            const int d = __builtin_ctz(candidates);
            candidates &= candidates - 1;
            const uint32_t ni = pi + offsets[d];
            PFNode& n = nodes[ni];
            if (!reachable(n)) continue;
            relax(n, ni, d, cost(ni) + step[d >= 4], hc[kDc[d] + 1] + hr[kDr[d] + 1]);
        }
    }

    /// The second pass's far end of a bridge whose end cell is the neighbour ni.
    void noteBridgeEnd(uint32_t ni)
    {
        if (!(map.m_cellBridge[ni] & kBridgeEndBit)) return;
        PathBridge* bridge = map.bridgeAt(map.m_cellBridge[ni] & ~kBridgeEndBit);
        if (!bridge || bridge->isDestroyed()) return;
        const int near = bridge->getNearestEnd(map.getCellCentre(&nodes[ni], request));
        const Vector3 farEnd = bridge->getEnd(near == 0 ? 1 : 0);
        if (PFNode* target = map.getCell(farEnd)) {
            map.m_bridgeTargetPoint = farEnd;
            map.m_bridgeTargetNode = target;
        }
    }

    /// Expands p one neighbour at a time with the pass's own tests; the neighbour entered when a
    /// bridge's far end was found (the pass ends there), else null.
    PFNode* expandPlain(PFNode& p, uint32_t pi, int pc, int pr)
    {
        const bool inside[4] = {pc > 0, pr > 0, pc + 1 < width, pr + 1 < height};
        bool openSide[4];
        for (int d = 0; d < 4; ++d) openSide[d] = inside[d] && passable(nodes[pi + offsets[d]]);
        for (int d = 0; d < 8; ++d) {
            bool pass;
            if (d < 4) {
                if (!inside[d]) continue;
                pass = openSide[d];
            } else {
                if (!inside[kSideA[d]] || !inside[kSideB[d]]) continue;
                // No squeezing between two blocked corners.
                if (!openSide[kSideA[d]] || !openSide[kSideB[d]]) continue;
                pass = passable(nodes[pi + offsets[d]]);
            }
            const uint32_t ni = pi + offsets[d];
            PFNode& n = nodes[ni];
            if (skipDecks && (words0[ni] & Word::BridgeDeck)) continue;
            if (kind == PASS_SECOND) noteBridgeEnd(ni);
            if (!reachable(n) || !pass) continue;
            const bool better = relax(n, ni, d, cost(ni) + stepCost[d >= 4] + p.g,
                                      (absDiff(pc + kDc[d], toC) + absDiff(pr + kDr[d], toR)) * heuristic);
            if (better && map.m_bridgeTargetNode) return &n;
        }
        return nullptr;
    }

    /// Inlined into its caller, so the pass object stays a local the loop keeps in registers.
    __attribute__((always_inline)) int run(PFNode* from, PFNode*& last)
    {
        resetNode(*from, generation);
        from->stamp |= PFNode::InOpen;
        open.push(static_cast<uint32_t>(from - nodes), 0);
        int64_t bestDistance = std::numeric_limits<int64_t>::max();
        PFNode* best = nullptr;
        int expanded = 0;
        PFNode* p = nullptr;
        auto end = [&](int result) {
            map.m_lastExpanded = expanded;
            return result;
        };
        for (;;) {
            if (open.size == 0) {
                if (map.m_bridgeTargetNode) break;
                if (!budget) return end(FIND_FAILED);
                p = best;
                break;
            }
            const uint32_t pi = open.pop();
            p = nodes + pi;
            p->stamp &= ~uint32_t(PFNode::InOpen);
            const int pr = rows.rowOf(pi), pc = static_cast<int>(pi - static_cast<uint32_t>(pr) * static_cast<uint32_t>(width));
            const int64_t dc = absDiff(pc, toC), dr = absDiff(pr, toR);
            if (dc <= tolerance && dr <= tolerance) break;
            if (budget) {
                // A budgeted search settles for the node nearest the goal it has taken.
                if (dc + dr < bestDistance) {
                    bestDistance = dc + dr;
                    best = p;
                }
                if (budget < expanded) {
                    p = best;
                    break;
                }
            }
            if (fastNeighbours) {
                expandFast(*p, pi, pc, pr, dc, dr);
            } else if (PFNode* bridgeEnd = expandPlain(*p, pi, pc, pr)) {
                last = bridgeEnd;
                return end(FIND_OK);
            }
            p->stamp |= PFNode::Closed;
            if (++expanded > limit) return end(FIND_ITERATION_LIMIT);
        }
        last = p;
        return end(FIND_OK);
    }
};

template <bool Subscribers>
int CPathFindMap::searchPass(const CPathFindUnit& request, PFNode* from, PFNode* to, uint32_t generation, int kind,
                             PFNode*& last)
{
    Pass<Subscribers> pass(*this, request, to, generation, kind);
    return pass.run(from, last);
}

int CPathFindMap::bridgeCellsOnChain(const PFNode* last) const
{
    int count = 0;
    for (const PFNode* n = last; n; n = getParent(n))
        if (wordOf(n, 0) & Word::BridgeDeck) ++count;
    return count;
}

void CPathFindMap::trimBridgeCrossing(Route& route) const
{
    // A crossing keeps its first and last bridge cell: the legs between them run along the deck anyway.
    const auto first = std::find_if(route.begin(), route.end(), [](const Vector3& p) { return p.y < 0; });
    if (first == route.end() || first + 1 == route.end()) return;
    const auto off = std::find_if(first + 1, route.end(), [](const Vector3& p) { return p.y == 0; });
    const auto keepLast = off - 1;
    if (keepLast - first > 1) route.erase(first + 1, keepLast);
}

int CPathFindMap::findSingleFast(const CPathFindUnit& request, PFNode* from, PFNode* to, Route& route, uint32_t generation,
                                 int kind)
{
    PROFILE_SCOPE("CPathFindMap::findSingleFast");
    m_bridgeTargetNode = nullptr;
    if (kind != PASS_FROM_BRIDGE_END) m_bridgeTargetPoint = Vector3(0, 0, 0);
    if (!from || !to || request.layer < 0 || request.layer >= kLayerCount) return FIND_FAILED;
    if (!cvars::d_secondSearch->getBool() && kind == PASS_FROM_BRIDGE_END) return FIND_OK;
    // A pass from a bridge end starts where the unit is not: its route always begins at that end,
    // also when a goal on a deck makes the pass a plain one, so the unit walks the deck to the end first.
    const bool fromBridgeEnd = kind == PASS_FROM_BRIDGE_END && cvars::d_advancedBridgeHandling->getBool();
    if (!cvars::d_advancedBridgeHandling->getBool()) {
        kind = PASS_PLAIN;
    } else if (kind == PASS_FROM_BRIDGE_END) {
        if (wordOf(to, 0) & Word::BridgeDeck) kind = PASS_PLAIN;
    } else if (kind == PASS_FIRST || kind == PASS_SECOND) {
        if ((wordOf(from, 0) & Word::BridgeDeck) || (wordOf(to, 0) & Word::BridgeDeck)) kind = PASS_PLAIN;
    }
    PFNode* last = nullptr;
    const int result = m_subscribersInstalled ? searchPass<true>(request, from, to, generation, kind, last)
                                              : searchPass<false>(request, from, to, generation, kind, last);
    if (result != FIND_OK) return result;
    if (kind == PASS_FIRST && bridgeCellsOnChain(last) > cvars::d_BridgeCounterToNeedNewPass->getInt())
        return FIND_TOO_MANY_BRIDGE_CELLS;
    const bool built = buildPath(request, last, route);
    if (fromBridgeEnd) route.push_back(m_bridgeTargetPoint);
    if ((fromBridgeEnd || built) && !route.empty()) {
        std::reverse(route.begin(), route.end());
        trimBridgeCrossing(route);
        return FIND_OK;
    }
    return FIND_FAILED;
}

// --- the chain into route points ----------------------------------------------------------------

CPathFindMap::LineRules CPathFindMap::lineRules(const CPathFindUnit& request) const
{
    LineRules rules;
    rules.layer = request.layer;
    rules.mask = requestMask(request);
    rules.subscribers = m_subscribersInstalled;
    rules.soldier = request.soldier != 0;
    rules.forced = cvars::d_useForcedBridgeCost->getBool();
    rules.soldierBridgeCost = soldierBridgeCost();
    rules.forcedCost = cvars::d_forcedBridgeCost->getInt();
    return rules;
}

bool CPathFindMap::lineIsClear(const CPathFindUnit& request, const LineRules& rules, int x0, int z0, int x1, int z1,
                               int64_t& cost) const
{
    const PFNode* nodes = m_nodes.get();
    const uint32_t* const layerWords = m_words[rules.layer].get();
    const uint32_t* const words0 = m_words[0].get();
    const int32_t width = m_width;
    const uint32_t mask = rules.mask;
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1, dz = z1 > z0 ? z1 - z0 : z0 - z1;
    // Bresenham along the longer axis, walked by cell index; a step that moves both ways must not
    // squeeze between two blocked corners.
    const int32_t stepX = x1 >= x0 ? 1 : -1, stepZ = z1 >= z0 ? width : -width;
    const bool rowsMajor = dx < dz;
    const int major = rowsMajor ? dz : dx, minor = rowsMajor ? dx : dz;
    const int32_t straight = rowsMajor ? stepZ : stepX;
    // The test and cost in use, chosen once for the whole line.
    auto walk = [&](auto open, auto cellCost) {
        int32_t i = x0 + z0 * width;
        cost = cellCost(i);
        int e = 2 * minor - major;
        for (int k = 0; k < major; ++k) {
            if (e < 1) {
                i += straight;
                e += 2 * minor;
            } else {
                if (!open(i + stepX) || !open(i + stepZ)) return false;
                i += stepX + stepZ;
                e += 2 * (minor - major);
            }
            if (!open(i)) return false;
            cost += cellCost(i);
        }
        return true;
    };
    if (rules.subscribers)
        return walk([&](int32_t i) { return passableWithSubscribers(nodes[i], request); },
                    [&](int32_t i) -> int64_t { return costWithSubscribers(nodes[i], request); });
    return walk([&](int32_t i) { return (layerWords[i] & mask) == 0; },
                [&](int32_t i) -> int64_t {
                    if (words0[i] & Word::BridgeDeck) {
                        if (rules.soldier) return rules.soldierBridgeCost;
                        if (rules.forced) return rules.forcedCost;
                    }
                    return nodes[i].cost;
                });
}

bool CPathFindMap::checkLine(const CPathFindUnit& request, int x0, int z0, int x1, int z1, int64_t& cost) const
{
    cost = 0;
    if (request.layer < 0 || request.layer >= kLayerCount || !getNode(x0, z0) || !getNode(x1, z1)) return false;
    return lineIsClear(request, lineRules(request), x0, z0, x1, z1, cost);
}

bool CPathFindMap::buildPath(const CPathFindUnit& request, PFNode* last, Route& route)
{
    if (!last || !last->hasParent()) return false;
    if (cvars::d_lastPathShow->getBool()) {
        std::vector<Vector3> chain;
        for (const PFNode* n = last; n; n = getParent(n)) chain.push_back(getCellCentre(n, request));
        showLastPath(chain);
    }
    const bool compareCosts = cvars::d_usePathCost->getBool();
    const LineRules rules = lineRules(request);
    const uint32_t* const words0 = m_words[0].get();
    const PFNode* const nodes = m_nodes.get();
    // The cost in use, with the request's rules read once for the whole chain.
    auto costOf = [&](const PFNode* n) -> int64_t {
        if (rules.subscribers) return costWithSubscribers(*n, request);
        if (words0[n - nodes] & Word::BridgeDeck) {
            if (rules.soldier) return rules.soldierBridgeCost;
            if (rules.forced) return rules.forcedCost;
        }
        return n->cost;
    };
    route.push_back(getCellCentre(last, request));
    PFNode* anchor = last;
    PFNode* q = getParent(last);
    int64_t a = costOf(q) + costOf(last);
    // While the chain runs straight on from the anchor, the line to each next node is the chain
    // itself: its cells were all entered by the search (the start alone may be closed), so the
    // line passes when the node does, and its cost grows by the node's.
    int runColumn = getColumn(q) - getColumn(anchor), runRow = getRow(q) - getRow(anchor);
    bool straight = true;
    int64_t runCost = a;
    for (PFNode* s = getParent(q); s; s = getParent(s)) {
        const int64_t d = costOf(s);
        int64_t c = 0;
        bool clear;
        const int sc = getColumn(s), sr = getRow(s);
        if (straight && sc - getColumn(q) == runColumn && sr - getRow(q) == runRow) {
            clear = s->hasParent() || isPassable(s, request);
            c = runCost + d;
        } else {
            straight = false;
            clear = lineIsClear(request, rules, getColumn(anchor), getRow(anchor), sc, sr, c);
        }
        if (!clear || (compareCosts && a + d < c)) {
            anchor = q;
            route.push_back(getCellCentre(anchor, request));
            a = costOf(s) + costOf(anchor);
            runColumn = sc - getColumn(anchor);
            runRow = sr - getRow(anchor);
            straight = true;
            runCost = a;
        } else {
            a = c;
            runCost = c;
        }
        q = s;
    }
    return true;
}

// --- goals and starts ---------------------------------------------------------------------------

bool CPathFindMap::checkGoalArea(const PFNode* node, const CPathFindUnit& request) const
{
    if (isPassable(node, request)) return true;
    const int c = getColumn(node), r = getRow(node), t = request.tolerance;
    const int c0 = std::max(0, c - t), c1 = std::min(m_width - 1, c + t);
    const int r0 = std::max(0, r - t), r1 = std::min(m_height - 1, r + t);
    if (c0 > c1 || r0 > r1) return false;
    int votes = 0;
    for (int rr = r0; rr <= r1; ++rr)
        for (int cc = c0; cc <= c1; ++cc) votes += isPassable(&m_nodes[cc + rr * m_width], request) ? 1 : -1;
    return votes > 0;
}

PFNode* CPathFindMap::findFreeNeigNode(PFNode* node, const CPathFindUnit& request)
{
    PROFILE_SCOPE("CPathFindMap::findFreeNeigNode");
    if (isPassable(node, request)) return node;
    const int attempts = cvars::w_pmFindFreeNeighCount->getInt();
    for (int attempt = 0; attempt < attempts; ++attempt) {
        for (int d = 0; d < 8; ++d) {
            PFNode* n = getNeighbour(node, d);
            if (n && isPassable(n, request)) return n;
        }
        const int d = RandomTable::nextInt() % 8;
        PFNode* step = getNeighbour(node, d);
        if (!step) {
            std::ostream& log = OCC::LogStream::beginEntry("ERROR");
            log << "AI::Path::CPathFindMap::findFreeNeigNode" << " not find neigh " << d;
            OCC::LogStream::endl(log);
            return node;
        }
        node = step;
    }
    return node;
}

bool CPathFindMap::provedUnreachable(const CPathFindUnit& request, const PFNode* from, const PFNode* goal, bool exactCount,
                                     int limit)
{
    // Areas are labelled without the standing units, so they hold every cell the search may reach.
    const uint32_t mask = requestMask(request) & ~Word::Occupied;
    const int set = m_labels->select(request.layer, mask);
    if (set < 0) return false;
    const uint32_t fromIndex = static_cast<uint32_t>(getIndex(from));
    const int fc = getColumn(from), fr = getRow(from), gc = getColumn(goal), gr = getRow(goal);
    const int t = request.tolerance;
    // The first node taken off the open list is the start: within the tolerance it ends the pass at once.
    if (absDiff(fc, gc) <= t && absDiff(fr, gr) <= t) return false;
    uint32_t areas[4];
    int areaCount = 0;
    uint64_t reachable = 0;
    if (const uint32_t area = m_labels->areaOf(set, fromIndex)) {
        areas[areaCount++] = area;
        reachable = m_labels->sizeOf(set, area);
    } else {
        // A blocked start still steps into the areas around it.
        reachable = 1;
        for (int d = 0; d < 4; ++d) {
            const PFNode* n = getNode(fc + kDc[d], fr + kDr[d]);
            if (!n) continue;
            const uint32_t area = m_labels->areaOf(set, static_cast<uint32_t>(getIndex(n)));
            if (!area || std::find(areas, areas + areaCount, area) != areas + areaCount) continue;
            areas[areaCount++] = area;
            reachable += m_labels->sizeOf(set, area);
        }
    }
    if (exactCount && reachable > static_cast<uint64_t>(limit)) return false;
    if (areaCount == 0) return true;
    const int c0 = std::max(0, gc - t), c1 = std::min(m_width - 1, gc + t);
    const int r0 = std::max(0, gr - t), r1 = std::min(m_height - 1, gr + t);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const uint32_t area = m_labels->areaOf(set, static_cast<uint32_t>(c + r * m_width));
            if (area && std::find(areas, areas + areaCount, area) != areas + areaCount) return false;
        }
    return true;
}

// --- the whole request --------------------------------------------------------------------------

int CPathFindMap::find(const CPathFindUnit& request, const Vector3& start, const Vector3& goal, Route& route, bool useSubscribers)
{
    PROFILE_SCOPE("CPathFindMap::find");
    if (!m_nodes || request.layer < 0 || request.layer >= kLayerCount) return FIND_FAILED;
    PFNode* from = getCell(start);
    PFNode* to = getCell(goal);
    if (!from || !to) return FIND_FAILED;
    if (from == to) {
        route.push_back(goal);
        return FIND_OK;
    }
    m_subscribersInstalled = useSubscribers;
    if (cvars::d_useNei->getBool()) to = findFreeNeigNode(to, request);
    if (request.budget == 0 && !checkGoalArea(to, request)) return FIND_FAILED;

    const bool tactical = TacticHost::get() != nullptr;
    const int limit = tactical ? m_iterationLimit : kStrategicIterationLimit;
    PFNode* freeStart = nullptr;
    if (tactical && !isPassable(from, request)) {
        // The nearest free cell, breadth first over the blocked cells around the start.
        std::vector<PFNode*>& queue = m_startQueue;
        const uint32_t generation = newGeneration();
        queue.clear();
        resetNode(*from, generation);
        queue.push_back(from);
        for (int take = 0; take < 10000 && !freeStart && !queue.empty(); ++take) {
            PFNode* node = queue.front();
            queue.front() = queue.back();
            queue.pop_back();
            for (int d = 0; d < 8 && !freeStart; ++d) {
                PFNode* n = getNeighbour(node, d);
                if (!n) continue;
                if (isPassable(n, request)) {
                    freeStart = n;
                    break;
                }
                if (n->generation() != generation) resetNode(*n, generation);
                if (n->stamp & (PFNode::InOpen | PFNode::Closed)) continue;
                n->stamp |= PFNode::InOpen;
                queue.push_back(n);
            }
            node->stamp |= PFNode::Closed;
        }
        if (!freeStart) return FIND_FAILED;
        from = freeStart;
    }

    // A first pass told to take bridges whatever they cost: it alone sees the bridge decks this cheap.
    struct FirstPassOnly {
        bool& on;
        ~FirstPassOnly() { on = false; }
    } firstPassOnly{m_bridgesFirst};
    m_bridgesFirst = cvars::d_needForceBridgeFirstPass->getBool();
    const bool labels = m_useLabels && !useSubscribers && request.budget == 0;

    if (cvars::d_advancedBridgeHandling->getBool() && (wordOf(from, 0) & Word::BridgeDeck) && getBridge(from)) {
        // On a bridge: leave by the end nearer the goal, then search from there.
        PathBridge* bridge = getBridge(from);
        const Vector3 end = bridge->getEnd(bridge->getNearestEnd(goal));
        m_bridgeTargetPoint = end;
        m_bridgeTargetNode = getCell(end);
        if (!m_bridgeTargetNode) return FIND_FAILED;
        PFNode* exit = m_bridgeTargetNode;
        if (labels && cvars::d_secondSearch->getBool() && provedUnreachable(request, exit, to, false, limit)) {
            ++m_labelAnswers;
            m_bridgeTargetNode = nullptr;
            return FIND_FAILED;
        }
        return findSingleFast(request, exit, to, route, newGeneration(), PASS_FROM_BRIDGE_END);
    }

    int result;
    if (labels && provedUnreachable(request, from, to, freeStart != nullptr, limit)) {
        // The pass would have searched every cell it can reach and found no goal among them.
        ++m_labelAnswers;
        m_bridgeTargetNode = nullptr;
        m_bridgeTargetPoint = Vector3(0, 0, 0);
        result = FIND_FAILED;
    } else {
        result = findSingleFast(request, from, to, route, newGeneration(), PASS_FIRST);
    }
    m_bridgesFirst = false;
    if (result == FIND_FAILED) return FIND_FAILED;
    if (result == FIND_TOO_MANY_BRIDGE_CELLS) {
        result = findSingleFast(request, from, to, route, newGeneration(), PASS_SECOND);
        if (m_bridgeTargetNode) {
            Route& second = m_secondLeg;
            second.clear();
            result = findSingleFast(request, m_bridgeTargetNode, to, second, newGeneration(), PASS_FROM_BRIDGE_END);
            if (result == FIND_OK) route.insert(route.end(), second.begin(), second.end());
        }
    }
    if (freeStart) {
        route.insert(route.begin(), getCellCentre(freeStart, request));
        return FIND_OK;
    }
    return result;
}

}  // namespace AI::Path
