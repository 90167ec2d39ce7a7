/** @file PathFindMap.h The path map: a grid of three layers of blocking words, its painting primitives and its search. */
#pragma once

#include "core/maths/Vector.h"
#include "tacticai/path/PathFindUnit.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AI::Path {

class PathBridge;
class PathConnectivity;
class PathMapSources;
struct PathHouse;
struct PathMisc;

/// Fields of a layer word. Counters are raised and lowered in pairs by the objects that own them.
namespace Word {
constexpr uint32_t Trees = 0xF;              ///< counter 0..15
constexpr uint32_t Misc = 0xF0;              ///< counter 0..15
constexpr uint32_t Houses = 0x300;           ///< counter 0..3
constexpr uint32_t Trenches = 0xC00;         ///< counter 0..3
constexpr uint32_t Slope = 0xF000;           ///< class 0, SlopeGentle, SlopeMedium or SlopeSteep
constexpr uint32_t SlopeGentle = 0x1000;
constexpr uint32_t SlopeMedium = 0x2000;
constexpr uint32_t SlopeSteep = 0x4000;
constexpr uint32_t Blocked = 0xF0000;        ///< counter; all ones for low ground, bridge banks, closed bridges
constexpr uint32_t Occupied = 0xF00000;      ///< counter: standing units
constexpr uint32_t BridgeDeck = 0xF000000;   ///< counter
constexpr uint32_t User = 0xF0000000;        ///< opened by hand (fords)
}  // namespace Word

/// The lowest bit of a counter field (the tree mask and any unknown mask: 0).
int counterShift(uint32_t mask);

/**
 * One cell of the path map as the search sees it: its cost term, and the fields the search stamps
 * with its pass number (a node whose pass differs from the current one counts as untouched, so
 * nothing is cleared between searches). The predecessor on the route is one of the eight
 * neighbours, kept as its direction. Four nodes fill a cache line; the cell's blocking words lie
 * in one dense array per layer beside the nodes (the search reads only its own layer's), and so do
 * the cell's bridge and open list position.
 */
struct PFNode {
    enum Flag : uint32_t {
        InOpen = 1,  ///< in the open list of the current pass
        Closed = 2,  ///< expanded in the current pass
    };
    int64_t g = 0;       ///< accumulated route cost (64-bit: negative bridge costs would overflow 32)
    uint32_t stamp = 0;  ///< pass number × 64 + (direction from the predecessor + 1) × 4 + the flags of that pass
    int32_t cost = 0;    ///< the node's own cost term

    uint32_t generation() const { return stamp >> 6; }
    bool hasParent() const { return (stamp & 0x3C) != 0; }
    /// The direction (0..7) in which the predecessor stepped onto this node; −1 without one.
    int parentDirection() const { return static_cast<int>((stamp >> 2) & 15) - 1; }
};
static_assert(sizeof(PFNode) == 16, "four nodes a cache line");

class CPathFindMap;

/**
 * The row of a node index without a division: index × magic >> 40, with magic = 2^40 / width + 1.
 * The result is exact while index × (magic × width − 2^40) stays below 2^40, which holds for every
 * index below 2^22 (the largest map's cell count) and every width up to 4096.
 */
struct RowDivider {
    static constexpr int kShift = 40;
    uint64_t magic = (uint64_t(1) << kShift) + 1;
    RowDivider() = default;
    explicit RowDivider(int width) : magic((uint64_t(1) << kShift) / uint64_t(width > 0 ? width : 1) + 1) {}
    int rowOf(uint32_t index) const { return static_cast<int>((uint64_t(index) * magic) >> kShift); }
};

/**
 * Adds its own terms to passability and cost when a search asks for subscribers (the strategic
 * layer's zones and borders). Owned by the map when added with owned = true.
 */
class PFNodeSubscriber {
public:
    virtual ~PFNodeSubscriber() = default;
    virtual bool passable(const CPathFindMap& map, const PFNode& node, const CPathFindUnit& request) = 0;
    virtual int cost(const CPathFindMap& map, const PFNode& node, const CPathFindUnit& request) = 0;
};

/// What `init` needs besides the value grid.
struct PathMapOrigin {
    float cellWidth = 1;
    float cellDepth = 1;
    int iterationLimit = 500000;
};

/// Route points, ordered from the unit towards the target.
using Route = std::vector<Vector3>;

/// The y of a route point on a bridge deck.
constexpr float kBridgeDeckY = -666.0f;

/// Results of `find` and of one search pass.
enum FindResult : int { FIND_OK = 0, FIND_FAILED = 1, FIND_ITERATION_LIMIT = 2, FIND_TOO_MANY_BRIDGE_CELLS = 3 };

/// Kinds of search pass: plain, the first pass, the second pass avoiding bridge decks, and from a bridge end.
enum PassKind : int { PASS_PLAIN = 0, PASS_FIRST = 1, PASS_SECOND = 2, PASS_FROM_BRIDGE_END = 3 };

/**
 * The grid every ground unit routes on. Cells run towards +x (columns) and −z (rows) from the
 * world origin; each holds one 32-bit word per layer (layer 0 for infantry and cavalry, 1 for
 * guns, 2 for tanks: footprints of 1, 2 and 4 cells) whose bits say what lies there. A request
 * is blocked by a cell when its mask meets the cell's word on its layer.
 *
 * The search is A* over one layer with the map's own rules: blocked goals move to a free
 * neighbour, blocked starts to the nearest free cell, bridges get their own passes, and the node
 * chain is smoothed into a few straight legs. It keeps its working state in the map (the open
 * list, the pass stamps, the bridge target), so one map runs one search at a time. A goal that
 * cannot be reached is recognised from connectivity labels without searching (PathConnectivity).
 *
 * The strategic layer builds its own instance from a byte grid and adds subscribers; nothing
 * here needs a tactical level, though some rules apply only while one runs.
 *
 * Owns: the nodes and the arrays beside them (each one allocation, made when the map is built),
 * the open list, the owned subscribers, the labels.
 * Borrows: the bridges painted into it, which must outlive it.
 */
class CPathFindMap {
public:
    static constexpr int kLayerCount = 3;
    static constexpr int kLayerSizes[kLayerCount] = {1, 2, 4};
    /// Largest grid accepted: a landscape of 2048 × 2048 tiles; bigger value grids are refused.
    static constexpr int kMaxSide = 4096;
    static constexpr int64_t kMaxCells = int64_t(4096) * 1024;
    /// Iteration limit of a search while no tactical level runs (the strategic map).
    static constexpr int kStrategicIterationLimit = 15000;

    CPathFindMap();
    ~CPathFindMap();
    CPathFindMap(const CPathFindMap&) = delete;
    CPathFindMap& operator=(const CPathFindMap&) = delete;

    /**
     * Builds the nodes from a width × height value grid read one byte per cell at the given
     * stride: 150 low ground (blocked), 160 a misc counter on layer 0, anything else a slope
     * value; layer 0 is then spread to layers 1 and 2. False (ERROR logged, no nodes) for a
     * grid that is empty or larger than kMaxCells.
     */
    bool init(const PathMapOrigin& origin, const uint8_t* values, int width, int height, int stride);

    // --- geometry ------------------------------------------------------------------------------
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getNodeCount() const { return m_nodeCount; }
    float getCellWidth() const { return m_cellWidth; }
    float getCellDepth() const { return m_cellDepth; }
    int getIterationLimit() const { return m_iterationLimit; }
    /// The cell of a world point (truncation toward zero); false outside the grid or for non-finite points.
    bool pointToCell(const Vector3& point, int& column, int& row) const;
    PFNode* getCell(const Vector3& point);
    const PFNode* getCell(const Vector3& point) const;
    PFNode* getNode(int column, int row);
    const PFNode* getNode(int column, int row) const;
    /// Direction 0..7: (−1, 0), (0, −1), (+1, 0), (0, +1), (−1, +1), (−1, −1), (+1, −1), (+1, +1); null outside.
    PFNode* getNeighbour(const PFNode* node, int direction);
    int getIndex(const PFNode* node) const { return static_cast<int>(node - m_nodes.get()); }
    int getColumn(const PFNode* node) const
    {
        const uint32_t i = static_cast<uint32_t>(getIndex(node));
        return static_cast<int>(i - static_cast<uint32_t>(m_rows.rowOf(i)) * static_cast<uint32_t>(m_width));
    }
    int getRow(const PFNode* node) const { return m_rows.rowOf(static_cast<uint32_t>(getIndex(node))); }
    /// Centre of the cell at height 0, or kBridgeDeckY on a bridge deck of the request's layer.
    Vector3 getCellCentre(const PFNode* node, const CPathFindUnit& request) const;
    PFNode* getParent(const PFNode* node) const
    {
        const int d = node->parentDirection();
        return d < 0 ? nullptr : const_cast<PFNode*>(node) - m_offsets[d];
    }
    /// The node's blocking word on a layer (0..2).
    uint32_t wordOf(const PFNode* node, int layer) const { return m_words[layer][getIndex(node)]; }
    PathBridge* getBridge(const PFNode* node) const;
    /// True on a bridge's end cell (set by the builder, kept across searches).
    bool isBridgeEnd(const PFNode* node) const { return node && (m_cellBridge[getIndex(node)] & kBridgeEndBit) != 0; }
    uint32_t getWord(int column, int row, int layer) const;

    // --- queries -------------------------------------------------------------------------------
    /// False outside the grid, else the passability test in use.
    bool isPassableAt(const Vector3& point, const CPathFindUnit& request) const;
    /// False as soon as a cell of the size × size square around the point is blocked (cells outside skipped).
    bool isAreaPassable(const Vector3& point, float size, const CPathFindUnit& request) const;
    /// The passability test in use (default, or with the subscribers since the last search asked for them).
    bool isPassable(const PFNode* node, const CPathFindUnit& request) const;
    /// The cost function in use.
    int64_t getCost(const PFNode* node, const CPathFindUnit& request) const;

    // --- painting ------------------------------------------------------------------------------
    /// Per cell and layer touched by a painting call, `index × 4 + layer`, when the caller keeps a record.
    using Imprint = std::vector<uint32_t>;
    /// Raises or lowers the counter of mask on layer over the cells of the world rectangle; false wholly outside.
    bool paintRect(bool raise, const Vector3& min, const Vector3& max, uint32_t mask, int layer, Imprint* record = nullptr);
    /**
     * Lines along the points, moved sideways by offset and lengthened at both ends by extension ×
     * the layer's size: in set mode every cell's word becomes value | (word & ~mask); otherwise the
     * counter named by value is raised or lowered, and a cost other than −1 is laid on the cells.
     */
    void paintPolylineBand(int layer, float offset, float extension, bool raise, const std::vector<Vector3>& points,
                           uint32_t value, bool setMode, uint32_t mask, int cost);
    /**
     * The cells of the rectangle with a corner inside the owner's body (rays cast down from 5000
     * through the sources), spread over each layer's square, each (cell, layer) once: their
     * counter is raised or lowered. With the house counter and a bridge, the cells also record
     * the bridge and its end cells the bridge-end flag. False when the rectangle lies wholly outside.
     */
    bool paintFootprint(bool raise, const Vector3& min, const Vector3& max, const void* owner,
                        const PathMapSources& rays, uint32_t counterMask, PathBridge* bridge, Imprint* record = nullptr);
    /// A house over its box: a bridge only records itself, a house needs its body (trenches and houses have own counters).
    bool paintHouse(const PathHouse& house, const PathMapSources& rays, Imprint* record = nullptr);
    /// A misc object of the "collision" kind: its body's footprint on the misc counter.
    bool paintMiscFootprint(bool raise, const PathMisc& misc, const PathMapSources& rays, Imprint* record = nullptr);
    /// Lays a misc object's line (its local z axis, model length + offset) on one layer, raising or lowering the misc counter.
    void paintMiscLine(bool raise, const PathMisc& misc, int layer, Imprint* record = nullptr);
    /// Lowers (raise false) or raises again every counter of an imprint.
    void paintImprint(bool raise, const Imprint& imprint, uint32_t mask);
    bool raiseCounter(int column, int row, uint32_t mask, int layer);
    bool lowerCounter(int column, int row, uint32_t mask, int layer);
    /// word = value | (word & ~mask).
    bool setBits(int column, int row, uint32_t mask, uint32_t value, int layer);
    /// Cost of the cells within the disc: the value, or the default node cost when use is false.
    void setDiscCost(bool use, const Vector3& centre, float diameter, int value);
    /// Cost 500 along a misc object's line, or the default node cost again.
    void setMiscLineCost(bool set, const PathMisc& misc);
    /// Records the bridge on a cell (and its end flag), as the footprint painting of a bridge does.
    void setCellBridge(int column, int row, PathBridge* bridge, bool end);

    // --- subscribers ---------------------------------------------------------------------------
    void addSubscriber(PFNodeSubscriber* subscriber, bool owned);
    void removeSubscriber(PFNodeSubscriber* subscriber);
    void clearSubscribers();

    // --- search --------------------------------------------------------------------------------
    /**
     * A route from start to goal for the request: 0 found, 1 none, 2 iteration limit. The route
     * (emptied by the caller) gets the points from the unit towards the target.
     */
    int find(const CPathFindUnit& request, const Vector3& start, const Vector3& goal, Route& route, bool useSubscribers);
    /// One search pass from one node to another (kind: PassKind): 0, 1 no route, 2 iteration limit, 3 too many bridge cells.
    int findSingleFast(const CPathFindUnit& request, PFNode* from, PFNode* to, Route& route, uint32_t generation, int kind);
    /// The node itself when passable, else a passable neighbour found by a short random walk.
    PFNode* findFreeNeigNode(PFNode* node, const CPathFindUnit& request);
    /// Smooths the node chain ending at `last` into route points (last node first); false without a chain.
    bool buildPath(const CPathFindUnit& request, PFNode* last, Route& route);
    /// True when the straight cell line is passable (no diagonal squeeze); cost is the sum of its cells' costs.
    bool checkLine(const CPathFindUnit& request, int column0, int row0, int column1, int row1, int64_t& cost) const;
    /// True when the node is passable or most cells within the tolerance around it are.
    bool checkGoalArea(const PFNode* node, const CPathFindUnit& request) const;
    void appendCellCentre(const PFNode* node, Route& route, const CPathFindUnit& request) const;
    /// A fresh pass number (stamps older than it count as untouched).
    uint32_t newGeneration();
    /// Nodes expanded by the last pass (for tests and benchmarks).
    int getLastExpanded() const { return m_lastExpanded; }
    /// Goals the connectivity labels answered without a search since the map was built.
    int getLabelAnswers() const { return m_labelAnswers; }
    /// Whether unreachable goals are answered from the labels (on); off searches as the rules alone
    /// would, which gives the same routes more slowly (for comparisons).
    void setUseLabels(bool on) { m_useLabels = on; }
    /// The labels of the connected areas.
    PathConnectivity& getConnectivity() { return *m_labels; }

    /// Writes no picture (kept for the debug commands that ask for one); false.
    bool writePicture(const char* fileName) const;
    /// Called by the strategic builder for every cell it samples; does nothing.
    void debugSample(const Vector3& point, int value) const;

    /// The bridge of a bridge table index + 1 (0: none).
    PathBridge* bridgeAt(uint16_t index) const;
    /// The index + 1 of a bridge in the table, adding it when new (0 when the table is full).
    uint16_t bridgeIndex(PathBridge* bridge);
    static constexpr uint16_t kBridgeEndBit = 0x8000;

private:
    friend class PathConnectivity;
    /// An open-list entry: f above the node index (its low 22 bits, enough for the largest map, so
    /// every map shifts by the same constant). Entries compare by f alone, as if f were all they
    /// held; an f beyond ±2^40 (far above any route cost a map reaches) is held at the bound. The
    /// search works the list from locals (PathSearch.cpp).
    using HeapEntry = int64_t;
    /// What a line check reads of a request, worked out once per route.
    struct LineRules {
        int layer;
        uint32_t mask;
        bool subscribers;
        bool soldier;
        bool forced;
        int64_t soldierBridgeCost;
        int64_t forcedCost;
    };
    LineRules lineRules(const CPathFindUnit& request) const;
    bool lineIsClear(const CPathFindUnit& request, const LineRules& rules, int x0, int z0, int x1, int z1, int64_t& cost) const;

    void setWord(uint32_t index, int layer, uint32_t word);
    void changeCounter(uint32_t index, int layer, uint32_t mask, bool raise);
    /// Visits the 4-connected cell line between two cells (cells outside the grid are the visitor's to skip).
    template <class Visit>
    void walkLine4(int64_t x0, int64_t z0, int64_t x1, int64_t z1, Visit&& visit) const;
    template <class Visit>
    void walkWorldLine4(const Vector3& a, const Vector3& b, Visit&& visit) const;
    bool cellRect(const Vector3& min, const Vector3& max, int& c0, int& r0, int& c1, int& r1) const;
    uint32_t requestMask(const CPathFindUnit& request) const;
    bool passableWithSubscribers(const PFNode& node, const CPathFindUnit& request) const;
    int64_t costDefault(const PFNode& node, const CPathFindUnit& request) const;
    int64_t costWithSubscribers(const PFNode& node, const CPathFindUnit& request) const;
    /// A soldier's cost of a bridge-deck cell: the setting's, or kBridgesFirstCost in a first pass told to take bridges.
    int64_t soldierBridgeCost() const;
    static constexpr int64_t kBridgesFirstCost = -10000;
    template <bool Subscribers>
    struct Pass;
    template <bool Subscribers>
    int searchPass(const CPathFindUnit& request, PFNode* from, PFNode* to, uint32_t generation, int kind, PFNode*& last);
    bool provedUnreachable(const CPathFindUnit& request, const PFNode* from, const PFNode* goal, bool exactCount, int limit);
    int bridgeCellsOnChain(const PFNode* last) const;
    void trimBridgeCrossing(Route& route) const;
    static void resetNode(PFNode& node, uint32_t generation)
    {
        node.stamp = generation << 6;
        node.g = 0;
    }
    /// Makes the neighbour in direction d of its predecessor point back at it.
    static void setParent(PFNode& node, int direction) { node.stamp = (node.stamp & ~0x3Cu) | (uint32_t(direction + 1) << 2); }

    int m_sizes[kLayerCount] = {1, 2, 4};
    struct Subscription {
        PFNodeSubscriber* subscriber;
        bool owned;
    };
    std::vector<Subscription> m_subscribers;
    int m_width = 0;
    int m_height = 0;
    int m_nodeCount = 0;
    RowDivider m_rows;
    /// The open list's entries, room for every node (a node is in it at most once).
    std::unique_ptr<HeapEntry[]> m_open;
    float m_cellWidth = 1;
    float m_cellDepth = 1;
    int m_iterationLimit = 500000;
    std::unique_ptr<PFNode[]> m_nodes;
    /// Per layer, per cell: the blocking word; kSpareWords more after the last cell, always zero, so
    /// that the search may read a neighbour row four words at a time up to the grid's last cell.
    std::unique_ptr<uint32_t[]> m_words[kLayerCount];
    static constexpr int kSpareWords = 4;
    int32_t m_offsets[8] = {};                         ///< index steps of the eight directions
    std::unique_ptr<int32_t[]> m_heapIndex;    ///< per node: its position in the open list
    std::unique_ptr<uint16_t[]> m_cellBridge;  ///< per node: bridge table index + 1, and kBridgeEndBit
    bool m_subscribersInstalled = false;  ///< the test and cost in use: with subscribers, or the defaults
    PFNode* m_bridgeTargetNode = nullptr;
    Vector3 m_bridgeTargetPoint;
    int m_directCost = 10;
    int m_diagonalCost = 14;
    uint32_t m_generation = 0;
    int m_lastExpanded = 0;
    int m_labelAnswers = 0;
    bool m_useLabels = true;
    /// The search's own working state, kept between searches for its room.
    bool m_bridgesFirst = false;          ///< the current search's first pass takes bridges whatever they cost
    std::vector<PFNode*> m_startQueue;    ///< the cells looked at for a free start
    Route m_secondLeg;                    ///< the route on from a bridge's far end
    std::vector<PathBridge*> m_bridges;
    std::unique_ptr<PathConnectivity> m_labels;
};

}  // namespace AI::Path
