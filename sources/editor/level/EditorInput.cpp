/** @file EditorInput.cpp The editor's mouse and keys: what each press, release, drag and key does in each tool. */
#include "editor/level/CEditor.h"

#include <cmath>
#include <cstdio>

#include "app/input/InputEvents.h"
#include "app/shell/ShellText.h"
#include "core/maths/RandomTable.h"
#include "core/text/StringTable.h"
#include "engine/factory/EnumTables.h"
#include "editor/panels/MissionPanels.h"
#include "editor/panels/ToolPanels.h"
#include "editor/tools/ObjectCtrls.h"
#include "map/bridges/Trench.h"
#include "map/houses/House.h"
#include "map/houses/HouseLocators.h"
#include "map/houses/HouseManager.h"
#include "map/misc/MiscObjects.h"
#include "map/roads/SplineObject.h"
#include "map/trees/TacticTree.h"
#include "map/trees/TreeContainer.h"
#include "physics/game/PhysicManager.h"
#include "platform/Clipboard.h"
#include "platform/keycodes.h"
#include "platform/Text.h"
#include "render/device/MovableNode.h"
#include "render/objects/BillBoardRenderObject.h"
#include "render/objects/ObjFileRenderObject.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/TLLevelOrders.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/UnitFlags.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "world/Landscape.h"
#include "world/particles/ParticleSystem.h"

namespace {

// The button numbers that MouseEvent::button is compared with.
constexpr int kLeft = 0, kRight = 1, kMiddle = 2;
/// How near a click must be to a misc object or tree to select it, in world units.
constexpr float kSelectRadius = 5.0f;
/// A rectangle selection starts once the cursor is this far (squared, world units) from the press.
constexpr float kRectangleStartSquared = 400.0f;
/// The height air units are placed at.
constexpr float kAirUnitHeight = 500.0f;
/// The landscape's water level the W key lifts or lowers objects to.
constexpr float kWaterLevel = 50.0f;
/// How far roads are erased around the cursor when the brush gives no size.
constexpr float kRoadEraseRadius = 100.0f;
/// The house locators' labels: billboards of the bridges' labels' size and colour, among the houses' models.
constexpr int kLocatorLabelSide = 64;
constexpr int kLocatorLabelList = 8;
constexpr uint32_t kLocatorLabelColour = 0xFF00FF00u;

// Splits an event's modifier bits. The plain fields ignore the other keys, while the ...Only tests
// refuse them: Ctrl+Shift sets `ctrl` but fails ctrlOnly(). Key handlers depend on this difference
// to tell related shortcuts apart.
struct Modifiers {
    bool shift, ctrl, alt;
    explicit Modifiers(int bits)
        : shift(bits & input_events::MOD_SHIFT), ctrl(bits & input_events::MOD_CTRL), alt(bits & input_events::MOD_ALT)
    {
    }
    bool none() const { return !shift && !ctrl && !alt; }
    bool ctrlOnly() const { return ctrl && !shift && !alt; }
    bool altOnly() const { return alt && !shift && !ctrl; }
    bool shiftOnly() const { return shift && !ctrl && !alt; }
    bool all() const { return shift && ctrl && alt; }
};

// Shift or Ctrl asks to keep what is already selected. Alt does not count, so an Alt-click alone
// still replaces the selection.
bool replaceSelection(const input_events::MouseEvent& event)
{
    return !(event.modifiers & (input_events::MOD_SHIFT | input_events::MOD_CTRL));
}

}  // namespace

// --- the mouse -----------------------------------------------------------------------------------

void CEditor::onMouseClick(input_events::MouseEvent& event)
{
    if (event.consumed) {
        // A press that ends over a panel still lets the button go.
        if (event.id == input_events::MOUSE_RELEASED) {
            if (event.button == kLeft) leftHeld = false;
            if (event.button == kRight) rightHeld = false;
        }
        return;
    }
    // Taken before the new pick, so a drag can move the gizmo by the step of one event: from x =
    // 100 to x = 104 it is moved by 4.
    previousCursorPoint = cursorPoint;
    Vector3 picked = cursorPoint;
    // When the ray meets no ground, cursorPoint keeps its last value, and the step computed from
    // previousCursorPoint is then zero.
    if (pickGroundPoint(picked, &event.position)) {
        cursorPoint = picked;
        if (TLLevelOrders* orders = getOrders()) orders->setPickedPoint(picked);
    }
    // This runs before the switch, so a press does not see its own button as held yet. Painting
    // goes on with the events that follow, up to and including the release, whose flag is cleared
    // only later in mouseRelease.
    if ((toolMode == TOOL_LAND_TEXTURES || toolMode == TOOL_HEIGHTS) && (leftHeld || rightHeld)) applyLandStroke(event);
    switch (event.id) {
    case input_events::MOUSE_PRESSED:
        if (event.button == kLeft) mousePress(event);
        else if (event.button == kRight) mousePress(event);
        break;
    case input_events::MOUSE_RELEASED: mouseRelease(event); break;
    case input_events::MOUSE_MOVED:
        mouseMoved = true;
        if (toolMode == TOOL_ROADS)
            if (CSplineObjectManager* roads = getRoads(); roads && roads->isCreating()) roads->updatePreview(cursorPoint);
        // The far end of the row follows the cursor; the release then measures the row's length
        // from these two points.
        if (toolMode == TOOL_OBJECTS && isGuideLineShown()) setGuidePoints(guidePoints[0], cursorPoint);
        break;
    case input_events::MOUSE_DRAGGED: mouseDrag(event); break;
    default: break;
    }
    // The order cursor gets the event last, and only if the editor's handling above left it
    // unconsumed.
    if (!event.consumed)
        if (TLLevelOrders* orders = getOrders()) orders->applyCursorOrder(event);
}

// Shared by both buttons of the land texture tool. Without the textures panel the limits of the
// previous stroke stay in force, because only the panel can give new ones.
void CEditor::startTextureStroke()
{
    // Either button starts a stroke from nothing: the ramp is read afresh and the stroke starts where the brush stands.
    intensity = 0.0f;
    if (panels.landTextures) {
        maxIntensity = panels.landTextures->readMaxIntensity();
        intensityStep = panels.landTextures->readIntensityStep();
    }
    // Turns the brush position into tiles, with 32 as the tile size when there is no landscape.
    // Rows grow towards negative z, so z changes sign: with 32-unit tiles, (320, -640) becomes
    // column 10, row 20.
    const float cell = getLandscape() ? getLandscape()->tileSize() : 32.0f;
    brushPoint = Vector3(brush->getPosition().x / cell, 0.0f, -brush->getPosition().z / cell);
}

// The right button is dealt with first and returns. A left press goes to the first taker in a
// fixed order: the order cursor, the arrange panel, the mission panel, then the current tool.
// Moving a tool's case ahead of these would let one click do two things.
void CEditor::mousePress(input_events::MouseEvent& event)
{
    const Modifiers mods(event.modifiers);
    // True when no gizmo handle is active. A press on a handle begins a drag of the selection, so
    // the placing tools must not also put something down.
    const bool noControl = gizmo->getActiveControl() == CEditorObjectCtrls::CONTROL_NONE;
    if (event.button == kRight) {
        rightHeld = true;
        switch (toolMode) {
        case TOOL_LAND_TEXTURES: startTextureStroke(); break;
        case TOOL_OBJECTS:
            // Lets mouseDrag go on erasing for as long as the right button stays down.
            strokes.rightPainting = true;
            eraseTreesUnderBrush();
            break;
        case TOOL_HEIGHTS: strokes.heightsSecond = true; break;
        case TOOL_ROADS:
            if (CSplineObjectManager* roads = getRoads()) {
                // The right button has two uses in the road tool. While a road is being drawn it
                // ends that road, and clearing roadErase keeps the rest of the same drag from
                // erasing points; otherwise it starts erasing.
                if (roads->isCreating()) {
                    roads->finishCreating();
                    strokes.roadErase = false;
                } else {
                    strokes.roadErase = true;
                    // The brush gives the erase radius (its size in the road tool), not a left-over tool value.
                    const float radius = brush && brush->getSize() > 0 ? float(brush->getSize()) : kRoadEraseRadius;
                    roads->removePointsNear(cursorPoint, radius, mods.ctrl);
                }
            }
            break;
        default: break;
        }
        return;
    }
    // Set ahead of the early returns below, so the button counts as held whoever takes the press.
    leftHeld = true;
    // With an order cursor the left press is not a tool action: after this return, onMouseClick
    // hands the event to applyCursorOrder.
    if (TLPlayer* local = getTLPlayer(getMyPlayerId()); local && CTLSelect::isOrderCursor(getOrders() ? getOrders()->cursorName() : ""))
        return;
    if (panels.arrange) {
        panels.arrange->press(cursorPoint);
        return;
    }
    if (missionPanel) {
        missionPanel->mapClick(cursorPoint);
        return;
    }
    switch (toolMode) {
    case TOOL_LAND_TEXTURES: startTextureStroke(); break;
    case TOOL_OBJECTS:
        if (mods.alt) {
            // Alt turns the press into a selection in the object, unit and house tools; adding
            // Shift or Ctrl keeps the previous selection.
            selectAtPoint(event, !(mods.shift || mods.ctrl));
        } else if (noControl) {
            // Must be set before placeObjects, which may clear it again to stop the following drag
            // from placing more.
            strokes.placing = true;
            if (mods.ctrl) {
                const Vector3 zero(0, 0, 0);
                Vector3 start = guidePoints[0];
                // A first guide point of exactly zero means that no row has been begun, so the row
                // starts at the cursor. Otherwise it starts from the stored point; releasing the
                // right button sets that point back to zero.
                if (start.x == zero.x && start.y == zero.y && start.z == zero.z) start = cursorPoint;
                // Both ends start at the same point, so the line has no length until the mouse
                // moves.
                setGuidePoints(start, start);
                showGuideLine(true);
            } else {
                placeObjects();
            }
        }
        break;
    case TOOL_HEIGHTS: {
        strokes.heights = true;
        const uint16_t h = brush->getToolValue(2);
        // The press makes the first stroke itself, since the check in onMouseClick ran before
        // leftHeld was set. The height must lie within the allowed limits, both included, and tool
        // value 0 must not be zero.
        if (h >= minHeight && h <= maxHeight && brush->getToolValue(0) != 0) applyLandStroke(event);
        break;
    }
    case TOOL_UNITS:
        if (mods.alt) {
            selectAtPoint(event, !(mods.shift || mods.ctrl));
            break;
        }
        {
            const std::string name = panels.units ? panels.units->getSelectedUnitName() : std::string();
            TLPlayer* player = getTLPlayer(gizmo->playerIndex);
            TLUnitManager* units = TLUnitManager::getInstance();
            int x = 0, z = 0;
            CTacticMap::WorldToTile(cursorPoint, x, z);
            // A player that is gone (removed in the settings) gets no units.
            if (!player || !units || name.empty() || !brush->isTileOnMap(x, z)) break;
            TLBaseSquad* squad = units->createSquad(name, player->getId(), false);
            if (!squad) break;
            // The whole squad is placed first and its aircraft are lifted afterwards; the other
            // way round, placing could undo the flying height.
            squad->placeAt(cursorPoint);
            if (squad->getUnitType() == UnitType::plane)
                for (int i = 0; i < squad->getUnitCount(); ++i)
                    if (TLBaseUnit* unit = squad->getUnit(i)) {
                        Vector3 p = unit->getPosition();
                        p.y = kAirUnitHeight;
                        unit->setPosition(p);
                    }
            squad->updatePanelIcon(player->getId());
        }
        break;
    case TOOL_HOUSES:
        if (mods.alt) selectAtPoint(event, !(mods.shift || mods.ctrl));
        else if (noControl) placeHouse(gizmo->houseTypeName, cursorPoint);
        break;
    case TOOL_ROADS:
        LevelShell::current().addScreenMessage(L"SplinePressed" + std::to_wstring(RandomTable::nextInt()), "");
        if (CSplineObjectManager* roads = getRoads()) roads->addPointOrCreate(cursorPoint);
        break;
    case TOOL_SETTINGS:
    case TOOL_AREAS:
    case TOOL_NONE:
        if (noControl || mods.alt) selectAtPoint(event, replaceSelection(event));
        break;
    default: break;
    }
}

// Ends what the press began. The stroke flags are read before they are cleared, so the clear calls
// must stay after the tests of `strokes`.
void CEditor::mouseRelease(input_events::MouseEvent& event)
{
    const Modifiers mods(event.modifiers);
    if (event.button == kLeft) {
        leftHeld = false;
        if (panels.arrange) {
            panels.arrange->release(cursorPoint);
            return;
        }
        if (toolMode == TOOL_OBJECTS && isGuideLineShown()) {
            // Only a row longer than the spacing is filled: with a spacing of 10, a pull of 8
            // places nothing. The line is then drawn again up to the cursor, from the first guide
            // point as it stands after placing.
            if (guidePoints[1].distance(guidePoints[0]) > rowSpacing) placeObjects();
            setGuidePoints(guidePoints[0], cursorPoint);
        }
        if (toolMode == TOOL_HEIGHTS && strokes.heights) physicalGroundFollowsHeights();
        strokes.clearLeft();
        // Finishes a rectangle selection unless the button was moving a gizmo handle. Alt selects
        // in spite of the handle, as it does in mouseDrag.
        if (gizmo->getActiveControl() == CEditorObjectCtrls::CONTROL_NONE || mods.alt) onMouseReleased(event, replaceSelection(event));
    } else if (event.button == kRight) {
        rightHeld = false;
        if (toolMode == TOOL_OBJECTS && isGuideLineShown()) {
            showGuideLine(false);
            // The next Ctrl-press starts a new row at the cursor.
            guidePoints[0] = Vector3(0, 0, 0);
            // The spacing goes back to its default with the row, so a changed spacing lasts only
            // until the right button is released.
            rowSpacing = kDefaultRowSpacing;
        }
        if (toolMode == TOOL_HEIGHTS && strokes.heightsSecond) physicalGroundFollowsHeights();
        strokes.clearRight();
        strokes.roadErase = false;
        strokes.rightLast = false;
    } else if (event.button == kMiddle) {
        // The height is picked on release, and Ctrl is tested at that moment rather than at the
        // press.
        if (toolMode == TOOL_HEIGHTS && mods.ctrl) pickHeight();
    }
}

void CEditor::physicalGroundFollowsHeights()
{
    // The camera, the zones' and paths' lines and what is placed next stand on the physical ground: at the end of
    // each heights stroke it takes the heights the stroke left, not only when the heights panel closes.
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) physics->rebuildTerrain();
}

// Carries on what the press chose, so most branches depend on flags set in mousePress. The cursor
// points are already those of this event.
void CEditor::mouseDrag(input_events::MouseEvent& event)
{
    const Modifiers mods(event.modifiers);
    mouseMoved = true;
    const bool control = gizmo->getActiveControl() != CEditorObjectCtrls::CONTROL_NONE;
    if (event.button == kRight) {
        if (toolMode == TOOL_OBJECTS && strokes.rightPainting) eraseTreesUnderBrush();
        if (toolMode == TOOL_ROADS && strokes.roadErase)
            if (CSplineObjectManager* roads = getRoads()) {
                // The same radius rule as at the press, read again for each drag event, so a brush
                // resized during the stroke takes effect at once.
                const float radius = brush && brush->getSize() > 0 ? float(brush->getSize()) : kRoadEraseRadius;
                roads->removePointsNear(cursorPoint, radius, mods.ctrl);
            }
        return;
    }
    if (event.button != kLeft) return;
    // These tools have already painted for this event in onMouseClick; going on would also draw a
    // selection rectangle.
    if (toolMode == TOOL_LAND_TEXTURES || toolMode == TOOL_HEIGHTS) return;
    if (toolMode == TOOL_OBJECTS) {
        // Alt comes before the gizmo handle, and the handle before repeated placing, so one drag
        // does only one of the three.
        if (mods.alt) selectInRect(event, false, replaceSelection(event));
        else if (control) gizmo->applyDrag(cursorPoint - previousCursorPoint);
        // A forest drops in one click: dragging on plants no second one over it. Trees without a spacing to scatter
        // by come one a click (placing them cleared the placing flag): a drag does not pile them up where it passes.
        else if (!isGuideLineShown() && gizmo->objectKind != CEditorObjectCtrls::KIND_FOREST && strokes.placing) placeObjects();
        return;
    }
    if (control && !mods.alt) gizmo->applyDrag(cursorPoint - previousCursorPoint);
    else selectInRect(event, false, replaceSelection(event));
}

// --- selection -----------------------------------------------------------------------------------

void CEditor::selectAtPoint(input_events::MouseEvent& event, bool replace)
{
    // No selection is made by mouse while a unit is under direct control; the rectangle methods
    // below keep the same rule.
    if (getDirectControlUnit() != 0) return;
    // The start is kept twice: the world point decides whether the mouse has moved far enough for
    // a rectangle, the screen point is a corner of that rectangle. `selecting` lets the drags that
    // follow grow it.
    selectStartPoint = cursorPoint;
    selectStartScreen = event.position;
    selecting = true;
    objectSelection.selectNear(cursorPoint, kSelectRadius, replace);
    selectedTrees.selectNear(cursorPoint, kSelectRadius, replace);
    CHouseManager* houses = CHouseManager::getInstance();
    if (houses) houses->getSelecter()->selectUnderCursor(replace);
    // A house under the cursor is what the click meant: the units standing by it stay as they were.
    if (!houses || houses->getSelection().empty())
        for (int i = 0; i < getPlayerCount(); ++i)
            if (getTLPlayer(i))
                if (CTLSelect* selection = getSelection(i)) selection->selectAtPoint(cursorPoint, replace);
    refreshDebuggerSelection();
}

void CEditor::refreshDebuggerSelection()
{
    if (getParts().debug) getParts().debug->refreshSelectedList();
}

// Called with `finished` false for each drag, so the selection changes while the rectangle grows,
// and once with true on release. Nothing happens unless selectAtPoint started a selection.
void CEditor::selectInRect(input_events::MouseEvent& event, bool finished, bool replace)
{
    if (getDirectControlUnit() != 0 || !selecting) return;
    // Cleared before the distance test, so a release ends the selection even when the mouse hardly
    // moved.
    selecting = !finished;
    const Vector3 d = cursorPoint - selectStartPoint;
    // The limit is 20 units, compared as squares. On level ground a move of 12 by 16 gives 400 and
    // selects; 12 by 15 gives 369 and leaves the click's own selection alone.
    if (d.squaredLength() < kRectangleStartSquared) return;
    const Vector3 a = selectStartScreen, b = event.position;
    if (replace)
        if (CTLSelect* mine = getSelection(getMyPlayerId())) mine->clearSelection();
    objectSelection.selectInRect(a, b, replace);
    selectedTrees.selectInRect(getSceneManager(), a, b, replace);
    if (CHouseManager* houses = CHouseManager::getInstance()) houses->getSelecter()->selectInRectangle(a, b, replace);
    for (int i = 0; i < getPlayerCount(); ++i)
        if (getTLPlayer(i))
            if (CTLSelect* selection = getSelection(i)) selection->selectInRect(a, b, replace, -1);
    // The debug list is refreshed once at the end, not for each drag event.
    if (finished) refreshDebuggerSelection();
}

void CEditor::onMouseReleased(input_events::MouseEvent& event, bool replace)
{
    if (getDirectControlUnit() != 0) return;
    selectInRect(event, true, replace);
    selecting = false;
}

// --- keys ----------------------------------------------------------------------------------------

void CEditor::onKey(input_events::KeyEvent& event)
{
    // Typed keys run the commands, while pressed keys only reach the light controls in keyHeld.
    if (!event.consumed) {
        if (event.id == input_events::KEY_TYPED) keyStroke(event);
        else if (event.id == input_events::KEY_PRESSED) keyHeld(event);
    }
    // The base level receives each key, even one the editor used; `consumed` is the only sign of
    // that which is passed on.
    CTacticLevel::onKey(event);
}

// W calls this for the water level and H for the ground. `all` takes the whole map's trees, misc
// objects and houses instead of the selected ones.
void CEditor::setSelectionHeights(bool all, bool toWater)
{
    const CLandscape* land = getLandscape();
    // Without a landscape the ground variant returns the object's own height, so nothing moves up
    // or down.
    auto heightAt = [&](const Vector3& p) { return toWater ? kWaterLevel : (land ? land->GetHeight(p) : p.y); };
    std::vector<CTacticTree*> trees;
    std::vector<CTacticMapMisc*> miscs;
    std::vector<CHouse*> houseList;
    CTreeContainer* container = CTreeContainer::getInstance();
    MiscsManager* miscManager = MiscsManager::getInstance();
    CHouseManager* houses = CHouseManager::getInstance();
    if (all) {
        if (container) container->collectTrees(3, trees);
        // The managers' lists are copied, so the loops below do not walk a manager's container
        // while its objects are being moved.
        if (miscManager) miscs.assign(miscManager->getMiscs().begin(), miscManager->getMiscs().end());
        if (houses) houseList.assign(houses->getHouses().begin(), houses->getHouses().end());
    } else {
        trees = selectedTrees.getTrees();
        miscs = objectSelection.getObjects();
        if (houses) houseList.assign(houses->getSelection().begin(), houses->getSelection().end());
    }
    for (CTacticTree* t : trees) {
        Vector3 p = t->getPosition();
        p.y = heightAt(p);
        SelectedTrees::placeTree(t, p);
    }
    for (CTacticMapMisc* m : miscs) {
        Vector3 p = m->getPosition();
        p.y = heightAt(p);
        m->setPosition(p);
    }
    for (CHouse* h : houseList) {
        Vector3 p = h->getPosition();
        p.y = heightAt(p);
        h->setPosition(p);
        // Must follow setPosition, so that the house's placement is worked out from the new
        // height.
        h->applyPlacement();
    }
}

void CEditor::unitsToGround(bool all)
{
    TLUnitManager* units = TLUnitManager::getInstance();
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!units) return;
    // With `all` the filter keeps its defaults and asks for no flag; otherwise only units marked
    // as selected are returned. The exception for aircraft below applies only with `all`.
    FILTER_UNITS_SQUADS filter;
    if (!all) filter.allFlags = UF_SELECTED;
    PtrArray selected;
    units->getUnits(filter, &selected);
    constexpr int kCorrections = 10;
    for (int i = 0; i < selected.getCount(); ++i) {
        TLBaseUnit* unit = selected.get<TLBaseUnit>(i);
        // Aircraft keep their height over the ground.
        if (all && unit->getSquad() && unit->getSquad()->getUnitType() == UnitType::plane) continue;
        Vector3 p = unit->getPosition();
        // Without a physics manager the unit keeps its height, but its transform is still
        // corrected below.
        if (physics) p.y = physics->getGroundHeight(p);
        unit->setPosition(p);
        for (int k = 0; k < kCorrections; ++k) unit->correctTransform();
    }
}

// --- locators and trench nodes --------------------------------------------------------------------

void CEditor::removeLocatorLabels()
{
    CSceneManager* scene = getSceneManager();
    if (scene)
        for (CSpriteBillBoardRenderObject* label : locatorLabels) scene->removeRenderObject(label, true);
    // Emptied even when there is no scene, so no pointer to a label is kept after this call.
    locatorLabels.clear();
}

// Both switches go back to off, so the next press of each shortcut shows labels instead of hiding
// them. Only the locator labels are removed here; trench labels are not touched.
void CEditor::forgetMapLabels()
{
    removeLocatorLabels();
    houseLocatorsShown = false;
    trenchNodesShown = false;
}

void CEditor::showHouseLocators(bool shown)
{
    // Recorded before the early return, so the shortcut goes on alternating even when there is no
    // scene or house manager to show anything with.
    houseLocatorsShown = shown;
    // Made afresh from the houses as they stand: a house moved or placed since the last showing is labelled where it is.
    removeLocatorLabels();
    CSceneManager* scene = getSceneManager();
    CHouseManager* houses = CHouseManager::getInstance();
    if (!shown || !scene || !houses) return;
    for (CHouse* house : houses->getHouses()) {
        const CHouseLocators* locators = house->getLocators();
        if (!locators) continue;
        for (const auto& [type, list] : locators->all())
            for (const HouseLocator* locator : list) {
                auto* label = new CSpriteBillBoardRenderObject(scene, "", kLocatorLabelSide, kLocatorLabelSide);
                scene->addRenderObject(kLocatorLabelList, label);
                // A locator without a name is labelled with its type number: one of type 4 reads
                // "4".
                label->labelText = plat::utf8ToWide(locator->name.empty() ? std::to_string(type) : locator->name);
                label->labelColour = kLocatorLabelColour;
                label->labelFont = "ArialUnicodeMS10";
                label->setPosition(locator->position);
                // Remembered because removeLocatorLabels can take away only the labels in this
                // list.
                locatorLabels.push_back(label);
            }
    }
}

void CEditor::showTrenchNodes(bool shown)
{
    trenchNodesShown = shown;
    CHouseManager* houses = CHouseManager::getInstance();
    if (!houses) return;
    for (CHouse* house : houses->getHouses()) {
        // The cheap kind test comes first; the cast then makes sure that the object really has
        // trench labels.
        if (house->getKind() != Trench) continue;
        auto* trench = dynamic_cast<TLTrench*>(house);
        if (!trench) continue;
        // The nodes are those of the trench as it is joined now.
        trench->removeLabels();
        if (shown) trench->showNodeLabels();
    }
}

// Runs one command per typed key. Several keys tell their commands apart by the exact set of
// modifiers, so a loosened test can make two of them answer to the same keys. Only some branches
// mark the event consumed.
void CEditor::keyStroke(input_events::KeyEvent& event)
{
    const Modifiers mods(event.modifiers);
    const bool direct = getDirectControlUnit() != 0;
    switch (event.keyCode) {
    case DIK_ESCAPE:
        // Escape is consumed only when it closes the arrange panel; otherwise it goes on to the
        // base level.
        if (panels.arrange) {
            closeToolPanels();
            event.consumed = true;
        }
        break;
    case DIK_MINUS:
    case DIK_EQUALS: {
        CLandTexturesListener* land = panels.landTextures.get();
        const float sign = event.keyCode == DIK_EQUALS ? 1.0f : -1.0f;
        // Ctrl changes the greatest intensity and Alt the step, both in the panel's fields: Ctrl
        // and "=" turn 0.5 into 0.525. A stroke already under way keeps its values, because
        // startTextureStroke reads the fields only at its start.
        if (land && mods.ctrlOnly()) land->writeMaxIntensity(land->readMaxIntensity() + sign * 0.025f);
        if (land && mods.altOnly()) land->writeIntensityStep(land->readIntensityStep() + sign * 0.1f);
        break;
    }
    case DIK_W:
        // All three modifiers together mean the whole map; Ctrl with any fewer means the
        // selection.
        if (mods.ctrl && !direct) setSelectionHeights(mods.all(), true);
        break;
    case DIK_T:
        if (mods.ctrlOnly()) showHouseLocators(!houseLocatorsShown);
        else if (mods.ctrl && mods.alt && !mods.shift) showTrenchNodes(!trenchNodesShown);
        break;
    case DIK_Y:
        // An empty path means that the choice was cancelled, and then nothing is loaded.
        askFileName("Tga", [this](const std::optional<std::string>& path) {
            if (path) loadHeightsPicture(*path);
        });
        break;
    case DIK_RBRACKET:
    case DIK_LBRACKET:
        if (mods.alt) {
            if (event.keyCode == DIK_RBRACKET) CObjFileRenderObject::nextCubeMap();
            else CObjFileRenderObject::previousCubeMap();
        }
        break;
    case DIK_H:
        if (mods.ctrl) {
            setSelectionHeights(mods.all(), false);
            event.consumed = true;
        }
        break;
    case DIK_J:
        if (CLandscape* land = getLandscape(); land && mods.all()) {
            const int cell = int(land->tileSize());
            // Rows run towards negative z, so z is negated first: with 32-unit tiles, a cursor at
            // (100, -70) is in column 3, row 2.
            const int column = int(cursorPoint.x) / cell, row = int(-cursorPoint.z) / cell;
            CLandscape::GridRect& corners = land->selection();
            // One shortcut goes through three steps: first corner, second corner with the region
            // shown, then clearing. The step moves on only with all three modifiers and a
            // landscape present.
            if (regionStep == 0) {
                corners[0] = column, corners[1] = row;
            } else if (regionStep == 1) {
                corners[2] = column, corners[3] = row;
                // The corners may be given in any order: (9, 4) followed by (3, 6) is stored as 3,
                // 4, 9, 6, smaller values first.
                if (corners[0] > corners[2]) std::swap(corners[0], corners[2]);
                if (corners[1] > corners[3]) std::swap(corners[1], corners[3]);
                land->SetSelection(true);
            } else {
                corners = CLandscape::GridRect{};
                land->ClearSelection(true);
            }
            regionStep = (regionStep + 1) % 3;
        }
        break;
    case DIK_K: unitsToGround(false); break;
    case DIK_Z:
        if (mods.all() && !panels.arrange) {
            openArrangePanel();
            event.consumed = true;
        }
        break;
    case DIK_S:
        // Camera flights: none while the camera follows a unit under direct control.
        if (direct) break;
        // Each of the four combinations names the modifiers it refuses as well, so recording a
        // point cannot also save or preview the flight.
        if (mods.ctrl && mods.shift && !mods.alt) addCameraSplinePoint();
        else if (mods.all()) saveCameraSpline();
        else if (mods.shift && mods.alt && !mods.ctrl) previewCameraSpline();
        else if (mods.ctrl && mods.alt && !mods.shift) previewCameraRotate();
        break;
    case DIK_N:
    case DIK_M:
        // The camera flight's panel (N) and the mission entities' (M): the key that opens one is taken.
        if (mods.all()) {
            const bool camera = event.keyCode == DIK_N;
            // Must be read before the toggle, which changes the very pointer tested. Closing a
            // panel leaves the key unconsumed.
            const bool opening = camera ? !cameraPanel : !missionPanel;
            if (camera) toggleCameraPanel();
            else toggleMissionPanel();
            if (opening) event.consumed = true;
        }
        break;
    case DIK_C:
        if (mods.ctrl && !mods.alt) {
            // The copy is made before any file is asked for, so Ctrl+Shift+C fills the buffer even
            // if no file is written.
            copySelection();
            if (mods.shift)
                // A cancelled save keeps the buffer just copied.
                askFileName("Buffers", [this](const std::optional<std::string>& path) {
                    if (path) saveCopyBuffer(*path);
                });
            event.consumed = true;
        }
        break;
    case DIK_V:
        if (mods.ctrl && !mods.alt) {
            if (mods.shift) {
                askFileName("Buffers", [this](const std::optional<std::string>& path) {
                    if (!path) return;
                    // The buffer is emptied only once a file has been chosen, so cancelling keeps
                    // the old one. Nothing is pasted when loading fails.
                    clearCopyBuffer();
                    if (loadCopyBuffer(*path)) pasteBuffer();
                });
            } else {
                pasteBuffer();
            }
            event.consumed = true;
        }
        break;
    case DIK_B:
        if (mods.all()) {
            const CLandscape* land = getLandscape();
            const bool chunks = land && !land->chunks().empty();
            const float h = land ? land->GetHeight(cursorPoint) : 0.0f;
            char line[160];
            // The message shows z with its sign changed and calls it y, so z = -250 reads y=250.
            // The clipboard text further down keeps the world values in the order x, height, z.
            std::snprintf(line, sizeof line, "Mouse map Coords: x=%f y=%f", cursorPoint.x, -cursorPoint.z);
            std::string message = line;
            // The height is added to the message only when the landscape has chunks; the clipboard
            // text always has three numbers, with 0 for the height when there is no landscape.
            if (chunks) {
                std::snprintf(line, sizeof line, " h=%f", h);
                message += line;
            }
            std::snprintf(line, sizeof line, "%f %f %f", cursorPoint.x, h, cursorPoint.z);
            // The clipboard takes the text whatever it held before; a missing clipboard is said on screen.
            if (!plat::setClipboardText(line)) message += " (no clipboard)";
            // Widening character by character is enough here, because the message holds nothing
            // but ASCII.
            LevelShell::current().addScreenMessage(std::wstring(message.begin(), message.end()), "");
        }
        break;
    case DIK_E:
        if (mods.all()) exportUnitsAsScript();
        break;
    case DIK_F6:
        if (mods.none()) {
            quickSave();
        } else if (mods.shiftOnly()) {
            closeToolPanels();
            openNewMapPanel(true);
        }
        break;
    case DIK_F8:
        if (mods.ctrlOnly())
            if (CSceneManager* scene = getSceneManager())
                if (auto* wave = dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem("AtomicWave")))
                    if (MovableNode* node = wave->getNode()) node->setPosition(cursorPoint);
        break;
    case DIK_PRIOR:
    case DIK_NEXT:
        if (mods.none() && brush && gizmo) {
            const int delta = event.keyCode == DIK_PRIOR ? 1 : -1;
            // The level changes before the panels are told, so they work with the new brush. Page
            // Up gives +1 and Page Down -1.
            gizmo->changeBrushLevel(delta);
            if (panels.heights) panels.heights->actionPerformed(nullptr);
            if (toolMode == TOOL_LAND_TEXTURES && panels.landTextures) panels.landTextures->selectBrushItem(delta, true);
            event.consumed = true;
        }
        break;
    case DIK_DELETE:
        // Ctrl is required and a map must be loaded. One press removes the selected units, misc
        // objects, houses and trees together.
        if (mods.ctrl && getTacticMap() && getTacticMap()->isLoaded()) {
            if (getParts().units) getParts().units->killSelectedUnits(true, 1);
            objectSelection.deleteAll();
            if (CHouseManager* houses = CHouseManager::getInstance()) houses->deleteSelected();
            selectedTrees.deleteAll();
        }
        break;
    default: break;
    }
}

void CEditor::keyHeld(input_events::KeyEvent& event)
{
    // While the textures panel is open, minus and equals belong to the intensity fields in
    // keyStroke, so the light is left alone.
    if (panels.landTextures || (event.keyCode != DIK_MINUS && event.keyCode != DIK_EQUALS)) return;
    CSceneManager* scene = getSceneManager();
    rend::SceneLight* sun = scene ? scene->getLight(0) : nullptr;
    if (!sun) return;
    const Modifiers mods(event.modifiers);
    const float sign = event.keyCode == DIK_EQUALS ? 1.0f : -1.0f;
    auto shift = [](gfx::D3DCOLORVALUE& c, float by) {
        c.r += by;
        c.g += by;
        c.b += by;
    };
    // The three colours of the scene the map keeps: the sun's light, its ambient light, the scene material's ambient.
    rend::D3DLIGHT9 light = sun->light;
    // The modifiers are tested separately, so Ctrl+Shift changes both colours in one press.
    // Ambient moves against the key's sign: "=" adds 0.1 to each diffuse channel and takes 0.01
    // from each ambient one.
    if (mods.ctrl) shift(light.Diffuse, 0.1f * sign);
    if (mods.shift) shift(light.Ambient, -0.01f * sign);
    sun->setLight(light);
    if (mods.alt) {
        // The material is handled like the light: read as a copy, changed, then set again as a
        // whole.
        gfx::D3DMATERIAL9 material = scene->getSceneMaterial();
        shift(material.Ambient, 0.05f * sign);
        scene->setSceneMaterial(material);
    }
}
