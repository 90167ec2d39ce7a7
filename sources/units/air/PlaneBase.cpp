/** @file PlaneBase.cpp The frame of every air task: waiting on base, returning, circling, scouting, patrols, the fall and its effects. */
#include "units/air/PlaneCommands.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "core/memory/PtrArray.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicManager.h"
#include "render/device/MovableNode.h"
#include "render/scene/SceneManager.h"
#include "units/air/AirHooks.h"
#include "units/air/TLBalloneUnit.h"
#include "units/air/TLPlaneUnitEx.h"
#include "units/commands/CmdCallFunction.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "world/Landscape.h"
#include "world/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

using namespace planeflight;

namespace AIPlaneCommands {

namespace {

// Planes on base are held at this point. Attackers drop a plane that has gone there because
// targetLost tests the position with isOffMap.
const Vector3 kPark(kParkCoordinate, kParkCoordinate, kParkCoordinate);

int readInt(const char* name, int fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getInt() : fallback;
}

// Zero gives zero, so a draw that lands exactly in the middle picks no direction.
float signOf(float x) { return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f); }

/// The height of the ground below the point: physics first, then the landscape; false when neither answers.
bool groundBelow(const Vector3& point, float& height)
{
    if (Physics::PhysicManager* physics = Physics::PhysicManager::getInstance()) {
        bool found = false;
        // The probe starts 50 above the point, so a plane that has already sunk a little into the
        // ground still finds the surface over it; the contact test of the fall depends on that.
        const float h = physics->getHeightBelow(point + Vector3(0.0f, 50.0f, 0.0f), Physics::kGroundMask, nullptr, &found);
        if (found) {
            height = h;
            return true;
        }
    }
    const CLandscape* land = CLandscape::getInstance();
    // A landscape without width has no heights to give and counts as no answer; the caller's
    // height then stays untouched.
    if (land && land->worldWidth() > 0.0f) {
        height = land->GetHeight(point);
        return true;
    }
    return false;
}

}  // namespace

// ---- base ----

int AICWaitOnBase::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (!plane) return CmdResultRunning;
    if (event == CmdEventStarted) {
        TLBaseSquad* squad = plane->getSquad();
        // Only a called squad gets the delay, counted in frames: 30 ticks at a wait of 10 make
        // 300, and the default wait of 0 makes none. The end of this queue doesn't end the
        // waiting, as update ignores its result.
        if (squad && squad->hasFlag(TLPlaneUnitEx::kSquadCalled)) {
            AbstractCmdQueue* q = getQueue(true);
            q->addCommand(new AICFrameDelay(readInt("g_ticksBySec", 30) * readInt("ai_artSupportWaitTime", 0)));
            q->addCommand(new CmdCallFunction0<AICWaitOnBase>(&AICWaitOnBase::nothing, this));
        }
        plane->setFlag(UF_VISIBLE, false);
        plane->setPosition(kPark);
    } else if (event == CmdEventRemoving) {
        // Leaving the base clears both squad flags and shows the plane again, but leaves it at the
        // parking point: whoever removes this command must also place the plane.
        if (TLBaseSquad* squad = plane->getSquad())
            squad->setFlag(TLPlaneUnitEx::kSquadLeftBase | TLPlaneUnitEx::kSquadSkipUpdate, false);
        plane->setFlag(UF_VISIBLE, true);
    }
    return CmdResultRunning;
}

int AICWaitOnBase::update()
{
    TLBaseUnit* plane = getUnit();
    if (!plane) return 1;
    // The plane is put back at every update, so nothing that moves it meanwhile has a lasting
    // effect. The command never finishes by itself; it has to be removed.
    plane->setPosition(kPark);
    getQueue(true)->update();
    return 0;
}

int AICReturnToBase::onEvent(int event)
{
    if (event != CmdEventStarted) return CmdResultRunning;
    auto* plane = dynamic_cast<TLPlaneUnitEx*>(getUnit());
    if (!plane) return CmdResultDone;
    // The return is queued instead of called here, so it doesn't run inside the start event. A
    // unit of another class has no base to go to, and the command is done at once.
    getQueue(true)->addCommand(new CmdCallFunctionGeneral0<TLPlaneUnitEx, void>(&TLPlaneUnitEx::goToBase, plane));
    return CmdResultRunning;
}

// ---- circling ----

int AICStayAtPlace::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (event != CmdEventStarted || !plane) return CmdResultRunning;
    const Vector3 p = plane->getPosition();
    // ZERO stands for "circle where the plane is now", which is how the scout and the patrol use
    // it on arrival. A given centre only has its height replaced, so the circling begins at the
    // plane's own level.
    if (m_centre == Vector3::ZERO)
        m_centre = p;
    else
        m_centre.y = p.y;
    plan();
    return CmdResultRunning;
}

int AICStayAtPlace::update()
{
    PROFILE_SCOPE("plane AICStayAtPlace::update");
    if (!getUnit()) return 1;
    AbstractCmdQueue* q = getQueue(true);
    // A new manoeuvre is planned when the last one is finished or has taken more than 150 updates,
    // so a turn or a straight that drags on is broken off. The command has no end of its own; the
    // block around it must supply one.
    if (q->isEmpty() || ++m_count > 150) plan();
    q->update();
    return 0;
}

// Throws away the current manoeuvre and picks the next. Beyond 1000 from the centre the only
// choice is to fly back to it; nearer, one of three is drawn: change height, fly to a point close
// by, or go straight on.
void AICStayAtPlace::plan()
{
    TLBaseUnit* plane = getUnit();
    AbstractCmdQueue* q = getQueue(true);
    q->clear(false, false);
    m_count = 0;
    const Vector3 p = plane->getPosition();
    const Vector3& c = m_centre;
    if ((p - c).length() > 1000.0f) {
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICDiveClimb(c.y, true));
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlatRotateToPoint(c));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICFlyStraight(c));
        return;
    }
    // The draw is cut into thirds: 0.2 gives 0, 0.5 gives 1 and 0.9 gives 2.
    const int k = int(3.0f * RandomTable::nextFloat());
    if (k == 0) {
        const float r1 = RandomTable::nextFloat(), r2 = RandomTable::nextFloat();
        // A step of 20 to 100 up or down from the centre's height, never below 250. With the
        // centre at 300 and draws of 0.75 and 0.2 the step is 80 down, and the resulting 220 is
        // raised to 250.
        const float height = std::max(250.0f, c.y + signOf(2.0f * r2 - 1.0f) * (r1 * 80.0f + 20.0f));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICDiveClimb(height, true));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlyPitchTo(0.0f));
    } else if (k == 1) {
        const float d1 = RandomTable::nextFloat(), d2 = RandomTable::nextFloat();
        const float d3 = RandomTable::nextFloat(), d4 = RandomTable::nextFloat();
        // Each axis is shifted by 100 to 200 either way, so the point doesn't fall on the centre
        // itself: draws of 0.5 and 0.9 give +150 in x.
        const Vector3 point(c.x + signOf(2.0f * d4 - 1.0f) * (d3 + 1.0f) * 100.0f, p.y,
                            c.z + signOf(2.0f * d2 - 1.0f) * (d1 + 1.0f) * 100.0f);
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlatRotateToPoint(point));
        q->addCommand(new AICFlyRollTo(0.0f));
        q->addCommand(new AICFlyPitchTo(0.0f));
        q->addCommand(new AICFlyStraight(point));
    } else {
        q->addCommand(new AICJustFlyDistance(RandomTable::range(100.0f, 200.0f)));
    }
}

// ---- scouting and patrols ----

int AICAirScoutPoint::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (event != CmdEventStarted || !plane) return CmdResultRunning;
    const Vector3 from = plane->getPosition();
    m_point.y = from.y;
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICMoveTo(m_point));
    // The clock starts on arrival, so the way out doesn't shorten the scouting.
    q->addCommand(new CmdCallFunction0<AICAirScoutPoint>(&AICAirScoutPoint::markStart, this));
    auto* circle = new CommandBlockOR;
    // Circling never ends, so only the life time test can close this block and let the way home
    // begin.
    circle->addCommand(new AICStayAtPlace(Vector3::ZERO))
        ->addCommand(new CmdCallFunction0<AICAirScoutPoint>(&AICAirScoutPoint::lifeTimeOver, this));
    q->addCommand(circle);
    q->addCommand(new AICMoveTo(from));
    q->addCommand(new AICReturnToBase);
    return CmdResultRunning;
}

bool AICAirScoutPoint::markStart()
{
    if (TLBaseUnit* plane = getUnit()) m_startTime = plane->getAge();
    return true;
}

bool AICAirScoutPoint::lifeTimeOver()
{
    TLBaseUnit* plane = getUnit();
    return !plane || plane->getParam(ParamType::LifeTime) < plane->getAge() - m_startTime;
}

int AICAirReinforcement::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (event != CmdEventStarted || !plane) return CmdResultRunning;
    // Unlike the scout's, this clock starts with the order: with a life time of 60 and 20 spent on
    // the way, 40 remain for the patrol.
    m_startTime = plane->getAge();
    const Vector3 from = plane->getPosition();
    m_point.y = from.y;
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICMoveTo(m_point));
    auto* patrol = new CommandBlockOR;
    patrol->addCommand(new AICStayAtPlace(Vector3::ZERO))
        ->addCommand(new CmdCallFunction0<AICAirReinforcement>(&AICAirReinforcement::lifeTimeOver, this))
        ->addCommand(new CmdCallFunction0<AICAirReinforcement>(&AICAirReinforcement::searchTarget, this));
    q->addCommand(patrol);
    q->addCommand(new AICMoveTo(from));
    q->addCommand(new AICReturnToBase);
    return CmdResultRunning;
}

bool AICAirReinforcement::lifeTimeOver()
{
    TLBaseUnit* plane = getUnit();
    return !plane || plane->getParam(ParamType::LifeTime) < plane->getAge() - m_startTime;
}

// Polled beside the circling, and always answers false: it must not end the patrol, only push an
// attack in front of it. Once that attack is over the patrol block is at the head of the queue
// again.
bool AICAirReinforcement::searchTarget()
{
    TLBaseUnit* plane = getUnit();
    TLUnitManager* manager = TLUnitManager::getInstance();
    AbstractCmdQueue* q = getQueue(true);
    // While an attack leads the queue the plane isn't circling, so no second target is picked on
    // top of the first.
    if (!plane || !manager || !q->isExecuting("AICStayAtPlace")) return false;
    FILTER_UNITS_SQUADS filter;
    filter.setPlayer(plane->getPlayerId(), true);
    filter.allFlags = UF_VISIBLE;
    // The search is centred on the ordered point, not on the plane, so the patrol doesn't drift
    // after its targets.
    filter.setArea(m_point, 1000.0f, false);
    PtrArray candidates;
    manager->getUnits(filter, &candidates);
    const int maxDives = readInt("ai_tlFightersBombsCount", 1);
    for (int i = 0; i < candidates.getCount(); ++i) {
        auto* unit = candidates.get<TLBaseUnit>(i);
        if (unit == plane) continue;
        const int type = unit->getUnitType();
        const bool alive = !unit->hasFlag(UF_DEAD);
        AbstractCommand* attack = nullptr;
        if (type == UnitType::plane && alive) {
            if (RandomTable::nextFloat() < 0.2f) attack = new AICAttackPlane(unit);
        } else if ((type == UnitType::tank || type == UnitType::AAGun) && alive && m_diveAttacks < maxDives) {
            if (RandomTable::nextFloat() < 0.2f) {
                attack = new AICDiveBombingMoving(unit);
                // Dives are counted over the whole patrol and not given back, so after the allowed
                // number tanks and guns are passed over.
                ++m_diveAttacks;
            }
        } else if (type == UnitType::soldier && alive) {
            if (RandomTable::nextFloat() < 0.2f) attack = new AICAttackSoldier(unit);
        } else if (type == UnitType::ballone && alive && !unit->hasFlag(TLBalloneUnit::kLanded)) {
            if (RandomTable::nextFloat() < 0.2f) attack = new AICAttackBallone(unit);
        }
        if (attack) {
            q->pushFront(attack);
            break;
        }
    }
    return false;
}

// ---- the fall ----

int AICDeadFall::onEvent(int event)
{
    TLBaseUnit* plane = getUnit();
    if (event != CmdEventStarted || !plane) return CmdResultRunning;
    if (auto* own = dynamic_cast<TLPlaneUnitEx*>(plane)) own->setFalling(true);
    AbstractCmdQueue* q = getQueue(true);
    q->addCommand(new AICCreateEffect(0, true));
    q->addCommand(new AICFlyPitchTo(0.0f));
    q->addCommand(new AICFlyPitchTo(-0.7f));
    auto* fall = new CommandBlockOR;
    fall->addCommand(new CmdCallFunction0<AICDeadFall>(&AICDeadFall::groundContact, this))->addCommand(new AICJustMove);
    q->addCommand(fall);
    q->addCommand(new CmdCallFunction0<AICDeadFall>(&AICDeadFall::markDead, this));
    auto* crash = new CommandBlockAND;
    crash->addCommand(new AICCreateEffect(1, false))
        ->addCommand(new AICCreateEffect(2, false))
        ->addCommand(new CmdCallFunction0<AICDeadFall>(&AICDeadFall::hideWreck, this));
    q->addCommand(crash);
    return CmdResultRunning;
}

bool AICDeadFall::groundContact()
{
    TLBaseUnit* plane = getUnit();
    if (!plane) return true;
    const Vector3 p = plane->getPosition();
    // Below -20 the fall ends without asking for the ground, so a plane over a place where no
    // height can be found doesn't fall for ever.
    if (p.y < -20.0f) return true;
    float ground = 0.0f;
    return groundBelow(p, ground) && ground > p.y;
}

bool AICDeadFall::markDead()
{
    if (TLBaseUnit* plane = getUnit()) plane->setFlag(UF_DEAD, true);
    return true;
}

// The wreck is only made invisible; the unit itself stays in place.
bool AICDeadFall::hideWreck()
{
    if (TLBaseUnit* plane = getUnit()) plane->setFlag(UF_VISIBLE, false);
    return true;
}

const char* AICCreateEffect::effectFile(int kind)
{
    switch (kind) {
    case 0: return "LuaScripts\\AirSmokeFragment\\AirSmokeFragment1.lua";
    case 1: return "LuaScripts\\Explosion.lua";
    case 2: return "LuaScripts\\Plane\\PlaneAirSmoke.lua";
    default: return "";
    }
}

int AICCreateEffect::onEvent(int event)
{
    if (event == CmdEventAdded) m_file = effectFile(m_kind);
    return CmdResultRunning;
}

// Finishes in its first update on every path, also when nothing could be created, so the block of
// crash effects is never held up by a missing scene or weapons face.
int AICCreateEffect::update()
{
    PROFILE_SCOPE("plane AICCreateEffect::update");
    TLBaseUnit* plane = getUnit();
    if (!plane) return 1;
    const Vector3 p = plane->getPosition();
    if (m_kind == 1) {
        float ground = p.y;
        // Without a known ground the explosion happens at the plane's own height.
        if (!groundBelow(p, ground)) ground = p.y;
        AirShot shot;
        shot.playerId = plane->getPlayerId();
        shot.weapon = "TestExplosion";
        // An empty text leaves the weapon's own effect in force, since fireShot replaces it only
        // when one is given.
        if (auto* own = dynamic_cast<TLPlaneUnitEx*>(plane)) shot.effect = own->getDescriptionText("DeadEffect");
        shot.start = Vector3(p.x, ground + 1.0f, p.z);
        // Start and target are the same point, 1 above the ground, and no shooter is set; the
        // player's number alone decides whose modifiers apply.
        shot.target = shot.start;
        if (AirWeaponFace* weapons = AirWeaponFace::get()) weapons->fireShot(shot);
        return 1;
    }
    CSceneManager* scene = unitenv::sceneManager();
    auto* system = scene ? dynamic_cast<AdvParticleSystem*>(scene->createParticleSystem(m_file)) : nullptr;
    // The system is placed where the plane is; it is not hung under the plane's node, whose
    // lifetime ends with the unit while the system's runs on.
    if (system)
        if (MovableNode* node = system->getNode()) node->setPosition(p);
    return 1;
}

}  // namespace AIPlaneCommands
