/** @file FogOfWarTest.cpp The fog grid: circles of sight, the fog test, the picture and the switch. */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "tacticlevel/fog/FogOfWar.h"

namespace {

/// The fog switched on for the test (a level made before may have turned it off), and back on after it.
struct FogSwitchScope {
    FogSwitchScope() { CFogOfWar::SetFogEnabled(true); }
    ~FogSwitchScope() { CFogOfWar::SetFogEnabled(true); }
};

}  // namespace

TEST(FogOfWar, ACircleGivesEachCellItsRemainingSightAndStopsAtTheGridsEdges)
{
    FogSwitchScope fogOn;
    CFogOfWar fog(nullptr);
    fog.rebuildFromCircles(20, 20, {{10, 10, 3.5f}}, false);
    struct Cell {
        int x, z, value;
    } cells[] = {{10, 10, 3}, {11, 10, 2}, {10, 9, 2}, {11, 11, 2}, {12, 10, 1}, {10, 8, 1}, {13, 10, 0}, {12, 12, 0}};
    for (const Cell& c : cells) EXPECT_EQ(fog.cell(c.x, c.z), c.value) << c.x << "," << c.z;
    // A circle at the corner lights only its quarter inside the grid.
    fog.rebuildFromCircles(20, 20, {{0, 0, 10.0f}}, false);
    EXPECT_EQ(fog.cell(0, 0), 10);
    EXPECT_EQ(fog.cell(9, 0), 1);
    EXPECT_EQ(fog.cell(10, 0), 0);
    EXPECT_EQ(fog.cell(19, 19), 0);
    int lit = 0;
    for (int z = 0; z < 20; ++z)
        for (int x = 0; x < 20; ++x) lit += fog.cell(x, z) != 0;
    EXPECT_GT(lit, 70);
    EXPECT_LT(lit, 90) << "about a quarter of a radius-10 disc";
    // A centre outside the grid adds nothing; a wide circle stays at full sight in its middle.
    fog.rebuildFromCircles(20, 20, {{-1, 5, 5.0f}, {5, 20, 5.0f}, {10, 10, 300.0f}}, false);
    EXPECT_EQ(fog.cell(10, 10), 255) << "a value past a byte does not wrap";
    EXPECT_GT(fog.cell(0, 0), 200);
}

TEST(FogOfWar, PointsAreHiddenOffTheMapOrUnseenAndNothingIsHiddenWithTheFogOff)
{
    const leveltest::GameTileSizeScope tiles;
    FogSwitchScope restore;
    CFogOfWar fog(nullptr);
    const float cell = 32.0f;
    EXPECT_FALSE(fog.IsPointInFog(Vector3(5 * cell, 0, -5 * cell))) << "no grid before the first rebuild";
    fog.rebuildFromCircles(20, 20, {{5, 5, 3.0f}}, false);
    struct Case {
        Vector3 point;
        bool hidden;
    } cases[] = {
        {Vector3(5.5f * cell, 0, -5.5f * cell), false}, {Vector3(15 * cell, 0, -15 * cell), true},
        {Vector3(-3 * cell, 0, -5 * cell), true},        {Vector3(5 * cell, 0, -25 * cell), true},
        {Vector3(5 * cell, 0, 3 * cell), true},           {Vector3(NAN, 0, 0), true},
    };
    for (const Case& c : cases) EXPECT_EQ(fog.IsPointInFog(c.point), c.hidden) << c.point.x << "," << c.point.z;
    fog.reveal(Vector3(15 * cell, 0, -15 * cell), 2 * cell);
    EXPECT_FALSE(fog.IsPointInFog(Vector3(15 * cell, 0, -15 * cell))) << "a scout lifts the fog there";
    CFogOfWar::SetFogEnabled(false);
    for (const Case& c : cases) EXPECT_FALSE(fog.IsPointInFog(c.point));
    EXPECT_FLOAT_EQ(fog.getExploredFraction(), (13.0f + 5.0f) / 400.0f) << "the sight kept while the fog is off";
}

TEST(FogOfWar, ThePictureIsAPowerOfTwoSquareShadedByTheGridAndClearedWhenTheFogGoesOff)
{
    FogSwitchScope restore;
    CFogOfWar fog(nullptr);
    fog.rebuildFromCircles(130, 100, {{10, 10, 3.5f}}, true);
    EXPECT_EQ(fog.textureSize(), 256);
    ASSERT_EQ(fog.texels().size(), 256u * 256u);
    EXPECT_TRUE(fog.texelsChanged());
    auto texel = [&](int x, int z) { return fog.texels()[size_t(z) * 256 + size_t(x)]; };
    struct Case {
        int x, z;
        uint32_t argb;
    } cases[] = {{10, 10, 0x40404040u}, {11, 10, 0x80808080u}, {12, 10, 0xC0C0C0C0u}, {13, 10, 0xFFFFFFFFu},
                 {129, 99, 0xFFFFFFFFu}};
    for (const Case& c : cases) EXPECT_EQ(texel(c.x, c.z), c.argb) << c.x << "," << c.z;
    fog.rebuildFromCircles(130, 100, {{50, 50, 20.0f}}, true);
    EXPECT_EQ(texel(50, 50), 0u) << "four and more is full sight";
    fog.texelsUploaded();
    CFogOfWar::SetFogEnabled(false);
    fog.updateFogTextures(false);
    EXPECT_FALSE(fog.texelsChanged()) << "with the fog off only a fill paints";
    fog.updateFogTextures(true);
    EXPECT_EQ(texel(0, 0), 0u);
    EXPECT_EQ(texel(129, 99), 0u) << "the whole grid clear";
    EXPECT_EQ(texel(200, 200), 0xFFFFFFFFu) << "texels beyond the grid keep what they held";
}
