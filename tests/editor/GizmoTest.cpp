/** @file GizmoTest.cpp The object-control gizmo: its buttons, the brush level, and the drags that move and turn the selection. */
#include "EditorTestSupport.h"

#include "map/houses/House.h"
#include "render/model/Mesh.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/scene/SceneManager.h"
#include "render/objects/LandscapePathRO.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

using edtest::EditorWorld;

namespace {

/// One thing of each kind the gizmo moves, placed and selected near the map's middle.
struct SelectedThings {
    CTacticMapMisc* misc = nullptr;
    CTacticTree* tree = nullptr;
    CHouse* house = nullptr;
    // Stays null when no squad could be made; tests that need the unit assert it first.
    TLBaseUnit* unit = nullptr;

    // Each kind is selected in its own way: the misc object in the object selection, the tree in
    // the list of selected trees, the house through the house manager's selecter, and the unit by
    // a flag on itself. A test that clears the selection has to go through each of these.
    explicit SelectedThings(EditorWorld& world)
    {
        CEditor& editor = *world.editor;
        misc = new CTacticMapMisc();
        misc->setTypeId(uint16_t(world.miscType()));
        misc->setPosition(world.tileCentre(20, 20));
        MiscsManager::getInstance()->addMisc(misc, false);
        editor.getObjectSelection().add(misc);
        tree = CTreeContainer::getInstance()->createTree(nullptr, world.tileCentre(22, 20), world.treeType());
        editor.getSelectedTrees().addUnique(tree);
        EXPECT_TRUE(editor.placeHouse(world.houseType(), world.tileCentre(30, 30)));
        // The house just placed is taken to be the last in the manager's list, so nothing else may
        // be placed between these two lines.
        house = CHouseManager::getInstance()->getHouses().back();
        CHouseManager::getInstance()->getSelecter()->select(house);
        const int player = editor.createPlayer("USSR");
        TLBaseSquad* squad = TLUnitManager::getInstance()->createSquad("rifleman_ussr", player, false);
        EXPECT_TRUE(squad);
        // The expectation above does not end the constructor, so a missing squad has to be kept
        // from being dereferenced here.
        if (squad) {
            squad->placeAt(world.tileCentre(24, 24));
            unit = squad->getUnit(0);
            unit->setFlag(UF_SELECTED, true);
        }
    }
    std::vector<Vector3> positions() const
    {
        // The order is part of the contract: the move test treats indices 0 to 2 as things that
        // can leave the ground and index 3 as the unit. A missing unit gives a zero vector, so the
        // list keeps its length.
        return {misc->getPosition(), tree->getPosition(), house->getPosition(), unit ? unit->getPosition() : Vector3()};
    }
};

}  // namespace

TEST(Gizmo, ButtonsKeepOneControlAndOneAxis)
{
    EditorWorld world;
    CEditorObjectCtrls& gizmo = *world.editor->getGizmo();
    const auto& names = CEditorObjectCtrls::kButtonNames;
    // The rows run on one gizmo, each starting from the state that the row before left, so they
    // cannot be reordered or taken out singly.
    const struct {
        const char* button;
        bool pressed;
        // The returned number is one less than the index in kButtonNames of the button replaced or
        // released, and −1 when there is none. Move replacing rotate (index 8) gives 7, and Z
        // replacing X (index 2) gives 1. The Y axis that is let go along with rotate is not
        // reported.
        int control, axis, returned;
    } steps[] = {
        {names[1], true, 1, 0, -1},   // move: the Y axis is let go
        {names[8], true, 8, 3, 0},    // rotate replaces move and presses Y
        {names[1], true, 1, 0, 7},    // move again lets Y go
        {names[2], true, 1, 2, -1},   // axis X
        {names[4], true, 1, 4, 1},    // axis Z replaces X
        {names[4], false, 1, 0, 3},   // Z released
        {names[1], false, 0, 0, 0},   // move released: no control
        {"no such button", true, 14, 0, -1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.button) + (s.pressed ? " pressed" : " released"));
        EXPECT_EQ(gizmo.onButton(s.button, s.pressed), s.returned);
        EXPECT_EQ(gizmo.getActiveControl(), s.control);
        EXPECT_EQ(gizmo.getAxis(), s.axis);
    }
    // The editable kinds and the magnet follow their buttons; a path layer shows while its button is down.
    gizmo.onButton("EditorButtonCrtlsHouse", true);
    // This button works the other way round: while it is down, houses are locked against editing.
    EXPECT_FALSE(world.editor->housesEditable);
    gizmo.onButton("EditorButtonCrtlsHouse", false);
    EXPECT_TRUE(world.editor->housesEditable);
    gizmo.onButton("EditorButtonMagnet", true);
    EXPECT_TRUE(gizmo.magnet);
    // The mask is shared state that may already have layers set, so the checks compare with its
    // value before the press instead of a fixed one.
    const uint32_t before = PathLayerMask::get();
    gizmo.onButton("EditorButtonPMap2", true);
    EXPECT_EQ(PathLayerMask::get(), before | 2u);
    // The first layer is the index of the lowest set bit. The button adds the bit of value 2,
    // which is layer 1, unless layer 0 was showing already.
    EXPECT_EQ(PathLayerMask::firstLayer(), (before & 1u) ? 0 : 1);
    gizmo.onButton("EditorButtonPMap2", false);
    EXPECT_EQ(PathLayerMask::get(), before);
}

TEST(Gizmo, BrushLevelStaysWithinOneToNine)
{
    EditorWorld world;
    CEditorObjectCtrls& gizmo = *world.editor->getGizmo();
    gizmo.setBrushLevel(1);
    gizmo.changeBrushLevel(-1);
    EXPECT_EQ(gizmo.getBrushLevel(), 1);
    gizmo.changeBrushLevel(-5);
    EXPECT_EQ(gizmo.getBrushLevel(), 1);
    gizmo.changeBrushLevel(+3);
    EXPECT_EQ(gizmo.getBrushLevel(), 4);
    // Steps that overshoot are cut to the limit, not refused: 4 + 20 ends at 9, just as 1 − 5
    // above ends at 1.
    gizmo.changeBrushLevel(+20);
    EXPECT_EQ(gizmo.getBrushLevel(), 9);
    // The key goes through the editor's own key handling, which consumes it and lowers the level
    // by one, from 9 to 8.
    EXPECT_TRUE(world.key(DIK_NEXT));
    EXPECT_EQ(gizmo.getBrushLevel(), 8) << "Page Down";
}

TEST(Gizmo, MovesAndTurnsEverySelectedKind)
{
    EditorWorld world;
    SelectedThings things(world);
    ASSERT_TRUE(things.unit);
    CEditorObjectCtrls& gizmo = *world.editor->getGizmo();
    gizmo.onButton("EditorButtonCrtlsMove", true);
    gizmo.onButton("EditorButtonMagnet", true);  // heights kept: the moves compare in three axes
    const struct {
        int axis;
        // On the X and Y axes both parts of the drag add up along the axis: 3 + 1 = 4. On Z the x
        // part becomes the movement in z and the y part stays in y. With no axis the drag is taken
        // as it is.
        Vector3 drag, moved;
    } moves[] = {
        {CEditorObjectCtrls::AXIS_X, {3, 1, 0}, {4, 0, 0}},
        {CEditorObjectCtrls::AXIS_Y, {3, 1, 0}, {0, 4, 0}},
        {CEditorObjectCtrls::AXIS_Z, {3, 1, 0}, {0, 1, 3}},
        {CEditorObjectCtrls::AXIS_FREE, {2, 0, -5}, {2, 0, -5}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.axis);
        if (m.axis) gizmo.onButton(CEditorObjectCtrls::kButtonNames[size_t(m.axis)], true);
        else gizmo.onButton(CEditorObjectCtrls::kButtonNames[CEditorObjectCtrls::AXIS_Y], false);
        // Taken anew for every row, because the moves add up and only the step of this row is
        // compared.
        const std::vector<Vector3> before = things.positions();
        gizmo.applyDrag(m.drag);
        const std::vector<Vector3> after = things.positions();
        for (size_t k = 0; k < before.size(); ++k) {
            SCOPED_TRACE(k);
            // Units stand on the ground: they move along the ground only.
            const Vector3 d = after[k] - before[k];
            EXPECT_NEAR(d.x, m.moved.x, 0.01f);
            EXPECT_NEAR(d.z, m.moved.z, 0.01f);
            if (k < 3) {
                EXPECT_NEAR(d.y, m.moved.y, 0.01f);
            }
        }
    }
    // Without the magnet moved things stay on the ground.
    gizmo.onButton("EditorButtonMagnet", false);
    gizmo.onButton(CEditorObjectCtrls::kButtonNames[CEditorObjectCtrls::AXIS_X], true);
    gizmo.applyDrag(Vector3(10, 0, 0));
    EXPECT_NEAR(things.misc->getPosition().y, world.land().GetHeight(things.misc->getPosition()), 0.01f);

    // Turning: (dx + dy) × 0.01 about the axis; a tiny drag does nothing.
    gizmo.onButton("EditorButtonCrtlsRotate", true);
    // Pressing rotate chose the Y axis by itself, which is why the yaw of each thing is what the
    // next lines read.
    ASSERT_EQ(gizmo.getAxis(), CEditorObjectCtrls::AXIS_Y);
    const float miscYaw = things.misc->getAngle().y, treeYaw = things.tree->getYAngle(), houseYaw = things.house->getRotation().y;
    // Applied, this drag would turn the object by 0.0005 × 0.01 = 0.000005; the yaw has to stay as
    // it was instead.
    gizmo.applyDrag(Vector3(0.0005f, 0, 0));
    EXPECT_FLOAT_EQ(things.misc->getAngle().y, miscYaw);
    gizmo.applyDrag(Vector3(10, 0, 0));
    // A drag of 10 gives 10 × 0.01 = 0.1, added to the angle the thing had before.
    EXPECT_NEAR(things.misc->getAngle().y - miscYaw, 0.1f, 1e-5f);
    EXPECT_NEAR(things.tree->getYAngle() - treeYaw, 0.1f, 1e-5f);
    EXPECT_NEAR(things.house->getRotation().y - houseYaw, 0.1f, 1e-5f);
    gizmo.onButton("EditorButtonCrtlsRotate", false);
    EXPECT_EQ(gizmo.getActiveControl(), CEditorObjectCtrls::CONTROL_NONE);
    const std::vector<Vector3> rest = things.positions();
    gizmo.applyDrag(Vector3(10, 0, 0));
    EXPECT_EQ(things.positions()[0].x, rest[0].x) << "no control: a drag moves nothing";
}

TEST(Gizmo, EverySelectedMiscHouseAndTreeShowsItsOutlineWhereItStands)
{
    EditorWorld world;
    SelectedThings things(world);
    CEditor& editor = *world.editor;
    // The outlines are brought up to date by a frame, not by selecting, so one has to pass before
    // they are counted, and another after the selection is cleared.
    editor.frameUpdate(1.0f / 30);
    MapObjectSelection& selection = editor.getObjectSelection();
    // Four things are selected, but the unit is marked by its flag and adds no outline to this
    // count.
    ASSERT_EQ(selection.shownOutlines(), 3) << "a misc object, a house and a tree";
    // The outlines are the render objects of the outline model among the list's others.
    std::vector<CObjFileRenderObject*> outlines;
    for (Scene::Renderable* r : editor.getSceneManager()->getRenderList(MapObjectSelection::kOutlineList))
        if (auto* o = dynamic_cast<CObjFileRenderObject*>(r); o && o->getMesh() &&
                                                              o->getMesh()->getName().find("EditorSelection") != std::string::npos)
            outlines.push_back(o);
    const Vector3 at[] = {things.misc->getPosition(), things.house->getPosition(), things.tree->getPosition()};
    for (const Vector3& p : at) {
        SCOPED_TRACE(p.x);
        const bool shown = std::any_of(outlines.begin(), outlines.end(), [&](CObjFileRenderObject* o) {
            // Any visible outline within 50 units will do, so the check does not depend on the
            // order in which outlines are handed to things.
            return o->isVisible() && o->getPosition().distance(p) < 50.0f;
        });
        EXPECT_TRUE(shown) << "an outline of its own model stands at the selected thing";
    }
    // Nothing selected, nothing outlined.
    selection.clear();
    // Trees and houses keep selections of their own that clearing the object selection does not
    // stand in for, so each is emptied separately. The unit's flag may stay, as it shows no
    // outline.
    editor.getSelectedTrees().clear();
    CHouseManager::getInstance()->getSelecter()->clear();
    editor.frameUpdate(1.0f / 30);
    EXPECT_EQ(selection.shownOutlines(), 0);
    // These pointers were gathered before the clearing, so the check relies on unused outlines
    // being hidden and kept; if they were deleted instead, this loop would read freed objects.
    for (CObjFileRenderObject* o : outlines) EXPECT_FALSE(o->isVisible());
}
