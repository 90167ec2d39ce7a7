/** @file InputTest.cpp The editor's keys and mouse: what each key with its modifiers does, and the selections. */
#include "EditorTestSupport.h"

#include "core/text/StringTable.h"
#include "editor/panels/ToolPanels.h"
#include "map/bridges/Trench.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "tacticlevel/level/LevelParts.h"
#include "render/RenderTestDevice.h"
#include "render/scene/SceneManager.h"
#include "render/objects/ObjFileRenderObject.h"

using edtest::EditorWorld;
using edtest::kAlt;
using edtest::kCtrl;
using edtest::kShift;

// The rows run in order on one world, so each starts from the state the earlier rows left. The
// brush level goes 3, 4, 4, 3 through the Page keys, and the area tool opened by one row is the
// one the later Escape closes. The Ctrl+Delete row has to stay last, because the tree the other
// rows look at is deleted there.
TEST(EditorInput, KeysDoWhatTheirModifiersSay)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    CTacticTree* tree = editor.plantTree(world.treeType(), world.tileCentre(10, 10));
    ASSERT_TRUE(tree);
    // The tree is lifted 30 units off the land, so that Ctrl+H has a distance to bring it down.
    // Planted on the ground it would pass that row without the key doing anything.
    SelectedTrees::placeTree(tree, tree->getPosition() + Vector3(0, 30, 0));
    editor.getSelectedTrees().addUnique(tree);
    // Taken once, before any key is pressed. The row for Ctrl+H compares the tree with this number
    // and not with a fresh reading.
    const float ground = world.land().GetHeight(tree->getPosition());
    CEditorObjectCtrls& gizmo = *editor.getGizmo();
    gizmo.setBrushLevel(3);
    // The count before the first key. The two F6 rows with Ctrl or Alt must leave it as it is, and
    // the plain F6 must raise it by exactly one, so a message from any earlier row would fail all
    // three.
    const size_t messages = world.shell.messages.size();
    const struct {
        const char* what;
        int key, modifiers;
        // What the key handler must return. It is checked apart from the effect, since the two
        // don't go together: Ctrl+W moves the tree and still returns false.
        bool consumed;
        // Called after the key, so it sees the state the key left. The lambdas capture by
        // reference and read the live editor and tree.
        std::function<bool()> done;
    } steps[] = {
        {"Escape outside the area tool", DIK_ESCAPE, 0, false, [] { return true; }},
        {"Ctrl+H: the selection to the ground", DIK_H, kCtrl, true, [&] { return std::fabs(tree->getPosition().y - ground) < 0.01f; }},
        {"Ctrl+W: the selection to the water level", DIK_W, kCtrl, false, [&] { return std::fabs(tree->getPosition().y - 50.0f) < 0.01f; }},
        {"Page Up", DIK_PRIOR, 0, true, [&] { return gizmo.getBrushLevel() == 4; }},
        {"Page Up with Ctrl: nothing", DIK_PRIOR, kCtrl, false, [&] { return gizmo.getBrushLevel() == 4; }},
        {"Page Down", DIK_NEXT, 0, true, [&] { return gizmo.getBrushLevel() == 3; }},
        {"F6 with Ctrl: nothing", DIK_F6, kCtrl, false, [&] { return world.shell.messages.size() == messages; }},
        {"F6 with Alt: nothing", DIK_F6, kAlt, false, [&] { return world.shell.messages.size() == messages; }},
        {"F6: the quick save", DIK_F6, 0, false,
         [&] { return world.shell.messages.size() == messages + 1 && world.shell.messages.back() == GetString("IDS_EDITOR_QUICK_SAVE_SUCCESS"); }},
        {"Shift+F6: the texture set panel", DIK_F6, kShift, false,
         [&] { return editor.getPanels().newMap && editor.getPanels().newMap->isChangeSetMode(); }},
        {"Ctrl+Alt+C: nothing", DIK_C, kCtrl | kAlt, false, [&] { return editor.getCopyBuffer().empty(); }},
        {"Ctrl+C: the copy", DIK_C, kCtrl, true, [&] { return editor.getCopyBuffer().size() == 1; }},
        {"Ctrl+Shift+Alt+Z: the area tool", DIK_Z, kCtrl | kShift | kAlt, true, [&] { return editor.isArrangePanelOpen(); }},
        {"Ctrl+Shift+Alt+Z again: already open", DIK_Z, kCtrl | kShift | kAlt, false, [&] { return editor.isArrangePanelOpen(); }},
        {"Escape in the area tool", DIK_ESCAPE, 0, true, [&] { return !editor.isArrangePanelOpen(); }},
        {"Ctrl+Shift+Alt+B: the cursor's place", DIK_B, kCtrl | kShift | kAlt, false,
         [&] { return world.shell.messages.back().rfind(L"Mouse map Coords: x=", 0) == 0; }},
        {"Y: a height picture is asked for", DIK_Y, 0, false, [&] { return !world.chooser->asked.empty() && world.chooser->asked.back() == "Tga"; }},
        {"Ctrl+Delete: the selection is deleted", DIK_DELETE, kCtrl, false,
         [&] { return CTreeContainer::getInstance()->getTreeCount(-1) == 0 && editor.getSelectedTrees().empty(); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Puts the tree back into the selection just before the copy, so the expected buffer size
        // of 1 doesn't hang on what the earlier keys did to the selection. The Ctrl+Alt+C row has
        // other modifiers and doesn't match.
        if (s.key == DIK_C && s.modifiers == kCtrl) editor.getSelectedTrees().addUnique(tree);
        EXPECT_EQ(world.key(s.key, s.modifiers), s.consumed);
        EXPECT_TRUE(s.done());
    }
    // The J key with Ctrl+Shift+Alt marks a region of cells: two corners, then the third press clears it.
    editor.setCursorPoint(world.tileCentre(12, 14));
    // The cursor's cell at the time of the press becomes a corner, so the cursor has to be moved
    // before each press.
    world.key(DIK_J, kCtrl | kShift | kAlt);
    editor.setCursorPoint(world.tileCentre(4, 6));
    world.key(DIK_J, kCtrl | kShift | kAlt);
    // The corners were given from the far one to the near one, (12, 14) and then (4, 6). The
    // rectangle still comes out with its lower column and row first, so the order of the presses
    // doesn't matter.
    EXPECT_EQ(world.land().selection(), (CLandscape::GridRect{4, 6, 12, 14}));
    world.key(DIK_J, kCtrl | kShift | kAlt);
    EXPECT_EQ(world.land().selection(), CLandscape::GridRect{});
}

// Each kind of object has its own selection, kept by a different owner: misc objects and trees by
// the editor, houses by their manager. One frame has to fill all three, so each check after a
// frame looks at them separately.
TEST(EditorInput, FramesSelectEveryKindIntoItsOwnSelection)
{
    // Declared before the world, so it is destroyed after it: the device outlives what the world's
    // objects hold on it. The scene needs it for the two update calls below and for a camera that
    // can turn world points into screen points.
    rendertest::RendererOnDevice device(320, 240);
    ASSERT_TRUE(device) << "no OpenGL 3.3 core device";
    EditorWorld world;
    CEditor& editor = *world.editor;
    CSceneManager* scene = editor.getSceneManager();
    // The map's middle is under the camera: a tree, two misc objects and a house around it.
    const Vector3 middle = world.tileCentre(world.land().cellColumns() / 2, world.land().cellRows() / 2);
    CTacticTree* tree = editor.plantTree(world.treeType(), middle);
    ASSERT_TRUE(tree);
    std::vector<CTacticMapMisc*> miscs;
    for (float dx : {-200.0f, 200.0f}) {
        // The object is handed to the manager and not deleted here. The pointers kept in miscs
        // serve for positions and for comparing with the selection.
        auto* misc = new CTacticMapMisc();
        misc->setTypeId(uint16_t(world.miscType()));
        misc->setPosition(middle + Vector3(dx, 0, 0));
        MiscsManager::getInstance()->addMisc(misc, false);
        miscs.push_back(misc);
    }
    ASSERT_TRUE(editor.placeHouse(world.houseType(), middle + Vector3(0, 0, 100)));
    // The last house in the manager's list is the one placed by the line above.
    CHouse* house = CHouseManager::getInstance()->getHouses().back();
    // One step of the level and one frame: the camera's view and frustum are the ones the frames are drawn with.
    editor.update(0.05f);
    editor.frameUpdate(0.05f);
    const Vector3 s0 = scene->worldToScreen(miscs[0]->getPosition()), s1 = scene->worldToScreen(miscs[1]->getPosition());
    const Vector3 st = scene->worldToScreen(middle), sh = scene->worldToScreen(house->getPosition());
    // Checked before any frame is drawn, so that a house outside the view shows up as a fault of
    // the scene's layout and not of the selection.
    ASSERT_TRUE(house->getRenderObject() && house->getRenderObject()->isInFrustum(scene->getCamera())) << "the house is in view";
    // The frames below are cut between these points, so the screen order has to be first misc
    // object, tree, second misc object. With another order the left frame could take in the tree.
    ASSERT_LT(s0.x, st.x);
    ASSERT_LT(st.x, s1.x);

    // A drag has two measures here. The event's position gives the screen rectangle from a to b,
    // while the cursor point gives the drag's length in the world: 500 units between press and
    // release, well over the 20 a frame needs. The last argument of both calls says whether the
    // old selection is replaced, which Shift or Ctrl turns off.
    auto frame = [&](const Vector3& a, const Vector3& b, int modifiers) {
        input_events::MouseEvent event;
        event.modifiers = modifiers;
        event.position = a;
        editor.setCursorPoint(middle + Vector3(0, 0, 500));
        editor.selectAtPoint(event, !(modifiers & (kShift | kCtrl)));
        event.position = b;
        editor.setCursorPoint(middle);
        editor.selectInRect(event, true, !(modifiers & (kShift | kCtrl)));
    };
    // The left half of the view: the first misc object and nothing else.
    frame(Vector3(0, 0, 0), Vector3((s0.x + st.x) / 2, 240, 0), 0);
    EXPECT_EQ(editor.getObjectSelection().getObjects(), std::vector<CTacticMapMisc*>{miscs[0]});
    EXPECT_TRUE(editor.getSelectedTrees().empty());
    EXPECT_TRUE(CHouseManager::getInstance()->getSelection().empty());
    // A frame around the tree and the house, with Shift: added to what is selected.
    frame(Vector3(st.x - 20, std::min(st.y, sh.y) - 20, 0), Vector3(st.x + 20, std::max(st.y, sh.y) + 20, 0), kShift);
    // Still the one misc object from the first frame: Shift kept it, and the narrow frame of 20
    // pixels to each side of the tree reached neither misc object.
    EXPECT_EQ(editor.getObjectSelection().getObjects().size(), 1u);
    EXPECT_EQ(editor.getSelectedTrees().getTrees(), std::vector<CTacticTree*>{tree});
    EXPECT_EQ(CHouseManager::getInstance()->getSelection().size(), 1u);
    // The whole view without a modifier replaces it all; a frame smaller than 20 world units selects nothing new.
    frame(Vector3(0, 0, 0), Vector3(320, 240, 0), 0);
    // Two and not three: the first misc object, selected before, was replaced and isn't listed
    // twice.
    EXPECT_EQ(editor.getObjectSelection().getObjects().size(), 2u);
    input_events::MouseEvent small;
    small.position = Vector3(0, 0, 0);
    editor.setCursorPoint(middle);
    editor.selectAtPoint(small, true);
    small.position = Vector3(320, 240, 0);
    // The screen rectangle spans the whole view again, but the cursor moved by only (5, 5) in the
    // world, about 7.1 units. That is under 20, so the length in the world decides and not the
    // size on the screen.
    editor.setCursorPoint(middle + Vector3(5, 0, 5));
    editor.selectInRect(small, true, true);
    EXPECT_TRUE(editor.getObjectSelection().empty()) << "the press near nothing cleared; the short drag added nothing";
}

// Two independent switches share the T key. Ctrl turns the locators' labels on and off, Ctrl+Alt
// the trench nodes' labels, and adding Shift to either makes the key do nothing.
TEST(EditorInput, CtrlTLabelsTheHousesLocatorsAndCtrlAltTTheTrenchNodes)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    ASSERT_TRUE(editor.placeHouse(world.houseType(), world.tileCentre(10, 10)));
    ASSERT_TRUE(editor.placeHouse("trench_straight", world.tileCentre(30, 30)));
    CHouseManager& houses = *CHouseManager::getInstance();
    ASSERT_EQ(houses.getTrenchList().size(), 1u);
    // The manager's list holds the general type, while the node names and the label count are
    // asked of the trench type, hence the cast and the check after it.
    auto* trench = dynamic_cast<TLTrench*>(houses.getTrenchList().front());
    ASSERT_TRUE(trench);
    // The trench's update joins it: its nodes are built from its locators.
    trench->update(0.05f);
    ASSERT_FALSE(trench->getNodeNames().empty());
    // The expected number is counted from the houses themselves, so the test doesn't depend on how
    // many locators their models have. One name may stand for several locators, so the sizes of
    // the entries are added, not the entries.
    size_t locators = 0;
    for (CHouse* house : houses.getHouses())
        if (house->getLocators())
            for (const auto& entry : house->getLocators()->all()) locators += entry.second.size();
    // Without a locator the rows couldn't tell labels shown from labels hidden, as both would
    // count 0.
    ASSERT_GT(locators, 0u);

    const struct {
        const char* what;
        int modifiers;
        // The state expected after the key, not the change it makes. Rows for keys that do nothing
        // repeat the numbers of the row before.
        size_t locatorLabels;
        bool nodeLabels;
    } steps[] = {
        {"Ctrl+T: every locator of every house labelled", kCtrl, locators, false},
        {"Ctrl+Shift+T: nothing", kCtrl | kShift, locators, false},
        {"Ctrl+Alt+T: the trench's nodes labelled too", kCtrl | kAlt, locators, true},
        {"Ctrl+T again: the locators' labels go", kCtrl, 0, true},
        {"Ctrl+Shift+Alt+T: nothing", kCtrl | kShift | kAlt, 0, true},
        {"Ctrl+Alt+T again: the nodes' labels go", kCtrl | kAlt, 0, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        world.key(DIK_T, s.modifiers);
        EXPECT_EQ(editor.houseLocatorLabelCount(), s.locatorLabels);
        // The flag has to agree with the labels that really exist, so both are checked after every
        // key.
        EXPECT_EQ(editor.areHouseLocatorsShown(), s.locatorLabels > 0);
        EXPECT_EQ(trench->getLabelCount() > 0, s.nodeLabels);
        EXPECT_EQ(editor.areTrenchNodesShown(), s.nodeLabels);
    }
    // Each node is labelled once and each of its links once more.
    world.key(DIK_T, kCtrl | kAlt);
    size_t labels = 0;
    // A node with two links adds three labels. The links are counted at every node, so a link
    // listed by both of its ends is counted at both.
    for (const std::string& name : trench->getNodeNames()) labels += 1 + TrenchGraph::instance().find(name)->links.size();
    EXPECT_EQ(trench->getLabelCount(), labels);
    // Another map: the labels of the houses that went go with them, and nothing is shown until asked again.
    world.key(DIK_T, kCtrl);
    // Both kinds of labels are on at this point, so the checks below see a real change. The trench
    // pointer belongs to the old map and isn't used from here on.
    world.renewMap();
    EXPECT_EQ(editor.houseLocatorLabelCount(), 0u);
    EXPECT_FALSE(editor.areHouseLocatorsShown());
    EXPECT_FALSE(editor.areTrenchNodesShown());
}

namespace {
/// The unit debugger's part as the level sees it: it only counts the refreshes of its list of the selected.
struct CountingDebugPart : LevelDebugPart {
    int refreshes = 0;
    void refreshSelectedList() override { ++refreshes; }
};
}  // namespace

// The editor's debug part is swapped for one that counts, then put back at the end. The expected
// numbers are running totals: a row that repeats the number before it says that its action must
// not refresh the list.
TEST(EditorInput, EverySelectionTheMouseEndsRefreshesTheUnitDebuggersList)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    auto counting = std::make_unique<CountingDebugPart>();
    // Taken before the pointer is moved into the editor. The editor owns the object from then on,
    // and this reference stays good until the original part is put back.
    CountingDebugPart& part = *counting;
    std::unique_ptr<LevelDebugPart> kept = std::move(editor.getParts().debug);
    editor.getParts().debug = std::move(counting);
    const Vector3 at = world.tileCentre(20, 20);
    ASSERT_TRUE(editor.placeHouse(world.houseType(), at));
    // One event is shared by the actions. The position set while the frame is dragged is still in
    // it when the frame is let go, so those two rows belong together in this order.
    input_events::MouseEvent event;
    const struct {
        const char* what;
        std::function<void()> act;
        // The second argument of selectInRect tells a drag from its end: with false the total
        // stays at 2, with true it goes to 3.
        int refreshes;
    } steps[] = {
        {"a click on nothing", [&] { editor.setCursorPoint(world.tileCentre(5, 5)); editor.selectAtPoint(event, true); }, 1},
        {"a click on the house", [&] { editor.setCursorPoint(at); editor.selectAtPoint(event, true); }, 2},
        {"a frame still being dragged", [&] { event.position = Vector3(300, 200, 0); editor.setCursorPoint(world.tileCentre(30, 30)); editor.selectInRect(event, false, true); }, 2},
        {"the frame let go", [&] { editor.selectInRect(event, true, true); }, 3},
        {"a press and a release by the tool none (Alt)",
         [&] { world.click(0, world.tileCentre(8, 8), kAlt); }, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(part.refreshes, s.refreshes);
    }
    // Assigning the kept part destroys the counting one, so its count can't be read after this
    // line.
    editor.getParts().debug = std::move(kept);
}

// Both buttons must take the stroke's start from the brush at the press.
TEST(EditorInput, ARightPressStartsALandTextureStrokeWhereTheBrushStands)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openLandscapePanel();
    const float cell = world.land().tileSize();
    for (int button : {1, 0}) {
        SCOPED_TRACE(button == 1 ? "right" : "left");
        // Each button gets a tile of its own. If the second press failed to set the point, the one
        // left at column 17 couldn't pass for column 23.
        const Vector3 at = world.tileCentre(button == 1 ? 17 : 23, button == 1 ? 9 : 14);
        // A strength left over from some earlier stroke. The press must bring it down, or the new
        // stroke would begin at 0.7.
        editor.intensity = 0.7f;
        world.mouse(input_events::MOUSE_PRESSED, button, at);
        const Vector3 b = editor.getBrush()->getPosition();
        EXPECT_FLOAT_EQ(editor.brushPoint.x, b.x / cell);
        // Rows grow towards negative z in the world, so z changes its sign when it is turned into
        // tiles, and x doesn't.
        EXPECT_FLOAT_EQ(editor.brushPoint.z, -b.z / cell);
        EXPECT_EQ(int(editor.brushPoint.x), button == 1 ? 17 : 23);
        EXPECT_LT(editor.intensity, 0.7f) << "the ramp starts from nothing";
        // Ends the stroke, so the next button starts one of its own.
        world.mouse(input_events::MOUSE_RELEASED, button, at);
    }
}
