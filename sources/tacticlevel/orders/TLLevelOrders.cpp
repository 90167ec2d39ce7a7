/** @file TLLevelOrders.cpp Selections per player, the point under the mouse, the mouse's gestures and the order send. */
#include "tacticlevel/orders/TLLevelOrders.h"

#include <cmath>

#include "app/input/CDirectInput8.h"
#include "app/input/InputEvents.h"
#include "app/input/TLModifierFlags.h"
#include "core/config/CVar.h"
#include "core/maths/Matrix.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "render/scene/SceneManager.h"
#include "tacticlevel/camera/TLCamera.h"
#include "tacticlevel/level/CTacticLevel.h"
#include "tacticlevel/level/LevelShell.h"
#include "tacticlevel/level/TLPlayer.h"
#include "tacticlevel/mission/MissionPathHost.h"
#include "tacticlevel/orders/CTLSelect.h"
#include "tacticlevel/orders/OrderHooks.h"
#include "tacticlevel/orders/OrderSend.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitFlags.h"
#include "units/core/UnitHooks.h"
#include "units/squads/TLBaseSquad.h"
#include "world/Landscape.h"
#include "world/camera/CameraFlyer.h"
#include "tacticai/units/UnitPathHost.h"
#include "tacticlevel/level/LevelParts.h"



namespace {

OrderHooks g_noHooks;
OrderHooks* g_hooks = nullptr;

float floatVariable(const char* name, float fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getFloat() : fallback;
}

constexpr int kLeft = 0;
constexpr int kRight = 1;
/// Below this squared distance (20 world units) between press and drag points a drag stays a point selection.
constexpr float kDragThresholdSquared = 400.0f;
/// The dragged selection's frame: two-pixel lines in the light blue of the own units' selection marks.
constexpr float kSelectionFrameWidth = 2.0f;
constexpr uint32_t kSelectionFrameColour = 0xFFA6A6FFu;

}  // namespace

OrderHooks& OrderHooks::current() { return g_hooks ? *g_hooks : g_noHooks; }
void OrderHooks::install(OrderHooks* hooks) { g_hooks = hooks; }

namespace {
/// The running level's developer windows, or null.
LevelDebugPart* levelDebugPart()
{
    CTacticLevel* level = CTacticLevel::getInstance();
    return level ? level->getParts().debug.get() : nullptr;
}
}  // namespace

void OrderHooks::refreshSelectedList()
{
    if (LevelDebugPart* part = levelDebugPart()) part->refreshSelectedList();
}
void OrderHooks::toggleUnitDebugger(int mode)
{
    if (LevelDebugPart* part = levelDebugPart()) part->toggleUnitDebugger(mode);
}
void OrderHooks::openTestRunner()
{
    if (LevelDebugPart* part = levelDebugPart()) part->openTestRunner();
}

int GroupOfDigitKey(int keyCode)
{
    // Keys 1 to 9 and 0 have the codes 2 to 11 and the groups 0 to 9: the digits in the order of the
    // keyboard's row, as the top strip shows the groups from its left.
    if (keyCode < 2 || keyCode > 11) return -1;
    return keyCode - 2;
}

/**
 * The unit layer's host while the level runs: selections and direct control answered here, the
 * routes, cells, footprints and formations by the level's path map of the moment (read at every
 * call, so a map loaded again or torn down is never reached through a stale pointer).
 */
struct TLLevelOrders::Host : MissionAwarePathHost {
    Host(TLLevelOrders& orders, CTacticLevel& level) : orders(orders), level(level) { TacticUnitHost::install(this); }
    ~Host() override
    {
        if (TacticUnitHost::get() == this) TacticUnitHost::install(nullptr);
    }
    // A squad may sit in a selection of another player than its own (debug mode): every selection hears of it.
    void removeSquadFromSelection(int, TLBaseSquad* squad) override { orders.forgetSquad(squad); }
    TLBaseUnit* getDirectControlUnit() const override { return OrderHooks::current().directControlUnit(); }

    unsigned getPathCellBits(const Vector3& point) const override { return paths()->TacticPathUnitHost::getPathCellBits(point); }
    bool isPassable(const Vector3& point, const TLBaseUnit& unit) const override
    {
        return paths()->TacticPathUnitHost::isPassable(point, unit);
    }
    UnitPathRequest* makePathRequest(TLBaseUnit& unit) override { return paths()->TacticPathUnitHost::makePathRequest(unit); }
    SquadFormation* makeFormation() override { return paths()->TacticPathUnitHost::makeFormation(); }
    bool findUnitRoute(TLBaseUnit& unit, const Vector3& goal, int tolerance, int budget, std::vector<Vector3>& route) override
    {
        return paths()->TacticPathUnitHost::findUnitRoute(unit, goal, tolerance, budget, route);
    }
    const void* getBridgeEndAt(const Vector3& point) const override { return paths()->TacticPathUnitHost::getBridgeEndAt(point); }
    void addSoldierFootprint(const Vector3& point) override { paths()->TacticPathUnitHost::addSoldierFootprint(point); }
    void removeSoldierFootprint(const Vector3& point) override { paths()->TacticPathUnitHost::removeSoldierFootprint(point); }
    void addTankFootprint(const Vector3& point) override { paths()->TacticPathUnitHost::addTankFootprint(point); }
    void removeTankFootprint(const Vector3& point) override { paths()->TacticPathUnitHost::removeTankFootprint(point); }

    // Direct control goes to whoever drives the vehicles (the hooks); a camera flight pauses it.
    void setDirectControlUnit(TLBaseUnit* unit) override { OrderHooks::current().setDirectControlUnit(unit); }
    bool isCameraFlightActive() const override
    {
        const CameraFlyer* flyer = level.getCameraFlyer();
        return flyer && flyer->isActive(false);
    }

    /// This host over the level's path map of the moment (none: the answers of no path map).
    Host* paths() const
    {
        LevelPathPart* part = level.getParts().path.get();
        const_cast<Host*>(this)->setPathMap(part ? part->passability() : nullptr);
        return const_cast<Host*>(this);
    }

    TLLevelOrders& orders;
    CTacticLevel& level;
};

TLLevelOrders::TLLevelOrders(CTacticLevel& level) : level(level), host(std::make_unique<Host>(*this, level)) {}

TLLevelOrders::~TLLevelOrders()
{
    host.reset();
    selections.clear();
}

CTLSelect* TLLevelOrders::selectionOf(int playerId)
{
    TLPlayer* player = level.getTLPlayer(playerId);
    auto it = selections.find(playerId);
    if (!player) {
        if (it != selections.end()) selections.erase(it);
        return nullptr;
    }
    // A player replaced at the same id starts with an empty selection.
    if (it != selections.end() && it->second->getOwner() != player) selections.erase(it), it = selections.end();
    if (it == selections.end()) it = selections.emplace(playerId, std::make_unique<CTLSelect>(player)).first;
    return it->second.get();
}

TLPlayer* TLLevelOrders::localPlayer() const { return level.getTLPlayer(level.getMyPlayerId()); }

CTLSelect* TLLevelOrders::localSelection() { return selectionOf(level.getMyPlayerId()); }

void TLLevelOrders::forgetSquad(const TLBaseSquad* squad)
{
    if (!squad) return;
    // A squad that dies keeps no selection mark; one being deleted is left as it is.
    if (squad->hasFlag(UF_DEAD)) const_cast<TLBaseSquad*>(squad)->setFlag(UF_SELECTED, false);
    for (auto& [id, selection] : selections) selection->forgetSquad(squad);
}

// ---- modifier keys and the cursor ----

bool TLLevelOrders::localShift() const { return TLModifierFlags::instance().isShift(level.getMyPlayerId()); }
bool TLLevelOrders::localCtrl() const { return TLModifierFlags::instance().isCtrl(level.getMyPlayerId()); }
bool TLLevelOrders::localAlt() const { return TLModifierFlags::instance().isAlt(level.getMyPlayerId()); }

void TLLevelOrders::setCursor(const std::string& name)
{
    attackTargetUnit = 0;
    LevelShell::current().setCursor(name);
}

std::string TLLevelOrders::cursorName() const { return LevelShell::current().cursorName(); }

int TLLevelOrders::orderVoiceKey() const { return level.orderVoiceKey; }
void TLLevelOrders::setOrderVoiceKey(int key) { level.orderVoiceKey = key; }

void TLLevelOrders::updateCursor()
{
    host->paths();  // the path map of the moment, also for what the units ask between two calls
    if (sendCooldown > 0.0f) sendCooldown -= LevelShell::current().frameTime();
    CTLSelect* selection = localSelection();
    if (!selection) return;
    if (localCtrl() && selection->hasSelection()) {
        setCursor("attack_game");
        return;
    }
    selection->updateCursor();
}

// ---- picking ----

bool TLLevelOrders::pickGroundPoint(Vector3& out, const Vector3* screen) const
{
    if (!level.getLandscape()) return false;
    CSceneManager* scene = level.getSceneManager();
    CGameCamera* camera = scene ? scene->getCamera() : nullptr;
    if (!camera) return false;
    Vector3 at;
    if (screen) {
        at = Vector3(std::trunc(screen->x), std::trunc(screen->y), 0);
    } else {
        const CDirectInput8* input = CDirectInput8::getInstance();
        at = input ? input->mouse().CurPos : Vector3(0, 0, 0);
    }
    float h = 100.0f;
    if (const CTacticMap* map = level.getTacticMap()) {
        const float maxH = map->getMaxHeight(), minH = map->getMinHeight();
        const float d = std::fabs(minH - maxH);
        h = d >= 10.0f ? maxH : maxH + d;
    }
    const float eye = camera->getPosition().y;
    if (!(h < eye)) h = std::clamp(std::trunc(eye), 0.0f, 65535.0f);  // a camera below the plane: its own height
    Vector3 onPlane;
    if (!scene->pickPlanePoint(at.x, at.y, Plane(Vector3(0, 1, 0), h), onPlane)) return false;
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return false;
    const CRay ray = scene->getPickRay(at.x, at.y);
    Physics::RayCastHit hit;
    if (!physics->rayCast(ray.origin, ray.origin + ray.direction * 50000.0f, Physics::kGroundMask, &hit, nullptr)) return false;
    out = hit.point;
    return true;
}

// ---- the mouse ----

void TLLevelOrders::onMouseClick(input_events::MouseEvent& event)
{
    const bool replace = !(event.modifiers & (input_events::MOD_SHIFT | input_events::MOD_CTRL));
    if (event.consumed) {
        // A drag that ends over a panel still ends.
        if (event.id == input_events::MOUSE_RELEASED) onMouseReleased(event, replace);
        return;
    }
    // A click into the sky (no ground under the ray) keeps the old point, but gives no order there.
    // The pivot's plane is only a first guess: a camera below it (low over the field) meets the
    // ground without ever crossing that plane, and the ground is what counts.
    pickMissed = true;
    if (CSceneManager* scene = level.getSceneManager(); scene && scene->getCamera()) {
        Vector3 onPlane;
        if (scene->pickPlanePoint(event.position.x, event.position.y, Plane(Vector3(0, 1, 0), TLCamera::getPivotHeight()),
                                  onPlane)) {
            pickedPoint = onPlane;
            pickMissed = false;
        }
        if (pickGroundPoint(pickedPoint, &event.position)) pickMissed = false;
    }
    const bool direct = OrderHooks::current().directControlUnit() != nullptr;
    switch (event.id) {
    case input_events::MOUSE_PRESSED:
        if (event.button == kLeft && localPlayer() && localSelection()->isFreeCursor() && !direct)
            onMousePressed(event, replace);
        break;
    case input_events::MOUSE_RELEASED:
        if (level.isArrangeMode() && !dragFlag) {
            if (event.button == kRight) {
                const std::string cursor = cursorName();
                OrderHooks& hooks = OrderHooks::current();
                if (cursor == "default" || cursor == "move") hooks.moveSelection(pickedPoint);
                else if (cursor == "rotate") hooks.turnSelection(pickedPoint);
                else if (cursor == "go_to_house" || cursor == "go_to_trench") hooks.putSelectionInHouse(nullptr);
            }
            setCursor("default");
        }
        if (!direct) onMouseReleased(event, replace);
        break;
    case input_events::MOUSE_DRAGGED:
        if (event.button == kLeft && !direct) onMouseDragged(event, false, replace);
        break;
    default: break;
    }
    applyCursorOrder(event);
}

void TLLevelOrders::onMousePressed(input_events::MouseEvent& event, bool replace)
{
    pressPoint = pickedPoint;
    pressPosition = event.position;
    dragFlag = true;
    if (CHouseManager* houses = CHouseManager::getInstance()) houses->getSelecter()->selectUnderCursor(replace);
    if (CTLSelect* selection = localSelection()) selection->selectAtPoint(pressPoint, replace);
    OrderHooks::current().refreshSelectedList();
}

void TLLevelOrders::onMouseDragged(input_events::MouseEvent& event, bool finish, bool replace)
{
    if (!dragFlag) return;
    if (finish) dragFlag = false;
    const Vector3 d = pickedPoint - pressPoint;
    if (d.x * d.x + d.y * d.y + d.z * d.z < kDragThresholdSquared) return;
    if (CTLSelect* selection = localSelection()) selection->selectInRect(pressPosition, event.position, replace, -1);
    if (finish) OrderHooks::current().refreshSelectedList();
}

void TLLevelOrders::onMouseReleased(input_events::MouseEvent& event, bool replace)
{
    if (!dragFlag) return;
    onMouseDragged(event, true, replace);
    OrderHooks::current().selectionChanged();
}

bool TLLevelOrders::selectionFrame(Vector3& corner, Vector3& cursor) const
{
    if (!dragFlag || LevelShell::current().modalOverlayActive()) return false;
    const float dx = pickedPoint.x - pressPoint.x, dz = pickedPoint.z - pressPoint.z;
    if (dx * dx + dz * dz < kDragThresholdSquared) return false;
    const CSceneManager* scene = level.getSceneManager();
    const CDirectInput8* input = CDirectInput8::getInstance();
    if (!scene || !scene->getCamera() || !input) return false;
    // The start stays on the ground where it was pressed, so the frame's corner follows it when the view moves.
    corner = scene->worldToScreen(pressPoint);
    cursor = input->mouse().CurPos;
    return true;
}

bool TLLevelOrders::drawSelectionRectangle() const
{
    Vector3 s, c;
    if (!selectionFrame(s, c)) return false;
    CSceneManager* scene = level.getSceneManager();
    CSceneManager::drawScreenLine(scene, s.x, s.y, c.x, s.y, kSelectionFrameWidth, kSelectionFrameColour);
    CSceneManager::drawScreenLine(scene, c.x, s.y, c.x, c.y, kSelectionFrameWidth, kSelectionFrameColour);
    CSceneManager::drawScreenLine(scene, c.x, c.y, s.x, c.y, kSelectionFrameWidth, kSelectionFrameColour);
    CSceneManager::drawScreenLine(scene, s.x, s.y, s.x, c.y, kSelectionFrameWidth, kSelectionFrameColour);
    return true;
}

void TLLevelOrders::cancelMouseDrag()
{
    if (!localPlayer()) return;
    input_events::MouseEvent event;
    event.position = Vector3(0, 0, 0);
    onMousePressed(event, true);
    onMouseReleased(event, true);
}

void TLLevelOrders::applyCursorOrder(input_events::MouseEvent& event)
{
    const bool twice = event.clickCount > 1;
    TLPlayer* player = localPlayer();
    CTLSelect* selection = localSelection();
    TLBaseUnit* direct = OrderHooks::current().directControlUnit();
    const bool shift = localShift(), alt = localAlt(), ctrl = localCtrl();
    const unsigned run = twice ? unsigned(TF_RUN) : 0u;
    if (event.id == input_events::MOUSE_PRESSED && event.button == kLeft) {
        if (direct) direct->onDirectControlMouse(kLeft, 1);
        if (!player || !selection) return;
        if (event.clickCount == 2) selection->selectByDoubleClick(!ctrl, !shift);
        if (level.isArrangeMode() || pickMissed) return;
        const std::string cursor = cursorName();
        if (cursor == "air_b_support") {
            OrderHooks::current().setSupportSign(*player, pickedPoint);
        } else if (cursor == "rotate") {
            sendOrder(pickedPoint, run);
            setCursor("default");
        } else if (cursor == "move" || cursor == "attack") {
            setOrderVoiceKey(cursor == "move" ? 2 : 3);
            sendOrder(pickedPoint, run);
            setCursor("default");
        } else if (cursor == "patrol") {
            sendOrder(pickedPoint, run);
            // Shift keeps the patrol cursor for the next point of the route.
            if (!shift) {
                level.sayOrderForSelection("patrol", SelectionPanelTypes(*selection), *player);
                setCursor("default");
            }
        }
        return;
    }
    if (event.id == input_events::MOUSE_PRESSED && event.button == kRight) {
        if (direct) direct->onDirectControlMouse(kRight, 1);
        if (level.isArrangeMode() || pickMissed) return;
        const std::string cursor = cursorName();
        const bool armed = cursor == "attack" || cursor == "patrol" || cursor == "rotate" || cursor == "move";
        if (!shift && !alt && !ctrl && armed) {
            setCursor("default");
            return;
        }
        setOrderVoiceKey(cursor == "attack_game" ? 3 : 2);
        sendOrder(pickedPoint, run);
        return;
    }
    if (event.id == input_events::MOUSE_RELEASED) {
        if (direct) direct->onDirectControlMouse(event.button, 0);
        const std::string cursor = cursorName();
        int type = -1;
        if (cursor == "air_b_support") type = 0;
        else if (cursor == "air_s_support") type = 1;
        else if (cursor == "artilerry_support") type = 2;
        else if (cursor == "air_f_support") type = 4;
        if (type < 0 || !player || pickMissed) return;
        OrderHooks::current().callSupportAtCursor(*player, type, pickedPoint);
        level.queueOrderVoice(1, player->getNation() + "_" + cursor, 4);
        setCursor("default");
    }
}

// ---- the order ----

void TLLevelOrders::sendOrder(const Vector3& point, unsigned extraFlags)
{
    if (level.isArrangeMode() || OrderHooks::current().directControlUnit() || sendCooldown > 0.0f) return;
    sendCooldown = floatVariable("tl_TimeDelaySendUnits", 0.0f);
    LevelShell& shell = LevelShell::current();
    if (const std::string file = shell.soundFxFile("Send"); !file.empty()) shell.playSound(file, 1.0f);
    const bool shift = localShift(), alt = localAlt();
    const unsigned flags = extraFlags | TF_USER_ORDER;
    auto send = [&](TLPlayer* player) {
        if (OrderHooks::current().sendPlayerOrder(*player, point, shift, alt, flags)) return;
        if (CTLSelect* selection = selectionOf(player->getId()))
            SendSelectionOrder(level, *player, *selection, point, shift, alt, flags);
    };
    if (level.isEditor()) {
        for (int i = 0; i < level.getPlayerCount() && level.getTLPlayer(i); ++i) send(level.getTLPlayer(i));
    } else if (TLPlayer* player = localPlayer()) {
        send(player);
    }
}
