/** @file LandToolsTest.cpp The heights, land-texture and path-tile strokes on a small map, compared cell by cell, and the panels' fields. */
#include "EditorTestSupport.h"

#include <functional>

#include "editor/panels/ToolPanels.h"
#include "physics/game/PhysicManager.h"
#include "units/core/TLBaseUnit.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

using edtest::EditorWorld;
using edtest::Ground;

namespace {

/**
 * One row of the table: the panel opened and its choices made, the stroke given through the
 * editor's mouse, and what the landscape's own calls must give for it on the same fresh map.
 */
struct StrokeRow {
    const char* name;
    // Runs on the fresh map after its snapshot is taken. It may also change the land first, as the
    // smoothing and the erasing rows do, and then expected has to make the same change.
    std::function<void(EditorWorld&)> choose;
    int button;
    int modifiers;
    int drags;  ///< drag events between the press and the release
    // Runs on a second fresh map after the panels are closed, so it must use the landscape's own
    // calls and not the tools. The radius is the one worked out from the brush after the stroke.
    std::function<void(EditorWorld&, int cellX, int cellZ, int radius)> expected;
    // False for strokes that must leave the map as it was. Their expected function is empty, and
    // the result is also compared with the fresh map.
    bool changes = true;
};

// The one tile every stroke here is aimed at, shared by the helpers, the rows and the checks.
constexpr int kCellX = 30, kCellZ = 28;

// Action 0 sets the height and action 1 smooths. The panel is looked up after opening, as it is
// the opening that provides it.
void openHeights(EditorWorld& world, int action, int height)
{
    world.editor->openHeightsPanel();
    CEditorHeightsListener& panel = *world.editor->getPanels().heights;
    panel.chooseAction(action);
    panel.scrollToHeight(height);
}

// The mode is reached by pressing through the cycle, so it has to be one of the eight from 0 to 7;
// with any other number the loop would not end. The layer mask is global and outlives the panel,
// which is why the table's test sets it back to 0 when it is done.
void openTextures(EditorWorld& world, int texture, int mode)
{
    world.editor->openLandscapePanel();
    CLandTexturesListener& panel = *world.editor->getPanels().landTextures;
    panel.chooseTexture(texture);
    while (panel.getPaintMode() != mode) panel.nextPaintMode();
    // The path tiles go on layer 0, as if its key of the control row were down.
    PathLayerMask::set(1);
}

// All events come at the same point, so the number of drags changes how often the tool works and
// not where. With drags at 0 it is a plain click.
void stroke(EditorWorld& world, int button, int modifiers, int drags)
{
    const Vector3 at = world.tileCentre(kCellX, kCellZ);
    world.mouse(input_events::MOUSE_PRESSED, button, at, modifiers);
    for (int i = 0; i < drags; ++i) world.mouse(input_events::MOUSE_DRAGGED, button, at, modifiers);
    world.mouse(input_events::MOUSE_RELEASED, button, at, modifiers);
}

/// A bump the smoothing rows start from (made the same way before the stroke and before the reference).
void bump(EditorWorld& world) { world.land().SetHeightCircle(kCellX, kCellZ, 1, 160.0f); }

}  // namespace

// Every row is played twice on equal fresh maps, once with the mouse and once with the landscape's
// own calls, and the two grounds are compared. A change in how often a tool works within a stroke
// therefore shows up as a difference in the cells.
TEST(LandTools, EveryStrokeOfTheTableGivesTheLandscapesOwnEditCellByCell)
{
    EditorWorld world;
    ASSERT_TRUE(world.passability()) << "a new map has its path map";
    // Each paint event of a land-texture stroke adds the step (0.1) to the strength, up to 1: the drag paints with 0.1,
    // the release with 0.2 (the press only starts the ramp).
    const std::vector<StrokeRow> rows = {
        {"heights set, left", [](EditorWorld& w) { openHeights(w, 0, 140); }, 0, 0, 1,
         [](EditorWorld& w, int x, int z, int r) { w.land().SetHeightCircle(x, z, r, 140.0f); }},
        {"heights set, right does nothing", [](EditorWorld& w) { openHeights(w, 0, 140); }, 1, 0, 1,
         [](EditorWorld&, int, int, int) {}, false},
        {"heights set above the tool's limit does nothing", [](EditorWorld& w) { openHeights(w, 0, 900); }, 0, 0, 2,
         [](EditorWorld&, int, int, int) {}, false},
        {"heights raised with Ctrl, once per event held", [](EditorWorld& w) { openHeights(w, 0, 140); }, 0, edtest::kCtrl, 2,
         [](EditorWorld& w, int x, int z, int r) {
             // Three times for the press and two drags. The release raises nothing.
             for (int i = 0; i < 3; ++i) w.land().RaiseCircle(x, z, r, 3.0f);
         }},
        {"heights lowered with Ctrl and the right button", [](EditorWorld& w) { openHeights(w, 0, 140); }, 1, edtest::kCtrl, 1,
         [](EditorWorld& w, int x, int z, int r) {
             // The press and the one drag, each 3 units down.
             for (int i = 0; i < 2; ++i) w.land().RaiseCircle(x, z, r, -3.0f);
         }},
        {"heights smoothed once a press",
         [](EditorWorld& w) {
             // The bump comes before the panel and the stroke, because smoothing flat ground would
             // change nothing.
             bump(w);
             openHeights(w, 1, 140);
         },
         0, 0, 3,
         [](EditorWorld& w, int x, int z, int r) {
             bump(w);
             // Once, although the stroke has three drags: holding the button doesn't smooth again.
             w.land().SmoothCircle(x, z, r);
         }},
        {"texture painted, left", [](EditorWorld& w) { openTextures(w, 2, 0); }, 0, 0, 1,
         [](EditorWorld& w, int x, int z, int) {
             w.land().PaintTexture(x, z, 2, 0.1f, 0);
             w.land().PaintTexture(x, z, 2, 0.2f, 0);
         }},
        {"texture erased, right",
         [](EditorWorld& w) {
             // Lays the texture at full strength first, so that there is something to erase. The
             // reference below starts with the same call.
             w.land().PaintTexture(kCellX, kCellZ, 3, 1.0f, 0);
             openTextures(w, 3, 0);
         },
         1, 0, 2,
         [](EditorWorld& w, int x, int z, int) {
             w.land().PaintTexture(kCellX, kCellZ, 3, 1.0f, 0);
             // Two drags and the release, each a step stronger: 0.1, 0.2, 0.3. The press erases
             // nothing.
             for (float s : {0.1f, 0.2f, 0.3f}) w.land().EraseTexture(x, z, 3, s, 0);
         }},
        {"colour painted, clamped to full red",
         [](EditorWorld& w) {
             openTextures(w, 0, 1);
             // 300 is held to 255, -5 to 0, and a word that is no number gives 0. The result is
             // 0xFFFF0000, full red with full alpha, as the reference paints it.
             w.editor->getPanels().landTextures->applyColour(L"300", L"-5", L"none");
         },
         0, 0, 1,
         [](EditorWorld& w, int x, int z, int) {
             w.land().PaintColour(x, z, 0.1f, 0, 0xFFFF0000u);
             w.land().PaintColour(x, z, 0.2f, 0, 0xFFFF0000u);
         }},
        {"water tiles, left", [](EditorWorld& w) { openTextures(w, 0, 3); }, 0, 0, 1,
         [](EditorWorld& w, int, int, int) {
             w.passability()->addUserTiles(w.tileCentre(kCellX, kCellZ), float(w.editor->getBrush()->getSize()), 0, 2);
         }},
        {"water tiles taken away, right", [](EditorWorld& w) { openTextures(w, 0, 3); }, 1, 0, 1,
         [](EditorWorld& w, int, int, int) {
             w.passability()->addUserTiles(w.tileCentre(kCellX, kCellZ), float(w.editor->getBrush()->getSize()), 0, 3);
         }},
        {"a ford, left", [](EditorWorld& w) { openTextures(w, 0, 2); }, 0, 0, 1,
         [](EditorWorld& w, int, int, int) {
             // A ford is two edits at the same place, type 0 and then type 3, and the reference
             // keeps that order.
             for (int type : {0, 3}) w.passability()->addUserTiles(w.tileCentre(kCellX, kCellZ), float(w.editor->getBrush()->getSize()), 0, type);
         }},
        {"a slope class holds on every higher layer", [](EditorWorld& w) { openTextures(w, 0, 6); }, 0, 0, 1,
         [](EditorWorld& w, int, int, int) {
             // The mask names layer 0 alone, but the class has to appear on layers 0, 1 and 2, so
             // the reference writes each of them.
             for (int layer = 0; layer <= 2; ++layer)
                 w.passability()->addUserTiles(w.tileCentre(kCellX, kCellZ), float(w.editor->getBrush()->getSize()), layer, 6);
         }},
    };
    for (const StrokeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Drops what the row before left on the map, so the rows don't depend on their order.
        world.renewMap();
        const Ground fresh = Ground::of(world);
        row.choose(world);
        stroke(world, row.button, row.modifiers, row.drags);
        // Must be taken before the map is renewed below, as the stroke's result is gone after
        // that.
        const Ground got = Ground::of(world);
        // The stroke's circle: the brush's tile, its size over the tile and one more.
        const int radius = int(float(world.editor->getBrush()->getSize()) / world.land().tileSize()) + 1;
        const Vector3 brush = world.editor->getBrush()->getPosition();
        // Makes sure the brush stood on the intended tile. Otherwise a stroke in the wrong place
        // would be reported as a wrong edit.
        EXPECT_EQ(int(brush.x / world.land().tileSize()), kCellX);
        EXPECT_EQ(int(-brush.z / world.land().tileSize()), kCellZ);
        // The tools are put away before the reference is made, so that it comes from the
        // landscape's calls alone.
        world.editor->closeToolPanels();
        world.renewMap();
        row.expected(world, kCellX, kCellZ, radius);
        const Ground want = Ground::of(world);
        std::string first;
        EXPECT_EQ(differences(got, want, first), 0) << first;
        first.clear();
        // The comparison with the reference isn't enough: a stroke and a reference that both did
        // nothing would agree. So the result is held against the untouched map as well.
        if (row.changes) EXPECT_GT(differences(got, fresh, first), 0) << "the stroke changed nothing";
        else EXPECT_EQ(differences(got, fresh, first), 0) << first;
    }
    PathLayerMask::set(0);
}

// Checks the shape of the circle itself, which the table can't do, since there both sides come
// from the landscape's own code.
TEST(LandTools, TheSetStrokeLeavesItsHeightOnEveryVertexOfTheCircleAndNoneOutside)
{
    EditorWorld world;
    openHeights(world, 0, 137);
    world.editor->getGizmo()->setBrushLevel(3);
    stroke(world, 0, 0, 1);
    const int radius = int(float(world.editor->getBrush()->getSize()) / world.land().tileSize()) + 1;
    ASSERT_GE(radius, 2);
    const LandHeightGrid& grid = world.land().heights();
    int inside = 0;
    for (int r = 0; r < grid.height(); ++r)
        for (int c = 0; c < grid.width(); ++c) {
            // The square around the centre is half open: the low side is in and the high side is
            // out. With a radius of 2 the rows run from 26 to 29, so the vertex two rows below the
            // centre is in and the one two rows above is not. Of these 16 vertices, 11 lie within
            // the circle.
            const bool in = r >= kCellZ - radius && r < kCellZ + radius && c >= kCellX - radius && c < kCellX + radius &&
                            (r - kCellZ) * (r - kCellZ) + (c - kCellX) * (c - kCellX) <= radius * radius;
            inside += in;
            // A new map lies flat at 100, so every vertex outside the circle must still have
            // exactly that height.
            EXPECT_FLOAT_EQ(grid.pos(c, r).y, in ? 137.0f : 100.0f) << c << ", " << r;
        }
    EXPECT_GT(inside, 4);
}

TEST(LandTools, TheHeightsPanelHoldsItsHeightToTheBarAndTheTreesFollowTheGround)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    const Vector3 at = world.tileCentre(kCellX, kCellZ);
    CTacticTree* tree = editor.plantTree(world.treeType(), at);
    ASSERT_TRUE(tree);
    openHeights(world, 0, -40);
    EXPECT_EQ(editor.getBrush()->getToolValue(2), 0) << "no height below the ground";
    editor.getPanels().heights->scrollToHeight(150);
    EXPECT_EQ(editor.getBrush()->getToolValue(2), 150);
    stroke(world, 0, 0, 1);
    EXPECT_FLOAT_EQ(tree->getPosition().y, world.land().GetHeight(tree->getPosition())) << "the tree stands on the new ground";
    EXPECT_FLOAT_EQ(tree->getPosition().y, 150.0f);
    // Ctrl and the middle button take the height under the cursor.
    editor.getPanels().heights->scrollToHeight(10);
    // The height was scrolled to 10 just before, so the 150 expected next can come only from the
    // ground under the cursor.
    world.mouse(input_events::MOUSE_RELEASED, 2, at, edtest::kCtrl);
    EXPECT_EQ(editor.getBrush()->getToolValue(2), 150);
}

TEST(LandTools, UnitsStandOnTheGroundTheHeightsPanelLeaves)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    ASSERT_TRUE(Physics::PhysicManager::getInstance()) << "the level has its physical world";
    const int player = editor.createPlayer("USSR");
    TLBaseSquad* squad = TLUnitManager::getInstance()->createSquad("rifleman_ussr", player, false);
    ASSERT_TRUE(squad);
    // The squad stands at the centre of the coming stroke, so the ground is raised under its
    // units.
    squad->placeAt(world.tileCentre(kCellX, kCellZ));
    openHeights(world, 0, 160);
    editor.getGizmo()->setBrushLevel(9);
    stroke(world, 0, 0, 1);
    editor.closeToolPanels();
    for (int i = 0; i < squad->getUnitCount(); ++i) {
        const Vector3 p = squad->getUnit(i)->getPosition();
        EXPECT_NEAR(p.y, world.land().GetHeight(p), 1.0f) << i;
    }
}

// The left stroke sets 260. The right one with Ctrl then lowers it by 3 for the press and for each
// of three drags, to 248. The allowed gap of 2 is smaller than that step of 12, so a physical
// ground still at the old height would fail.
TEST(LandTools, ThePhysicalGroundTakesTheHeightsAtTheEndOfEveryStrokeWithThePanelStillOpen)
{
    EditorWorld world;
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    ASSERT_TRUE(physics);
    const Vector3 at = world.tileCentre(kCellX, kCellZ);
    const auto groundBelow = [&] { return physics->getGroundHeight(at); };
    openHeights(world, 0, 260);
    world.editor->getGizmo()->setBrushLevel(5);
    for (int button : {0, 1}) {
        SCOPED_TRACE(button == 0 ? "left" : "right with Ctrl");
        stroke(world, button, button == 0 ? 0 : edtest::kCtrl, 3);
        // Closing the panel might bring the heights over as well, so it has to be open for the
        // check to speak of the stroke's end.
        ASSERT_TRUE(world.editor->getPanels().heights) << "the panel is still open";
        EXPECT_NEAR(groundBelow(), world.land().GetHeight(at), 2.0f);
    }
    EXPECT_GT(world.land().GetHeight(at), 200.0f);
}

TEST(LandTools, TheTexturePanelCyclesItsEightModesAndClampsItsColour)
{
    EditorWorld world;
    world.editor->openLandscapePanel();
    CLandTexturesListener& panel = *world.editor->getPanels().landTextures;
    std::vector<std::string> captions;
    // The caption is read before the mode is advanced, so the list starts with mode 0 and the
    // eighth step must lead back to it.
    for (int i = 0; i < 8; ++i) {
        captions.push_back(CLandTexturesListener::modeCaption(panel.getPaintMode()));
        panel.nextPaintMode();
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Texture", "Color", "Ford", "Water", "Height1", "Height2", "Height3", "Remove obs"}));
    EXPECT_EQ(panel.getPaintMode(), 0) << "the eighth press comes back to textures";
    panel.applyColour(L"12", L"256", L"-1");
    // 12 is 0C, 256 is held to 255 or FF, and -1 to 0, which gives 0CFF00 behind an alpha of FF.
    EXPECT_EQ(panel.getColour(), 0xFF0CFF00u);
    panel.setColour(0xFF102030u);
    EXPECT_EQ(panel.getColour(), 0xFF102030u);
    // The brush combo's item below the first stays the first.
    panel.selectBrushItem(-3, true);
    EXPECT_EQ(world.editor->getGizmo()->landscapeBrushIndex, 0);
    EXPECT_FALSE(panel.chooseBrush("no such brush"));
}

TEST(LandTools, TheWaterPanelClampsItsColoursAndTransparencies)
{
    EditorWorld world;
    world.editor->openWaterPanel();
    CEditorWaterListener& panel = *world.editor->getPanels().water;
    CEditorWaterListener::Fields f;
    // One value over the range, one under it and one inside. They are stored as fractions of 255:
    // 300 becomes 1.0, -20 becomes 0.0, and 51 gives 0.2.
    f.deep[0] = L"300", f.deep[1] = L"-20", f.deep[2] = L"51";
    f.shallow[0] = L"0", f.shallow[1] = L"255", f.shallow[2] = L"x";
    f.transparency = L"999";
    f.deepTransparency = L"77";
    panel.apply(f);
    const CLandWater& water = world.land().water();
    EXPECT_FLOAT_EQ(water.DeepColor[0], 1.0f);
    EXPECT_FLOAT_EQ(water.DeepColor[1], 0.0f);
    EXPECT_FLOAT_EQ(water.DeepColor[2], 0.2f);
    EXPECT_FLOAT_EQ(water.ShallowColor[1], 1.0f);
    EXPECT_FLOAT_EQ(water.ShallowColor[2], 0.0f);
    EXPECT_EQ(world.land().transparency(), 255);
    // The two transparencies have different upper limits: 999 was held to 255, while 77 was held
    // to 50.
    EXPECT_EQ(world.land().deepTransparency(), 50);
    f.transparency = L"-4";
    f.deepTransparency = L"12";
    panel.apply(f);
    EXPECT_EQ(world.land().transparency(), 0);
    EXPECT_EQ(world.land().deepTransparency(), 12);
    // The bars' positions and the values they stand for.
    EXPECT_EQ(CEditorWaterListener::fresnelPosition(0.5f), 50);
    EXPECT_EQ(CEditorWaterListener::hdrPosition(1.5f), 12);
    // Each bar has its own scale: 0.5 stands at 50 on the fresnel bar and at 25 on this one.
    EXPECT_EQ(CEditorWaterListener::amountPosition(0.5f), 25);
}

// The editor stands paused at its start, and the brush followed the cursor only in the game's steps: a stroke
// dragged from a click took the brush left at the earlier click, and laid its texture there, not under the cursor.
TEST(LandTools, AStrokeDraggedWhileTheGameStandsPaintsUnderTheCursor)
{
    EditorWorld world;
    openTextures(world, 2, 0);
    CBrushes& brush = *world.editor->getBrush();
    const Vector3 before = world.tileCentre(10, 12);
    world.editor->setCursorPoint(before);
    // Leaves the brush at tile (10, 12), far from the stroke. If it didn't follow the cursor
    // later, the paint would land there.
    brush.updateIfVisible();
    const Ground fresh = Ground::of(world);
    // The mouse goes elsewhere through the editor's own events; only frames pass, no game step.
    const Vector3 at = world.tileCentre(kCellX, kCellZ);
    // Sends the event by hand and then draws a frame, without ever calling the editor's update.
    // Whatever moves the brush must happen in the click handler or in the frame.
    const auto event = [&](int id) {
        world.editor->setCursorPoint(at);
        input_events::MouseEvent e;
        e.id = id;
        e.button = 0;
        world.editor->onMouseClick(e);
        world.editor->frameUpdate(0.03f);
    };
    event(input_events::MOUSE_MOVED);
    event(input_events::MOUSE_PRESSED);
    event(input_events::MOUSE_DRAGGED);
    event(input_events::MOUSE_RELEASED);
    EXPECT_EQ(int(brush.getPosition().x / world.land().tileSize()), kCellX);
    EXPECT_EQ(int(-brush.getPosition().z / world.land().tileSize()), kCellZ);
    const Ground got = Ground::of(world);
    std::string first;
    EXPECT_GT(differences(got, fresh, first), 0) << "the stroke painted nothing";
    world.editor->closeToolPanels();
    world.renewMap();
    // The drag paints with the step, the release with twice it (the stroke rows above).
    world.land().PaintTexture(kCellX, kCellZ, 2, 0.1f, 0);
    world.land().PaintTexture(kCellX, kCellZ, 2, 0.2f, 0);
    const Ground under = Ground::of(world);
    first.clear();
    // Painting at the right tile isn't enough: any further paint, such as some left at the brush's
    // earlier place, also counts as a difference.
    EXPECT_EQ(differences(got, under, first), 0) << "not painted under the cursor: " << first;
}
