// The zone map's editor: painting with the brush, picking, the picture, the grid lines, the Lua globals, the save.
#include "SmallWorld.h"
#include "StrategicLevel/map/zones/SLZoneMapEditor.h"
#include "engine/script/ScriptManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr float kMapSide = 2000.0f;

/// The small map's zones over a 2000 × 2000 map, and the editor over the same rectangle.
struct ZoneEditing {
    // Members are built in this order and destroyed in reverse: the zones need the world's start
    // parameters, and the editor must go before the zones it is attached to.
    SmallWorld world;
    ScriptMgr::ScriptManager scripts;
    SLZoneMap zones{world.startParams()};
    SLZoneMapEditor editor{nullptr};
    ZoneEditing()
    {
        zones.setMapSize(kMapSide, kMapSide);
        // The map runs from z = 0 in the north to z = -2000 in the south, so the lower corner
        // holds the negative z. The y of 10 is the height of the overlay.
        editor.attach(&zones, Vector3(0, 10, -kMapSide), Vector3(kMapSide, 10, 0));
    }
    /// The map point in the middle of cell (x, y).
    Vector3 centreOf(int x, int y) const
    {
        // Rows count southwards, hence the minus sign on z. With 64 columns a cell is 31.25 wide,
        // and the centre of column 0 lies at x = 15.625.
        return Vector3((float(x) + 0.5f) * kMapSide / float(zones.getWidth()), 0.0f, -(float(y) + 0.5f) * kMapSide / float(zones.getHeight()));
    }
    // The picture is stored column by column (x * side + y), while the zone cells are stored row
    // by row (x + y * width). Swapping the two would show the map mirrored about its diagonal.
    uint32_t texelAt(int x, int y) const { return editor.getTexels()[size_t(x) * size_t(editor.getTextureSide()) + size_t(y)]; }
};

}  // namespace

TEST(SLZoneMapEditor, TheBrushPaintsTheSquareWithinHalfItsSizeAndTheCellsShowTheirValue)
{
    const struct {
        int brush;
        // The brush is halved as an integer and only cells strictly nearer than that half are
        // painted, which gives (2 * half - 1) squared cells. Brush 3 has half 1 and paints 1 cell;
        // brush 6 has half 3 and paints 5 x 5 = 25. With half 0 nothing is painted.
        size_t cells;  ///< cells that change
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 9}, {6, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brush);
        // A new world for each brush, so cells painted by the previous case are not counted again.
        ZoneEditing e;
        const std::vector<uint8_t> before = e.zones.cells();
        const int x = e.zones.getWidth() / 2, y = e.zones.getHeight() / 2;
        // A value no zone of the small map has, so that every cell painted changes.
        const uint8_t value = 200;
        ASSERT_EQ(std::count(before.begin(), before.end(), value), 0);
        e.editor.setBrushSize(c.brush);
        // Painting succeeds even for brushes 0 and 1, which change no cell; false is kept for a
        // refused place.
        ASSERT_TRUE(e.editor.paint(e.centreOf(x, y), value));
        size_t changed = 0;
        for (size_t i = 0; i < before.size(); ++i) changed += e.zones.cells()[i] != before[i];
        EXPECT_EQ(changed, c.cells);
        if (c.cells > 0) {
            EXPECT_EQ(e.texelAt(x, y), SLZoneMapEditor::texelOf(value));
            ASSERT_TRUE(e.editor.pick(e.centreOf(x, y)));
            EXPECT_EQ(e.editor.getPicked(), value);
        }
    }
    // Texels are alpha, red, green, blue from the highest byte down. The value 7 is repeated in
    // all three colours, and 255 is the one value tested that breaks this pattern.
    EXPECT_EQ(SLZoneMapEditor::texelOf(255), 0xFFFF0000u) << "no zone shows red";
    EXPECT_EQ(SLZoneMapEditor::texelOf(7), 0xFF070707u) << "a zone shows its grey";
}

TEST(SLZoneMapEditor, PaintingWithinHalfABrushOfTheEdgeIsRefusedAndNothingIsPickedOutsideTheGrid)
{
    ZoneEditing e;
    e.editor.setBrushSize(4);
    // Half of brush 4. A centre is accepted from half + 1 up to width - half - 1, so with 64
    // columns 3 and 61 paint while 2 and 62 are refused.
    const int w = e.zones.getWidth(), h = e.zones.getHeight(), half = 2;
    const std::vector<uint8_t> before = e.zones.cells();
    ASSERT_EQ(std::count(before.begin(), before.end(), 200), 0);
    const struct {
        int x, y;
        bool painted;
    } cases[] = {{half, h / 2, false},     {half + 1, h / 2, true},     {w / 2, half, false},
                 {w - half, h / 2, false}, {w - half - 1, h / 2, true}, {w / 2, h - half, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        EXPECT_EQ(e.editor.paint(e.centreOf(c.x, c.y), 200), c.painted);
    }
    // A refused stroke must not leave part of its square behind, so the changes are counted over
    // the whole grid after all six strokes.
    size_t changed = 0;
    for (size_t i = 0; i < before.size(); ++i) changed += e.zones.cells()[i] != before[i];
    EXPECT_EQ(changed, 18u) << "the two squares inside, 3 x 3 each";
    // The first point is off the map to the east, the second to the north, where z is positive.
    EXPECT_FALSE(e.editor.pick(Vector3(kMapSide * 2, 0, -10)));
    EXPECT_FALSE(e.editor.pick(Vector3(10, 0, kMapSide)));
}

TEST(SLZoneMapEditor, ThePictureAndTheGridCoverTheMapsRectangle)
{
    ZoneEditing e;
    const int w = e.zones.getWidth(), h = e.zones.getHeight();
    const int side = e.editor.getTextureSide();
    ASSERT_GE(side, std::max(w, h));
    EXPECT_EQ(side & (side - 1), 0) << "a power of two";
    // The scales are the share of the square texture that the grid fills, so that the unused
    // texels stay out of the picture.
    EXPECT_FLOAT_EQ(e.editor.getScaleU(), float(w) / float(side));
    EXPECT_FLOAT_EQ(e.editor.getScaleV(), float(h) / float(side));
    // Every cell's texel shows its value; texels beyond the grid are transparent.
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) ASSERT_EQ(e.texelAt(x, y), SLZoneMapEditor::texelOf(e.zones.cells()[size_t(x + y * w)])) << x << " " << y;
    if (side > w) EXPECT_EQ(e.texelAt(side - 1, 0), 0u);
    // One line a row and a column, from edge to edge.
    const std::vector<Vector3>& lines = e.editor.getGridLines();
    // Each line is two points. The h row lines come first and fill indices 0 to 2h - 1, so the
    // column lines start at index 2h.
    ASSERT_EQ(lines.size(), size_t(2 * (w + h)));
    EXPECT_EQ(lines[0], Vector3(0, 0, 0));
    EXPECT_EQ(lines[1], Vector3(kMapSide, 0, 0));
    EXPECT_NEAR(lines[2].z, -kMapSide / float(h), 1e-3f);
    EXPECT_EQ(lines[size_t(2 * h)], Vector3(0, 0, 0));
    EXPECT_EQ(lines[size_t(2 * h) + 1], Vector3(0, 0, -kMapSide));
    EXPECT_NEAR(lines[size_t(2 * h) + 2].x, kMapSide / float(w), 1e-3f);
    e.editor.release();
    EXPECT_TRUE(e.editor.getGridLines().empty());
    EXPECT_TRUE(e.editor.getTexels().empty());
}

TEST(SLZoneMapEditor, TheLuaGlobalsShiftTheOverlayAndSetTheBrushOfTheEditorThatExists)
{
    auto e = std::make_unique<ZoneEditing>();
    EXPECT_EQ(e->editor.getBrushSize(), 2);
    // The shift is added to the present height of both corners: 10 - 4.5 = 5.5. A result of 0 from
    // the script means it ran without error.
    EXPECT_EQ(e->scripts.doString("sl_zone_map_editor_set_brush_size(6) sl_zone_map_editor_shift_y(-4.5)"), 0);
    EXPECT_EQ(e->editor.getBrushSize(), 6);
    EXPECT_FLOAT_EQ(e->editor.getMinCorner().y, 5.5f);
    EXPECT_FLOAT_EQ(e->editor.getMaxCorner().y, 5.5f);
    // Arguments that are no numbers change nothing.
    EXPECT_EQ(e->scripts.doString("sl_zone_map_editor_set_brush_size('x') sl_zone_map_editor_shift_y() sl_zone_map_editor_set_brush_size(1e300)"), 0);
    EXPECT_EQ(e->editor.getBrushSize(), 6);
    EXPECT_FLOAT_EQ(e->editor.getMinCorner().y, 5.5f);
}

TEST(SLZoneMapEditor, SwitchedOnItKeepsTheGridInTheZoneMapsFileFirst)
{
    ZoneEditing e;
    // The name has to be set before switching on, because that is the moment the grid is written.
    // A separate name leaves the world's own zone file as it was.
    e.zones.fileName = e.world.file("edited.zmp");
    e.editor.setActive(true);
    EXPECT_TRUE(e.editor.isActive());
    // A second map reads the file back, so the comparison covers what was written and not just
    // what is in memory.
    SLZoneMap back(e.world.startParams());
    ASSERT_TRUE(back.load(e.zones.fileName));
    EXPECT_EQ(back.cells(), e.zones.cells());
    e.editor.setActive(false);
    EXPECT_FALSE(e.editor.isActive());
}
