/*
 * Checks what the physics manager builds from the landscape and what it hands out for drawing.
 * rebuildTerrain samples the landscape once per tile into a height grid in body units, 8 to a game
 * unit, and sets up a water plane beside it; a repeated call refreshes the same objects. Debug
 * lines go the other way, in game units, to the scene set on the manager: the terrain's when
 * drawing is switched on, the shapes' with the following update.
 */
#include "GamePhysicsFixture.h"

#include "physics/game/PhysicsDebugLines.h"
#include "render/draw/DebugDraw.h"

#include "physics/shapes/Terrain.h"
#include "physics/shapes/WaterPlane.h"
#include "physics/space/Space.h"

#include <algorithm>

using namespace GamePhysicsTest;
using Physics::DebugLinesJoints;
using Physics::DebugLinesShapes;
using Physics::DebugLinesTerrain;

TEST_F(GamePhysics, TerrainSamplesTheLandscapeEveryTile)
{
    physics->rebuildTerrain();
    Physics::PhysicObject* ground = physics->getGroundObject();
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->shapes.size(), 1u);
    const auto* terrain = static_cast<const Phisics::Terrain*>(ground->shapes[0]);
    EXPECT_EQ(terrain->getType(), Phisics::ShapeTerrain);
    EXPECT_EQ(terrain->getCollisionGroup(), 5);
    EXPECT_EQ(ground->ownerKind, Physics::OwnerTerrain);
    EXPECT_EQ(ground->owner, physics.get());
    EXPECT_EQ(ground->material, materials->getMaterialId("Ground"));
    // Two chunks of 64 with a tile of 32 give 4 samples a side, so 3 cells that span 96 game
    // units.
    const int n = 2 * 64 / 32;
    ASSERT_EQ(terrain->gridSize, n);
    EXPECT_EQ(terrain->cellSize, 32 * 8);
    // Row 0 lies at the far end, z = -768, and the last row at z = 0. So row 0 samples the
    // landscape at 96 and row 3 at 0.
    EXPECT_FLOAT_EQ(terrain->client.position.z, -(n - 1) * 32 * 8.0f);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            SCOPED_TRACE(testing::Message() << c << "," << r);
            EXPECT_FLOAT_EQ(terrain->heightAt(c, r), landscape.getHeight(c * 32.0f, (n - 1 - r) * 32.0f) * 8.0f);
        }

    Physics::PhysicObject* water = physics->getWaterObject();
    ASSERT_NE(water, nullptr);
    const auto* plane = static_cast<const Phisics::WaterPlane*>(water->shapes[0]);
    EXPECT_EQ(plane->getCollisionGroup(), 6);
    EXPECT_FLOAT_EQ(plane->offset, 400.0f);
    EXPECT_FLOAT_EQ(plane->buoyancyFactor, 0.004f);
    EXPECT_FLOAT_EQ(plane->linearDrag, 0.03f);
    EXPECT_FLOAT_EQ(plane->angularDrag, 15.5f);
    EXPECT_EQ(water->ownerKind, Physics::OwnerWater);

    // A second rebuild refreshes the heights of the same objects.
    landscape.base = 30.0f;
    physics->rebuildTerrain();
    EXPECT_EQ(physics->getGroundObject(), ground);
    EXPECT_EQ(physics->getWaterObject(), water);
    // terrain was taken before the rebuild and is still valid, as the shape is kept. The last row
    // starts at the landscape's corner 0, 0, where the height is the base alone: 30 * 8 = 240.
    EXPECT_FLOAT_EQ(terrain->heightAt(0, n - 1), 30.0f * 8.0f);
}

TEST_F(GamePhysics, TinyOrMissingLandscapesGiveNoSamples)
{
    landscape.chunks = 1;
    landscape.chunkSize = 16;  // smaller than one tile
    physics->rebuildTerrain();
    ASSERT_NE(physics->getGroundObject(), nullptr);
    // 16 / 32 is 0 in whole numbers, so the ground exists with an empty grid.
    EXPECT_EQ(static_cast<Phisics::Terrain*>(physics->getGroundObject()->shapes[0])->gridSize, 0);
    EXPECT_NE(physics->getWaterObject(), nullptr);

    physics->clearLevel();
    physics->setLandscape(nullptr);
    physics->rebuildTerrain();
    EXPECT_EQ(physics->getGroundObject(), nullptr);
    bool found = true;
    EXPECT_FLOAT_EQ(physics->getGroundHeight(Vector3(1, 1, 1), &found), 0.0f);
    EXPECT_FALSE(found);
}

TEST_F(GamePhysics, DebugLinesAppearOnlyWhileSwitchedOn)
{
    ASSERT_TRUE(load("dbg", bodyXml("B", "", shapeXml("0", "Box", "<float name=\"Mass\" value=\"5\" />"))));
    make("dbg\\B", Vector3(10, 40, -10));
    physics->rebuildTerrain();
    physics->update(1.0f / 30);
    EXPECT_TRUE(scene.lines.empty());

    physics->setDebugDraw(true);
    const int n = 4;
    ASSERT_TRUE(scene.hasDebugLines(DebugLinesTerrain));
    // Three lines of two points for each of the 3 * 3 cells: 54 points.
    EXPECT_EQ(scene.lines[DebugLinesTerrain].size(), size_t(6 * (n - 1) * (n - 1)));
    EXPECT_TRUE(scene.visible[DebugLinesTerrain]);
    const Vector3 corner = scene.lines[DebugLinesTerrain][0];
    EXPECT_FLOAT_EQ(corner.z, -(n - 1) * 32.0f);
    EXPECT_FLOAT_EQ(corner.y, landscape.getHeight(0.0f, (n - 1) * 32.0f));

    physics->update(1.0f / 30);
    ASSERT_TRUE(scene.hasDebugLines(DebugLinesShapes));
    const std::vector<Vector3>& outline = scene.lines[DebugLinesShapes];
    ASSERT_FALSE(outline.empty());
    // Outlines are in game units: the box of 1 m (12.5 game units) stands around (10, y, -10).
    float lo = 1e9f, hi = -1e9f, front = 1e9f, back = -1e9f;
    // Height is left out, because the box is falling.
    for (const Vector3& p : outline) {
        lo = std::min(lo, p.x);
        hi = std::max(hi, p.x);
        front = std::min(front, p.z);
        back = std::max(back, p.z);
    }
    EXPECT_NEAR(hi - lo, 12.5f, 1e-3f);
    EXPECT_NEAR((lo + hi) * 0.5f, 10.0f, 1e-3f);
    EXPECT_NEAR((front + back) * 0.5f, -10.0f, 1e-3f);
    EXPECT_TRUE(scene.hasDebugLines(DebugLinesJoints));

    physics->setDebugDraw(false);
    EXPECT_FALSE(scene.visible[DebugLinesShapes]);
    EXPECT_FALSE(scene.visible[DebugLinesTerrain]);
    physics->clearLevel();
    EXPECT_TRUE(scene.lines.empty());
}

TEST_F(GamePhysics, BoxesSettleOnTheTerrain)
{
    ASSERT_TRUE(load("drop", bodyXml("B", "", shapeXml("0", "Box", "<float name=\"Mass\" value=\"50\" />"))));
    landscape.sx = landscape.sy = 0.0f;
    physics->rebuildTerrain();  // flat ground at 10
    Physics::PhysicObject* dry = make("drop\\B", Vector3(20, 20, -20));
    for (int i = 0; i < 150; ++i) physics->update(1.0f / 30);
    ASSERT_TRUE(physics->isAlive(dry));
    // The middle of the box rests half a side above the flat ground: the side is 12.5 game units,
    // so 10 + 6.25 = 16.25.
    EXPECT_NEAR(dry->getRenderPosition().y, 10.0f + 100.0f / 16.0f, 1.0f);
}

TEST_F(GamePhysics, DebugLinesReachTheRenderersLineList)
{
    Physics::PhysicsDebugLines lines;
    physics->setScene(&lines);
    // Runs on a failed ASSERT too, which returns from the test early. As detach is declared after
    // lines, it is destroyed first, so the manager lets go of the scene while lines still exists.
    struct Detach {
        Physics::PhysicManager* physics;
        ~Detach()
        {
            physics->setScene(nullptr);
            DebugDraw::shutdown();  // empties the renderer's list for the next test
        }
    } detach{physics.get()};
    ASSERT_TRUE(load("dbg", bodyXml("B", "", shapeXml("0", "Box", "<float name=\"Mass\" value=\"5\" />"))));
    make("dbg\\B", Vector3(10, 40, -10));
    physics->rebuildTerrain();
    physics->update(1.0f / 30);
    lines.draw();
    EXPECT_TRUE(DebugDraw::lines().empty());

    physics->setDebugDraw(true);
    physics->update(1.0f / 30);
    lines.draw();
    const int n = 4;
    // A box has 12 edges and the terrain 3 lines for each of 9 cells, so 39 lines in all, of which
    // the box's alone are green.
    const size_t box = 12, grid = 3 * (n - 1) * (n - 1);
    ASSERT_EQ(DebugDraw::lines().size(), box + grid);
    size_t green = 0;
    for (const DebugDraw::Line& l : DebugDraw::lines()) green += l.start.colour == 0xff00ff00u;
    EXPECT_EQ(green, box);
    // Emptied here, so that a line found after the next draw could only come from that draw.
    DebugDraw::shutdown();

    physics->setDebugDraw(false);
    lines.draw();
    EXPECT_TRUE(DebugDraw::lines().empty());
}
