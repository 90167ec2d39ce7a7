/** @file TLPlaneUnitEx.cpp The plane unit: its step, orders, attacks by target kind, death and body; the plane squad. */
#include "units/air/TLPlaneUnitEx.h"

#include "app/media/MediaCenter.h"
#include "app/media/SoundFxFiles.h"
#include "core/attr/Attr.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "engine/factory/EnumTables.h"
#include "gui/GuiElement.h"
#include "map/TacticHost.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "render/device/MovableNode.h"
#include "units/air/PlaneCommands.h"
#include "units/commands/AICommand.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitRows.h"
#include "units/query/UnitFilter.h"

#include <cmath>

using namespace AIPlaneCommands;

namespace {

// Reads a switch by name on each call, so a change to the variable takes effect at the next step;
// the fallback covers a variable that was never registered.
bool planeVar(const char* name, bool fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getBool() : fallback;
}

int planeIntVar(const char* name, int fallback)
{
    const CVar* v = CVar_Find(name);
    return v ? v->getInt() : fallback;
}

/// Plays a named sound effect at the point; −1 when nothing plays.
int playAt(const std::string& name, const Vector3& at, bool loop)
{
    // The three early exits share the −1 that m_engineSound uses for "no sound", so callers can
    // store the result without testing it. A name that resolves to no file ends the same way.
    MediaCenter* media = MediaCenter::getInstance();
    const AttrHolder* config = unitenv::mediaConfig();
    if (!media || !config || name.empty()) return -1;
    const std::string file = GetSoundFxFile(*config, name);
    return file.empty() ? -1 : media->playSound3D(file, at, loop, 1, 1.0f);
}

}  // namespace

TLPlaneUnitEx::TLPlaneUnitEx() { setUnitType(UnitType::plane); }

TLPlaneUnitEx::~TLPlaneUnitEx()
{
    stopEngineSound();
    // The commands go while the plane is still a plane to them.
    if (m_mainQueue) m_mainQueue->clear(false, false);
}

// Can be called repeatedly: the handle goes back to −1, which makes a second call do nothing and
// also tells update() that it may start the engine loop again.
void TLPlaneUnitEx::stopEngineSound()
{
    if (m_engineSound == -1) return;
    if (MediaCenter* media = MediaCenter::getInstance()) media->stopSound(m_engineSound, true, 0);
    m_engineSound = -1;
}

void TLPlaneUnitEx::onFlagsChanged(unsigned bits, bool on)
{
    // Losing visibility silences whatever the handle holds, the engine loop or the sound of the
    // fall. A living plane gets its loop back in update() once it is visible again; a dead one
    // does not, because update() starts the loop only for living planes.
    if ((bits & UF_VISIBLE) && !on) stopEngineSound();
    TLBaseUnit::onFlagsChanged(bits, on);
}

std::string TLPlaneUnitEx::getDescriptionText(const char* key) const
{
    // The unit's own parameters win; the description is asked only for a text they lack.
    return unitrow::getStringOr(m_params, key, unitrow::getStringOr(m_description, key));
}

int TLPlaneUnitEx::getSupportKind() const
{
    const std::string type = getDescriptionText("Type");
    if (type == "air_bomber") return 0;
    return 1;
}

bool TLPlaneUnitEx::executeOrder(TLTarget& target)
{
    if (hasFlag(UF_DEAD)) return false;
    // The order is flattened to the plane's present height, so the commands built from this point
    // do not aim at the ground.
    target.point.y = getPosition().y;
    if (!target.hasFlag(TGT_USER_ORDER)) return false;
    // From here on the old orders are gone, even if the target turns out to carry neither units
    // nor a point and the method returns false.
    m_mainQueue->clear(false, false);
    if (target.hasFlag(0x4)) {
        addCommand(new AICDeadFall);
        return true;
    }
    if (target.hasFlag(TGT_UNITS)) {
        attackUnit(target.getUnit(0));
        return true;
    }
    if (!target.hasFlag(TGT_POINT)) return false;
    // A plain point order turns into an attack when a living enemy is found near the point. Flag
    // 0x2000 skips that search and instead makes the plane stay once it has flown there.
    if (!target.hasFlag(TGT_TYPE_FLAG_2000)) {
        TLBaseUnit* enemy = findNearestEnemyAt(target.point);
        if (enemy && !enemy->hasFlag(UF_DEAD) && canAttack(enemy)) {
            attackUnit(enemy);
            return true;
        }
    }
    const Vector3& p = target.point;
    // The commands run in the order they are added: level roll and pitch, turn relative to the
    // point, level again, turn onto it, level again, then fly straight. Each turn therefore begins
    // with wings and nose level.
    addCommand(new AICFlyRollTo(0.0f));
    addCommand(new AICFlyPitchTo(0.0f));
    addCommand(new AICFlatRotateFromPoint(p, 1.5f));
    addCommand(new AICFlyRollTo(0.0f));
    addCommand(new AICFlyPitchTo(0.0f));
    addCommand(new AICFlatRotateToPoint(p));
    addCommand(new AICFlyRollTo(0.0f));
    addCommand(new AICFlyPitchTo(0.0f));
    addCommand(new AICFlyStraight(p));
    if (target.hasFlag(TGT_TYPE_FLAG_2000)) addCommand(new AICStayAtPlace(Vector3::ZERO));
    return true;
}

bool TLPlaneUnitEx::attackUnit(TLBaseUnit* target)
{
    if (!target) return false;
    AbstractCommand* attack = nullptr;
    const int type = target->getUnitType();
    if (type == UnitType::plane)
        attack = new AICAttackPlane(target);
    else if (type == UnitType::tank)
        attack = new AICDiveBombingMoving(target);
    else if (type == UnitType::soldier)
        attack = new AICAttackSoldier(target);
    if (!attack) return false;
    // The attack goes to the front, so commands already queued stay behind it and follow once it
    // ends. A target kind without an attack leaves the queue untouched.
    m_mainQueue->pushFront(attack);
    return true;
}

void TLPlaneUnitEx::goToBase() { addCommand(new AICWaitOnBase); }

bool TLPlaneUnitEx::die(bool)
{
    // A second call must stop here, otherwise one plane could restart its fall and lower the
    // support reserve twice.
    if (hasFlag(UF_DEAD)) return true;
    m_mainQueue->clear(false, false);
    addCommand(new AICDeadFall);
    if (m_engineSound != -1)
        if (MediaCenter* media = MediaCenter::getInstance()) {
            // The engine loop is ended before its handle is overwritten with the death sound;
            // after that the handle could no longer reach the loop. update() then moves the death
            // sound along with the falling plane.
            media->stopSound(m_engineSound, false, 0);
            media->finishSound(m_engineSound);
        }
    std::string dead = getDescriptionText("DeadSndFx");
    if (dead.empty()) dead = "DeadPlane";
    m_engineSound = playAt(dead, getPosition(), false);
    // Sub-units go down with the plane, except soldiers, which are left alone here.
    for (TLBaseUnit* sub : m_subUnits)
        if (sub->getUnitType() != UnitType::soldier) sub->kill(true);
    // The flag has to be set before the squad is counted: the filter leaves out dead units, so the
    // last plane to die finds a count of 0 rather than 1.
    setFlag(UF_DEAD, true);
    if (m_squad) {
        FILTER_UNITS_SQUADS living;
        living.noFlags = UF_DEAD;
        // Only the loss of the whole squad costs the player a support call of that kind: a reserve
        // of 3 becomes 2, and a reserve of 0 stays at 0.
        if (m_squad->countUnits(living) == 0)
            if (TacticPlayerFace* player = unitenv::player(getPlayerId())) {
                const int kind = getSupportKind();
                const int reserve = player->getSupportReserve(kind);
                if (reserve > 0) player->setSupportReserve(kind, reserve - 1);
            }
    }
    return true;
}

void TLPlaneUnitEx::init(const OIP::IAttribute* description)
{
    TLBaseUnit::init(description);
    // Comes after the base has taken the description, so that the Speed parameter is read from an
    // initialised unit.
    setSpeed(getParam(ParamType::Speed));
}

void TLPlaneUnitEx::createPhysics(const OIP::IAttribute*)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    // An existing body is kept, so a repeated call does not create a second one.
    if (!physics || m_physicsBody) return;
    m_physicsBody = physics->createPhysicObject("test\\Plane", "", Vector3::ZERO, Matrix3::identity(), 0);
    if (!m_physicsBody) return;
    // The body is frozen and kinematic because the flight commands move the plane;
    // updatePhysicsBody() only copies the node's place onto it.
    m_physicsBody->setFrozen(true);
    m_physicsBody->setKinematic(true);
    m_physicsBody->setOwner(static_cast<TLBaseUnit*>(this), Physics::OwnerVehicle);
}

bool TLPlaneUnitEx::isVisibleToMe(TLBaseUnit* target, const Vector3& point, float)
{
    // A plane without a squad sees nothing.
    if (!m_squad) return false;
    // Sight is a flat circle around the plane: height is ignored, and squared lengths are compared
    // to save the root. With a view radius of 500, a target 300 away in x and 400 in z lies
    // exactly on the edge and is not seen.
    const Vector3 at = target ? target->getPosition() : point;
    const Vector3 p = getPosition();
    const float dx = at.x - p.x, dz = at.z - p.z;
    const float r = m_squad->getViewRadius();
    return dx * dx + dz * dz < r * r;
}

bool TLPlaneUnitEx::resetSpeed(int mode)
{
    TLBaseUnit::resetSpeed(mode);
    // Whatever the mode, the base's choice is replaced by the fixed speed of 300, so this must
    // stay after the base call.
    setSpeed(300.0f);
    return true;
}

void TLPlaneUnitEx::setPosition(const Vector3& position)
{
    Vector3 p = position;
    // The floor is lifted for falling and dead planes, since a wreck held above the terrain could
    // never reach it.
    if (!m_falling && !hasFlag(UF_DEAD)) p.y = std::max(p.y, planeflight::floorHeight(p));
    TLBaseUnit::setPosition(p);
}

bool TLPlaneUnitEx::update()
{
    PROFILE_SCOPE("TLPlaneUnitEx::update");
    // With this switch on, the step ends before the base update too, so queued commands wait,
    // enemies are not scanned and the sound stays where it was.
    if (planeVar("d_planesAtPlace", false)) return true;
    const bool dead = hasFlag(UF_DEAD);
    // A plane with nothing left to do has no reason to be in the air: in the editor or debug view
    // it is parked in place, in a battle it is killed. Any new order must therefore leave a
    // command in a queue before the next step.
    if (m_mainQueue->isEmpty() && m_secondQueue->isEmpty() && !dead) {
        setFlag(UF_IN_ATTACK, false);
        if (unitenv::isDebugView() || unitenv::isEditor())
            addCommand(new AICStayAtPlace(Vector3::ZERO));
        else
            kill(true);
    }
    const Vector3 here = getPosition();
    // The flag is read again instead of using the earlier copy, because the kill above may have
    // changed it.
    if (!hasFlag(UF_DEAD)) {
        if (hasFlag(UF_VISIBLE) && m_engineSound == -1) m_engineSound = playAt(getDescriptionText("EngineSndFx"), here, true);
        // Starts at 0, so the first step scans at once. With the default of 15 the counter then
        // runs 14, 13 … 0 and drops below zero on the 16th step, giving one scan every 16 steps.
        if (--enemyScanCountdown < 0) {
            enemyScanCountdown = planeIntVar("ai_tlNumTimesToSkipUpdateEnemies", 15);
            updateEnemyList();
        }
        // What a flying plane sees lifts its side's fog (a plane waiting on base sees nothing).
        if (m_squad && !planeflight::isOffMap(here))
            if (TacticHost* host = TacticHost::get()) host->revealFog(getPlayerId(), here, m_squad->getViewRadius());
    }
    if (m_engineSound != -1)
        if (MediaCenter* media = MediaCenter::getInstance()) media->setSoundPosition(m_engineSound, here);
    return TLBaseUnit::update();
}

void TLPlaneUnitEx::updatePhysicsBody()
{
    if (!m_physicsBody) return;
    // The body is modelled along +Y; the plane's nose is −Z.
    static const Quaternion turn = [] {
        Quaternion q;
        q.fromAngleAxis(-0.5f * planeflight::kPi, Vector3(1.0f, 0.0f, 0.0f));
        return q;
    }();
    // The fixed turn is multiplied on the right, so it acts first, in the body's own space: −90°
    // about X carries +Y onto −Z, and the node's orientation then applies to both alike.
    m_physicsBody->setOrientation(m_node->getWorldOrientation() * turn);
    m_physicsBody->setPosition(m_node->getWorldPosition());
}

// ---- the squad ----

void TLPlaneSquad::updateScreenMarker()
{
    if (gui_elements::GuiElement* panel = getPanel()) panel->hide();
}

bool TLPlaneSquad::update()
{
    // Returning true without the base step leaves the squad idle until the flag is cleared.
    if (hasFlag(TLPlaneUnitEx::kSquadSkipUpdate)) return true;
    return TLBaseSquad::update();
}

bool TLPlaneSquad::canBeSelected() const { return unitenv::isEditor(); }

float TLPlaneSquad::getMaxSpeed() const { return unitrow::numberOf(unitrow::paramColumn(m_template, ParamType::Speed), 0.0f, true); }
