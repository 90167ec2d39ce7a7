/** @file CStrategicPassabilityMap.cpp Passability layers, territory hooks and route searches of the strategic map. */
#include "StrategicLevel/map/passability/CStrategicPassabilityMap.h"

#include "StrategicLevel/map/faces/CityFace.h"
#include "StrategicLevel/map/faces/PlayersFace.h"
#include "StrategicLevel/map/files/StrategicMapFiles.h"
#include "StrategicLevel/map/map/CStrategicHeightMap.h"
#include "StrategicLevel/map/passability/SLPassabilityView.h"
#include "StrategicLevel/map/zones/SLZoneMap.h"
#include "core/diag/LogStream.h"
#include "platform/Files.h"

#include <cmath>

namespace {

/// Cells of the debug picture.
constexpr uint32_t kSeaZeroColour = 0x00FFFF00u;
constexpr uint32_t kSeaBlockedColour = 0x000000FFu;
constexpr uint32_t kLandZeroColour = 0x00FF0000u;
constexpr uint32_t kLandBlockedColour = 0x0000FF00u;
/// What the layer's path map is built with beside the cells.
constexpr int kPathMapIterationLimit = 20000;
/// Extra cost of a land node outside every zone: land searches stay inside the zones.
constexpr int kLandOutsideZoneCost = 100000;

/// The strategic searches' request: layer 0, blocked by the misc counter that a value of 160 raises.
AI::Path::CPathFindUnit strategicRequest()
{
    AI::Path::CPathFindUnit request;
    request.layer = 0;
    request.mask = 0xF0;
    return request;
}

}  // namespace

// --- one layer --------------------------------------------------------------------------------

CPassabilityMap::CPassabilityMap() : m_pathMap(std::make_unique<AI::Path::CPathFindMap>()) {}

CPassabilityMap::~CPassabilityMap() = default;

// Reads the cells from a file and builds the debug picture and the path map from them. The value,
// the name and the colours are stored before reading, so they hold even after a failure:
// fillFromHeights then uses the value and save writes a derived layer under that name.
bool CPassabilityMap::load(const CStrategicHeightMap* heights, const std::string& file, uint8_t value, uint32_t zeroColour,
                           uint32_t blockedColour, std::string* why)
{
    layerValue = value;
    m_heights = heights;
    fileName = file;
    m_zeroColour = zeroColour;
    m_blockedColour = blockedColour;
    std::vector<uint8_t> bytes;
    slfiles::ByteGrid grid;
    std::string reason;
    // The reasons are worded to complete the sentence that init logs after the layer's file name.
    if (file.empty()) reason = "is not named";
    else if (!slfiles::readGameFile(file, bytes)) reason = "cannot be read";
    else if (slfiles::readByteGrid(bytes.data(), bytes.size(), grid, reason)) {
        m_width = grid.width;
        m_height = grid.height;
        m_cells = std::move(grid.cells);
        // Any nonzero byte in the file means blocked. It becomes layerValue because isCellBlocked
        // compares with exactly that value.
        for (uint8_t& c : m_cells) c = c ? layerValue : 0;
        writeTexels();
        return rebuildPathMap();
    }
    if (why) *why = reason;
    return false;
}

// Makes a grid with all cells free. It does not set layerValue, which fillFromHeights needs
// afterwards, so init calls it after load has stored one.
bool CPassabilityMap::create(const CStrategicHeightMap* heights, int width, int height, uint32_t zeroColour,
                             uint32_t blockedColour)
{
    m_heights = heights;
    m_width = width;
    m_height = height;
    m_zeroColour = zeroColour;
    m_blockedColour = blockedColour;
    m_cells.assign(size_t(width) * size_t(height), 0);
    writeTexels();
    return rebuildPathMap();
}

// Blocks cells by the height at their north-west corner. `landValue` says which side is blocked: 1
// blocks ground at height 0 or above (the sea layer), 0 blocks what lies below 0 (the land layer).
// The grid must already have its size from create or load.
bool CPassabilityMap::fillFromHeights(const CStrategicHeightMap* heights, const Vector3& min, const Vector3& max,
                                      uint8_t landValue)
{
    if (m_width <= 0 || m_height <= 0) return false;
    // An area 2560 wide with 256 columns gives cells 10 wide.
    const float width = std::fabs(max.x - min.x) / float(m_width);
    const float depth = std::fabs(max.z - min.z) / float(m_height);
    for (int row = 0; row < m_height; ++row)
        for (int column = 0; column < m_width; ++column) {
            // Row 0 is the northern edge, so z falls from max.z as the row grows, the same order
            // that worldToCell uses.
            const Vector3 point(min.x + float(column) * width, 0, max.z - float(row) * depth);
            float h = 0.0f;
            // A failed lookup alone does not free the cell: `h` must also be at or below
            // kNoHeight. Otherwise `h`, which starts at 0, is judged like a known height.
            const bool known = heights && heights->getHeightAt(point, h);
            uint8_t cell;
            if (!known && h <= slfiles::kNoHeight)
                cell = 0;  // a cell without data is free on both layers
            else
                cell = h >= 0.0f ? landValue : (landValue == 0 ? 1 : 0);
            m_cells[size_t(column) + size_t(row) * size_t(m_width)] = cell ? layerValue : 0;
        }
    writeTexels();
    // Built again from the cells: a derived layer must block what its cells say.
    return rebuildPathMap();
}

// Flips one cell in memory; the file changes when save is called. A cell outside the grid is
// ignored.
void CPassabilityMap::toggleCell(int column, int row)
{
    if (column < 0 || row < 0 || column >= m_width || row >= m_height) return;
    uint8_t& cell = m_cells[size_t(column) + size_t(row) * size_t(m_width)];
    cell = cell ? 0 : layerValue;
    // The path map has its own form of the cells, so it is built again for the search to see the
    // edit.
    rebuildPathMap();
    m_texels[size_t(column) + size_t(row) * size_t(m_width)] = cell ? m_blockedColour : m_zeroColour;
    // The revision rises with every change of the texels, here and in writeTexels, so a reader can
    // tell that its picture is old.
    ++m_revision;
}

// Writes the cells as they are, 0 or layerValue, which load accepts again. A layer without a file
// name is not saved.
bool CPassabilityMap::save() const
{
    if (fileName.empty()) return false;
    const std::vector<uint8_t> bytes = slfiles::writeByteGrid({m_width, m_height, m_cells});
    return plat::writeFile(fileName, bytes.data(), bytes.size());
}

// A cell outside the grid counts as not blocked, so a caller for whom that matters must check the
// range first, as findPath does.
bool CPassabilityMap::isCellBlocked(int column, int row) const
{
    if (column < 0 || row < 0 || column >= m_width || row >= m_height) return false;
    return m_cells[size_t(column) + size_t(row) * size_t(m_width)] == layerValue;
}

// Must run after every change of m_cells. It returns false for an empty grid or when the path map
// cannot be built.
bool CPassabilityMap::rebuildPathMap()
{
    AI::Path::PathMapOrigin origin;
    // Without a loaded height map the path map's cells are 1 by 1.
    origin.cellWidth = m_heights && m_heights->isLoaded() ? m_heights->getCellWidth() : 1.0f;
    origin.cellDepth = m_heights && m_heights->isLoaded() ? m_heights->getCellDepth() : 1.0f;
    origin.iterationLimit = kPathMapIterationLimit;
    // Blocked cells become the value the path map blocks for the strategic request.
    std::vector<uint8_t> values(m_cells.size());
    for (size_t i = 0; i < m_cells.size(); ++i) values[i] = m_cells[i] ? kBlockedValue : 0;
    if (m_width <= 0 || m_height <= 0 || !m_pathMap->init(origin, values.data(), m_width, m_height, 1)) return false;
    // Building the path map drops its hooks; the layer's own goes back on.
    if (m_hook) m_pathMap->addSubscriber(m_hook.get(), false);
    return true;
}

// The path map holds the raw pointer, so the old hook is taken off before the assignment destroys
// it. Null leaves the layer without a hook.
void CPassabilityMap::setHook(std::unique_ptr<AI::Path::PFNodeSubscriber> hook)
{
    if (m_hook) m_pathMap->removeSubscriber(m_hook.get());
    m_hook = std::move(hook);
    if (m_hook) m_pathMap->addSubscriber(m_hook.get(), false);
}

// Repaints the whole picture, one texel per cell in the same row order as m_cells.
void CPassabilityMap::writeTexels()
{
    ++m_revision;
    m_texels.resize(m_cells.size());
    for (size_t i = 0; i < m_cells.size(); ++i) m_texels[i] = m_cells[i] ? m_blockedColour : m_zeroColour;
}

// --- the territory hooks ----------------------------------------------------------------------

int SLPFSubscriber::ownerAt(const AI::Path::CPathFindMap& map, const AI::Path::PFNode& node) const
{
    const SLZoneMap* zones = SLZoneMap::getInstance();
    // The result −1 means that no zone map exists or that the cell lies in no city's zone; the
    // callers treat any negative owner as nobody's territory.
    if (!zones) return -1;
    const int index = map.getIndex(&node);
    // Nodes are numbered row by row: with width 256, index 515 is column 3, row 2. With cells of
    // 10 by 10 its centre is (35, 0, −25).
    const int column = index % map.getWidth(), row = index / map.getWidth();
    // Cells counted from the origin: the grid's north-west corner lies there (init makes sure).
    const Vector3 centre((float(column) + 0.5f) * map.getCellWidth(), 0, -(float(row) + 0.5f) * map.getCellDepth());
    const int city = zones->getCityId(centre);
    return city < 0 ? -1 : SLCityFace::get().getCityOwner(city);
}

// The path map asks this during a search. The unit plays no part: the answer depends on the owner
// of the territory and the layer.
bool SLPFSubscriber::passable(const AI::Path::CPathFindMap& map, const AI::Path::PFNode& node, const AI::Path::CPathFindUnit&)
{
    return allowedFor(ownerAt(map, node));
}

bool SLPFSubscriber::allowedFor(int owner) const
{
    // Territory without an owner is open at sea and closed on land.
    if (owner < 0) return m_layer == CStrategicPassabilityMap::Sea;
    return m_rules.getRule(owner).allowed;
}

// Applies the territory rules alone; whether the cell itself is blocked is a separate question for
// isCellBlocked. A cell without a node is not enterable.
bool SLPFSubscriber::enterable(const AI::Path::CPathFindMap& map, int column, int row) const
{
    const AI::Path::PFNode* node = map.getNode(column, row);
    return node && allowedFor(ownerAt(map, *node));
}

// The extra cost makes a search prefer other ground without forbidding this one; forbidding is
// left to `passable`.
int SLPFSubscriber::cost(const AI::Path::CPathFindMap& map, const AI::Path::PFNode& node, const AI::Path::CPathFindUnit&)
{
    const int owner = ownerAt(map, node);
    if (owner < 0) return m_layer == CStrategicPassabilityMap::Sea ? 0 : kLandOutsideZoneCost;
    return m_rules.getRule(owner).extraCost;
}

// --- both layers --------------------------------------------------------------------------------

CStrategicPassabilityMap::CStrategicPassabilityMap() { resetRules(0, true); }

CStrategicPassabilityMap::~CStrategicPassabilityMap() = default;

// Sets up both layers, each from its file or, failing that, from the heights, and then puts the
// territory hook on it. False means that the corners were refused and the layers were not touched.
bool CStrategicPassabilityMap::init(const CStrategicHeightMap* heights, const std::string& landFile,
                                    const std::string& seaFile, const Vector3& minCorner, const Vector3& maxCorner, float value)
{
    m_value = value;
    m_min = minCorner;
    m_max = maxCorner;
    // The area must run east and south from the origin, for example x from 0 to 2560 and z from
    // −2560 to 0, because ownerAt counts cells from there. The negated comparisons also refuse
    // corners that are not numbers.
    if (minCorner.x != 0.0f || maxCorner.z != 0.0f || !(maxCorner.x > minCorner.x) || !(maxCorner.z > minCorner.z)) {
        OCC::LogStream::writeLine("ERROR", "CStrategicPassabilityMap::init: the grid runs from (" + std::to_string(minCorner.x) + ", " +
                                    std::to_string(minCorner.z) + ") to (" + std::to_string(maxCorner.x) + ", " +
                                    std::to_string(maxCorner.z) +
                                    "); its north-west corner must lie at the origin, so no layer is made");
        return false;
    }
    // A derived layer takes the height map's grid, so its cells and its path map's agree.
    const int derivedWidth = heights && heights->isLoaded() ? heights->getColumns() : 256;
    const int derivedHeight = heights && heights->isLoaded() ? heights->getRows() : 256;
    const struct {
        CPassabilityMap& layer;
        const std::string& file;
        uint32_t zero, blocked;
        uint8_t landValue;
        int number;
    } layers[] = {{m_sea, seaFile, kSeaZeroColour, kSeaBlockedColour, 1, Sea},
                  {m_land, landFile, kLandZeroColour, kLandBlockedColour, 0, Land}};
    for (const auto& l : layers) {
        std::string why;
        if (!l.layer.load(heights, l.file, CPassabilityMap::kBlockedValue, l.zero, l.blocked, &why)) {
            OCC::LogStream::writeLine("WARNING", "CStrategicPassabilityMap::init: the " + std::string(l.number == Sea ? "sea" : "land") +
                                          " layer \"" + l.file + "\" " + why + "; it is derived from the heights");
            // create gives the grid its size and fillFromHeights then fills it, using the
            // layerValue that the failed load has already stored.
            l.layer.create(heights, derivedWidth, derivedHeight, l.zero, l.blocked);
            l.layer.fillFromHeights(heights, minCorner, maxCorner, l.landValue);
        }
        // Set after the cells are ready; later rebuilds put the same hook back on. It asks this
        // object for the rules during the search, so setRule takes effect without a rebuild.
        l.layer.setHook(std::make_unique<SLPFSubscriber>(*this, l.number));
    }
    // The land layer's grid gives the cell size that worldToCell and toggleCellAt use for both
    // layers, so the sea layer needs the same number of columns and rows.
    m_gridWidth = m_land.getWidth();
    m_gridHeight = m_land.getHeight();
    m_cellWidth = std::fabs(maxCorner.x - minCorner.x) / float(m_gridWidth);
    m_cellDepth = std::fabs(maxCorner.z - minCorner.z) / float(m_gridHeight);
    return true;
}

// Each axis is judged by itself: one outside the grid stays −1 while the other may be valid, so
// callers check both.
void CStrategicPassabilityMap::worldToCell(int layerNumber, const Vector3& p, int& column, int& row) const
{
    column = row = -1;
    if (layerNumber != Sea && layerNumber != Land) return;
    const CPassabilityMap& l = layer(layerNumber);
    if (l.getWidth() <= 0 || !(m_cellWidth > 0.0f) || !(m_cellDepth > 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.z)) return;
    // With cells 10 wide and m_min.x 0, x = 25 gives column 2 and x = −12 gives −1, outside. x =
    // −4 is truncated to 0 and still counts as column 0. The range is checked on the floats, so a
    // far point cannot overflow the conversion to int.
    const float c = std::trunc((p.x - m_min.x) / m_cellWidth), r = std::trunc((m_max.z - p.z) / m_cellDepth);
    if (c >= 0 && c < float(l.getWidth())) column = int(c);
    if (r >= 0 && r < float(l.getHeight())) row = int(r);
}

// Appends a route to `out`, without the start and ending exactly at `to`. On failure `out` is left
// as it was.
bool CStrategicPassabilityMap::findPath(int layerNumber, const CStrategicHeightMap* heights, const Vector3& from,
                                        const Vector3& to, std::vector<Vector3>& out)
{
    if (layerNumber != Sea && layerNumber != Land) return false;
    int c0, r0, c1, r1;
    worldToCell(layerNumber, from, c0, r0);
    worldToCell(layerNumber, to, c1, r1);
    if (c0 < 0 || r0 < 0 || c1 < 0 || r1 < 0) return false;
    // No search is needed within one cell: true with nothing appended, so a caller must be ready
    // for an empty route.
    if (c0 == c1 && r0 == r1) return true;
    CPassabilityMap& l = layer(layerNumber);
    // Checked before the search, which would otherwise settle for another cell near the goal.
    if (l.isCellBlocked(c1, r1)) return false;
    // The search ends on a free cell near a goal it may not enter (and finds that cell by a random
    // walk): a route that ends at `to` must not be promised into land the territory rules forbid.
    const AI::Path::CPathFindMap& cells = l.pathMap();
    // A temporary hook answers by the same rules as the one the search uses.
    if (!SLPFSubscriber(*this, layerNumber).enterable(cells, c1, r1)) return false;
    // m_route is a work buffer that each search overwrites; the result is what goes into `out`.
    m_route.clear();
    const AI::Path::CPathFindUnit request = strategicRequest();
    if (l.pathMap().find(request, from, to, m_route, true) != AI::Path::FIND_OK || m_route.empty()) return false;
    // Copied by value, so the ground height is set on the copy. A point without a known height
    // gets 0.
    for (Vector3 point : m_route) {
        float h = 0.0f;
        if (heights) heights->getHeightAt(point, h);
        point.y = h;
        out.push_back(point);
    }
    // The last point found is replaced by the exact goal, with the caller's own height.
    out.back() = to;
    return true;
}

// Any number other than Sea or Land means that no layer is shown, which also turns off editing
// through toggleCellAt.
void CStrategicPassabilityMap::setShownLayer(int layerNumber)
{
    m_shownLayer = layerNumber == Sea || layerNumber == Land ? layerNumber : None;
    // Showing a layer is how a developer edits it: the file is written so the edits keep.
    if (m_shownLayer != None) layer(m_shownLayer).save();
    if (m_view) m_view->setDrawing(isDrawing());
}

// A new view gets the current state at once, not at the next change of layer. The pointer is kept
// for later calls, so it must be replaced or set to null before the view is destroyed.
void CStrategicPassabilityMap::setView(SLPassabilityView* view)
{
    m_view = view;
    if (m_view) m_view->setDrawing(isDrawing());
}

// Edits the shown layer at a point on the map; nothing happens while no layer is shown or the
// point is outside the area.
void CStrategicPassabilityMap::toggleCellAt(const Vector3& p)
{
    if (m_shownLayer == None) return;
    if (p.x < m_min.x || p.x > m_max.x || p.z < m_min.z || p.z > m_max.z || !(m_cellWidth > 0.0f)) return;
    const int column = int((p.x - m_min.x) / m_cellWidth), row = int((m_max.z - p.z) / m_cellDepth);
    // A point exactly on the eastern or southern edge passes the test above but falls one cell
    // past the grid: x = 2560 with cells 10 wide gives column 256 of 256.
    if (column < 0 || row < 0 || column >= m_gridWidth || row >= m_gridHeight) return;
    layer(m_shownLayer).toggleCell(column, row);
}

// A player without an entry gets the default rule, so a query never fails.
SLTerritoryRule CStrategicPassabilityMap::getRule(int playerId) const
{
    if (playerId < 0 || size_t(playerId) >= m_rules.size()) return {};
    return m_rules[size_t(playerId)];
}

void CStrategicPassabilityMap::setRule(int playerId, int extraCost, bool allowed)
{
    // The upper limit bounds how far one call can grow the table.
    if (playerId < 0 || playerId > 1023) return;
    // Players skipped by the growth get default rules: with two entries, setting player 5 makes
    // six, and players 2 to 4 hold defaults.
    if (size_t(playerId) >= m_rules.size()) m_rules.resize(size_t(playerId) + 1);
    m_rules[size_t(playerId)] = {allowed, extraCost};
}

// Gives every current player the same rule and drops entries beyond the player count. Players who
// join later have the default rule until setRule or another reset.
void CStrategicPassabilityMap::resetRules(int extraCost, bool allowed)
{
    // A negative count becomes 0 here, since converting it to size_t would ask for an enormous
    // table.
    m_rules.assign(size_t(std::max(0, SLPlayersFace::get().getPlayerCount())), SLTerritoryRule{allowed, extraCost});
    for (SLTerritoryRule& rule : m_rules) rule = {allowed, extraCost};
}
