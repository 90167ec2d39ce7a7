/** @file ObjectCtrls.cpp The gizmo: its buttons, brush level, refresh and the drags that move and turn the selection. */
#include "editor/tools/ObjectCtrls.h"

#include <algorithm>
#include <cmath>

#include "core/config/CVar.h"
#include "editor/level/CEditor.h"
#include "frontend/FrontEndCVars.h"
#include "map/houses/HouseManager.h"
#include "render/objects/LandscapePathRO.h"
#include "tacticlevel/level/LevelParts.h"
#include "units/manager/TLUnitManager.h"
#include "world/decals/DecalManager.h"

namespace PathLayerMask {

uint32_t get() { return LandscapePathRO::getLayerBits(); }
void set(uint32_t mask) { LandscapePathRO::setLayerBits(mask); }
void toggle(uint32_t bits) { LandscapePathRO::toggleLayerBits(bits); }
// Lower layers win: mask 6 has bits 2 and 4 set and gives layer 1. Bits above the third are
// ignored, so mask 8 gives -1.
int firstLayer()
{
    const uint32_t mask = get();
    for (int layer = 0; layer < 3; ++layer)
        if (mask & (1u << layer)) return layer;
    return -1;
}

}  // namespace PathLayerMask

// The order is fixed by the Control and Axis values and by the case numbers in onButton and
// pathLayerBit. The panel counts its buttons from 0, hence the id - 1 in calls to it.
const std::array<const char*, CEditorObjectCtrls::kButtonCount> CEditorObjectCtrls::kButtonNames = {
    "none",
    "EditorButtonCrtlsMove",
    "EditorButtonCrtlsX",
    "EditorButtonCrtlsY",
    "EditorButtonCrtlsZ",
    "EditorButtonCrtlsMisc",
    "EditorButtonCrtlsHouse",
    "EditorButtonCrtlsTree",
    "EditorButtonCrtlsRotate",
    "EditorButtonPMap1",
    "EditorButtonCrtlsSpline",
    "EditorButtonMagnet",
    "EditorButtonPMap2",
    "EditorButtonPMap3",
};

namespace {

// Ceiling for changeBrushLevel only; setBrushLevel accepts higher levels.
constexpr int kMaxBrushLevel = 9;

/// The path-layer bit of a row button (buttons 9, 12, 13), 0 for the others.
uint32_t pathLayerBit(int id)
{
    switch (id) {
    case 9: return 1;
    case 12: return 2;
    case 13: return 4;
    default: return 0;
    }
}

}  // namespace

CEditorObjectCtrls::CEditorObjectCtrls(CEditor* editor) : owner(editor)
{
    const int radius = frontendvars::ed_treeRadius ? frontendvars::ed_treeRadius->getInt() : 10;
    // Clamping before the cast keeps the value from wrapping: 70000 becomes 65535 and -5 becomes
    // 0.
    treeScatterRadius = uint16_t(std::clamp(radius, 0, 0xFFFF));
}

CEditorObjectCtrls::~CEditorObjectCtrls() = default;

void CEditorObjectCtrls::setBrushLevel(int level)
{
    brushLevel = uint16_t(std::max(level, 1));
    if (owner && owner->getBrush()) owner->getBrush()->setBrushSize(brushLevel);
}

// Buttons fall into three groups: axes, independent toggles, and the controls move and rotate,
// which exclude each other. Axes and controls return the id they replace minus 1, so pressing
// rotate while move is active returns 0, and -1 when nothing was active.
int CEditorObjectCtrls::onButton(const std::string& name, bool pressed)
{
    int k = kButtonCount;
    for (int i = 0; i < kButtonCount; ++i)
        if (name == kButtonNames[size_t(i)]) {
            k = i;
            break;
        }
    if (k == AXIS_X || k == AXIS_Y || k == AXIS_Z) {
        const int previous = axis;
        // With no axis chosen the index is -1, so unpress has to accept an index outside the row.
        if (panel) panel->unpress(previous - 1);
        axis = pressed ? k : AXIS_FREE;
        return previous - 1;
    }
    switch (k) {
    case 5:
        // The sense is inverted here and in the next two cases: a pressed button locks its kind
        // against editing.
        if (owner) owner->miscsEditable = !pressed;
        return -1;
    case 6:
        if (owner) owner->housesEditable = !pressed;
        return -1;
    case 7:
        if (owner) owner->treesEditable = !pressed;
        return -1;
    case 9:
    case 12:
    case 13: {
        // The layer follows its button, so a row made with every button up shows no layer.
        const uint32_t bit = pathLayerBit(k);
        PathLayerMask::set(pressed ? PathLayerMask::get() | bit : PathLayerMask::get() & ~bit);
        return -1;
    }
    case 10:
        // Inverted as well: pressing the button hides the decals.
        if (CDecalManager* decals = CDecalManager::getInstance()) decals->drawDecals = !pressed;
        return -1;
    case 11:
        magnet = pressed;
        return -1;
    default: break;
    }
    const int previous = activeControl;
    if (panel) panel->unpress(previous - 1);
    activeControl = CONTROL_NONE;
    // A release ends here with no control active; the axis is left as it was.
    if (!pressed) return previous - 1;
    // Move works on the ground (the Y axis released); rotate turns about the vertical (Y pressed).
    if (k == CONTROL_MOVE) {
        // With notify set, the panel reports Y back to onButton, whose axis branch changes only
        // the axis. Without a panel the direct call does the same. Move thus starts with a free
        // axis and rotate with Y.
        if (panel) panel->setPressed(AXIS_Y - 1, false, true);
        else onButton(kButtonNames[AXIS_Y], false);
    } else if (k == CONTROL_ROTATE) {
        if (panel) panel->setPressed(AXIS_Y - 1, true, true);
        else onButton(kButtonNames[AXIS_Y], true);
    }
    activeControl = k;
    return previous - 1;
}

// Force skips the request flag but not the need for an editor. The panel is built once, as soon as
// the tactic map is loaded, and later refreshes reuse it.
void CEditorObjectCtrls::refresh(bool force)
{
    if (!force && (!refreshRequested || !owner)) return;
    if (!owner) return;
    if (!panel && owner->getTacticMap() && owner->getTacticMap()->isLoaded())
        panel = std::make_unique<CEditorObjectCtrlsListener>(*owner, *this);
    const bool editRoads = owner->getToolMode() == TOOL_ROADS;
    if (editRoads != roadEditing) {
        // The roads show their control points while the road tool edits them.
        roadEditing = editRoads;
        if (owner->getParts().splines) owner->getParts().splines->showControlLines(editRoads);
    }
    CBrushes* brush = owner->getBrush();
    switch (owner->getToolMode()) {
    case TOOL_LAND_TEXTURES:
        // The texture brush gets its size only while tool value 0 is switched on, neither 0 nor
        // unset. Repeating the call is harmless, as setBrushSize ignores an unchanged level.
        if (brush && brush->getToolValue(0) != 0 && brush->getToolValue(0) != CBrushes::kUnset) brush->setBrushSize(brushLevel);
        break;
    case TOOL_OBJECTS:
        if (brush) brush->setBrushSize(brushLevel);
        break;
    default: break;
    }
}

void CEditorObjectCtrls::changeBrushLevel(int delta)
{
    int level = brushLevel + delta;
    // Stops at 1 before the unsigned cast could wrap a negative level: from 3, a delta of -5 gives
    // 1. Upward, 3 plus 8 is cut to 9.
    if (delta < 0 && -delta >= brushLevel) level = 1;
    if (level > kMaxBrushLevel) level = kMaxBrushLevel;
    brushLevel = uint16_t(level);
    if (owner && owner->getBrush()) owner->getBrush()->setBrushSize(brushLevel);
    refresh(false);
}

void CEditorObjectCtrls::applyDrag(Vector3 d)
{
    if (!owner) return;
    CHouseManager* houses = CHouseManager::getInstance();
    TLUnitManager* units = TLUnitManager::getInstance();
    if (activeControl == CONTROL_MOVE) {
        // The drag (3, 2, 1) becomes (5, 0, 1) on X, (0, 5, 0) on Y and (0, 2, 4) on Z; a free
        // axis leaves it unchanged.
        switch (axis) {
        case AXIS_X:
            d.x += d.y;
            d.y = 0.0f;
            break;
        case AXIS_Y:
            d.y += d.x;
            d.x = 0.0f;
            d.z = 0.0f;
            break;
        case AXIS_Z:
            d.z += d.x;
            d.x = 0.0f;
            break;
        default: break;
        }
        // The magnet is passed negated as the follow-ground flag: released, misc objects settle on
        // the terrain; pressed, they keep the dragged height. Trees and units take no such flag.
        owner->getObjectSelection().moveBy(d, !magnet);
        owner->getSelectedTrees().moveBy(d);
        if (houses) houses->getSelecter()->moveSelected(d, !magnet, owner->localShiftHeld());
        if (units) units->moveSelectedUnits(d);
        return;
    }
    if (activeControl != CONTROL_ROTATE || d.length() < kRotateThreshold) return;
    // Only x and y feed the angle: a drag of (30, 20, z) turns by 0.5 radians whatever z is.
    const float a = (d.x + d.y) * kRotatePerUnit;
    Vector3 r(0, 0, 0);
    if (axis == AXIS_X) r.x = a;
    else if (axis == AXIS_Y) r.y = a;
    else if (axis == AXIS_Z) r.z = a;
    owner->getObjectSelection().rotateBy(r);
    owner->getSelectedTrees().rotateBy(r);
    if (houses) houses->getSelecter()->rotateSelected(r);
    // Units receive the bare angle, so they turn whichever axis is chosen, even a free one.
    if (units) units->rotateSelectedUnits(a);
}
