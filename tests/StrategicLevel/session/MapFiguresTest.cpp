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
