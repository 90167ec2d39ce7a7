/** @file GroundMarksTest.cpp Rings and arrows on the ground, and the falling leaves. */
#include "world/decals/GroundRings.h"
#include "world/decals/PettyManager.h"

#include <gtest/gtest.h>

#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "render/RenderTestDevice.h"
#include "render/SceneTestSupport.h"
#include "support/LogCapture.h"
#include "world/Landscape.h"
#include "world/WorldTestSupport.h"

namespace {

// A target whose place and state the test changes directly. The arrows hold a plain pointer to it,
// so it has to live as long as the set uses it.
struct Unit : GroundMarkTarget {
    Vector3 at;
    bool dead = false;
    explicit Unit(const Vector3& p) : at(p) {}
    Vector3 position() const override { return at; }
    bool isDead() const override { return dead; }
};

struct MarkFixture : scenetest::SceneFixture {
    scenetest::TestScene scene;
    MarkFixture() { files.files["Data\\Shader\\SLSimplesRender.fx"] = scenetest::effectText("float4x4 mW : WORLD;"); }
};

// Each dot is a quad drawn as two triangles without shared vertices, which makes 6 vertices a dot.
size_t dots(const SLUnitRadius* ring) { return ring->renderObject()->vertices().size() / 6; }

}  // namespace

TEST(UnitRadiusSet, ARingsDotsFollowItsRadiusBetweenItsTwoForms)
{
    MarkFixture f;
    UnitRadiusSet set(&f.scene);
    // The first group of numbers is the form at the minimum radius, 100 with 10 dots of 8 by 8;
    // the second is the form at the maximum, 300 with 30 dots of 16 by 16.
    set.addRing("Range", 100, 10, 8, 8, 300, 30, 16, 16, "st_path_point.tga");
    SLUnitRadius* ring = set.findRing("Range");
    ASSERT_NE(ring, nullptr);
    const struct {
        float radius;
        size_t dots;
        float drawn;
    } cases[] = {{200, 20, 200}, {50, 10, 100}, {1000, 30, 300}};
    // 200 lies halfway between the two forms, so the dots are 10 + 0.5 * (30 - 10) = 20. 50 and
    // 1000 are clamped to the radii 100 and 300.
    for (const auto& c : cases) {
        ring->setRadius(c.radius);
        EXPECT_EQ(dots(ring), c.dots) << c.radius;
        EXPECT_FLOAT_EQ(ring->renderObject()->radius(), c.drawn);
    }
    // With equal radii there is no span to interpolate over, and dividing by it would be a
    // division by zero.
    set.addRing("Fixed", 50, 6, 8, 8, 50, 40, 8, 8, "st_path_point.tga");
    set.findRing("Fixed")->setRadius(80);
    EXPECT_EQ(dots(set.findRing("Fixed")), 6u) << "equal radii: the minimum form";
    EXPECT_EQ(set.getRing(-1), nullptr);
    EXPECT_EQ(set.getRing(int(set.ringCount())), nullptr);
    set.removeRing("Range");
    // Rings after a removed one move up, here from index 1 to 0, so an index is only good until
    // the next removal.
    EXPECT_EQ(set.indexOfRing("Fixed"), 0);
    // From a record: missing numbers read 10.
    AttrHolder record = AttrHolder::createObject("Ring");
    record.getIntAttribute("MinRadius", true)->setValue(40);
    record.getIntAttribute("MaxRadius", true)->setValue(40);
    EXPECT_EQ(set.addRingFromRecord("Army", 40, record), 1);
    // The record has radii but no dot count, so the default of 10 applies.
    EXPECT_EQ(dots(set.findRing("Army")), 10u);
    EXPECT_EQ(set.addRingFromRecord("None", 40, AttrHolder()), -1);
}

TEST(UnitRadiusSet, ArrowsAimRenameAndGoWhenTheirTargetIsReachedOrGone)
{
    MarkFixture f;
    UnitRadiusSet set(&f.scene);
    set.setPosition({0, 0, 0});
    Unit target({0, 0, -100});
    GroundArrow* arrow = set.addArrow("fuel_arrow", "arrow_fuel.tga", 8, 16);
    arrow->targetObject = &target;
    arrow->offset = 10;
    // The new arrow starts without a target, so it has to be set again. The pointer from the first
    // call must not be used after this.
    set.addArrow("fuel_arrow", "arrow_fuel.tga", 8, 16)->targetObject = &target;
    EXPECT_EQ(set.arrowCount(), 1u) << "a second arrow of a name replaces the first";
    set.updateArrows();
    GroundArrow* a = set.findArrow("fuel_arrow");
    ASSERT_NE(a, nullptr);
    // The arrow's own forward is -z. Owner minus target is (0, 0, 100), so the rotated forward has
    // to point along +z.
    const Vector3 along = a->ro->getOrientation().rotate(Vector3(0, 0, -1));
    EXPECT_NEAR(along.z, 1.0f, 1e-4f) << "turned onto the owner-from-target direction";
    // The arrival distance is compared as a square: the target is 100 away, 100 * 100 = 10000, and
    // the extra 1 puts it just within reach.
    a->arrivalDistance = 100.0f * 100.0f + 1;
    set.updateArrows();
    EXPECT_EQ(set.arrowCount(), 0u) << "arrived";
    GroundArrow* hunt = set.addArrow("enemy", "arrow_fuel.tga", 8, 16);
    // An arrow with a player and no object takes its aim from the nearestUnit callback, which
    // returns null when that player has no unit.
    hunt->targetPlayer = 1;
    Unit enemy({50, 0, 0});
    set.nearestUnit = [&](int player, const Vector3&) -> GroundMarkTarget* { return player == 1 ? &enemy : nullptr; };
    set.updateArrows();
    EXPECT_EQ(set.findArrow("enemy")->targetPoint, Vector3(50, 0, 0));
    set.nearestUnit = [](int, const Vector3&) -> GroundMarkTarget* { return nullptr; };
    // The variable is the chance that an update searches again. At 0 the arrow keeps its last
    // target point and doesn't notice that the callback now finds nothing; at 1 the next update is
    // sure to search.
    CVar_Find("d_probArrowUnit")->setFromText("0");
    set.updateArrows();
    EXPECT_EQ(set.arrowCount(), 1u) << "with chance 0 it never looks again";
    CVar_Find("d_probArrowUnit")->setFromText("1");
    set.updateArrows();
    EXPECT_EQ(set.arrowCount(), 0u) << "the player has no unit left";
    GroundArrow* onUnit = set.addArrow("u", "arrow_fuel.tga", 8, 16);
    onUnit->targetObject = &enemy;
    enemy.dead = true;
    set.updateArrows();
    EXPECT_EQ(set.arrowCount(), 0u);
}

TEST(CPettyManager, LeavesAreCutFromTheirCellFallLandAndFade)
{
    rendertest::RendererOnDevice r;
    ASSERT_TRUE(r) << "no OpenGL 3.3 core device";
    CTextureContainer textures;
    worldtest::writeBytes("petty/Leaves.tga", worldtest::solidTga(256, 256, 10, 200, 30, true));
    // The reader belongs to the container class and not to one object, so it serves every texture
    // loaded from here on, until it is reset at the end of the test.
    CTextureContainer::setFileReader([](const std::string& name, std::vector<uint8_t>& bytes) {
        return plat::readFile("petty/" + name, bytes);
    });
    CLandscape land(nullptr);
    land.Create(40, 40, 60.0f);
    // A fixed seed gives the leaves the same course in every run.
    RandomTable::init(5);
    {
        LogCapture log;
        CPettyManager none(&land, nullptr, "missing.tga", 16, 16);
        none.spawn({10, 80, -10}, 0);
        EXPECT_TRUE(none.sprites().empty());
        EXPECT_TRUE(log.contains("CPettyManager::CPettyManager() Error: There is no texture!!!", "ERROR"));
    }
    CPettyManager leaves(&land, nullptr, "Leaves.tga", 16, 16);
    leaves.spawn({30, 62, -30}, 17);
    ASSERT_EQ(leaves.sprites().size(), 1u);
    // This refers to the sprite inside the manager, so it is read before the updates below remove
    // that sprite.
    const PettySprite& s = *leaves.sprites()[0];
    // The 256 texel sheet has 16 cells of 16 texels in a row. Cell 17 is column 1 of row 1, so
    // both axes run from 16 / 256 = 0.0625 to 32 / 256 = 0.125.
    EXPECT_FLOAT_EQ(s.uL, 0.0625f);
    EXPECT_FLOAT_EQ(s.uR, 0.125f);
    EXPECT_FLOAT_EQ(s.vT, 0.0625f);
    EXPECT_FLOAT_EQ(s.vB, 0.125f);
    // Allows up to 40 s of falling and fading but stops as soon as the leaf is gone.
    for (int i = 0; i < 2000 && !leaves.sprites().empty(); ++i) leaves.Update(0.02f);
    EXPECT_TRUE(leaves.sprites().empty()) << "landed, settled and faded out";
    // At most 1001 live sprites.
    for (int i = 0; i < 1100; ++i) leaves.spawn({30, 5000, -30}, 0);
    // The remaining 99 calls add nothing; a full manager ignores a spawn and keeps the leaves it
    // has.
    EXPECT_EQ(leaves.sprites().size(), 1001u);
    leaves.clear();
    // Without a map they fall for ever.
    CPettyManager sky(nullptr, nullptr, "Leaves.tga", 16, 16);
    sky.spawn({0, 100, 0}, 3);
    // 10 s of falling with no ground height to compare against, so the leaf never counts as
    // landed.
    for (int i = 0; i < 500; ++i) sky.Update(0.02f);
    EXPECT_FALSE(sky.sprites()[0]->landed);
    EXPECT_LT(sky.sprites()[0]->position.y, 100.0f);
    CTextureContainer::setFileReader(nullptr);
}

TEST(UnitRadiusSet, HidingTwiceDoesNothingMoreButWhatIsAddedMeanwhileIsHiddenToo)
{
    MarkFixture f;
    UnitRadiusSet set(&f.scene);
    set.addRing("Range", 100, 10, 8, 8, 300, 30, 16, 16, "st_path_point.tga");
    set.setVisible(false);
    EXPECT_FALSE(set.findRing("Range")->isVisible());
    set.setVisible(false);
    // A ring and an arrow added while hidden are shown as made, until the next hide.
    set.addRing("Outer", 200, 10, 8, 8, 200, 10, 8, 8, "st_path_point.tga");
    GroundArrow* arrow = set.addArrow("fuel_arrow", "arrow_fuel.tga", 63, 41);
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(set.findRing("Outer")->isVisible());
    // The set is already hidden, but this call must still reach the ring and the arrow added since
    // the last one.
    set.setVisible(false);
    EXPECT_FALSE(set.findRing("Outer")->isVisible());
    EXPECT_FALSE(arrow->ro->isVisible());
    set.setVisible(true);
    EXPECT_TRUE(set.findRing("Range")->isVisible());
    EXPECT_TRUE(set.findRing("Outer")->isVisible());
}
