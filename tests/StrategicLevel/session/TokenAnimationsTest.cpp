// A person token's level-up and skill cast: its fill blinks for the animation's time, then it has its own colour again.
#include <gtest/gtest.h>

#include "StrategicLevel/ShapePicture.h"
#include "StrategicLevel/map/tokens/SLFish.h"
#include "StrategicLevel/session/SLTokenAnimations.h"
#include "StrategicLevel/session/StrategicSession.h"
#include "render/objects/PolylineRenderObject.h"

#include <algorithm>
#include <cmath>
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

TEST(SLTokenAnimations, ASkillCastBlinksTheTokenPaleBlueAndALevelUpTakesTheBlinkingOverInGold)
{
    constexpr uint32_t blue = 0xFF2040C0u, cast = SLTokenAnimations::kCastColour, gold = SLTokenAnimations::kLevelUpColour;
    SLFishManager tokens;
    SLFish* token = tokens.createFish(SLFish::KindPerson);
    CPolyLineRenderObject* diamond = diamondOn(*token, blue);
    SLTokenAnimations animations;
    ASSERT_TRUE(animations.play(token->getSlot(), "PersonCast", 3.0f, 0));
    const struct {
        int64_t now;
        uint32_t colour;
    } frames[] = {{0, cast}, {130, blue}, {250, cast}};
    for (const auto& f : frames) {
        animations.update(f.now);
        EXPECT_EQ(diamond->getFillColour(), f.colour) << f.now;
    }
    ASSERT_TRUE(animations.play(token->getSlot(), "PersonLevelUp", 1.0f, 300));
    animations.update(300);
    EXPECT_EQ(diamond->getFillColour(), gold);
    animations.update(1300);
    EXPECT_EQ(diamond->getFillColour(), blue) << "its own colour, not the cast's";
}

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

TEST(SLTokenShapes, CapitalPortAndTownAndGeneralSpyAndCivilianEachHaveTheirOwnShape)
{
    using City = StrategicSession::CityLook;
    using Person = StrategicSession::PersonLook;
    auto corners = [](const CPolyLineRenderObject& token) { return token.shape().outlineVertices.size() - 2; };
    auto reach = [](const CPolyLineRenderObject& token) {
        float far = 0.0f;
        for (const auto& v : token.shape().outlineVertices) far = std::max(far, std::hypot(v.x, v.z));
        return far;
    };
    std::unique_ptr<CPolyLineRenderObject> capital(StrategicSession::makeCityToken(nullptr, 40.0f, City::Capital, 0.5f));
    std::unique_ptr<CPolyLineRenderObject> port(StrategicSession::makeCityToken(nullptr, 40.0f, City::Port, 1.0f));
    std::unique_ptr<CPolyLineRenderObject> bigTown(StrategicSession::makeCityToken(nullptr, 40.0f, City::Town, 1.0f));
    std::unique_ptr<CPolyLineRenderObject> smallTown(StrategicSession::makeCityToken(nullptr, 40.0f, City::Town, 0.6f));
    // Walls, an octagon and a disc, each rimmed its own way.
    EXPECT_EQ(corners(*capital), 32u);
    EXPECT_EQ(corners(*port), 8u);
    EXPECT_EQ(corners(*bigTown), 24u);
    EXPECT_NE(capital->getOutlineColour(), port->getOutlineColour());
    EXPECT_NE(port->getOutlineColour(), bigTown->getOutlineColour());
    // A capital's walls keep their reach whatever its people; a town's grows with them, never past its picking disc.
    EXPECT_NEAR(reach(*capital), 40.0f, 0.5f);
    EXPECT_NEAR(reach(*bigTown), 40.0f, 0.5f);
    EXPECT_NEAR(reach(*smallTown), 24.0f, 0.5f);
    std::unique_ptr<CPolyLineRenderObject> huge(StrategicSession::makeCityToken(nullptr, 40.0f, City::Town, 3.0f));
    EXPECT_NEAR(reach(*huge), 40.0f, 0.5f);

    std::unique_ptr<CPolyLineRenderObject> general(StrategicSession::makePersonToken(nullptr, 20.0f, Person::General, 0xFF2040C0u));
    std::unique_ptr<CPolyLineRenderObject> spy(StrategicSession::makePersonToken(nullptr, 20.0f, Person::Spy, 0xFF2040C0u));
    std::unique_ptr<CPolyLineRenderObject> civilian(StrategicSession::makePersonToken(nullptr, 20.0f, Person::Civilian, 0xFF2040C0u));
    // All in the owner's colour; the general's shield the largest, the spy's blade the smallest.
    for (const auto* token : {general.get(), spy.get(), civilian.get()}) EXPECT_EQ(token->getFillColour(), 0xFF2040C0u);
    EXPECT_EQ(corners(*general), 5u);
    EXPECT_GT(reach(*general), reach(*civilian));
    EXPECT_LT(reach(*spy), reach(*civilian));
    EXPECT_NE(general->getOutlineColour(), civilian->getOutlineColour());
    EXPECT_NE(spy->getOutlineColour(), civilian->getOutlineColour());
}
