/** @file TankMoveCommands.cpp The vehicle's leg and route moves: free place, reversing, bridges, re-routing, engine sound. */
#include "units/vehicles/TankMoveCommands.h"

#include "engine/factory/EnumTables.h"
#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/MathUtil.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommandBlocks.h"
#include "map/bridges/Bridge.h"
#include "map/houses/HouseManager.h"
#include "physics/game/PhysicManager.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"
#include "units/core/UnitSelection.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/VehicleCVars.h"
#include "units/vehicles/VehicleMath.h"
#include "world/Landscape.h"

#include <cmath>
#include <sstream>

namespace {

/// The height the path finder gives route points on a bridge deck.
constexpr float kRouteDeckY = -666.0f;

// Height is left out, so a slope or a bridge deck does not keep a vehicle from reaching its point.
// The result is squared and has to be compared with a squared radius.
float moveFlatDistanceSq(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}


// Falls back from the physics ground to the landscape and, with neither there, to the point's own
// height.
float moveGroundHeight(const Vector3& p)
{
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) return physics->getGroundHeight(p);
    const CLandscape* land = CLandscape::getInstance();
    return land ? land->GetHeight(p) : p.y;
}

/// Sets a path-finder variable for one search and puts it back afterwards (listeners told both times).
class MoveScopedCVar {
public:
    // When not active it keeps a null variable, and both the constructor and the destructor then
    // do nothing. This lets findRoute declare the object unconditionally and decide by a flag.
    MoveScopedCVar(CVar* variable, int value, bool active) : m_var(active ? variable : nullptr)
    {
        if (!m_var) return;
        // The old value has to be read before the new one is set, since the destructor writes it
        // back.
        m_old = m_var->getInt();
        m_var->setInt(value);
    }
    ~MoveScopedCVar()
    {
        if (m_var) m_var->setInt(m_old);
    }
    // A copy would put the old value back a second time, perhaps after someone else had changed
    // the variable.
    MoveScopedCVar(const MoveScopedCVar&) = delete;
    MoveScopedCVar& operator=(const MoveScopedCVar&) = delete;

private:
    CVar* m_var;
    int m_old = 0;
};

}  // namespace

namespace AITankCommands {

// ---- the leg ----

void AICMoveTo::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    unitsave::putPoint(attr, "Point", m_point);
    unitsave::putFloat(attr, "Radius", m_radius);
}

bool AICMoveTo::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_point = unitsave::takePoint(attr, "Point");
    // A save without a radius gives 25, the same default as for the arrival radius of the route
    // move.
    m_radius = unitsave::takeFloat(attr, "Radius", 25.0f);
    m_started = false;
    return true;
}

// The leg drives by two settings on the tank, the point to look at and the speed. Both are set at
// the start and taken back on removal, so a leg cut short does not leave the vehicle driving on.
int AICMoveTo::onEvent(int event)
{
    TLTankUnit* tank = getTypedUnit();
    if (event == CmdEventStarted) {
        m_started = true;
        if (tank) {
            tank->setLookAt(m_point);
            tank->setSpeed(tank->getParam(ParamType::Speed));
        }
    } else if (event == CmdEventRemoving && tank) {
        tank->setLookAt(Vector3::ZERO);
        tank->setSpeed(0.0f);
        const TacticUnitHost* host = TacticUnitHost::get();
        // On a bridge cell the current speed is cut too, so the vehicle does not roll on along the
        // deck after its leg has gone.
        if (host && (host->getPathCellBits(tank->getPosition()) & kBridgeCellBits)) tank->setCurrentSpeed(0.0f);
    }
    return CmdResultRunning;
}

// Reports 1 when the leg is done, which includes having no unit. With a radius of 25, a vehicle 24
// away is there (576 is less than 625), one exactly 25 away is not.
int AICMoveTo::update()
{
    PROFILE_SCOPE("tank AICMoveTo::update");
    const TLBaseUnit* unit = getUnit();
    if (!unit) return 1;
    return moveFlatDistanceSq(unit->getPosition(), m_point) < m_radius * m_radius ? 1 : 0;
}

void AICMoveTo::getFullType(std::string& out) const { out += std::string("AICMoveTo") + ", " + vehicles::pointText(m_point); }

// ---- the route move ----

AICMoveToEx::AICMoveToEx(const Vector3& target, float arrivalRadius, int searchBudget, bool queued)
    : m_target(target), m_arrivalRadius(arrivalRadius), m_searchBudget(searchBudget), m_queued(queued)
{
}

// The command may be destroyed without a removing event, so the debug line and the sound are let
// go here as well. Both calls can be repeated: the first clears the pointer, the second sets the
// handle to −1.
AICMoveToEx::~AICMoveToEx()
{
    drawRoute(false);
    fadeEngineSound();
}

void AICMoveToEx::getFullType(std::string& out) const
{
    out += std::string("AICMoveToEx") + " " + std::to_string(m_currentWaypoint) + " " + vehicles::pointText(m_target);
}

// The copy takes the target and the order's marks but no route; it plans its own when it starts.
// It is not marked as queued, so its flag is placed as soon as it is added.
AICommand* AICMoveToEx::clone() const
{
    auto* copy = new AICMoveToEx(m_target, m_arrivalRadius, 10000, false);
    copy->IsNotImportant = IsNotImportant;
    // The two importance marks exclude each other in the copy; "not important" wins if both are
    // set.
    copy->IsImportant = !copy->IsNotImportant && IsImportant;
    copy->fromOrder = fromOrder;
    copy->forceBridgeCost = forceBridgeCost;
    copy->flags = flags;
    // Tells the removal of this command to leave the target flag up, because the copy heads for
    // the same point and still needs it.
    m_cloned = true;
    return copy;
}

// The bridge is kept by its object number and looked up again at each use, so one that has gone
// from the house list gives null and not a dangling pointer.
TLBridge* AICMoveToEx::getBridge() const
{
    if (m_bridgeNumber < 0) return nullptr;
    const CHouseManager* houses = CHouseManager::getInstance();
    return houses ? dynamic_cast<TLBridge*>(houses->findByNumber(m_bridgeNumber)) : nullptr;
}

// Does nothing when no sound runs, so callers need not check. The handle is reset even without a
// media centre.
void AICMoveToEx::fadeEngineSound()
{
    if (m_engineSound == -1) return;
    if (MediaCenter* media = MediaCenter::getInstance()) media->finishSound(m_engineSound);
    m_engineSound = -1;
}

void AICMoveToEx::save(const AttrHolder& attr)
{
    using namespace unitsave;
    AICommand::save(attr);
    dropSteps(attr);
    putPoint(attr, "Target", m_target);
    putFloat(attr, "ArrivalRadius", m_arrivalRadius);
    putInt(attr, "SearchBudget", m_searchBudget);
    putBool(attr, "Queued", m_queued);
    putBool(attr, "FromOrder", fromOrder);
    putBool(attr, "ForceBridgeCost", forceBridgeCost);
    // Of the flags just the overlap mark goes into the save; load masks with the same bit, so
    // other bits cannot come in from a save.
    putInt(attr, "MoveFlags", int(flags & kOverlapMove));
    // Not looked up yet: as the save it came from held it.
    putUnit(attr, "WatchTarget", m_loadedWatch ? m_loadedWatch : m_watchTarget.number());
}

// The watched unit is saved as a number and can be turned into a unit only now that the battle is
// loaded. The number is cleared on success, and save then takes the number of the live unit
// instead.
void AICMoveToEx::afterBattleLoaded()
{
    AICommand::afterBattleLoaded();
    // A watched unit that is gone stays named as it was until the start, which then watches nothing.
    if (TLBaseUnit* watched = m_loadedWatch ? unitsave::loadedUnit(m_loadedWatch) : nullptr) {
        m_watchTarget.set(watched);
        m_loadedWatch = 0;
    }
}

// Restores the order, not the progress: route, waypoint and both retry counters start empty, and
// start() plans again from where the vehicle stands.
bool AICMoveToEx::load(const AttrHolder& attr)
{
    using namespace unitsave;
    if (!AICommand::load(attr)) return false;
    m_target = takePoint(attr, "Target");
    m_arrivalRadius = takeFloat(attr, "ArrivalRadius", 25.0f);
    m_searchBudget = takeInt(attr, "SearchBudget", 10000);
    m_queued = takeBool(attr, "Queued", true);
    fromOrder = takeBool(attr, "FromOrder", false);
    forceBridgeCost = takeBool(attr, "ForceBridgeCost", false);
    flags = unsigned(takeInt(attr, "MoveFlags", 0)) & kOverlapMove;
    m_watchTarget.clear();
    m_loadedWatch = takeUnit(attr, "WatchTarget");
    m_route.clear();
    m_currentWaypoint = 0;
    m_retryCount = m_retrySeries = 0;
    // The place it had taken is not kept by a save: the loaded move takes one again.
    m_firstStart = true;
    return true;
}

// Adding the command shows the flag, starting it plans the route, and removing it gives back what
// the move took: the bridge, the tank's marks, the reserved place, the sound and the debug line.
int AICMoveToEx::onEvent(int event)
{
    TLTankUnit* tank = getTypedUnit();
    if (event == CmdEventStarted && m_loadedWatch) {
        m_watchTarget.set(unitsave::loadedUnit(m_loadedWatch));
        m_loadedWatch = 0;
    }
    if (event == CmdEventAdded) {
        if (!tank || tank->hasFlag(UF_DEAD)) return CmdResultDone;
        // A queued move leaves the flag alone for now, as an earlier move may still be using it;
        // start() places it when this one's turn comes.
        if (!m_queued)
            if (TLBaseUnit::UnitSelection* marker = tank->getSelection()) marker->placeFlag(m_target);
        return CmdResultRunning;
    }
    if (event == CmdEventStarted) return start();
    if (event == CmdEventRemoving && tank) {
        TLBridge* bridge = getBridge();
        const TacticUnitHost* host = TacticUnitHost::get();
        const bool onDeck = host && (host->getPathCellBits(tank->getPosition()) & kBridgeCellBits);
        // A vehicle taken off its move in the middle of the deck keeps the bridge, so that no
        // other drives on behind it. The update of its next route move frees the bridge once the
        // vehicle has left the deck.
        if (bridge && tank->hasFlag(TLTankUnit::UF_ON_BRIDGE) && !onDeck) {
            if (bridge->getCrosser() == tank) bridge->setCrosser(nullptr, true);
            tank->setFlag(TLTankUnit::UF_ON_BRIDGE | UF_ROOT_ONLY, false);
        }
        tank->setFlag(TLTankUnit::UF_VEHICLE_MOVING | TLTankUnit::UF_REVERSE | UF_ROOT_ONLY, false);
        if (fromOrder) tank->setReferencePoint(Vector3::ZERO);
        if (!m_cloned)
            if (TLBaseUnit::UnitSelection* marker = tank->getSelection()) marker->hideFlag();
        // The place is released by its point, so m_target must still be the value reserved in
        // start(); changing it in between would leave the old place taken.
        if (m_reserved)
            if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->reservePlace(m_target, false, 0.0f);
        m_reserved = false;
        fadeEngineSound();
        drawRoute(false);
    }
    return CmdResultRunning;
}

// Runs at the start event and again from update() for each re-routing, so what must happen once is
// guarded by m_firstStart. It adds legs to the sub-queue without clearing it; update() clears the
// queue before calling.
int AICMoveToEx::start()
{
    TLTankUnit* tank = getTypedUnit();
    if (!tank || tank->hasFlag(UF_DEAD)) return CmdResultDone;
    tank->setFlag(TLTankUnit::UF_VEHICLE_MOVING | TLTankUnit::UF_VEHICLE_COLLISION | UF_ROOT_ONLY, true);
    // The free place is looked for and reserved once per move. A second search on re-routing could
    // find the vehicle's own reservation in the way and push the target further off.
    if (m_firstStart) {
        if (TLUnitManager* manager = TLUnitManager::getInstance()) {
            const float width = vehiclecvars::d_TankFreePointWidth->getFloat();
            const Vector3 free = manager->findFreePlace(tank, m_target, width, true);
            // No free place at all: the target itself is kept.
            if (!isZeroPoint(free)) m_target = free;
            manager->reservePlace(m_target, true, width);
            m_reserved = true;
        }
        m_firstStart = false;
    }
    if (fromOrder) tank->setReferencePoint(m_target);
    const Vector3 position = tank->getPosition();
    Vector3 flatForward = tank->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
    flatForward.y = 0.0f;
    const Vector3 to = m_target - position;
    // A near target behind the vehicle is reached in reverse. 40000 is 200 squared: facing −Z at
    // the origin, a target at (0, 0, 150) gives 22500 and a negative product, so the vehicle backs
    // up; at (0, 0, 250) it turns round instead.
    const bool behind = to.squaredLength() < 40000.0f && to.x * flatForward.x + to.z * flatForward.z < 0.0f;
    tank->setFlag(TLTankUnit::UF_REVERSE | UF_ROOT_ONLY, behind);
    // The bridge of the previous route is forgotten before the search; otherwise a new route
    // without a bridge would still make update() wait for the old one.
    m_bridgeEntryIndex = m_bridgeExitIndex = -1;
    m_bridgeNumber = -1;
    if (!findRoute(m_target, true)) return CmdResultDone;
    tank->setFlag(UF_ALIGN_INTERPOLATED, true);
    // The flag is set again because the target may have moved to the free place found above.
    if (TLBaseUnit::UnitSelection* marker = tank->getSelection()) marker->placeFlag(m_target);
    if (tank->hasFlag(UF_VISIBLE)) {
        MediaCenter* media = MediaCenter::getInstance();
        const AttrHolder* config = unitenv::mediaConfig();
        std::string name = unitrow::getStringOr(tank->getDescription(), "EngineSndFx");
        // The description's own sound comes first; without one, a turning radius marks a wheeled
        // vehicle and picks the armoured car's sound.
        if (name.empty()) name = tank->getParam(ParamType::RotateRadius) != 0.0f ? "EngineArmouredCar" : "EngineTank";
        const std::string file = config ? GetSoundFxFile(*config, name) : std::string();
        // A restart (re-routing) replaces the running engine sound.
        fadeEngineSound();
        if (media && !file.empty()) m_engineSound = media->playSound3D(file, position, true, 1, 1.0f);
    }
    return CmdResultRunning;
}

// Sizes the search and sets the path finder up for it, then leaves the work to buildRoute. False
// means that no route was found.
bool AICMoveToEx::findRoute(const Vector3& point, bool withCommands)
{
    TLTankUnit* tank = getTypedUnit();
    if (!tank) return false;
    const Vector3 d = point - tank->getPosition();
    // Two nodes per cell of the rectangle between vehicle and target, with cells of 16, but at
    // least m_searchBudget. An offset of 320 by 160 gives 21 × 11 × 2 = 462, so a budget of 10000
    // stands; 1600 by 1600 gives 101 × 101 × 2 = 20402 and is used instead.
    int budget = (FloatToInt(std::fabs(d.x) / 16.0f) + 1) * (FloatToInt(std::fabs(d.z) / 16.0f) + 1) * 2;
    if (budget < m_searchBudget) budget = m_searchBudget;
    // Both variables must stay set until buildRoute has returned; as locals of this function they
    // are put back on leaving it.
    const MoveScopedCVar forced(vehiclecvars::d_useForcedBridgeCost, 1, forceBridgeCost);
    const MoveScopedCVar heuristic(vehiclecvars::w_pmHeuristicFactor, 1, forceBridgeCost);
    m_searchBudgetUsed = budget;
    const bool found = buildRoute(point, withCommands);
    // The path finder may return a route that stops short of the target. The vehicle drives it all
    // the same, and the mark makes update() plan again on the way.
    if (!m_route.empty() && (m_route.back() - m_target).length() > vehiclecvars::d_TanksDeltaToGoAgain->getFloat())
        m_goAgain = true;
    return found;
}

// Turns a path-finder route into legs in the sub-queue. The steps on the route depend on their
// order: bridge ends are added while the deck points still carry their special height, then the
// heights are replaced by the ground, then the bridge points are indexed in the finished list.
bool AICMoveToEx::buildRoute(const Vector3& point, bool withCommands)
{
    TLTankUnit* tank = getTypedUnit();
    TacticUnitHost* host = TacticUnitHost::get();
    m_route.clear();
    m_route.reserve(500);
    if (!tank || !host) return false;
    const Vector3 goal(point.x, tank->getPosition().y, point.z);
    // The tolerance counts cells of 16 and is at least one: an arrival radius of 32 gives 2 + 1 =
    // 3.
    const int tolerance = FloatToInt(m_arrivalRadius / 16.0f) + 1;
    if (!host->findUnitRoute(*tank, goal, tolerance, m_searchBudgetUsed, m_route) || m_route.empty()) {
        m_route.clear();
        return false;
    }
    if (vehiclecvars::d_TanksHandleBridges->getBool()) addBridgeEnds(*host);
    for (Vector3& p : m_route) p.y = moveGroundHeight(p);
    if (vehiclecvars::d_TanksHandleBridges->getBool()) findBridgePoints();
    if (!withCommands) return true;

    AbstractCmdQueue* legs = getQueue(true);
    using SpeedCall = CmdCallFunctionGeneral1<TLTankUnit, void, float>;
    using UnitSpeedCall = CmdCallFunctionGeneral1<TLBaseUnit, void, float>;
    using WaypointCall = CmdCallFunctionGeneral1<AICMoveToEx, void, int>;
    using FlagCall = CmdCallFunctionGeneral1<OCC::FlagObject<unsigned>, void, unsigned>;
    const float internal = vehiclecvars::d_TanksInternalEps->getFloat();
    const float atBridge = vehiclecvars::d_TanksInternalEpsBridge->getFloat();
    const int n = int(m_route.size());
    for (int i = 0; i < n; ++i) {
        const Vector3& p = m_route[size_t(i)];
        // At a bridge end the vehicle stops dead, turns on the spot towards the point and then
        // drives the leg with the radius for bridges, so that it meets the narrow deck straight
        // and does not cut the corner.
        if (i == m_bridgeEntryIndex || i == m_bridgeExitIndex) {
            legs->addCommand(new SpeedCall(&TLTankUnit::setCurrentSpeed, tank, 0.0f));
            legs->addCommand(new UnitSpeedCall(&TLBaseUnit::setSpeed, tank, 0.0f));
            legs->addCommand(new AICRotateTo(p));
            legs->addCommand(new WaypointCall(&AICMoveToEx::setCurrentWaypoint, this, i));
            if (i == m_bridgeExitIndex) {
                // The bridge is let go only once the far end is reached (and the unlock delay has
                // passed): run side by side with the leg, the delay would free it as the vehicle
                // drives onto the deck and let the next one on behind it.
                legs->addCommand(new AICMoveTo(p, atBridge));
                legs->addCommand(new AICTimeDelay(vehiclecvars::d_timeToUnlockBridge->getFloat()));
                // The bridge is freed before the tank loses its own mark. Both steps wait behind
                // the delay in the queue, so they do not happen if the legs are cleared first; the
                // removing event and update() cover that case.
                legs->addCommand(new CmdCallFunction1<AICMoveToEx, bool>(&AICMoveToEx::holdBridge, this, false));
                legs->addCommand(new FlagCall(&OCC::FlagObject<unsigned>::removeFlag, tank,
                                              unsigned(TLTankUnit::UF_ON_BRIDGE | UF_ROOT_ONLY)));
            } else {
                legs->addCommand(new AICMoveTo(p, atBridge));
            }
        } else {
            legs->addCommand(new WaypointCall(&AICMoveToEx::setCurrentWaypoint, this, i));
            // Points on the way use the internal radius, the last one the radius of the order:
            // with four plain points, 0 to 2 get the first and 3 the second.
            legs->addCommand(new AICMoveTo(p, i < n - 1 ? internal : m_arrivalRadius));
        }
    }
    return true;
}

void AICMoveToEx::addBridgeEnds(const TacticUnitHost& host)
{
    // A route over a short bridge runs straight across its deck (its points there at the deck height
    // −666) without touching the bridge's end cells, where the vehicle waits for and lets go of the
    // bridge: the ends are put in before and after the deck.
    int first = -1, last = -1;
    for (int i = 0; i < int(m_route.size()); ++i) {
        // One point on an end cell is enough to show that the route already visits the bridge's
        // ends, and nothing is inserted.
        if (host.getBridgeEndAt(m_route[size_t(i)])) return;
        if (m_route[size_t(i)].y == kRouteDeckY) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) return;
    TLBridge* bridge = TLTankUnit::findBridge(m_route[size_t(first)], 200.0f);
    const TLBaseUnit* unit = getUnit();
    if (!bridge || !unit) return;
    // The end nearest to where the vehicle comes from is the entry. If the route begins on the
    // deck there is no earlier point, and the vehicle's own position decides.
    const Vector3 before = first > 0 ? m_route[size_t(first - 1)] : unit->getPosition();
    const int near = bridge->getNearestEnd(before);
    const Vector3 entry = near == 0 ? bridge->getEnd1() : bridge->getEnd2();
    const Vector3 exit = near == 0 ? bridge->getEnd2() : bridge->getEnd1();
    // The exit goes in first, because inserting the entry earlier in the list would shift the
    // index of the last deck point. From A, D1, D2, B (first 1, last 2) comes A, D1, D2, exit, B
    // and then A, entry, D1, D2, exit, B.
    m_route.insert(m_route.begin() + last + 1, exit);
    m_route.insert(m_route.begin() + first, entry);
}

// The first end cell on the route becomes the entry and the second the exit; further ones get no
// index. For A, entry, D1, D2, exit, B that is 1 and 4. The indexes point into m_route, so nothing
// may be inserted after this call.
void AICMoveToEx::findBridgePoints()
{
    m_bridgeEntryIndex = m_bridgeExitIndex = -1;
    const TacticUnitHost* host = TacticUnitHost::get();
    if (!host) return;
    for (int i = 0; i < int(m_route.size()); ++i) {
        const Vector3& p = m_route[size_t(i)];
        if (!host->getBridgeEndAt(p)) continue;
        if (TLBridge* bridge = TLTankUnit::findBridge(p, 100.0f)) m_bridgeNumber = bridge->getObjectNumber();
        if (m_bridgeEntryIndex == -1)
            m_bridgeEntryIndex = i;
        else if (m_bridgeExitIndex == -1)
            m_bridgeExitIndex = i;
    }
}

// Takes or frees the bridge only if nobody or this very unit holds it, so a late call from the
// queue cannot take it away from another vehicle. The result is true whether or not anything
// changed.
bool AICMoveToEx::holdBridge(bool hold)
{
    TLBridge* bridge = getBridge();
    TLBaseUnit* unit = getUnit();
    if (bridge && unit && (!bridge->getCrosser() || bridge->getCrosser() == unit)) bridge->setCrosser(hold ? unit : nullptr, true);
    return true;
}

// Draws the legs still in the sub-queue and the target, so the line gets shorter as the vehicle
// drives. Hiding clears the pointer, so it can be called in each update.
void AICMoveToEx::drawRoute(bool show)
{
    CSceneManager* scene = unitenv::sceneManager();
    if (!show) {
        if (m_debugRoute && scene) scene->removeRenderObject(m_debugRoute, true);
        m_debugRoute = nullptr;
        return;
    }
    if (!scene) return;
    std::vector<Vector3> points;
    if (subQueue)
        for (AbstractCommand* c : subQueue->commands)
            if (auto* leg = dynamic_cast<AICMoveTo*>(c)) {
                const Vector3 p = leg->getPoint() + Vector3(0.0f, 5.0f, 0.0f);
                // Up and back down again: the line gets a vertical stroke of 25 at each leg's
                // point.
                points.push_back(p);
                points.push_back(p + Vector3(0.0f, 25.0f, 0.0f));
                points.push_back(p);
            }
    points.push_back(m_target);
    if (!m_debugRoute) {
        m_debugRoute = new CPolyLineRenderObject(scene, &points);
        m_debugRoute->setOutlineColour(0x8888FF33u);
        scene->addRenderObject(9, m_debugRoute);
    } else {
        m_debugRoute->setPoints(&points);
    }
}

// Returns 1 when the move is over and 0 while it goes on. First come the checks that can end or
// hold the move, then the legs run, and when they have run out the vehicle has arrived, plans
// again or waits.
int AICMoveToEx::update()
{
    PROFILE_SCOPE("tank AICMoveToEx::update");
    TLTankUnit* tank = getTypedUnit();
    if (!tank || tank->hasFlag(UF_DEAD)) return 1;
    const TacticUnitHost* host = TacticUnitHost::get();
    const Vector3 position = tank->getPosition();
    const bool onDeck = host && (host->getPathCellBits(position) & kBridgeCellBits);
    TLBridge* bridge = getBridge();

    // A bridge held without one on the route (left without letting go) is freed here.
    if (tank->hasFlag(TLTankUnit::UF_ON_BRIDGE) && !bridge && !onDeck) {
        if (const CHouseManager* houses = CHouseManager::getInstance())
            for (CHouse* house : houses->getBridgeList())
                if (auto* b = dynamic_cast<TLBridge*>(house))
                    if (b->getCrosser() == tank) b->setCrosser(nullptr, false);
        tank->setFlag(TLTankUnit::UF_ON_BRIDGE | UF_ROOT_ONLY, false);
    }

    // The check runs in a random share of the updates. It ends the move as soon as the watched
    // unit is visible and within nine tenths of the fire range, 450 for a range of 500, so the
    // vehicle need not drive on to its target.
    if (m_watchTarget.isSet() && RandomTable::nextFloat() < vehiclecvars::ai_tlRndToCheckVisInTankMove->getFloat()) {
        TLBaseUnit* watched = m_watchTarget.get();
        if (watched && (watched->getPosition() - position).length() < 0.9f * tank->getFireRange() &&
            tank->isVisibleToMe(watched, Vector3::ZERO, 30.0f))
            return 1;
    }

    if (m_engineSound != -1)
        if (MediaCenter* media = MediaCenter::getInstance()) media->setSoundPosition(m_engineSound, position);
    drawRoute(unitenv::isDebugView() && vehiclecvars::d_DebugPath->getBool() && queue &&
              queue->getCurrentCommand() == this);

    // The way onto a bridge has two marks: near the entry the vehicle starts waiting, and once the
    // bridge is free and no other waiting unit is closer it becomes the crosser and changes the
    // waiting mark for the one of being on the bridge.
    if (m_bridgeEntryIndex != -1 && bridge) {
        if (!tank->hasFlag(TLTankUnit::UF_WAIT_BRIDGE | TLTankUnit::UF_ON_BRIDGE) &&
            (m_route[size_t(m_bridgeEntryIndex)] - position).length() < vehiclecvars::d_TankMoveDistToBridgeReserve->getFloat())
            tank->setFlag(TLTankUnit::UF_WAIT_BRIDGE | UF_ROOT_ONLY, true);
        if (tank->hasFlag(TLTankUnit::UF_WAIT_BRIDGE)) {
            MapUnitFace* holder = bridge->getCrosser();
            if (holder && holder != tank) {
                // Returning here keeps the legs from running while another vehicle crosses;
                // m_paused remembers that the speed was taken away.
                tank->setSpeed(0.0f);
                m_paused = true;
                return 0;
            }
            MapUnitFace* next = bridge->getClosestWaitingUnit(nullptr);
            if (!holder && (!next || next == tank)) {
                bridge->setCrosser(tank, true);
                tank->setFlag(TLTankUnit::UF_WAIT_BRIDGE | UF_ROOT_ONLY, false);
                tank->setFlag(TLTankUnit::UF_ON_BRIDGE | UF_ROOT_ONLY, true);
            }
        }
    }
    // The current leg set its speed when it started and will not do so again, so after a wait the
    // speed has to be given back here.
    if (m_paused) {
        tank->setSpeed(tank->getParam(ParamType::Speed));
        m_paused = false;
    }

    AbstractCmdQueue* legs = getQueue(true);
    bool reroute = false;
    // A route that stops short is planned again at a random moment while it is being driven, so
    // such vehicles do not all search in the same update.
    if (m_goAgain && RandomTable::nextFloat() < vehiclecvars::d_tanksProbToRecalc->getFloat())
        reroute = true;
    else if (legs->update())
        return 0;
    if (!reroute && !legs->isEmpty()) return 0;

    // The old legs must go first, since start() appends the new ones and the vehicle would
    // otherwise finish the old route before the new.
    legs->clear(false, false);
    if ((tank->getPosition() - m_target).length() < vehiclecvars::d_TanksDeltaToGoAgain->getFloat()) return 1;
    if (m_retryCount < vehiclecvars::d_TanksMaxTtrCount->getInt()) {
        // From the first retry on, the move searches with the forced bridge cost, and it keeps
        // doing so for its remaining searches.
        forceBridgeCost = true;
        m_goAgain = false;
        // The result is not read: a search that fails leaves no legs, and the retry counter is
        // what ends the attempts.
        start();
        ++m_retryCount;
        return 0;
    }
    // With 3 tries per series and 2 delays allowed, the move plans again three times, waits, three
    // times more, waits, three times more, and then gives up: nine new plans and two waits.
    if (m_retrySeries >= vehiclecvars::d_TanksMaxTtrDelayCount->getInt()) return 1;
    m_retryCount = 0;
    ++m_retrySeries;
    // The wait is itself a step in the leg queue, so the updates that follow just run it and come
    // back here when it is over.
    legs->addCommand(new AICTimeDelay(vehiclecvars::d_tankTimeToAnotherTrySeries->getFloat()));
    std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
    log << tank->getName() << " is waiting!";
    OCC::LogStream::endl(log);
    return 0;
}

}  // namespace AITankCommands
