/** @file ArrangeEditorTest.cpp Deployment areas drawn, named, picked and changed, deleted and saved with the map. */
#include "EditorTestSupport.h"

#include <functional>

#include "core/text/StringTable.h"
#include "editor/panels/ToolPanels.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "platform/Text.h"
#include "tacticlevel/areas/ArrangeAreaManager.h"
#include "tacticlevel/areas/KeyArea.h"

using edtest::EditorWorld;

namespace {

TLArrangeAreaContainer& areas() { return TLArrangeAreaManager::getInstance()->getContainer(); }

/// The press at the centre and the release at the rim (or corner), as the map maker draws an area.
void draw(EditorWorld& world, const Vector3& centre, const Vector3& rim)
{
    world.mouse(input_events::MOUSE_PRESSED, 0, centre);
    world.mouse(input_events::MOUSE_RELEASED, 0, rim);
}

}  // namespace

TEST(ArrangeEditor, AreasAreDrawnNamedPickedChangedAndDeleted)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openArrangePanel();
    ASSERT_TRUE(editor.isArrangePanelOpen());
    EXPECT_EQ(EditorArrangeListener::instance(), editor.getPanels().arrange.get());
    EXPECT_TRUE(TLArrangeAreaManager::getInstance()->arrangeMode()) << "the areas show while the panel is open";
    EditorArrangeListener& panel = *editor.getPanels().arrange;
    const float tile = TLArrangeArea::cellSize();
    const size_t trees = size_t(CTreeContainer::getInstance()->getTreeCount(-1));

    // A circle: the press is its centre, the release on its rim; the map's tool does nothing meanwhile.
    const Vector3 centre = world.tileCentre(30, 30);
    draw(world, centre, centre + Vector3(3 * tile, 0, 4 * tile));
    EXPECT_EQ(size_t(CTreeContainer::getInstance()->getTreeCount(-1)), trees);
    TLArrangeArea* circle = panel.ok({TLArrangeArea::SHAPE_CIRCLE, "defend", "", false});
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->getName(), "defend0");
    EXPECT_NEAR(circle->getDimension(0), 5.0f, 1e-4f);
    EXPECT_NEAR(circle->getDimension(1), 5.0f / tile, 1e-4f);
    EXPECT_NEAR(circle->getX(), centre.x / tile, 1e-4f);
    EXPECT_NEAR(circle->getY(), -centre.z / tile, 1e-4f);

    // A rectangle: the release is a corner, the area twice as wide and deep as the corner is from the centre.
    const Vector3 middle = world.tileCentre(40, 20);
    draw(world, middle, middle + Vector3(2 * tile, 0, -3 * tile));
    TLArrangeArea* rectangle = panel.ok({TLArrangeArea::SHAPE_RECTANGLE, "attack", "", false});
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(rectangle->getName(), "attack0");
    EXPECT_NEAR(rectangle->getDimension(0), 4.0f, 1e-4f);
    EXPECT_NEAR(rectangle->getDimension(1), 6.0f, 1e-4f);

    // Unnamed areas take the first free number of their war type; a taken name is refused and the new area goes.
    draw(world, world.tileCentre(20, 40), world.tileCentre(21, 40));
    EXPECT_EQ(panel.ok({0, "defend", "", false})->getName(), "defend1");
    draw(world, world.tileCentre(22, 40), world.tileCentre(23, 40));
    const size_t boxes = world.shell.boxes.size();
    EXPECT_FALSE(panel.ok({0, "attack", "defend1", false}));
    ASSERT_EQ(world.shell.boxes.size(), boxes + 1);
    EXPECT_EQ(world.shell.boxes.back().text, L"area with such name exists");
    EXPECT_EQ(panel.zoneNames().size(), 3u);
    EXPECT_FALSE(panel.ok({0, "no_such_war_type", "", false})) << "a war type without areas makes none";

    // A key point keeps its rule: held by its defender when ticked.
    draw(world, world.tileCentre(50, 50), world.tileCentre(52, 50));
    auto* key = dynamic_cast<TLKeyArea*>(panel.ok({0, "key_point", "bridge", true}));
    ASSERT_TRUE(key);
    EXPECT_EQ(key->getInitialOwnerRule(), 1);

    // Picked by name, the area changes its name, shape and war type; without a new press and release it keeps its size.
    ASSERT_TRUE(panel.pick("defend1"));
    TLArrangeArea* picked = panel.getEdited();
    ASSERT_TRUE(picked);
    const float first = picked->getDimension(0), second = picked->getDimension(1);
    const float x = picked->getX();
    EXPECT_EQ(panel.ok({TLArrangeArea::SHAPE_RECTANGLE, "attack", "flank", false}), picked);
    EXPECT_EQ(picked->getName(), "flank");
    EXPECT_EQ(picked->getWarType(), "attack");
    EXPECT_EQ(picked->getShape(), TLArrangeArea::SHAPE_RECTANGLE);
    EXPECT_FLOAT_EQ(picked->getDimension(0), first);
    EXPECT_FLOAT_EQ(picked->getDimension(1), second);
    EXPECT_FLOAT_EQ(picked->getX(), x) << "a picked area stays where it is";
    EXPECT_EQ(areas().findAreaByName("flank", "attack"), picked);
    EXPECT_FALSE(areas().findAreaByName("flank", "defend"));
    // Renamed to the name it has, it stays; to another area's name, it is refused and keeps its own.
    EXPECT_TRUE(panel.ok({TLArrangeArea::SHAPE_RECTANGLE, "attack", "flank", false}));
    EXPECT_FALSE(panel.ok({TLArrangeArea::SHAPE_RECTANGLE, "attack", "attack0", false}));
    EXPECT_EQ(picked->getName(), "flank");
    EXPECT_TRUE(areas().findAreaByName("flank", ""));
    // A press lets the pick go: the next OK makes a new area.
    draw(world, world.tileCentre(24, 44), world.tileCentre(25, 44));
    EXPECT_FALSE(panel.getEdited());
    EXPECT_FALSE(panel.pick("nobody"));

    panel.removeNamed("flank");
    EXPECT_FALSE(areas().findAreaByName("flank", ""));
    EXPECT_EQ(panel.zoneNames().size(), 3u);
    panel.removeAll();
    EXPECT_TRUE(panel.zoneNames().empty());
    editor.closeToolPanels();
    EXPECT_FALSE(EditorArrangeListener::instance());
    EXPECT_FALSE(TLArrangeAreaManager::getInstance()->arrangeMode());
}

TEST(ArrangeEditor, TheAreasSavedAreTheAreasTheMapLoadsAgain)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    ASSERT_TRUE(editor.saveMap("Zones"));
    // A map saved without areas loads without any: the stand-ins a battle takes for it are not the map's own.
    ASSERT_TRUE(editor.load("Zones.mpa", nullptr));
    editor.afterLoad();
    EXPECT_TRUE(areas().getAreas("").empty());
    editor.openArrangePanel();
    EXPECT_TRUE(editor.getPanels().arrange->zoneNames().empty());
    EditorArrangeListener& panel = *editor.getPanels().arrange;
    draw(world, world.tileCentre(30, 30), world.tileCentre(33, 30));
    ASSERT_TRUE(panel.ok({0, "defend", "home", false}));
    draw(world, world.tileCentre(40, 40), world.tileCentre(42, 43));
    ASSERT_TRUE(panel.ok({1, "attack", "", false}));
    draw(world, world.tileCentre(35, 35), world.tileCentre(36, 35));
    ASSERT_TRUE(panel.ok({0, "key_point", "hill", false}));
    ASSERT_TRUE(panel.save());
    ASSERT_TRUE(plat::fileExists("maps/Zones.arr"));

    TLArrangeAreaContainer read;
    ASSERT_TRUE(read.load("Zones.arr"));
    for (const TLArrangeArea* a : areas().getAreas("")) {
        SCOPED_TRACE(a->getName());
        const TLArrangeArea* b = read.findAreaByName(a->getName(), a->getWarType());
        ASSERT_TRUE(b);
        EXPECT_EQ(b->getShape(), a->getShape());
        EXPECT_NEAR(b->getX(), a->getX(), 1e-3f);
        EXPECT_NEAR(b->getY(), a->getY(), 1e-3f);
        EXPECT_NEAR(b->getDimension(0), a->getDimension(0), 1e-3f);
        EXPECT_NEAR(b->getDimension(1), a->getDimension(1), 1e-3f);
    }
    EXPECT_EQ(read.getAreas("").size(), 3u);
    const auto* hill = dynamic_cast<const TLKeyArea*>(read.findAreaByName("hill", "key_point"));
    ASSERT_TRUE(hill);
    EXPECT_EQ(hill->getInitialOwnerRule(), 2);

    // The map loaded again has them, and an unnamed attack area after the load is the next number.
    editor.closeToolPanels();
    ASSERT_TRUE(editor.load("Zones.mpa", nullptr));
    editor.afterLoad();
    EXPECT_EQ(areas().getAreas("").size(), 3u);
    editor.openArrangePanel();
    draw(world, world.tileCentre(20, 20), world.tileCentre(21, 20));
    EXPECT_EQ(editor.getPanels().arrange->ok({0, "attack", "", false})->getName(), "attack1");

    // A map without a name has no ".arr" to write: the save says so.
    world.renewMap();
    editor.openArrangePanel();
    {
        LogCapture log;
        EXPECT_FALSE(editor.getPanels().arrange->save());
        EXPECT_EQ(log.count("ERROR"), 1);
    }
    EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_AREAS_NOT_SAVED"));
}

TEST(ArrangeEditor, OkMakesNoNewAreaWhereNoneWasDrawn)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.openArrangePanel();
    EditorArrangeListener& panel = *editor.getPanels().arrange;
    const Vector3 centre = world.tileCentre(30, 30);
    auto overPanel = [&](int id, const Vector3& at) {
        // A press or release over a panel that lies on the map: the panel takes it.
        editor.setCursorPoint(at);
        input_events::MouseEvent event;
        event.id = id;
        event.button = 0;
        event.consumed = true;
        editor.onMouseClick(event);
    };
    const struct {
        const char* what;
        std::function<void()> draw;
    } cases[] = {
        {"nothing drawn since the panel opened", [] {}},
        {"a click without a drag", [&] { world.click(0, centre); }},
        {"a press and release the panels over the map took", [&] {
             overPanel(input_events::MOUSE_PRESSED, centre);
             overPanel(input_events::MOUSE_RELEASED, centre + Vector3(200, 0, 0));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.draw();
        LogCapture log;
        EXPECT_FALSE(panel.ok({0, "defend", "", false}));
        EXPECT_EQ(log.count("WARNING"), 1u);
        EXPECT_TRUE(areas().getAreas("").empty());
        EXPECT_EQ(world.shell.messages.back(), GetString("IDS_EDITOR_AREA_NOT_DRAWN"));
    }
    // Drawn, it is made; OK again without a new drawing makes no second one on top of it.
    draw(world, centre, centre + Vector3(200, 0, 0));
    ASSERT_TRUE(panel.ok({0, "defend", "", false}));
    EXPECT_FALSE(panel.ok({0, "defend", "", false}));
    EXPECT_EQ(areas().getAreas("").size(), 1u);
    // A picked area is changed without a new drawing: it keeps its size.
    ASSERT_TRUE(panel.pick("defend0"));
    TLArrangeArea* renamed = panel.ok({0, "defend", "home", false});
    ASSERT_TRUE(renamed);
    EXPECT_NEAR(renamed->getDimension(0), 200.0f / TLArrangeArea::cellSize(), 1e-3f);
}

TEST(ArrangeEditor, TheUnitTypeListsMoveTheirEntriesBackAndForthByDoubleClick)
{
    edtest::EditorInterface gui;
    EditorWorld world;
    world.editor->openArrangePanel();
    EditorArrangeListener& panel = *world.editor->getPanels().arrange;
    auto* all = EditorPanel::elementAs<gui_elements::CListBoxGuiElement>("EditorArrangeAllUnitType");
    auto* zone = EditorPanel::elementAs<gui_elements::CListBoxGuiElement>("EditorArrangeZoneUnitType");
    ASSERT_TRUE(all && zone);
    const int kinds = all->getItemCount();
    ASSERT_GT(kinds, 1);
    for (int i = 0; i < kinds; ++i) EXPECT_NE(all->getItemCaption(i), L"unknown_squad");
    const std::wstring moved = all->getItemCaption(1);
    auto doubleClick = [&](gui_elements::CListBoxGuiElement* list) {
        gui_elements::MouseEvent event;
        event.parameter = 2;
        event.source = list;
        panel.mouseClicked(event);
    };
    all->selectItem(1);
    doubleClick(all);
    EXPECT_EQ(all->getItemCount(), kinds - 1);
    ASSERT_EQ(zone->getItemCount(), 1);
    EXPECT_EQ(zone->getItemCaption(0), moved);
    zone->selectItem(0);
    doubleClick(zone);
    EXPECT_EQ(zone->getItemCount(), 0);
    EXPECT_EQ(all->getItemCount(), kinds);
    EXPECT_EQ(all->getItemCaption(kinds - 1), moved);
    doubleClick(zone);  // nothing to move
    EXPECT_EQ(all->getItemCount(), kinds);

    // A double click on a zone's name picks its area and shows it in the fields.
    world.mouse(input_events::MOUSE_PRESSED, 0, world.tileCentre(30, 30));
    world.mouse(input_events::MOUSE_RELEASED, 0, world.tileCentre(32, 30));
    EditorPanel::setCaption("EditorArrangeNameBox", L"camp");
    ActionEvent ok;
    ok.command = "EditorArrangeOk";
    panel.actionPerformed(&ok);
    EXPECT_TRUE(ok.consumed);
    auto* zones = EditorPanel::elementAs<gui_elements::CListBoxGuiElement>("EditorArrangeZones");
    ASSERT_TRUE(zones);
    ASSERT_EQ(zones->getItemCount(), 1);
    EXPECT_EQ(zones->getItemCaption(0), L"camp");
    EditorPanel::setCaption("EditorArrangeNameBox", L"");
    zones->selectItem(0);
    doubleClick(zones);
    ASSERT_TRUE(panel.getEdited());
    EXPECT_EQ(EditorPanel::captionOf("EditorArrangeNameBox"), L"camp");
}
