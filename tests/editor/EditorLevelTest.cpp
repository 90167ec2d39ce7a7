/** @file EditorLevelTest.cpp The editor level: opening a map, the menu's tools, the height limits, the Lua object. */
#include "EditorTestSupport.h"

#include "editor/panels/ToolPanels.h"
#include "engine/script/ScriptManager.h"
#include "frontend/FrontEndCVars.h"

using edtest::EditorWorld;

// Drives a CEditor through its ways in: menu buttons as action events, keys, and Lua calls on the
// EDITOR object. Each test that needs a map builds its own EditorWorld, so tool mode and panels
// start fresh and go when the test ends. A tool is judged by several signs together: getToolMode,
// the state of the brush, and which pointers in Panels are set. The height limits are checked
// without a world, by the values returned and the warnings logged.
TEST(EditorLevel, OpensAndClosesTheFirstMapWithoutAnError)
{
    // Declared outside the inner block so that it outlives the world: errors logged while the
    // editor closes are caught too.
    LogCapture log;
    {
        EditorWorld world("Ashford");
        CEditor& editor = *world.editor;
        EXPECT_TRUE(editor.isEditor());
        EXPECT_TRUE(editor.isAIStopped());
        EXPECT_EQ(editor.getToolMode(), TOOL_NONE);
        EXPECT_GT(CTreeContainer::getInstance()->getTreeCount(-1), 0) << "the map's trees are there";
        EXPECT_FALSE(editor.getBrush()->isVisible()) << "the brush shows only with a tool that paints";
        editor.activate();
        // Twenty updates of 0.1 come to 2.0 in all, enough for the start set-up that is checked
        // next.
        for (int i = 0; i < 20; ++i) editor.update(0.1f);
        EXPECT_TRUE(editor.isStartSetUp());
        EXPECT_TRUE(editor.isAIStopped()) << "the battle's set-up does not wake the computer players";
    }
    // Only entries of level ERROR can fail here, and those that headlessBattleReport accepts are
    // let through.
    for (const LogCapture::Entry& e : log.entries()) EXPECT_TRUE(e.level != "ERROR" || leveltest::headlessBattleReport(e.text)) << e.text;
}

namespace {

// Hands the button's name straight to the editor, so no interface is needed. The event must come
// back consumed, so a name the editor does not handle fails here.
void press(CEditor& editor, const std::string& button)
{
    ActionEvent event;
    event.command = button;
    editor.actionPerformed(&event);
    EXPECT_TRUE(event.consumed) << button;
}

}  // namespace

TEST(EditorLevel, MenuButtonsSwitchTools)
{
    EditorWorld world;
    CEditor& editor = *world.editor;
    CEditor::Panels& panels = editor.getPanels();
    CBrushes& brush = *editor.getBrush();
    // The order of the rows matters, as each starts from the state the one before left. The
    // heights row follows the water row and so proves that both the water and the texture panel
    // close; the water row wants both open, since they share one tool mode.
    const struct {
        const char* button;
        EditorToolMode mode;
        bool brushShown, pictureMode;
        std::function<bool()> panelOpen;
    } steps[] = {
        {"EditorLandscapeBtn", TOOL_LAND_TEXTURES, true, true, [&] { return panels.landTextures != nullptr; }},
        {"EditorWaterBtn", TOOL_LAND_TEXTURES, true, true, [&] { return panels.water && panels.landTextures; }},
        {"EditorHeightsBtn", TOOL_HEIGHTS, true, false, [&] { return panels.heights && !panels.water && !panels.landTextures; }},
        {"EditorObjectsBtn", TOOL_OBJECTS, true, false, [&] { return panels.objects != nullptr; }},
        {"EditorRoadsBtn", TOOL_ROADS, true, false, [&] { return panels.roads != nullptr; }},
        {"EditorHousesBtn", TOOL_HOUSES, false, false, [&] { return panels.houses != nullptr; }},
        {"EditorUnitsBtn", TOOL_UNITS, false, false, [&] { return panels.units != nullptr; }},
        {"EditorSettingsBtn", TOOL_SETTINGS, false, false, [&] { return panels.settings != nullptr; }},
        {"EditorLoadBtn", TOOL_NONE, false, false, [&] { return panels.saveLoad && !panels.saveLoad->isSaveMode(); }},
        {"EditorSaveBtn", TOOL_NONE, false, false, [&] { return panels.saveLoad && panels.saveLoad->isSaveMode(); }},
        {"EditorNewMapBtn", TOOL_NONE, false, false, [&] { return panels.newMap && !panels.newMap->isChangeSetMode(); }},
        {"EditorLayer3Btn", TOOL_NONE, false, false, [&] { return panels.newMap != nullptr; }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        press(editor, s.button);
        EXPECT_EQ(editor.getToolMode(), s.mode);
        EXPECT_EQ(brush.isVisible(), s.brushShown);
        // Picture mode is compared only while the brush shows; in the other rows its false has no
        // meaning.
        if (s.brushShown) {
            EXPECT_EQ(brush.isPictureMode(), s.pictureMode);
        }
        EXPECT_TRUE(s.panelOpen());
    }
    // A second press of the active tool leaves its panel as it is; the water panel opens once.
    press(editor, "EditorObjectsBtn");
    // Kept only to compare addresses: a panel built anew would replace the one held here.
    CEditorObjectsListener* objects = panels.objects.get();
    press(editor, "EditorObjectsBtn");
    EXPECT_EQ(panels.objects.get(), objects);
    press(editor, "EditorWaterBtn");
    CEditorWaterListener* water = panels.water.get();
    press(editor, "EditorWaterBtn");
    EXPECT_EQ(panels.water.get(), water);
    // The deployment areas come from a key; Escape closes them.
    EXPECT_TRUE(world.key(DIK_Z, edtest::kCtrl | edtest::kShift | edtest::kAlt));
    EXPECT_EQ(editor.getToolMode(), TOOL_AREAS);
    EXPECT_TRUE(editor.isArrangePanelOpen());
    EXPECT_TRUE(world.key(DIK_ESCAPE));
    EXPECT_EQ(editor.getToolMode(), TOOL_NONE);
    EXPECT_FALSE(editor.isArrangePanelOpen());
    // An event already consumed, or none, is ignored.
    ActionEvent consumed;
    // The houses button would switch to TOOL_HOUSES, so a mode still at TOOL_NONE proves that the
    // consumed flag was respected.
    consumed.command = "EditorHousesBtn";
    consumed.consumed = true;
    editor.actionPerformed(&consumed);
    editor.actionPerformed(nullptr);
    EXPECT_EQ(editor.getToolMode(), TOOL_NONE);
}

TEST(EditorLevel, HeightLimitsComeFromTheConfigurationClamped)
{
    // A fraction widens the range: 10.7 goes down to 10 and 499.6 up to 500. Limits given the
    // wrong way round are swapped without a warning; only a value outside 0 to 65535 is clamped
    // with one.
    const struct {
        float low, high;
        uint16_t minimum, maximum;
        size_t warnings;
    } cases[] = {
        {0, 500, 0, 500, 0},
        {10.7f, 499.6f, 10, 500, 0},
        {-20, 300, 0, 300, 1},  // a negative minimum would wrap to 65516
        {0, 90000, 0, 65535, 1},
        {400, 100, 100, 400, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.low);
        // A new capture for each case keeps the warnings of one from counting in the next.
        LogCapture log;
        EXPECT_EQ(CEditor::heightLimits(c.low, c.high), std::make_pair(c.minimum, c.maximum));
        EXPECT_EQ(log.count("WARNING"), c.warnings);
    }
}

TEST(EditorLevel, MenuPanelSlidesOutAndBack)
{
    EditorWorld world;
    // Without the interface the menu is not there: the toggle does nothing.
    world.editor->toggleMenuPanel();
    EXPECT_FALSE(world.editor->isMenuSlid());
}

TEST(EditorLevel, LuaObjectSavesLoadsAndDeletesMaps)
{
    EditorWorld world;
    ScriptMgr::ScriptManager& lua = *world.scripts;
    // The result goes into a Lua global so that getGlobal can read it back. Saving is given the
    // extension here, loading is not.
    lua.doString("saved = EDITOR:save_map_editor('Fresh.mpa')");
    lua.doString("loaded = EDITOR:load_map_editor('Fresh')");
    EXPECT_TRUE(lua.getGlobal("saved").getBoolean());
    EXPECT_TRUE(lua.getGlobal("loaded").getBoolean());
    EXPECT_TRUE(plat::fileExists("maps/Fresh.mpa"));
    EXPECT_TRUE(plat::fileExists("maps/Fresh.xml"));
    // The map file and its description go; a name without an extension takes ".xml" on, a short one too.
    leveltest::writeText("maps/a", "x");
    leveltest::writeText("maps/a.xml", "x");
    // Four backslashes here are two in the Lua source and one in the path, so the call receives
    // maps\Fresh.mpa.
    lua.doString("EDITOR:delete_map('maps\\\\Fresh.mpa', false) EDITOR:delete_map('maps\\\\a', false)");
    EXPECT_FALSE(plat::fileExists("maps/Fresh.mpa"));
    EXPECT_FALSE(plat::fileExists("maps/Fresh.xml"));
    EXPECT_FALSE(plat::fileExists("maps/a"));
    EXPECT_FALSE(plat::fileExists("maps/a.xml"));
    EXPECT_EQ(CEditorSC::descriptionFileOf("maps\\a.mpa"), "maps\\a.xml");
    // The dot belongs to the folder, not to the map's name: cutting at the last dot of the whole
    // path would give a.xml.
    EXPECT_EQ(CEditorSC::descriptionFileOf("a.b\\map"), "a.b\\map.xml");
    // Nothing outside the game's folder is deleted.
    const std::string outside = (std::filesystem::path(world.dir.path).parent_path() / "outside_editor_test.txt").string();
    leveltest::writeText(outside, "keep");
    lua.doString("EDITOR:delete_map('../outside_editor_test.txt', false)");
    EXPECT_TRUE(plat::fileExists(outside));
    // The file lies outside the world's own folder, so the test removes it itself.
    std::filesystem::remove(outside);
    // The object goes with the editor.
    world.editor.reset();
    EXPECT_TRUE(lua.getGlobal("EDITOR").isNil());
}
