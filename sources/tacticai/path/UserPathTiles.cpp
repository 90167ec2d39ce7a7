/** @file UserPathTiles.cpp Hand-made path map changes: applying them, keeping the record, saving it with the map. */
#include "tacticai/path/TacticPassabilityMap.h"

#include "core/diag/LogStream.h"
#include "tacticai/path/PathMapSources.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

using namespace AI::Path;

namespace {

/// The slope class a slope tile sets.
uint32_t slopeOfTile(int type)
{
    static constexpr uint32_t kSlopes[4] = {0, Word::SlopeGentle, Word::SlopeMedium, Word::SlopeSteep};
    // The index is the tile type counted from SlopeLevel, so type 6 gives index 2, the medium
    // class. Only types 4 to 7 fit the table; the case labels in applyUserTile keep others out.
    return kSlopes[type - UserPathTile::SlopeLevel];
}

// Turns a cell coordinate into an integer, rounding toward zero, so -0.5 becomes 0. NaN has no
// integer value and yields INT32_MIN, which addUserTiles then rejects as lying before the grid;
// the clamp keeps infinite and huge values within what the cast can hold.
int64_t truncTiles(double v)
{
    if (!(v == v)) return INT32_MIN;
    return static_cast<int64_t>(std::clamp(v, -1e9, 1e9));
}

}  // namespace

// Changes the map and answers whether the tile belongs in the record; inserting it is left to the
// caller. With record false the set is only read, because applyUserTiles is walking it at that
// moment. Callers must have checked the map, the layer and the cell.
bool CTacticPassabilityMap::applyUserTile(const UserPathTile& tile, bool record)
{
    CPathFindMap& map = *m_map;
    const int c = tile.column, r = tile.row;
    const uint32_t word = map.getWord(c, r, tile.layer);
    auto recorded = [&](const UserPathTile& t) { return m_userTiles.count(t) != 0; };
    auto withType = [&](int type) {
        UserPathTile t = tile;
        t.type = type;
        return t;
    };
    switch (tile.type) {
    case UserPathTile::Open:
        // The second-last pair is mask and value: both fields are selected but only the user bits
        // are given back, which clears the blocked field in the same write. The tile's own layer
        // matters only for its key in the record.
        for (int layer = 0; layer < CPathFindMap::kLayerCount; ++layer) map.setBits(c, r, Word::User | Word::Blocked, Word::User, layer);
        return !recorded(tile);
    case UserPathTile::CloseOpening:
        for (int layer = 0; layer < CPathFindMap::kLayerCount; ++layer) map.setBits(c, r, Word::User, 0, layer);
        if (record) m_userTiles.erase(withType(UserPathTile::Open));
        return false;
    case UserPathTile::Block:
    case UserPathTile::Unblock: {
        const bool block = tile.type == UserPathTile::Block;
        // Any nonzero value of the field counts as blocked, so the write is skipped when the cell
        // is already in the wanted state.
        if (block ? !(word & Word::Blocked) : (word & Word::Blocked) != 0)
            map.setBits(c, r, Word::Blocked, block ? Word::Blocked : 0, tile.layer);
        // A block and an unblock of the same cell cancel out in the record.
        const UserPathTile opposite = withType(block ? UserPathTile::Unblock : UserPathTile::Block);
        // With a Block on record, an Unblock of that cell erases it and answers false, so neither
        // of the two stays recorded.
        if (recorded(opposite)) {
            if (record) m_userTiles.erase(opposite);
            return false;
        }
        return true;
    }
    // Types 5 and 6 have no enumerators, hence the plain numbers for the whole slope range.
    case 4:
    case 5:
    case 6:
    case 7: {
        const uint32_t slope = slopeOfTile(tile.type);
        if ((word & Word::Slope) != slope) map.setBits(c, r, Word::Slope, slope, tile.layer);
        if (recorded(tile)) return false;
        // A cell keeps at most one slope type per layer when edited here. If type 5 is recorded
        // and 7 arrives, types 4 to 7 are erased and the caller then inserts 7.
        if (record)
            for (int type = UserPathTile::SlopeLevel; type <= UserPathTile::SlopeSteep; ++type) m_userTiles.erase(withType(type));
        return true;
    }
    case UserPathTile::Clear:
        map.setBits(c, r, 0xFFFFFFFFu, 0, tile.layer);
        return !recorded(tile);
    // Loading does not check the type, so an unknown number from a file can get this far; it
    // changes nothing.
    default:
        return false;
    }
}

bool CTacticPassabilityMap::addUserTiles(const Vector3& centre, float size, int layer, int type)
{
    if (!m_map || layer < 0 || layer >= CPathFindMap::kLayerCount) return false;
    const CPathFindMap& map = *m_map;
    const double h = size / 2.0, cw = map.getCellWidth(), cd = map.getCellDepth();
    // Rows grow as z falls, so the square's far edge in z gives the first row. With cells 50 wide,
    // a square of side 100 around x = 100 spans 1 to 3, and the loop takes columns 1 and 2.
    int64_t firstColumn = truncTiles((centre.x - h) / cw), endColumn = truncTiles((centre.x + h) / cw);
    int64_t firstRow = truncTiles(-(centre.z + h) / cd), endRow = truncTiles(-(centre.z - h) / cd);
    const int width = map.getWidth(), height = map.getHeight();
    // This must come before the clamping, which would otherwise pull a square that lies wholly
    // outside onto the border cells.
    if (endColumn < 0 || firstColumn >= width || endRow < 0 || firstRow >= height) return false;
    firstColumn = std::max<int64_t>(firstColumn, 0);
    firstRow = std::max<int64_t>(firstRow, 0);
    endRow = std::min<int64_t>(endRow, height - 1);
    // The square's far column and row are left out, and so are the grid's last column and row.
    endColumn = std::min<int64_t>(endColumn, width - 1);
    bool result = false;
    for (int64_t r = firstRow; r < endRow; ++r)
        for (int64_t c = firstColumn; c < endColumn; ++c) {
            UserPathTile tile;
            tile.column = static_cast<int>(c);
            tile.row = static_cast<int>(r);
            tile.type = type;
            tile.layer = layer;
            result = applyUserTile(tile, true);
            // The insertion has to follow applyUserTile: a slope tile already in the set would be
            // taken for an old record, and the cell's other slope types would not be erased.
            if (result) m_userTiles.insert(tile);
        }
    return result;
}

// Replays the record in the set's order, by layer and then type, not in the order the changes were
// made. The answers of applyUserTile are ignored, since the tiles are already recorded.
void CTacticPassabilityMap::applyUserTiles()
{
    if (!m_map) return;
    int skipped = 0;
    for (const UserPathTile& tile : m_userTiles) {
        // Recorded tiles come from map files: a tile off this map, or of a layer it has not, changes nothing.
        if (!m_map->getNode(tile.column, tile.row) || tile.layer < 0 || tile.layer >= CPathFindMap::kLayerCount) {
            ++skipped;
            continue;
        }
        applyUserTile(tile, false);
    }
    if (skipped) {
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CTacticPassabilityMap::applyUserTiles: \"" << m_userTilesFile << "\": " << skipped
            << " path tiles lie outside the " << m_map->getWidth() << " x " << m_map->getHeight()
            << " path map or name no layer 0 to 2; they are skipped";
        OCC::LogStream::endl(log);
    }
}

void CTacticPassabilityMap::saveUserTiles(TiXmlElement& element) const
{
    int firstColumn = 0, firstRow = 0;
    if (m_landscape) m_landscape->getSavedAreaFirstTile(firstColumn, firstRow);
    // Without a map the cell size comes from the landscape, half a tile; the final 1 is only a
    // filler, as the point is tested against a landscape alone.
    const float cw = m_map ? m_map->getCellWidth() : (m_landscape ? m_landscape->getTileSize() / 2 : 1);
    const float cd = m_map ? m_map->getCellDepth() : cw;
    for (const UserPathTile& tile : m_userTiles) {
        const Vector3 point(static_cast<float>(tile.column) * cw, 0, -static_cast<float>(tile.row) * cd);
        if (m_landscape && !m_landscape->isInsideSaveBounds(point)) continue;
        TiXmlElement child("Tile");
        child.SetAttribute("layer", tile.layer);
        child.SetAttribute("type", tile.type);
        // The saved map starts at the saved area's first tile: two cells to a tile.
        auto shifted = [](int cell, int firstTile) {
            // Column 25 with a saved area starting at tile 10 is written as 25 - 20 = 5. The
            // subtraction is done in 64 bits so that extreme recorded values cannot overflow
            // before the clamp.
            return static_cast<int>(std::clamp<int64_t>(int64_t(cell) - 2 * int64_t(firstTile), INT32_MIN, INT32_MAX));
        };
        child.SetAttribute("x", shifted(tile.column, firstColumn));
        child.SetAttribute("y", shifted(tile.row, firstRow));
        element.InsertEndChild(child);
    }
}

void CTacticPassabilityMap::loadUserTiles(const TiXmlElement* element, const std::string& fileName)
{
    m_userTiles.clear();
    m_userTilesFile = fileName;
    if (!element) return;
    for (const TiXmlElement* child = element->FirstChildElement("Tile"); child; child = child->NextSiblingElement("Tile")) {
        UserPathTile tile;
        auto read = [&](const char* name) {
            int v = 0;
            // A missing or non-integer attribute reads as 0, so a child without a type becomes an
            // Open tile. Ranges are left to applyUserTiles, and equal tiles collapse in the set.
            return child->QueryIntAttribute(name, &v) == TIXML_SUCCESS ? v : 0;
        };
        tile.layer = read("layer");
        tile.type = read("type");
        tile.column = read("x");
        tile.row = read("y");
        m_userTiles.insert(tile);
    }
}

// Only the record is emptied; cells already changed on the map stay as they are.
void CTacticPassabilityMap::clearUserTiles()
{
    m_userTiles.clear();
}
