/** @file PlaneAttacks.cpp Air attacks on planes, soldiers and balloons, and bombing: dive bombing of points and moving units, level bombing, the bomb drop. */
#include "units/air/PlaneCommands.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "core/memory/PtrArray.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "map/TacticHost.h"
#include "units/air/AirHooks.h"
#include "units/air/TLBalloneUnit.h"
#include "units/air/TLPlaneUnitEx.h"
#include "units/commands/CmdCallFunction.h"
#include "units/core/UnitEnv.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"

#include <algorithm>
#include <cmath>

using namespace planeflight;

namespace AIPlaneCommands {

namespace {

// The attacks keep their target's number rather than its pointer and look the unit up here at
// every use, so a unit deleted between two updates is met as null instead of a dangling pointer.
// Number 0, stored when a command was built with a null target, gives null without a lookup.
TLBaseUnit* attackTarget(uint32_t id)
{
    TLUnitManager* manager = TLUnitManager::getInstance();
    return manager && id ? manager->getUnitById(id) : nullptr;
}

/// A target that died, was deleted or went far off the map (back to its base) ends an attack.
bool targetLost(const TLBaseUnit* target) { return !target || target->hasFlag(UF_DEAD) || isOffMap(target->getPosition()); }

// The variable is looked up by name at each call, so the value in force at that moment counts; the
// fallback serves while no such variable is registered.
int intVar(const char* name, int fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getInt() : fallback;
}

float floatVar(const char* name, float fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getFloat() : fallback;
}

// Ends when both commands have finished: the bomb drops use it to hold the dive until the bomb is
// out and the distance is flown, whichever takes longer.
CommandBlock* both(AbstractCommand* a, AbstractCommand* b)
{
    auto* block = new CommandBlockAND;
    block->addCommand(a)->addCommand(b);
    return block;
}

// Ends as soon as either command finishes, which lets a condition or a distance bound an
// open-ended manoeuvre. A condition polled here returns false to keep the block running and true
// to end it.
CommandBlock* first(AbstractCommand* a, AbstractCommand* b)
{
    auto* block = new CommandBlockOR;
    block->addCommand(a)->addCommand(b);
    return block;
}

/// Where a ground unit will be when a plane reaching it now gets there, at the given height.
Vector3 leadPoint(const TLBaseUnit& plane, const TLBaseUnit& target, float speed)
{
    // Straight-line lead: a plane 600 away at speed 300 needs a time of 2, so a target driving at
    // 10 along its own -Z axis is led by 20. The lower bound of 1 on the speed keeps a standing
    // plane from dividing by zero. The target's own height is kept; callers set the flying height
    // themselves.
    const Vector3 t = target.getPosition();
    const float time = (plane.getPosition() - t).length() / std::max(speed, 1.0f);
    const Vector3 velocity = target.getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f)) * target.getSpeed();
    return Vector3(t.x + velocity.x * time, t.y, t.z + velocity.z * time);
}

/// The firing run shared by the attacks on planes and balloons: 500 straight on, wings levelled, guns firing.
AbstractCommand* firingRun(TLBaseUnit* target)
{
    // The 500 flown bounds the run: when that distance is done the block ends and takes the guns
    // with it, whatever the other half is still doing.
    return first(new AICJustFlyDistance(500.0f), both(new AICRollTo(0.0f), new AICFireMachineGun(target)));
}

}  // namespace

// ---- the guns ----

AICFireMachineGun::AICFireMachineGun(TLBaseUnit* target) : m_target(target ? target->getUnikalNumber() : 0) {}

// Start and removal both strip the gun mounts of their commands; only the start then gives each
// one a fire command. Clearing first prevents two fire commands on one mount, and on removal it is
// what silences the guns, since the mounts' command doesn't finish by itself.
int AICFireMachineGun::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (!plane || (event != CmdEventStarted && event != CmdEventRemoving)) return CmdResultRunning;
    SubUnitsFilter filter;
    filter.setFlag(SubUnitsFilter::MATCH_TYPE, true);
    filter.unitType = UnitType::Cannon;
    PtrArray guns;
    plane->findSubUnits(filter, &guns);
    AirWeaponFace* weapons = AirWeaponFace::get();
    for (int i = 0; i < guns.getCount(); ++i) {
        auto* gun = guns.get<TLBaseUnit>(i);
        gun->clearCommands(false);
        if (event == CmdEventStarted && weapons)
            if (AbstractCommand* fire = weapons->makeGunFire()) gun->addCommand(fire);
    }
    return CmdResultRunning;
}

// ---- a plane ----

AICAttackPlane::AICAttackPlane(TLBaseUnit* target) : m_target(target ? target->getUnikalNumber() : 0) {}

TLBaseUnit* AICAttackPlane::target() const { return attackTarget(m_target); }

int AICAttackPlane::onEvent(int event)
{
    if (event == CmdEventStarted && getUnit() && target()) build();
    return CmdResultRunning;
}

// Appends a whole attack: level out, turn until aimed, fire over 500, bring the enemy down. The
// queue isn't cleared, so a rebuild lands behind the steps still waiting.
void AICAttackPlane::build()
{
    TLBaseUnit* enemy = target();
    AbstractCmdQueue* q = getQueue(true);
    if (!enemy) return;
    // Only an approach that doesn't follow a firing run changes height to the enemy's; after a run
    // the plane just levels its wings and nose before turning in again.
    if (!m_firingRun) {
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICDiveClimb(enemy->getPosition().y, true));
    }
    q->addCommand(new AICFlyRollTo(0.0f));
    q->addCommand(new AICFlyPitchTo(0.0f));
    // Cleared so that update doesn't rebuild at every call: the next rebuild has to wait until
    // beginRun has set the flag again.
    m_firingRun = false;
    q->addCommand(first(new CmdCallFunction0<AICAttackPlane>(&AICAttackPlane::isAimed, this), new AICMoveToMoving(enemy)));
    q->addCommand(new CmdCallFunction0<AICAttackPlane>(&AICAttackPlane::beginRun, this));
    q->addCommand(firingRun(enemy));
    q->addCommand(new CmdCallFunction0<AICAttackPlane>(&AICAttackPlane::shootDown, this));
}

// Aimed means two things at once: the enemy lies within 0.01 rad of the plane's heading, and the
// two headings run along one line within 0.1 rad, either way. A tail chase (angle 0.05) and a
// head-on pass (3.10, above 3.04) qualify; a crossing course at 1.57 doesn't, however well the
// nose points at the enemy.
bool AICAttackPlane::isAimed()
{
    TLBaseUnit* plane = getUnit();
    TLBaseUnit* enemy = target();
    if (!plane || !enemy) return false;
    const Frame own = frameOf(*plane);
    const Frame other = frameOf(*enemy);
    if (safeAcos(own.h.dotProduct(flatDirection(own.p, other.p))) >= 0.01f) return false;
    const float dot = own.h.dotProduct(other.h);
    // Exactly parallel or opposite headings, including a product rounded slightly past 1, are
    // settled before the arc cosine is needed.
    if (dot >= 1.0f || dot <= -1.0f) return true;
    const float angle = safeAcos(dot);
    return angle < 0.1f || angle > kPi - 0.1f;
}

bool AICAttackPlane::beginRun()
{
    m_firingRun = true;
    return true;
}

// The kill is decided here and not by the bullets: the enemy loses its commands and gets the fall
// instead. It is flagged dead only when AICDeadFall reaches the ground, so until then targetLost
// still sees a living target and the attack goes on.
bool AICAttackPlane::shootDown()
{
    if (TLBaseUnit* enemy = target()) {
        enemy->clearCommands(false);
        enemy->addCommand(new AICDeadFall);
    }
    return true;
}

int AICAttackPlane::update()
{
    PROFILE_SCOPE("plane AICAttackPlane::update");
    TLBaseUnit* plane = getUnit();
    if (!plane || targetLost(target())) return 1;
    AbstractCmdQueue* q = getQueue(true);
    // With nothing left to run the attacker flies on rather than hang in the air.
    if (!q->update()) flyForward(*plane);
    // Checked after the queue has run, so a run begun in this very update is tested at once
    // against the enemy's present position.
    if (m_firingRun && !isAimed()) build();
    return 0;
}

// ---- a soldier ----

AICAttackSoldier::AICAttackSoldier(TLBaseUnit* target) : m_target(target ? target->getUnikalNumber() : 0) {}

TLBaseUnit* AICAttackSoldier::target() const { return attackTarget(m_target); }

// The programme is queued when the command is added; from then on update re-aims and rebuilds it
// on its countdown.
int AICAttackSoldier::onEvent(int event)
{
    if (event == CmdEventAdded && getUnit()) build();
    return CmdResultRunning;
}

// The aim is the lead point raised by 400 above the soldier. It serves as the point to fly to and
// as the height to hold, so a soldier at height 20 gives an approach at 420. With the plane or the
// target gone the last aim stays.
void AICAttackSoldier::aim()
{
    TLBaseUnit* plane = getUnit();
    TLBaseUnit* soldier = target();
    if (!plane || !soldier) return;
    m_aim = leadPoint(*plane, *soldier, plane->getSpeed());
    m_aim.y += 400.0f;
}

// Opens or closes the window in which update may rebuild the queue. Rebuilding clears the steps in
// progress, so the turns and climbs run with the window closed.
bool AICAttackSoldier::setReplan(bool allowed)
{
    m_replan = allowed;
    return true;
}

bool AICAttackSoldier::setPhase(int phase)
{
    m_phase = phase;
    return true;
}

bool AICAttackSoldier::diveStart()
{
    TLBaseUnit* plane = getUnit();
    return plane && strafeDiveStart(plane->getPosition(), plane->getSpeed(), m_aim);
}

// Kills living units of the soldier's player around him, so the strafing hits a group and not only
// the target. The limit of five counts the units looked at: a dead one among the first five uses
// up a place. It returns true even when nothing can be hit, so that the pull-out which follows
// isn't held up.
bool AICAttackSoldier::strafe()
{
    TLBaseUnit* soldier = target();
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!soldier || !manager) return true;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(soldier->getPlayerId(), false);
    filter.allFlags = UF_VISIBLE;
    filter.setArea(soldier->getPosition(), 100.0f, false);
    PtrArray hit;
    manager->getUnits(filter, &hit);
    for (int i = 0; i < hit.getCount() && i < 5; ++i) {
        auto* unit = hit.get<TLBaseUnit>(i);
        if (!unit->hasFlag(UF_DEAD)) unit->kill(false);
    }
    return true;
}

// Rebuilds everything from the current phase on. In phase 0 that is the run-up: height, turning
// away, gaining 1000 of distance, turning back. From phase 1 only the final approach and the dive
// are queued, so a late re-aim corrects the line without flying the run-up again.
void AICAttackSoldier::build()
{
    AbstractCmdQueue* q = getQueue(true);
    q->clear(false, false);
    using Replan = CmdCallFunction1<AICAttackSoldier, bool>;
    using Phase = CmdCallFunction1<AICAttackSoldier, int>;
    auto replan = [this](bool on) { return new Replan(&AICAttackSoldier::setReplan, this, on); };
    auto phase = [this](int n) { return new Phase(&AICAttackSoldier::setPhase, this, n); };
    if (m_phase == 0) {
        q->addCommand(replan(false));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICDiveClimb(m_aim.y, true));
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(replan(true));
        // A short straight stretch with the window open: long enough for an update to take in the
        // soldier's new position before the next turn is committed to.
        q->addCommand(new AICJustFlyDistance(10.0f));
        q->addCommand(replan(false));
        q->addCommand(new AICFlatRotateFromPoint(m_aim, 1.5f));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(replan(true));
        q->addCommand(new AICJustFlyDistance(10.0f));
        q->addCommand(replan(false));
        q->addCommand(new AICFlyAtDistanceToRotate(m_aim, 1000.0f));
        q->addCommand(new AICFlatRotateToPoint(m_aim));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(phase(1));
    }
    q->addCommand(replan(true));
    q->addCommand(first(new CmdCallFunction0<AICAttackSoldier>(&AICAttackSoldier::diveStart, this), new AICFlyStraight(m_aim)));
    q->addCommand(replan(false));
    // Phase 2 ends re-aiming for good, since update rebuilds only below it; from here the dive,
    // the strafing and the climb run through undisturbed.
    q->addCommand(phase(2));
    q->addCommand(new AICFlyPitchTo(-0.5f));
    // The guns fire while the nose steepens from -0.5 to -0.9; reaching that pitch ends the block
    // and so the firing.
    q->addCommand(first(new AICFireMachineGun(target()), new AICFlyPitchTo(-0.9f)));
    q->addCommand(new CmdCallFunction0<AICAttackSoldier>(&AICAttackSoldier::strafe, this));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(new AICJustFlyDistance(30.0f));
    q->addCommand(new AICDiveClimb(m_aim.y, true));
}

int AICAttackSoldier::update()
{
    PROFILE_SCOPE("plane AICAttackSoldier::update");
    if (!getUnit() || targetLost(target())) return 1;
    // When the countdown runs out with the window closed it is set to 1, so the test repeats at
    // each update until the window opens. Then the plane re-aims, and waits 200 updates in the
    // run-up but only 30 on the final approach, where a moving soldier matters more. This comes
    // before the queue runs, so no step is cleared while it executes.
    if (m_phase < 2 && --m_countdown <= 0) {
        if (!m_replan) {
            m_countdown = 1;
        } else {
            m_countdown = m_phase == 0 ? 200 : 30;
            aim();
            build();
        }
    }
    return getQueue(true)->update() ? 0 : 1;
}

// ---- a balloon ----

AICAttackBallone::AICAttackBallone(TLBaseUnit* target) : m_target(target ? target->getUnikalNumber() : 0) {}

TLBaseUnit* AICAttackBallone::target() const { return attackTarget(m_target); }

// The balloon's position is read once, at the start, and the whole programme is laid out around
// it. The plane's height is read before the first step changes it, for the climb at the end: with
// the balloon at 300 and the plane at 800 the run is flown at 430 and the plane then goes back to
// 800.
int AICAttackBallone::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    TLBaseUnit* balloon = target();
    if (event != CmdEventStarted || !plane || !balloon) return CmdResultRunning;
    m_point = balloon->getPosition();
    const float cruise = plane->getPosition().y;
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICFlyRollTo(0.0f));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(new AICDiveClimb(m_point.y + 130.0f, true));
    q->addCommand(new AICFlatRotateFromPoint(m_point, 1.5f));
    q->addCommand(new AICFlyAtDistanceToRotate(m_point, 1500.0f));
    q->addCommand(new AICFlyRollTo(0.0f));
    q->addCommand(new AICFlatRotateToPoint(m_point));
    q->addCommand(new AICFlyRollTo(0.0f));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(firingRun(balloon));
    q->addCommand(new CmdCallFunction0<AICAttackBallone>(&AICAttackBallone::killBalloon, this));
    q->addCommand(new AICDiveClimb(cruise, true));
    return CmdResultRunning;
}

bool AICAttackBallone::killBalloon()
{
    if (TLBaseUnit* balloon = target()) balloon->kill(false);
    return true;
}

int AICAttackBallone::update()
{
    PROFILE_SCOPE("plane AICAttackBallone::update");
    TLBaseUnit* balloon = target();
    // The order matters: targetLost rejects a null balloon before its flag is read. A balloon that
    // has landed ends the attack even though it still lives.
    if (!getUnit() || targetLost(balloon) || balloon->hasFlag(TLBalloneUnit::kLanded)) return 1;
    // A balloon that outlived the whole programme (its kill refused) is left alone, not circled for ever.
    return getQueue(true)->update() ? 0 : 1;
}

// ---- bombs ----

int AICDropBomb::onEvent(int event)
{
    // A drop of no bombs finishes on being added; otherwise update would release one before it
    // counts.
    if (event == CmdEventAdded && m_left <= 0) return CmdResultDone;
    return CmdResultRunning;
}

int AICDropBomb::update()
{
    PROFILE_SCOPE("plane AICDropBomb::update");
    TLBaseUnit* plane = getUnit();
    if (!plane) return 1;
    // One bomb falls each time the countdown runs out. With an interval of 7 the next falls on the
    // seventh update after the last, so seven bombs span 42 updates.
    if (--m_countdown > 0) return 0;
    m_countdown = m_interval;
    auto* own = dynamic_cast<TLPlaneUnitEx*>(plane);
    std::string weapon = own ? own->getDescriptionText("WeaponParams") : "";
    if (weapon.empty()) weapon = "DefAirBomb";
    AirWeaponFace* weapons = AirWeaponFace::get();
    // The plane's own weapon must be a bomb row; an unknown row or a machine gun is logged and
    // replaced by the default bomb, so a bad description still drops something.
    if (weapons && !weapons->isBomb(weapon)) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "AIPlaneCommands::AICDropBomb::update" << " not find bomb or machine gun " << weapon;
        OCC::LogStream::endl(log);
        weapon = "DefAirBomb";
    }
    const Frame fr = frameOf(*plane);
    const float spread = floatVar("ai_tlPlaneBombsDispAngle", 0.04f);
    // Maps the random number onto plus or minus the spread: 0.75 with 0.04 gives a yaw of 0.02
    // rad, which at speed 300 is about 6 sideways.
    const float yaw = RandomTable::nextFloat() * 2.0f * spread - spread;
    AirShot shot;
    shot.shooter = plane;
    shot.playerId = plane->getPlayerId();
    shot.weapon = weapon;
    shot.start = fr.p - Vector3(0.0f, 50.0f, 0.0f);
    shot.direction = fr.f;
    // The bomb inherits the plane's speed, turned by the scatter. For a standing plane this is
    // zero, which fireShot takes as not given, so the weapon's own velocity applies.
    shot.velocity = MakeQuaternionFromAngleAxis(yaw, Vector3(0.0f, 1.0f, 0.0f)).rotate(fr.f) * plane->getSpeed();
    if (weapons) weapons->fireShot(shot);
    // The bomb is counted whether or not the shot was made, so a refused shot can't keep the
    // command alive.
    return --m_left <= 0 ? 1 : 0;
}

// ---- dive bombing ----

int AICDiveBombing::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (event != CmdEventAdded || !plane) return CmdResultRunning;
    const float altitude = plane->getPosition().y;
    // The point's height becomes the approach height, not the ground's: a plane at 300 climbs to
    // 500, attacks from there and at the end returns to the 300 saved above.
    m_point.y = std::max(500.0f, altitude);
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(new AICDiveClimb(m_point.y, true));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(new AICFlatRotateFromPoint(m_point, 1.5f));
    q->addCommand(new AICFlyRollTo(0.0f));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(new AICFlyAtDistanceToRotate(m_point, 1000.0f));
    q->addCommand(new AICFlyRollTo(0.0f));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(new AICFlatRotateToPoint(m_point));
    q->addCommand(new AICFlyRollTo(0.0f));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(first(new CmdCallFunction0<AICDiveBombing>(&AICDiveBombing::diveStart, this), new AICFlyStraight(m_point)));
    q->addCommand(new AICFlyPitchTo(-1.0f));
    q->addCommand(both(new AICDropBomb(1, 10), new AICJustFlyDistance(50.0f)));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(new AICJustFlyDistance(30.0f));
    q->addCommand(new AICDiveClimb(altitude, true));
    return CmdResultRunning;
}

bool AICDiveBombing::diveStart()
{
    TLBaseUnit* plane = getUnit();
    return plane && diveBombStart(plane->getPosition(), plane->getSpeed(), m_point);
}

AICDiveBombingMoving::AICDiveBombingMoving(TLBaseUnit* target)
    : AICDiveBombing(Vector3::ZERO), m_target(target ? target->getUnikalNumber() : 0)
{
}

TLBaseUnit* AICDiveBombingMoving::target() const { return attackTarget(m_target); }

// Replaces the base's handler without calling it, so the programme for a fixed point is never
// queued; the point handed to the base is only a placeholder until aim fills it.
int AICDiveBombingMoving::onEvent(int event)
{
    if (event == CmdEventStarted && getUnit() && target()) {
        aim();
        build();
    }
    return CmdResultRunning;
}

void AICDiveBombingMoving::aim()
{
    TLBaseUnit* plane = getUnit();
    TLBaseUnit* unit = target();
    if (!plane || !unit) return;
    // The lead time divides by the speed. A standing plane 900 away would lead its target by a
    // time of 900; at 300 it is 3.
    if (plane->getSpeed() < 1.0f) plane->setSpeed(300.0f);
    m_point = leadPoint(*plane, *unit, plane->getSpeed());
    m_point.y = 700.0f;
}

bool AICDiveBombingMoving::setReplan(bool allowed)
{
    m_replan = allowed;
    return true;
}

bool AICDiveBombingMoving::setPhase(int phase)
{
    m_phase = phase;
    return true;
}

void AICDiveBombingMoving::build()
{
    TLBaseUnit* plane = getUnit();
    if (!plane) return;
    AbstractCmdQueue* q = getQueue(true);
    q->clear(false, false);
    // Read anew at each rebuild, so the last climb returns to the height the plane had at the
    // latest one.
    const float altitude = plane->getPosition().y;
    using Replan = CmdCallFunction1<AICDiveBombingMoving, bool>;
    using Phase = CmdCallFunction1<AICDiveBombingMoving, int>;
    auto replan = [this](bool on) { return new Replan(&AICDiveBombingMoving::setReplan, this, on); };
    auto phase = [this](int n) { return new Phase(&AICDiveBombingMoving::setPhase, this, n); };
    if (m_phase == 0) {
        m_point.y = std::max(700.0f, altitude);
        q->addCommand(replan(false));
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICDiveClimb(m_point.y, true));
        q->addCommand(replan(true));
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICJustFlyDistance(10.0f));
        q->addCommand(replan(false));
        q->addCommand(new AICFlatRotateFromPoint(m_point, 1.5f));
        q->addCommand(new AICFlyAtDistanceToRotate(m_point, 1500.0f));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlatRotateToPoint(m_point));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(phase(1));
    }
    q->addCommand(replan(true));
    q->addCommand(first(new CmdCallFunction0<AICDiveBombing>(&AICDiveBombing::diveStart, this), new AICFlyStraight(m_point)));
    // Entering phase 2 alone stops the rebuilding here; a rebuild during the dive would clear the
    // drop from the queue.
    q->addCommand(phase(2));
    q->addCommand(new AICFlyPitchTo(-1.0f));
    q->addCommand(both(new AICDropBomb(1, 10), new AICJustFlyDistance(100.0f)));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(new AICJustFlyDistance(30.0f));
    q->addCommand(new AICDiveClimb(altitude, true));
}

int AICDiveBombingMoving::update()
{
    PROFILE_SCOPE("plane AICDiveBombingMoving::update");
    if (!getUnit() || targetLost(target())) return 1;
    // The same countdown as in the attack on a soldier, but with 100 updates between re-aims in
    // the run-up.
    if (m_phase < 2 && --m_countdown <= 0) {
        if (!m_replan) {
            m_countdown = 1;
        } else {
            m_countdown = m_phase == 0 ? 100 : 30;
            aim();
            build();
        }
    }
    return getQueue(true)->update() ? 0 : 1;
}

// ---- level bombing ----

int AICLevelBombing::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (!plane) return CmdResultRunning;
    // Removal takes the support area off the player's list, whether the run was completed or cut
    // short.
    if (event == CmdEventRemoving) {
        if (TacticHost* host = TacticHost::get())
            if (TacticPlayerFace* player = host->getPlayer(plane->getPlayerId())) player->removeSupportArea(m_aim);
        return CmdResultRunning;
    }
    if (event != CmdEventStarted) return CmdResultRunning;
    // Precision is a percentage that shrinks the scatter: 80 leaves 0.2, so each axis moves by at
    // most 20. With draws of 0.5 and 0.7 the x shift is 0.2 * 100 * 0.5 = 10, positive because 0.7
    // lies above one half.
    const float e = 1.0f - 0.01f * plane->getParam(ParamType::Precision);
    const float r1 = RandomTable::nextFloat(), r2 = RandomTable::nextFloat();
    const float r3 = RandomTable::nextFloat(), r4 = RandomTable::nextFloat();
    auto sign = [](float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); };
    m_aim = m_called;
    m_aim.x += e * 100.0f * r1 * sign(r2 - 0.5f);
    m_aim.z += e * 100.0f * r3 * sign(r4 - 0.5f);
    // The approach point takes the plane's own height to keep the flight level, while m_aim keeps
    // the called height for the impact test.
    m_approach = Vector3(m_aim.x, plane->getPosition().y, m_aim.z);
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICFlatRotateToPoint(m_approach));
    q->addCommand(new AICFlyRollTo(0.0f));
    const float release = floatVar("ai_tlPlaneBombsDistBeforeDrop", 240.0f);
    q->addCommand(first(new CmdCallFunction1<AICLevelBombing, float>(&AICLevelBombing::releaseDistance, this, release),
                        new AICFlyStraight(m_approach)));
    // The plane flies on while the bombs fall one after another, which spreads them along its
    // course; the last bomb ends the block.
    q->addCommand(first(new AICDropBomb(intVar("ai_tlPlaneBombsCount", 7), intVar("ai_tlPlaneBombsDelay", 7)), new AICJustMove));
    q->addCommand(new AICJustFlyDistance(floatVar("ai_tlPlaneBombsDistAfterDrop", 5000.0f)));
    q->addCommand(new AICDiveClimb(2000.0f, false));
    return CmdResultRunning;
}

// Polled on the approach: true once a bomb released now would land closer to the aim than the
// given distance. With 240, an impact 200 short passes (40000 against 57600). Without a plane it
// answers true so that the block doesn't wait.
bool AICLevelBombing::releaseDistance(float distance)
{
    TLBaseUnit* plane = getUnit();
    if (!plane) return true;
    const Frame fr = frameOf(*plane);
    const Vector3 impact = impactPoint(fr.p, fr.f, plane->getSpeed(), m_aim.y);
    return (impact - m_aim).squaredLength() < distance * distance;
}

}  // namespace AIPlaneCommands
