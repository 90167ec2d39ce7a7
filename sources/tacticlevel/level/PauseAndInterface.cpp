/** @file PauseAndInterface.cpp The level's pause and game speed, its HUD, direct control, the AI switch, orders and control groups. */
#include "tacticlevel/level/CTacticLevel.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/input/TLModifierFlags.h"
#include "core/maths/Matrix.h"
#include "engine/command/GameTimer.h"
#include "gui/GuiManager.h"
#include "map/objects/TLBaseObject.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "platform/Clock.h"
#include "render/camera/Ray.h"
#include "render/draw/DebugDraw.h"
#include "render/levels/LevelLighting.h"
#include "render/levels/LevelSceneManagers.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/level/VariableLookup.h"
#include "tacticlevel/players/OrderFlags.h"
#include "units/core/TLBaseUnit.h"
#include "world/Landscape.h"

namespace {

// Carries the level's interactive controls to the shell, HUD, units, camera and players. The speed
// functions map between a numeric speed and one of three steps, and pausing keeps the running
// speed so that it can be restored. Direct control, arrange mode and the send cooldown all gate
// orders, so a change to one of those states also changes what sendOrder accepts. Tuning variables
// are looked up once and kept in function statics, with fallbacks in the code where a number is
// needed. Ground picking joins the camera's ray with the physics world and can show the boxes of
// what was hit.
CVar* gameSpeeds()
{
    static CVar* const v = tlvars::find("tl_GameSpeeds");
    return v;
}

// The index is not checked here, so callers must keep it within 0 to 2. Without the variable the
// three steps are 0, 1 and 3.
float speedAt(int i)
{
    static const float defaults[3] = {0.0f, 1.0f, 3.0f};
    const CVar* v = gameSpeeds();
    return v ? v->value.f[i] : defaults[i];
}

/// The camera's distance limits: x of `d_camHeightSettingsMin` and `…Max` under direct control, y otherwise.
void setCameraLimits(bool directControl)
{
    static CVar* const low = tlvars::find("d_camHeightSettingsMin");
    static CVar* const high = tlvars::find("d_camHeightSettingsMax");
    CVar* limit = tlvars::tl_camLimit;
    if (!limit) return;
    const int c = directControl ? 0 : 1;
    limit->value.f[0] = tlvars::number(low, c, directControl ? 400.0f : 600.0f);
    limit->value.f[1] = tlvars::number(high, c, directControl ? 1050.0f : 1200.0f);
    // The two components were written straight into the variable, so the camera is told of the new
    // limits here.
    TLCamera::onCamLimitChanged(limit);
}

}  // namespace

// --- pause and speed -----------------------------------------------------------------------------

void CTacticLevel::setPause(bool pause)
{
    LevelShell& shell = LevelShell::current();
    // Without the top panel neither branch runs: no speed is remembered and none is restored.
    if (!parts.hud->hasTopPanel()) return;
    if (pause) {
        // The running speed has to be read here, because the resuming branch hands exactly this
        // value back to the shell.
        pausedSpeed = shell.gameSpeed();
        speedIndex = 0;
        parts.hud->selectSpeedButton("tl_up_stop");
    } else {
        shell.setGameSpeed(pausedSpeed);
    }
}

// Picks the step for the speed and presses the matching button; 0 goes through setPause so that
// the running speed is remembered. The method itself hands the shell no speed. The index is stored
// even when there is no top panel to show it.
void CTacticLevel::setSpeed(int speed)
{
    speedIndex = getSpeedIndex(speed);
    if (speed == 0) {
        setPause(true);
        return;
    }
    if (!parts.hud->hasTopPanel()) return;
    if (speedIndex == 1) parts.hud->selectSpeedButton("tl_up_play");
    if (speedIndex == 2) parts.hud->selectSpeedButton("tl_up_ffwd");
}

// Rounds a speed up to the next configured step, which relies on the steps being in ascending
// order. With 0, 1 and 3, a speed of 2 fails both tests for i = 0, then lies between 1 and 3 and
// gives index 2.
int CTacticLevel::getSpeedIndex(int speed) const
{
    const float s = float(speed);
    for (int i = 0; i < 2; ++i) {
        if (s == speedAt(i)) return i;
        if (speedAt(i) < s && s <= speedAt(i + 1)) return i + 1;
    }
    // Only speeds outside the steps get here: with 0, 1 and 3, a speed of 5 gives index 2 and -1
    // gives index 0.
    return s >= speedAt(2) ? 2 : 0;
}

int CTacticLevel::getSpeedAt(int index) const
{
    const float v = speedAt(std::clamp(index, 0, 2));
    // Converting a float outside the range of int is undefined, so such a value gives 0. The test
    // is written as a negation so that NaN, which fails both comparisons, ends here as well.
    if (!(v > float(INT_MIN) && v < float(INT_MAX))) return 0;
    return int(v);
}

// --- the HUD -------------------------------------------------------------------------------------

bool CTacticLevel::createHUD()
{
    LevelShell& shell = LevelShell::current();
    // A menu map has no HUD, which counts as success; so does a HUD switched off by its variable
    // below. False is kept for a HUD that is wanted but lacks the scene, the map or its mini-map.
    if (shell.gameMode() == GameMode::MenuMap) return true;
    // The unit debugger belongs to the developer tools, made with the HUD (and gone with it); a battle
    // without its panels keeps it, since the developer then has nothing else to look at the units with.
    if (parts.debug) parts.debug->hudCreated();
    static CVar* const guiEnabled = tlvars::find("tl_guiEnabled");
    if (guiEnabled && !guiEnabled->getBool()) return true;
    if (!scene || !tacticMap || !tacticMap->miniMapPart() || !tacticMap->miniMapPart()->exists()) return false;
    shell.showOverlay("TL_RightPanelOvl");
    shell.showOverlay("TL_HouseUnitsOvl");
    parts.hud->createHud(isEditor());
    return true;
}

bool CTacticLevel::destroyHUD()
{
    if (parts.debug) parts.debug->hudDestroyed();
    if (!parts.hud) return true;
    parts.hud->destroyHud();
    // Every game timer goes with the HUD; their owners hold them by number.
    if (GameTimerManager* timers = GameTimerManager::getInstance()) timers->clear();
    // The number would otherwise go on naming a timer that the clear has just dropped.
    randomTaskTimer = 0;
    LevelShell::current().hideOverlay("TL_RightPanelOvl");
    return true;
}

void CTacticLevel::setInterfaceVisible(bool visible, bool directOverlay)
{
    LevelShell& shell = LevelShell::current();
    if (visible)
        parts.hud->showInterface();
    else
        parts.hud->hideInterface();
    // The direct control overlay is the counterpart of the normal interface: when it is included,
    // one is shown as the other is hidden.
    if (!directOverlay) return;
    if (visible)
        shell.hideOverlay("TLDirectUnitInterface");
    else
        shell.showOverlay("TLDirectUnitInterface");
}

void CTacticLevel::showSquadMarkers(bool show, bool clearSelected)
{
    parts.units->showSquadMarkers(show, clearSelected);
    squadMarkers = show;
}

// --- direct control ------------------------------------------------------------------------------

void CTacticLevel::setDirectControlUnit(uint32_t unitId)
{
    LevelShell& shell = LevelShell::current();
    if (getTLPlayer(localPlayerId)) cancelMouseDrag();
    TLCamera* camera = getCamera();
    // The old unit is always let go before a new one is taken, so camera, control bits and limits
    // never belong to two units. An id of 0 only lets go, and so does an id that is not a tank.
    if (directControlUnit != 0) {
        const uint32_t old = directControlUnit;
        if (camera) camera->follow(nullptr);
        parts.units->setDirectControlBits(old, false);
        // The interface comes back when control moves on or the old unit still lives. If the
        // controlled unit died and no other follows, it stays as it is here.
        if (unitId != 0 || !parts.units->isDead(old)) {
            parts.hud->showInterface();
            shell.hideOverlay("TLDirectUnitInterface");
        }
        directControlUnit = 0;
        setCameraLimits(false);
        shell.setCursor("default");
    }
    if (unitId != 0 && parts.units->isTank(unitId)) {
        if (TLPlayer* local = getTLPlayer(localPlayerId); local && local->getSelection()) local->getSelection()->clear();
        if (camera) camera->follow(parts.units->cameraSubject(unitId));
        parts.units->setDirectControlBits(unitId, true);
        directControlUnit = unitId;
        setCameraLimits(true);
        parts.hud->hideInterface();
        shell.showOverlay("TLDirectUnitInterface");
    }
    shell.addScreenMessage(L"", "__fuel_low");
}

// --- the AI, arrange mode and glow ---------------------------------------------------------------

void CTacticLevel::setAIStopped(bool stopped)
{
    aiStopped = stopped;
    // On a menu map the flag is stored, but no player or area is told.
    if (LevelShell::current().gameMode() == GameMode::MenuMap) return;
    // Player ids are indexes into this list, so i can be compared with them directly. The local
    // player and the animals are left out.
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i] && int(i) != localPlayerId && int(i) != animalsPlayerId) players[i]->setWarAIActive(!stopped);
    if (parts.areas) parts.areas->setAIStopped(stopped);
}

void CTacticLevel::setArrangeMode(bool on)
{
    // Arranging cannot be switched in either direction once the battle has ended or while its
    // start is pending. Otherwise the AI stands still for as long as arranging lasts.
    if (endFlag || startPending) return;
    setAIStopped(on);
    parts.areas->setArrangeMode(on);
}

void CTacticLevel::setGlow(bool on)
{
    // The battle's scene follows the variable at once (its change listener), with the glow values of the map.
    if (CVar* glow = levels::glowEnabledVariable()) glow->setInt(on ? 1 : 0);
    glowSwitch = on;
}

// --- orders and the modifier keys ----------------------------------------------------------------

bool CTacticLevel::localShiftHeld() const { return TLModifierFlags::instance().isShift(localPlayerId); }
bool CTacticLevel::localCtrlHeld() const { return TLModifierFlags::instance().isCtrl(localPlayerId); }
bool CTacticLevel::localAltHeld() const { return TLModifierFlags::instance().isAlt(localPlayerId); }

void CTacticLevel::sendOrder(const Vector3& point, unsigned extraFlags)
{
    if (isArrangeMode() || directControlUnit != 0 || sendCooldown > 0) return;
    static CVar* const delay = tlvars::find("tl_TimeDelaySendUnits");
    // The cooldown starts before a receiver is looked for, so a call that reaches no squad still
    // plays the sound and delays the next order.
    sendCooldown = tlvars::number(delay, 0, 0.0f);
    LevelShell& shell = LevelShell::current();
    shell.playSoundAt(shell.soundFxFile("Send"), point);
    const bool shift = localShiftHeld(), alt = localAltHeld();
    const unsigned flags = extraFlags | orderflags::kUserOrder;
    if (isEditor()) {
        // In the editor the order goes to the players' own selections in turn, not just the local
        // player's, up to the first empty slot.
        for (const auto& player : players) {
            if (!player) break;
            player->sendOrder(point, shift, alt, flags);
        }
    } else if (TLPlayer* local = getTLPlayer(localPlayerId)) {
        local->sendOrder(point, shift, alt, flags);
    }
}

void CTacticLevel::cancelMouseDrag()
{
    if (getTLPlayer(localPlayerId) && dragCanceller) dragCanceller();
}

bool CTacticLevel::selectGroup(int keyCode)
{
    // Key codes 2 to 11 become groups 0 to 9.
    const int g = keyCode - 2;
    const uint32_t now = uint32_t(plat::processMs());
    // Two presses of one key 250 ms apart count as a double tap, 300 ms apart do not. The press is
    // recorded below before any early return, so it counts even without a selection.
    const bool doubleTap = g == lastGroupKey && now - lastGroupTick < 300;
    lastGroupKey = g;
    lastGroupTick = now;
    TLPlayer* local = getTLPlayer(localPlayerId);
    PlayerSelectionPart* selection = local ? local->getSelection() : nullptr;
    if (!selection) return false;
    const bool shift = localShiftHeld();
    // Ctrl stores the selection as the group, and Shift then keeps the group's earlier members.
    // Without Ctrl, an unselected group is selected, added to the selection with Shift; a selected
    // one is dropped with Shift, or else becomes the whole selection.
    if (localCtrlHeld())
        selection->assignGroup(g, !shift);
    else if (!selection->isGroupSelected(g))
        selection->selectGroup(g, !shift);
    else if (shift)
        selection->deselectGroup(g);
    else
        selection->selectGroup(g, true);
    // Asked again because the branches above may have changed it: a group just dropped with Shift,
    // or an empty one, must not draw the camera.
    const bool selected = selection->isGroupSelected(g);
    if (doubleTap && selected) selection->focusGroup(g);
    return selected;
}

// --- the ground under the cursor -----------------------------------------------------------------

bool CTacticLevel::pickGroundPoint(Vector3& out, const Vector3* screen)
{
    if (!landscape || landscape->cellColumns() == 0 || !scene) return false;
    LevelShell& shell = LevelShell::current();
    Vector3 at = screen ? *screen : shell.mousePosition();
    at.x = std::trunc(at.x), at.y = std::trunc(at.y);
    float h = 100.0f;
    if (tacticMap) {
        const float top = float(tacticMap->getMaxHeight()), bottom = float(tacticMap->getMinHeight());
        const float d = std::fabs(bottom - top);
        // On nearly flat maps the plane is lifted by the height difference: heights 40 to 45 give
        // 50, while 40 to 300 give 300.
        h = d >= 10.0f ? top : top + d;
    }
    CGameCamera* camera = scene->getCamera();
    if (!camera) return false;
    const float eye = camera->getPosition().y;
    // A camera below the plane picks at its own height, held to what the height field can hold.
    if (!(h < eye)) h = std::clamp(std::trunc(eye), 0.0f, 65535.0f);
    const CRay ray = scene->getPickRay(at.x, at.y);
    float t = 0.0f;
    // The plane only decides whether the ray can be used; t is not read again. A ray that misses
    // it, such as one towards the sky, picks nothing.
    if (!CRay::intersectPlane(ray, Plane(0.0f, 1.0f, 0.0f, -h), t)) return false;
    Physics::PhysicManager* world = Physics::PhysicManager::getInstance();
    if (!world) return false;
    Physics::RayCastHit hit;
    const Vector3 end = ray.origin + ray.direction * 50000.0f;
    world->rayCast(ray.origin, end, Physics::kGroundMask, &hit, nullptr);
    // The result comes from the physics hit, and out is written only after this test, so a failed
    // pick leaves the caller's point untouched.
    if (!hit.shape) return false;
    out = hit.point;
    static CVar* const showBoxes = tlvars::find("tl_ShowAABBShapes");
    if (showBoxes && showBoxes->getBool()) showPickedBoxes(ray.origin, end);
    return true;
}

void CTacticLevel::showPickedBoxes(const Vector3& from, const Vector3& to)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return;
    Physics::PhysicManager& world = *physics;
    // Units and the objects of the map are looked for as well as the ground they stand on.
    constexpr int kObjectsMask = 0x8027;
    Physics::RayCastHit hit;
    const Physics::PhysicObject* body = world.rayCast(from, to, kObjectsMask, &hit, nullptr);
    if (!body || !body->owner) return;
    Vector3 low, high;
    bool owned = false;
    // The owner pointer carries no type of its own, so the kind must be matched before each cast.
    switch (body->ownerKind) {
    case Physics::OwnerHouse:
    case Physics::OwnerMapObject: owned = static_cast<const TLBaseObject*>(body->owner)->getBounds(low, high); break;
    case Physics::OwnerSoldier:
    case Physics::OwnerVehicle: {
        const auto* unit = static_cast<const TLBaseUnit*>(body->owner);
        const Vector3 size = unit->getSize(), at = unit->getPosition();
        // The unit's position is the middle of its base: size (4, 2, 6) at (10, 0, 20) gives a box
        // from (8, 0, 17) to (12, 2, 23).
        low = at - Vector3(size.x * 0.5f, 0.0f, size.z * 0.5f);
        high = at + Vector3(size.x * 0.5f, size.y, size.z * 0.5f);
        owned = true;
        break;
    }
    default: return;  // the ground and the water belong to no object
    }
    // The owner's box is drawn in blue first, because the next call reuses low and high for the
    // body's own box, drawn in red.
    if (owned) DebugDraw::addBox(low, high, Colour(0.0f, 0.0f, 1.0f, 1.0f));
    if (body->getBoundingBox(low, high)) DebugDraw::addBox(low, high, Colour(1.0f, 0.0f, 0.0f, 1.0f));
}
