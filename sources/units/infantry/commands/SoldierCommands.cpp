/** @file SoldierCommands.cpp Stance changes, turns, waiting for the leader, the move point, panic, idling, falling, gas mask, binoculars. */
#include "units/infantry/commands/SoldierCommands.h"

#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumRegistry.h"
#include "engine/factory/EnumTables.h"
#include "render/objects/SkinnedRenderObject.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/SavedFields.h"
#include "units/commands/PlayAnimation.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitTechnology.h"
#include "units/core/UnitRows.h"
#include "units/infantry/InfantryCVars.h"
#include "units/infantry/InfantryMaths.h"
#include "units/infantry/TLManSquad.h"
#include "units/infantry/TLManUnit.h"
#include "units/infantry/commands/SoldierMove.h"

#include <cmath>
#include <vector>

namespace AISoldierCommands {

using infantry::flatDistSq;

namespace {

/// The soldier's final formation place (the squad's place for him far ahead); his position without a squad.
Vector3 finalSlot(TLManUnit& man)
{
    Vector3 slot = man.getPosition();
    if (TLBaseSquad* squad = man.getSquad()) squad->getUnitPosition(&man, 100000.0f, slot);
    return slot;
}

}  // namespace

// ---- the stance change ----

AICChangeState::AICChangeState(int state) : m_state(state) { exitCode = 1; }

// Looks up the animation that leads from one stance to another. STAND to LYING and back are the
// two pairs filled in; every other pair, a stance to itself, and any value outside the table give
// -1.
int AICChangeState::transition(int from, int to)
{
    // One table for every state command, built with the first of them.
    static const std::vector<std::vector<int>> table = [] {
        // The size is read from the registered enum on the first call and then stays, so
        // "UnitState" must be registered before the first stance change is started.
        const int n = GetEnumTable("UnitState").count;
        std::vector<std::vector<int>> t(size_t(n), std::vector<int>(size_t(n), -1));
        if (UnitState::STAND < n && UnitState::LYING < n) {
            t[size_t(UnitState::STAND)][size_t(UnitState::LYING)] = AnimationType::stand_to_lie;
            t[size_t(UnitState::LYING)][size_t(UnitState::STAND)] = AnimationType::lie_to_stand;
        }
        return t;
    }();
    if (from < 0 || to < 0 || size_t(from) >= table.size() || size_t(to) >= table.size()) return -1;
    return table[size_t(from)][size_t(to)];
}

void AICChangeState::getFullType(std::string& out) const
{
    out += getType();
    out += ": ";
    out += unitrow::enumName("UnitState", m_state);
}

// Finishes at once when the soldier already has the stance or when the number has no name in the
// enum. The constructor has set exit code 1 beforehand, so that is the code even when nothing had
// to be done.
int AICChangeState::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    if (!man || man->getUnitState() == m_state || unitrow::enumName("UnitState", m_state).empty()) return CmdResultDone;
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICPlayAnimation(transition(man->getUnitState(), m_state), false, -1, false));
    // The animation is picked now, from the stance he has at the start. The new stance is set by
    // the call queued behind it, so getUnitState() gives the old one until the animation is over.
    q->addCommand(new CmdCallFunctionGeneral1<TLManUnit, void, int>(&TLManUnit::setUnitState, man, m_state));
    return CmdResultRunning;
}

// ---- the turn ----

AICRotateTo::AICRotateTo(const Vector3& point, float turnStep) : m_lookPoint(point), m_turnStep(turnStep) {}

// Keeps the unit's number instead of a pointer, so the unit may be deleted during the turn. A turn
// step of 0 leaves the speed to update(), which picks it by stance.
AICRotateTo::AICRotateTo(TLBaseUnit* unit) : m_lookPoint(Vector3::ZERO), m_turnStep(0.0f)
{
    m_lookUnit = unit ? unit->getUnikalNumber() : 0;
}

// Angle in radians, seen from above, between the soldier's forward direction and the look point:
// negative when the point lies on the flatSide side, positive or zero otherwise. A point at a
// right angle on the flatSide side gives -1.57, one straight behind gives +3.14.
float AICRotateTo::signedAngle()
{
    TLManUnit* man = getTypedUnit();
    if (!man) return 0.0f;
    // A living look unit is followed as it moves. Once it is gone, the last position stored here
    // remains the point to turn to.
    if (TLBaseUnit* unit = infantry::unitById(m_lookUnit)) m_lookPoint = unit->getPosition();
    const UnitDirections& d = calcUnitDirections(*man, DIR_FLAT_FORWARD | DIR_FLAT_SIDE | DIR_FLAT_TO_TARGET, m_lookPoint);
    const float dot = d.flatForward.dotProduct(d.flatToTarget);
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // gives NaN, so both ends are answered without calling it.
    const float angle = dot >= 1.0f ? 0.0f : (dot <= -1.0f ? 3.14159265f : std::acos(dot));
    const float side = d.flatSide.dotProduct(d.flatToTarget);
    if (side > 0.0f) return -angle;
    return angle;
}

int AICRotateTo::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    if (!man) return CmdResultDone;
    m_lookPoint.y = man->getPosition().y;
    m_done = false;
    // He already faces the point to within 0.0001 radians: no turn and no animation, and the
    // command ends with exit code 1.
    if (std::fabs(signedAngle()) < 0.0001f) {
        exitCode = 1;
        return CmdResultDone;
    }
    return CmdResultRunning;
}

// Turns by at most m_turnStep per call and measures the angle afresh each time, so a moving look
// unit is tracked. Returns 1 once the turn is complete and the sub-queue is empty.
int AICRotateTo::update()
{
    PROFILE_SCOPE("soldier AICRotateTo::update");
    TLManUnit* man = getTypedUnit();
    if (!man) return 1;
    const float dt = unitenv::stepTime();
    AbstractCmdQueue* q = getQueue(true);
    if (q->isEmpty()) {
        // A lying man turns at 30 degrees a second and gets another turning animation each time
        // the last one runs out, until the turn is complete. A step given by the caller, or chosen
        // earlier, is left alone.
        if (man->getUnitState() == UnitState::LYING) {
            if (m_turnStep == 0.0f) m_turnStep = dt * 0.5235988f;
            if (!m_done)
                q->addCommand(new AICPlayAnimation(signedAngle() > 0.0f ? AnimationType::rotate_plus : AnimationType::rotate_minus,
                                                   false, -1, false));
        } else if (m_turnStep == 0.0f) {
            // Standing, the default is 500 degrees a second and no animation is queued. With a
            // step time of 0.05 s that is 25 degrees a step, so a quarter turn takes four steps:
            // three of 25 and a last one of 15.
            m_turnStep = dt * 8.726646f;
        }
    }
    q->update();
    if (!m_done) {
        const float a = signedAngle();
        Quaternion turn;
        if (std::fabs(a) > m_turnStep) {
            // signedAngle() is negative towards flatSide while the rotation about the vertical is
            // positive that way, hence the minus sign here and in the last step. Dropping it would
            // turn him away from the point.
            turn.fromAngleAxis(-m_turnStep * (a > 0.0f ? 1.0f : -1.0f), Vector3::UNIT_Y);
        } else {
            // What is left fits into one step, so exactly the remainder is turned; a full step
            // would overshoot and make him swing to and fro.
            turn.fromAngleAxis(-a, Vector3::UNIT_Y);
            m_done = true;
        }
        man->rotate(turn);
    }
    // A lying man may face the point before his turning animation ends; the command then waits for
    // the animation.
    return m_done && q->isEmpty() ? 1 : 0;
}

// ---- waiting for the leader and the move point ----

bool AICWaitLeader::leaderMovedOn()
{
    // True ends the wait. That happens when there is no squad or leader, when the leader himself
    // is staying at his place, or when the soldier's final place is 8 or more away from him (64 is
    // the squared distance).
    TLManUnit* man = getTypedUnit();
    TLBaseSquad* squad = man ? man->getSquad() : nullptr;
    TLBaseUnit* leader = squad ? squad->getLeader(true) : nullptr;
    if (!man || !leader) return true;
    const AbstractCommand* current = leader->getMainQueue()->getCurrentCommand();
    // The command is recognised by the text of its type name, so this string has to match what
    // AICStayAtPlace returns from getType().
    if (current && std::string(current->getType()) == "AICStayAtPlace") return true;
    return flatDistSq(finalSlot(*man), man->getPosition()) >= 64.0f;
}

int AICWaitLeader::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    TLBaseSquad* squad = man ? man->getSquad() : nullptr;
    // A leader has nobody to wait for, and a man without a squad has no leader; both finish at
    // once.
    if (!man || !squad || squad->getLeader(true) == man) return CmdResultDone;
    // The check is polled beside the idling, and whichever ends first ends the wait.
    auto* block = new CommandBlockOR();
    block->addCommand(new CmdCallFunction0<AICWaitLeader>(&AICWaitLeader::leaderMovedOn, this));
    block->addCommand(new AICStayAtPlace(Vector3::ZERO, true, false));
    getQueue(true)->addCommand(block);
    return CmdResultRunning;
}

void AICSelectLeaderByPos::save(const AttrHolder& attr)
{
    AICommand::save(attr);
    unitsave::putPoint(attr, "Point", m_point);
    unitsave::putBool(attr, "Done", m_done);
}

bool AICSelectLeaderByPos::load(const AttrHolder& attr)
{
    if (!AICommand::load(attr)) return false;
    m_point = unitsave::takePoint(attr, "Point");
    // A record of a save written before the point was kept has no "Done": it ends without giving the origin as the point.
    m_done = unitsave::takeBool(attr, "Done", true);
    return true;
}

int AICSelectLeaderByPos::update()
{
    // Takes two updates: the first hands over the point and returns 0, the second finds m_done set
    // and returns 1. The point is therefore set once, also across a save taken in between.
    if (m_done) return 1;
    TLManUnit* man = getTypedUnit();
    if (TLManSquad* squad = man ? man->getManSquad() : nullptr) {
        squad->setMovePoint(m_point);
        // The formation is marked as changed along with the new move point.
        if (SquadFormation* formation = squad->getFormation()) formation->changed = true;
    }
    m_done = true;
    return 0;
}

// ---- panic ----

void AICPanic::planDash()
{
    // Replaces whatever is queued with one dash to a random point, cut short by a frame delay. An
    // unburnt man crawls or runs with equal chance; a burning one always runs.
    TLManUnit* man = getTypedUnit();
    if (!man) return;
    AbstractCmdQueue* q = getQueue(true);
    q->clear(false, false);
    const int kind = m_burning ? 0 : int(2.0f * RandomTable::nextFloat());
    const float rx = RandomTable::nextFloat(), rz = RandomTable::nextFloat();
    const float sx = RandomTable::range(-1.0f, 1.0f) < 0.0f ? -1.0f : 1.0f;
    const float sz = RandomTable::range(-1.0f, 1.0f) < 0.0f ? -1.0f : 1.0f;
    // Each axis gets its own sign and its own length from 50 to 100, so he never dashes to a point
    // close by. With rx = 0.5 and sx = -1 the x offset is -75.
    const Vector3 destination = man->getPosition() + Vector3(sx * (1.0f + rx) * 50.0f, 0.0f, sz * (1.0f + rz) * 50.0f);
    auto* block = new CommandBlockOR();
    if (kind == 1) {
        block->addCommand(new AICFrameDelay(100));
        auto* serial = new CommandBlockSerial();
        serial->addCommand(new AICChangeState(UnitState::LYING));
        serial->addCommand(new AICMoveToEx(destination, false, 4.0f, 4.0f, true));
        block->addCommand(serial);
    } else if (m_burning) {
        // The stance is not changed here: AICFlyOrDie puts the burning man in STAND before it
        // queues his panic.
        block->addCommand(new AICFrameDelay(60));
        block->addCommand(new AICMoveToEx(destination, true, 4.0f, 4.0f, false));
    } else {
        block->addCommand(new AICFrameDelay(100));
        auto* serial = new CommandBlockSerial();
        serial->addCommand(new AICChangeState(UnitState::STAND));
        serial->addCommand(new AICMoveToEx(destination, true, 4.0f, 4.0f, true));
        block->addCommand(serial);
    }
    q->addCommand(block);
}

// Never finishes by itself; a new dash is planned whenever the last has run out. Whoever queues a
// panic has to end it from outside, as AICFlyOrDie does with a frame delay in an OR block.
int AICPanic::update()
{
    if (infantry::isIdle(getQueue(false))) planDash();
    if (AbstractCmdQueue* q = getQueue(false)) q->update();
    return 0;
}

// ---- standing about ----

int AICStayAtPlace::onEvent(int event)
{
    TLManUnit* man = getTypedUnit();
    TLBaseSquad* squad = man ? man->getSquad() : nullptr;
    if (event == CmdEventRemoving) {
        // One man leaving his place is enough to lift the flags from the whole squad, even if the
        // others go on idling.
        if (squad) squad->setFlag(UF_NO_TASKS | UF_ROOT_ONLY, false);
        return CmdResultRunning;
    }
    if (event != CmdEventStarted || !man) return CmdResultRunning;
    if (squad) {
        // The squad's flags are raised by the last living man to start idling: every other one
        // must already be executing this command. The dead are passed over, or one casualty would
        // keep the flags down for good.
        bool allIdle = true;
        for (int i = 0; i < squad->getUnitCount() && allIdle; ++i) {
            TLBaseUnit* u = squad->getUnit(i);
            if (u->hasFlag(UF_DEAD)) continue;
            // This one counts as idle already: it is starting.
            allIdle = u == man || u->getMainQueue()->isExecuting("AICStayAtPlace");
        }
        if (allIdle) squad->setFlag(UF_NO_TASKS | UF_ROOT_ONLY, true);
    }
    AbstractCmdQueue* q = getQueue(true);
    // Inside a house neither the look around nor the stay animation is queued; the one step comes
    // from the installed maker, and without a maker the sub-queue gets nothing.
    if (man->getHouse()) {
        if (const auto& make = SoldierCommandMakers::instance().houseChangeLocator) q->addCommand(make());
        return CmdResultRunning;
    }
    // A point of exactly zero means that none was given, so his present position is taken, except
    // in a trench.
    if (!man->getTrench() && m_point.x == 0.0f && m_point.y == 0.0f && m_point.z == 0.0f) m_point = man->getPosition();
    if (RandomTable::nextFloat() < 0.5f) {
        Quaternion turn;
        // Up to 3.1 radians either way, just short of a half turn. The 10 units of the vector
        // ahead set only how far off the look point lies, not how far he turns.
        turn.fromAngleAxis(RandomTable::range(-3.1f, 3.1f), Vector3::UNIT_Y);
        const Vector3 ahead = man->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f)) * 10.0f;
        const Vector3 look = man->getPosition() + turn.rotate(ahead);
        auto* block = new CommandBlockAND();
        // 100 degrees a second, a fifth of AICRotateTo's default for a standing man. The AND block
        // lasts until both the turn and the delayed animation are over.
        block->addCommand(new AICRotateTo(look, 1.7453293f * unitenv::stepTime()));
        auto* serial = new CommandBlockSerial();
        const float pause = RandomTable::range(0.0f, 0.5f);
        if (pause > 0.0f) serial->addCommand(new AICTimeDelay(pause));
        serial->addCommand(new AICPlayAnimation(AnimationType::stay, false, -1, false));
        block->addCommand(serial);
        q->addCommand(block);
    } else {
        q->addCommand(new AICPlayAnimation(AnimationType::stay, false, -1, false));
    }
    return CmdResultRunning;
}

int AICStayAtPlace::update()
{
    TLManUnit* man = getTypedUnit();
    if (!man) return 1;
    // A man who follows his leader stops idling as soon as the leader, if he is a soldier too, has
    // AICMoveToEx as his current command. This too is matched by type name.
    if (m_followLeader) {
        TLBaseSquad* squad = man->getSquad();
        TLBaseUnit* leader = squad ? squad->getLeader(true) : nullptr;
        if (leader && leader != man && leader->getUnitType() == UnitType::soldier) {
            const AbstractCommand* current = leader->getMainQueue()->getCurrentCommand();
            if (current && std::string(current->getType()) == "AICMoveToEx") return 1;
        }
    }
    AbstractCmdQueue* q = getQueue(false);
    return !q || !q->update() ? 1 : 0;
}

// ---- the fall ----

int AICFlyOrDie::deathAnimation(const TLManUnit& man, int kind)
{
    // Despite its name this also covers a lying man and a flamer who was running. Only death by
    // fire and by bullet have the two variants; explosion and gas have one animation each.
    const bool standing = man.getRole() == TLManUnit::ROLE_FLAMER || man.getPreviousMoveMode() != TLManUnit::MOVE_RUN ||
                          man.getUnitState() == UnitState::LYING;
    switch (kind) {
    case 1:
        return AnimationType::death_by_explo;
    case 2:
        return AnimationType::death_by_gas;
    case 3:
        return standing ? AnimationType::death_by_fire_stand : AnimationType::death_by_fire_run;
    default:
        return standing ? AnimationType::death_by_bullet_stand : AnimationType::death_by_bullet_run;
    }
}

bool AICFlyOrDie::flightStep()
{
    // Moves him by the flight direction times the speed variable on each call, so the speed counts
    // per step, not per second. Returning false keeps the call running until the death animation
    // beside it ends the block.
    if (TLManUnit* man = getTypedUnit())
        man->setPosition(man->getPosition() + m_flight * infantrycvars::d_flySoldierSpeed->getFloat());
    return false;
}

bool AICFlyOrDie::clearSelection()
{
    if (TLManUnit* man = getTypedUnit()) man->setFlag(UF_SELECTED, false);
    return true;
}

int AICFlyOrDie::onEvent(int event)
{
    if (event == CmdEventRemoving) {
        // The fire effect is stopped and released when the command is removed, however far the
        // fall has got.
        if (m_fire) m_fire->stop();
        m_fire.reset();
        return CmdResultRunning;
    }
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    if (!man) return CmdResultDone;
    AbstractCmdQueue* q = getQueue(true);
    bool burningRun = false;
    if (m_kind == 3) {
        // Both the host and the effect may be missing; the man then dies by fire without visible
        // flames.
        if (TacticUnitHost* host = TacticUnitHost::get()) m_fire = host->createEffect("FireUnit");
        if (m_fire) m_fire->attachTo(man->getSceneNode());
        if (Scene::SkinnedRenderObject* body = man->getMeshObject(MeshType::main)) body->setTexture("burned_man.dds");
        burningRun = RandomTable::nextFloat() < 0.5f;
    }
    q->addCommand(new CmdCallFunction0<AICFlyOrDie>(&AICFlyOrDie::clearSelection, this));
    if (burningRun) {
        // The stance is set directly, without a stand-up animation, because the burning dash in
        // AICPanic expects a standing man.
        man->setUnitState(UnitState::STAND);
        auto* block = new CommandBlockOR();
        // The delay is what ends this block after 100 frames, since the panic never finishes. The
        // death animation queued behind it then plays.
        block->addCommand(new AICFrameDelay(100));
        block->addCommand(new AICPlayAnimation(AnimationType::run_burning, true, -1, false));
        block->addCommand(new AICPanic(true));
        q->addCommand(block);
        q->addCommand(new AICPlayAnimation(AnimationType::death_by_fire_run, false, -1, false));
    } else if (m_kind == 1) {
        // He is thrown straight away from the source of the hit, along the ground. A man at (10,
        // 0, 0) hit from (4, 3, 0) has the offset (6, 0, 0), which becomes the direction (1, 0,
        // 0).
        Vector3 away = man->getPosition() - man->getLastHit().source;
        away.y = 0.0f;
        // A source directly above or below leaves almost no length; it is not normalised then,
        // which avoids a division by zero, and he falls practically on the spot.
        if (away.length() > 1e-6f) away.normalize();
        m_flight = away;
        auto* block = new CommandBlockOR();
        block->addCommand(new AICPlayAnimation(deathAnimation(*man, 1), false, -1, false));
        block->addCommand(new CmdCallFunction0<AICFlyOrDie>(&AICFlyOrDie::flightStep, this));
        q->addCommand(block);
    } else {
        q->addCommand(new AICPlayAnimation(deathAnimation(*man, m_kind), false, -1, false));
    }
    return CmdResultRunning;
}

int AICFlyOrDie::update()
{
    AbstractCmdQueue* q = getQueue(false);
    if (q && q->update()) return 0;
    // Set only after the last step of the fall, so the flag marks a body that has come to rest,
    // not one still falling.
    if (TLManUnit* man = getTypedUnit()) man->setFlag(UF_DEAD_AND_FALLED, true);
    return 1;
}

// ---- the gas mask ----

bool AICSoldierGasMask::switchMask()
{
    // Runs from the delayed part of the block and changes the visible mask; returning true makes
    // it a single call.
    if (TLManUnit* man = getTypedUnit()) man->showGasMask(m_on);
    return true;
}

int AICSoldierGasMask::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    if (!man) return CmdResultDone;
    // In a campaign a nation whose science has not brought it poison gas has no masks either.
    if (!unitenv::hasTechnology(man->getPlayerId(), "Tech_WarPoisonGas")) return CmdResultDone;
    auto* block = new CommandBlockAND();
    block->addCommand(new AICPlayAnimation(m_on ? AnimationType::gas_mask_on : AnimationType::gas_mask_off, false, -1, false));
    auto* serial = new CommandBlockSerial();
    // The mask appears on or vanishes from the figure partway through the gesture, at frame 88
    // when putting it on and 81 when taking it off.
    serial->addCommand(new AICFrameDelay(m_on ? 88 : 81));
    serial->addCommand(new CmdCallFunction0<AICSoldierGasMask>(&AICSoldierGasMask::switchMask, this));
    block->addCommand(serial);
    getQueue(true)->addCommand(block);
    // The flag changes at the start of the gesture, ahead of the visible mask.
    man->setFlag(UF_GAS_MASK, m_on);
    return CmdResultRunning;
}

// ---- binoculars ----

namespace {
/// The officer's raised view: the squad's view factor for as long as the look lasts.
struct RaisedView {
    TLManUnit* man;
    bool raise()
    {
        if (TLBaseSquad* squad = man->getSquad()) squad->setViewFactor(1.5f);
        return true;
    }
};
}  // namespace

int AICOfficerBinocular::onEvent(int event)
{
    TLManUnit* man = getTypedUnit();
    if (!man) return event == CmdEventStarted ? CmdResultDone : CmdResultRunning;
    if (event == CmdEventStarted) {
        // The view is raised only after the glasses are up, as the call waits behind the first
        // animation. The last animation repeats, so the look lasts until the command is removed.
        AbstractCmdQueue* q = getQueue(true);
        q->addCommand(new AICPlayAnimation(AnimationType::binocular_start, false, -1, false));
        auto* call = new CmdCallFunctionGeneral0<RaisedView, bool>(&RaisedView::raise, new RaisedView{man});
        // Nothing else holds the RaisedView, so the call must own and delete it.
        call->setOwnsObject(true);
        q->addCommand(call);
        q->addCommand(new AICPlayAnimation(AnimationType::binocular, true, -1, false));
    } else if (event == CmdEventRemoving) {
        // The factor goes back to 1.0 on every removal, also when the look was broken off before
        // it was raised.
        if (TLBaseSquad* squad = man->getSquad()) squad->setViewFactor(1.0f);
        // The lowering goes to the front of the soldier's own queue, not into this command's
        // sub-queue, which goes away with the command. A dying man skips it.
        if (man->getWoundState() != TLManUnit::DYING && queue) {
            auto* lower = new AICPlayAnimation(AnimationType::binocular_end, false, -1, false);
            lower->exitCode = 1;
            queue->pushFront(lower);
        }
    }
    return CmdResultRunning;
}

// ---- the dormant ones ----

AICKnockOut::AICKnockOut(TLBaseUnit* attacker) { m_attacker = attacker ? attacker->getUnikalNumber() : 0; }

bool AICKnockOut::knockOut()
{
    if (TLManUnit* man = getTypedUnit()) man->kill(false);
    return true;
}

int AICKnockOut::onEvent(int event)
{
    // Without an attacker the command is already done when it is added, before it ever starts.
    if (event == CmdEventAdded) return m_attacker ? CmdResultRunning : CmdResultDone;
    if (event != CmdEventStarted) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    TLBaseUnit* attacker = infantry::unitById(m_attacker);
    if (!man || !attacker) return CmdResultDone;
    Quaternion quarter;
    // The victim is set at a right angle to the attacker's own heading, wherever he was facing
    // before.
    quarter.fromAngleAxis(1.5707963f, Vector3::UNIT_Y);
    man->setRotation(attacker->getRotation() * quarter);
    if (man->getUnitState() == UnitState::STAND) {
        getQueue(true)->addCommand(new CmdCallFunction0<AICKnockOut>(&AICKnockOut::knockOut, this));
        return CmdResultRunning;
    }
    return man->getUnitState() == UnitState::LYING ? CmdResultRunning : CmdResultDone;
}

bool AICAnimationDemo::logAnimation(int type, int)
{
    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "Current frame: " << unitenv::stepCounter() << " Playing animation : (" << unitrow::enumName("UnitState", UnitState::STAND)
        << ", " << unitrow::enumName("AnimationType", type) << ")";
    OCC::LogStream::endl(log);
    return true;
}

int AICAnimationDemo::onEvent(int event)
{
    if (event != CmdEventAdded) return CmdResultRunning;
    TLManUnit* man = getTypedUnit();
    // The steps are built when the command is added, not when it starts, and the stance is set
    // here because logAnimation always reports STAND.
    if (man) man->setUnitState(UnitState::STAND);
    AbstractCmdQueue* q = getQueue(true);
    const EnumTable& kinds = GetEnumTable("AnimationType");
    // Queues two entries per animation type, a block and its log line, so 10 types give 20
    // entries. The block is cut off after 300 frames at the latest, and the log line follows it.
    for (int i = 0; i < kinds.count; ++i) {
        auto* outer = new CommandBlockOR();
        outer->addCommand(new CmdCallFunction1<AICAnimationDemo, int>(&AICAnimationDemo::wait, this, i));
        auto* inner = new CommandBlockOR();
        inner->addCommand(new AICFrameDelay(300));
        inner->addCommand(new AICPlayAnimation(i, true, -1, false));
        outer->addCommand(inner);
        q->addCommand(outer);
        q->addCommand(new CmdCallFunction2<AICAnimationDemo, int, int>(&AICAnimationDemo::logAnimation, this, i, 0));
    }
    return CmdResultRunning;
}

int AICDigIn::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    AbstractCmdQueue* q = getQueue(true);
    // Old steps are dropped first, so the digging always runs in full order: lie down, start, 150
    // frames of digging, end. If he is lying already, the stance change finishes at once.
    q->clear(false, false);
    q->addCommand(new AICChangeState(UnitState::LYING));
    q->addCommand(new AICPlayAnimation(AnimationType::entrench_start, false, -1, false));
    auto* block = new CommandBlockOR();
    block->addCommand(new AICFrameDelay(150));
    block->addCommand(new AICPlayAnimation(AnimationType::entrench, true, -1, false));
    q->addCommand(block);
    q->addCommand(new AICPlayAnimation(AnimationType::entrench_end, false, -1, false));
    return CmdResultRunning;
}

int AICFinishAnimation::onEvent(int event)
{
    TLManUnit* man = getTypedUnit();
    // Any other kind of render object gives null here; start and removal then do nothing, and
    // update() ends the command on its first call.
    auto* figures = man ? dynamic_cast<Scene::SkinnedContainerRO*>(man->getRenderObject()) : nullptr;
    if (!figures) return CmdResultRunning;
    if (event == CmdEventStarted) {
        // Looping is switched off so that the running animations can reach their end, which is
        // what update() waits for. The child flag is set again on removal.
        figures->setChildFlag(false);
        figures->setLoop(0);
    } else if (event == CmdEventRemoving) {
        figures->setChildFlag(true);
    }
    return CmdResultRunning;
}

int AICFinishAnimation::update()
{
    PROFILE_SCOPE("soldier AICFinishAnimation::update");
    TLManUnit* man = getTypedUnit();
    auto* figures = man ? dynamic_cast<Scene::SkinnedContainerRO*>(man->getRenderObject()) : nullptr;
    return !figures || figures->allFinished() ? 1 : 0;
}

void ReservedStandPoints::remove(const Vector3& point)
{
    // Compares the coordinates exactly, so the caller must pass the very values that were
    // reserved. One entry is erased per call: a point listed twice stays taken until it is removed
    // twice.
    for (auto it = m_points.begin(); it != m_points.end(); ++it)
        if (it->x == point.x && it->y == point.y && it->z == point.z) {
            m_points.erase(it);
            return;
        }
}

bool ReservedStandPoints::isTaken(const Vector3& point) const
{
    // 400 is 20 squared: a point nearer than 20 to a reserved one counts as taken, one exactly 20
    // away is free. Height counts in the distance.
    for (const Vector3& p : m_points)
        if ((p - point).squaredLength() < 400.0f) return true;
    return false;
}

// ---- saves ----

void CmdBool::save(const AttrHolder& attr)
{
    AbstractCommand::save(attr);
    unitsave::putBool(attr, "Value", m_value);
}

bool CmdBool::load(const AttrHolder& attr)
{
    if (!AbstractCommand::load(attr)) return false;
    // A record without the attribute leaves the present value as it is.
    m_value = unitsave::takeBool(attr, "Value", m_value);
    return true;
}

// The steps are left out of the save; the start event builds them from the wanted stance and the
// one he has then.
void AICChangeState::savedFields(unitsave::Fields& f) { f("State", m_state).dropSteps(); }

void AICRotateTo::savedFields(unitsave::Fields& f)
{
    // The sub-queue is not dropped here, unlike in most commands of this group. TurnStep is kept
    // in radians per step, so a loaded turn goes on at the speed it had.
    f("LookPoint", m_lookPoint)("TurnStep", m_turnStep)("Done", m_done).unit("LookUnit", m_lookUnit);
}

void AICWaitLeader::savedFields(unitsave::Fields& f) { f.dropSteps(); }

void AICPanic::savedFields(unitsave::Fields& f) { f("Burning", m_burning); }

void AICStayAtPlace::savedFields(unitsave::Fields& f)
{
    f("Point", m_point)("Flag", m_flag)("FollowLeader", m_followLeader).dropSteps();
}

// The fire effect is not among the fields; it is created in the start event.
void AICFlyOrDie::savedFields(unitsave::Fields& f) { f("Kind", m_kind)("Flight", m_flight).dropSteps(); }

void AICSoldierGasMask::savedFields(unitsave::Fields& f) { f("On", m_on).dropSteps(); }

void AICOfficerBinocular::savedFields(unitsave::Fields& f) { f.dropSteps(); }

void AICKnockOut::savedFields(unitsave::Fields& f) { f.unit("Attacker", m_attacker).dropSteps(); }

void AICAnimationDemo::savedFields(unitsave::Fields& f) { f.dropSteps(); }

void AICDigIn::savedFields(unitsave::Fields& f) { f.dropSteps(); }

Vector3 ReservedStandPoints::findFree(const Vector3& centre) const
{
    // Tries 99 points in random directions, each 3 farther out than the last, from 30 up to 324,
    // so places near the centre are preferred. The point found is not reserved here.
    float distance = 30.0f;
    for (int i = 0; i < 99; ++i, distance += 3.0f) {
        const float angle = RandomTable::range(0.0f, 6.28f);
        const Vector3 p = centre + Vector3(std::sin(angle), 0.0f, std::cos(angle)) * distance;
        if (!isTaken(p)) return p;
    }
    // No free point was found. Callers have to read the zero vector as a failure, not as a place.
    return Vector3::ZERO;
}

}  // namespace AISoldierCommands
