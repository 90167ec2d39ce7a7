/** @file LandscapeTest.cpp Grid sizing, height queries and normals, the landscape block and chunk building. */
#include "world/Landscape.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "support/LogCapture.h"
#include "world/LandscapePathTerrain.h"
#include "world/WorldTestSupport.h"

using namespace worldtest;

TEST(LandHeightGrid, SizesTheGridAsTwoToTheNPlusOneWithAMargin)
{
    // A side that is already a power of two still gets a margin: 64 gives 129, not 65. The pair
    // 197 and 198 marks the step from 257 to 513. From 453 on the answer stays at 513, so a side
    // of 600 gets a grid smaller than itself.
    const struct { int side, grid; } cases[] = {{1, 5}, {64, 129}, {100, 257}, {197, 257}, {198, 513}, {453, 513}, {454, 513}, {600, 513}};
    for (const auto& c : cases) EXPECT_EQ(LandHeightGrid::gridSize(c.side), c.grid) << c.side;
}

// The 100 x 100 map gets a 257-point grid, which is 256 cells a side and, at 16 cells a chunk, 16
// x 16 chunks. The chunk counts are read after BuildGeometry because that call makes the chunks.
TEST(CLandscape, CreateMakesAFlatMapWithItsPlayArea)
{
    CLandscape land(nullptr);
    ASSERT_TRUE(land.Create(100, 100, 100));
    EXPECT_EQ(land.heights().width(), 257);
    EXPECT_EQ(land.cellColumns(), 256);
    land.BuildGeometry();
    EXPECT_EQ(land.chunkColumns(), 16);
    EXPECT_EQ(land.chunkRows(), 16);
    // The samples include both outer edges, 0 and 256, where a point lacks neighbours on one side;
    // height and normal must be as flat there as in the middle.
    for (int r : {0, 100, 256})
        for (int c : {0, 37, 256}) {
            EXPECT_EQ(land.GetGridVertex(c, r).y, 100.0f);
            const Vector3 n = land.heights().normal(c, r);
            EXPECT_NEAR(n.y, 1.0f, 1e-6f);
        }
    // The play area sits centred in the grid: (257 - 100) / 2 is 78 in whole numbers, and 78 + 100
    // is 178. Both border lines count as outside, so 79 to 177 is the range that answers true.
    EXPECT_FALSE(land.IsInsidePlayArea(78, 100));
    EXPECT_TRUE(land.IsInsidePlayArea(79, 79));
    EXPECT_TRUE(land.IsInsidePlayArea(177, 177));
    EXPECT_FALSE(land.IsInsidePlayArea(100, 178));
    // Chunks are numbered 0 to 255 for the 16 x 16 map. An index one past the end answers null
    // instead of reading beyond the list.
    EXPECT_EQ(land.GetChunk(256), nullptr);
    EXPECT_NE(land.GetChunk(255), nullptr);
}

TEST(LandHeightGrid, AnswersHeightsOnTheTriangleHoldingThePoint)
{
    // The tile size is 2, so the 3 x 3 points span 0 to 4 on both axes. Queries give a map depth
    // d, which grows where world z falls.
    LandHeightGrid grid(2.0f);
    grid.Create(3, 3, false, 0.0f);
    // A tilted square (0,0) with heights 0, 4 (right), 2 (far), 10 (far right).
    grid.setY(1, 0, 4);
    grid.setY(0, 1, 2);
    grid.setY(1, 1, 10);
    grid.ComputeNormals();
    // The cell splits along the diagonal lx = lz, and the two halves have different slopes. At
    // (1.5, 0.5) the answer is 0 + 4 * 0.75 + (10 - 4) * 0.25 = 4.5; at (0.5, 1.5) it is 2 * 0.75
    // + (10 - 2) * 0.25 = 3.5. The last two points lie off the grid and get the fixed answer 100.
    const struct { float x, d, h; } cases[] = {
        {0, 0, 0}, {2, 0, 4}, {0, 2, 2}, {2, 2, 10},
        {1, 1, 5},          // on the diagonal: both triangles agree
        {1.5f, 0.5f, 3.0f + 0.5f * 3.0f},  // lx > lz: h00 + dh10 lx/T + (h11-h10) lz/T
        {0.5f, 1.5f, 1.5f + 0.5f * 4.0f},  // lx <= lz: h00 + dh01 lz/T + (h11-h01) lx/T
        {6, 0, 100}, {-1, 0, 100},
    };
    for (const auto& c : cases) EXPECT_NEAR(grid.GetHeight(c.x, c.d, false, true), c.h, 1e-4f) << c.x << "," << c.d;
    // The normal of the tilted corner leans away from the rise.
    EXPECT_LT(grid.normal(0, 0).x, 0.0f);
}

// The query on a rough grid, base heights apart from the heights, answers bit for bit the plane of the triangle that
// holds the point, worked out the plain way.
TEST(LandHeightGrid, TriangleHeightsAreExactlyThePlaneOfTheirTriangle)
{
    const float T = 2.0f;
    LandHeightGrid grid(T);
    grid.Create(17, 17, false, 0.0f);
    for (int r = 0; r < 17; ++r)
        for (int c = 0; c < 17; ++c) {
            // Height and base follow different patterns and different scales, so a query that
            // mixed up the two fields would give a visibly wrong number.
            grid.pos(c, r).y = float((c * 37 + r * 91) % 23) * 0.7f;
            grid.pos(c, r).base = float((c * 13 + r * 7) % 17) * 1.3f;
        }
    // The reference answer builds the normal from two edges of the triangle, with height as the
    // third axis, and solves the plane for the height at (lx, lz). n.z is T * T for one half and
    // -T * T for the other, so the division cannot meet zero. The order of the operations matters,
    // since the result is compared exactly.
    auto plane = [&](float x, float d, bool base) {
        const int col = int(x / T), row = int(d / T);
        auto h = [&](int c, int r) { return base ? grid.pos(c, r).base : grid.pos(c, r).y; };
        // Grid z is the negated depth, which is why lz adds pos.z where lx subtracts pos.x.
        const float h00 = h(col, row), lx = x - grid.pos(col, row).x, lz = d + grid.pos(col, row).z;
        const Vector3 a = lx > lz ? Vector3(T, 0, h(col + 1, row) - h00) : Vector3(0, T, h(col, row + 1) - h00);
        const Vector3 n = a.crossProduct(Vector3(T, T, h(col + 1, row + 1) - h00));
        return h00 - (n.x * lx + n.y * lz) / n.z;
    };
    uint32_t seed = 99;
    // The fixed seed gives the same points on each run, and the unsigned arithmetic wraps by
    // definition. The top 24 bits fit a float exactly and scale to below 31.99, so the cell index
    // is at most 15 and the reads at col + 1 and row + 1 stay within the 17 points.
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float x = float(seed >> 8) / float(1 << 24) * 31.99f;
        seed = seed * 1664525u + 1013904223u;
        const float d = float(seed >> 8) / float(1 << 24) * 31.99f;
        for (bool base : {false, true}) ASSERT_EQ(grid.GetHeight(x, d, base, true), plane(x, d, base)) << x << "," << d;
    }
}

// The merged mesh is the distinct (corner, tiling position, tiles) keys in order, each cell's triangles reach their
// own corners' keys, and a vertex carries the weights of one of the cells it merges: also where the cells around a
// corner disagree on its weights.
TEST(LandChunk, MergedVerticesAreTheDistinctCornerKeysInOrder)
{
    for (bool disagree : {false, true}) {
        SCOPED_TRACE(disagree ? "weights differ at a shared corner" : "shared corners agree");
        CLandscape land(nullptr);
        land.Create(100, 100, 100);
        LandCellGrid& cells = *land.cells();
        // Only the cells of chunk 0 are painted. Tiles change every three columns and every two
        // rows, which makes some neighbouring cells share their corners' keys and others not.
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) cells.cell(c, r).layers[1].tile = (c / 3 + r / 2) % 3;
        // Cells (6, 6), (7, 6), (6, 7) and (7, 7) all get tile (2 + 3) % 3 = 2 and meet at the
        // same tiling position, so their corners share one key although one weight now differs.
        // The merged vertex may carry either weight.
        if (disagree) cells.cell(7, 7).layers[0].weights[0] = 0.3f;  // corner (7, 7): four cells of the same tiles
        land.BuildGeometry();
        const LandChunk& chunk = *land.GetChunk(0);
        using Key = std::tuple<int, int, int, int, std::array<int, 4>>;
        // Bit 0 of k steps one column right and bit 1 one row on. The tiling position runs from 0
        // to 4 without wrapping: at grid column 4 the cell on the left gives 4 and the cell on the
        // right gives 0, so that line needs two vertices.
        auto rawKey = [&](int c, int r, int k) {
            const LandCell& cell = cells.cell(c, r);
            std::array<int, 4> tiles{};
            for (int l = 0; l < 4; ++l) tiles[size_t(l)] = cell.layers[size_t(l)].tile;
            return Key{c + (k & 1), r + (k >> 1), c % 4 + (k & 1), r % 4 + (k >> 1), tiles};
        };
        auto vertexKey = [](const LandVertex& v) {
            return Key{v.column, v.row, v.u, v.v, {v.tiles[0], v.tiles[1], v.tiles[2], v.tiles[3]}};
        };
        // The map sorts by column first, then row, tiling position and tiles. The walk below
        // relies on the chunk's vertices coming in this same order.
        std::map<Key, std::set<uint8_t>> expected;  // key -> the packed layer-0 weights of the corners it merges
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                for (int k = 0; k < 4; ++k)
                    expected[rawKey(c, r, k)].insert(packLandWeight(cells.cell(c, r).layers[0].weights[size_t(k)]));
        // This has to stop the test on a mismatch, because the loop below advances the map
        // iterator once for each vertex and would otherwise run past its end.
        ASSERT_EQ(chunk.vertices.size(), expected.size());
        auto e = expected.begin();
        for (const LandVertex& v : chunk.vertices) {
            ASSERT_EQ(vertexKey(v), e->first);
            // The low byte of the packed weights belongs to layer 0, the only layer whose weight
            // this test changes.
            EXPECT_EQ(e->second.count(uint8_t(v.weights & 0xFF)), 1u);
            ++e;
        }
        // Each cell owns six indices. Slots 0, 1, 2 and 5 reach the corners 0, 2, 3 and 1, so each
        // corner of the cell is looked up once through the index list.
        for (int q = 0; q < 256; ++q)
            for (const auto& [slot, k] : {std::pair{0, 0}, {1, 2}, {2, 3}, {5, 1}})
                ASSERT_EQ(vertexKey(chunk.vertices[chunk.indices[size_t(q * 6 + slot)]]), rawKey(q % 16, q / 16, k));
    }
}

TEST(CLandscape, SavesAndLoadsItsBlock)
{
    const std::string set = writeTestSet("RoundTrip");
    // The capture starts before anything is saved or loaded, so the checks at the end cover
    // messages from both halves of the round trip.
    LogCapture log;
    std::vector<uint8_t> bytes;
    {
        CLandscape land(nullptr);
        land.Create(64, 64, 100);
        land.setSetName(set);
        land.SetHeightCircle(40, 40, 6, 30);
        land.PaintTexture(40, 40, 2, 20, 0);
        land.cells()->cell(3, 4).colours[2] = 0xFF102030u;
        bytes = saved(land);
    }
    CLandscape land(nullptr);
    size_t pos = 0;
    // The 7 is the block's format number; the old-alpha test passes 6 for a block of the same
    // layout. Load moves pos forward as it reads, and it must end exactly at the block's size.
    ASSERT_TRUE(land.Load(bytes.data(), bytes.size(), pos, 7, nullptr, 1.0f));
    EXPECT_EQ(pos, bytes.size());
    EXPECT_EQ(land.heights().width(), 129);
    EXPECT_EQ(land.GetGridVertex(40, 40).y, 30.0f);
    EXPECT_EQ(land.cells()->cell(3, 4).colours[2], 0xFF102030u);
    EXPECT_EQ(land.cells()->cell(40, 40).layers[land.cells()->cell(40, 40).FindLayer(2)].tile, 2);
    // Saving the loaded map again must give the same bytes, which also covers the fields that the
    // single checks above don't look at.
    EXPECT_EQ(saved(land), bytes);
    EXPECT_EQ(land.textureSet().tiles().size(), 4u);
    // (The water's textures are not part of this test's data; only their absence is reported.)
    EXPECT_FALSE(log.contains("CLandscape::Load"));
    EXPECT_FALSE(log.contains("CLandTextureSet"));
}

// With format 6 the four floats of a corner are read as alphas for the upper layers: alpha i goes
// to layer i + 1, and layer 0 keeps what is left. Alphas (1, 0, 0) therefore give layer 1 the full
// weight and the others none.
TEST(CLandscape, LoadsOldAlphasAsWeights)
{
    const std::string set = writeTestSet("OldAlphas");
    CLandscape source(nullptr);
    source.Create(2, 2, 100);
    source.setSetName(set);
    std::vector<uint8_t> bytes = saved(source);
    // The first cell record's first corner: alphas (1, 0, 0) and an ignored fourth value.
    const size_t cells = 7 * 4 + set.size() + 8 + size_t(source.heights().width()) * source.heights().height() * 4;
    const float alphas[4] = {1, 0, 0, 0.5f};
    std::memcpy(bytes.data() + cells + 24, alphas, 16);
    CLandscape land(nullptr);
    size_t pos = 0;
    ASSERT_TRUE(land.Load(bytes.data(), bytes.size(), pos, 6, nullptr, 1.0f));
    const LandCell& cell = land.cells()->cell(0, 0);
    EXPECT_FLOAT_EQ(cell.layers[1].weights[0], 1.0f);
    EXPECT_FLOAT_EQ(cell.layers[0].weights[0], 0.0f);
    EXPECT_FLOAT_EQ(cell.layers[2].weights[0], 0.0f);
    EXPECT_FLOAT_EQ(cell.layers[3].weights[0], 0.0f);
}

TEST(CLandscape, RefusesDamagedBlocks)
{
    const std::string set = writeTestSet("Damaged");
    CLandscape source(nullptr);
    source.Create(2, 2, 100);
    source.setSetName(set);
    const std::vector<uint8_t> good = saved(source);
    const size_t heightsAt = 7 * 4 + set.size();
    const size_t cellsAt = heightsAt + 8 + size_t(source.heights().width()) * source.heights().height() * 4;
    // Each damaged block is a fresh copy of the good one with a single 32-bit word replaced, so a
    // refusal can only come from that word. Offset 24 holds the length of the set name, the last
    // of the seven header words.
    auto with32 = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    // Changing the name in place would shift everything behind it, so these blocks are saved by a
    // landscape that carries the other name and are otherwise well formed.
    auto naming = [&](const std::string& name) {
        CLandscape other(nullptr);
        other.Create(2, 2, 100);
        other.setSetName(name);
        return saved(other);
    };
    float nan = std::nanf("");
    uint32_t nanBits;
    std::memcpy(&nanBits, &nan, 4);
    // A name length of 3 cuts the valid name to its first three letters, which match no set. The
    // test set has four tiles, so index 4 is the first one past its end, and 0xFFFFFFFF reads as
    // -1.
    const struct { const char* what; std::vector<uint8_t> bytes; const char* text; } cases[] = {
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 10), "header"},
        {"set name too long", with32(24, 5000), "texture-set name"},
        {"missing texture set", with32(24, 3), "donn't load xml with set"},
        {"set above the game's root", naming("Data\\..\\..\\secret.xml"), "outside the game's folders"},
        {"set at an absolute path", naming("/etc/sets.xml"), "outside the game's folders"},
        {"height grid larger than the block", with32(heightsAt, 3000), "height grid"},
        {"height not a number", with32(heightsAt + 8, nanBits), "height"},
        {"cells cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), "cell records"},
        {"tile index past the set", with32(cellsAt + 8, 4), "paints tile 4"},
        {"negative tile index", with32(cellsAt + 12, 0xFFFFFFFFu), "paints tile -1"},
    };
    const std::string map = "bad.mpa";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        CLandscape land(nullptr);
        size_t pos = 0;
        EXPECT_FALSE(land.Load(c.bytes.data(), c.bytes.size(), pos, 7, &map, 1.0f));
        // Each case must report exactly one error. The capture is created anew in each round, so
        // counts don't add up across cases.
        EXPECT_EQ(log.count("ERROR"), 1u);
        EXPECT_TRUE(log.contains(c.text, "ERROR"));
        // A refused block leaves the landscape empty, not half filled, and building geometry on it
        // must still work and give no chunks.
        EXPECT_EQ(land.heights().width(), 0);
        land.BuildGeometry();
        EXPECT_TRUE(land.chunks().empty());
    }
}

// The tiling restarts at columns 4, 8 and 12 of the chunk, which adds three copies to its 17
// columns: 20 x 20 = 400 vertices. The 256 cells take six indices each, 1536 in all.
TEST(LandChunk, MergesSharedCornersAndListsCellsUnderWater)
{
    CLandscape land(nullptr);
    land.Create(100, 100, 100);
    land.BuildGeometry();
    const LandChunk& chunk = *land.GetChunk(0);
    EXPECT_EQ(chunk.column, 0);
    // 17 grid columns and rows plus a second copy where the 4-cell tiling restarts.
    EXPECT_EQ(chunk.vertices.size(), 400u);
    EXPECT_EQ(chunk.indices.size(), 1536u);
    for (size_t i = 0; i < land.chunks().size(); ++i) EXPECT_TRUE(land.chunks()[i].water.cells.empty());
    // Every triangle's corners keep their grid positions through the merge.
    for (size_t q = 0; q < 256; ++q) {
        const int c = int(q % 16), r = int(q / 16);
        const LandVertex& a = chunk.vertices[chunk.indices[q * 6]];
        const LandVertex& d = chunk.vertices[chunk.indices[q * 6 + 2]];
        ASSERT_EQ(a.column, c);
        ASSERT_EQ(a.row, r);
        ASSERT_EQ(d.column, c + 1);
        ASSERT_EQ(d.row, r + 1);
    }
    // A different tile in one cell keeps its corners apart from the neighbours'.
    land.cells()->cell(5, 5).layers[0].tile = 1;
    // Cell (5, 5) lies away from the tiling restarts, so its four corners were shared with
    // neighbours. With a tile of its own it needs four extra vertices, 400 + 4, while the
    // neighbours keep theirs.
    land.BuildChunk(0, 0);
    EXPECT_EQ(land.GetChunk(0)->vertices.size(), 404u);

    land.SetHeightCircle(20, 20, 1, 49.9f);  // vertices (20, 20), (19, 20), (20, 19): eight cells of chunk (1, 1)
    // The height 49.9 is just below the water level of 50. The chunk's water list is read without
    // another build call, so the height edit itself has to refresh it.
    const LandChunk& wet = *land.GetChunk(1 + 16);
    EXPECT_EQ(wet.water.cells.size(), 8u);
    ASSERT_TRUE(wet.water.built);
    EXPECT_FLOAT_EQ(wet.water.vertices[0].y, 50.0f);
    // The wet cells span columns 18 to 20. The box runs from the left edge of the first to the
    // right edge of the last, 2 * 18 to 2 * 21.
    EXPECT_FLOAT_EQ(wet.water.box[0], 2.0f * 18);
    EXPECT_FLOAT_EQ(wet.water.box[1], 2.0f * 21);
    EXPECT_TRUE(land.GetChunk(0)->water.cells.empty());
}

TEST(LandChunk, FadesTheGroundWithDepth)
{
    // The values fit 255 * (50 - y) / (50 - deep) in whole numbers, capped at the transparency. At
    // y = 25 that is 127; at y = 0 it would be 255 but the cap makes it 212. At or above the water
    // line the result is 0.
    const struct { float y; int transparency, deep, alpha; } cases[] = {
        {50, 212, 0, 0}, {60, 212, 0, 0}, {25, 212, 0, 127}, {0, 212, 0, 212}, {-10, 255, 0, 255},
        {10, 212, 50, 0},   // no depth range: no fade
        {10, 212, 80, 0},   // a deep level above the water line gives no fade
    };
    for (const auto& c : cases) EXPECT_EQ(landWaterAlpha(c.y, c.transparency, c.deep), c.alpha) << c.y;
}

TEST(CLandWater, LaysOneQuadOverTheListedCells)
{
    CLandWater water;
    LandChunkWater part;
    // The two cells are opposite ends of a rectangle of 8 x 3 cells, and the quad covers all of
    // it, including cells that are not listed. The texture repeats once per 8 cells, so the far
    // corner has u = 8 / 8 and v = 3 / 8.
    part.cellCoords = {{3, 5}, {10, 7}};
    water.BuildChunkWater(part, 2.0f);
    ASSERT_TRUE(part.built);
    EXPECT_FLOAT_EQ(part.vertices[0].x, 6.0f);
    EXPECT_FLOAT_EQ(part.vertices[0].z, -10.0f);
    EXPECT_FLOAT_EQ(part.vertices[2].x, 6.0f + 8 * 2);
    EXPECT_FLOAT_EQ(part.vertices[2].z, -10.0f - 3 * 2);
    EXPECT_FLOAT_EQ(part.vertices[2].u, 1.0f);
    EXPECT_FLOAT_EQ(part.vertices[2].v, 0.375f);
    LandChunkWater empty;
    water.BuildChunkWater(empty, 2.0f);
    EXPECT_FALSE(empty.built);
}

TEST(CLandWater, AnimatesBackAndForth)
{
    CLandWater water;
    // The value moves 0.8 a second, turns at 3.2 and comes back without repeating the top value.
    // The steps add up in floats, hence the tolerance.
    const float expected[] = {0.8f, 1.6f, 2.4f, 3.2f, 2.4f, 1.6f};
    for (float e : expected) {
        water.Update(1.0f);
        EXPECT_NEAR(water.animationValue(), e, 1e-5f);
    }
}

TEST(CLandscape, ExportsTheSelectionAsASquareMapOfItsOwn)
{
    const std::string set = writeTestSet("Export");
    CLandscape land(nullptr);
    land.Create(100, 100, 100);
    land.setSetName(set);
    land.SetHeightCircle(115, 110, 3, 70);
    Vector3 anywhere(-50, 0, 50);
    EXPECT_TRUE(land.IsInsideBounds(true, anywhere, false, 0));  // no export: everything is inside

    land.selection() = {130, 120, 100, 100};  // corners in any order
    // SetSelection puts the corners in order, so the smaller column ends up in front.
    land.SetSelection(false);
    EXPECT_EQ(land.selection()[0], 100);
    const CLandscape::GridRect e = land.exportRect();
    // The selection of 30 x 20 is exported as a square of 65 points a side that surrounds it, as a
    // landscape's grid needs 2^n + 1 points.
    EXPECT_EQ(e[2] - e[0], 65);
    EXPECT_EQ(e[3] - e[1], 65);
    EXPECT_LE(e[0], 100);
    EXPECT_GE(e[2], 130);

    // The selection's left border is at x = 200. The point at x = 202 is inside it, but only by 2
    // units, so a margin of 3 puts it out. The point at x = 198 is outside the selection yet
    // inside the larger export square.
    const struct { Vector3 p; float margin; bool selection, inside; } cases[] = {
        {{2 * 110, 0, -2 * 110}, 0, true, true},
        {{2 * 99, 0, -2 * 110}, 0, true, false},
        {{2 * 101, 0, -2 * 110}, 3, true, false},
        {{2 * 99, 0, -2 * 110}, 0, false, true},
    };
    for (const auto& c : cases) {
        Vector3 p = c.p;
        EXPECT_EQ(land.IsInsideBounds(c.selection, p, false, c.margin), c.inside) << c.p.x;
    }
    Vector3 p(2 * 110, 5, -2 * 110);
    // With the third argument set, a point that passes is also moved so that the selection's
    // corner becomes the origin: 220 - 200 = 20 in x and -220 + 200 = -20 in z. The height stays
    // as it was.
    ASSERT_TRUE(land.IsInsideBounds(true, p, true, 0));
    EXPECT_EQ(p, Vector3(20, 5, -20));

    // While a selection is set, saving writes just the export square. The loaded map keeps the
    // selection's size as its play area, and grid points shift by the square's corner.
    const std::vector<uint8_t> bytes = saved(land);
    CLandscape cut(nullptr);
    size_t pos = 0;
    ASSERT_TRUE(cut.Load(bytes.data(), bytes.size(), pos, 7, nullptr, 1.0f));
    EXPECT_EQ(cut.heights().width(), 65);
    EXPECT_EQ(cut.heights().height(), 65);
    EXPECT_EQ(cut.playWidth(), 30);
    EXPECT_EQ(cut.playHeight(), 20);
    EXPECT_EQ(cut.GetGridVertex(115 - e[0], 110 - e[1]).y, 70);
    EXPECT_EQ(cut.GetGridVertex(0, 0).y, 100);

    land.ClearSelection(false);
    Vector3 far(-50, 0, 50);
    EXPECT_TRUE(land.IsInsideBounds(true, far, false, 0));
    const std::vector<uint8_t> whole = saved(land);
    int32_t side = 0;
    // The grid's first side is stored right behind the seven header words and the set name. After
    // ClearSelection it must be the whole map's 257 again.
    std::memcpy(&side, whole.data() + 7 * 4 + set.size(), 4);
    EXPECT_EQ(side, 257);
}

TEST(LandscapePathTerrain, ChunksArePatchesOfSixteenTileWideCellsOnTheHeightGrid)
{
    CLandscape land(nullptr);
    ASSERT_TRUE(land.Create(100, 100, 100));
    // The terrain is made before the geometry exists and still sees the chunks later, so it asks
    // the landscape on each call and keeps no count of its own.
    LandscapePathTerrain terrain(land);
    EXPECT_EQ(terrain.getPatchCount(), 0);  // no chunks before the geometry is built
    int column = -1, row = -1;
    Frustum::Box box{};
    land.BuildGeometry();
    EXPECT_EQ(terrain.getPatchCount(), 256);
    // Patch 17 is column 1 of row 1, since a row has 16 patches. Its box therefore starts one span
    // in from the map's corner on both axes.
    ASSERT_TRUE(terrain.getPatch(17, column, row, box));
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 1);
    const float span = terrain.getPatchCellsX() * terrain.getCellSize();
    EXPECT_FLOAT_EQ(span, 16 * land.tileSize());
    EXPECT_FLOAT_EQ(box.x0, span);
    EXPECT_FLOAT_EQ(box.x1, 2 * span);
    EXPECT_FLOAT_EQ(box.z1, -span);  // world z is the negated map z
    EXPECT_FLOAT_EQ(terrain.getHeight(10, 20), 100.0f);
    land.SetHeightCircle(20, 20, 1, 49.9f);
    EXPECT_FLOAT_EQ(terrain.getHeight(20 * land.tileSize(), 20 * land.tileSize()), land.getHeight(20 * land.tileSize(), 20 * land.tileSize()));
}
