/** @file ArtilleryMoves.cpp The crew moving its gun: the move order, the route walk, the legs and the straight drive. */
#include "units/artillery/ArtilleryCommands.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicManager.h"
#include "render/objects/PolylineRenderObject.h"
#include "render/scene/SceneManager.h"
#include "units/artillery/ArtilleryCVars.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitHooks.h"
#include "units/core/UnitSelection.h"
#include "units/manager/TLUnitManager.h"
#include "units/squads/TLBaseSquad.h"

#include <cstring>

namespace AIArtilleryCommands {

namespace {

constexpr int kRouteMarkerList = 9;
constexpr unsigned kRouteColour = 0xFFFFFF00u;
// The square of 100: distances are compared squared, which saves the root.
constexpr float kCloseTargetSq = 10000.0f;
constexpr float kPlaceStep = 50.0f;
// Taking and freeing a place must use the same radius.
constexpr float kPlaceRadius = 50.0f;
constexpr float kLegRadius = 25.0f;

// The deleter of the route line. A line that is in a scene has to leave through the scene manager,
// or the scene would go on drawing a deleted object.
void dropRouteLine(CPolyLineRenderObject* line)
{
    if (!line) return;
    if (CSceneManager* scene = line->getSceneManager())
        scene->removeRenderObject(line, true);
    else
        delete line;
}

/// The route the path finder gives the gun from where it stands (empty without a path map or a route).
std::vector<Vector3> routeFor(TLArtilleryUnit& gun, const Vector3& target)
{
    std::vector<Vector3> route;
    if (TacticUnitHost* host = TacticUnitHost::get()) host->findUnitRoute(gun, target, 0, 0, route);
    return route;
}

/// The ground under a point (a ray from far above); the point's own height when nothing is there.
float groundUnder(const Vector3& p, int mask, float lift)
{
    // The lift sets how high above the point the ray begins: for a point at height 50, a lift of
    // 30 starts it at 80 and misses ground above that.
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return p.y;
    bool found = false;
    const float h = physics->getHeightBelow(Vector3(p.x, p.y + lift, p.z), mask, nullptr, &found);
    // The flag is needed because a height of 0 is valid ground and cannot stand for a miss.
    return found ? h : p.y;
}

}  // namespace

// ---- AICMoveToEx ----

bool AICMoveToEx::isArrived()
{
    const TLArtilleryUnit* gun = getTypedUnit();
    // A missing gun counts as arrived, so the walk does not wait for it. The distance includes the
    // height: with an arrival distance of 5, an offset of (3,0,3) gives 18 against 25 and has
    // arrived.
    return !gun || (gun->getPosition() - m_target).squaredLength() < m_arrivalDistance * m_arrivalDistance;
}

void AICMoveToEx::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    unitsave::dropSteps(attr);
    // Once the move has started this is the free place it chose, not the point first ordered.
    unitsave::putPoint(attr, "Target", m_target);
    unitsave::putFloat(attr, "ArrivalDistance", m_arrivalDistance);
    unitsave::putBool(attr, "Queued", m_queued);
}

bool AICMoveToEx::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_target = unitsave::takePoint(attr, "Target");
    m_arrivalDistance = unitsave::takeFloat(attr, "ArrivalDistance", 5.0f);
    // A record without this entry loads as queued, and so leaves the marker flag alone.
    m_queued = unitsave::takeBool(attr, "Queued", true);
    // The place it had taken is not kept by a save: the start takes one again.
    m_reserved = false;
    return true;
}

int AICMoveToEx::onEvent(int event)
{
    // With the variable on, each event is answered here: the order is accepted, but no place is
    // reserved and no step planned.
    if (artillerycvars::d_noMoveArtillery->getBool()) return CmdResultRunning;
    TLArtilleryUnit* gun = getTypedUnit();
    if (!gun) return event == CmdEventStarted ? CmdResultDone : CmdResultRunning;
    TLBaseUnit::UnitSelection* marker = gun->getSelection();
    if (event == CmdEventAdded) {
        if (marker && !m_queued) {
            marker->placeFlag(m_target);
            const TLBaseSquad* squad = gun->getSquad();
            // Only a selected first gun of the squad shows a path, so a battery does not set one
            // for each gun. This route is for display; AICMoveByPath asks for its own when it
            // starts.
            if (gun->hasFlag(UF_SELECTED) && squad && squad->getUnit(0) == gun) {
                const std::vector<Vector3> route = routeFor(*gun, m_target);
                if (!route.empty()) marker->setPath(route);
            }
        }
        return CmdResultRunning;
    }
    if (event == CmdEventRemoving) {
        // The straight drive sets the speed and does not reset it, so without this line the gun
        // would keep its speed after the move.
        gun->setSpeed(0.0f);
        // Frees only a place this command has taken. The target must still be the reserved one, so
        // nothing may change it between the start and the removal.
        if (m_reserved)
            if (TLUnitManager* manager = TLUnitManager::getInstance()) manager->reservePlace(m_target, false, kPlaceRadius);
        m_reserved = false;
        gun->setFlag(UF_ALIGN_INTERPOLATED, false);
        if (marker) marker->hideFlag();
        return CmdResultRunning;
    }
    if (event != CmdEventStarted) return CmdResultRunning;

    AbstractCmdQueue* steps = getQueue(true);
    steps->clear(false, false);
    if (gun->hasFlag(TLArtilleryUnit::auHowitzer)) return CmdResultDone;
    const bool machineGun = gun->hasFlag(TLArtilleryUnit::auMachineGun);
    const bool moving = gun->hasFlag(TLArtilleryUnit::auMoving);
    // Less than 100 away, for example 80 with 6400 against 10000. A machine gun at rest turns, a
    // walking one lies down, and both stop there; other guns go on below and plan the walk as
    // well.
    if ((m_target - gun->getPosition()).squaredLength() < kCloseTargetSq) {
        if (!moving) {
            steps->addCommand(new AICRotateAtPlace(m_target));
        } else if (machineGun) {
            gun->queueAnimation(steps, AnimationType::stand_to_lie);
            gun->queueFlags(steps, TLArtilleryUnit::auMoving, false, true);
        }
        if (machineGun) return CmdResultRunning;
    }
    if (TLUnitManager* manager = TLUnitManager::getInstance()) {
        const Vector3 free = manager->findFreePlace(gun, m_target, kPlaceStep, true);
        // A zero point means that no free place was found; the ordered point is then kept. The
        // reservation has to come after this choice.
        if (!isZeroPoint(free)) m_target = free;
        manager->reservePlace(m_target, true, kPlaceRadius);
        m_reserved = true;
    }
    const bool mortar = gun->hasFlag(TLArtilleryUnit::auMortar);
    const bool lyingMount = gun->isLyingMachineGun();
    // A gun still walking from an earlier move is already up, so it goes straight on to the new
    // route.
    if (!moving) {
        gun->queueCrewStance(steps, UnitState::STAND);
        // The stances mirror those after the walk: a mortar neither rises nor lies down itself,
        // and a lying machine gun has no change between staying and walking.
        if (!mortar && gun->getUnitState() != UnitState::STAND) gun->queueAnimation(steps, AnimationType::lie_to_stand);
        if (!lyingMount) gun->queueAnimation(steps, AnimationType::stay_to_walk);
    }
    // Set by a queued step, so it holds only once the gun is up. A move removed during the walk
    // leaves it set, and the next start then skips standing up.
    gun->queueFlags(steps, TLArtilleryUnit::auMoving, true, true);
    // The block ends as soon as one of its parts does: the route is walked, or the gun is near
    // enough to the target. That also stops the walking animation.
    auto* walk = new CommandBlockOR;
    walk->addCommand(new AICMoveByPath(m_target, m_arrivalDistance));
    walk->addCommand(new CmdCallFunction0<AICMoveToEx>(&AICMoveToEx::isArrived, this));
    walk->addCommand(new AICPlayAnimationKF(AnimationType::walk, true, true));
    steps->addCommand(walk);
    gun->queueFlags(steps, TLArtilleryUnit::auMoving, false, true);
    if (!lyingMount) gun->queueAnimation(steps, AnimationType::walk_to_stay);
    if (!mortar) gun->queueAnimation(steps, AnimationType::stand_to_lie);
    gun->queueCrewStance(steps, UnitState::LYING);
    // Set at once rather than queued; the removal clears it.
    gun->setFlag(UF_ALIGN_INTERPOLATED, true);
    return CmdResultRunning;
}

// ---- AICMoveByPath ----

AICMoveByPath::AICMoveByPath(const Vector3& target, float arrivalDistance)
    : m_routeLine(nullptr, &dropRouteLine), m_target(target), m_arrivalDistance(arrivalDistance)
{
    m_route.reserve(1000);
}

AICMoveByPath::~AICMoveByPath() = default;

void AICMoveByPath::savedFields(unitsave::Fields& f) { f("Target", m_target)("ArrivalDistance", m_arrivalDistance).dropSteps(); }

// Unlike the commands above, it does not drop its steps, so a loaded drive goes on where it was.
void AICMoveStraight::savedFields(unitsave::Fields& f)
{
    AICJustMove::savedFields(f);
    f("Target", m_target);
}

int AICMoveByPath::onEvent(int event)
{
    TLArtilleryUnit* gun = getTypedUnit();
    if (!gun) return event == CmdEventStarted ? CmdResultDone : CmdResultRunning;
    if (event == CmdEventRemoving) {
        if (TLBaseUnit::UnitSelection* marker = gun->getSelection()) marker->hideFlag();
        return CmdResultRunning;
    }
    if (event != CmdEventStarted) return CmdResultRunning;
    m_route = routeFor(*gun, m_target);
    // Without a route no legs are queued, and the next update ends the command.
    if (m_route.empty()) return CmdResultRunning;
    AbstractCmdQueue* legs = getQueue(true);
    for (size_t i = 0; i < m_route.size(); ++i) {
        Vector3 point = m_route[i];
        // AICMoveTo measures the distance with its height, so a route point hanging 30 above the
        // ground could not come within a radius of 25 and the gun would never pass it.
        point.y = groundUnder(point, 0x8027, 10000.0f);
        // A route of three points gets the radii 25, 25 and the arrival distance: corners are cut,
        // but the end is met closely.
        legs->addCommand(new AICMoveTo(point, i + 1 == m_route.size() ? m_arrivalDistance : kLegRadius));
    }
    if (TLBaseUnit::UnitSelection* marker = gun->getSelection()) marker->setPath(m_route);
    return CmdResultRunning;
}

void AICMoveByPath::drawRoute()
{
    TLArtilleryUnit* gun = getTypedUnit();
    CSceneManager* scene = unitenv::sceneManager();
    if (!gun || !scene) return;
    std::vector<Vector3> points{gun->getPosition()};
    if (AbstractCmdQueue* legs = getQueue(false))
        for (AbstractCommand* leg : legs->commands)
            if (const auto* move = dynamic_cast<const AICMoveTo*>(leg)) points.push_back(move->getTarget());
    Vector3 end = m_target;
    // Raised by 5 so that the ground does not hide the end of the line.
    end.y = groundUnder(end, Physics::kGroundMask, 30.0f) + 5.0f;
    points.push_back(end);
    // The line is made once and afterwards only given new points. The scene draws it through a
    // plain pointer while the command owns it.
    if (!m_routeLine) {
        m_routeLine.reset(new CPolyLineRenderObject(scene, &points));
        m_routeLine->setOutlineColour(kRouteColour);
        scene->addRenderObject(kRouteMarkerList, m_routeLine.get());
    } else {
        m_routeLine->setPoints(&points);
    }
}

int AICMoveByPath::update()
{
    PROFILE_SCOPE("artillery AICMoveByPath::update");
    if (unitenv::isDebugView() && queue && queue->getCurrentCommand() == this) drawRoute();
    AbstractCmdQueue* legs = getQueue(false);
    return !legs || !legs->update();
}

// ---- AICMoveTo ----

void AICMoveTo::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    unitsave::dropSteps(attr);
    unitsave::putPoint(attr, "Target", m_target);
    unitsave::putFloat(attr, "ArrivalRadius", m_arrivalRadius);
}

bool AICMoveTo::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_target = unitsave::takePoint(attr, "Target");
    m_arrivalRadius = unitsave::takeFloat(attr, "ArrivalRadius", 25.0f);
    return true;
}

// The gun turns first and drives afterwards. Neither part of the drive block reports that it is
// done, so the leg ends by the distance test in update().
int AICMoveTo::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    AbstractCmdQueue* steps = getQueue(true);
    steps->addCommand(new AICRotateTo(m_target));
    auto* drive = new CommandBlockOR;
    drive->addCommand(new AICMoveStraight(m_target));
    drive->addCommand(new CmdCallFunction0<AICMoveTo>(&AICMoveTo::waitForever, this));
    steps->addCommand(drive);
    return CmdResultRunning;
}

int AICMoveTo::update()
{
    PROFILE_SCOPE("artillery AICMoveTo::update");
    const TLArtilleryUnit* gun = getTypedUnit();
    // Tested before the steps run, so a gun already inside the radius passes the point without
    // turning to it.
    if (!gun || (m_target - gun->getPosition()).length() < m_arrivalRadius) return 1;
    AbstractCmdQueue* steps = getQueue(false);
    return !steps || !steps->update();
}

// ---- AICMoveStraight ----

int AICMoveStraight::onEvent(int event)
{
    if (event == CmdEventStarted)
        if (TLBaseUnit* gun = getUnit()) gun->setSpeed(gun->getParam(ParamType::Speed));
    return CmdResultRunning;
}

// The steps hold one turn at a time; when it is done a fresh one is queued, which corrects the
// course as the gun moves. The base class then moves the gun, and its result is dropped because
// the enclosing AICMoveTo decides when to stop.
int AICMoveStraight::update()
{
    PROFILE_SCOPE("artillery AICMoveStraight::update");
    AbstractCmdQueue* steps = getQueue(true);
    // Keep turning towards the point while driving.
    if (!steps->update()) steps->addCommand(new AICRotateTo(m_target));
    AICJustMove::update();
    return 0;
}

}  // namespace AIArtilleryCommands
