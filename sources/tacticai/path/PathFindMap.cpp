/** @file PathFindMap.cpp The path map's grid: building from a value grid, cell queries and painting. */
#include "tacticai/path/PathFindMap.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "map/TacticHost.h"
#include "tacticai/path/PathCVars.h"
#include "tacticai/path/PathConnectivity.h"
#include "tacticai/path/PathMapSources.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace AI::Path {

namespace {

/// Truncation toward zero of v / size, kept far from the int range for points far away or not finite.
int64_t truncCell(float v, float size)
{
    // Truncation moves a point less than one cell before the edge into cell 0. The division is
    // done in double and bounded before the cast, since converting an out-of-range value to an
    // integer is undefined.
    const double q = static_cast<double>(v) / static_cast<double>(size);
    // Only NaN differs from itself. The large negative result then fails the lower bound check in
    // pointToCell.
    if (!(q == q)) return std::numeric_limits<int32_t>::min();
    if (q > 1e9) return 1000000000;
    if (q < -1e9) return -1000000000;
    return static_cast<int64_t>(q);
}

}  // namespace

// Gives the lowest bit of each counter field, which changeCounter needs to read the field as a
// number. Any other mask is treated as starting at bit 0.
int counterShift(uint32_t mask)
{
    switch (mask) {
    case Word::Misc: return 4;
    case Word::Houses: return 8;
    case Word::Trenches: return 10;
    case Word::Blocked: return 16;
    case Word::Occupied: return 20;
    case Word::BridgeDeck: return 24;
    default: return 0;
    }
}

CPathFindMap::CPathFindMap()
    : m_labels(std::make_unique<PathConnectivity>(*this))
{
    // The step costs are copied here and init does not read them again, so a change of the
    // variables reaches only maps made afterwards.
    m_directCost = cvars::w_pmNodeDirectCost->getInt();
    m_diagonalCost = cvars::w_pmNodeDiagonalCost->getInt();
}

CPathFindMap::~CPathFindMap()
{
    clearSubscribers();
}

// Everything old is dropped before the arguments are checked, so a failed init leaves an empty map
// whose cell queries find nothing. Subscribers go too and must be added again after each init.
bool CPathFindMap::init(const PathMapOrigin& origin, const uint8_t* values, int width, int height, int stride)
{
    m_nodes.reset();
    for (auto& words : m_words) words.reset();
    m_open.reset();
    m_width = m_height = m_nodeCount = 0;
    m_rows = RowDivider();
    m_bridges.clear();
    // Must come before the words are filled: the loops below write many words directly, past
    // setWord, which is sound only while no label grid is watching.
    m_labels->clear();
    m_bridgeTargetNode = nullptr;
    m_generation = 0;
    m_labelAnswers = 0;
    clearSubscribers();
    // Multiplied in 64 bits, because two large int sides could overflow before the limit is
    // tested.
    const int64_t cells = int64_t(width) * height;
    if (!values || width <= 0 || height <= 0 || stride <= 0 || width > kMaxSide || height > kMaxSide || cells > kMaxCells) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "AI::Path::CPathFindMap::init: a grid of " << width << " x " << height
            << " cells is empty or larger than the path map allows (" << kMaxCells << " cells, " << kMaxSide << " a side)";
        OCC::LogStream::endl(log);
        return false;
    }
    // Written as a negated comparison so that NaN is refused as well. The sizes are divisors in
    // each conversion from point to cell.
    if (!(origin.cellWidth > 0) || !(origin.cellDepth > 0) || !std::isfinite(origin.cellWidth) || !std::isfinite(origin.cellDepth)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "AI::Path::CPathFindMap::init: cell size " << origin.cellWidth << " x " << origin.cellDepth << " is not positive";
        OCC::LogStream::endl(log);
        return false;
    }
    m_width = width;
    m_height = height;
    m_nodeCount = static_cast<int>(cells);
    m_rows = RowDivider(width);
    m_cellWidth = origin.cellWidth;
    m_cellDepth = origin.cellDepth;
    m_iterationLimit = origin.iterationLimit;
    m_nodes.reset(new PFNode[m_nodeCount]);
    // The parentheses zero the words, so a fresh cell has empty counters and blocks nobody until
    // it is filled.
    for (auto& words : m_words) words.reset(new uint32_t[m_nodeCount + kSpareWords]());
    m_open.reset(new HeapEntry[m_nodeCount]);
    const int32_t w = width;
    // Index steps in the same order as the directions of getNeighbour, four straight and then four
    // diagonal: direction 4 is one column left and one row down, hence w - 1. The two tables must
    // change together.
    const int32_t offsets[8] = {-1, -w, 1, w, w - 1, -w - 1, -w + 1, w + 1};
    std::copy(offsets, offsets + 8, m_offsets);
    m_heapIndex.reset(new int32_t[m_nodeCount]());
    m_cellBridge.reset(new uint16_t[m_nodeCount]());
    const int defaultCost = cvars::w_pmNodeDefaultCost->getInt();
    for (int i = 0; i < m_nodeCount; ++i) m_nodes[i].cost = defaultCost;

    const float* thresholds = cvars::d_pathVal3->value.f;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const int index = column + row * width;
            // Only the first byte of each stride-long group is read.
            const int v = values[static_cast<size_t>(index) * stride];
            uint32_t& word0 = m_words[0][index];
            if (v == 150) {
                word0 |= Word::Blocked;
            } else if (v == 160) {
                // This value raises the misc counter of the cell on layer 0 alone; the continue
                // skips the spreading, so the wider layers do not see it.
                changeCounter(index, 0, Word::Misc, true);
                continue;
            } else {
                const float f = static_cast<float>(v);
                // With the default thresholds 25, 35 and 55, a value of 30 is gentle, 40 medium
                // and 60 steep. A value equal to a threshold belongs to the steeper class.
                const uint32_t slope = f < thresholds[0] ? 0 : f < thresholds[1] ? Word::SlopeGentle
                                     : f < thresholds[2] ? Word::SlopeMedium : Word::SlopeSteep;
                word0 = (word0 & ~Word::Slope) | slope;
            }
            // Wider footprints see the cell over their whole square: the higher word wins.
            const uint32_t w = word0;
            for (int layer = 1; layer < kLayerCount; ++layer) {
                // A size of 3 gives half 1 and so a square of 3 by 3 cells, cut off at the grid's
                // edge.
                const int half = m_sizes[layer] / 2;
                const int c0 = std::max(0, column - half), c1 = std::min(width - 1, column + half);
                const int r0 = std::max(0, row - half), r1 = std::min(height - 1, row + half);
                for (int r = r0; r <= r1; ++r)
                    for (int c = c0; c <= c1; ++c) {
                        uint32_t& target = m_words[layer][c + r * width];
                        if (target < w) target = w;
                    }
            }
        }
    return true;
}

// --- geometry ---------------------------------------------------------------------------------

bool CPathFindMap::pointToCell(const Vector3& point, int& column, int& row) const
{
    if (!m_nodes) return false;
    // Rows grow toward negative z, hence the sign. With cells of 2 by 2, the point x 5, z -3 lies
    // in column 2, row 1. On false the outputs are left untouched.
    const int64_t c = truncCell(point.x, m_cellWidth), r = truncCell(-point.z, m_cellDepth);
    if (c < 0 || r < 0 || c >= m_width || r >= m_height) return false;
    column = static_cast<int>(c);
    row = static_cast<int>(r);
    return true;
}

PFNode* CPathFindMap::getCell(const Vector3& point)
{
    int c, r;
    return pointToCell(point, c, r) ? &m_nodes[c + r * m_width] : nullptr;
}

const PFNode* CPathFindMap::getCell(const Vector3& point) const
{
    int c, r;
    return pointToCell(point, c, r) ? &m_nodes[c + r * m_width] : nullptr;
}

PFNode* CPathFindMap::getNode(int column, int row)
{
    // Both axes are tested separately, because a column past the right edge would otherwise give a
    // valid index on the next row.
    if (!m_nodes || column < 0 || row < 0 || column >= m_width || row >= m_height) return nullptr;
    return &m_nodes[column + row * m_width];
}

const PFNode* CPathFindMap::getNode(int column, int row) const
{
    return const_cast<CPathFindMap*>(this)->getNode(column, row);
}

PFNode* CPathFindMap::getNeighbour(const PFNode* node, int direction)
{
    static constexpr int kDc[8] = {-1, 0, 1, 0, -1, -1, 1, 1};
    static constexpr int kDr[8] = {0, -1, 0, 1, 1, -1, -1, 1};
    if (!node || direction < 0 || direction > 7) return nullptr;
    return getNode(getColumn(node) + kDc[direction], getRow(node) + kDr[direction]);
}

Vector3 CPathFindMap::getCellCentre(const PFNode* node, const CPathFindUnit& request) const
{
    const int c = getColumn(node), r = getRow(node);
    // Keeps a layer outside the range from indexing past the words; isPassable refuses such a
    // request instead.
    const int layer = std::clamp(request.layer, 0, kLayerCount - 1);
    const float y = (wordOf(node, layer) & Word::BridgeDeck) ? kBridgeDeckY : 0.0f;
    return Vector3((c + 0.5f) * m_cellWidth, y, -(r + 0.5f) * m_cellDepth);
}

void CPathFindMap::appendCellCentre(const PFNode* node, Route& route, const CPathFindUnit& request) const
{
    route.push_back(getCellCentre(node, request));
}

PathBridge* CPathFindMap::getBridge(const PFNode* node) const
{
    // The cell's number carries the bridge-end flag in one bit, which has to be masked off before
    // the lookup.
    return node ? bridgeAt(m_cellBridge[getIndex(node)] & ~kBridgeEndBit) : nullptr;
}

PathBridge* CPathFindMap::bridgeAt(uint16_t index) const
{
    // Cells store the bridge's place in the list plus one, so the zeroed array means no bridge
    // anywhere.
    return index && index <= m_bridges.size() ? m_bridges[index - 1] : nullptr;
}

uint16_t CPathFindMap::bridgeIndex(PathBridge* bridge)
{
    if (!bridge) return 0;
    for (size_t i = 0; i < m_bridges.size(); ++i)
        if (m_bridges[i] == bridge) return static_cast<uint16_t>(i + 1);
    // Keeps the highest number below the end flag, so the two can share one 16-bit value. Once the
    // list is full, further bridges get 0, the same as none.
    if (m_bridges.size() >= kBridgeEndBit - 1) return 0;
    m_bridges.push_back(bridge);
    return static_cast<uint16_t>(m_bridges.size());
}

// Gives 0 outside the grid or the layers, which looks the same as a free cell; callers that must
// tell them apart check the node first.
uint32_t CPathFindMap::getWord(int column, int row, int layer) const
{
    const PFNode* node = getNode(column, row);
    return node && layer >= 0 && layer < kLayerCount ? wordOf(node, layer) : 0;
}

// --- passability and cost ---------------------------------------------------------------------

uint32_t CPathFindMap::requestMask(const CPathFindUnit& request) const
{
    // While the armies are being deployed, trees, misc objects and houses block everyone.
    const TacticHost* host = TacticHost::get();
    return static_cast<uint32_t>(request.mask) | (host && host->isArrangeMode() ? 0x3FFu : 0u);
}

bool CPathFindMap::passableWithSubscribers(const PFNode& node, const CPathFindUnit& request) const
{
    // The cell's word is tested first, so subscribers are asked only about cells the mask leaves
    // open. They can refuse such a cell but cannot open a blocked one.
    if (wordOf(&node, request.layer) & requestMask(request)) return false;
    for (const Subscription& s : m_subscribers)
        if (!s.subscriber->passable(*this, node, request)) return false;
    return true;
}

bool CPathFindMap::isPassable(const PFNode* node, const CPathFindUnit& request) const
{
    if (!node || request.layer < 0 || request.layer >= kLayerCount) return false;
    if (m_subscribersInstalled) return passableWithSubscribers(*node, request);
    return (wordOf(node, request.layer) & requestMask(request)) == 0;
}

// The deck is looked up on layer 0 whatever layer the request uses. Soldiers take their own deck
// price and ignore the forced one; others pay the node's cost unless the forced cost is switched
// on.
int64_t CPathFindMap::costDefault(const PFNode& node, const CPathFindUnit& request) const
{
    if (wordOf(&node, 0) & Word::BridgeDeck) {
        if (request.soldier) return soldierBridgeCost();
        if (cvars::d_useForcedBridgeCost->getBool()) return cvars::d_forcedBridgeCost->getInt();
    }
    return node.cost;
}

int64_t CPathFindMap::soldierBridgeCost() const
{
    // While m_bridgesFirst is set, the fixed cost replaces the variable, so the search weighs
    // decks differently in that pass.
    return m_bridgesFirst ? kBridgesFirstCost : cvars::w_pmSoldierBridgeCost->getInt();
}

int64_t CPathFindMap::costWithSubscribers(const PFNode& node, const CPathFindUnit& request) const
{
    // Starts from the node's own cost, so the deck prices of costDefault do not apply while
    // subscribers are in use.
    int64_t cost = node.cost;
    for (const Subscription& s : m_subscribers) cost += s.subscriber->cost(*this, node, request);
    return cost;
}

// The node must not be null; isPassable accepts null, this does not.
int64_t CPathFindMap::getCost(const PFNode* node, const CPathFindUnit& request) const
{
    return m_subscribersInstalled ? costWithSubscribers(*node, request) : costDefault(*node, request);
}

bool CPathFindMap::isPassableAt(const Vector3& point, const CPathFindUnit& request) const
{
    const PFNode* node = getCell(point);
    return node && isPassable(node, request);
}

// Tests a square of whole cells around the point. With a cell width of 2, size 7 gives 3 cells,
// from one before to one after the point's column; an even count reaches one cell further on the
// lower side. Cells beyond the grid are left out and do not block, and subscribers are not asked.
bool CPathFindMap::isAreaPassable(const Vector3& point, float size, const CPathFindUnit& request) const
{
    if (!m_nodes || request.layer < 0 || request.layer >= kLayerCount) return false;
    const int64_t n = std::max<int64_t>(1, truncCell(size, m_cellWidth));
    const int64_t c0 = truncCell(point.x, m_cellWidth) - n / 2, r0 = truncCell(-point.z, m_cellDepth) - n / 2;
    const uint32_t mask = requestMask(request);
    const int64_t cFirst = std::max<int64_t>(c0, 0), cLast = std::min<int64_t>(c0 + n - 1, m_width - 1);
    const int64_t rFirst = std::max<int64_t>(r0, 0), rLast = std::min<int64_t>(r0 + n - 1, m_height - 1);
    for (int64_t r = rFirst; r <= rLast; ++r)
        for (int64_t c = cFirst; c <= cLast; ++c)
            if (m_words[request.layer][c + r * m_width] & mask) return false;
    return true;
}

// --- painting ---------------------------------------------------------------------------------

void CPathFindMap::setWord(uint32_t index, int layer, uint32_t word)
{
    uint32_t& current = m_words[layer][index];
    if (current == word) return;
    const uint32_t old = current;
    current = word;
    if (m_labels->watches(layer)) m_labels->onChange(index, layer, old, word);
}

void CPathFindMap::changeCounter(uint32_t index, int layer, uint32_t mask, bool raise)
{
    const int shift = counterShift(mask);
    const uint32_t word = m_words[layer][index];
    // The field's largest value. Raising stops there and lowering stops at 0, so a counter neither
    // carries into nor borrows from the field beside it.
    const uint32_t top = mask >> shift;
    uint32_t v = (word & mask) >> shift;
    if (raise) {
        if (v < top) ++v;
    } else if (v > 0) {
        --v;
    }
    setWord(index, layer, (word & ~mask) | ((v << shift) & mask));
}

bool CPathFindMap::raiseCounter(int column, int row, uint32_t mask, int layer)
{
    // A cell outside the grid or a bad layer returns false and changes nothing; changeCounter
    // itself checks neither.
    if (!getNode(column, row) || layer < 0 || layer >= kLayerCount) return false;
    changeCounter(column + row * m_width, layer, mask, true);
    return true;
}

bool CPathFindMap::lowerCounter(int column, int row, uint32_t mask, int layer)
{
    if (!getNode(column, row) || layer < 0 || layer >= kLayerCount) return false;
    changeCounter(column + row * m_width, layer, mask, false);
    return true;
}

bool CPathFindMap::setBits(int column, int row, uint32_t mask, uint32_t value, int layer)
{
    PFNode* node = getNode(column, row);
    if (!node || layer < 0 || layer >= kLayerCount) return false;
    // Clears the masked bits and then adds the value. Bits of the value outside the mask are set
    // as well, so pass a value that lies within it.
    setWord(column + row * m_width, layer, value | (wordOf(node, layer) & ~mask));
    return true;
}

void CPathFindMap::setCellBridge(int column, int row, PathBridge* bridge, bool end)
{
    if (!getNode(column, row)) return;
    uint16_t& cell = m_cellBridge[column + row * m_width];
    // Passing false for end keeps a flag that is already there, so a cell marked as a bridge end
    // stays one when its bridge is set again or removed.
    cell = static_cast<uint16_t>(bridgeIndex(bridge) | (end ? kBridgeEndBit : (cell & kBridgeEndBit)));
}

bool CPathFindMap::cellRect(const Vector3& min, const Vector3& max, int& c0, int& r0, int& c1, int& r1) const
{
    if (!m_nodes) return false;
    const int64_t a0 = truncCell(min.x, m_cellWidth), a1 = truncCell(max.x, m_cellWidth);
    // The z axis runs against the rows, so the box's largest z gives its first row: z from -7 to
    // -3 with a depth of 2 covers rows 1 to 3.
    const int64_t b0 = truncCell(-max.z, m_cellDepth), b1 = truncCell(-min.z, m_cellDepth);
    // Tested before clamping, which would otherwise pull a box lying wholly outside onto the
    // border cells.
    if (a1 < 0 || a0 >= m_width || b1 < 0 || b0 >= m_height || a0 > a1 || b0 > b1) return false;
    c0 = static_cast<int>(std::max<int64_t>(a0, 0));
    c1 = static_cast<int>(std::min<int64_t>(a1, m_width - 1));
    r0 = static_cast<int>(std::max<int64_t>(b0, 0));
    r1 = static_cast<int>(std::min<int64_t>(b1, m_height - 1));
    return true;
}

bool CPathFindMap::paintRect(bool raise, const Vector3& min, const Vector3& max, uint32_t mask, int layer, Imprint* record)
{
    int c0, r0, c1, r1;
    if (layer < 0 || layer >= kLayerCount || !cellRect(min, max, c0, r0, c1, r1)) return false;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const uint32_t index = static_cast<uint32_t>(c + r * m_width);
            changeCounter(index, layer, mask, raise);
            // Packs cell and layer into one number: cell 10 on layer 2 is 42, and 42 / 4 and 42 %
            // 4 give them back. That leaves room for four layers per cell.
            if (record) record->push_back(index * 4 + layer);
        }
    return true;
}

// Changes exactly the recorded cells, so a painted object can be taken off again even after it has
// moved or its box has changed.
void CPathFindMap::paintImprint(bool raise, const Imprint& imprint, uint32_t mask)
{
    if (!m_nodes) return;
    for (uint32_t entry : imprint) {
        const uint32_t index = entry / 4;
        // An imprint recorded on a larger grid may name cells that this one does not have.
        if (index < static_cast<uint32_t>(m_nodeCount)) changeCounter(index, static_cast<int>(entry % 4), mask, raise);
    }
}

// Walks from cell to cell across shared sides, never diagonally, so a painted line leaves no
// diagonal gap. The error term e decides which axis steps next. From 0,0 to 3,1 it visits 0,0,
// 1,0, 1,1, 2,1 and 3,1.
template <class Visit>
void CPathFindMap::walkLine4(int64_t x0, int64_t z0, int64_t x1, int64_t z1, Visit&& visit) const
{
    const int64_t dx = x1 - x0, dz = z1 - z0;
    const int64_t ax = dx < 0 ? -dx : dx, az = dz < 0 ? -dz : dz;
    const int64_t sx = x1 >= x0 ? 1 : -1, sz = z1 >= z0 ? 1 : -1;
    int64_t e = 0, x = x0, z = z0;
    auto inside = [&](int64_t c, int64_t r) { return c >= 0 && r >= 0 && c < m_width && r < m_height; };
    if (inside(x, z)) visit(static_cast<int>(x), static_cast<int>(z));
    for (int64_t i = 0, steps = ax + az; i < steps; ++i) {
        if (ax >= az) {
            if (e <= 0) { x += sx; e += 2 * az; } else { z += sz; e -= 2 * ax; }
        } else {
            if (e <= 0) { z += sz; e += 2 * ax; } else { x += sx; e -= 2 * az; }
        }
        // Cells off the grid are passed over rather than ending the walk, so a line may leave the
        // grid and come back.
        if (inside(x, z)) visit(static_cast<int>(x), static_cast<int>(z));
    }
}

template <class Visit>
void CPathFindMap::walkWorldLine4(const Vector3& a, const Vector3& b, Visit&& visit) const
{
    if (!std::isfinite(a.x) || !std::isfinite(a.z) || !std::isfinite(b.x) || !std::isfinite(b.z)) return;
    Vector3 p = a, q = b;
    // A line reaching far past the grid (damaged map data) is cut to a box around it first, so
    // painting never walks millions of cells that lie nowhere.
    const float spanX = m_width * m_cellWidth, spanZ = m_height * m_cellDepth;
    // One full grid span is left free on each side. The z range is mirrored because the grid
    // itself lies between -spanZ and 0.
    const float x0 = -spanX, x1 = 2 * spanX, z0 = -2 * spanZ, z1 = spanZ;
    auto outside = [&](const Vector3& v) { return v.x < x0 || v.x > x1 || v.z < z0 || v.z > z1; };
    if (outside(p) || outside(q)) {
        // t0 and t1 bound the part of the line inside the box, as fractions of its length. For a
        // grid 100 wide, a line from x 0 to 1000 is cut at x 200, so t1 becomes 0.2.
        float t0 = 0, t1 = 1;
        const float d[2] = {q.x - p.x, q.z - p.z}, s[2] = {p.x, p.z};
        const float lo[2] = {x0, z0}, hi[2] = {x1, z1};
        for (int k = 0; k < 2; ++k) {
            // A line parallel to this pair of sides never crosses them: it either lies between
            // them or misses the box altogether.
            if (d[k] == 0) {
                if (s[k] < lo[k] || s[k] > hi[k]) return;
                continue;
            }
            float ta = (lo[k] - s[k]) / d[k], tb = (hi[k] - s[k]) / d[k];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        if (t0 > t1) return;
        const Vector3 dir = q - p;
        // The far end is moved first, because both ends are measured from the old p.
        q = p + dir * t1;
        p = p + dir * t0;
    }
    walkLine4(truncCell(p.x, m_cellWidth), truncCell(-p.z, m_cellDepth), truncCell(q.x, m_cellWidth),
              truncCell(-q.z, m_cellDepth), visit);
}

// Draws each segment as a line shifted sideways by offset and lengthened at both ends by extension
// times the layer's size. In set mode value holds the bits to write under mask; otherwise value is
// itself the counter to raise or lower and mask is unused. Cells where two segments meet are
// counted once for each, so lowering needs the same arguments as raising.
void CPathFindMap::paintPolylineBand(int layer, float offset, float extension, bool raise, const std::vector<Vector3>& points,
                                     uint32_t value, bool setMode, uint32_t mask, int cost)
{
    if (!m_nodes || points.size() < 2 || layer < 0 || layer >= kLayerCount) return;
    const float reach = extension * m_sizes[layer];
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        Vector3 d(points[k].x - points[k + 1].x, 0, points[k].z - points[k + 1].z);
        const float length = d.length();
        // Two equal points have no direction; the zero vector avoids a division by zero and leaves
        // a line of one cell, without offset or extension.
        d = length < 1e-6f ? Vector3(0, 0, 0) : d / length;
        const Vector3 side(-d.z, 0, d.x);
        const Vector3 a = points[k] + d * reach + side * offset;
        const Vector3 b = points[k + 1] - d * reach + side * offset;
        walkWorldLine4(a, b, [&](int c, int r) {
            const uint32_t index = static_cast<uint32_t>(c + r * m_width);
            if (setMode)
                setWord(index, layer, value | (m_words[layer][index] & ~mask));
            else
                changeCounter(index, layer, value, raise);
        });
        // Costs belong to the node and not to a layer, and -1 leaves them alone. Set mode does not
        // touch them.
        if (!setMode && cost != -1)
            walkWorldLine4(a, b, [&](int c, int r) { m_nodes[c + r * m_width].cost = cost; });
    }
}

// Finds the cells under the owner's real shape instead of its whole box, widens them for each
// layer and changes the counter there. True means only that the box touches the grid; without an
// owner no corner counts as inside and no cell is changed.
bool CPathFindMap::paintFootprint(bool raise, const Vector3& min, const Vector3& max, const void* owner,
                                  const PathMapSources& rays, uint32_t counterMask, PathBridge* bridge, Imprint* record)
{
    int c0, r0, c1, r1;
    if (!cellRect(min, max, c0, r0, c1, r1)) return false;
    const int columns = c1 - c0 + 1, rows = r1 - r0 + 1;
    // One ray per cell corner: a corner is inside when the first obstacle below it is the owner's body.
    std::vector<uint8_t> inside(static_cast<size_t>(columns + 2) * (rows + 2), 0);
    auto corner = [&](int c, int r) -> uint8_t& { return inside[static_cast<size_t>(r - r0) * (columns + 2) + (c - c0)]; };
    for (int r = r0; r <= r1 + 1; ++r)
        for (int c = c0; c <= c1 + 1; ++c)
            corner(c, r) = owner && rays.ownerBelow(c * m_cellWidth, -r * m_cellDepth) == owner;
    std::vector<uint32_t> pairs;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            // One corner inside is enough, so a cell the body only partly covers counts as
            // covered.
            if (!(corner(c, r) | corner(c + 1, r) | corner(c, r + 1) | corner(c + 1, r + 1))) continue;
            for (int layer = 0; layer < kLayerCount; ++layer) {
                const int half = m_sizes[layer] / 2;
                // A unit with a footprint of 3 cells touches the body from one cell away, so the
                // cells around it are marked on that unit's layer too.
                for (int rr = std::max(0, r - half); rr <= std::min(m_height - 1, r + half); ++rr)
                    for (int cc = std::max(0, c - half); cc <= std::min(m_width - 1, c + half); ++cc)
                        pairs.push_back(static_cast<uint32_t>(cc + rr * m_width) * 4 + layer);
            }
        }
    std::sort(pairs.begin(), pairs.end());
    // The widened squares of neighbouring cells overlap. Without removing the duplicates one
    // object would raise a cell several times, and the counter would no longer count objects.
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    for (uint32_t entry : pairs) changeCounter(entry / 4, static_cast<int>(entry % 4), counterMask, raise);
    if (record) record->insert(record->end(), pairs.begin(), pairs.end());
    if ((counterMask & Word::Houses) && bridge) {
        const uint16_t b = bridgeIndex(bridge);
        // The end flag survives the new number. Pairs of the same cell on different layers simply
        // write the same value again.
        for (uint32_t entry : pairs) m_cellBridge[entry / 4] = static_cast<uint16_t>(b | (m_cellBridge[entry / 4] & kBridgeEndBit));
        for (int end = 0; end < 2; ++end) {
            PFNode* cell = getCell(bridge->getEnd(end));
            // Runs after the footprint has been numbered, so it reaches only end cells that no
            // bridge has claimed yet.
            if (cell && !(m_cellBridge[getIndex(cell)] & ~kBridgeEndBit)) m_cellBridge[getIndex(cell)] = static_cast<uint16_t>(b | kBridgeEndBit);
        }
    }
    return true;
}

bool CPathFindMap::paintHouse(const PathHouse& house, const PathMapSources& rays, Imprint* record)
{
    // A bridge only records itself on its cells: its footprint lowers the house counter, which it never raised.
    if (house.type == PathHouse::Bridge)
        return paintFootprint(false, house.boxMin, house.boxMax, house.owner, rays, Word::Houses, house.bridge, record);
    // Without a body there is nothing for the rays to hit, so the grid is left alone.
    if (!house.hasBody) return false;
    const uint32_t counter = house.type == PathHouse::Other ? Word::Trenches : Word::Houses;
    return paintFootprint(true, house.boxMin, house.boxMax, house.owner, rays, counter, nullptr, record);
}

bool CPathFindMap::paintMiscFootprint(bool raise, const PathMisc& misc, const PathMapSources& rays, Imprint* record)
{
    return paintFootprint(raise, misc.boxMin, misc.boxMax, misc.owner, rays, Word::Misc, nullptr, record);
}

void CPathFindMap::paintMiscLine(bool raise, const PathMisc& misc, int layer, Imprint* record)
{
    if (!m_nodes || layer < 0 || layer >= kLayerCount) return;
    // The line runs along the object's own z axis, centred on its origin: a length of 6 and an
    // offset of 2 give ends at -4 and 4, which the world matrix then places on the map.
    const float half = (std::fabs(misc.modelLengthZ) + misc.offset) * 0.5f;
    const Vector3 a = misc.world.transformCoord(Vector3(0, 0, -half));
    const Vector3 b = misc.world.transformCoord(Vector3(0, 0, half));
    walkWorldLine4(a, b, [&](int c, int r) {
        const uint32_t index = static_cast<uint32_t>(c + r * m_width);
        changeCounter(index, layer, Word::Misc, raise);
        // Recorded in the same packing as the other painters, so paintImprint can take the line
        // off again.
        if (record) record->push_back(index * 4 + layer);
    });
}

void CPathFindMap::setMiscLineCost(bool set, const PathMisc& misc)
{
    if (!m_nodes) return;
    const float half = (std::fabs(misc.modelLengthZ) + misc.offset) * 0.5f;
    const Vector3 a = misc.world.transformCoord(Vector3(0, 0, -half));
    const Vector3 b = misc.world.transformCoord(Vector3(0, 0, half));
    // Clearing writes the current default cost, not the cost the cells had before.
    const int cost = set ? 500 : cvars::w_pmNodeDefaultCost->getInt();
    walkWorldLine4(a, b, [&](int c, int r) { m_nodes[c + r * m_width].cost = cost; });
}

void CPathFindMap::setDiscCost(bool use, const Vector3& centre, float diameter, int value)
{
    int cc, cr;
    if (!pointToCell(centre, cc, cr)) return;
    // Counted in whole cells and never below 1, so a small disc still reaches its centre cell.
    const int64_t radius = std::max<int64_t>(1, truncCell(diameter * 0.5f, m_cellWidth));
    const int cost = use ? value : cvars::w_pmNodeDefaultCost->getInt();
    const int64_t r2 = radius * radius;
    for (int64_t dz = -radius; dz <= radius; ++dz)
        for (int64_t dx = -radius; dx <= radius; ++dx) {
            // The rim is left out: with radius 3, the cell 2 across and 2 down (8 < 9) is in, the
            // one 3 across (9) is not. Radius 1 covers the centre alone.
            if (dx * dx + dz * dz >= r2) continue;
            if (PFNode* node = getNode(static_cast<int>(cc + dx), static_cast<int>(cr + dz))) node->cost = cost;
        }
}

// --- subscribers ------------------------------------------------------------------------------

void CPathFindMap::addSubscriber(PFNodeSubscriber* subscriber, bool owned)
{
    // Only adds to the list: isPassable and getCost consult it while m_subscribersInstalled is
    // set. An owned subscriber is deleted by the map, so the same pointer may be added as owned
    // only once.
    if (subscriber) m_subscribers.push_back({subscriber, owned});
}

void CPathFindMap::removeSubscriber(PFNodeSubscriber* subscriber)
{
    for (auto it = m_subscribers.begin(); it != m_subscribers.end(); ++it)
        if (it->subscriber == subscriber) {
            if (it->owned) delete it->subscriber;
            m_subscribers.erase(it);
            // The erase ends the iterator's life, so the loop has to stop here; one call removes
            // one entry.
            return;
        }
}

void CPathFindMap::clearSubscribers()
{
    for (const Subscription& s : m_subscribers)
        if (s.owned) delete s.subscriber;
    m_subscribers.clear();
    // With the flag off, isPassable and getCost go back to the plain word and cost.
    m_subscribersInstalled = false;
}

bool CPathFindMap::writePicture(const char*) const
{
    return false;
}

void CPathFindMap::debugSample(const Vector3&, int) const {}

}  // namespace AI::Path
