/** @file LandscapeEditTest.cpp Height tools, painting, erasing and the brush list. */
#include "world/Landscape.h"

#include <gtest/gtest.h>

#include <functional>

#include "world/WorldTestSupport.h"

using namespace worldtest;

namespace {

// Row by row, so two results can be compared as a whole as long as the grid keeps its size.
std::vector<float> allHeights(const CLandscape& land)
{
    std::vector<float> h;
    for (int r = 0; r < land.heights().height(); ++r)
        for (int c = 0; c < land.heights().width(); ++c) h.push_back(land.heights().pos(c, r).y);
    return h;
}

// Both ends of the ranges are included. A corner either has no paint at all, with a sum of 0, or
// its layers add up to 1.
void expectCornersSumToOne(const CLandscape& land, int c0, int r0, int c1, int r1)
{
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (int k = 0; k < 4; ++k) {
                const float s = land.cells()->cell(c, r).cornerSum(k);
                EXPECT_TRUE(s == 0.0f || std::fabs(s - 1.0f) < 1e-4f) << c << "," << r << " corner " << k << ": " << s;
            }
}

} // namespace

TEST(CLandscapeEdit, SetHeightCircleVisitsAHalfOpenWindow)
{
    CLandscape land(nullptr);
    land.Create(100, 100, 100);
    land.BuildGeometry();
    const std::vector<float> before = allHeights(land);
    // A radius of 0 gives an empty window, so not even the centre vertex changes.
    land.SetHeightCircle(50, 50, 0, 10);
    EXPECT_EQ(allHeights(land), before);

    land.SetHeightCircle(100, 100, 3, 80);
    int changed = 0;
    for (int r = 90; r < 110; ++r)
        for (int c = 90; c < 110; ++c) {
            const LandVertexPos& p = land.heights().pos(c, r);
            if (p.y == 80) {
                ++changed;
                EXPECT_EQ(p.base, 80.0f);
                EXPECT_LE((c - 100) * (c - 100) + (r - 100) * (r - 100), 9);
            }
        }
    // 29 grid points lie within distance 3 of the centre. The window covers offsets -3 to 2, which
    // leaves out (3, 0) and (0, 3), so 27 are set.
    EXPECT_EQ(changed, 27);
    EXPECT_EQ(land.GetGridVertex(97, 100).y, 80);
    EXPECT_EQ(land.GetGridVertex(100, 97).y, 80);
    EXPECT_EQ(land.GetGridVertex(103, 100).y, 100);
    EXPECT_EQ(land.GetGridVertex(100, 103).y, 100);
    // The cells and the chunk mesh see the new heights.
    EXPECT_EQ(land.cells()->cell(100, 100).positions[0].y, 80);
    // Chunks are 16 cells wide, so column and row 100 fall into chunk 6 each way, and the index is
    // column + row * 16. Its box has to come down along with the vertices.
    const LandChunk& chunk = *land.GetChunk(6 + 6 * 16);
    EXPECT_LT(chunk.box[2], 81.0f);
}

TEST(CLandscapeEdit, SmoothingLowersASpikeAndNeverRaisesAboveTheCircle)
{
    CLandscape land(nullptr);
    land.Create(100, 100, 100);
    // Offsets run from -1 to 0, and (-1, -1) is farther away than 1, which leaves the centre and
    // two neighbours.
    land.SetHeightCircle(60, 60, 1, 130);  // a small bump of three vertices
    land.SmoothCircle(60, 60, 3);
    EXPECT_LT(land.GetGridVertex(60, 60).y, 130);
    EXPECT_GT(land.GetGridVertex(60, 60).y, 100);
    // Smoothing averages heights between 100 and 130, so no result can lie above the highest of
    // them.
    for (int r = 55; r < 66; ++r)
        for (int c = 55; c < 66; ++c) EXPECT_LE(land.GetGridVertex(c, r).y, 130);

    land.RaiseCircle(30, 30, 4, 3);
    EXPECT_GT(land.GetGridVertex(30, 30).y, 100);
    EXPECT_NEAR(land.heights().normal(30, 30).length(), 1.0f, 1e-4f);
}

TEST(CLandscapeEdit, PaintReplacesTheLastLayerAndKeepsWeightsNormalised)
{
    CLandscape land(nullptr);
    land.Create(64, 64, 100);
    land.BuildGeometry();
    LandCell& cell = land.cells()->cell(20, 20);
    // Fills all four layers with weights that add up to 1 at each corner, so a fifth tile finds no
    // free layer.
    for (int l = 0; l < 4; ++l) {
        cell.layers[l].tile = l + 1;
        cell.layers[l].weights = {0.25f, 0.25f, 0.25f, 0.25f};
    }
    // The new tile lands in layers[3] although the call returns 4, so the result can't be used as
    // an index into layers. The three kept layers and the new one come to 0.85 a corner and have
    // to be scaled back to 1.
    EXPECT_EQ(cell.AddWeights(5, 0.1f, 0.1f, 0.1f, 0.1f), 4);
    EXPECT_EQ(cell.layers[3].tile, 5);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(cell.cornerSum(k), 1.0f, 1e-5f);

    // The strokes overlap and mix weak with strong ones, so later strokes meet corners that
    // already hold several layers.
    const struct { int c, r, tile; float strength; } strokes[] = {{10, 10, 1, 20}, {11, 10, 2, 5}, {12, 12, 3, 100}, {10, 11, 1, 1}};
    for (const auto& s : strokes) {
        land.PaintTexture(s.c, s.r, s.tile, s.strength, 0);
        expectCornersSumToOne(land, s.c - 3, s.r - 3, s.c + 3, s.r + 3);
    }
    EXPECT_GE(land.cells()->cell(12, 12).FindLayer(3), 0);
    // Corners shared with neighbours agree after the stroke.
    const LandCell& a = land.cells()->cell(11, 12);
    const LandCell& b = land.cells()->cell(12, 12);
    const int la = a.FindLayer(3), lb = b.FindLayer(3);
    ASSERT_GE(la, 0);
    ASSERT_GE(lb, 0);
    // Corner 1 of the left cell and corner 0 of the right one are the same grid vertex. The layer
    // is looked up by tile in each cell because its index may differ between them.
    EXPECT_FLOAT_EQ(a.layers[la].weights[1], b.layers[lb].weights[0]);

    // A copy and not a reference, so it keeps the weights from before the erase. Tile 7 isn't
    // present there, and erasing it must leave the other layers alone.
    const LandCell untouched = land.cells()->cell(40, 40);
    land.EraseTexture(40, 40, 7, 50, 0);
    EXPECT_EQ(land.cells()->cell(40, 40).layers[0].weights, untouched.layers[0].weights);
    land.EraseTexture(12, 12, 3, 1000, 0);
    // Once no weight is left, the layer itself is given up and the tile is no longer found.
    EXPECT_LT(land.cells()->cell(12, 12).FindLayer(3), 0);

    land.FillBaseTexture(2);
    EXPECT_EQ(land.cells()->cell(50, 50).layers[0].tile, 2);
    EXPECT_FLOAT_EQ(land.cells()->cell(50, 50).layers[0].weights[0], 1.0f);
}

TEST(CLandscapeEdit, PaintColourBlendsTowardsTheColour)
{
    CLandscape land(nullptr);
    land.Create(64, 64, 100);
    land.PaintColour(20, 20, 100, 0, 0xFF000000u);  // strength 1: full black where the brush weight is 1
    EXPECT_EQ(land.cells()->cell(20, 20).colours[0], 0xFF000000u);
    EXPECT_EQ(land.cells()->cell(19, 19).colours[0], 0xFFFFFFFFu);  // brush weight 0 there
    land.PaintColour(30, 30, 50, 0, 0xFF000000u);
    // Half strength takes each channel from 255 to 127.5, which is rounded up to 128 = 0x80. Alpha
    // is 0xFF on both sides and stays.
    EXPECT_EQ(land.cells()->cell(30, 30).colours[0], 0xFF808080u);
}

TEST(CLandscapeEdit, ImportsAHeightMapImage)
{
    writeBytes("landtest/heights.tga", solidTga(4, 3, 30, 60, 90));  // grey (30 + 60 + 90) / 3 = 60
    CLandscape land(nullptr);
    land.Create(2, 2, 100);
    land.BuildGeometry();
    land.ImportHeightMap("landtest/heights.tga", 10, 255);
    // Offset 10 plus the grey 60 / 255 times the range of 255 gives 70. The image covers columns 0
    // to 3 and rows 0 to 2, so this is its last vertex and the two checked next lie just outside.
    EXPECT_NEAR(land.GetGridVertex(3, 2).y, 70.0f, 1e-3f);
    EXPECT_EQ(land.GetGridVertex(4, 2).y, 100.0f);
    EXPECT_EQ(land.GetGridVertex(0, 3).y, 100.0f);
    land.ImportHeightMap("landtest/none.tga", 0, 1);
    // A file that can't be read leaves the heights from the first import in place.
    EXPECT_NEAR(land.GetGridVertex(3, 2).y, 70.0f, 1e-3f);
}

TEST(LandBrush, TheListFileReplacesItsBrushesOnEveryMap)
{
    writeBytes("landtest/round.tga", solidTga(6, 6, 255, 255, 255));
    writeText("landtest/brushes.xml",
              "<Brushes><Brush><Name value=\"Round\"/><Tga value=\"landtest/round.tga\"/></Brush>"
              "<Brush><Name value=\"Round\"/><Tga value=\"landtest/round.tga\"/></Brush></Brushes>");
    LandBrushList list;
    list.push_back(std::make_unique<LandBrush>(LandBrush::makeDefault()));
    ASSERT_TRUE(LoadBrushList(list, "landtest/brushes.xml"));
    // The default brush stays at index 0 and the two from the file follow it. Equal names are both
    // kept, and a search returns the first.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(FindBrush(list, "Round"), list[1].get());
    EXPECT_EQ(list[1]->width, 6);
    // An even width has no middle column, so the lower one is taken: (6 - 1) / 2 = 2.
    EXPECT_EQ(list[1]->centreColumn, 2);
    EXPECT_FLOAT_EQ(list[1]->at(5, 5), 1.0f);
    // Names are compared with regard to case.
    EXPECT_EQ(FindBrush(list, "round"), nullptr);
    EXPECT_FALSE(LoadBrushList(list, "landtest/missing.xml"));

    writeText("landtest/brokenbrushes.xml", "<Brushes><Brush><Name value=\"A\"/><Tga value=\"landtest/round.tga\"/></Brush>"
                                             "<Brush><Name value=\"B\"/><Tga value=\"\"/></Brush></Brushes>");
    EXPECT_FALSE(LoadBrushList(list, "landtest/brokenbrushes.xml"));
    EXPECT_EQ(list.size(), 4u);  // the brush before the broken one stays

    CLandscape land(nullptr);
    land.Create(64, 64, 100);
    // The count after the first map is the reference; making a second map must not append the same
    // brushes again.
    const size_t once = land.brushes().size();
    land.Create(64, 64, 100);
    EXPECT_EQ(land.brushes().size(), once);
    EXPECT_EQ(land.brushes()[0]->name, "Default square 3");
}

TEST(CLandscapeEdit, EditsOnAChunkBorderRebuildBothSidesOfTheSeam)
{
    CLandscape land(nullptr);
    land.Create(100, 100, 100);
    land.BuildGeometry();
    // Columns 16 and 32 are chunk borders, and the vertices on them are stored in the chunks on
    // both sides. The edits build on one another because the landscape isn't reset between them.
    const struct { const char* what; std::function<void()> edit; } edits[] = {
        {"set", [&] { land.SetHeightCircle(16, 20, 2, 80); }},
        {"raise", [&] { land.RaiseCircle(32, 31, 3, 6); }},
        {"smooth", [&] { land.SmoothCircle(32, 31, 4); }},
        {"normals reaching the next chunk", [&] { land.SetHeightCircle(45, 40, 1, 95); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        e.edit();
        // Goes through all chunks, not just those near the edit, so a copy left behind on either
        // side of a seam is found.
        for (const LandChunk& chunk : land.chunks())
            for (const LandVertex& v : chunk.vertices) {
                ASSERT_EQ(v.y, land.heights().pos(v.column, v.row).y) << "stale chunk " << chunk.column << "," << chunk.row;
                // The mesh keeps normals as 16-bit integers, with 1.0 stored as 32000, which fits
                // below 32767. The same truncating cast is needed here for an exact comparison.
                ASSERT_EQ(v.nx, int16_t(land.heights().normal(v.column, v.row).x * 32000.0f))
                    << "stale normal in chunk " << chunk.column << "," << chunk.row << " at " << v.column << "," << v.row;
            }
    }
}
