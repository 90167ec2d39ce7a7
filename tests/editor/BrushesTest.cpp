/** @file BrushesTest.cpp The brush: its sizes, tool values, levels and where it stands under the cursor. */
#include "EditorTestSupport.h"

#include "frontend/FrontEndCVars.h"
#include "render/objects/SimpleRenderObject.h"

using edtest::EditorWorld;

TEST(Brushes, SizesComeFromTheConfigurationUpToItsFirstNonNumber)
{
    const struct {
        const char* text;
        std::array<uint16_t, 9> sizes;
        size_t warnings;
    } cases[] = {
        {"", {48, 50, 52, 54, 56, 58, 60, 62, 64}, 0},
        {"20 40", {20, 40, 52, 54, 56, 58, 60, 62, 64}, 0},
        {"20 x 40", {20, 50, 52, 54, 56, 58, 60, 62, 64}, 0},
        {"16 32 48 64 80 96 112 128 144", {16, 32, 48, 64, 80, 96, 112, 128, 144}, 0},
        // A negative size would wrap into a ring of 32767 dots; too big a one draws a ring the size of a map.
        {"-5 30", {48, 30, 52, 54, 56, 58, 60, 62, 64}, 1},
        {"70000", {48, 50, 52, 54, 56, 58, 60, 62, 64}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_EQ(CBrushes::parseSizes(c.text, 2), c.sizes);
        EXPECT_EQ(log.count("WARNING"), c.warnings);
    }
}

TEST(Brushes, KeepToolValuesLevelsAndModes)
{
    EditorWorld world;
    CBrushes& brush = *world.editor->getBrush();
    EXPECT_EQ(brush.getToolValue(5), CBrushes::kUnset);
    brush.setToolValue(100, 2);
    EXPECT_EQ(brush.getToolValues(), (std::vector<uint16_t>{1, CBrushes::kUnset, 100}));

    // Picture mode: one square of level × tile, placed at the cursor's tile.
    ASSERT_TRUE(brush.getPicture());
    brush.setBrushSize(3);
    EXPECT_EQ(brush.getPicture()->getWidth(), 3 * int(world.land().tileSize()));
    // The same level again changes nothing, even when the marks were cleared meanwhile.
    brush.clearRenderObjects();
    brush.setBrushSize(3);
    EXPECT_EQ(brush.getPicture(), nullptr);
    // A mode change rebuilds at the level: the ring of level 3 has size / 2 dots.
    brush.setPictureMode(false);
    EXPECT_EQ(brush.getCurrentLevel(), 3);
    EXPECT_EQ(brush.getDots().size(), size_t(brush.getSize() / 2));
    // A level past the table (a large landscape brush) reads the last size; level 0 is level 1.
    brush.setBrushSize(12);
    EXPECT_EQ(brush.getSize(), brush.getSizes()[8]);
    brush.setBrushSize(0);
    EXPECT_EQ(brush.getCurrentLevel(), 1);
}

TEST(Brushes, StandOnTheTileUnderTheCursor)
{
    EditorWorld world;
    CBrushes& brush = *world.editor->getBrush();
    const float t = world.land().tileSize(), half = float(int(t) / 2);
    const Vector3 centre = world.tileCentre(10, 12);
    const struct {
        const char* what;
        bool picture;
        int level;
        Vector3 cursor;
        Vector3 expected;
    } cases[] = {
        {"odd level: the tile's centre", true, 3, centre + Vector3(3, 0, 0), centre},
        {"even level: a corner of the tile", true, 2, centre, Vector3(centre.x - half, centre.y, centre.z + half)},
        {"ring: shifted toward the cursor", false, 1, centre + Vector3(3, 0, 2), Vector3(centre.x + half, centre.y, centre.z + half)},
        {"ring: the cursor below the centre", false, 1, centre - Vector3(3, 0, 2), centre},
        {"outside the grid: the zero point", true, 1, Vector3(-5 * t, 0, 5 * t), Vector3(0, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        brush.setPictureMode(c.picture);
        brush.setBrushSize(c.level);
        world.editor->setCursorPoint(c.cursor);
        brush.update();
        EXPECT_NEAR(brush.getPosition().x, c.expected.x, 0.01f);
        EXPECT_NEAR(brush.getPosition().z, c.expected.z, 0.01f);
        EXPECT_NEAR(brush.getPosition().y, c.expected.y, 0.01f);
    }
    // The ring is drawn around the cursor itself, at the ground's height.
    brush.setPictureMode(false);
    brush.setBrushSize(1);
    world.editor->setCursorPoint(centre);
    brush.update();
    ASSERT_FALSE(brush.getDots().empty());
    EXPECT_NEAR(brush.getDots()[0]->getPosition().x, centre.x + brush.getSize(), 0.01f);
    EXPECT_NEAR(brush.getDots()[0]->getPosition().z, centre.z, 0.01f);
}
