/** @file TLCannonUnit.cpp The gun mount: limits, aiming error, its own choice of targets, the turn and fire commands. */
#include "units/vehicles/TLCannonUnit.h"

#include "units/core/TLTarget.h"

#include "core/config/CVar.h"
#include "engine/factory/EnumTables.h"
#include "app/GameParams.h"
#include "core/attr/AttrVectors.h"
#include "core/attr/OIPAttribute.h"
#include "core/diag/Profiler.h"
#include "core/maths/MathUtil.h"
#include "core/maths/RandomTable.h"
#include "engine/command/CommandBlocks.h"
#include "engine/factory/EnumRegistry.h"
#include "render/device/MovableNode.h"
#include "units/commands/SavedFields.h"
#include "units/commands/UnitCommands.h"
#include "units/core/UnitEnv.h"
#include "units/core/UnitPoint.h"
#include "units/core/UnitRows.h"
#include "units/core/RecoilRecord.h"
#include "units/core/TLTarget.h"
#include "units/manager/TLUnitManager.h"
#include "units/query/UnitFilter.h"
#include "units/squads/TLBaseSquad.h"
#include "units/vehicles/VehicleCVars.h"
#include "units/vehicles/VehicleMath.h"
#include "units/vehicles/VehicleWeapons.h"

#include <algorithm>
#include <cmath>

using vehicles::angleAxis;
using vehicles::flatUnit;

namespace {

// Degrees to radians, π/180: the template gives its angles in degrees, while everything in the
// mount is kept in radians.
constexpr float kMountDegrees = 0.017453292f;
// The most a mount turns in one update, in radians (about 2.9 degrees). A half turn needs 63
// updates: 62 full steps and a last one of about 0.04.
constexpr float kMountTurnStep = 0.05f;

/// The yaw of a rotation: atan2(f.x, −f.z) of its forward axis.
float mountYawOf(const Quaternion& q)
{
    // Forward is −Z, so yaw 0 looks along −Z and π/2 along +X. The result lies in [−π, π], which
    // is why callers that compare it with limits also try the angle a full turn away.
    const Vector3 f = q.rotate(Vector3(0.0f, 0.0f, -1.0f));
    return std::atan2(f.x, -f.z);
}


/// The "Precision" of the root squad's weapon (its "Recoils" row), 0 without one.
float mountWeaponPrecision(const TLBaseUnit* root)
{
    // Each missing link (no root, squad, weapon or row) falls through to 0, which applyScatter
    // treats as the least precise weapon, giving the full scatter.
    const TLBaseSquad* squad = root ? root->getSquad() : nullptr;
    const RecoilRecord* weapon = squad ? squad->getWeaponParams() : nullptr;
    const OIP::IAttribute* row = weapon ? GetGameParam("Recoils", weapon->name) : nullptr;
    return unitrow::numberOf(row ? row->findChild("Precision") : nullptr, 0.0f);
}

}  // namespace

// ---- helpers of the vehicles ----

namespace vehicles {

// Walks the whole tree below the unit, a parent before its children. The unit itself is not
// tested, and `out` is appended to, not cleared.
void collectMounts(const TLBaseUnit& unit, std::vector<TLCannonUnit*>& out)
{
    for (TLBaseUnit* sub : unit.getSubUnits()) {
        if (sub->getUnitType() == UnitType::Cannon)
            if (auto* mount = dynamic_cast<TLCannonUnit*>(sub)) out.push_back(mount);
        collectMounts(*sub, out);
    }
}

// With `recursive` false only the direct children are looked at, so weapons that sit on a mount
// nested in this one are left out.
void collectWeapons(const TLBaseUnit& unit, std::vector<TLBaseUnit*>& out, bool recursive)
{
    for (TLBaseUnit* sub : unit.getSubUnits()) {
        if (sub->getUnitType() == UnitType::CannonRecoil) out.push_back(sub);
        if (recursive) collectWeapons(*sub, out, true);
    }
}

float wrapTwoPi(float a)
{
    // fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: −7 gives
    // −0.717 and then 5.566.
    a = std::fmod(a, vehicles::kTwoPi);
    if (a < 0.0f) a += vehicles::kTwoPi;
    return a;
}

}  // namespace vehicles

// Keeps the unit's number instead of its address, so a command that outlives its target looks it
// up again and holds no dangling pointer. Number 0 stands for no unit.
void UnitRef::set(TLBaseUnit* unit) { m_number = unit ? unit->getUnikalNumber() : 0; }

TLBaseUnit* UnitRef::get() const
{
    if (!m_number) return nullptr;
    TLUnitManager* manager = TLUnitManager::getInstance();
    return manager ? manager->getUnitById(m_number) : nullptr;
}

// ---- the mount ----

TLCannonUnit::TLCannonUnit() { setUnitType(UnitType::Cannon); }

// The queue goes first, while the object is still a TLCannonUnit. Left to the base destructor,
// commands destroyed with it would find only a TLBaseUnit, and a dynamic_cast to the mount would
// fail.
TLCannonUnit::~TLCannonUnit() { m_mainQueue.reset(); }

void TLCannonUnit::init(const OIP::IAttribute* description)
{
    TLBaseUnit::init(description);
    VehicleWeapons& weapons = vehicleweapons::weapons();
    std::vector<TLBaseUnit*> direct;
    vehicles::collectWeapons(*this, direct, false);
    // Only weapons fixed directly to this mount decide its kind. One mount can carry both CF_GUN
    // and CF_MACHINE_GUN, and canAttackType and hasAmmunition rely on that combination.
    for (TLBaseUnit* w : direct) {
        setFlag((weapons.isMachineGun(*w) ? CF_MACHINE_GUN : CF_GUN) | UF_ROOT_ONLY, true);
        if (weapons.getPlayerWeaponType(*w) == PlayerWeaponType::ArmorMachineGun) setFlag(CF_ARMOUR_MG | UF_ROOT_ONLY, true);
    }
    m_restYaw = ReadVectorParam(description, "Rotate", false, Vector3::ZERO).y * kMountDegrees;
    const OIP::IAttribute* low = description ? description->findChild("RotYMin") : nullptr;
    const OIP::IAttribute* high = description ? description->findChild("RotYMax") : nullptr;
    // The yaw is unlimited only when both columns are absent. If one is given, the other counts as
    // 0: RotYMax 45 alone allows 0 to 0.785 radians.
    setYawLimits(unitrow::numberOf(low, 0.0f) * kMountDegrees, unitrow::numberOf(high, 0.0f) * kMountDegrees, !low && !high);
}

void TLCannonUnit::setYawLimits(float minimum, float maximum, bool unlimited)
{
    // For an unlimited mount the two limits are zeroed and mean nothing, so m_unlimitedYaw must be
    // tested before they are read.
    m_unlimitedYaw = unlimited;
    m_rotYMin = unlimited ? 0.0f : minimum;
    m_rotYMax = unlimited ? 0.0f : maximum;
}

bool TLCannonUnit::executeOrder(TLTarget& target)
{
    // Only stores the point. The shot is made when addCommand later receives a shoot animation and
    // builds an AICFire from m_orderPoint, so the order has to come first. Any scatter is added
    // here once, and those AICFire commands are made without it.
    m_orderPoint = target.point;
    if (target.hasFlag(TGT_TYPE_FLAG_2000)) applyScatter(m_orderPoint);
    return true;
}

bool TLCannonUnit::isYawAllowed(float yaw) const { return m_unlimitedYaw || (m_rotYMin <= yaw && yaw <= m_rotYMax); }

float TLCannonUnit::getYaw() const { return mountYawOf(getRotation()); }

void TLCannonUnit::rotateYaw(float x)
{
    const float yaw = getYaw();
    if (!m_unlimitedYaw) {
        // The new yaw may be written a full turn away from the limits, so all three forms must
        // fail before the turn is cut. It then stops 0.001 inside the nearer limit, so that
        // rounding cannot leave the mount just outside its own arc.
        const float next = yaw - x;
        if (!isYawAllowed(next) && !isYawAllowed(next + vehicles::kTwoPi) && !isYawAllowed(next - vehicles::kTwoPi))
            x = next > m_rotYMax ? yaw - (m_rotYMax - 0.001f) : yaw - (m_rotYMin + 0.001f);
    }
    // A turn by x about the up axis lowers the yaw by x.
    setRotation(Quaternion(MakeQuaternionFromAngleAxis(x, Vector3::UNIT_Y)) * getRotation());
}

// Gives the same heading as an angle reached by turning the other way, unless the angle already
// has the sign of `direction`. With direction −1, 1.0 becomes −5.283 and −1.0 stays. Zero is
// returned unchanged.
float TLCannonUnit::wrapAngle(float angle, int direction)
{
    if (angle > 0.0f && direction != 1) return angle - vehicles::kTwoPi;
    if (angle < 0.0f && direction != -1) return angle + vehicles::kTwoPi;
    return angle;
}

// Tells AICRotateTo whether to take the short turn (1) or go the long way round (−1). With limits
// ±2.5, yaw 2.0 and delta 2.0, the short turn would end at 4.0, past the limit, so the mount turns
// back through 0 to reach the same heading at −2.28.
float TLCannonUnit::turnDirection(float delta) const
{
    // In an arc of at most half a turn, the short way between two allowed yaws cannot leave the
    // arc.
    if (m_unlimitedYaw || m_rotYMax - m_rotYMin <= vehicles::kPi) return 1.0f;
    // The allowed yaws form one arc [min, max]: express the current yaw on that arc and see whether
    // the end of the short turn leaves it. (Comparing angles wrapped into [0, 2π) instead would
    // reverse the turn every update once its end crossed the wrap point.)
    float yaw = getYaw();
    if (yaw < m_rotYMin) yaw += vehicles::kTwoPi;
    if (yaw > m_rotYMax) yaw -= vehicles::kTwoPi;
    const float end = yaw + delta;
    return end > m_rotYMax || end < m_rotYMin ? -1.0f : 1.0f;
}

bool TLCannonUnit::isTargetInArc(const Vector3& point, bool precise) const
{
    MovableNode* node = getSceneNode();
    // The precise test asks whether the mount already points at the target, height included: a
    // cosine above 0.95 is within about 18 degrees. The other test asks only whether the mount
    // could turn there.
    if (precise) {
        const Vector3 forward = node->getWorldOrientation().rotate(Vector3(0.0f, 0.0f, -1.0f));
        Vector3 to = point - node->getWorldPosition();
        // A point at the mount's own position has no direction, and normalizing it would divide by
        // zero.
        if (to.squaredLength() < 1e-12f) return false;
        to.normalize();
        return to.dotProduct(forward) > 0.95f;
    }
    if (m_unlimitedYaw) return true;
    const TLBaseUnit* root = const_cast<TLCannonUnit*>(this)->getRootUnit();
    MovableNode* rootNode = const_cast<TLBaseUnit*>(root)->getSceneNode();
    // The direction is taken in the root unit's frame, because the yaw limits are fixed to the
    // hull and do not turn with the mount.
    const Vector3 local = rootNode->getWorldOrientation().inverse().rotate(point - node->getWorldPosition());
    const float yaw = std::atan2(local.x, -local.z);
    return isYawAllowed(yaw);
}

// Judges by unit types and flags alone, without place or range. Balloons are left to planes and AA
// guns, planes to AA guns only, and artillery without a crew is ignored. A root without a squad is
// not refused here.
bool TLCannonUnit::canAttackType(TLBaseUnit* target) const
{
    if (!target) return false;
    const TLBaseUnit* root = const_cast<TLCannonUnit*>(this)->getRootUnit();
    const TLBaseSquad* squad = root->getSquad();
    if (squad && squad->getNoAutoAttack()) return false;
    const int type = target->getUnitType();
    const int rootType = root->getUnitType();
    if (type == UnitType::ballone && rootType != UnitType::plane && rootType != UnitType::AAGun) return false;
    if (type == UnitType::ArtilleryUnit && !target->hasCrew()) return false;
    if (type == UnitType::plane && rootType != UnitType::AAGun) return false;
    if (type == UnitType::ballone && !target->hasFlag(0x100000)) return false;
    // A mount of machine guns only: a turret whose main gun has a machine gun beside it still fights armour.
    if (hasFlag(CF_MACHINE_GUN) && !hasFlag(CF_GUN) && (type == UnitType::tank || type == UnitType::AAGun)) return false;
    return true;
}

bool TLCannonUnit::canAttack(TLBaseUnit* target) const
{
    // The order matters: canAttackType rejects null before the position is read.
    return canAttackType(target) && isTargetInArc(target->getPosition(), false);
}

bool TLCannonUnit::hasAmmunition() const
{
    const TLBaseUnit* root = const_cast<TLCannonUnit*>(this)->getRootUnit();
    const TLBaseSquad* squad = root->getSquad();
    if (!squad) return false;
    // Each kind of weapon draws on its own squad supply, and one usable kind is enough: a turret
    // with both kinds and no shells left still passes while it has rounds.
    return (hasFlag(CF_GUN) && squad->hasShells()) || (hasFlag(CF_MACHINE_GUN) && squad->hasRounds());
}

void TLCannonUnit::applyScatter(Vector3& point)
{
    // Aiming within about 7 units of the previous point counts as a repeat, anything farther
    // starts again at 0. The point is remembered before the scatter is added, so the random offset
    // does not break the series.
    m_repeatCount = (m_lastAimPoint - point).squaredLength() < 50.0f ? m_repeatCount + 1 : 0;
    m_lastAimPoint = point;
    TLBaseUnit* root = getRootUnit();
    const float d = (point - root->getPosition()).length();
    const float precision = mountWeaponPrecision(root);
    // The spread grows with distance and shrinks with precision and repeats, down to 11/15 from
    // the fourth repeat on. At distance 100 and precision 0.5 it is 15 on the first call and 11 on
    // the fifth. Precision 1 gives none, and the height is never changed.
    const float g = (1.0f - float(std::min(m_repeatCount, 4)) / 15.0f) * (1.0f - precision) * 0.3f * d;
    const float r1 = RandomTable::nextFloat();
    const float r2 = RandomTable::nextFloat();
    const float r3 = RandomTable::nextFloat();
    const float r4 = RandomTable::nextFloat();
    point.x += r1 * Sign(r2 - 0.5f) * g;
    point.z += r3 * Sign(r4 - 0.5f) * g;
}

TLBaseUnit* TLCannonUnit::findNearestEnemy()
{
    if (unitenv::isAIStopped() || unitenv::isPaused()) return nullptr;
    TLBaseUnit* root = getRootUnit();
    TLBaseSquad* squad = root->getSquad();
    if (!squad || squad->getNoAutoAttack() || root->getUnitType() != UnitType::tank) return nullptr;
    // The squad's current target comes before any search, but only its first living unit is tried.
    // If the mount cannot attack that one, the general search below decides.
    if (TLBaseSquad* targets = squad->getTargetSquad()) {
        FILTER_UNITS_SQUADS alive;
        alive.noFlags = UF_DEAD;
        TLBaseUnit* first = targets->findUnits(alive);
        if (first && canAttack(first)) return first;
    }
    TLUnitManager* manager = TLUnitManager::getInstance();
    if (!manager) return nullptr;
    const Vector3 from = root->getPosition();
    // A squad does not pick targets beyond its sight, even when the gun reaches farther.
    const float range = std::min(root->getParam(ParamType::FireRange), squad->getViewRadius());
    FILTER_UNITS_SQUADS enemies;
    enemies.setPlayer(squad->getPlayerId(), true);
    enemies.setSkipAnimals(true);
    enemies.noFlags = UF_DEAD | UF_SUB_UNIT | UF_ANIMAL;
    enemies.setArea(from, range, false);
    PtrArray found;
    manager->getUnits(enemies, &found);
    std::vector<std::pair<float, TLBaseUnit*>> candidates;
    for (int i = 0; i < found.getCount(); ++i) {
        TLBaseUnit* u = found.get<TLBaseUnit>(i);
        if (canAttack(u)) candidates.emplace_back((u->getPosition() - from).squaredLength(), u);
    }
    // Nearest first: the first one seen is the answer, so farther ones need no ray.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& c : candidates)
        if (root->isVisibleToMe(c.second, Vector3::ZERO, 30.0f)) return c.second;
    return nullptr;
}

bool TLCannonUnit::addCommand(AbstractCommand* command)
{
    // Only shoot animations are rebuilt here, into a block that pairs the animation with an
    // AICFire. Every other command, including the AICFire that update adds, goes straight to the
    // base queue.
    auto* shoot = dynamic_cast<MountShootAnimation*>(command);
    if (!shoot || shoot->getAnimationType() != AnimationType::shoot) return TLBaseUnit::addCommand(command);
    shoot->setWithSubUnits(false);
    TLBaseUnit* root = getRootUnit();
    int frame = root->findMarkerFrame({UnitState::STAND, AnimationType::shoot, 0}, AnimMarkerType::shoot);
    if (frame < 0) frame = root->findMarkerFrame({UnitState::STAND, AnimationType::shoot, 1}, AnimMarkerType::shoot);
    CommandBlock* block;
    if (frame >= 0) {
        // The shot leaves at the marked frame of the animation.
        auto* serial = new CommandBlockSerial;
        serial->addCommand(new AICFrameDelay(frame));
        // Created as already fired, so it skips the turning and shoots in its first update,
        // keeping the shot on the marked frame.
        serial->addCommand(new AICannonCommands::AICFire(m_orderPoint, true, false));
        block = new CommandBlockAND;
        block->addCommand(command);
        block->addCommand(serial);
    } else {
        // No marker: the mount turns, fires and waits while the animation loops; the wait ends both.
        shoot->setLooping(true);
        auto* serial = new CommandBlockSerial;
        serial->addCommand(new AICannonCommands::AICFire(m_orderPoint, false, false));
        serial->addCommand(new AICTimeDelay(0.3f + 0.7f * RandomTable::nextFloat()));
        block = new CommandBlockOR;
        block->addCommand(command);
        block->addCommand(serial);
    }
    return TLBaseUnit::addCommand(block);
}

bool TLCannonUnit::update()
{
    PROFILE_SCOPE("TLCannonUnit::update");
    TLBaseUnit* root = getRootUnit();
    if (root->hasFlag(UF_DEAD)) return true;
    // A tank whose root carries the 0x10000000 flag stops its mounts from choosing targets, except
    // an armour machine gun without CF_FLAME_SECONDARY.
    const bool autoFire = root->getUnitType() != UnitType::tank || !root->hasFlag(0x10000000u) ||
                          (hasFlag(CF_ARMOUR_MG) && !hasFlag(CF_FLAME_SECONDARY));
    // The mount acts on its own only when its queue is empty, so it neither interrupts an order
    // nor repeats the search while a command is running.
    if (autoFire && m_mainQueue->isEmpty() && hasAmmunition()) {
        if (TLBaseUnit* target = findNearestEnemy())
            addCommand(new AICannonCommands::AICFire(target, false, true));
        else
            addCommand(new AICannonCommands::AICRotateTo());
    }
    return TLBaseUnit::update();
}

// ---- the commands ----

namespace AICannonCommands {

int AICRotateTo::update()
{
    TLCannonUnit* mount = getTypedUnit();
    if (!mount) return 1;
    const float yaw = mount->getYaw();
    if (m_toRest) {
        // The difference is wrapped into [0, 2π), so a mount just short of its rest yaw sees
        // almost a full turn. At 0.02 below rest it steps 0.05 upwards, lands 0.03 above, and the
        // next update takes off exactly that.
        const float d = vehicles::wrapTwoPi(vehicles::wrapTwoPi(yaw) - vehicles::wrapTwoPi(mount->getRestYaw()));
        if (std::fabs(d) < kMountTurnStep) {
            mount->rotateYaw(d);
            return 1;
        }
        mount->rotateYaw(d > vehicles::kPi ? -kMountTurnStep : kMountTurnStep);
        return 0;
    }
    Vector3 target = m_targetPoint;
    if (m_targetUnit.isSet()) {
        TLBaseUnit* unit = m_targetUnit.get();
        // The target unit no longer exists: the turn ends without setting the failure code.
        if (!unit) return 1;
        target = unit->getPosition();
    }
    MovableNode* node = mount->getSceneNode();
    const Quaternion world = node->getWorldOrientation();
    // Both directions are flattened, so the angle between them is a pure yaw and the target's
    // height does not count.
    const Vector3 forward = flatUnit(world.rotate(Vector3(0.0f, 0.0f, -1.0f)));
    const Vector3 side = world.rotate(Vector3(-1.0f, 0.0f, 0.0f));
    const Vector3 to = flatUnit(target - node->getWorldPosition());
    float delta = SafeAcos(forward.dotProduct(to));
    // The arc cosine has no sign. The side axis points left, so a target on the left gives a
    // negative delta, matching a yaw that grows to the right.
    if (side.dotProduct(to) > 0.0f) delta = -delta;
    float goal = yaw + delta;
    if (goal > vehicles::kTwoPi) goal -= vehicles::kTwoPi;
    if (goal < -vehicles::kTwoPi) goal += vehicles::kTwoPi;
    if (!mount->hasUnlimitedYaw() && !mount->isYawAllowed(goal) && !mount->isYawAllowed(goal + vehicles::kTwoPi) &&
        !mount->isYawAllowed(goal - vehicles::kTwoPi)) {
        // Exit code 1 marks a heading the mount cannot reach. AICFire reads it from its turn queue
        // and gives up; without it, the finished turn would look like a successful one and the
        // weapons would fire.
        exitCode = 1;
        return 1;
    }
    const float c = mount->turnDirection(delta);
    if (std::fabs(delta) <= kMountTurnStep) {
        // rotateYaw lowers the yaw by its argument, hence the minus sign to raise it by delta.
        mount->rotateYaw(-c * delta);
        return 1;
    }
    mount->rotateYaw(-c * Sign(delta) * kMountTurnStep);
    return 0;
}

void AICRotateTo::savedFields(unitsave::Fields& f)
{
    f("TargetPoint", m_targetPoint).unitRef("TargetUnit", m_targetUnit)("ToRest", m_toRest);
}

void AICFire::savedFields(unitsave::Fields& f)
{
    // HadTarget is saved beside the reference, so that after loading a lost unit still ends the
    // command and is not taken for a shot at a point.
    f("TargetPoint", m_targetPoint).unitRef("TargetUnit", m_targetUnit)("HadTarget", m_hadTarget)("Fired", m_fired);
    f("WithScatter", m_withScatter);
}

AICFire::AICFire(TLBaseUnit* unit, bool fired, bool withScatter)
    : m_targetUnit(unit), m_hadTarget(unit != nullptr), m_fired(fired), m_withScatter(withScatter)
{
}

AICFire::AICFire(const Vector3& point, bool fired, bool withScatter)
    : m_targetPoint(point), m_fired(fired), m_withScatter(withScatter)
{
}

int AICFire::onEvent(int event)
{
    TLCannonUnit* mount = getTypedUnit();
    // Ammunition is checked when the command starts; without any, the command is finished before
    // it turns the mount.
    if (event == CmdEventStarted && (!mount || !mount->hasAmmunition())) return CmdResultDone;
    // Runs on removal too, so a command cut short does not leave its weapons' shot sound playing.
    if (event == CmdEventRemoving && mount) {
        std::vector<TLBaseUnit*> weapons;
        vehicles::collectWeapons(*mount, weapons);
        for (TLBaseUnit* w : weapons) w->stopShotSound();
    }
    return CmdResultRunning;
}

int AICFire::update()
{
    TLCannonUnit* mount = getTypedUnit();
    if (!mount) return 1;
    TLBaseUnit* target = m_targetUnit.get();
    // A reference that was set but no longer resolves means the target is gone. Without
    // m_hadTarget the command would go on to fire at the unset m_targetPoint.
    if (m_hadTarget && (!target || target->hasFlag(UF_DEAD))) return 1;
    const Vector3 targetPosition = target ? target->getPosition() : m_targetPoint;
    AbstractCmdQueue* turn = getQueue(true);
    // Until a shot has left, a finished turn is replaced by a new one, so the mount keeps
    // following a moving target. A zero position means no place to aim at, and the turn is left
    // out.
    if (!m_fired && turn->isEmpty() && !isZeroPoint(targetPosition)) {
        if (target)
            turn->addCommand(new AICRotateTo(target));
        else
            turn->addCommand(new AICRotateTo(m_targetPoint));
    }
    if (!turn->isEmpty()) turn->update();
    // The turn was updated just above, so a mount that is already lined up can fire in the same
    // step. A command created as fired passes without a turn.
    if ((turn->isEmpty() && turn->LastCmdExitCode == 0) || m_fired) {
        TLBaseUnit* root = mount->getRootUnit();
        const bool howitzer = root->getUnitType() == UnitType::ArtilleryUnit &&
                              unitrow::getStringOr(root->getParamTable(), "Type") == "howitzer";
        bool outOfRange = false;
        if (!isZeroPoint(targetPosition) && root->getUnitType() != UnitType::AAGun && !howitzer) {
            const float range = root->getFireRange();
            const Vector3 from = root->getPosition();
            // Out of range only when both the target and the last aimed point are too far: with
            // range 100, a target at 110 is still fired at if the last aim was at 95. AA guns and
            // howitzers skip this test.
            outOfRange = (targetPosition - from).length() >= range && (mount->getLastAimPoint() - from).length() >= range;
        }
        if (!outOfRange) {
            VehicleWeapons& weapons = vehicleweapons::weapons();
            std::vector<TLBaseUnit*> list;
            vehicles::collectWeapons(*mount, list);
            const bool moving = std::fabs(root->getSpeed(true)) > 3.0f || (target && std::fabs(target->getSpeed(true)) > 3.0f);
            for (TLBaseUnit* w : list) {
                Vector3 aim = Vector3::ZERO;
                if (!isZeroPoint(targetPosition)) {
                    aim = targetPosition + Vector3(0.0f, vehiclecvars::d_trgUpDelta->getFloat(), 0.0f);
                    if (m_withScatter) mount->applyScatter(aim);
                }
                if (!w->canAttack(target)) {
                    // A weapon that refuses the target counts as done, otherwise the command would
                    // wait for a shot that cannot come.
                    m_fired = true;
                    continue;
                }
                // A hidden target is not a refusal: m_fired stays as it was, so a waiting command
                // tries again on the next update.
                if (target && !root->isVisibleToMe(target, Vector3::ZERO, 30.0f)) continue;
                weapons.setAimedAtUnit(*w, target != nullptr);
                if (target != mount->getLastTarget() || moving) weapons.resetElevationStep(*w);
                // A burst that does not start leaves m_fired unset and the command running for
                // another try. Flame throwers are not fired from here.
                if (!weapons.isFlameThrower(*w) && weapons.fireBurst(*w, aim)) m_fired = true;
                mount->setLastTarget(target);
            }
        }
    }
    // Ends on an unreachable heading or after a shot. In all other cases the command stays in the
    // queue, which also keeps the mount's update from searching for a new target.
    return turn->isEmpty() && turn->LastCmdExitCode == 1 ? 1 : (m_fired ? 1 : 0);
}

}  // namespace AICannonCommands
