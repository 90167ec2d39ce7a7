/** @file PathMapBuildTest.cpp The path map built from the landscape and the map's objects, and kept current as they change. */
#include "tacticai/path/PathCVars.h"
#include "tacticai/path/TacticPassabilityMap.h"

#include "PathTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace pathtest;

namespace {

// Flattens the map row by row, with a cell's three layers side by side. The order is fixed, so
// snapshots of two maps of the same size are equal only when every bit of every layer agrees.
std::vector<uint32_t> snapshot(const CPathFindMap& map)
{
    std::vector<uint32_t> words;
    for (int r = 0; r < map.getHeight(); ++r)
        for (int c = 0; c < map.getWidth(); ++c)
            for (int layer = 0; layer < 3; ++layer) words.push_back(map.getWord(c, r, layer));
    return words;
}

/// The cells of a layer whose word has any bit of the field, as a set of (column, row).
std::set<std::pair<int, int>> cellsWith(const CPathFindMap& map, int layer, uint32_t field)
{
    std::set<std::pair<int, int>> cells;
    for (int r = 0; r < map.getHeight(); ++r)
        for (int c = 0; c < map.getWidth(); ++c)
            if (map.getWord(c, r, layer) & field) cells.insert({c, r});
    return cells;
}

// Both corners are included: square(13, 13, 16, 16) is 4 × 4 = 16 cells. Comparing a whole set
// with it also catches marks outside the square.
std::set<std::pair<int, int>> square(int c0, int r0, int c1, int r1)
{
    std::set<std::pair<int, int>> cells;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) cells.insert({c, r});
    return cells;
}

/// A battle map of 16 × 16 tiles (32 × 32 cells) at height 100 with its holder.
struct BattleMap {
    // Land and sources are declared before the holder, which is given their addresses, so they
    // outlive it. For the same reason a BattleMap must stay where it was made.
    TestLandscape land{16, 16, 100};
    TestSources sources;
    CTacticPassabilityMap holder;
    // Does not build: a test shapes the land and fills the sources first, then calls
    // holder.build() itself.
    BattleMap()
    {
        holder.setLandscape(&land);
        holder.setSources(&sources);
    }
    // Dereferences without a check, so call it only after a build that gave a map.
    CPathFindMap& map() { return *holder.getMap(); }
};

}  // namespace

TEST(PathMapBuild, LevelGroundAboveTheWaterLeavesEveryWordZero)
{
    BattleMap m;
    m.holder.build();
    ASSERT_TRUE(m.holder.isBuilt());
    // Ends the test here if there is no map, since m.map() below would dereference null.
    ASSERT_NE(m.holder.getMap(), nullptr);
    EXPECT_EQ(m.map().getWidth(), 32);
    EXPECT_EQ(m.map().getHeight(), 32);
    EXPECT_EQ(m.map().getCellWidth(), kCell);
    for (uint32_t w : snapshot(m.map())) ASSERT_EQ(w, 0u);
}

TEST(PathMapBuild, LowGroundClosesItsCellsAndARingThatWiderLayersSeeFarther)
{
    BattleMap m;
    m.land.setTileHeight(7, 7, 40);  // cells 14 and 15 in both directions
    m.holder.build();
    // The low tile's cells are 14 and 15. Layer 0 closes one cell more on each side (13 .. 16),
    // layer 1 two and layer 2 three.
    EXPECT_EQ(cellsWith(m.map(), 0, Word::Blocked), square(13, 13, 16, 16));
    EXPECT_EQ(cellsWith(m.map(), 1, Word::Blocked), square(12, 12, 17, 17));
    EXPECT_EQ(cellsWith(m.map(), 2, Word::Blocked), square(11, 11, 18, 18));
    // The whole word is compared: a low cell carries Blocked alone, with no slope class beside it.
    EXPECT_EQ(m.map().getWord(14, 14, 0), Word::Blocked);
}

TEST(PathMapBuild, SlopeValuesFallIntoTheHigherClassAtEachThreshold)
{
    // The values sit in pairs on both sides of each threshold: 24 is still level and 25 gentle, 34
    // gentle and 35 medium, 54 medium and 55 steep.
    const struct { uint8_t value; uint32_t slope; } cases[] = {
        {0, 0}, {24, 0}, {25, Word::SlopeGentle}, {34, Word::SlopeGentle}, {35, Word::SlopeMedium},
        {54, Word::SlopeMedium}, {55, Word::SlopeSteep}, {99, Word::SlopeSteep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.value));
        CPathFindMap map;
        const uint8_t values[1] = {c.value};
        // A map of one cell, so no neighbour can add anything to its word.
        ASSERT_TRUE(map.init(PathMapOrigin{}, values, 1, 1, 1));
        EXPECT_EQ(map.getWord(0, 0, 0), c.slope);
        EXPECT_EQ(map.getWord(0, 0, 2), c.slope);
    }
}

TEST(PathMapBuild, TheValueGridMeasuresTheSteeperTriangleOfATile)
{
    // Tile (1, 1) rises by d along x: its slope is atan(d / 32), ×1.1 in degrees.
    const struct { float rise; int value; } cases[] = {{0, 0}, {32 * 0.2679492f, 16}, {32, 49}, {32 * 3.7320508f, 82}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rise);
        TestLandscape land(3, 3, 100);
        // Both corners on the tile's far side in x go up together, so the tile tilts evenly and
        // either of its triangles gives the same slope.
        land.setHeight(2, 1, 100 + c.rise);
        land.setHeight(2, 2, 100 + c.rise);
        std::vector<uint8_t> values;
        int width = 0, height = 0;
        ASSERT_TRUE(CTacticPassabilityMap::buildValueGrid(land, values, width, height));
        ASSERT_EQ(width, 6);
        // Tile (1, 1) owns columns and rows 2 and 3 of the grid, which is 6 wide; the index is
        // column + row × 6.
        for (int cell : {2 + 2 * 6, 3 + 2 * 6, 2 + 3 * 6, 3 + 3 * 6}) EXPECT_NEAR(values[cell], c.value, 1) << cell;
    }
}

TEST(PathMapBuild, CellsOutsideThePlayAreaAreSteepAndLowGroundWinsOverThem)
{
    TestLandscape land(8, 8, 100);
    // Tiles 2 .. 6 are cells 4 .. 13, so the values below change between columns 3 and 4 and again
    // between 13 and 14.
    land.setInner(4, 4);  // tiles 2 .. 6 count as inside (the last column and row one beyond the area)
    // This tile is columns 12 and 13, rows 6 and 7. Its ring of one cell reaches column 14, the
    // first one outside, where both rules claim the same cell.
    land.setTileHeight(6, 3, 40);
    std::vector<uint8_t> values;
    int width = 0, height = 0;
    ASSERT_TRUE(CTacticPassabilityMap::buildValueGrid(land, values, width, height));
    auto at = [&](int c, int r) { return values[static_cast<size_t>(r) * width + c]; };
    EXPECT_EQ(at(0, 0), 99);
    EXPECT_EQ(at(3, 8), 99);
    EXPECT_EQ(at(4, 8), 0);
    EXPECT_EQ(at(13, 10), 0);
    EXPECT_EQ(at(14, 10), 99);
    EXPECT_EQ(at(14, 6), 150);  // the ring of the low tile reaches into the outside
    EXPECT_EQ(at(12, 6), 150);
}

TEST(PathMapBuild, AMiscValueRaisesOnlyLayerZeroAndCountersStopAtTheirTop)
{
    CPathFindMap map;
    // Index 4 is the middle cell, (1, 1). The value 160 becomes a single count in the Misc field,
    // whose lowest bit is 0x10.
    const uint8_t values[9] = {0, 0, 0, 0, 160, 0, 0, 0, 0};
    ASSERT_TRUE(map.init(PathMapOrigin{}, values, 3, 3, 1));
    EXPECT_EQ(map.getWord(1, 1, 0), 0x10u);
    EXPECT_EQ(map.getWord(1, 1, 1), 0u);
    EXPECT_EQ(map.getWord(0, 0, 1), 0u);
    // Together with the count from init this makes 21 raises, more than the bits between 0x10 and
    // the house counter at 0x100 can hold. A counter that carried over would show up as a house.
    for (int i = 0; i < 20; ++i) map.raiseCounter(1, 1, Word::Misc, 0);
    EXPECT_EQ(map.getWord(1, 1, 0), Word::Misc);
    for (int i = 0; i < 20; ++i) map.raiseCounter(1, 1, Word::Houses, 0);
    EXPECT_EQ(map.getWord(1, 1, 0), Word::Misc | Word::Houses);  // the house counter never spills into the trench counter
    // Lowering more often than the counter holds stops at 0 and borrows nothing from the house
    // counter above it.
    for (int i = 0; i < 20; ++i) map.lowerCounter(1, 1, Word::Misc, 0);
    EXPECT_EQ(map.getWord(1, 1, 0), Word::Houses);
}

TEST(PathMapBuild, PointsMapToCellsByTruncationTowardZero)
{
    CPathFindMap map;
    std::vector<uint8_t> values(16, 0);
    ASSERT_TRUE(map.init(PathMapOrigin{}, values.data(), 4, 4, 1));
    // Cells are 1 wide here and rows grow toward −z. Truncation puts −0.5 into cell 0, while −1.0
    // is outside, as is the far edge at 4.0. NaN and 1e30 have to be refused before any conversion
    // to int, which is undefined for them.
    const struct { Vector3 point; bool inside; int column, row; } cases[] = {
        {{-0.5f, 0, -0.5f}, true, 0, 0},   {{0.99f, 0, -1.0f}, true, 0, 1}, {{3.9f, 0, -3.9f}, true, 3, 3},
        {{4.0f, 0, -1.0f}, false, 0, 0},   {{-1.0f, 0, -1.0f}, false, 0, 0}, {{1.0f, 0, 0.5f}, true, 1, 0},
        {{1.0f, 0, 1.0f}, false, 0, 0},    {{NAN, 0, 0}, false, 0, 0},       {{1e30f, 0, 0}, false, 0, 0},
    };
    for (const auto& c : cases) {
        // No cell has the number −9, so an output left unwritten cannot pass for column or row 0.
        int column = -9, row = -9;
        EXPECT_EQ(map.pointToCell(c.point, column, row), c.inside) << c.point.x << "," << c.point.z;
        if (c.inside) {
            EXPECT_EQ(std::make_pair(column, row), std::make_pair(c.column, c.row)) << c.point.x << "," << c.point.z;
        }
    }
}

TEST(PathMapBuild, OverlappingHousesCountToThreeAndTrenchesHaveTheirOwnCounter)
{
    // Four houses meet at (128, −128): cell (8, 8) has a corner in each of them.
    BattleMap m;
    // Only the addresses matter, as the identities of the houses; the ints need no values.
    int owners[5];
    // At 16 to a cell, 100, 128 and 156 fall into cells 6, 8 and 9. The four boxes therefore share
    // column and row 8.
    const float a = 100, b = 128, c = 156;
    m.sources.addHouse(&owners[0], PathHouse::Habitation, Vector3(a, 0, -b), Vector3(b, 0, -a));
    m.sources.addHouse(&owners[1], PathHouse::Village, Vector3(b, 0, -b), Vector3(c, 0, -a));
    m.sources.addHouse(&owners[2], PathHouse::Culture, Vector3(a, 0, -c), Vector3(b, 0, -b));
    m.sources.addHouse(&owners[3], PathHouse::Industrial, Vector3(b, 0, -c), Vector3(c, 0, -b));
    // A house of kind Other goes into the trench counter instead. Its box covers cells 18 .. 20,
    // and the trench mark widens by one cell a side with each layer.
    m.sources.addHouse(&owners[4], PathHouse::Other, Vector3(300, 0, -332), Vector3(332, 0, -300));
    m.holder.build();
    const CPathFindMap& map = m.map();
    // Four houses meet a counter that stops at 3: both its bits are set, and the fourth does not
    // carry into 0x400, the lowest trench bit.
    EXPECT_EQ(map.getWord(8, 8, 0), Word::Houses);
    EXPECT_EQ(map.getWord(6, 6, 0), 0x100u);
    EXPECT_EQ(map.getWord(19, 19, 0), 0x400u);
    EXPECT_EQ(cellsWith(map, 0, Word::Trenches), square(18, 18, 20, 20));
    EXPECT_EQ(cellsWith(map, 1, Word::Trenches), square(17, 17, 21, 21));
    EXPECT_EQ(cellsWith(map, 2, Word::Trenches), square(16, 16, 22, 22));
    EXPECT_EQ(cellsWith(map, 0, Word::Houses), square(6, 6, 9, 9));
}

TEST(PathMapBuild, HousesWithoutABodyOrOutsideThePlayAreaAreNotPainted)
{
    BattleMap m;
    m.land.setInner(8, 8);  // tiles 4 .. 12 inside
    int a, b;
    m.sources.addHouse(&a, PathHouse::Habitation, Vector3(200, 0, -232), Vector3(232, 0, -200));
    // This house stands inside the play area, so the missing body alone has to keep it off the
    // map.
    m.sources.houses.back().hasBody = false;
    m.sources.addHouse(&b, PathHouse::Habitation, Vector3(40, 0, -72), Vector3(72, 0, -40));  // tile (1, 1)
    m.holder.build();
    EXPECT_TRUE(cellsWith(m.map(), 0, Word::Houses).empty());
}

TEST(PathMapBuild, BridgesOpenADeckBetweenClosedBanks)
{
    const struct { const char* type; bool wideDeck; bool any; } cases[] = {
        {"Stone_bridge", true, true}, {"Wood_bridge_small", false, true}, {"Rail_Embankment_2", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        BattleMap m;
        // A river across the map at rows 14 .. 17, spanned north-south by a bridge along column 15.
        for (int tc = 0; tc < 16; ++tc) m.land.setTileHeight(tc, 7, 20), m.land.setTileHeight(tc, 8, 20);
        // The list spans the deck from row 11 to row 20; the last two points are the bridge's
        // ends, at rows 6 and 25.
        TestBridge bridge(c.type, {cellCentre(15, 11), cellCentre(15, 20)}, cellCentre(15, 6), cellCentre(15, 25));
        m.sources.bridges.push_back(&bridge);
        m.holder.build();
        const CPathFindMap& map = m.map();
        // Cell (15, 16) lies in the river and stays closed unless a deck opens it. The small
        // wooden bridge opens layer 0 but not layer 2, and the embankment opens neither.
        EXPECT_EQ((map.getWord(15, 16, 0) & Word::BridgeDeck) != 0, c.any);
        EXPECT_EQ((map.getWord(15, 16, 0) & Word::Blocked) == 0, c.any);
        EXPECT_EQ((map.getWord(15, 16, 2) & Word::BridgeDeck) != 0, c.wideDeck);
        EXPECT_EQ((map.getWord(15, 16, 2) & Word::Blocked) == 0, c.wideDeck);
        // The banks: two cells to either side of the deck.
        EXPECT_EQ((map.getWord(13, 12, 0) & Word::Blocked) != 0, c.any);
        // Row 12 is beyond the river's closed cells on layer 0, rows 13 .. 18, so a closed cell
        // here can only come from the bridge.
        EXPECT_EQ((map.getWord(17, 12, 0) & Word::Blocked) != 0, c.any);
        EXPECT_EQ((map.getWord(15, 16, 0) & Word::Slope), 0u);
    }
}

TEST(PathMapBuild, ABrokenBridgeClosesItsDeck)
{
    BattleMap m;
    TestBridge bridge("Stone_bridge", {cellCentre(15, 11), cellCentre(15, 20)}, cellCentre(15, 6), cellCentre(15, 25));
    m.sources.bridges.push_back(&bridge);
    m.holder.build();
    // There is no river in this test and the deck starts open, so the Blocked bits found
    // afterwards come from closeBridge.
    ASSERT_EQ(m.map().getWord(15, 16, 0) & Word::Blocked, 0u);
    m.holder.closeBridge(bridge);
    for (int layer = 0; layer < 3; ++layer) EXPECT_EQ(m.map().getWord(15, 16, layer) & Word::Blocked, Word::Blocked) << layer;
    EXPECT_EQ(m.map().getWord(14, 16, 0) & Word::Blocked, Word::Blocked);
}

TEST(PathMapBuild, ABridgePieceRecordsItselfAndItsEnds)
{
    BattleMap m;
    int piece;
    TestBridge bridge("Stone_bridge", {cellCentre(15, 11), cellCentre(15, 20)}, cellCentre(15, 6), cellCentre(15, 25));
    // The piece's box covers column 15 from row 11 on. The bridge is not listed in sources.bridges
    // here: the map learns of it through the house's bridge pointer, which must be set before
    // build().
    m.sources.addHouse(&piece, PathHouse::Bridge, Vector3(15 * kCell, 0, -21 * kCell), Vector3(16 * kCell, 0, -11 * kCell));
    m.sources.houses.back().bridge = &bridge;
    m.holder.build();
    const CPathFindMap& map = m.map();
    EXPECT_EQ(map.getBridge(map.getNode(15, 15)), &bridge);
    // Row 6 is outside the piece's box; the cell knows the bridge because it is one of the
    // bridge's ends.
    EXPECT_EQ(map.getBridge(map.getNode(15, 6)), &bridge);
    EXPECT_TRUE(map.isBridgeEnd(map.getNode(15, 6)));
    EXPECT_TRUE(map.isBridgeEnd(map.getNode(15, 25)));
    EXPECT_FALSE(map.isBridgeEnd(map.getNode(15, 15)));
    // A piece of kind Bridge records the bridge without raising the house counter, which would
    // mark the way over it as a house.
    EXPECT_TRUE(cellsWith(map, 0, Word::Houses).empty());
}

TEST(PathMapBuild, UnitFootprintsComeAndGoInPairs)
{
    BattleMap m;
    m.holder.build();
    const std::vector<uint32_t> before = snapshot(m.map());
    // 200 / 16 = 12.5, so the point is in cell 12. A tank marks 2 cells to each side of it on
    // layer 0 and 4 on layer 2.
    const Vector3 at(200, 0, -200);
    m.holder.addTankFootprint(at);
    EXPECT_EQ(cellsWith(m.map(), 0, Word::Occupied), square(10, 10, 14, 14));
    EXPECT_EQ(cellsWith(m.map(), 2, Word::Occupied), square(8, 8, 16, 16));
    // Lifted at the same point where it was set, and before the gun's mark goes on, so that the
    // next set shows the gun alone.
    m.holder.removeTankFootprint(at);
    m.holder.addGunFootprint(at);
    EXPECT_EQ(cellsWith(m.map(), 1, Word::Occupied), square(10, 10, 14, 14));
    m.holder.removeGunFootprint(at);
    m.holder.addSoldierFootprint(at);
    EXPECT_EQ(cellsWith(m.map(), 0, Word::Occupied), square(12, 12, 12, 12));
    EXPECT_TRUE(cellsWith(m.map(), 1, Word::Occupied).empty());
    m.holder.removeSoldierFootprint(Vector3(0, 0, 0));  // no place yet: nothing to lift
    EXPECT_EQ(cellsWith(m.map(), 0, Word::Occupied).size(), 1u);
    m.holder.removeSoldierFootprint(at);
    // Compares all layers and all fields, so a remainder on a layer not looked at above would also
    // fail.
    EXPECT_EQ(snapshot(m.map()), before);
}

TEST(PathMapBuild, TreesAndMiscObjectsMarkTheirKindsOfCells)
{
    BattleMap m;
    int tree, crate, rock, fence, plank;
    m.sources.trees.push_back({&tree, Vector3(100, 0, -100)});
    PathMisc c;
    c.owner = &crate;
    c.position = Vector3(300, 0, -300);
    c.unpathType = "simmetric";
    // The square runs from 290 to 310 in each direction, which starts in cell 18.
    c.unpathRadius = 10;
    m.sources.miscs.push_back(c);
    PathMisc r;
    r.owner = &rock;
    r.unpathType = "collision";
    r.boxMin = Vector3(400, 0, -432);
    r.boxMax = Vector3(432, 0, -400);
    m.sources.miscs.push_back(r);
    // The box from 400 to 432 covers cells 25 .. 27. Column and row 24, checked on layer 2 below,
    // belong to the margin that the wider layer adds.
    m.sources.bodies.push_back({&rock, r.boxMin, r.boxMax});
    PathMisc f;
    f.owner = &fence;
    f.unpathType = "fence";
    // 64 long and centred at z = −408, the fence runs from −376 to −440, which is rows 23 .. 27.
    // Its x of 88 is column 5.
    f.modelLengthZ = 64;
    f.offset = 0;
    f.world = Matrix4::translation(Vector3(88, 0, -408));
    m.sources.miscs.push_back(f);
    // A copy of the crate with its shape and radius, so the walkable flag is what leaves cell (28,
    // 6) unmarked.
    PathMisc p = c;
    p.owner = &plank;
    p.walkable = true;
    p.position = Vector3(450, 0, -100);
    m.sources.miscs.push_back(p);
    m.holder.build();
    const CPathFindMap& map = m.map();
    EXPECT_EQ(cellsWith(map, 0, Word::Trees), square(6, 6, 6, 6));
    // The tree's point is in cell 6. Layer 1 adds a cell on the lower side only, giving 5 .. 6,
    // and layer 2 one on both sides, giving 5 .. 7.
    EXPECT_EQ(cellsWith(map, 1, Word::Trees), square(5, 5, 6, 6));
    EXPECT_EQ(cellsWith(map, 2, Word::Trees), square(5, 5, 7, 7));
    // The crate's square on layers 0 and 1 only; the rock's body over every layer's square; the fence a line.
    EXPECT_EQ(map.getWord(18, 18, 0) & Word::Misc, 0x10u);
    EXPECT_EQ(map.getWord(18, 18, 1) & Word::Misc, 0x10u);
    EXPECT_EQ(map.getWord(18, 18, 2) & Word::Misc, 0u);
    EXPECT_EQ(map.getWord(26, 26, 0) & Word::Misc, 0x10u);
    EXPECT_EQ(map.getWord(24, 24, 2) & Word::Misc, 0x10u);
    for (int row = 23; row <= 27; ++row) EXPECT_EQ(map.getWord(5, row, 0) & Word::Misc, 0x10u) << row;
    EXPECT_EQ(map.getWord(5, 22, 0) & Word::Misc, 0u);
    EXPECT_EQ(map.getWord(28, 6, 0) & Word::Misc, 0u);  // walkable
}

TEST(PathMapBuild, AnObjectTakenAwayLeavesTheMapAsARebuildWithoutItWould)
{
    // Each object goes away after the build (house destroyed, tree fallen, misc blown up with its
    // body gone); the map must equal one built without it.
    BattleMap m, without;
    int houses[2], tree, rock;
    for (BattleMap* b : {&m, &without}) {
        b->sources.addHouse(&houses[0], PathHouse::Habitation, Vector3(100, 0, -164), Vector3(164, 0, -100));
        b->sources.trees.push_back({&tree, Vector3(300, 0, -100)});
    }
    // In the shared cells the removal must take away one count and leave the other; clearing the
    // field would erase the first house there.
    m.sources.addHouse(&houses[1], PathHouse::Village, Vector3(140, 0, -200), Vector3(220, 0, -150));  // overlaps the first
    m.sources.trees.push_back({&rock, Vector3(320, 0, -110)});
    PathMisc misc;
    misc.owner = &rock;
    misc.unpathType = "collision";
    misc.boxMin = Vector3(300, 0, -300);
    misc.boxMax = Vector3(340, 0, -260);
    m.sources.miscs.push_back(misc);
    m.sources.bodies.push_back({&rock, misc.boxMin, misc.boxMax});
    m.holder.build();
    without.holder.build();
    // Shows that the extra objects did paint something; otherwise the equality below would hold
    // even if the removals did nothing.
    ASSERT_NE(snapshot(m.map()), snapshot(without.map()));
    m.holder.removeHouse(&houses[1]);
    // The position passed is zero, not the tree's place, so the owner has to be enough to find
    // what was painted.
    m.holder.removeTree({&rock, Vector3()});
    // The body leaves the sources before the notice, so removeMisc has to lift the marks without
    // finding it there.
    m.sources.bodies.pop_back();
    m.holder.removeMisc(misc);
    EXPECT_EQ(snapshot(m.map()), snapshot(without.map()));
    m.holder.removeHouse(&houses[1]);  // a second notice changes nothing
    m.holder.removeTree({&tree, Vector3(300, 0, -100)});
    m.holder.removeTree({&tree, Vector3(300, 0, -100)});
    // The second notice for the same tree must not lower its cells again: a counter that wrapped
    // below 0 would leave Trees bits set.
    EXPECT_TRUE(cellsWith(m.map(), 0, Word::Trees).empty());
}

TEST(PathMapBuild, ALandscapeTooLargeForThePathMapGivesNoMapAndOpenGround)
{
    LogCapture log;
    // With two cells to a tile, the map would be 2 × kMaxSide cells wide.
    TestLandscape land(CPathFindMap::kMaxSide, 4, 100);
    CTacticPassabilityMap holder;
    holder.setLandscape(&land);
    holder.build();
    EXPECT_EQ(holder.getMap(), nullptr);
    EXPECT_EQ(log.count("ERROR"), 1u) << log.text();
    CPathFindUnit soldier;
    initPathRequest(soldier, PathUnitKind::Soldier);
    Route route{Vector3(1, 2, 3)};
    // Without a map, routing fails and the length is a huge 1e9, yet passability answers true.
    // Callers must not take a passable point as a sign that a route can be found.
    EXPECT_FALSE(holder.findRoute(soldier, Vector3(10, 0, -10), Vector3(50, 0, -50), route));
    EXPECT_TRUE(holder.isPassable(soldier, Vector3(10, 0, -10)));
    EXPECT_TRUE(holder.isAreaPassable(soldier, Vector3(10, 0, -10), 100));
    EXPECT_EQ(holder.getRouteLength(soldier, Vector3(10, 0, -10), Vector3(50, 0, -50)), 1e9f);
    EXPECT_EQ(holder.getCell(Vector3(10, 0, -10)), nullptr);
    holder.addTankFootprint(Vector3(10, 0, -10));  // nothing to paint, nothing happens
    EXPECT_FALSE(holder.addUserTiles(Vector3(10, 0, -10), 64, 0, 2));
}

TEST(PathMapBuild, AreaQueriesLookAtTheWholeSquare)
{
    CPathFindMap map;
    // The one closed cell is column 3, row 2; the first string is row 0.
    ASSERT_TRUE(initFromText(map, {"......", "......", "...#..", "......"}));
    CPathFindUnit soldier;
    initPathRequest(soldier, PathUnitKind::Soldier);
    EXPECT_TRUE(map.isAreaPassable(cellCentre(1, 1), kCell * 2, soldier));
    EXPECT_FALSE(map.isAreaPassable(cellCentre(4, 3), kCell * 2, soldier));  // cells 3..4, 2..3
    // A square far smaller than a cell still tests the cell it lies in.
    EXPECT_FALSE(map.isAreaPassable(cellCentre(3, 2), 1, soldier));
    // Ground off the map does not count against an area, while the point query on the next line
    // refuses it. isAreaPassable therefore cannot serve as a test for being on the map.
    EXPECT_TRUE(map.isAreaPassable(Vector3(-500, 0, 500), kCell * 4, soldier));  // wholly outside
    EXPECT_FALSE(map.isPassableAt(Vector3(-500, 0, 500), soldier));
}
