// The decorations' figures on the strategic map: each a filled shape inside a rim that goes all the way round.
#include <gtest/gtest.h>

#include "StrategicLevel/ShapePicture.h"
#include "StrategicLevel/session/SLMapScreen.h"
#include "render/objects/PolylineRenderObject.h"

#include <memory>

TEST(SLMapFigures, TreesLighthousesAndStonesDrawAsFilledShapesInsideAClosedRim)
{
    rendertest::RendererOnDevice r(32, 32);
    ASSERT_TRUE(r);
    ASSERT_NE(rend::ImmediateDevice::current(), nullptr);
    // Each figure drawn so that its corners lie 12.8 px from the centre: a pentagon of that reach covers
    // about 390 px, the square about 330, the hexagon about 425; each one's rim is about 70 px long.
    const struct {
        const char* model;
        float reach;
        int leastFill;
    } rows[] = {{"TreePine01", 26.0f, 290}, {"Lighthouse", 14.0f, 240}, {"MileStone", 10.0f, 320}};
    for (const auto& row : rows) {
        std::unique_ptr<CPolyLineRenderObject> figure(SLMapScreen::makeFigure(nullptr, row.model, Vector3(1, 1, 1)));
        ASSERT_NE(figure, nullptr) << row.model;
        const shapetest::ShapePicture picture = shapetest::drawnFromAbove(r, *figure, 0.8f / row.reach);
        EXPECT_EQ(picture.centre, figure->getFillColour()) << row.model;
        EXPECT_GE(picture.fill, row.leastFill) << row.model;
        // Drawn in pairs, the corners give every other side only (about half the rim), and an odd ring
        // leaves a whole quadrant without one; closed, the rim has its length and shows in each quadrant.
        EXPECT_GE(picture.rim, 55) << row.model;
        for (int q = 0; q < 4; ++q) EXPECT_GE(picture.rimByQuadrant[q], 6) << row.model << " quadrant " << q;
    }
    // A wood has no figure of its own: its trees show it.
    EXPECT_EQ(SLMapScreen::makeFigure(nullptr, "Wood03", Vector3(1, 1, 1)), nullptr);
}

TEST(SLMapFigures, RoadsAndRiversLieAlongTheirTurnAsLongAsTheirScaleAndHousesAreFilledSquares)
{
    // A stretch is a hundred long times the scale's x; turned a quarter about the vertical it runs north.
    const struct {
        const char* model;
        float yaw, scaleX, alongX, alongZ, halfWidth;
    } rows[] = {{"Road.shape", 0.0f, 2.0f, 200, 14, 7}, {"Road.shape", 1.5707963f, 1.5f, 14, 150, 7},
                {"River.shape", 0.0f, 1.0f, 100, 18, 9}, {"River.shape", 3.1415927f, 3.0f, 300, 18, 9}};
    for (const auto& row : rows) {
        std::unique_ptr<CPolyLineRenderObject> figure(SLMapScreen::makeFigure(nullptr, row.model, Vector3(row.scaleX, 1, 1), row.yaw));
        ASSERT_NE(figure, nullptr) << row.model;
        float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
        const auto& vertices = figure->shape().outlineVertices;
        // The first vertex is the fan's centre, the last closes the rim.
        for (size_t i = 1; i + 1 < vertices.size(); ++i) {
            minX = std::min(minX, vertices[i].x), maxX = std::max(maxX, vertices[i].x);
            minZ = std::min(minZ, vertices[i].z), maxZ = std::max(maxZ, vertices[i].z);
        }
        EXPECT_NEAR(maxX - minX, row.alongX, 0.5f) << row.model << " turned " << row.yaw;
        EXPECT_NEAR(maxZ - minZ, row.alongZ, 0.5f) << row.model << " turned " << row.yaw;
    }
    rendertest::RendererOnDevice r(32, 32);
    ASSERT_TRUE(r);
    std::unique_ptr<CPolyLineRenderObject> house(SLMapScreen::makeFigure(nullptr, "House.shape", Vector3(1, 1, 1)));
    ASSERT_NE(house, nullptr);
    const shapetest::ShapePicture picture = shapetest::drawnFromAbove(r, *house, 0.8f / 11.0f);
    EXPECT_EQ(picture.centre, house->getFillColour());
    EXPECT_GE(picture.fill, 240);
    // A group shows only through what it holds.
    for (const char* group : {"", "Group.shape"}) EXPECT_EQ(SLMapScreen::makeFigure(nullptr, group, Vector3(1, 1, 1)), nullptr) << group;
}
