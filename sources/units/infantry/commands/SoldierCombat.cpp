/** @file SoldierCombat.cpp Fire and bursts, single shots, flames, close combat, and the attack that chooses between them. */
#include "units/infantry/commands/SoldierCombat.h"

#include "app/media/MediaCenter.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "map/houses/House.h"
#include "map/houses/HouseManager.h"
#include "render/device/MovableNode.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/SavedFields.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/UnitCommands.h"
#include "units/core/DamageInfo.h"
#include "units/core/RecoilRecord.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitSelection.h"
#include "units/core/UnitShots.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/SoldierWeapon.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/commands/SoldierCommands.h"
#include "units/infantry/commands/SoldierMove.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "world/Landscape.h"

#include <cmath>

namespace AISoldierCommands {

namespace {

// The weapon record belongs to the squad, not to the man, so a man without a squad gives null here
// just as a null man does. Callers test the result before they read it.
const RecoilRecord* weaponOf(const TLBaseUnit* man)
{
    const TLBaseSquad* squad = man ? man->getSquad() : nullptr;
    return squad ? squad->getWeaponParams() : nullptr;
}

// Null counts as not alive, so the result of a lookup by number can be passed straight in without
// a test of its own.
bool isAliveUnit(const TLBaseUnit* unit) { return unit && !unit->hasFlag(UF_DEAD); }

/// Rounds in the squad's pool or in the soldier's clip.
bool hasAmmunition(const TLManUnit& man)
{
    // The clip is asked first, so a man with rounds still in it counts as supplied even when he
    // has no squad or the pool is empty.
    const TLBaseSquad* squad = man.getSquad();
    return man.getRoundsInClip() > 0 || (squad && squad->hasRounds());
}

void playOnce(const std::string& file, const Vector3& where)
{
    // An empty name means there is nothing to play. The handle of the sound is dropped, so it
    // cannot be stopped later, unlike the sound that AICFire keeps for automatic fire.
    if (file.empty()) return;
    if (MediaCenter* media = MediaCenter::getInstance()) media->playSound3D(file, where, false, 1, 1.0f);
}

}  // namespace

// ---- the combat base ----

AICSoldierCombat::AICSoldierCombat(TLBaseUnit* target, const Vector3& point) : m_point(point)
{
    // The target is kept by number and looked up again when needed, because the unit may go while
    // the command still runs. Zero stands for no target.
    m_target = target ? target->getUnikalNumber() : 0;
}

// Can give null although m_target is set, when the number no longer leads to a unit.
// AICFire::update relies on this difference to tell a lost target from fire at a point.
TLBaseUnit* AICSoldierCombat::getTarget() const { return infantry::unitById(m_target); }

void AICSoldierCombat::savedFields(unitsave::Fields& f) { f.unit("Target", m_target)("Point", m_point).dropSteps(); }

// Steps the sub-queue and turns its answer round: a non-zero answer from the queue means the
// command goes on (0), while zero or no queue at all means it is finished (1).
int AICSoldierCombat::update()
{
    PROFILE_SCOPE("soldier AICSoldierCombat::update");
    AbstractCmdQueue* q = getQueue(false);
    return q && q->update() ? 0 : 1;
}

// Turns the man on the spot about the vertical axis. It returns false on each path, unlike
// killTarget and setAttackFlags, which do their work in one call and return true.
bool AICSoldierCombat::faceTarget()
{
    TLManUnit* man = getTypedUnit();
    TLBaseUnit* target = getTarget();
    if (!man) return false;
    const Vector3 at = target ? target->getPosition() : m_point;
    // A point at zero counts as not given, so without a target there is nothing to turn to and the
    // man keeps his direction.
    if (!target && isZeroPoint(at)) return false;
    const UnitDirections& d = calcUnitDirections(*man, DIR_FLAT_FORWARD | DIR_FLAT_TO_TARGET, at);
    // The Y part of the cross product gives the side and the dot product the front or back, so
    // atan2 yields a signed angle. With forward (0,0,-1) and the target along (1,0,0), the cross Y
    // is -1 and the dot 0: a turn of -90 degrees about Y, which brings forward onto (1,0,0).
    const float angle = std::atan2(d.flatForward.crossProduct(d.flatToTarget).y, d.flatForward.dotProduct(d.flatToTarget));
    Quaternion turn;
    turn.fromAngleAxis(angle, Vector3::UNIT_Y);
    man->rotate(turn);
    return false;
}

// ---- fire ----

AICFire::AICFire(TLBaseUnit* target, int shootAnimationParam) : AICSoldierCombat(target), m_shootAnimationParam(shootAnimationParam)
{
}

AICFire::AICFire(const Vector3& point, int shootAnimationParam)
    : AICSoldierCombat(nullptr, point), m_shootAnimationParam(shootAnimationParam)
{
}

void AICFire::savedFields(unitsave::Fields& f)
{
    AICSoldierCombat::savedFields(f);
    f("ShootAnimationParam", m_shootAnimationParam);
}

// Ends the sound of automatic fire and forgets its handle. It can be called repeatedly, since -1
// means no sound is held and the call then does nothing.
void AICFire::stopSound()
{
    TLManUnit* man = getTypedUnit();
    if (m_soundHandle == -1 || !man) return;
    // If the man still holds this very sound, it is stopped through him. If he has moved on to
    // another instance, his is left alone and this handle is finished directly.
    if (man->getShotSoundInstance() == m_soundHandle) {
        man->stopShotSound();
    } else if (MediaCenter* media = MediaCenter::getInstance()) {
        media->finishSound(m_soundHandle);
    }
    m_soundHandle = -1;
}

// The start loads the clip and works out the firing figures that update runs on. The removal stops
// the sound, so a command taken away in mid-burst does not leave it playing.
int AICFire::onEvent(int event)
{
    if (event == CmdEventRemoving) {
        stopSound();
        return CmdResultRunning;
    }
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    if (!man) return CmdResultDone;
    TLBaseSquad* squad = man->getSquad();
    if (const RecoilRecord* weapon = weaponOf(man)) {
        m_roundsLeft = man->getRoundsInClip();
        // A clip with rounds left from an earlier fire command is used up first; the pool is
        // touched when the clip is at zero. With 30 rounds per load and 100 in the pool, the clip
        // becomes 30 and the pool 70. With unlimited ammunition the pool stays as it is.
        if (m_roundsLeft == 0 && squad) {
            // A new clip comes out of the squad's pool (a full one with unlimited ammunition).
            int clip = squad->getRoundsPerLoad();
            if (infantrycvars::ai_tlInfiniteAmmo->getBool()) {
                clip = weapon->rounds;
            } else {
                squad->setRounds(squad->getRoundsCount() - clip);
            }
            m_roundsLeft = clip;
            man->setRoundsInClip(clip);
        }
        const infantry::SoldierWeapon figures = infantry::weaponFigures(*weapon);
        // Rounds per minute become rounds per second: 600 gives 10, so 0.1 seconds between shots.
        // The value -1 marks a weapon that fires single shots, and update tests for a positive
        // rate to tell the two apart.
        m_shotsPerSecond = figures.machineGun ? figures.rateOfFire / 60.0f : -1.0f;
        m_burstSize = figures.roundsPerBurst;
    }
    m_isFlamer = man->getRole() == TLManUnit::ROLE_FLAMER;
    m_burstLeft = m_burstSize;
    return CmdResultRunning;
}

// Keeps the firing animation in the sub-queue, then either spends rounds one by one or hands the
// work to a flame command. It ends when the clip is empty or the target is lost, and between
// bursts it pauses.
int AICFire::update()
{
    PROFILE_SCOPE("soldier AICFire::update");
    TLManUnit* man = getTypedUnit();
    if (!man) return 1;
    TLBaseUnit* target = getTarget();
    const bool automatic = m_shotsPerSecond > 0.0f;
    AbstractCmdQueue* q = getQueue(true);
    // An automatic weapon gets a looping animation with faceTarget beside it, so the man keeps
    // following a moving target, and its shots are timed separately below. A single-shot weapon
    // turns the man once and pairs one animation with one shot.
    if (q->isEmpty()) {
        if (!automatic) {
            faceTarget();
            auto* block = new CommandBlockAND();
            block->addCommand(new AICPlayAnimation(AnimationType::shoot, false, m_shootAnimationParam, false));
            block->addCommand(new AICOneShot(target, false));
            q->addCommand(block);
        } else {
            auto* block = new CommandBlockOR();
            block->addCommand(new AICPlayAnimation(AnimationType::shoot, true, m_shootAnimationParam, false));
            block->addCommand(new CmdCallFunction0<AICFire>(&AICFire::faceTarget, this));
            q->addCommand(block);
        }
    }
    // The result is ignored on purpose: an empty sub-queue does not end the fire, as the rounds
    // and the target decide that further down.
    AICSoldierCombat::update();
    // During the pause between bursts nothing below runs: the sound is not started again, the shot
    // timer stands still and no rounds are spent.
    if (q->isExecuting("AICFrameDelay")) return 0;
    // The handle is -1 at the start and again after stopSound, so the sound is started once per
    // burst rather than on each step.
    if (automatic && m_soundHandle == -1 && !m_isFlamer) {
        const ShotSoundSet& sound = man->getShotSoundFx();
        if (MediaCenter* media = MediaCenter::getInstance()) {
            m_soundHandle = media->playSound3D(sound.main, man->getPosition(), true, 1, 1.0f);
            // The man is told the handle too, because stopSound compares the two to see whether
            // the sound is still his.
            man->setShotSoundInstance(m_soundHandle);
        }
    }
    if (m_isFlamer) {
        // The flame gets the address of m_roundsLeft and counts the rounds down itself. The
        // pointer leads into this command, so the flame must not outlive it; it sits in this
        // command's own sub-queue.
        if (!q->isExecuting("AICFlamerOneShot")) q->pushFront(new AICFlamerOneShot(target, &m_roundsLeft));
    } else {
        bool fired = false;
        m_timeToNextShot -= unitenv::stepTime();
        // At most one shot is made per step, and the timer is set anew rather than added to, so
        // the overshoot is lost. At 10 shots per second and steps of 0.04 seconds it runs 0.1,
        // 0.06, 0.02, -0.02 and fires on the third step, every 0.12 seconds.
        if (automatic && m_timeToNextShot < 0.0f) {
            q->pushFront(new AICOneShot(target, true));
            m_timeToNextShot = 1.0f / m_shotsPerSecond;
            fired = true;
        } else if (!automatic && q->isEmpty()) {
            auto* block = new CommandBlockAND();
            block->addCommand(new AICPlayAnimation(AnimationType::shoot, false, m_shootAnimationParam, false));
            block->addCommand(new AICOneShot(target, false));
            q->addCommand(block);
            fired = true;
        }
        if (fired) {
            --m_roundsLeft;
            --m_burstLeft;
            // The count is copied to the man on each round, so when this command ends early the
            // next AICFire starts from what is really left in his clip.
            man->setRoundsInClip(m_roundsLeft);
        }
    }
    // The test on m_target comes first because fire at a point has no target unit; without it such
    // fire would end on its first step.
    const bool targetGone = m_target && !isAliveUnit(target);
    if (m_roundsLeft < 1 || targetGone) {
        stopSound();
        return 1;
    }
    if (m_burstLeft < 1) {
        // A burst cannot be longer than what the clip still holds: with a burst size of 10 and 4
        // rounds left, the last burst has 4.
        m_burstLeft = std::min(m_burstSize, m_roundsLeft);
        if (!m_isFlamer) {
            // The sound goes silent before the pause is put at the front of the queue, and
            // clearing its handle lets the next burst start it again.
            stopSound();
            q->pushFront(new AICFrameDelay(infantry::randomFrames(6.0f, 4.0f)));
        }
    }
    return 0;
}

// ---- one shot ----

AICOneShot::AICOneShot(TLBaseUnit* target, bool automatic) : m_automatic(automatic)
{
    m_target = target ? target->getUnikalNumber() : 0;
}

void AICOneShot::savedFields(unitsave::Fields& f) { f.unit("Target", m_target)("Automatic", m_automatic); }

/// Where a shot at the unit goes: a gun is fought through its crew, whose men take the hits that their gun's
/// steel would shrug off (a crew member hands his damage on to the gun); any other unit is aimed at where it stands.
Vector3 AICOneShot::aimPointOf(TLBaseUnit& target, const Vector3& from)
{
    if (target.getUnitType() != UnitType::ArtilleryUnit) return target.getPosition();
    // The crewman nearest the shooter: the gun stands least in the way of the shot at him.
    Vector3 best = target.getPosition();
    // A squared distance cannot be negative, so -1 means no crewman has been found yet. If none
    // qualifies, the gun's own position is returned.
    float bestSq = -1.0f;
    for (TLBaseUnit* part : target.getSubUnits()) {
        // Parts that are not soldiers, dead men and men without a scene node are passed over; the
        // node must exist because its world position is read next.
        if (part->getUnitType() != UnitType::soldier || part->isDead() || !part->getSceneNode()) continue;
        const Vector3 at = part->getSceneNode()->getWorldPosition();
        // Squared distances order the men just as true distances would, so no root is needed.
        const float d = (at - from).squaredLength();
        if (bestSq < 0.0f || d < bestSq) {
            best = at;
            bestSq = d;
        }
    }
    return best;
}

// Fires one projectile in a single step and returns 1 on each path. Counting the round is left to
// the command that queued the shot.
int AICOneShot::update()
{
    PROFILE_SCOPE("soldier AICOneShot::update");
    TLManUnit* man = getTypedUnit();
    if (!man) return 1;
    const RecoilRecord* weapon = weaponOf(man);
    // The weapon record is needed both for the muzzle effect and for the shot request, so without
    // it the shot is given up and an entry goes to the log.
    if (!weapon) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "gPars == NULL in "
            << "AISoldierCommands::AICOneShot::update";
        OCC::LogStream::endl(log);
        return 1;
    }
    Vector3 muzzle, direction;
    Quaternion rotation;
    // The muzzle flash plays out on its own.
    man->getFirePoint(muzzle, direction, rotation, infantry::weaponFigures(*weapon).fxName);
    TLBaseUnit* target = infantry::unitById(m_target);
    // The target is looked up when the shot is carried out, not when it was queued. If the unit
    // has gone by then, the muzzle flash still plays but nothing is fired.
    if (target) {
        UnitShotRequest shot;
        shot.shooter = man;
        shot.weapon = weapon;
        shot.start = muzzle;
        shot.direction = direction;
        shot.target = aimPointOf(*target, muzzle);
        shot.targetUnit = target;
        shot.precision = man->getParam(ParamType::Precision);
        shot.spread = Vector3(20.0f, 20.0f, 20.0f);
        UnitShots::fire(shot);
        // Automatic fire already has its sound from AICFire::update; playing it here as well would
        // sound it twice.
        if (!m_automatic) playOnce(man->getShotSoundFx().main, muzzle);
    }
    // Without a target no projectile is made; the shot is only heard where a test run keeps
    // objects around to be shot at, and none does here.
    return 1;
}

// ---- flame ----

AICFlamerOneShot::AICFlamerOneShot(TLBaseUnit* target, int* roundsLeft) : m_roundsLeft(roundsLeft)
{
    m_target = target ? target->getUnikalNumber() : 0;
}

void AICFlamerOneShot::savedFields(unitsave::Fields& f) { f.unit("Target", m_target).dropSteps(); }

// Spends one round and queues one stretch of flame of random length, so for a flamer a round buys
// a time of burning rather than a projectile.
void AICFlamerOneShot::startFlame()
{
    TLManUnit* man = getTypedUnit();
    if (!man) return;
    // The counter belongs to the fire command. Without one the flame burns all the same and no
    // rounds are taken.
    if (m_roundsLeft) {
        --*m_roundsLeft;
        man->setRoundsInClip(*m_roundsLeft);
    }
    // flameDamage returns false and does not report itself finished, so the random delay beside it
    // is what bounds the flame.
    auto* block = new CommandBlockOR();
    block->addCommand(new AICFrameDelay(infantry::randomFrames(30.0f, 20.0f)));
    block->addCommand(new CmdCallFunction0<AICFlamerOneShot>(&AICFlamerOneShot::flameDamage, this));
    getQueue(true)->addCommand(block);
}

// The effect is kept in m_flame so that update can move it with the man. On removal it is stopped
// and released, or it would burn on after the command.
int AICFlamerOneShot::onEvent(int event)
{
    TLManUnit* man = getTypedUnit();
    if (event == CmdEventStarted && man) {
        Vector3 muzzle, direction;
        Quaternion rotation;
        m_flame = man->getFirePoint(muzzle, direction, rotation, "FlamerFire");
        startFlame();
    } else if (event == CmdEventRemoving) {
        if (m_flame) m_flame->stop();
        m_flame.reset();
    }
    return CmdResultRunning;
}

int AICFlamerOneShot::update()
{
    PROFILE_SCOPE("soldier AICFlamerOneShot::update");
    TLManUnit* man = getTypedUnit();
    if (!man) return 1;
    AbstractCmdQueue* q = getQueue(false);
    if (q && !q->isEmpty()) {
        // The fire point is asked for again on each step because the man may turn while he burns,
        // and the running effect has to follow his muzzle.
        Vector3 muzzle, direction;
        Quaternion rotation;
        man->getFirePoint(muzzle, direction, rotation, std::string());
        if (m_flame) m_flame->setTransform(muzzle, rotation);
        q->update();
        return 0;
    }
    // Without a target the flame renews itself until the rounds run out. With a target it ends
    // after one stretch, and AICFire::update then pushes a new one if it is still running.
    if (!m_target && m_roundsLeft && *m_roundsLeft > 0) {
        startFlame();
        return 0;
    }
    return 1;
}

// Burns what stands in a narrow cone before the man, by chance, and the chosen target for certain.
// The target is hit wherever it stands, with no test of the cone or the distance.
bool AICFlamerOneShot::flameDamage()
{
    TLManUnit* man = getTypedUnit();
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!man || !manager) return false;
    DamageInfo fire;
    fire.attacker = man;
    fire.source = man->getPosition();
    fire.kind = DAMAGE_FIRE;
    TLBaseUnit* target = infantry::unitById(m_target);
    FILTER_UNITS_SQUADS near;
    near.setPlayer(man->getPlayerId(), true);
    // Dead units are left out, and so are units that are part of another.
    near.noFlags = UF_DEAD | UF_SUB_UNIT;
    near.setArea(man->getPosition(), 187.5f, false);
    PtrArray found;
    manager->getUnits(near, &found);
    const Vector3 forward = man->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
    for (int i = 0; i < found.getCount(); ++i) {
        TLBaseUnit* unit = found.get<TLBaseUnit>(i);
        // The target gets its hit after the loop; without this skip it could be burnt twice in one
        // call.
        if (unit == target) continue;
        Vector3 to = unit->getPosition() - man->getPosition();
        // A unit on the man's own spot gives no direction to compare with his forward, so it is
        // passed over.
        if (to.normalize() <= 1e-6f) continue;
        // Rounding can push the product of two unit vectors just past 1, where acos gives no
        // number and the comparison would fail for a unit straight ahead. The clamp prevents that.
        const float dot = std::max(-1.0f, std::min(1.0f, forward.dotProduct(to)));
        // The limit is 10 degrees to either side. A unit 100 ahead and 17 aside stands at about
        // 9.6 degrees and may burn; at 18 aside it is about 10.2 and is spared. Inside the cone
        // the chance is one half per call.
        if (std::acos(dot) < 0.17453293f && RandomTable::nextFloat() < 0.5f) unit->hit(fire);
    }
    if (isAliveUnit(target)) target->hit(fire);
    return false;
}

// ---- close combat ----

bool AICCloseCombat::killTarget()
{
    // The target was alive when the fight began but may have died in the course of it, so it is
    // tested again before the kill.
    if (TLBaseUnit* target = getTarget(); isAliveUnit(target)) target->kill(false);
    return true;
}

// Queues the whole fight at the start: first the struggle, then the kill as a separate step behind
// it. A target that is already dead or gone ends the command at once.
int AICCloseCombat::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    if (!isAliveUnit(getTarget())) return CmdResultDone;
    AbstractCmdQueue* q = getQueue(true);
    auto* fight = new CommandBlockOR();
    fight->addCommand(new AICPlayAnimation(AnimationType::close_combat, true, -1, false));
    // The animation loops and sets no end of its own; the delay of 100 frames in the same block
    // gives the fight its length.
    fight->addCommand(new AICFrameDelay(100));
    q->addCommand(fight);
    q->addCommand(new CmdCallFunction0<AICCloseCombat>(&AICCloseCombat::killTarget, this));
    return CmdResultRunning;
}

int AICCloseCombat::update()
{
    PROFILE_SCOPE("soldier AICCloseCombat::update");
    return AICSoldierCombat::update();
}

// ---- the attack ----

namespace {

/// The living unit of the order with the fewest attackers: its own units, else its squad's.
TLBaseUnit* leastAttacked(const TLTarget& order)
{
    TLBaseUnit* best = nullptr;
    auto consider = [&best](TLBaseUnit* unit) {
        // The strict comparison keeps the earlier unit on a tie: with attacker counts 2, 1 and 1
        // the second unit is chosen.
        if (isAliveUnit(unit) && (!best || unit->getAttackers() < best->getAttackers())) best = unit;
    };
    // A list with units in it rules out the squad: when all those units are dead the result is
    // null, even if the squad has living men.
    if (order.hasFlag(TGT_UNITS) && order.getUnitCount() > 0) {
        for (int i = 0; i < order.getUnitCount(); ++i) consider(order.getUnit(i));
    } else if (order.squad) {
        for (int i = 0; i < order.squad->getUnitCount(); ++i) consider(order.squad->getUnit(i));
    }
    return best;
}

}  // namespace

// An order on a point looks for a house within 30 of it and takes no target unit; other orders
// take a unit and count this man among its attackers.
AICInAttack::AICInAttack(const TLTarget& order) : m_order(order)
{
    if (order.hasFlag(TGT_ATTACK_POINT)) {
        m_attackPoint = order.point;
        if (CHouseManager* houses = CHouseManager::getInstance()) m_house = houses->findHouse(order.point, 30.0f, Vector3::ZERO);
        if (m_house) setFlag(AF_HOUSE, true);
    } else {
        TLBaseUnit* unit = leastAttacked(order);
        // With no living unit left, the first one is taken even if dead. Its number is then set
        // but the unit is not alive, which makes the start in onEvent end the attack.
        if (!unit && order.getUnitCount() > 0) unit = order.getUnit(0);
        takeTarget(unit);
    }
    setFlag(AF_USER, order.hasFlag(TGT_USER_ORDER));
}

// Raises the unit's attacker count, which leastAttacked reads to spread the men over the targets.
// It does not give up an earlier target: releaseTarget must run first, or that unit's count stays
// too high.
void AICInAttack::takeTarget(TLBaseUnit* unit)
{
    m_targetUnit = unit ? unit->getUnikalNumber() : 0;
    m_targetName = unit ? unit->getName() : std::string();
    m_counted = unit != nullptr;
    if (unit) unit->changeAttackers(1);
}

// Undoes takeTarget. Clearing m_counted makes a second call harmless to the count, which happens
// when retarget finds nobody and the command is removed afterwards.
void AICInAttack::releaseTarget()
{
    TLBaseUnit* target = getTargetUnit();
    TLManUnit* man = getTypedUnit();
    if (target) {
        if (man) target->removeEnemy(man);
        if (m_counted) target->changeAttackers(-1);
    }
    m_counted = false;
}

TLBaseUnit* AICInAttack::getTargetUnit() const { return infantry::unitById(m_targetUnit); }

void AICInAttack::getFullType(std::string& out) const
{
    out += getType();
    out += ": ";
    // The name is a stored copy, so the text can still name a target that no longer exists.
    if (m_targetUnit) out += " :" + m_targetName + ", id = " + std::to_string(m_targetUnit);
}

// Wraps setFlag in a form that can be queued, so that a flag changes when the steps before it are
// through. It returns true because one call does the work.
bool AICInAttack::setAttackFlags(unsigned mask, bool on)
{
    setFlag(mask, on);
    return true;
}

void AICInAttack::save(const AttrHolder& attr)
{
    using namespace unitsave;
    AICommand::save(attr);
    // The start clears the steps and chooses the next action again.
    dropSteps(attr);
    // A reload waits for a call in the sub-queue, which a loaded attack does not get back: it is not kept.
    putInt(attr, "AttackFlags", int(FlagObject<unsigned>::flags & ~unsigned(AF_RELOADING)));
    putUnit(attr, "TargetUnit", m_targetUnit);
    putBool(attr, "Counted", m_counted);
    putPoint(attr, "AttackPoint", m_attackPoint);
    putFloat(attr, "EngageDistSq", m_engageDistSq);
    putFloat(attr, "ApproachFactor", m_approachFactor);
    putInt(attr, "House", houseNumber(m_house));
    // The attack goes on only while the squad keeps the target's squad as its target: say whether it did.
    const TLManUnit* man = getTypedUnit();
    const TLBaseUnit* target = getTargetUnit();
    const TLBaseSquad* own = man ? man->getSquad() : nullptr;
    const bool squadsTarget = own && target && target->getSquad() && own->getTargetSquad() == target->getSquad();
    putBool(attr, "SquadsTarget", squadsTarget);
    // own is read safely here because squadsTarget can be true only when own is set.
    putBool(attr, "SquadsTargetByOrder", squadsTarget && own->hasFlag(UF_TARGET_BY_ORDER));
    putInt(attr, "Choice", int(m_choice.flags));
    putFloat(attr, "CloseRangeSq", m_choice.closeRangeSq);
    putFloat(attr, "FireRangeSq", m_choice.fireRangeSq);
    putFloat(attr, "GrenadeRangeSq", m_choice.grenadeRangeSq);
    const AttrHolder order = attr.getObjectAttribute("Order", true);
    putInt(order, "Flags", int(m_order.flags));
    putPoint(order, "Point", m_order.point);
    putInt(order, "Number", m_order.number);
    putInt(order, "House", houseNumber(m_order.house));
    // The squad by one of its men: squads too are made again under new numbers.
    const TLBaseSquad* squad = m_order.squad;
    putUnit(order, "SquadUnit", squad && squad->getUnitCount() > 0 ? squad->getUnit(0)->getUnikalNumber() : 0);
    const AttrHolder units = order.getObjectAttribute("Units", true);
    for (int i = 0; i < m_order.getUnitCount(); ++i)
        if (const TLBaseUnit* unit = m_order.getUnit(i)) putUnit(units, std::to_string(i).c_str(), unit->getUnikalNumber());
    // This has to come last: for an attack still waiting to be resolved, the live fields written
    // above hold no target or house, and the names from the loaded save replace them.
    if (m_loaded.pending) saveLoaded(attr);
}

void AICInAttack::saveLoaded(const AttrHolder& attr) const
{
    using namespace unitsave;
    // The numbers named are the loaded save's; a unit of it that is in this battle (a dead man of a squad in play,
    // say) is written under its number here.
    const TLUnitManager* manager = TLUnitManager::getInstance();
    auto putUnit = [manager](const AttrHolder& at, const char* name, uint32_t number) {
        // Zero and kGoneUnit name no unit and are not looked up. When the lookup gives nothing,
        // the number from the loaded save is written unchanged.
        const uint32_t here = manager && number != 0 && number != kGoneUnit ? manager->loadedNumber(number) : 0;
        unitsave::putUnit(at, name, here ? here : number);
    };
    putUnit(attr, "TargetUnit", m_loaded.target);
    putBool(attr, "Counted", m_loaded.counted);
    putInt(attr, "House", m_loaded.house);
    putBool(attr, "SquadsTarget", m_loaded.squadsTarget);
    putBool(attr, "SquadsTargetByOrder", m_loaded.squadsTargetByOrder);
    const AttrHolder order = attr.getObjectAttribute("Order", true);
    putInt(order, "House", m_loaded.orderHouse);
    putUnit(order, "SquadUnit", m_loaded.orderSquadUnit);
    // The list written by save is removed first, so its entries cannot remain among those of the
    // loaded order.
    order.removeAttribute("Units");
    const AttrHolder units = order.getObjectAttribute("Units", true);
    for (size_t i = 0; i < m_loaded.orderUnits.size(); ++i) putUnit(units, std::to_string(i).c_str(), m_loaded.orderUnits[i]);
}

void AICInAttack::afterBattleLoaded()
{
    AICommand::afterBattleLoaded();
    if (!m_loaded.pending) return;
    // A loaded attack whose target is gone keeps what it named, so a save of the loaded battle holds it as it was.
    const Loaded named = m_loaded;
    // resolveLoaded empties m_loaded even when it fails, which is why the copy is made before and
    // put back here. m_lostOnLoad then makes the next start end the attack.
    if (!resolveLoaded()) {
        m_loaded = named;
        m_lostOnLoad = true;
    }
}

// Reads plain values straight into the fields, but keeps units and houses as numbers in m_loaded.
// resolveLoaded turns those into real ones later, from afterBattleLoaded or from the start.
bool AICInAttack::load(const AttrHolder& attr)
{
    using namespace unitsave;
    if (!AICommand::load(attr)) return false;
    // This must come before m_targetUnit is cleared: the attacker count of the target held so far
    // can be lowered only while its number is still known.
    releaseTarget();
    FlagObject<unsigned>::flags = unsigned(takeInt(attr, "AttackFlags", 0)) & ~unsigned(AF_RELOADING);
    m_targetUnit = 0;
    m_targetName.clear();
    m_attackPoint = takePoint(attr, "AttackPoint");
    m_engageDistSq = takeFloat(attr, "EngageDistSq", 0.0f);
    m_approachFactor = takeFloat(attr, "ApproachFactor", 1.0f);
    m_house = nullptr;
    m_choice = AttackUnit();
    // A save without this value gives UNFILLED, which makes chooseAction ask the man for his
    // ranges again.
    m_choice.flags = unsigned(takeInt(attr, "Choice", int(AttackUnit::UNFILLED)));
    m_choice.closeRangeSq = takeFloat(attr, "CloseRangeSq", 0.0f);
    m_choice.fireRangeSq = takeFloat(attr, "FireRangeSq", 0.0f);
    m_choice.grenadeRangeSq = takeFloat(attr, "GrenadeRangeSq", 0.0f);
    m_loaded = Loaded();
    m_lostOnLoad = false;
    m_loaded.pending = true;
    m_loaded.target = takeUnit(attr, "TargetUnit");
    m_loaded.counted = takeBool(attr, "Counted", false);
    m_loaded.house = takeInt(attr, "House", -1);
    m_loaded.squadsTarget = takeBool(attr, "SquadsTarget", false);
    m_loaded.squadsTargetByOrder = takeBool(attr, "SquadsTargetByOrder", false);
    const AttrHolder order = attr.getObjectAttribute("Order", false);
    m_order = TLTarget();
    m_order.cursorName.clear();
    m_order.flags = unsigned(takeInt(order, "Flags", 0));
    m_order.point = takePoint(order, "Point");
    m_order.number = takeInt(order, "Number", 0);
    m_loaded.orderHouse = takeInt(order, "House", -1);
    m_loaded.orderSquadUnit = takeUnit(order, "SquadUnit");
    // A zero number is skipped, so the list holds only entries that name something.
    if (const AttrHolder units = order.getObjectAttribute("Units", false))
        for (int i = 0; i < units.getAttributeCount(); ++i)
            if (const uint32_t number = takeUnit(units, std::to_string(i).c_str())) m_loaded.orderUnits.push_back(number);
    return true;
}

bool AICInAttack::resolveLoaded()
{
    using namespace unitsave;
    // The names are moved out before use, so a second call finds nothing pending and cannot raise
    // the target's attacker count twice.
    const Loaded loaded = m_loaded;
    m_loaded = Loaded();
    const unsigned orderFlags = m_order.flags;
    // Units that cannot be found are left out of the order without making the attack fail; only a
    // named house or target that is missing does that.
    for (uint32_t number : loaded.orderUnits)
        if (TLBaseUnit* unit = loadedUnit(number)) m_order.addUnit(unit);
    if (TLBaseUnit* member = loadedUnit(loaded.orderSquadUnit)) m_order.squad = member->getSquad();
    m_order.house = houseByNumber(loaded.orderHouse);
    // addUnit marks the list as the target; the saved word says whether it was.
    m_order.flags = orderFlags;
    if (loaded.house >= 0 && !(m_house = houseByNumber(loaded.house))) return false;
    // Zero is a valid case: an attack on a point named no unit and is resolved without one.
    if (loaded.target) {
        TLBaseUnit* target = loadedUnit(loaded.target);
        if (!isAliveUnit(target)) return false;
        m_targetUnit = target->getUnikalNumber();
        m_targetName = target->getName();
        m_counted = loaded.counted;
        // The count is raised as in takeTarget, so that the lowering in releaseTarget has its
        // match.
        if (m_counted) target->changeAttackers(1);
        TLManUnit* man = getTypedUnit();
        TLBaseSquad* own = man ? man->getSquad() : nullptr;
        // update ends the attack when the squad's target is another squad, so the link has to be
        // restored. A target the squad already has is left in place, for instance one set by a
        // comrade's attack.
        if (loaded.squadsTarget && own && !own->getTargetSquad() && target->getSquad())
            own->setTargetSquad(target->getSquad(), loaded.squadsTargetByOrder);
    }
    return true;
}

// The start checks the target and marks the man as attacking; the removal takes those marks off
// again and gives up the target, however the attack came to its end.
int AICInAttack::onEvent(int event)
{
    TLManUnit* man = getTypedUnit();
    // Names still pending are resolved here if afterBattleLoaded has not done so. A failure, now
    // or earlier, ends the attack before the man is touched.
    if (event == CmdEventStarted && (m_lostOnLoad || (m_loaded.pending && !resolveLoaded()))) return CmdResultDone;
    if (event == CmdEventRemoving) {
        releaseTarget();
        if (man) {
            man->setTargetUnit(nullptr);
            if (man->getSelection()) man->getSelection()->setTargetSquad(nullptr);
            man->setFlag(UF_IN_ATTACK | UF_USER_TARGET, false);
        }
        return CmdResultRunning;
    }
    if (event != CmdEventStarted || !man) return event == CmdEventStarted ? CmdResultDone : CmdResultRunning;
    TLBaseUnit* target = getTargetUnit();
    if (m_targetUnit && !isAliveUnit(target)) return CmdResultDone;
    if (target && !man->canAttack(target)) {
        // The exit code sets apart a target this man cannot attack from one that is merely dead,
        // which ends the command without it.
        exitCode = 1;
        return CmdResultDone;
    }
    // The height of an ordered point is taken from the ground, since distances are measured in
    // three dimensions and a wrong height would falsify the range.
    if (!target && !isZeroPoint(m_attackPoint))
        if (const CLandscape* land = CLandscape::getInstance()) m_attackPoint.y = land->GetHeight(m_attackPoint);
    // Steps left from before are cleared, so the first update finds an empty queue and chooses an
    // action.
    getQueue(true)->clear(false, false);
    man->setTargetUnit(target);
    man->setFlag(UF_IN_ATTACK, true);
    man->setFlag(UF_USER_TARGET, hasFlag(AF_USER));
    if (target && man->getSelection() && man->hasFlag(UF_SELECTED)) man->getSelection()->setTargetSquad(target->getSquad());
    return CmdResultRunning;
}

// The distance stays squared because the ranges it is compared with are squared too.
void AICInAttack::refreshDistance()
{
    TLManUnit* man = getTypedUnit();
    if (!man) return;
    TLBaseUnit* target = getTargetUnit();
    m_distSq = ((target ? target->getPosition() : m_attackPoint) - man->getPosition()).squaredLength();
}

Vector3 AICInAttack::aimPoint() const
{
    TLBaseUnit* target = getTargetUnit();
    return target ? target->getPosition() : m_attackPoint;
}

// Ends the attack on a gun that has lost its crew or now belongs to the man's own player. It
// returns true when it did so, and for targets other than guns it does nothing.
bool AICInAttack::gunCheck()
{
    TLManUnit* man = getTypedUnit();
    TLBaseUnit* target = getTargetUnit();
    if (!man || !target || target->getUnitType() != UnitType::ArtilleryUnit) return false;
    if (target->hasCrew() && target->getPlayerId() != man->getPlayerId()) return false;
    setFlag(AF_FINISHED, true);
    return true;
}

// Returns true only when the old target is lost and no other is left. False covers both a target
// that still serves and a new one just taken, and in both cases the choice of action goes on.
bool AICInAttack::retarget()
{
    TLManUnit* man = getTypedUnit();
    if (!m_targetUnit || !man) return false;
    TLBaseUnit* target = getTargetUnit();
    if (isAliveUnit(target) && man->canAttack(target)) return false;
    // The old target is released before the next one is sought, so its count no longer includes
    // this man.
    releaseTarget();
    getQueue(true)->clear(false, false);
    TLBaseUnit* next = leastAttacked(m_order);
    if (!next) {
        m_targetUnit = 0;
        setFlag(AF_NO_TARGET, true);
        return true;
    }
    takeTarget(next);
    // The ranges depend on the type of the target and the approach factor on how often he has
    // moved up to it, so neither may carry over to the new one.
    m_approachFactor = 1.0f;
    man->setTargetUnit(next);
    m_choice = AttackUnit();
    return false;
}

// Tries the actions in a fixed order: close combat, grenade, fire, then moving closer, and staying
// in place if nothing else works. A flamer has only his flame before the last two.
void AICInAttack::chooseAction()
{
    TLManUnit* man = getTypedUnit();
    if (!man || man->hasFlag(UF_DEAD)) {
        exitCode = 1;
        setFlag(AF_FINISHED, true);
        return;
    }
    // When either of these is true there is nothing to attack; the flag it set tells afterAction
    // or update what follows.
    if (gunCheck() || retarget()) return;
    TLBaseUnit* target = getTargetUnit();
    if (m_choice.hasFlag(AttackUnit::UNFILLED)) man->getAttackRanges(target ? target->getUnitType() : UnitType::soldier, m_choice);
    refreshDistance();
    // The ranges were asked for just above. If they are still unfilled, the man has no means
    // against this target and the attack fails.
    if (m_choice.hasFlag(AttackUnit::UNFILLED)) {
        setFlag(AF_FINISHED, true);
        exitCode = 1;
        return;
    }
    // Set before the actions are tried, because one that finds the target too far writes its own
    // range here. The last to do so decides how near approach will go.
    m_engageDistSq = m_choice.fireRangeSq;
    const unsigned kinds = m_choice.flags & (AttackUnit::GRENADE | AttackUnit::FIRE | AttackUnit::CLOSE);
    const bool grenadesOnly = kinds == AttackUnit::GRENADE;
    bool queued = false;
    if (man->getRole() == TLManUnit::ROLE_FLAMER) {
        queued = flamerFire();
    } else {
        if (!grenadesOnly) queued = closeCombat();
        if (!queued) queued = grenade();
        if (!queued && !grenadesOnly) queued = fire();
    }
    if (!queued && !approach()) getQueue(true)->addCommand(new AICStayAtPlace(Vector3::ZERO, false, true));
}

// Runs right after chooseAction in the same step, so what it adds waits behind the action just
// queued. With no target left, the weapon is lowered first and the attack is marked finished after
// that.
void AICInAttack::afterAction()
{
    TLManUnit* man = getTypedUnit();
    if (!man || hasFlag(AF_FINISHED) || hasFlag(AF_RELOADING)) return;
    AbstractCmdQueue* q = getQueue(true);
    if (hasFlag(AF_NO_TARGET)) {
        q->addCommand(new AICPlayAnimation(AnimationType::shoot_end, false, -1, false));
        q->addCommand(new CmdCallFunction2<AICInAttack, unsigned, bool>(&AICInAttack::setAttackFlags, this, AF_FINISHED, true));
    } else if (m_choice.hasFlag(CH_RAISED) && hasAmmunition(*man) && man->getRole() != TLManUnit::ROLE_FLAMER) {
        // The flag keeps a second reload from being queued. The call behind the animation clears
        // it, so the two must stay in this order.
        setFlag(AF_RELOADING, true);
        q->addCommand(new AICPlayAnimation(AnimationType::reload, false, -1, false));
        q->addCommand(new CmdCallFunction2<AICInAttack, unsigned, bool>(&AICInAttack::setAttackFlags, this, AF_RELOADING, false));
    }
}

// Refuses without a target, for a man inside a house and against a soldier lying down. If only the
// distance is too great, it leaves the close range as the one to approach to.
bool AICInAttack::closeCombat()
{
    TLManUnit* man = getTypedUnit();
    TLBaseUnit* target = getTargetUnit();
    if (!man || !target || !m_choice.hasFlag(AttackUnit::CLOSE)) return false;
    if (man->getUnitState() == UnitState::HOUSE) return false;
    if (target->getUnitType() == UnitType::soldier && target->getUnitState() == UnitState::LYING) return false;
    if (m_distSq < infantrycvars::ai_tlCloseCombatSquaredDistance->getFloat()) {
        AbstractCmdQueue* q = getQueue(true);
        q->addCommand(new AICRotateTo(target));
        q->addCommand(new AICCloseCombat(target));
        m_choice.setFlag(CH_CLOSE, true);
        // With CH_RAISED cleared, the next fire plays the raising of the weapon again.
        m_choice.setFlag(CH_GRENADE_THROWN | CH_RAISED, false);
        return true;
    }
    m_engageDistSq = m_choice.closeRangeSq;
    return false;
}

bool AICInAttack::grenade()
{
    TLManUnit* man = getTypedUnit();
    TLManSquad* squad = man ? man->getManSquad() : nullptr;
    const auto& make = SoldierCommandMakers::instance().throwGrenade;
    if (!man || !squad || !m_choice.hasFlag(AttackUnit::GRENADE) || squad->getGrenadeCount() <= 0 || !make) return false;
    // Out of reach, the grenade range becomes the distance to approach to, and fire may still
    // replace it if it is tried next and is out of range too.
    if (m_choice.grenadeRangeSq <= m_distSq) {
        m_engageDistSq = m_choice.grenadeRangeSq;
        return false;
    }
    TLBaseUnit* target = getTargetUnit();
    const Vector3 aim = aimPoint();
    const bool vehicle = target && (target->getUnitType() == UnitType::tank || target->getUnitType() == UnitType::AAGun);
    if (!infantrycvars::ai_tlNoCheckToGrenadeAreas->getBool() && !squad->getGrenadeAreas().isFree(aim, 100.0f, vehicle ? 1 : 0))
        return false;
    const bool intactHouse = hasFlag(AF_HOUSE) && m_house && !m_house->isDead();
    auto* targetMan = dynamic_cast<TLManUnit*>(target);
    // An intact house that is the goal of the order needs no look. Otherwise a clear view of the
    // target or the point is required.
    if (!intactHouse) {
        // His own cover and the house the target is in do not stop the look.
        CHouse* own = man->getHouse() ? man->getHouse() : man->getTrench();
        CHouse* theirs = targetMan ? targetMan->getHouse() : nullptr;
        // The houses are made transparent only for the one look below, and both are restored
        // before the result is tested, so no return leaves them so. When both men share a house it
        // is switched once.
        if (own) own->setIgnoreRays(true);
        if (theirs && theirs != own) theirs->setIgnoreRays(true);
        const bool seen = man->isVisibleToMe(target, target ? Vector3::ZERO : m_attackPoint, 30.0f);
        if (own) own->setIgnoreRays(false);
        if (theirs && theirs != own) theirs->setIgnoreRays(false);
        if (!seen) return false;
    }
    // A soldier in the open is worth a grenade only when the filter counts at least 20 units
    // within 100 of him. One in a house or trench is not held to this.
    if (targetMan && !targetMan->getHouse() && !targetMan->getTrench()) {
        FILTER_UNITS_SQUADS crowd;
        crowd.setPlayer(man->getPlayerId(), true);
        crowd.setSkipAnimals(true);
        crowd.setArea(targetMan->getPosition(), 100.0f, false);
        TLUnitManager* manager = TLUnitManager::getInstance();
        if (!manager || manager->getUnits(crowd) < 20) return false;
    }
    if (man->getHouse() && (m_choice.flags & 7) != AttackUnit::GRENADE) return false;
    // A throw from outside into a house is left to chance: with a probability of 0.3, a draw below
    // 0.3 lets it go on and the rest refuse.
    if (!man->getHouse() && targetMan && targetMan->getHouse() &&
        RandomTable::nextFloat() >= infantrycvars::ai_tlHouseThrowGrenadeProb->getFloat())
        return false;
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICRotateTo(aim, 0.0f));
    // The pause is added only if the turn has left nothing in the queue, so there is some delay
    // before the throw in either case.
    if (q->isEmpty()) q->addCommand(new AICFrameDelay(infantry::randomFrames(10.0f, 40.0f)));
    q->addCommand(make(aim, vehicle));
    m_choice.setFlag(CH_GRENADE_THROWN, true);
    m_choice.setFlag(CH_RAISED | CH_CLOSE, false);
    return true;
}

bool AICInAttack::fire()
{
    TLManUnit* man = getTypedUnit();
    TLBaseUnit* target = getTargetUnit();
    if (!man || !target || !m_choice.hasFlag(AttackUnit::FIRE) || !hasAmmunition(*man)) return false;
    // The factor is applied to the square, so it cuts the range by about a tenth: a range of 100
    // gives 10000, the limit is 8000, and he fires from below about 89.
    if (m_distSq >= 0.8f * m_choice.fireRangeSq) {
        m_engageDistSq = m_choice.fireRangeSq;
        return false;
    }
    auto* targetMan = dynamic_cast<TLManUnit*>(target);
    // A man in a house counts as visible without a look, as the walls would block the rays to him.
    const bool visible = (targetMan && targetMan->getHouse()) || man->isVisibleToMe(target, Vector3::ZERO, 30.0f);
    if (!visible) return false;
    AbstractCmdQueue* q = getQueue(true);
    // The raising is skipped while the weapon is still up from the last round of fire; after a
    // move, a grenade or close combat it is played again.
    if (!m_choice.hasFlag(CH_RAISED)) {
        q->addCommand(new AICRotateTo(target));
        q->addCommand(new AICPlayAnimation(AnimationType::shoot_start, false, -1, false));
    }
    if (const int frames = infantry::randomFrames(0.0f, 30.0f); frames > 0) q->addCommand(new AICFrameDelay(frames));
    q->addCommand(new AICFire(target, -1));
    // afterAction reads this flag in the same step and puts a reload behind the fire.
    m_choice.setFlag(CH_RAISED, true);
    m_choice.setFlag(CH_GRENADE_THROWN | CH_CLOSE, false);
    return true;
}

// Unlike fire, this works without a target unit, at a house or a point, and asks for no clear
// view. The limit on the distance is the same.
bool AICInAttack::flamerFire()
{
    TLManUnit* man = getTypedUnit();
    if (!man || !hasAmmunition(*man)) return false;
    if (m_distSq >= 0.8f * m_choice.fireRangeSq) {
        m_engageDistSq = m_choice.fireRangeSq;
        return false;
    }
    TLBaseUnit* target = getTargetUnit();
    AbstractCmdQueue* q = getQueue(true);
    if (!m_choice.hasFlag(CH_RAISED)) {
        if (target)
            q->addCommand(new AICRotateTo(target));
        else
            q->addCommand(new AICRotateTo(m_order.point, 0.0f));
        q->addCommand(new AICPlayAnimation(AnimationType::shoot_start, false, -1, false));
    }
    if (const int frames = infantry::randomFrames(0.0f, 30.0f); frames > 0) q->addCommand(new AICFrameDelay(frames));
    if (target) {
        q->addCommand(new AICFire(target, -1));
    } else {
        // A house named by the order is burnt at its own position rather than at the ordered
        // point.
        const Vector3 point = m_order.hasFlag(TGT_HOUSE) && m_order.house ? m_order.house->getPosition() : m_order.point;
        q->addCommand(new AICFire(point, -1));
    }
    m_choice.setFlag(CH_RAISED, true);
    m_choice.setFlag(CH_GRENADE_THROWN | CH_CLOSE, false);
    return true;
}

bool AICInAttack::approach()
{
    TLManUnit* man = getTypedUnit();
    if (!man) return false;
    TLBaseUnit* target = getTargetUnit();
    TLManSquad* squad = man->getManSquad();
    // Without a target unit only a flamer whose squad still has grenades moves up to the point;
    // other men stay where they are.
    if (!target && !(man->getRole() == TLManUnit::ROLE_FLAMER && squad && squad->getGrenadeCount() > 0)) return false;
    const Vector3 aim = aimPoint();
    if (squad && !squad->getGrenadeAreas().isFree(aim, 0.0f, 0)) return false;
    // A man told to hold, or one in a trench or a house, does not leave his place for a better
    // range.
    if (man->hasFlag(UF_HOLD_POSITION) || man->getTrench() || man->getHouse()) return false;
    AbstractCmdQueue* q = getQueue(true);
    // With an engage range of 100 the square is 10000 and the first stop lies at 7000, about 84
    // away, which is inside the 8000 that fire asks for. The next approach uses 5600, about 75, so
    // a man who still cannot act goes nearer.
    const float stopDistSq = std::max(0.0f, m_approachFactor) * m_engageDistSq * 0.7f;
    if (target) {
        q->addCommand(new AICRotateTo(target));
        q->addCommand(new AICMoveToEx(target, true, 4.0f, stopDistSq, true, false, Vector3::ZERO));
    } else {
        q->addCommand(new AICRotateTo(aim, 0.0f));
        q->addCommand(new AICMoveToEx(aim, true, 4.0f, stopDistSq, true));
    }
    if (q->LastCmdExitCode == 1) setFlag(AF_FINISHED, true);
    m_approachFactor = std::max(0.0f, m_approachFactor * 0.8f);
    // The weapon counts as lowered after a move, so fire will raise it anew.
    m_choice.setFlag(CH_GRENADE_THROWN | CH_RAISED | CH_CLOSE, false);
    return true;
}

// Chooses an action whenever the queue has run empty, steps it, and then decides whether the
// attack still has a purpose. It returns 0 to go on and 1 to end.
int AICInAttack::update()
{
    PROFILE_SCOPE("soldier AICInAttack::update");
    TLManUnit* man = getTypedUnit();
    if (!man) return 1;
    AbstractCmdQueue* q = getQueue(true);
    if (q->isEmpty()) {
        chooseAction();
        afterAction();
    }
    refreshDistance();
    // Checked on each step and not just between actions, so the attack on a gun ends as soon as
    // its crew is gone, even in the middle of a burst.
    gunCheck();
    q->update();
    // A failed step ends the attack only when nothing else is waiting behind it.
    if (q->LastCmdExitCode == 1 && q->isEmpty()) {
        exitCode = 1;
        return 1;
    }
    if (!hasFlag(AF_FINISHED)) {
        TLBaseUnit* target = getTargetUnit();
        const bool hasTarget = m_order.hasFlag(TGT_ATTACK_POINT) || target;
        const TLBaseSquad* squad = man->getSquad();
        // The attack follows the squad: once the squad turns to another target squad, this man's
        // attack ends. Without a target unit the test does not apply.
        const bool sameTarget = !target || (squad && squad->getTargetSquad() == target->getSquad());
        const bool houseGone = hasFlag(AF_HOUSE) && m_house && m_house->isDead();
        if (hasTarget && sameTarget && !houseGone) {
            if (target && man->hasFlag(UF_SELECTED) && man->getSelection()) man->getSelection()->setTargetSquad(target->getSquad());
            return 0;
        }
        // Out of targets: the weapon comes down before the attack ends.
        if (!target && m_targetUnit == 0 && hasFlag(AF_NO_TARGET) && !q->isEmpty()) return 0;
    }
    return 1;
}

}  // namespace AISoldierCommands
