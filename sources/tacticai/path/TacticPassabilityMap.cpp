/** @file TacticPassabilityMap.cpp Building the battle's path map and keeping it current as objects and units change. */
#include "tacticai/path/TacticPassabilityMap.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "tacticai/path/PathCVars.h"
#include "tacticai/path/PathMapSources.h"

#include <algorithm>
#include <cmath>

using namespace AI::Path;

CTacticPassabilityMap::CTacticPassabilityMap()
{
    // The buffer is reused by getRouteLength, so most length queries can run without growing it.
    m_lengthRoute.reserve(1000);
}

CTacticPassabilityMap::~CTacticPassabilityMap() = default;

// --- the value grid -----------------------------------------------------------------------------

bool CTacticPassabilityMap::buildValueGrid(const PathLandscape& landscape, std::vector<uint8_t>& values, int& width, int& height)
{
    const int W = landscape.getFullWidth(), H = landscape.getFullHeight();
    const int w = landscape.getInnerWidth(), h = landscape.getInnerHeight();
    // The limit is halved because the sides are doubled below; a tile count that passes here still
    // fits kMaxSide as cells.
    if (W <= 0 || H <= 0 || W > CPathFindMap::kMaxSide / 2 || H > CPathFindMap::kMaxSide / 2) {
        values.clear();
        width = height = 0;
        return false;
    }
    width = 2 * W;
    height = 2 * H;
    values.assign(static_cast<size_t>(width) * height, 0);
    // The inner area is centred in the full one: 100 full columns and 80 inner ones make
    // firstColumn 10.
    const int firstColumn = (W - w) / 2, firstRow = (H - h) / 2;
    constexpr uint8_t kLow = 150, kOutside = 99;
    // The four vertices and the verdict of one tile, computed once for its four cells.
    int cachedColumn = -1, cachedRow = -1;
    bool low = false;
    int slope = 0;
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j) {
            const int tc = j / 2, tr = i / 2;
            const size_t index = static_cast<size_t>(i) * width + j;
            int v;
            if (tc < firstColumn || tc > firstColumn + w || tr < firstRow || tr > firstRow + h) {
                v = kOutside;
            } else {
                // Only the last tile is remembered. Walking along a row, cell 21 reuses what cell
                // 20 worked out, but the tile's second row of cells usually works it out again.
                if (tc != cachedColumn || tr != cachedRow) {
                    cachedColumn = tc;
                    cachedRow = tr;
                    const Vector3 A = landscape.getVertex(tc, tr), B = landscape.getVertex(tc + 1, tr);
                    const Vector3 C = landscape.getVertex(tc + 1, tr + 1), D = landscape.getVertex(tc, tr + 1);
                    // The average height of the four corners decides, so a tile with one corner
                    // under 50 can still count as high ground.
                    low = (A.y + B.y + C.y + D.y) / 4 <= 50;
                    const Vector3 P = (A - B).crossProduct(B - C).normalizedCopy();
                    const Vector3 Q = (A - C).crossProduct(A - D).normalizedCopy();
                    // The steeper of the tile's two triangles decides.
                    const float up = P.y < Q.y ? P.y : Q.y;
                    // The angle between the normal and straight up is scaled to an integer: level
                    // ground gives acos(1) = 0, and a 45 degree slope gives 0.785 * 63.025 = 49.5,
                    // cut to 49. The clamp is needed because rounding can push a unit normal's y
                    // just past 1, where acos returns NaN.
                    slope = static_cast<int>(std::fabs(std::acos(std::clamp(up, -1.0f, 1.0f))) * 63.025356f);
                }
                if (low) {
                    // Low ground is water: the cell and a ring around it are closed.
                    for (int di = -1; di <= 1; ++di)
                        for (int dj = -1; dj <= 1; ++dj) {
                            const int ni = i + di, nj = j + dj;
                            if (ni >= 0 && nj >= 0 && ni < height && nj < width) values[static_cast<size_t>(ni) * width + nj] = kLow;
                        }
                    // The ring includes the cell itself (di = dj = 0), so nothing is left to write
                    // for it.
                    continue;
                }
                v = slope;
            }
            // A low tile's ring also reaches cells the scan visits later. Without this test, the
            // slope or outside value of such a cell would overwrite the 150 and reopen the water's
            // edge.
            if (values[index] != kLow) values[index] = static_cast<uint8_t>(std::clamp(v, 0, 255));
        }
    return true;
}

// --- building -----------------------------------------------------------------------------------

void CTacticPassabilityMap::rebuild()
{
    m_map.reset();
    m_built = false;
    m_houses.clear();
    m_miscs.clear();
    m_trees.clear();
    if (!m_landscape) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CTacticPassabilityMap::rebuild: no landscape, so there is no path map";
        OCC::LogStream::endl(log);
        return;
    }
    std::vector<uint8_t> values;
    int width = 0, height = 0;
    const float tile = m_landscape->getTileSize();
    // Writing the test as !(tile > 0) rejects a NaN tile size as well as zero and negative ones.
    if (!buildValueGrid(*m_landscape, values, width, height) || !(tile > 0)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CTacticPassabilityMap::rebuild: a landscape of " << m_landscape->getFullWidth() << " x "
            << m_landscape->getFullHeight() << " tiles of size " << tile << " does not fit the path map";
        OCC::LogStream::endl(log);
        return;
    }
    auto map = std::make_unique<CPathFindMap>();
    PathMapOrigin origin;
    // Half a tile, to match the two cells per tile side that buildValueGrid produces.
    origin.cellWidth = origin.cellDepth = tile / 2;
    origin.iterationLimit = cvars::w_pmMaxIterMap1->getInt();
    if (!map->init(origin, values.data(), width, height, 1)) return;
    // The map is stored only once init has succeeded, and before any object is added, because
    // addHouse, addMisc and addTree return at once while m_map is null.
    m_map = std::move(map);
    if (m_sources) {
        std::vector<PathHouse> houses;
        m_sources->getHouses(houses);
        for (const PathHouse& house : houses) {
            // Rows grow towards negative z, hence the sign: with 16-unit tiles, x = 37 and z = -20
            // fall in column 2, row 1. Houses outside the inner area are skipped here; addHouse
            // itself makes no such check.
            const int tc = static_cast<int>(house.position.x / tile), tr = static_cast<int>(-house.position.z / tile);
            if (std::isfinite(house.position.x) && std::isfinite(house.position.z) && m_landscape->isInsideInnerArea(tc, tr))
                addHouse(house);
        }
        if (!cvars::d_noAddBridgesAndRoads->getBool()) {
            std::vector<PathBridge*> bridges;
            m_sources->getBridges(bridges);
            addBridges(bridges);
        }
        std::vector<PathMisc> miscs;
        m_sources->getMiscs(miscs);
        for (const PathMisc& misc : miscs) addMisc(misc);
        std::vector<PathTree> trees;
        m_sources->getTrees(trees);
        for (const PathTree& tree : trees) addTree(tree);
    }
    applyUserTiles();
}

// m_built is set even when rebuild produced no map, so it records that a build was attempted;
// m_map tells whether there is one.
void CTacticPassabilityMap::build()
{
    rebuild();
    m_built = true;
}

void CTacticPassabilityMap::clear()
{
    m_map.reset();
    m_built = false;
    m_houses.clear();
    m_miscs.clear();
    m_trees.clear();
}

// Expects m_map to be set, as rebuild does before calling. Null entries, centre lines with fewer
// than two points and types whose name contains "Embankment" are passed over in both loops.
void CTacticPassabilityMap::addBridges(const std::vector<PathBridge*>& bridges)
{
    auto usable = [](const PathBridge* b) {
        return b && b->getCentreLine().size() >= 2 && b->getTypeName().find("Embankment") == std::string::npos;
    };
    // Both banks of every bridge first, closed on every layer, so the decks laid next open only the crossing.
    for (const PathBridge* b : bridges) {
        if (!usable(b)) continue;
        for (int layer = 0; layer < CPathFindMap::kLayerCount; ++layer)
            for (float offset : {16.0f, -16.0f, 32.0f, -32.0f})
                m_map->paintPolylineBand(layer, offset, 8, true, b->getCentreLine(), Word::Blocked, true, Word::Blocked, -1);
    }
    const int deckCost = cvars::w_pmNodeBridgeCost->getInt();
    for (const PathBridge* b : bridges) {
        if (!usable(b)) continue;
        const bool wide = b->getTypeName() != "Wood_bridge_small";
        // Laying a deck takes two passes over the same band: the first clears Blocked and Slope,
        // the second marks BridgeDeck and supplies the deck cost.
        auto deck = [&](int layer, float offset) {
            m_map->paintPolylineBand(layer, offset, 16, true, b->getCentreLine(), 0, true, Word::Blocked | Word::Slope, -1);
            m_map->paintPolylineBand(layer, offset, 16, true, b->getCentreLine(), Word::BridgeDeck, false, Word::BridgeDeck, deckCost);
        };
        // Layer 0 gets three bands, and those at 16 and -16 reopen the inner bank bands closed
        // above, while the ones at 32 and -32 are not painted again.
        for (float offset : {0.0f, 16.0f, -16.0f}) deck(0, offset);
        // Layers 1 and 2 get the centre band alone. A "Wood_bridge_small" gets no deck there, so
        // its crossing is opened on layer 0 only.
        if (wide) {
            deck(1, 0);
            deck(2, 0);
        }
    }
}

// Blocks the same bands that addBridges opens: three on layer 0 and the centre one on each higher
// layer. The two must stay in step, or part of a closed bridge would remain open.
void CTacticPassabilityMap::closeBridge(const PathBridge& bridge)
{
    if (!m_map || bridge.getCentreLine().size() < 2) return;
    for (float offset : {0.0f, 16.0f, -16.0f})
        m_map->paintPolylineBand(0, offset, 16, true, bridge.getCentreLine(), Word::Blocked, true, Word::Blocked, -1);
    for (int layer = 1; layer < CPathFindMap::kLayerCount; ++layer)
        m_map->paintPolylineBand(layer, 0, 16, true, bridge.getCentreLine(), Word::Blocked, true, Word::Blocked, -1);
}

// --- objects ------------------------------------------------------------------------------------

void CTacticPassabilityMap::addHouse(const PathHouse& house)
{
    if (!m_map || !m_sources) return;
    Imprint imprint;
    if (!m_map->paintHouse(house, *m_sources, &imprint.cells)) return;
    // A bridge lowered the house counter it lies on; only raised counters are lowered again later.
    if (house.type == PathHouse::Bridge) return;
    // The mask names the counter to lower on removal: type Other uses Trenches, every other type
    // that gets this far uses Houses.
    imprint.mask = house.type == PathHouse::Other ? Word::Trenches : Word::Houses;
    // Several houses may share an owner, so their cells are appended and removeHouse lowers them
    // together. One mask serves the whole entry, so an owner's houses must all use the same
    // counter.
    Imprint& kept = m_houses[house.owner];
    kept.mask = imprint.mask;
    kept.cells.insert(kept.cells.end(), imprint.cells.begin(), imprint.cells.end());
}

// Lowers the counters on the recorded cells instead of working the outline out again, so the
// result does not depend on where the house is now. Erasing the entry makes a second call do
// nothing.
void CTacticPassabilityMap::removeHouse(const void* owner)
{
    const auto it = m_houses.find(owner);
    if (it == m_houses.end()) return;
    if (m_map) m_map->paintImprint(false, it->second.cells, it->second.mask);
    m_houses.erase(it);
}

void CTacticPassabilityMap::addMisc(const PathMisc& misc)
{
    if (!m_map) return;
    // The entry is made even if nothing gets painted below, as for a walkable "simmetric" object;
    // removeMisc then finds an empty imprint and just erases it.
    Imprint& kept = m_miscs[misc.owner];
    kept.mask = Word::Misc;
    CPathFindMap::Imprint& cells = kept.cells;
    if (misc.unpathType == "simmetric") {
        if (misc.walkable) return;
        const Vector3 half(misc.unpathRadius, 0, misc.unpathRadius);
        // The square spans unpathRadius to each side: radius 5 at x = 100 covers 95 to 105, on
        // layers 0 and 1 alike.
        m_map->paintRect(true, misc.position - half, misc.position + half, Word::Misc, 0, &cells);
        m_map->paintRect(true, misc.position - half, misc.position + half, Word::Misc, 1, &cells);
    } else if (misc.unpathType == "collision") {
        if (!misc.walkable && m_sources) m_map->paintMiscFootprint(true, misc, *m_sources, &cells);
    } else {
        // A walkable object of this kind still counts on layer 1; only layer 0 is spared.
        m_map->paintMiscLine(true, misc, 1, &cells);
        if (!misc.walkable) m_map->paintMiscLine(true, misc, 0, &cells);
    }
}

void CTacticPassabilityMap::removeMisc(const PathMisc& misc)
{
    const auto it = m_miscs.find(misc.owner);
    if (it == m_miscs.end()) return;
    if (m_map) m_map->paintImprint(false, it->second.cells, Word::Misc);
    m_miscs.erase(it);
}

// The square grows with the layer: a tree at x = 100 marks the point itself on layer 0, 92 to 108
// on layer 1 and 84 to 116 on layer 2.
void CTacticPassabilityMap::addTree(const PathTree& tree)
{
    if (!m_map) return;
    Imprint& kept = m_trees[tree.owner];
    kept.mask = Word::Trees;
    const Vector3& p = tree.position;
    m_map->paintRect(true, p, p, Word::Trees, 0, &kept.cells);
    m_map->paintRect(true, p - Vector3(8, 0, 8), p + Vector3(8, 0, 8), Word::Trees, 1, &kept.cells);
    m_map->paintRect(true, p - Vector3(16, 0, 16), p + Vector3(16, 0, 16), Word::Trees, 2, &kept.cells);
}

void CTacticPassabilityMap::removeTree(const PathTree& tree)
{
    const auto it = m_trees.find(tree.owner);
    if (it == m_trees.end()) return;
    if (m_map) m_map->paintImprint(false, it->second.cells, Word::Trees);
    m_trees.erase(it);
}

// --- standing units -----------------------------------------------------------------------------

void CTacticPassabilityMap::paintFootprintSquares(bool raise, const Vector3& position, const float* halfSides, int layers)
{
    if (!m_map) return;
    for (int layer = 0; layer < layers; ++layer) {
        const Vector3 half(halfSides[layer], 0, halfSides[layer]);
        m_map->paintRect(raise, position - half, position + half, Word::Occupied, layer);
    }
}

void CTacticPassabilityMap::addTankFootprint(const Vector3& position)
{
    paintFootprintSquares(true, position, kTankFootprint, 3);
}

void CTacticPassabilityMap::removeTankFootprint(const Vector3& position)
{
    paintFootprintSquares(false, position, kTankFootprint, 3);
}

void CTacticPassabilityMap::addSoldierFootprint(const Vector3& position)
{
    paintFootprintSquares(true, position, &kSoldierFootprint, 1);
}

void CTacticPassabilityMap::removeSoldierFootprint(const Vector3& position)
{
    // A position of exactly (0, 0, 0) lowers nothing; addSoldierFootprint has no matching test.
    if (position == Vector3(0, 0, 0)) return;
    paintFootprintSquares(false, position, &kSoldierFootprint, 1);
}

void CTacticPassabilityMap::addGunFootprint(const Vector3& position)
{
    paintFootprintSquares(true, position, kGunFootprint, 3);
}

void CTacticPassabilityMap::removeGunFootprint(const Vector3& position)
{
    paintFootprintSquares(false, position, kGunFootprint, 3);
}

// --- queries and routes -------------------------------------------------------------------------

PFNode* CTacticPassabilityMap::getCell(const Vector3& point) const
{
    return m_map ? m_map->getCell(point) : nullptr;
}

// Moves a point on a deck to delta beyond the bridge's nearest end, along the line between its
// ends. With ends at x = 0 and x = 40, the second nearer and delta 8, the result is 40 + 40 * (8 /
// 40) = 48. On false the point is unchanged.
bool CTacticPassabilityMap::snapPointOffBridge(Vector3& point, float delta) const
{
    const PFNode* cell = getCell(point);
    if (!cell) return false;
    bool deck = false;
    for (int layer = 0; layer < CPathFindMap::kLayerCount; ++layer) deck = deck || (m_map->wordOf(cell, layer) & Word::BridgeDeck);
    const PathBridge* bridge = deck ? m_map->getBridge(cell) : nullptr;
    if (!bridge) return false;
    const int near = bridge->getNearestEnd(point);
    const Vector3 end = bridge->getEnd(near), other = bridge->getEnd(1 - near);
    const Vector3 along = end - other;
    const float length = along.length();
    // A bridge whose ends coincide has no direction to leave it by: the end itself is off the deck enough.
    point = length > 1e-3f ? end + along * (delta / length) : end;
    return true;
}

bool CTacticPassabilityMap::isPassable(const CPathFindUnit& request, const Vector3& point) const
{
    // Without a map everything counts as passable, whereas findRoute reports failure.
    return !m_map || m_map->isPassableAt(point, request);
}

bool CTacticPassabilityMap::isAreaPassable(const CPathFindUnit& request, const Vector3& point, float size) const
{
    return !m_map || m_map->isAreaPassable(point, size, request);
}

bool CTacticPassabilityMap::findRoute(const CPathFindUnit& request, const Vector3& start, const Vector3& goal, Route& route)
{
    // This return comes before the clear, so without a map the caller's route keeps its old
    // points.
    if (!m_map) return false;
    route.clear();
    return m_map->find(request, start, goal, route, false) == FIND_OK;
}

bool CTacticPassabilityMap::findRoute(const PathUnitFace& unit, const Vector3& goal, Route& route)
{
    return findRoute(unit.getPathRequest(), unit.getPathPosition(), goal, route);
}

// Uses the shared m_lengthRoute buffer, so two calls on one object must not overlap. Returns 1e9
// when no route points come back, which makes an unreachable goal compare as very far.
float CTacticPassabilityMap::getRouteLength(const CPathFindUnit& request, const Vector3& start, const Vector3& goal)
{
    // Needed because findRoute leaves the buffer alone when there is no map; the previous query's
    // points would otherwise be measured again.
    m_lengthRoute.clear();
    findRoute(request, start, goal, m_lengthRoute);
    if (m_lengthRoute.empty()) return 1e9f;
    // A deck point's y marks the bridge; it is no height, so it is measured at 0.
    auto at = [](const Vector3& p) { return p.y == kBridgeDeckY ? Vector3(p.x, 0, p.z) : p; };
    // The sum starts with the leg from start to the first point: from (0, 0, 0) through (30, 0, 0)
    // to a deck point at x = 30, z = 40 it is 30 + 40 = 70.
    float length = start.distance(at(m_lengthRoute.front()));
    for (size_t i = 1; i < m_lengthRoute.size(); ++i) length += at(m_lengthRoute[i - 1]).distance(at(m_lengthRoute[i]));
    return length;
}

bool CTacticPassabilityMap::dumpToPicture() const
{
    return m_map && m_map->writePicture("D:\\psb0.tga");
}
