/** @file CEditor.cpp The editor level: construction and teardown, the menu and its tools, the step and the map's load. */
#include "editor/level/CEditor.h"

#include <algorithm>
#include <cmath>

#include "app/ShellOverlays.h"
#include "app/media/MediaCenter.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "editor/EditorLog.h"
#include "core/diag/Profiler.h"
#include "core/text/StringTable.h"
#include "editor/panels/FileChooser.h"
#include "editor/panels/MissionPanels.h"
#include "editor/panels/ToolPanels.h"
#include "editor/tools/ForestTemplates.h"
#include "editor/tools/ObjectCtrls.h"
#include "engine/command/GameTimer.h"
#include "engine/script/ScriptManager.h"
#include "frontend/FrontEndCVars.h"
#include "frontend/dialogs/MsgBox.h"
#include "frontend/menus/OptionsDialog.h"
#include "gui/GuiElement.h"
#include "gui/GuiEvents.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "render/objects/LandscapePathRO.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "tacticai/path/PathFindMap.h"
#include "tacticai/path/TacticPassabilityMap.h"
#include "tacticlevel/camera/TLCamera.h"
#include "world/camera/CameraFlyer.h"
#include "tacticlevel/fog/FogOfWar.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TacticCVars.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/mission/MissionEntities.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "world/camera/CameraFlyer.h"
#include "world/Landscape.h"
#include "world/LandscapePathTerrain.h"

// Runs the map editor as a tactical level: it sets up the editing tools, opens and closes their
// panels from the menu, and answers the Lua object EDITOR. A menu click reaches actionPerformed,
// which calls an opener; most openers close the other panels first, build their own and then set
// the tool mode. Moving the cursor point only raises a flag, and update or frameUpdate then moves
// the brush. Lua calls look up the editor afresh each time and do nothing unless it is the current
// level. Construction and teardown mirror each other, so whatever the constructor registers with
// the scene, the menu or Lua must also be withdrawn in the destructor.
const char* const CEditor::kMenuButtons[14] = {
    "EditorNewMapBtn",  "EditorLoadBtn",    "EditorSaveBtn",     "EditorRoadsBtn",  "EditorLandscapeBtn",
    "EditorLayer3Btn",  "EditorObjectsBtn", "EditorHeightsBtn",  "EditorHousesBtn", "EditorUnitsBtn",
    "EditorSettingsBtn", "EditorExitBtn",   "EditorClosePanBtn", "EditorWaterBtn",
};

namespace {

/// The path map's cells as the path overlay reads them.
class PassabilityCells : public Scene::PathOverlayCells {
public:
    // Keeps a reference to the level, not to its path map: getCell fetches the map anew on each
    // call, so it finds whichever one the level holds at that moment.
    explicit PassabilityCells(CTacticLevel& level) : level(level) {}
    // Returns null when the level has no path part, passability map or path map, or when the map
    // has no node at the point. Otherwise the result points at the one cell kept in this object,
    // so the next call overwrites it: read or copy it before asking for another point.
    const Scene::PathMapCell* getCell(const Vector3& point) const override
    {
        CTacticPassabilityMap* passability = level.getParts().path ? level.getParts().path->passability() : nullptr;
        const AI::Path::CPathFindMap* map = passability ? passability->getMap() : nullptr;
        const AI::Path::PFNode* node = map ? map->getCell(point) : nullptr;
        if (!node) return nullptr;
        cell.base = uint32_t(node->cost);
        for (int layer = 0; layer < 3; ++layer) cell.layers[layer] = map->wordOf(node, layer);
        return &cell;
    }

private:
    CTacticLevel& level;
    // Mutable because getCell is const yet fills this buffer.
    mutable Scene::PathMapCell cell;
};

}  // namespace

// The brush, gizmo, script object and chooser are made in every case. The guide line and the path
// overlay need a scene and stay null without one, which is why the methods that use the guide line
// test it first.
CEditor::CEditor(const std::string& name) : CTacticLevel(name)
{
    setAIStopped(true);
    // The map maker sees every unit: no fog of war.
    CFogOfWar::SetFogEnabled(false);
    setAllUnitsVisible(true);
    brush = std::make_unique<CBrushes>(this);
    brush->hide();
    gizmo = std::make_unique<CEditorObjectCtrls>(this);
    // Without the variable the limits fall back to 0 and 500, the same values the two fields start
    // with.
    const CVar* limits = tlvars::ed_mapMinMaxH;
    const auto [low, high] = heightLimits(limits ? limits->value.f[0] : 0.0f, limits ? limits->value.f[1] : 500.0f);
    minHeight = low;
    maxHeight = high;
    script = std::make_unique<CEditorSC>();
    // The global holds a reference to this editor, so the destructor must set it to nil. The exit
    // message box also relies on this name for its quick_save call.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->setGlobal("EDITOR", script->createObject(this));
    if (CSceneManager* scene = getSceneManager()) {
        // The line is given the address of guidePoints, a member, so it must leave the scene
        // before the editor's members are destroyed.
        guideLine = new CPolyLineRenderObject(scene, &guidePoints);
        guideLine->setOutlineColour(kGuideLineColour);
        guideLine->setVisible(false);
        scene->addRenderObject(kGuideLineList, guideLine);
        // Made only when a landscape exists at this moment; otherwise the overlay below receives a
        // null terrain.
        if (getLandscape()) pathTerrain = std::make_unique<LandscapePathTerrain>(*getLandscape());
        pathCells = std::make_unique<PassabilityCells>(*this);
        pathOverlay = new LandscapePathRO(scene, pathTerrain.get(), pathCells.get());
        scene->addRenderObject(kPathOverlayList, pathOverlay);
    }
    chooser = std::make_unique<FileChooserPanel>();
    // The forests the objects tool offers: the editor's own file, read once.
    forests = std::make_unique<CTreeTemplate>(CTreeTemplate::kDefaultFile);
    // A button missing from the loaded interface is skipped; the destructor walks the same table
    // to take the listener off again.
    for (const char* name : kMenuButtons)
        if (gui_elements::GuiElement* button = EditorPanel::element(name)) button->ActionTarget::addListener(this);
}

CEditor::~CEditor()
{
    // The mission and camera panels listen to elements and hold the level's entities and flyer:
    // they go before any of those.
    missionPanel.reset();
    cameraPanel.reset();
    // Closed while the brush and gizmo still exist, since the panels record their choices in them.
    closeToolPanels();
    for (const char* name : kMenuButtons)
        if (gui_elements::GuiElement* button = EditorPanel::element(name)) button->ActionTarget::removeListener(this);
    // The global becomes nil before the script object is destroyed, so Lua keeps no EDITOR that
    // leads to a dead editor.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        scripts->setGlobal("EDITOR", scripts->createNilObject());
    script.reset();
    setAIStopped(false);
    gizmo.reset();
    brush.reset();
    hide_overlay(kMenuOverlay);
    chooser.reset();
    removeLocatorLabels();
    // Both render objects are taken out here, in the destructor's body, because they hold raw
    // pointers to guidePoints, pathTerrain and pathCells, which as members live until the body
    // ends.
    CSceneManager* scene = getSceneManager();
    if (scene && guideLine) scene->removeRenderObject(guideLine, true);
    guideLine = nullptr;
    if (scene && pathOverlay) scene->removeRenderObject(pathOverlay, true);
    pathOverlay = nullptr;
    copyBuffer.clear();
    selectedTrees.clear();
    objectSelection.clear();
    cameraSpline = AttrHolder();
}

// Turns the two configured floats into an ordered 16-bit pair. The minimum is truncated and the
// maximum rounded to nearest: 10.9 and 499.6 give 10 and 500. The order is mended last, so 600 and
// 200 give 200 and 600.
std::pair<uint16_t, uint16_t> CEditor::heightLimits(float minimum, float maximum)
{
    // Takes the configured value for the message and the already rounded one for the test. The
    // range check must come before the cast, because converting a float that does not fit into
    // uint16_t is undefined.
    auto limit = [](float value, float v, const char* which) {
        if (std::isfinite(v) && v >= 0.0f && v <= 65535.0f) return uint16_t(v);
        // Out-of-range values go to the nearer end, so -5 becomes 0 and 70000 becomes 65535.
        // Infinity and NaN become 0 even for the maximum: limits of 100 and infinity first give
        // 100 and 0, then are swapped to 0 and 100.
        const float clamped = std::isfinite(v) ? std::clamp(v, 0.0f, 65535.0f) : 0.0f;
        std::ostream& log = OCC::LogStream::beginEntry("WARNING");
        log << "CEditor::CEditor: the " << which << " height " << value << " of ed_mapMinMaxH lies outside 0..65535; "
            << clamped << " is used";
        OCC::LogStream::endl(log);
        return uint16_t(clamped);
    };
    uint16_t low = limit(minimum, std::trunc(minimum), "minimum");
    uint16_t high = limit(maximum, std::nearbyint(maximum), "maximum");
    if (low > high) std::swap(low, high);
    return {low, high};
}

// --- the level's slots ---------------------------------------------------------------------------

bool CEditor::load(const std::string& path, std::wstring* error)
{
    // Everything selected or labelled belongs to the map that goes.
    objectSelection.clear();
    selectedTrees.clear();
    forgetMapLabels();
    // Cleared before the base load, because clearing afterwards would also drop any timer the new
    // map had set up.
    if (GameTimerManager* timers = GameTimerManager::getInstance()) timers->clear();
    const bool loaded = CTacticLevel::load(path, error);
    // Runs whether or not the load succeeded, so a failed load also ends with a fresh HUD.
    createHUD();
    // The log names each squad and its fault; the map maker sees on screen that the map is not whole, before
    // saving it over the file that still has them.
    if (loaded && getSquadsLeftOut() > 0) {
        editorLog("WARNING", "CEditor::load: \"" + path + "\" opens without " + std::to_string(getSquadsLeftOut()) +
                                 " of its squads, which hold numbers no map can place");
        LevelShell::current().addScreenMessage(GetString("IDS_EDITOR_SQUADS_LEFT_OUT"), "");
    }
    return loaded;
}

void CEditor::afterLoad()
{
    CTacticLevel::afterLoad();
    createUnitManagers();
    // The wide clip range, 1 to 50000, is set only when the variable exists and is on, and a
    // camera is there to take it.
    if (frontendvars::d_HackNearFarClipPlanes && frontendvars::d_HackNearFarClipPlanes->getBool())
        if (TLCamera* camera = getCamera()) camera->setNearFar(1.0f, 50000.0f);
    // The user path tiles and the path overlay need the path map now, not at a battle's start.
    if (getParts().path) getParts().path->build();
    MainMenuOptions::applyGraphicsOptions();
}

void CEditor::startNewMap()
{
    // A small empty map to stand on while the load panel offers the maps.
    createNewMap(64, 64, "NewMap.mpa", kDefaultTextureSet);
    // Must follow createNewMap, so that cancelling the panel still leaves a map to stand on. Mode
    // 0 loads and mode 1 saves.
    openSaveLoadPanel(0);
}

void CEditor::activate()
{
    CTacticLevel::activate();
    // Repeated after the base activation so that the computer players are stopped whatever that
    // call did.
    setAIStopped(true);
    show_overlay(kMenuOverlay, false);
    if (CSceneManager* scene = getSceneManager()) {
        scene->useFadeOutPostEffect(false);
        scene->setFadeOutValue(1.0f);
        scene->setDrawGui(true);
        scene->setDrawCursor(true);
    }
    gizmo->refresh(true);
}

void CEditor::update(float seconds)
{
    PROFILE_SCOPE("CEditor::update");
    if (brush || gizmo) {
        if (gizmo) gizmo->refresh(false);
        if (mouseMoved && brush) brush->updateIfVisible();
    }
    // Cleared in the step and not in frameUpdate: while the steps stand, the flag stays up and the
    // brush keeps following the cursor on each frame.
    mouseMoved = false;
    // Carries out the close that openCameraPathOf asked for. By now the panel's own event handler
    // has returned, so destroying the panel no longer pulls it from under running code.
    if (missionPanelClosing) {
        missionPanelClosing = false;
        missionPanel.reset();
    }
    // Taken before the base update so that the one step in which the set-up completes can be
    // recognised: false before and true after.
    const bool setUpBefore = isStartSetUp();
    CTacticLevel::update(seconds);
    // The battle's set-up wakes the computer players: in the editor they stay asleep.
    if (!setUpBefore && isStartSetUp()) setAIStopped(true);
}

void CEditor::frameUpdate(float step)
{
    CTacticLevel::frameUpdate(step);
    // A stroke is laid where the brush stands. While the game steps stand (the editor paused) the step's update does
    // not run, and a brush left at the last click took the whole drag there: it follows the cursor every frame.
    if (mouseMoved && brush) brush->updateIfVisible();
    objectSelection.drawOutlines(getSceneManager(), selectedTrees.getTrees());
    // The same holds for a camera flight played from its panel: while the steps stand it flies by the frames.
    if (LevelShell::current().paused())
        if (CameraFlyer* flyer = getCameraFlyer(); flyer && flyer->isActive(true)) flyer->update(step);
}

// --- the menu ------------------------------------------------------------------------------------

void CEditor::actionPerformed(ActionEvent* event)
{
    // An event that another listener has consumed is left alone; one matched in the table below is
    // marked consumed before its panel opens.
    if (!event || event->consumed) return;
    using Operation = void (CEditor::*)();
    struct Entry {
        const char* button;
        Operation operation;
    };
    // New map, load and save have no operation here because their openers take an argument and do
    // not fit the pointer type; they are picked out by name in the loop below. A new button needs
    // an entry here and one in kMenuButtons, or no click of it arrives.
    static const Entry kEntries[] = {
        {"EditorNewMapBtn", nullptr},
        {"EditorLoadBtn", nullptr},
        {"EditorSaveBtn", nullptr},
        {"EditorRoadsBtn", &CEditor::openRoadsPanel},
        {"EditorLandscapeBtn", &CEditor::openLandscapePanel},
        {"EditorLayer3Btn", nullptr},
        {"EditorObjectsBtn", &CEditor::openObjectsPanel},
        {"EditorHeightsBtn", &CEditor::openHeightsPanel},
        {"EditorHousesBtn", &CEditor::openHousesPanel},
        {"EditorUnitsBtn", &CEditor::openUnitsPanel},
        {"EditorSettingsBtn", &CEditor::openSettingsPanel},
        {"EditorExitBtn", &CEditor::askExitToWindows},
        {"EditorClosePanBtn", &CEditor::toggleMenuPanel},
        {"EditorWaterBtn", &CEditor::openWaterPanel},
    };
    for (const Entry& entry : kEntries) {
        if (event->command != entry.button) continue;
        event->consumed = true;
        const std::string command = event->command;
        if (command == "EditorNewMapBtn") openNewMapPanel(false);
        else if (command == "EditorLoadBtn") openSaveLoadPanel(0);
        else if (command == "EditorSaveBtn") openSaveLoadPanel(1);
        else if (entry.operation) (this->*entry.operation)();
        return;
    }
}

void CEditor::prepareBrush(bool picture, uint16_t toolValue)
{
    brush->show();
    brush->setToolValue(toolValue, 0);
    brush->setPictureMode(picture);
}

// The tool mode stays at none while this panel is open, as closeToolPanels left it; the save and
// load panel does the same.
void CEditor::openNewMapPanel(bool changeSet)
{
    closeToolPanels();
    panels.newMap = std::make_unique<CCreateNewMapListener>(*this, changeSet);
}

// Only 1 means saving; any other number opens the panel for loading.
void CEditor::openSaveLoadPanel(int mode)
{
    closeToolPanels();
    brush->hide();
    panels.saveLoad = std::make_unique<CSaveLoadMapListener>(*this, ".mpa", mode == 1);
}

void CEditor::openSettingsPanel()
{
    brush->hide();
    // Closing comes before building: assigning a new panel to the pointer constructs it before the
    // old one is destroyed, so two settings panels would otherwise exist for a moment.
    closeToolPanels();
    panels.settings = std::make_unique<CEditorSettingsListener>(*this);
    // Set last, because closeToolPanels resets the mode to none. The other openers that set a mode
    // keep the same order.
    toolMode = TOOL_SETTINGS;
}

void CEditor::openUnitsPanel()
{
    brush->hide();
    closeToolPanels();
    panels.units = std::make_unique<CEditorUnitsListener>(*this);
    toolMode = TOOL_UNITS;
}

void CEditor::openHousesPanel()
{
    brush->hide();
    closeToolPanels();
    panels.houses = std::make_unique<CEditorHousesListener>(*this);
    toolMode = TOOL_HOUSES;
}

void CEditor::openLandscapePanel()
{
    // Choosing the tool that is already open keeps its panel and the choices made in it. Settings,
    // units and houses have no such test and are rebuilt on each click.
    if (toolMode == TOOL_LAND_TEXTURES) return;
    closeToolPanels();
    prepareBrush(true, 1);
    panels.landTextures = std::make_unique<CLandTexturesListener>(*this);
    toolMode = TOOL_LAND_TEXTURES;
}

void CEditor::openRoadsPanel()
{
    if (toolMode == TOOL_ROADS) return;
    closeToolPanels();
    gizmo->requestRefresh();
    brush->show();
    brush->setBrushSize(1);
    brush->setPictureMode(false);
    panels.roads = std::make_unique<CSplineObjectsListener>(*this);
    toolMode = TOOL_ROADS;
}

void CEditor::openHeightsPanel()
{
    if (toolMode == TOOL_HEIGHTS || !brush) return;
    closeToolPanels();
    gizmo->requestRefresh();
    prepareBrush(false, 0);
    brush->setObjectName("");
    panels.heights = std::make_unique<CEditorHeightsListener>(*this);
    toolMode = TOOL_HEIGHTS;
}

void CEditor::openObjectsPanel()
{
    if (toolMode == TOOL_OBJECTS || !brush) return;
    gizmo->requestRefresh();
    prepareBrush(false, 1);
    brush->setObjectName("");
    closeToolPanels();
    panels.objects = std::make_unique<CEditorObjectsListener>(*this);
    toolMode = TOOL_OBJECTS;
}

void CEditor::toggleMissionPanel()
{
    if (missionPanel) {
        missionPanel.reset();
        return;
    }
    // Drops a close still pending from openCameraPathOf. If the old panel was toggled away before
    // the next step, the flag would still be up and update would destroy the panel made here.
    missionPanelClosing = false;
    missionPanel = std::make_unique<EditorMissionListener>(*this);
}

void CEditor::toggleCameraPanel()
{
    if (cameraPanel) {
        cameraPanel.reset();
        return;
    }
    cameraPanel = std::make_unique<EditorCameraListener>(*this);
}

// Does nothing when there is no entity manager, no entity of that name, or one that is not a
// camera path: the cast yields null in each case. An open camera panel is reused and only given
// the new name.
void CEditor::openCameraPathOf(const std::string& name)
{
    const MissionsEntityManager* entities = MissionsEntityManager::getInstance();
    const auto* path = entities ? dynamic_cast<const MECamPath*>(entities->getEntityByName(name)) : nullptr;
    if (!path) return;
    if (CameraFlyer* flyer = getCameraFlyer()) path->applyToCameraFlyer(*flyer, false);
    if (!cameraPanel) cameraPanel = std::make_unique<EditorCameraListener>(*this);
    cameraPanel->setPathName(plat::utf8ToWide(name));
    // The mission panel is in its own event handler now: it goes at the next step.
    missionPanelClosing = missionPanel != nullptr;
}

void CEditor::openWaterPanel()
{
    // The water panel opens beside whatever tool is active: nothing is closed and the tool mode is
    // kept. It goes with the others at the next closeToolPanels.
    if (panels.water) return;
    panels.water = std::make_unique<CEditorWaterListener>(*this);
}

void CEditor::openArrangePanel()
{
    if (panels.arrange) return;
    closeToolPanels();
    panels.arrange = std::make_unique<EditorArrangeListener>(*this);
    toolMode = TOOL_AREAS;
}

bool CEditor::isArrangePanelOpen() const { return panels.arrange != nullptr; }

// Unlike closeToolPanels, this also clears the selected trees, and it leaves the panels and the
// tool mode as they are.
void CEditor::clearSelections()
{
    objectSelection.clear();
    selectedTrees.clear();
    if (CHouseManager* houses = CHouseManager::getInstance()) houses->getSelecter()->clear();
    for (int i = 0; i < getPlayerCount(); ++i) {
        if (!getTLPlayer(i)) break;
        if (CTLSelect* selection = getSelection(i)) selection->clearSelection();
    }
}

// Returns to the state without a tool: selections of objects, houses and units cleared, panels
// destroyed, mode none. Selected trees are kept, and the mission and camera panels stay open
// because they are not part of this set. Calling it with nothing open is harmless, since resetting
// a null pointer does nothing.
void CEditor::closeToolPanels()
{
    objectSelection.clear();
    if (CHouseManager* houses = CHouseManager::getInstance()) houses->getSelecter()->clear();
    for (int i = 0; i < getPlayerCount(); ++i) {
        // Players in index order until the first missing one.
        if (!getTLPlayer(i)) break;
        if (CTLSelect* selection = getSelection(i)) selection->clearSelection();
    }
    panels.saveLoad.reset();
    panels.newMap.reset();
    panels.landTextures.reset();
    panels.landLayer3.reset();
    panels.roads.reset();
    panels.heights.reset();
    panels.houses.reset();
    panels.units.reset();
    panels.settings.reset();
    panels.objects.reset();
    panels.water.reset();
    panels.arrange.reset();
    toolMode = TOOL_NONE;
}

gui_elements::GuiElement* CEditor::getEditorMenuPanel() const { return EditorPanel::element(kMenuPanel); }

void CEditor::toggleMenuPanel()
{
    gui_elements::GuiElement* panel = getEditorMenuPanel();
    if (!panel) return;
    if (!menuSlid) {
        panel->setLeft(-20.0f);
        menuSlid = true;
    } else {
        // Moves the panel left by its full width, so its right edge comes to 0: a panel 200 wide
        // gets left -200.
        panel->setLeft(-panel->getWidth());
        menuSlid = false;
    }
}

// The first button exits only if quick_save returns true, so a failed save leaves the editor
// running. The second exits at once, and the third has no script attached and so only cancels.
void CEditor::askExitToWindows()
{
    // The map maker is asked whether the map is saved first: leaving never drops an edit unasked.
    ShowMsgBox(GetString("IDS_EDITOR_SAVE_BEFORE_EXIT"), MSGBOX_THREE,
               "MsgBox/Button1|if EDITOR:quick_save() then exit_from_game() end|MsgBox/Button2|exit_from_game()",
               "IDS_EDITOR_SAVE_AND_EXIT", "IDS_EDITOR_EXIT_WITHOUT_SAVING", "IDS_CANCEL");
}

void CEditor::fillLandscape()
{
    if (CLandscape* land = getLandscape()) land->FillBaseTexture(gizmo->textureIndex);
}

// --- small state ---------------------------------------------------------------------------------

void CEditor::setCursorPoint(const Vector3& point)
{
    cursorPoint = point;
    if (TLLevelOrders* orders = getOrders()) orders->setPickedPoint(point);
    // Tells the next update or frameUpdate to move the brush; without it the brush would stay at
    // its old place.
    mouseMoved = true;
}

void CEditor::setGuidePoints(const Vector3& start, const Vector3& end)
{
    guidePoints[0] = start;
    guidePoints[1] = end;
    // The line is handed the points again after they change; writing to the vector alone does not
    // notify it.
    rebuildGuideLine();
}

void CEditor::rebuildGuideLine()
{
    if (guideLine) guideLine->setPoints(&guidePoints);
}

bool CEditor::isGuideLineShown() const { return guideLine && guideLine->isVisible(); }

void CEditor::showGuideLine(bool shown)
{
    if (guideLine) guideLine->setVisible(shown);
}

CSplineObjectManager* CEditor::getRoads() const
{
    // The cast lets this const getter call the non-const getParts; nothing is changed through it.
    // The result is null while the level has no splines part.
    LevelSplinesPart* splines = const_cast<CEditor*>(this)->getParts().splines.get();
    return splines ? splines->manager() : nullptr;
}

void CEditor::fitTreesToGround()
{
    const CLandscape* land = getLandscape();
    CTreeContainer* trees = CTreeContainer::getInstance();
    if (!land || !trees) return;
    // Goes through the container's lists 0, 1 and 2. Each tree keeps its x and z and only its
    // height is taken from the landscape.
    for (int kind = 0; kind < 3; ++kind)
        for (CTacticTree* tree : trees->getList(kind)) {
            Vector3 p = tree->getPosition();
            p.y = land->GetHeight(p);
            SelectedTrees::placeTree(tree, p);
        }
}

// --- the script object ---------------------------------------------------------------------------

CEditorSC::CEditorSC()
{
    // These names are what scripts call, and quick_save also stands in the text of the exit
    // message box, so renaming one means changing its callers too.
    registerMethod("save_map_editor", this, &CEditorSC::saveMap);
    registerMethod("load_map_editor", this, &CEditorSC::loadMap);
    registerMethod("delete_map", this, &CEditorSC::deleteMap);
    registerMethod("remove_editor_listeners", this, &CEditorSC::removeListeners);
    registerMethod("quick_save", this, &CEditorSC::quickSave);
}

CEditorSC::~CEditorSC()
{
    // The methods' globals go with the class while Lua still stands.
    if (ScriptMgr::ScriptManager* scripts = ScriptMgr::ScriptManager::getInstance())
        for (const std::string& name : getMethodNames()) scripts->setGlobal(globalName(name.c_str()), scripts->createNilObject());
}

namespace {

// Gives the editor behind a Lua object only if it is the current level, and null otherwise. The
// stored pointer is merely compared, not read through, so an object that outlived its editor can
// be tested here; callers must check for null.
CEditor* editorOf(const LuaPlus::LuaObject& self)
{
    auto* editor = static_cast<CEditor*>(ScriptMgr::getObjectPtr(self));
    return editor && static_cast<CTacticLevel*>(editor) == CTacticLevel::getInstance() ? editor : nullptr;
}

}  // namespace

// Replaces an extension of 1 to 3 characters and appends otherwise: "a.mpa" gives "a.xml", while
// "a.backup" gives "a.backup.xml". A dot before the last slash belongs to a folder, so "maps.v2/a"
// gives "maps.v2/a.xml".
std::string CEditorSC::descriptionFileOf(const std::string& mapFile)
{
    const size_t dot = mapFile.find_last_of('.');
    const size_t slash = mapFile.find_last_of("/\\");
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
                              mapFile.size() - dot - 1 >= 1 && mapFile.size() - dot - 1 <= 3;
    return (hasExtension ? mapFile.substr(0, dot) : mapFile) + ".xml";
}

bool CEditorSC::saveMap(LuaPlus::LuaObject self, std::string name)
{
    CEditor* editor = editorOf(self);
    return editor && editor->saveMap(name);
}

bool CEditorSC::loadMap(LuaPlus::LuaObject self, std::string name)
{
    CEditor* editor = editorOf(self);
    if (!editor) return false;
    const bool loaded = editor->load(name, nullptr);
    // The load alone does not run this step, and without it the path map would not be built for
    // the overlay. It is skipped after a failed load.
    if (loaded) editor->afterLoad();
    return loaded;
}

void CEditorSC::deleteMap(LuaPlus::LuaObject self, std::string name, bool reopen)
{
    CEditor* editor = editorOf(self);
    if (!editor) return;
    // Both deletions are tried; only files inside the game's folder are ever deleted.
    for (const std::string& file : {name, descriptionFileOf(name)})
        if (plat::fileExists(file) && !plat::deleteFileInside(".", plat::nativePath(file)))
            editorLog("WARNING", "CEditorSC::deleteMap: \"" + file + "\" cannot be deleted");
    // Reopens the panel in its present mode, so its file list is made anew after the deletion. The
    // mode is read as the argument, before openSaveLoadPanel destroys the panel it comes from.
    if (reopen && editor->getPanels().saveLoad) editor->openSaveLoadPanel(editor->getPanels().saveLoad->isSaveMode() ? 1 : 0);
}

void CEditorSC::removeListeners(LuaPlus::LuaObject self)
{
    if (CEditor* editor = editorOf(self)) editor->closeToolPanels();
}

// False when the editor is gone as well as when saving fails, so a script that exits on success
// stays in both cases.
bool CEditorSC::quickSave(LuaPlus::LuaObject self)
{
    CEditor* editor = editorOf(self);
    return editor && editor->quickSave();
}
