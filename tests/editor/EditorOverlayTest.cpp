/** @file EditorOverlayTest.cpp The editor's overlays as the game reads them: every element the editor looks up, and the panels on them. */
#include "EditorTestSupport.h"

#include "core/text/StringTable.h"
#include "editor/panels/ColourPicker.h"
#include "editor/panels/FileChooser.h"
#include "editor/panels/MissionPanels.h"
#include "editor/panels/ToolPanels.h"
#include "gui/GuiEvents.h"
#include "gui/widgets/ComboBoxGuiElement.h"
#include "gui/widgets/ScrollBarGuiElement.h"
#include "gui/GuiManager.h"
#include "gui/overlays/Overlay.h"
#include "gui/overlays/OverlayManager.h"
#include "gui/widgets/CheckBoxGuiElement.h"
#include "gui/widgets/ListBoxGuiElement.h"
#include "gui/widgets/TextBoxGuiElement.h"
#include "gui/drawing/Material.h"
#include "platform/Text.h"
#include "platform/gfx/Image.h"

#include <fstream>
#include <iterator>

using edtest::EditorInterface;
using edtest::EditorWorld;

// Checks the editor against its overlays: elements are found by name, driven by captions, states
// and events, and the outcome is read back from the editor, the land or the elements themselves.
// Tests that need a map declare the EditorInterface before the EditorWorld, so the overlays are
// there when the editor looks for them and outlast it. Pointers to elements are asserted before
// they are used, since a missing element or one of another type would otherwise crash the run. The
// arrows on the sliders' keys are judged from the pixels of their pictures.
TEST(EditorOverlays, HoldEveryElementTheEditorLooksUp)
{
    EditorInterface gui;
    // The names come from the editor's and the panels' own constants, so a name changed there is
    // looked up here without an edit to this list.
    std::vector<std::string> names(std::begin(CEditor::kMenuButtons), std::end(CEditor::kMenuButtons));
    names.push_back(CEditor::kMenuPanel);
    for (size_t i = 1; i < CEditorObjectCtrls::kButtonNames.size(); ++i) names.push_back(CEditorObjectCtrls::kButtonNames[i]);
    for (const char* n : {CEditorObjectCtrlsListener::kRow, CEditorObjectCtrlsListener::kClose, FileChooserPanel::kList,
                          FileChooserPanel::kName, FileChooserPanel::kOk, FileChooserPanel::kCancel, FileChooserPanel::kTitle})
        names.push_back(n);
    names.insert(names.end(), std::begin(EditorMissionListener::kButtons), std::end(EditorMissionListener::kButtons));
    names.insert(names.end(), {EditorMissionListener::kNames, EditorMissionListener::kNameField});
    names.insert(names.end(), std::begin(EditorCameraListener::kButtons), std::end(EditorCameraListener::kButtons));
    names.insert(names.end(), std::begin(EditorCameraListener::kFields), std::end(EditorCameraListener::kFields));
    names.insert(names.end(), {EditorCameraListener::kPoints, EditorCameraListener::kAutoTime, EditorCameraListener::kLoop,
                               EditorCameraListener::kViewPoints, EditorCameraListener::kCameraType, EditorCameraListener::kPathName});
    // An expectation, not an assertion, so that one run reports every missing name.
    for (const std::string& name : names) EXPECT_TRUE(gui_elements::GuiManager::instance()->getElement(name)) << name;
    for (const char* overlay : {CEditor::kMenuOverlay, CEditorObjectCtrlsListener::kOverlay, FileChooserPanel::kOverlay,
                                EditorMissionListener::kOverlay, EditorCameraListener::kOverlay})
        EXPECT_TRUE(gui_elements::OverlayManager::instance()->getOverlay(overlay)) << overlay;
    // The cast fails for a missing element and for a plain button alike. The gizmo test depends on
    // this type, as it presses the keys through setState.
    EXPECT_TRUE(dynamic_cast<gui_elements::CCheckBoxGuiElement*>(gui_elements::GuiManager::instance()->getElement("EditorButtonCrtlsMove")))
        << "the row's keys stay down while pressed";
}

TEST(EditorOverlays, ControlRowKeysDriveTheGizmo)
{
    EditorInterface gui;
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.activate();
    CEditorObjectCtrlsListener* row = editor.getGizmo()->getPanel();
    ASSERT_TRUE(row) << "the row is made once a map is there";
    EXPECT_TRUE(gui_elements::OverlayManager::instance()->getOverlay(CEditorObjectCtrlsListener::kOverlay)->isVisible());
    auto* rotate = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(EditorPanel::element("EditorButtonCrtlsRotate"));
    auto* axisY = dynamic_cast<gui_elements::CCheckBoxGuiElement*>(EditorPanel::element("EditorButtonCrtlsY"));
    ASSERT_TRUE(rotate && axisY);
    // A click on the rotate key, as the box sends it: rotate with the Y key pressed too.
    rotate->setState(true, true, nullptr);
    EXPECT_EQ(editor.getGizmo()->getActiveControl(), CEditorObjectCtrls::CONTROL_ROTATE);
    EXPECT_EQ(editor.getGizmo()->getAxis(), CEditorObjectCtrls::AXIS_Y);
    EXPECT_TRUE(axisY->getState());
    // The move key: rotate's key comes up, and Y with it.
    dynamic_cast<gui_elements::CCheckBoxGuiElement*>(EditorPanel::element("EditorButtonCrtlsMove"))->setState(true, true, nullptr);
    EXPECT_EQ(editor.getGizmo()->getActiveControl(), CEditorObjectCtrls::CONTROL_MOVE);
    EXPECT_FALSE(rotate->getState());
    EXPECT_FALSE(axisY->getState());
    // The gizmo's axis must agree with the keys shown: once Y is up, no single axis may remain
    // held.
    EXPECT_EQ(editor.getGizmo()->getAxis(), CEditorObjectCtrls::AXIS_FREE);
    // The fold key twice gives the row its full width back.
    gui_elements::GuiElement* bar = EditorPanel::element(CEditorObjectCtrlsListener::kRow);
    // Measured before the first fold, so the second toggle is held to the original width and not
    // to one worked out from the folded row.
    const float full = bar->getWidth();
    row->toggleRow();
    EXPECT_LT(bar->getWidth(), full);
    EXPECT_FALSE(rotate->hasFlag(gui_elements::GEF_VISIBLE));
    row->toggleRow();
    EXPECT_FLOAT_EQ(bar->getWidth(), full);
    EXPECT_TRUE(rotate->hasFlag(gui_elements::GEF_VISIBLE));
}

// All sections run on one editor and one land, in order, so later ones meet what earlier ones
// left: the map made in the new-map section is the one the player, unit and object lists work on.
// Anyone moving a section must check what it takes over.
TEST(EditorOverlays, EveryToolPanelShowsItsOverlayWithItsListsFilledAndHidesItWhenClosed)
{
    EditorInterface gui;
    EditorWorld world;
    CEditor& editor = *world.editor;
    gui_elements::OverlayManager& overlays = *gui_elements::OverlayManager::instance();
    // An overlay that is not loaded counts as not shown. The check after closing would therefore
    // pass for a missing overlay, which is why each panel is first required to show.
    auto shown = [&](const char* overlay) { return overlays.getOverlay(overlay) && overlays.getOverlay(overlay)->isVisible(); };
    auto list = [](const char* name) { return EditorPanel::elementAs<gui_elements::CListBoxGuiElement>(name); };
    // Each panel is opened through the editor's own call and closed through closeToolPanels, so a
    // panel that leaves its overlay behind is named by the trace.
    const struct {
        const char* overlay;
        std::function<void()> open;
    } panels[] = {
        {CLandTexturesListener::kOverlay, [&] { editor.openLandscapePanel(); }},
        {CEditorHeightsListener::kOverlay, [&] { editor.openHeightsPanel(); }},
        {CEditorHousesListener::kOverlay, [&] { editor.openHousesPanel(); }},
        {CEditorUnitsListener::kOverlay, [&] { editor.openUnitsPanel(); }},
        {CEditorObjectsListener::kOverlay, [&] { editor.openObjectsPanel(); }},
        {CSplineObjectsListener::kOverlay, [&] { editor.openRoadsPanel(); }},
        {CSaveLoadMapListener::kOverlay, [&] { editor.openSaveLoadPanel(0); }},
        {CCreateNewMapListener::kOverlay, [&] { editor.openNewMapPanel(); }},
        {CEditorSettingsListener::kOverlay, [&] { editor.openSettingsPanel(); }},
        {EditorArrangeListener::kOverlay, [&] { editor.openArrangePanel(); }},
    };
    for (const auto& p : panels) {
        SCOPED_TRACE(p.overlay);
        p.open();
        EXPECT_TRUE(shown(p.overlay));
        editor.closeToolPanels();
        EXPECT_FALSE(shown(p.overlay));
    }

    editor.openLandscapePanel();
    ASSERT_TRUE(list("EditorLandTextures"));
    // One row for each tile of the land's texture set, so a tile left out of the list or entered
    // twice shows in the count.
    EXPECT_EQ(size_t(list("EditorLandTextures")->getItemCount()), world.land().textureSet().tiles().size());
    EXPECT_EQ(EditorPanel::captionOf("EditorLandColorTexSwitch"), L"Texture");
    // The switch's caption names the paint mode in force, and one step takes it from texture to
    // colour.
    editor.getPanels().landTextures->nextPaintMode();
    EXPECT_EQ(EditorPanel::captionOf("EditorLandColorTexSwitch"), L"Color");
    // The colour picker answers the swatch clicked into the colour fields.
    CColourPicker& picker = *editor.getPanels().landTextures->getColourPicker();
    // The picker gets the present colour to start from and a callback for its answer. The callback
    // looks the panel up again when called, so it holds no pointer to it.
    picker.open(editor.getPanels().landTextures->getColour(), [&](uint32_t argb) { editor.getPanels().landTextures->setColour(argb); });
    EXPECT_TRUE(shown(CColourPicker::kOverlay));
    picker.chooseSwatch(3);
    picker.ok();
    EXPECT_FALSE(shown(CColourPicker::kOverlay));
    EXPECT_EQ(editor.getPanels().landTextures->getColour(), CColourPicker::swatchColour(3));
    // The colour is packed as ARGB, so red sits in bits 16 to 23. For 0xFF804020 the shift leaves
    // 0xFF80 and the mask 0x80, which the field shows as 128.
    EXPECT_EQ(EditorPanel::captionOf("EditorLandColorR"), std::to_wstring((CColourPicker::swatchColour(3) >> 16) & 0xFF));

    // The heights bar runs over the map's heights and gives the tool its height; the typed height goes to the bar.
    editor.openHeightsPanel();
    auto* bar = EditorPanel::elementAs<gui_elements::ScrollBarGuiElement>("EditorHeightsHeight");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->getScrollPosition(), uint32_t(CEditorHeightsListener::kStartHeight));
    // Moves a bar by sending it the scroll event, not by calling the panel, so the panel must be
    // listening to its bar for the checks below to hold. The source is set as the bar's
    // ScrollTarget part, the type the event names its sender by.
    auto moveBar = [](gui_elements::ScrollBarGuiElement* moved, int position) {
        ScrollEvent event(GE_SCROLL_CHANGED);
        event.source = static_cast<gui_elements::ScrollTarget*>(moved);
        event.scrollPosition = position;
        moved->processEvent(event);
    };
    moveBar(bar, 222);
    // Slot 2 of the brush's tool values carries the height; the bar's position goes in unscaled,
    // 222 for 222.
    EXPECT_EQ(editor.getBrush()->getToolValue(2), 222);
    EXPECT_EQ(EditorPanel::captionOf("EditorHeightsValue"), L"222");
    // A value far beyond the top, to show that it stops at the bar's last step. Positions count
    // from 0, so a top height of 500 needs 501 steps and the last position is 500.
    editor.getPanels().heights->scrollToHeight(1000000);
    EXPECT_EQ(bar->getScrollPosition(), bar->getStepCount() - 1);
    EXPECT_EQ(editor.getBrush()->getToolValue(2), bar->getStepCount() - 1);
    EXPECT_EQ(editor.getBrush()->getToolValue(2), editor.getMaxHeight()) << "the bar reaches the top height";
    ASSERT_TRUE(list("EditorHeightsAction"));
    EXPECT_EQ(list("EditorHeightsAction")->getItemCount(), 2);

    // The water's bars stand for its values and set them when moved.
    editor.openWaterPanel();
    EXPECT_TRUE(shown(CEditorWaterListener::kOverlay));
    auto* fresnel = EditorPanel::elementAs<gui_elements::ScrollBarGuiElement>("EditorWaterFresnelBias");
    auto* hdr = EditorPanel::elementAs<gui_elements::ScrollBarGuiElement>("EditorWaterHdrMult");
    ASSERT_TRUE(fresnel && hdr);
    // The two bars have different scales: position 50 stands for a bias of 0.5, and position 12
    // for a multiplier of 1.5, which is 12 eighths.
    moveBar(fresnel, 50);
    moveBar(hdr, 12);
    EXPECT_FLOAT_EQ(world.land().water().FresnelBias, 0.5f);
    EXPECT_FLOAT_EQ(world.land().water().HdrMultiplier, 1.5f);
    // The way back must land on the same step, or a reopened panel would show its thumb beside the
    // value in force. Here 0.5 gives 50 again and 1.5 gives 12.
    EXPECT_EQ(CEditorWaterListener::fresnelPosition(world.land().water().FresnelBias), 50);
    EXPECT_EQ(CEditorWaterListener::hdrPosition(world.land().water().HdrMultiplier), 12);
    // A typed value reaches the land through the apply button. 600 is held at 255; merely cutting
    // it to a byte would leave 600 - 512 = 88.
    EditorPanel::setCaption("EditorWaterTransparency", L"600");
    ActionEvent apply;
    apply.command = "EditorWaterApplyBtn";
    editor.getPanels().water->actionPerformed(&apply);
    EXPECT_TRUE(apply.consumed);
    EXPECT_EQ(world.land().transparency(), 255);

    // The new-map panel offers the sets by name; its fields make the map.
    editor.openNewMapPanel();
    auto* sets = EditorPanel::elementAs<gui_elements::CComboBoxGuiElement>("EditorNewMapTexSet");
    ASSERT_TRUE(sets);
    EXPECT_EQ(sets->getSelectedCaption(), L"Meadow");
    // Width and height differ on purpose, so a mix-up of the two would show in the play area.
    EditorPanel::setCaption("EditorNewMapWidth", L"40");
    EditorPanel::setCaption("EditorNewMapHeight", L"32");
    EditorPanel::setCaption("EditorNewMapName", L"Panel");
    ActionEvent create;
    create.command = "CreateNewMap";
    // The panel is destroyed as a result of this call, so it is looked up through getPanels again
    // afterwards and no reference to it is kept.
    editor.getPanels().newMap->actionPerformed(&create);
    EXPECT_FALSE(editor.getPanels().newMap) << "the panel closes once the map is made";
    EXPECT_EQ(world.land().playWidth(), 40);
    EXPECT_EQ(world.land().playHeight(), 32);
    // Its save starts with its own name, not with the first map of the list.
    editor.openSaveLoadPanel(1);
    EXPECT_EQ(EditorPanel::captionOf("EditorSLFileName"), L"Panel");
    editor.closeToolPanels();

    // The players' list: a row per player with its slot.
    editor.openSettingsPanel();
    // The name has to be in its field before the add button is sent, since the new player is named
    // from it.
    EditorPanel::setCaption("EditorSettingsName", L"Reds");
    ActionEvent add;
    add.command = "EditorSettingsAddBtn";
    editor.getPanels().settings->actionPerformed(&add);
    ASSERT_TRUE(list("EditorSettingsPlayer"));
    // Every player has its row, the animals' too: its slot, its name and its nation.
    auto* players = list("EditorSettingsPlayer");
    // Two rows after a single add: the map already had the animals' player. Rows 0 and 1 are both
    // read below, so a wrong count must stop the test here.
    ASSERT_EQ(players->getItemCount(), 2);
    // The animals' player stays in the last slot: the new player takes its place before it.
    const int reds = players->getItemUserData(0);
    ASSERT_TRUE(editor.getTLPlayer(reds));
    // The caption is the slot, two spaces, the name and the nation in brackets. With slot 3 the
    // row would begin "3  Reds (". The nation is a string key, so GetString puts it into words
    // first.
    EXPECT_EQ(players->getItemCaption(0), std::to_wstring(reds) + L"  Reds (" + GetString(editor.getTLPlayer(reds)->getNation()) + L")");
    EXPECT_TRUE(editor.getTLPlayer(players->getItemUserData(1))->isAnimal());
    editor.closeToolPanels();
    editor.openUnitsPanel();
    ASSERT_TRUE(list("EditorUnitsPlayer") && list("EditorUnitsNames"));
    // The units panel must offer the same two players, the one just added among them.
    EXPECT_EQ(list("EditorUnitsPlayer")->getItemCount(), 2);
    EXPECT_EQ(size_t(list("EditorUnitsNames")->getItemCount()), editor.getPanels().units->getUnits().size());
    editor.openObjectsPanel();
    ASSERT_TRUE(list("EditorObjectsTypes"));
    EXPECT_EQ(size_t(list("EditorObjectsTypes")->getItemCount()), editor.getPanels().objects->getTypes().size());
    editor.closeToolPanels();
}

namespace {

/// Where the white arrow on a key's picture points: the half of the cell that holds half as much again of the
/// arrow's white as the other is the side of its base, and it points the other way. 'L', 'R', 'U', 'D', or '?' for none.
char arrowWay(const gui_elements::GuiElement* key)
{
    gui_elements::MaterialManager* materials = gui_elements::MaterialManager::instance();
    // A missing key, manager, material or texture unit is passed down as null and ends in '?', so
    // the caller gets a failed comparison and no crash.
    const gui_elements::Material* material = key && materials ? materials->getMaterial(key->getMaterialName()) : nullptr;
    const gui_elements::TextureUnit* unit = material ? material->getFirstTextureUnit() : nullptr;
    if (!unit) return '?';
    // The picture is read from the source tree's data folder and decoded here, so its pixels can
    // be examined without asking the renderer for them.
    std::ifstream in(std::string(TARNVALE_SOURCE_DIR) + "/data/Textures/Interface/" + unit->getFrameName(0), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gfx::Image image;
    // No bytes means that the file was missing as well as that it was empty; decodeImage answers 0
    // when it succeeds.
    if (bytes.empty() || gfx::decodeImage(bytes.data(), bytes.size(), image) != 0) return '?';
    const uint32_t w = image.info.Width, h = image.info.Height;
    // The key's cell is one part of a larger picture, so its texture coordinates are turned into
    // pixels. Adding 0.5 before the cut rounds to the nearest one: 0.25 of 256 gives 64. The upper
    // bounds are exclusive.
    const int x0 = int(unit->m_u0 * float(w) + 0.5f), x1 = int(unit->m_u1 * float(w) + 0.5f);
    const int y0 = int(unit->m_v0 * float(h) + 0.5f), y1 = int(unit->m_v1 * float(h) + 0.5f);
    // The halves are split by comparing twice the offset with the full size, which avoids a
    // rounded middle. In a cell 16 wide, column 7 gives 14 and counts as left, column 8 gives 16
    // and counts as right.
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &image.levels[0][(size_t(y) * w + size_t(x)) * 4];
            // Only nearly white, nearly opaque pixels belong to the arrow. All four channels face
            // the same limit, so the order of the colours does not matter.
            if (p[0] < 240 || p[1] < 240 || p[2] < 240 || p[3] < 240) continue;
            (2 * (x - x0) < x1 - x0 ? left : right) += 1;
            (2 * (y - y0) < y1 - y0 ? top : bottom) += 1;
        }
    // Whole numbers stand in for a factor of 1.5. With 20 white pixels on the left and 40 on the
    // right, 80 is more than 60: the base lies right and the arrow points left. Without white
    // pixels no comparison holds and the answer is '?'. The sideways pair is tried first, so it
    // wins if both pairs are uneven.
    if (2 * right > 3 * left) return 'L';
    if (2 * left > 3 * right) return 'R';
    if (2 * bottom > 3 * top) return 'U';
    if (2 * top > 3 * bottom) return 'D';
    return '?';
}

}  // namespace

// Looks at each slider in its own panel, opened for it and closed again, then follows the heights
// thumb from one end of its track to the other.
TEST(EditorOverlays, TheSlidersLieAcrossTheirPanelsWithKeysPointingLeftAndRightAndAThumbToGrab)
{
    EditorInterface gui;
    EditorWorld world;
    CEditor& editor = *world.editor;
    const struct {
        const char* bar;
        std::function<void()> open;
    } sliders[] = {
        {"EditorHeightsHeight", [&] { editor.openHeightsPanel(); }},     {"EditorWaterFresnelBias", [&] { editor.openWaterPanel(); }},
        {"EditorWaterHdrMult", [&] { editor.openWaterPanel(); }},        {"EditorWaterWaterAmount", [&] { editor.openWaterPanel(); }},
        {"EditorWaterReflAmount", [&] { editor.openWaterPanel(); }},     {"EditorObjectsRadiusTrees", [&] { editor.openObjectsPanel(); }},
    };
    for (const auto& slider : sliders) {
        SCOPED_TRACE(slider.bar);
        slider.open();
        auto* bar = EditorPanel::elementAs<gui_elements::ScrollBarGuiElement>(slider.bar);
        ASSERT_TRUE(bar);
        EXPECT_GT(bar->getWidth(), bar->getHeight()) << "the slider lies across its panel";
        // A bar keeps its names when it lies on its side: the up button is the left key and the
        // down button the right one.
        ASSERT_TRUE(bar->getUpButton() && bar->getDownButton() && bar->getScrollBit());
        EXPECT_EQ(arrowWay(bar->getUpButton()), 'L') << "the key at its left end, that lowers it";
        EXPECT_EQ(arrowWay(bar->getDownButton()), 'R') << "the key at its right end, that raises it";
        // The arrows alone would not show that the keys had changed places, so their positions are
        // compared too.
        EXPECT_LT(bar->getUpButton()->getLeft(), bar->getDownButton()->getLeft());
        EXPECT_GE(bar->getScrollBit()->getWidth(), 8.0f) << "the thumb is wide enough to see and grab";
        editor.closeToolPanels();
    }
    // A thumb of its own width still runs from one end of the track to the other.
    editor.openHeightsPanel();
    auto* heights = EditorPanel::elementAs<gui_elements::ScrollBarGuiElement>("EditorHeightsHeight");
    ASSERT_TRUE(heights && editor.getPanels().heights);
    editor.getPanels().heights->scrollToHeight(0);
    // The thumb's place at the lowest height is the mark against which its travel is measured.
    const float lowest = heights->getScrollBit()->getLeft();
    // The thumb may touch the left key but not cover it; half a pixel is allowed for rounding.
    EXPECT_LE(heights->getUpButton()->getLeft() + heights->getUpButton()->getWidth(), lowest + 0.5f);
    editor.getPanels().heights->scrollToHeight(1000000);
    // The thumb must travel more than half the bar's width, over 100 pixels on a bar 200 wide, so
    // one that hardly moves fails. The next check keeps its right edge off the right key.
    EXPECT_GT(heights->getScrollBit()->getLeft(), lowest + heights->getWidth() / 2);
    EXPECT_LE(heights->getScrollBit()->getLeft() + heights->getScrollBit()->getWidth(), heights->getDownButton()->getLeft() + 0.5f);
}

// These two panels open and close by toggles of their own, not through closeToolPanels, so each
// overlay is checked again after its second toggle.
TEST(EditorOverlays, TheMissionAndCameraPanelsShowTheirEntitiesAndPointsOnTheirOverlays)
{
    EditorInterface gui;
    EditorWorld world;
    CEditor& editor = *world.editor;
    editor.toggleMissionPanel();
    // This reference is for use only until the panel is toggled off; after that the test asks the
    // overlay alone.
    EditorMissionListener& mission = *editor.getMissionPanel();
    EXPECT_TRUE(gui_elements::OverlayManager::instance()->getOverlay(EditorMissionListener::kOverlay)->isVisible());
    mission.changeMode();
    EXPECT_EQ(EditorPanel::captionOf("MEChangeMode"), L"Zone");
    // In zone mode the two clicks together make a single entity, not one each, as the count of one
    // below shows.
    world.click(0, world.tileCentre(20, 20));
    world.click(0, world.tileCentre(24, 20));
    auto* names = dynamic_cast<gui_elements::CListBoxGuiElement*>(EditorPanel::element(EditorMissionListener::kNames));
    ASSERT_TRUE(names);
    ASSERT_EQ(names->getItemCount(), 1);
    EXPECT_EQ(names->getItemCaption(0), L"ME_0");
    // The name typed into the field and its action rename the entity chosen in the list.
    names->selectItem(0);
    EditorPanel::setCaption(EditorMissionListener::kNameField, L"Ford");
    ActionEvent rename;
    // The text field's own name serves as the command, so no separate button is involved.
    rename.command = EditorMissionListener::kNameField;
    mission.actionPerformed(&rename);
    EXPECT_TRUE(rename.consumed);
    EXPECT_EQ(names->getItemCaption(0), L"Ford");
    editor.toggleMissionPanel();
    EXPECT_FALSE(gui_elements::OverlayManager::instance()->getOverlay(EditorMissionListener::kOverlay)->isVisible());

    editor.toggleCameraPanel();
    EditorCameraListener& camera = *editor.getCameraPanel();
    for (int i = 0; i < 3; ++i) {
        // A new event for each press, since handling one can leave its consumed flag set.
        ActionEvent add;
        add.command = "EditorCameraAddPoint";
        camera.actionPerformed(&add);
    }
    auto* points = dynamic_cast<gui_elements::CListBoxGuiElement*>(EditorPanel::element(EditorCameraListener::kPoints));
    ASSERT_TRUE(points);
    ASSERT_EQ(points->getItemCount(), 3);
    // Point names count from one and rows from zero, so the third point, at index 2, is Point003.
    EXPECT_EQ(points->getItemCaption(2), L"Point003");
    // A point just added becomes the selected one, and that selection is what fills the position
    // fields checked next.
    EXPECT_EQ(points->getSelectedIndex(), 2);
    EXPECT_FALSE(EditorPanel::captionOf("EditorCameraPointPosX").empty()) << "the chosen point shows in the fields";
    // Compared through the string table, so the check does not depend on the wording of the text.
    EXPECT_EQ(EditorPanel::captionOf(EditorCameraListener::kCameraType), GetString("IDS_CAMERA_NORMAL"));
    editor.toggleCameraPanel();
    EXPECT_FALSE(gui_elements::OverlayManager::instance()->getOverlay(EditorCameraListener::kOverlay)->isVisible());
}
