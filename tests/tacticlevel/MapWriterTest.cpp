/** @file MapWriterTest.cpp The map writer's files read by the level's loaders, and the level's save of them. */
#include <gtest/gtest.h>

#include "BattleMap.h"
#include "LevelTestSupport.h"
#include "core/attr/AttrXml.h"
#include "platform/gfx/Image.h"
#include "support/LogCapture.h"
#include "tacticlevel/level/GameSave.h"
#include "tacticlevel/level/TLPlayer.h"

namespace {

struct MapWriterTest : ::testing::Test, leveltest::LevelFixture {};

TEST_F(MapWriterTest, EveryFileTheWriterMakesIsReadAndSavedBackUnchanged)
{
    BattleMapPlan plan;
    plan.name = "written";
    plan.houses = 2;
    plan.trees = 40;
    plan.miscs = 5;
    plan.trenches = 2;
    plan.squadsPerSide = 2;
    plan.unitsPerSquad = 4;
    {
        // A flat landscape of the test's own texture set, high enough that nothing stands in water.
        CLandscape land(nullptr);
        land.Create(130, 130, 70.0f);
        land.setSetName(set);
        land.BuildGeometry();
        ASSERT_TRUE(WriteBattleMap(land, plan, dir.path + "/"));
    }
    rescan();
    CTacticLevel& level = make();
    LogCapture log;
    ASSERT_TRUE(level.load("written", nullptr));
    // (The landscape's water and the renderer report the data this folder lacks; the level reports nothing.)
    for (const auto& e : log.entries())
        if (e.level != "MESSAGE") {
            EXPECT_EQ(e.text.find("Tactic"), std::string::npos) << e.text;
        }
    // (The default houses part counts the trench pieces with the houses.)
    EXPECT_EQ(level.getParts().houses->houseCount(), 4);
    EXPECT_EQ(level.getParts().splines->splineCount(), 1u);
    EXPECT_EQ(level.getParts().trees->treeCount(), 40u);
    EXPECT_EQ(level.getParts().miscs->objectCount(), 5u);
    EXPECT_EQ(level.getParts().units->squadCount(0), 2);
    EXPECT_EQ(level.getParts().units->squadCount(1), 2);
    ASSERT_NE(level.getTLPlayer(1), nullptr);
    EXPECT_EQ(level.getTLPlayer(0)->getNation(), "USSR");
    EXPECT_EQ(level.getTLPlayer(1)->getArrangeType(), "attack");
    EXPECT_EQ(level.getMyPlayerId(), 0);
    EXPECT_EQ(level.getAnimalsPlayerId(), 2);

    // The camera file puts the camera where the writer looked from.
    const AttrHolder camera = Attr::loadFromFile(dir / "written.camera", "");
    ASSERT_TRUE(camera);
    level.getCamera()->loadState(camera);
    EXPECT_NEAR(level.getCamera()->distance, float(camera.getFloatAttribute("Distance", false)->getValue()), 1e-3);
    EXPECT_LT(level.getCamera()->getDirection().y, -0.5f);
    // The area file holds both sides and the key point; the picture is 256 x 256.
    const AttrHolder areas = Attr::loadFromFile(dir / "written.arr", "");
    ASSERT_TRUE(areas);
    EXPECT_EQ(areas.getObjectAttribute("Areas", false).getAttributeCount(), 3);
    const std::vector<uint8_t> picture = leveltest::readBytes(dir / "written_mm.tga");
    gfx::Image image;
    ASSERT_EQ(gfx::decodeImage(picture.data(), picture.size(), image), 0);
    EXPECT_EQ(image.info.Width, 256u);
    EXPECT_EQ(image.info.Height, 256u);

    // Saved by the level, the map data is the writer's byte for byte and the units file keeps every squad.
    ASSERT_TRUE(level.save("again.mpa", nullptr));
    const auto content = [&](const std::string& name) {
        const std::vector<uint8_t> bytes = leveltest::readBytes(dir / name);
        return mapdata::unpack(bytes.data(), bytes.size());
    };
    EXPECT_EQ(content("again.mpa"), content("written.mpa"));
    const AttrHolder written = Attr::loadFromFile(dir / "written.units", "");
    const AttrHolder again = Attr::loadFromFile(dir / "again.units", "");
    ASSERT_TRUE(written && again);
    EXPECT_EQ(gamesave::treeToText(written.getObjectAttribute("Squads", false)), gamesave::treeToText(again.getObjectAttribute("Squads", false)));
}

}  // namespace
