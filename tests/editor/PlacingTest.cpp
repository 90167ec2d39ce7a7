/** @file PlacingTest.cpp Trees and misc objects planted one by one, in rows and scattered; houses placed and refused. */
#include "EditorTestSupport.h"

#include "render/model/Mesh.h"

using edtest::EditorWorld;

namespace {

float width(const MeshPtr& mesh) { return std::fabs(mesh->getBox().maximum.x - mesh->getBox().minimum.x); }

}  // namespace

TEST(Placing, TreesGoInRowsHalfTheirWidthApartAndScatteredUnderTheBrush)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openObjectsPanel();
    CEditorObjectCtrls& gizmo = *editor.getGizmo();
    gizmo.objectKind = CEditorObjectCtrls::KIND_TREES;
    editor.getBrush()->setToolValue(uint16_t(world.treeType()), 0);

    // A row: Ctrl-press starts the guide line, the release plants along it once the line is longer than the row
    // spacing (1000 before the first row).
    const Vector3 start = world.tileCentre(10, 10);
    world.mouse(input_events::MOUSE_PRESSED, 0, start, edtest::kCtrl);
    world.mouse(input_events::MOUSE_RELEASED, 0, start + Vector3(900, 0, 0));
    EXPECT_EQ(CTreeContainer::getInstance()->getTreeCount(-1), 0);
    world.mouse(input_events::MOUSE_RELEASED, 1, start);
    const float length = 1200.0f;
    const Vector3 end = start + Vector3(length, 0, 0);
    world.mouse(input_events::MOUSE_PRESSED, 0, start, edtest::kCtrl);
    EXPECT_TRUE(editor.isGuideLineShown());
    world.mouse(input_events::MOUSE_MOVED, -1, end);
    world.mouse(input_events::MOUSE_RELEASED, 0, end);
    std::vector<CTacticTree*> trees;
    CTreeContainer::getInstance()->collectTrees(3, trees);
    ASSERT_FALSE(trees.empty());
    const float w = width(trees.front()->getTreeMesh());
    ASSERT_GT(w, 0.01f);
    const int n = std::max(1, int(length / w + 0.5f));
    ASSERT_EQ(int(trees.size()), n + 1);
    for (int k = 0; k <= n; ++k) EXPECT_NEAR(trees[size_t(k)]->getPosition().x - start.x, k * 0.5f * w, 0.01f) << k;
    // The line starts again at the last tree; a right release puts it away.
    EXPECT_NEAR(editor.getGuidePoints()[0].x, trees.back()->getPosition().x, 0.01f);
    EXPECT_FLOAT_EQ(editor.getRowSpacing(), w);
    world.mouse(input_events::MOUSE_RELEASED, 1, end);
    EXPECT_FALSE(editor.isGuideLineShown());
    EXPECT_FLOAT_EQ(editor.getRowSpacing(), CEditor::kDefaultRowSpacing);

    // Without a spacing one tree stands at each click, on the ground, wherever the brush's size would let it fall.
    gizmo.treeScatterRadius = 0;
    for (int level : {1, 5, 9}) {
        SCOPED_TRACE(level);
        gizmo.setBrushLevel(level);
        const Vector3 at = world.tileCentre(20 + level * 3, 30) + Vector3(7.5f, 0, -3.25f);
        const size_t count = CTreeContainer::getInstance()->getTreeCount(-1);
        world.click(0, at);
        std::vector<CTacticTree*> near;
        CTreeContainer::getInstance()->collectTreesInRadius(at, 0.01f, near, true, true);
        EXPECT_EQ(CTreeContainer::getInstance()->getTreeCount(-1), int(count) + 1);
        ASSERT_EQ(near.size(), 1u) << "the tree stands at the click";
        EXPECT_NEAR(near.front()->getPosition().y, world.land().GetHeight(at), 0.01f);
    }
    // A drag after such a click plants nothing more.
    const size_t clicked = CTreeContainer::getInstance()->getTreeCount(-1);
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(12, 40));
    for (int x = 13; x < 20; ++x) world.mouse(input_events::MOUSE_DRAGGED, 0, world.tileCentre(x, 40));
    world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(20, 40));
    EXPECT_EQ(CTreeContainer::getInstance()->getTreeCount(-1), int(clicked) + 1);

    // A scatter: brush size 48 and spacing 10 plant trunc(2 × 48 / 10) = 9 trees under the brush.
    gizmo.treeScatterRadius = 10;
    gizmo.setBrushLevel(1);
    ASSERT_EQ(editor.getBrush()->getSize(), 48);
    const size_t before = CTreeContainer::getInstance()->getTreeCount(-1);
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(40, 40));
    world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(40, 40));
    EXPECT_EQ(CTreeContainer::getInstance()->getTreeCount(-1), int(before) + 9);
    // The right button erases the trees within the brush's size (the scatter fills the square around it).
    std::vector<CTacticTree*> under;
    CTreeContainer::getInstance()->collectTreesInRadius(editor.getBrush()->getPosition(), 48.0f, under, true, true);
    ASSERT_FALSE(under.empty());
    world.mouse(input_events::MOUSE_PRESSED, 1, world.tileCentre(40, 40));
    world.mouse(input_events::MOUSE_RELEASED, 1, world.tileCentre(40, 40));
    EXPECT_EQ(CTreeContainer::getInstance()->getTreeCount(-1), int(before) + 9 - int(under.size()));
}

TEST(Placing, MiscObjectsGoInRowsTheirWidthApart)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openObjectsPanel();
    editor.getGizmo()->objectKind = CEditorObjectCtrls::KIND_MISCS;
    const int type = world.miscType();
    editor.getBrush()->setToolValue(uint16_t(type), 0);
    MiscsManager& miscs = *MiscsManager::getInstance();
    const float w = width(miscs.getType(type)->getMesh(miscs.getModelsDirectory()));
    ASSERT_GT(w, 0.01f);
    const Vector3 start = world.tileCentre(10, 10);
    const int count = std::max(20, int(1100.0f / w) + 1);
    const float length = float(count) * w;
    world.mouse(input_events::MOUSE_PRESSED, 0, start, edtest::kCtrl);
    world.mouse(input_events::MOUSE_MOVED, -1, start + Vector3(0, 0, -length));
    world.mouse(input_events::MOUSE_RELEASED, 0, start + Vector3(0, 0, -length));
    ASSERT_EQ(int(miscs.getMiscs().size()), count);
    int k = 0;
    for (const CTacticMapMisc* m : miscs.getMiscs()) EXPECT_NEAR(start.z - m->getPosition().z, (k++ + 0.5f) * w, 0.01f);
    EXPECT_NEAR(editor.getGuidePoints()[0].z, start.z - length, 0.01f) << "the line starts again at the row's end";
    // Alone, an object replaces one of its type standing within 10.
    editor.showGuideLine(false);
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(30, 30));
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(30, 30));
    EXPECT_EQ(int(miscs.getMiscs().size()), count + 1);
}

TEST(Placing, HousesKeepTheirDistanceAndStayOnTheMap)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    const std::string type = world.houseType();
    ASSERT_FALSE(type.empty());
    EXPECT_TRUE(editor.placeHouse(type, world.tileCentre(20, 20)));
    EXPECT_FALSE(editor.placeHouse(type, world.tileCentre(20, 20) + Vector3(100, 0, 0))) << "within 150 of another";
    EXPECT_TRUE(editor.placeHouse(type, world.tileCentre(20, 20) + Vector3(400, 0, 0)));
    EXPECT_FALSE(editor.placeHouse(type, Vector3(-500, 0, 500))) << "outside the map";
    EXPECT_FALSE(editor.placeHouse("no such house", world.tileCentre(40, 40)));
    editor.housesEditable = false;
    EXPECT_FALSE(editor.placeHouse(type, world.tileCentre(40, 40)));
    EXPECT_EQ(CHouseManager::getInstance()->getHouses().size(), 2u);
}
