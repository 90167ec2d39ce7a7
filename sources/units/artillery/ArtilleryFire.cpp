/** @file ArtilleryFire.cpp The field gun's fire command, its turn on the spot and its idle command. */
#include "units/artillery/ArtilleryCommands.h"

#include "core/attr/OIPAttribute.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "render/device/MovableNode.h"
#include "units/artillery/ArtilleryCVars.h"
#include "units/artillery/TLArtilleryUnit.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/SavedFields.h"
#include "units/core/TLTarget.h"
#include "units/squads/TLBaseSquad.h"

#include <cmath>
#include <set>
#include <string>

namespace AIArtilleryCommands {

namespace {

// Radians per update, a little over half a degree.
constexpr float kFineAimStep = 0.01f;

// Goes down the whole tree of parts, so the crew and the mounts play at the same pace as the gun.
void setAnimationSpeedAll(TLBaseUnit& unit, float factor)
{
    unit.setAnimationSpeed(factor);
    for (TLBaseUnit* part : unit.getSubUnits()) setAnimationSpeedAll(*part, factor);
}

// Depth first, parents before their parts. The unit passed in is not tested itself, and a mount
// fixed below another mount is found too.
void collectMounts(TLBaseUnit& unit, std::vector<TLBaseUnit*>& out)
{
    for (TLBaseUnit* part : unit.getSubUnits()) {
        if (part->getUnitType() == UnitType::Cannon) out.push_back(part);
        collectMounts(*part, out);
    }
}

/// Where a unit stands in the world (a crew member stands relative to his gun).
Vector3 worldPosition(const TLBaseUnit& unit)
{
    return unit.getParent() ? unit.getSceneNode()->getWorldPosition() : unit.getPosition();
}

/// The flat angle from the gun's facing to the point: positive to the left (about +y).
float flatAngleTo(const TLBaseUnit& gun, const Vector3& point)
{
    // A unit faces along its own -z axis. The heights are dropped next, so a target on a hill does
    // not disturb the angle.
    Vector3 forward = gun.getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
    Vector3 to = point - gun.getPosition();
    forward.y = to.y = 0.0f;
    // A point straight above or below the gun has no flat direction; it counts as faced, and no
    // zero vector gets normalised.
    if (to.squaredLength() < 1e-6f || forward.squaredLength() < 1e-6f) return 0.0f;
    forward.normalize();
    to.normalize();
    // Facing (0,0,-1) with the point towards (-1,0,0), the cross product has y = 1 and the dot
    // product is 0, which gives +90 degrees: a turn to the left.
    return std::atan2(forward.crossProduct(to).y, forward.dotProduct(to));
}

}  // namespace

// ---- AICFire ----

AICFire::AICFire(const Vector3& point, int shots) : m_targetPoint(point), m_shotsWanted(shots) {}

AICFire::AICFire(TLBaseUnit* unit, int shots) : m_targetPoint(unit ? worldPosition(*unit) : Vector3::ZERO), m_shotsWanted(shots)
{
    m_targetUnit.set(unit);
    // Stays true after the unit has gone, which is how a lost target is told from a fire at a bare
    // point.
    m_hadTarget = unit != nullptr;
}

void AICFire::savedFields(unitsave::Fields& f)
{
    // A crew member has no record of his own in a save: his gun is named, and the loaded fire takes its crew again.
    uint32_t target = m_targetUnit.rootNumber();
    f.unit("TargetUnit", target);
    // While saving, the kept number must not be replaced: it would swap the crew member under fire
    // for his gun in the running fight.
    if (f.pass() != unitsave::Fields::Save) m_targetUnit.setNumber(target);
    f("TargetPoint", m_targetPoint)("HadTarget", m_hadTarget)("Finished", m_finished);
    // The alternate targets are not written; the start event collects them anew from the target.
    f("ShotsFired", m_shotsFired)("ShotsWanted", m_shotsWanted).dropSteps();
}

// Appends to the text already in the string, without clearing it.
void AICFire::getFullType(std::string& out) const
{
    out += getType();
    if (m_hadTarget) {
        out += ", trgID:" + std::to_string(m_targetUnit.number());
    } else {
        out += ", trgPos:" + std::to_string(m_targetPoint.x) + " " + std::to_string(m_targetPoint.y) + " " +
               std::to_string(m_targetPoint.z);
    }
}

int AICFire::onEvent(int event)
{
    TLArtilleryUnit* gun = getTypedUnit();
    if (event == CmdEventAdded) {
        // A queue clear that keeps the current command spares a fire in progress.
        keepWhenCurrent = true;
        return CmdResultRunning;
    }
    // The counterpart of the start: the attack flags and the squad's target are taken back here,
    // so each flag the start sets needs its reset in this branch.
    if (event == CmdEventRemoving) {
        if (gun) {
            gun->setFlag(UF_IN_ATTACK, false);
            if (TLBaseSquad* squad = gun->getSquad()) {
                squad->setFlag(UF_IN_ATTACK | UF_ROOT_ONLY, false);
                squad->setTargetSquad(nullptr, false);
            }
        }
        return CmdResultRunning;
    }
    // Only the start goes past this line. Without a gun the command is done, whatever the event.
    if (event != CmdEventStarted || !gun) return gun ? CmdResultRunning : CmdResultDone;
    if (gun->hasFlag(TLArtilleryUnit::auDie)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "dead gun try fire !!";
        OCC::LogStream::endl(log);
        return CmdResultDone;
    }
    TLBaseUnit* target = m_targetUnit.get();
    // A unit deleted between the order and the start ends the fire; its last known point is not
    // shelled instead.
    if (m_hadTarget && !target) return CmdResultDone;
    m_alternateTargets.clear();
    if (target && target->getUnitType() == UnitType::ArtilleryUnit) {
        // A gun is fought through its crew.
        std::vector<TLBaseUnit*> crew;
        for (TLBaseUnit* part : target->getSubUnits())
            if (part->getUnitType() == UnitType::soldier && !part->isDead()) crew.push_back(part);
        if (crew.empty()) return CmdResultDone;
        target = crew.front();
        // Takes the first man out by moving the last one into his place. With a crew of A, B, C, D
        // the target is A and the alternates are D, B, C; as update() removes them the same way,
        // the order of fire is A, D, C, B.
        crew.front() = crew.back();
        crew.pop_back();
        for (TLBaseUnit* member : crew) m_alternateTargets.emplace_back(member);
        m_targetUnit.set(target);
        m_targetInParentSpace = true;
    } else if (target) {
        // For any other target the living members of its squad are the alternates, so the fire can
        // pass on to them.
        if (const TLBaseSquad* squad = target->getSquad())
            for (int i = 0; i < squad->getUnitCount(); ++i)
                if (squad->getUnit(i) != target && !squad->getUnit(i)->isDead()) m_alternateTargets.emplace_back(squad->getUnit(i));
    }
    gun->setFlag(UF_IN_ATTACK, true);
    TLBaseSquad* squad = gun->getSquad();
    // The squad alone: the other guns of a battery stay free to take their own targets.
    if (squad) squad->setFlag(UF_IN_ATTACK | UF_ROOT_ONLY, true);
    if (target) {
        // A unit beyond the maximum range is refused at the start for each kind of gun, mortars
        // and howitzers included. A bare point is not tested until update().
        if ((worldPosition(*target) - gun->getPosition()).length() > gun->getParam(ParamType::FireRange)) return CmdResultDone;
        // Goes through the root unit, because a crew member's squad is found by way of his gun.
        TLBaseSquad* targetSquad = target->getRootUnit()->getSquad();
        if (squad) squad->setTargetSquad(targetSquad, squad->hasFlag(UF_TARGET_BY_ORDER));
    }
    return CmdResultRunning;
}

// The finding travels through m_finished, which update() returns; the true result merely tells the
// call step that it is done.
bool AICFire::noteTargetDeath()
{
    if (m_hadTarget) {
        const TLBaseUnit* target = m_targetUnit.get();
        if (!target || target->isDead()) m_finished = true;
    }
    return true;
}

// Runs as a step before the machine gun's shooting animation and repeats until it returns true.
// For an angle of 0.034 it turns 0.01 three times and then the remaining 0.004, so it ends exactly
// on the target without swinging past it.
bool AICFire::fineAim()
{
    TLArtilleryUnit* gun = getTypedUnit();
    if (!gun) return true;
    const float angle = flatAngleTo(*gun, m_targetPoint);
    const bool last = std::fabs(angle) <= kFineAimStep;
    Quaternion turn;
    turn.fromAngleAxis(last ? angle : (angle > 0.0f ? kFineAimStep : -kFineAimStep), Vector3::UNIT_Y);
    gun->rotate(turn);
    return last;
}

// One pass follows a fixed order: replace a dead target, run the steps already queued, test the
// reasons to end, then queue one thing only: a move, a turn or a shot. After a move or a turn all
// tests are made again before the gun shoots.
int AICFire::update()
{
    TLArtilleryUnit* gun = getTypedUnit();
    if (!gun) return 1;
    TLBaseUnit* target = nullptr;
    if (m_hadTarget) {
        target = m_targetUnit.get();
        // Alternates may have died or been deleted since the start, so the loop goes on until it
        // meets a living one or the list is empty.
        while ((!target || target->isDead()) && !m_alternateTargets.empty()) {
            target = m_alternateTargets.front().get();
            m_targetUnit = m_alternateTargets.front();
            m_alternateTargets.front() = m_alternateTargets.back();
            m_alternateTargets.pop_back();
        }
        if (!target || target->isDead()) return 1;
        // A crew member who has lost his parent has left his gun and no longer stands relative to
        // it.
        if (m_targetInParentSpace && !target->getParent()) m_targetInParentSpace = false;
        // Renewed in each update, so the aim follows a moving unit; a fire at a point keeps the
        // point it was given.
        m_targetPoint = worldPosition(*target);
    }

    if (AbstractCmdQueue* steps = getQueue(false)) {
        steps->update();
        // While a step runs nothing new is queued, so neither the shot count nor QuickFinish can
        // cut a cycle short.
        if (!steps->isEmpty()) return m_finished;
        if (steps->LastCmdExitCode == 1) {
            // A step that failed (a turn the gun cannot make) ends the fire.
            exitCode = 1;
            return 1;
        }
    }
    // Zero wanted shots means no limit. With three wanted, the count reaches 3 when the third
    // cycle is queued, and the fire ends here once that cycle's steps have run out.
    if ((m_shotsWanted != 0 && m_shotsFired >= m_shotsWanted) || QuickFinish) return 1;

    const float distance = (m_targetPoint - gun->getPosition()).length();
    const float minimum = gun->getParam(ParamType::FireRangeMin);
    const int state = gun->getUnitState();
    // Mortars and howitzers skip the tests for line of fire and sight, so they can shoot over
    // obstacles.
    if (gun->hasFlag(TLArtilleryUnit::auMortar | TLArtilleryUnit::auHowitzer)) {
        if (distance < minimum) return 1;
    } else if (state != UnitState::TRENCH) {
        // A gun in a trench skips these tests and the turn further down. A soldier in a house or a
        // trench counts as seen, since a sight test could fail on his cover and send the gun off
        // to look for him.
        const bool inCover = target && target->getUnitType() == UnitType::soldier &&
                             (target->getUnitState() == UnitState::HOUSE || target->getUnitState() == UnitState::TRENCH);
        if (gun->isLineOfFireBlocked(m_targetPoint)) return 1;
        const bool visible = !target || inCover || gun->isVisibleToMe(target, m_targetPoint, 30.0f);
        const float range = gun->getParam(ParamType::FireRange);
        if (distance < minimum || distance > range) return 1;
        if (!visible) {
            // A gun told to hold its position waits instead, and tests again in the next update.
            if (gun->hasFlag(UF_HOLD_POSITION)) return 0;
            // Out of sight: the crew moves the gun to somewhere near the target to see it.
            const float x = RandomTable::range(-200.0f, 200.0f);
            const float z = RandomTable::range(-200.0f, 200.0f);
            // With a range of 1000 the gun stops 600 to 900 from a spot up to 200 off the target
            // on each axis. Each draw has its own statement because C++ leaves the order of
            // evaluating a call's arguments open.
            const float arrival = RandomTable::range(0.6f, 0.9f) * range;
            getQueue(true)->addCommand(new AICMoveToEx(m_targetPoint + Vector3(x, 0.0f, z), arrival, false));
            return 0;
        }
    }
    if (!gun->isFacing(m_targetPoint) && state != UnitState::TRENCH) {
        // When the turn is over the steps are empty and the facing is tested again; a turn that
        // failed is caught above by its exit code.
        getQueue(true)->addCommand(new AICRotateAtPlace(m_targetPoint));
        return m_finished;
    }

    std::vector<TLBaseUnit*> mounts;
    // The mounts must have their aim point before the animation is queued, because they fire at a
    // frame within it.
    collectMounts(*gun, mounts);
    for (TLBaseUnit* mount : mounts) {
        TLTarget order;
        order.cursorName.clear();
        order.setPoint(m_targetPoint);
        order.setFlag(TGT_USER_ORDER, true);
        order.setFlag(TGT_TYPE_FLAG_2000, !gun->hasFlag(TLArtilleryUnit::auZeroIn));
        mount->giveOrder(order);
    }
    const TLBaseSquad* squad = gun->getSquad();
    AbstractCmdQueue* steps = getQueue(true);
    if (gun->hasFlag(TLArtilleryUnit::auMachineGun)) {
        // Ammunition belongs to the squad and is tested before each cycle: rounds for a machine
        // gun, shells for the others. A gun without a squad counts as having none.
        if (!squad || !squad->hasRounds()) return 1;
        steps->addCommand(new CmdCallFunction0<AICFire>(&AICFire::fineAim, this));
    } else if (!squad || !squad->hasShells()) {
        return 1;
    }
    gun->queueAnimation(steps, AnimationType::shoot);
    // Queued behind the animation, so the target is looked at after the shot.
    steps->addCommand(new CmdCallFunction0<AICFire>(&AICFire::noteTargetDeath, this));
    // Counts cycles as they are queued, not as the mounts fire.
    ++m_shotsFired;
    return m_finished;
}

// ---- AICRotateAtPlace ----

int AICRotateAtPlace::onEvent(int event)
{
    TLArtilleryUnit* gun = getTypedUnit();
    if (event == CmdEventStarted) {
        if (!gun || gun->isFacing(m_targetPoint)) return CmdResultDone;
        setAnimationSpeedAll(*gun, artillerycvars::d_ArtilleryRotateAnimSpeed->getFloat());
    } else if (event == CmdEventRemoving && gun) {
        // Also reached when the turn is cut short; otherwise gun and crew would play their later
        // animations at the turning speed.
        setAnimationSpeedAll(*gun, 1.0f);
    }
    return CmdResultRunning;
}

void AICRotateAtPlace::savedFields(unitsave::Fields& f) { f("TargetPoint", m_targetPoint)("Turning", m_turning).dropSteps(); }

void AICStayAtPlace::savedFields(unitsave::Fields& f) { f.dropSteps(); }

// Queued behind the deploy animations, so the command is not done until the gun has been set up
// again.
bool AICRotateAtPlace::markDone()
{
    m_done = true;
    return true;
}

int AICRotateAtPlace::update()
{
    PROFILE_SCOPE("artillery AICRotateAtPlace::update");
    TLArtilleryUnit* gun = getTypedUnit();
    if (!gun) return 1;
    // Read again in each update, so a changed variable acts on a turn in progress.
    setAnimationSpeedAll(*gun, artillerycvars::d_ArtilleryRotateAnimSpeed->getFloat());
    AbstractCmdQueue* steps = getQueue(true);
    if (steps->isEmpty()) {
        // The facing is tested only between animations, when the queue is empty: the gun plays one
        // turning animation after another until it faces the point.
        if (gun->isFacing(m_targetPoint)) {
            if (m_turning) gun->addDeployAnimations(steps);
            m_turning = false;
            steps->addCommand(new CmdCallFunction0<AICRotateAtPlace>(&AICRotateAtPlace::markDone, this));
        } else {
            m_turning = true;
            const Vector3 right = gun->getRotation().rotate(Vector3::UNIT_X);
            // The sign of the projection on the gun's right side picks the direction. For an
            // unrotated gun at the origin, a point at (100,0,-50) gives 100 and rotate_plus, one
            // at (-100,0,-50) gives -100 and rotate_minus; a point exactly behind gives 0 and also
            // rotate_minus.
            const int turn = right.dotProduct(m_targetPoint - gun->getPosition()) > 0.0f ? AnimationType::rotate_plus
                                                                                         : AnimationType::rotate_minus;
            if (!AICPlayAnimationKF::canTurn(*gun, turn)) {
                // A model without its turning track would ask to turn for ever: give up once, visibly.
                static std::set<std::string> reported;
                // The insertion succeeds once per description name, so many guns of one kind give
                // a single warning between them.
                if (reported.insert(gun->getDescriptionName()).second) {
                    std::ostream& log = OCC::LogStream::beginEntry("WARNING");
                    log << "AICRotateAtPlace::update: gun \"" << gun->getDescriptionName()
                        << "\" has no turning animation; it cannot turn on the spot";
                    OCC::LogStream::endl(log);
                }
                // AICFire::update() looks for this code and ends the fire, instead of queuing the
                // same turn again.
                exitCode = 1;
                return 1;
            }
            gun->queueAnimation(steps, turn);
        }
    }
    steps->update();
    // The turn carries the crew over uneven ground, so they are set on it again in each update.
    gun->alignCrewToGround();
    // Read after the steps have run, so a markDone() called in this update ends the command at
    // once.
    return m_done;
}

// ---- AICStayAtPlace ----

int AICStayAtPlace::onEvent(int event)
{
    TLArtilleryUnit* gun = getTypedUnit();
    if (!gun) return event == CmdEventStarted ? CmdResultDone : CmdResultRunning;
    if (event == CmdEventStarted) {
        gun->setFlag(UF_NO_TASKS, true);
        if (TLBaseSquad* squad = gun->getSquad()) squad->setFlag(UF_NO_TASKS, true);
        gun->queueAnimation(getQueue(true), AnimationType::stay, true, -1, true);
    } else if (event == CmdEventRemoving) {
        gun->setFlag(UF_NO_TASKS, false);
        if (TLBaseSquad* squad = gun->getSquad()) squad->setFlag(UF_NO_TASKS, false);
    }
    return CmdResultRunning;
}

int AICStayAtPlace::update()
{
    TLArtilleryUnit* gun = getTypedUnit();
    if (!gun || gun->hasFlag(TLArtilleryUnit::auDie)) return 1;
    AbstractCmdQueue* steps = getQueue(false);
    // The queue's update is true while a step is still running, so the idle ends when the
    // animation is gone.
    return !steps || !steps->update();
}

}  // namespace AIArtilleryCommands
