/** @file UserPathTilesTest.cpp Hand-made path map changes: their effects, their record, and the map file's element. */
#include "core/attr/XmlParsing.h"
#include "tacticai/path/TacticPassabilityMap.h"

#include "PathTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

using namespace pathtest;

namespace {

// Flat 16 × 16 tile land at height 100 with a path map built on it, the common start of most tests
// here. The land is declared before the holder, so it is constructed before the holder is given
// its address and destroyed after it.
struct TileMap {
    TestLandscape land{16, 16, 100};
    CTacticPassabilityMap holder;
    TileMap()
    {
        holder.setLandscape(&land);
        holder.build();
    }
    // Dereferences the holder's grid without a check; this relies on the constructor having called
    // build().
    CPathFindMap& map() { return *holder.getMap(); }
    // Snapshot of the whole grid, all three layers of every cell. Comparing two snapshots also
    // shows changes outside the cells a test aimed at.
    std::vector<uint32_t> words()
    {
        std::vector<uint32_t> all;
        for (int r = 0; r < map().getHeight(); ++r)
            for (int c = 0; c < map().getWidth(); ++c)
                for (int layer = 0; layer < 3; ++layer) all.push_back(map().getWord(c, r, layer));
        return all;
    }
};

// Copies the record so that tests can index it; the copy does not follow later changes to the
// holder.
std::vector<UserPathTile> record(const CTacticPassabilityMap& holder)
{
    return {holder.getUserTiles().begin(), holder.getUserTiles().end()};
}

/// The centre of a square of side n cells that covers exactly the cells c .. c + n − 1 and r .. r + n − 1.
Vector3 squareAt(int c, int r, int n)
{
    // Rows grow toward negative z. The extra 4 keeps the edges off the cell borders: with 16 units
    // to a cell, squareAt(4, 4, 2) is (84, 0, −84), and a side of 32 spans x 68 to 100. Cells 4
    // and 5 are taken, while cell 6, which begins at 96, is not.
    return Vector3(kCell * c + 8.0f * n + 4, 0, -(kCell * r + 8.0f * n + 4));
}

}  // namespace

TEST(UserPathTiles, ABlockAndAnUnblockOfTheSameCellsCancelOut)
{
    TileMap m;
    const std::vector<uint32_t> before = m.words();
    // The result is true here, where tiles enter the record. The unblock below only takes them out
    // again and gives false.
    EXPECT_TRUE(m.holder.addUserTiles(squareAt(4, 4, 2), 2 * kCell, 0, UserPathTile::Block));
    EXPECT_EQ(m.map().getWord(4, 4, 0), Word::Blocked);
    EXPECT_EQ(m.map().getWord(5, 5, 0), Word::Blocked);
    EXPECT_EQ(m.map().getWord(6, 6, 0), 0u);
    EXPECT_EQ(m.map().getWord(4, 4, 1), 0u);
    EXPECT_EQ(record(m.holder).size(), 4u);
    EXPECT_FALSE(m.holder.addUserTiles(squareAt(4, 4, 2), 2 * kCell, 0, UserPathTile::Unblock));
    // The whole grid must match, not just the four cells, and the record must hold neither the
    // blocks nor the unblocks.
    EXPECT_EQ(m.words(), before);
    EXPECT_TRUE(record(m.holder).empty());
}

TEST(UserPathTiles, TheLastSlopeOfACellIsTheOneRecorded)
{
    TileMap m;
    m.holder.addUserTiles(squareAt(2, 2, 1), kCell, 1, 5);
    m.holder.addUserTiles(squareAt(2, 2, 1), kCell, 1, 6);
    const std::vector<UserPathTile> tiles = record(m.holder);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].type, 6);
    EXPECT_EQ(tiles[0].layer, 1);
    EXPECT_EQ(std::make_pair(tiles[0].column, tiles[0].row), std::make_pair(2, 2));
    // Compares the whole word, so no other bit may be left over from type 5.
    EXPECT_EQ(m.map().getWord(2, 2, 1), Word::SlopeMedium);
    EXPECT_FALSE(m.holder.addUserTiles(squareAt(2, 2, 1), kCell, 1, 6));  // already recorded
    EXPECT_EQ(record(m.holder).size(), 1u);
}

TEST(UserPathTiles, AFordOpensWaterOnEveryLayerUntilItIsClosedAgain)
{
    TestLandscape land(16, 16, 54);
    // The water has to run through every column, otherwise the soldier could walk round it and the
    // first search would succeed without a ford.
    for (int c = 0; c < 16; ++c) land.setTileHeight(c, 8, 47);  // water across rows 15 .. 18, gentle banks
    CTacticPassabilityMap holder;
    holder.setLandscape(&land);
    holder.build();
    CPathFindUnit soldier;
    initPathRequest(soldier, PathUnitKind::Soldier);
    TestHost host;
    Route route;
    // Both ends are in column 8, on either side of the water, so the straight way between them
    // runs through the ford laid below.
    const Vector3 north = cellCentre(8, 4), south = cellCentre(8, 28);
    EXPECT_FALSE(holder.findRoute(soldier, north, south, route));
    // The script's ford: open on every layer, then unblock.
    const Vector3 ford = cellCentre(8, 17);
    for (int layer = 0; layer < 3; ++layer) {
        holder.addUserTiles(ford, 12 * kCell, layer, UserPathTile::Open);
        holder.addUserTiles(ford, 12 * kCell, layer, UserPathTile::Unblock);
    }
    // The mask picks out two bits: User must be set and Blocked must not. Other bits of the word
    // are ignored.
    EXPECT_EQ(holder.getMap()->getWord(8, 16, 2) & (Word::User | Word::Blocked), Word::User);
    EXPECT_TRUE(holder.findRoute(soldier, north, south, route));
    // Rebuilds keep it.
    holder.rebuild();
    EXPECT_TRUE(holder.findRoute(soldier, north, south, route));
    // The script closes it again: close the opening, then block.
    for (int layer = 0; layer < 3; ++layer) holder.addUserTiles(ford, 12 * kCell, layer, UserPathTile::CloseOpening);
    for (int layer = 0; layer < 3; ++layer) holder.addUserTiles(ford, 12 * kCell, layer, UserPathTile::Block);
    EXPECT_EQ(holder.getMap()->getWord(8, 16, 0) & Word::User, 0u);
    EXPECT_FALSE(holder.findRoute(soldier, north, south, route));
    // Closing must take the openings out of the record as well as out of the grid. One left behind
    // could open the water again at the rebuild below.
    for (const UserPathTile& t : holder.getUserTiles()) EXPECT_NE(t.type, UserPathTile::Open);
    holder.rebuild();
    EXPECT_FALSE(holder.findRoute(soldier, north, south, route));
}

TEST(UserPathTiles, ClearEmptiesOneLayerAndUnknownTypesDoNothing)
{
    TileMap m;
    // Writes straight to the grid and so bypasses the record. Every layer starts non-zero, which
    // shows that Clear touches layer 2 alone, and the record still starts empty for the count at
    // the end.
    for (int layer = 0; layer < 3; ++layer) m.map().setBits(3, 3, 0xFFFFFFFFu, 0x12345, layer);
    EXPECT_TRUE(m.holder.addUserTiles(squareAt(3, 3, 1), kCell, 2, UserPathTile::Clear));
    EXPECT_EQ(m.map().getWord(3, 3, 2), 0u);
    EXPECT_EQ(m.map().getWord(3, 3, 0), 0x12345u);
    // The same Clear is already recorded, so nothing new is added.
    EXPECT_FALSE(m.holder.addUserTiles(squareAt(3, 3, 1), kCell, 2, UserPathTile::Clear));
    const std::vector<uint32_t> before = m.words();
    for (int type : {9, 100, -1}) EXPECT_FALSE(m.holder.addUserTiles(squareAt(3, 3, 4), 4 * kCell, 0, type));
    EXPECT_EQ(m.words(), before);
    // The one entry is the Clear from above; the unknown types added none.
    EXPECT_EQ(record(m.holder).size(), 1u);
}

TEST(UserPathTiles, SquaresLeaveTheGridsLastColumnAndRowAlone)
{
    TileMap m;
    // The land is square, so this one index serves for both the last column and the last row.
    const int last = m.map().getWidth() - 1;
    // The square is centred on the corner cell and reaches three cells inward as well as past the
    // edge. Only its part short of the last column and row may be blocked.
    m.holder.addUserTiles(cellCentre(last, last), 6 * kCell, 0, UserPathTile::Block);
    EXPECT_EQ(m.map().getWord(last - 1, last - 1, 0), Word::Blocked);
    EXPECT_EQ(m.map().getWord(last - 3, last - 1, 0), Word::Blocked);
    for (int i = 0; i <= last; ++i) {
        EXPECT_EQ(m.map().getWord(last, i, 0), 0u);
        EXPECT_EQ(m.map().getWord(i, last, 0), 0u);
    }
    // Smaller than a cell, or wholly off the grid: nothing.
    const std::vector<uint32_t> before = m.words();
    EXPECT_FALSE(m.holder.addUserTiles(cellCentre(3, 3), kCell / 4, 0, UserPathTile::Block));
    EXPECT_FALSE(m.holder.addUserTiles(Vector3(-1000, 0, 1000), 5 * kCell, 0, UserPathTile::Block));
    // Layers run from 0 to 2, so layer 3 is refused although the square itself lies on the grid.
    EXPECT_FALSE(m.holder.addUserTiles(cellCentre(3, 3), 4 * kCell, 3, UserPathTile::Block));
    EXPECT_EQ(m.words(), before);
}

TEST(UserPathTiles, TheRecordIsSavedRelativeToTheSavedAreaAndLoadedAsItStands)
{
    TileMap m;
    m.holder.addUserTiles(squareAt(10, 12, 1), kCell, 0, UserPathTile::Block);  // cell (10, 12)
    m.holder.addUserTiles(squareAt(1, 1, 1), kCell, 2, 7);                     // cell (1, 1): outside the saved area
    m.holder.addUserTiles(squareAt(20, 8, 1), kCell, 1, UserPathTile::Open);   // cell (20, 8)
    // The saved area starts at tile (2, 3) and covers world x 64 .. 480, z −96 .. −480.
    m.land.setSavedArea(2, 3, 64, -96, 480, -480);
    TiXmlElement saved("UserPathTiles");
    m.holder.saveUserTiles(saved);
    std::vector<std::array<int, 4>> written;
    for (const TiXmlElement* t = saved.FirstChildElement("Tile"); t; t = t->NextSiblingElement("Tile")) {
        // Starts at zero because QueryIntAttribute leaves its target unchanged when the attribute
        // is missing.
        std::array<int, 4> v{};
        t->QueryIntAttribute("layer", &v[0]);
        t->QueryIntAttribute("type", &v[1]);
        t->QueryIntAttribute("x", &v[2]);
        t->QueryIntAttribute("y", &v[3]);
        written.push_back(v);
    }
    // Each entry is layer, type, x, y. There are two cells to a tile, so the saved area begins at
    // cell (4, 6): (10, 12) becomes (6, 6) and (20, 8) becomes (16, 2). Cell (1, 1) lies before
    // that origin and is not written.
    const std::vector<std::array<int, 4>> expected = {{0, 2, 6, 6}, {1, 0, 16, 2}};
    EXPECT_EQ(written, expected);

    // This holder has no landscape and no grid: loading needs neither, since it only fills the
    // record. The saved origin is not added back, so the cells stay (6, 6) and (16, 2).
    CTacticPassabilityMap loaded;
    loaded.loadUserTiles(&saved, "cropped.xml");
    const std::vector<UserPathTile> tiles = record(loaded);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(std::make_tuple(tiles[0].layer, tiles[0].type, tiles[0].column, tiles[0].row), std::make_tuple(0, 2, 6, 6));
    EXPECT_EQ(std::make_tuple(tiles[1].layer, tiles[1].type, tiles[1].column, tiles[1].row), std::make_tuple(1, 0, 16, 2));
}

TEST(UserPathTiles, SaveLoadSaveGivesTheSameElement)
{
    TileMap m;
    m.holder.addUserTiles(squareAt(4, 5, 3), 3 * kCell, 0, UserPathTile::Block);
    m.holder.addUserTiles(squareAt(9, 2, 1), kCell, 1, 4);
    m.holder.addUserTiles(squareAt(7, 7, 2), 2 * kCell, 2, UserPathTile::Clear);
    TiXmlElement first("UserPathTiles");
    m.holder.saveUserTiles(first);
    TileMap other;
    other.holder.loadUserTiles(&first, "a.xml");
    TiXmlElement second("UserPathTiles");
    other.holder.saveUserTiles(second);
    // The elements are compared as printed text, so the order of the tiles and of their attributes
    // must match too.
    TiXmlPrinter a, b;
    first.Accept(&a);
    second.Accept(&b);
    EXPECT_EQ(std::string(a.CStr()), std::string(b.CStr()));
    // The loaded tiles take effect at the next rebuild.
    EXPECT_EQ(other.map().getWord(4, 5, 0), 0u);
    other.holder.rebuild();
    EXPECT_EQ(other.map().getWord(4, 5, 0), Word::Blocked);

    // An empty record writes an empty element, and loading it (or nothing) leaves the record empty.
    TileMap empty;
    TiXmlElement none("UserPathTiles");
    empty.holder.saveUserTiles(none);
    EXPECT_EQ(none.FirstChild(), nullptr);
    // The record still holds the tiles loaded above, so this shows that loading replaces the
    // record instead of adding to it. The null element below does the same to the record of m.
    other.holder.loadUserTiles(&none);
    EXPECT_TRUE(record(other.holder).empty());
    m.holder.loadUserTiles(nullptr);
    EXPECT_TRUE(record(m.holder).empty());
}

TEST(UserPathTiles, TilesFromAFileThatLieOffTheMapAreSkippedWithAWarning)
{
    // One good tile, four off the map (column −3, row 900000, layers 7 and −1), and one with no
    // layer or y and an x that is not a number. That last one falls back to zeros and blocks cell
    // (0, 0) on layer 0.
    const char* text =
        "<UserPathTiles>"
        "<Tile layer=\"0\" type=\"2\" x=\"5\" y=\"6\"/>"
        "<Tile layer=\"0\" type=\"2\" x=\"-3\" y=\"6\"/>"
        "<Tile layer=\"1\" type=\"8\" x=\"5\" y=\"900000\"/>"
        "<Tile layer=\"7\" type=\"2\" x=\"1\" y=\"1\"/>"
        "<Tile layer=\"-1\" type=\"8\" x=\"1\" y=\"1\"/>"
        "<Tile type=\"2\" x=\"two\"/>"
        "</UserPathTiles>";
    TiXmlDocument doc;
    std::string error;
    ASSERT_TRUE(core::parseXml(doc, text, &error)) << error;
    TileMap m;
    m.holder.loadUserTiles(doc.RootElement(), "Data\\TacticMaps\\Broken\\Broken.xml");
    // Loading keeps all six, even those off the map; they are sorted out only when the rebuild
    // applies them.
    EXPECT_EQ(record(m.holder).size(), 6u);
    // Created after the load, so the warning counted below comes from the rebuild.
    LogCapture log;
    m.holder.rebuild();
    // One warning covers all four skipped tiles and gives their number, instead of one warning for
    // each.
    EXPECT_EQ(log.count("WARNING"), 1u) << log.text();
    EXPECT_TRUE(log.contains("Broken.xml", "WARNING"));
    EXPECT_TRUE(log.contains("4 path tiles", "WARNING"));
    EXPECT_EQ(m.map().getWord(5, 6, 0), Word::Blocked);
    EXPECT_EQ(m.map().getWord(0, 0, 0), Word::Blocked);  // the tile whose attributes were missing or not numbers
    // Two tiles name cell (1, 1) with layers 7 and −1; neither may end up on a valid layer such as
    // this one.
    EXPECT_EQ(m.map().getWord(1, 1, 1), 0u);
    // They stay in the record, so the map saves what it loaded.
    TiXmlElement saved("UserPathTiles");
    m.holder.saveUserTiles(saved);
    int count = 0;
    for (const TiXmlElement* t = saved.FirstChildElement("Tile"); t; t = t->NextSiblingElement("Tile")) ++count;
    EXPECT_EQ(count, 6);
}
