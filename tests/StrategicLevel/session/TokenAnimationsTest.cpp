// A person token's level-up: its fill blinks gold for the animation's time, then it has its own colour again.
#include <gtest/gtest.h>

#include "StrategicLevel/ShapePicture.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/session/SLTokenAnimations.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "render/objects/PolylineRenderObject.h"

#include <memory>

#include <vector>

namespace {

/// A person token with a diamond of its nation's colour, as the session draws it.
CPolyLineRenderObject* diamondOn(SLFish& token, uint32_t colour)
{
    const std::vector<Vector3> outline = {{0, 14, -10}, {10, 14, 0}, {0, 14, 10}, {-10, 14, 0}};
    auto* diamond = new CPolyLineRenderObject(nullptr, &outline);
    diamond->setFill(true);
    diamond->setFillColour(colour);
    token.attachModel(diamond, nullptr);
    return diamond;
}

}  // namespace

TEST(SLTokenAnimations, ALevelUpBlinksTheTokenGoldForItsTimeAndThenGivesItsColourBack)
{
    constexpr uint32_t blue = 0xFF2040C0u, gold = SLTokenAnimations::kLevelUpColour;
    SLFishManager tokens;
    SLFish* token = tokens.createFish(SLFish::KindPerson);
    CPolyLineRenderObject* diamond = diamondOn(*token, blue);
    SLTokenAnimations animations;
    EXPECT_EQ(SLTokenAnimations::getInstance(), &animations);
    ASSERT_TRUE(animations.play(token->getSlot(), "PersonLevelUp", 3.0f, 1000));
    EXPECT_EQ(diamond->getFillColour(), gold) << "at once";
    const struct {
        int64_t now;
        uint32_t colour;
    } frames[] = {{1100, gold}, {1125, blue}, {1250, gold}, {2000, gold}, {2130, blue}, {3999, blue}, {4000, blue}};
    for (const auto& f : frames) {
        animations.update(f.now);
        EXPECT_EQ(diamond->getFillColour(), f.colour) << f.now;
    }
    EXPECT_FALSE(animations.isPlaying(token->getSlot()));

    // Played again while it plays, it starts anew, and its own colour stays the one from before.
    animations.play(token->getSlot(), "PersonLevelUp", 1.0f, 5000);
    animations.update(5130);
    animations.play(token->getSlot(), "PersonLevelUp", 1.0f, 5200);
    animations.update(6100);
    EXPECT_TRUE(animations.isPlaying(token->getSlot()));
    animations.update(6200);
    EXPECT_EQ(diamond->getFillColour(), blue);

    // Nothing shows an animation of another name, or on a token without a shape.
    EXPECT_FALSE(animations.play(token->getSlot(), "Dance", 3.0f, 7000));
    EXPECT_FALSE(animations.play(tokens.createFish(SLFish::KindPerson)->getSlot(), "PersonLevelUp", 3.0f, 7000));
    EXPECT_EQ(diamond->getFillColour(), blue);
}

TEST(SLTokenAnimations, ATokenRemovedWhileItPlaysIsForgottenAndTheRestKeepTheirColours)
{
    SLFishManager tokens;
    SLFish* gone = tokens.createFish(SLFish::KindPerson);
    SLFish* kept = tokens.createFish(SLFish::KindPerson);
    diamondOn(*gone, 0xFF00FF00u);
    CPolyLineRenderObject* keptShape = diamondOn(*kept, 0xFFFF0000u);
    {
        SLTokenAnimations animations;
        animations.play(gone->getSlot(), "PersonLevelUp", 3.0f, 0);
        animations.play(kept->getSlot(), "PersonLevelUp", 3.0f, 0);
        const int slot = gone->getSlot();
        tokens.removeFish(slot);
        animations.update(10);
        EXPECT_FALSE(animations.isPlaying(slot));
        EXPECT_TRUE(animations.isPlaying(kept->getSlot()));
    }
    // The animations went before their time: the token they left is not left gold.
    EXPECT_EQ(keptShape->getFillColour(), 0xFFFF0000u);
}

TEST(SLTokenShapes, APersonsDiamondAndACitysDiscDrawAsFilledShapesInsideAClosedRim)
{
    rendertest::RendererOnDevice r(32, 32);
    ASSERT_TRUE(r);
    ASSERT_NE(rend::ImmediateDevice::current(), nullptr);
    std::unique_ptr<CPolyLineRenderObject> diamond(StrategicSession::makePersonDiamond(nullptr, 10.0f, 0xFF2040C0u));
    std::unique_ptr<CPolyLineRenderObject> disc(StrategicSession::makeCityDisc(nullptr, 10.0f));
    disc->setFillColour(0xFF30A050u);  // the owner's colour, painted after the disc is built

    // A diamond of half-diagonal 12.8 px covers about 2 x 12.8^2 = 328 px; a disc of radius 12.8 px about 515.
    const struct {
        const char* name;
        const CPolyLineRenderObject* token;
        int leastFill;
    } rows[] = {{"person's diamond", diamond.get(), 220}, {"city's disc", disc.get(), 400}};
    for (const auto& row : rows) {
        const shapetest::ShapePicture picture = shapetest::drawnFromAbove(r, *row.token);
        EXPECT_EQ(picture.centre, row.token->getFillColour()) << row.name;
        EXPECT_GE(picture.fill, row.leastFill) << row.name;
        // The rim goes all the way round, the closing side included: it shows in every quadrant.
        for (int q = 0; q < 4; ++q) EXPECT_GE(picture.rimByQuadrant[q], 8) << row.name << " quadrant " << q;
    }
}
