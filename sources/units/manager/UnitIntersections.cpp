/** @file UnitIntersections.cpp Pushing overlapping units apart, and tanks giving way to each other. */
#include "units/core/UnitPoint.h"
#include "units/manager/TLUnitManager.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "physics/game/PhysicObject.h"
#include "units/commands/AICommand.h"
#include "units/commands/UnitCommands.h"
#include "units/core/TLBaseUnit.h"
#include "units/core/TLTarget.h"
#include "units/core/UnitCVars.h"
#include "units/core/UnitHooks.h"

#include <algorithm>
#include <cmath>

namespace {

// A soldier is light and small; everything else counts as a vehicle.
constexpr float kSoldierRadius = 45.0f;
// The inverse masses share out a push: between a soldier and a vehicle practically all of it goes
// to the soldier, between two of a kind each takes half.
constexpr float kSoldierInverseMass = 1000000.0f;
constexpr float kVehicleRadius = 120.0f;
constexpr float kVehicleInverseMass = 1.0f;

bool isSoldier(const TLBaseUnit* u) { return u->getUnitType() == UnitType::soldier; }
bool isTank(const TLBaseUnit* u) { return u->getUnitType() == UnitType::tank; }
// Two bodies overlap when closer than the sum of their radii: 90 for two soldiers, 165 for a
// soldier and a vehicle, 240 for two vehicles.
float radiusOf(const TLBaseUnit* u) { return isSoldier(u) ? kSoldierRadius : kVehicleRadius; }
float inverseMassOf(const TLBaseUnit* u) { return isSoldier(u) ? kSoldierInverseMass : kVehicleInverseMass; }
/// A tank stays out of the resolution while nudged, on a bridge, or surrounded by tanks at their goals.
bool tankSitsOut(TLBaseUnit* u)
{
    // A move command decides alone, and the bridge and the neighbours count only without one. The
    // nudges pushed by updateIntersections carry IsNotImportant, the mark tested here.
    AbstractCommand* move = u->getMainQueue()->findCommandInTree("AICMoveToEx", false);
    if (move) return move->IsNotImportant;
    if (u->hasFlag(TF_ON_BRIDGE)) return true;
    for (TLBaseUnit* other : u->getContacts())
        if (!isTank(other) || !other->isNearGoal(Vector3::ZERO)) return false;
    return true;
}

}  // namespace

// Works on the contacts gathered since the last call, mostly by onBodiesTouch, in four stages:
// contacts become ordered pairs, the pairs change each unit's overlapVelocity, the type and tank
// rules cancel some pushes, and what remains moves the units. Positions stay untouched until the
// last stage, so all passes measure the same overlaps. The contacts are used up at the end.
void TLUnitManager::updateIntersections()
{
    PROFILE_SCOPE("updateIntersections");
    m_participants.clear();
    m_pairs.clear();
    {
        PROFILE_SCOPE("updateIntersectionsMakePairs");
        for (int i = 0; i < m_units.getCount(); ++i) {
            TLBaseUnit* u = getUnit(i);
            const int type = u->getUnitType();
            if (u->hasFlag(UF_DEAD) || (type != UnitType::soldier && type != UnitType::tank && type != UnitType::AAGun)) {
                u->clearContacts();
                continue;
            }
            if (u->getContacts().empty()) continue;
            // A tank that sits out can still stand in a pair through its neighbour's contacts, but
            // it is not a participant and so is not moved.
            if (type == UnitType::tank && tankSitsOut(u)) continue;
            const Vector3 forward = u->getRotation().rotate(Vector3(0.0f, 0.0f, -1.0f));
            const float speed = u->getSpeed(true);
            // Only the direction of travel counts: the start value has length 1 forwards or
            // backwards, whatever the speed, and is zero at rest.
            u->overlapVelocity = forward * (speed > 0.0f ? 1.0f : (speed < 0.0f ? -1.0f : 0.0f));
            m_participants.push_back(u);
            // Each pair the same way round in every replay: by the units' numbers, not their addresses.
            for (TLBaseUnit* w : u->getContacts())
                m_pairs.emplace_back(u->getUnikalNumber() < w->getUnikalNumber() ? std::make_pair(u, w) : std::make_pair(w, u));
        }
        // Each unordered pair once, in a fixed order.
        std::sort(m_pairs.begin(), m_pairs.end(), [](const auto& a, const auto& b) {
            return a.first->getUnikalNumber() != b.first->getUnikalNumber()
                       ? a.first->getUnikalNumber() < b.first->getUnikalNumber()
                       : a.second->getUnikalNumber() < b.second->getUnikalNumber();
        });
        // Units 3 and 7 that list each other give the pair (3, 7) twice; sorting puts the copies
        // side by side, as unique needs.
        m_pairs.erase(std::unique(m_pairs.begin(), m_pairs.end()), m_pairs.end());
    }
    {
        PROFILE_SCOPE("updateIntersectionsCalcImpulse");
        const int passes = unitcvars::unitsQualityOfIntersection->getInt();
        const float coefficient = unitcvars::d_impulseCoef->getFloat();
        const bool skipMoving = unitcvars::d_noIntersectionMovingUnits->getBool();
        const float fast = unitcvars::d_speedNoIntersection->getFloat();
        // Each pair reads the velocities left by the pairs before it, so the result depends on the
        // sorted order as well as on the number of passes.
        for (int pass = 0; pass < passes; ++pass)
            for (const auto& [a, b] : m_pairs) {
                const Vector3 dv = b->overlapVelocity - a->overlapVelocity;
                // Spares a soldier and a tank of one player when both are fast, the same exception
                // that onBodiesTouch makes for contacts.
                if (skipMoving && a->getPlayerId() == b->getPlayerId() && std::fabs(a->getSpeed(true)) > fast &&
                    std::fabs(b->getSpeed(true)) > fast && (isSoldier(a) != isSoldier(b)) &&
                    (isTank(a) || isTank(b)))
                    continue;
                Vector3 n = b->getPosition() - a->getPosition();
                n.y = 0.0f;
                const float d = n.length();
                // Avoids a division by zero; for units on the same spot n stays near zero, and so
                // does their push.
                if (d > 0.000001f) n = n * (1.0f / d);
                const float penetration = std::max(radiusOf(a) + radiusOf(b) - d, 0.0f);
                const float ia = inverseMassOf(a), ib = inverseMassOf(b);
                // Closing in makes the dot product negative and strengthens the push. Two resting
                // vehicles 200 apart overlap by 40, so j is 20 times the coefficient and each is
                // pushed that far. A negative j means they are parting fast enough, and they are
                // not pulled together.
                const float j = (penetration - 2.0f * n.dotProduct(dv)) / (ia + ib) * coefficient;
                if (j > 0.0f) {
                    a->overlapVelocity = a->overlapVelocity - n * (ia * j);
                    b->overlapVelocity = b->overlapVelocity + n * (ib * j);
                }
            }
    }
    {
        PROFILE_SCOPE("updateIntersectionsCalcAccumImpulse");
        const bool delays = unitcvars::d_useDelayInCollisions->getBool();
        for (const auto& [a, b] : m_pairs) {
            // Between different types the vehicle stands still and a soldier gives way. This wipes
            // the vehicle's whole push, including what other pairs gave it.
            if (a->getUnitType() != b->getUnitType()) {
                if (!isSoldier(a)) a->overlapVelocity = Vector3::ZERO;
                if (!isSoldier(b)) b->overlapVelocity = Vector3::ZERO;
            }
            if (delays && isTank(a) && isTank(b)) {
                // Waiting spreads from tank to tank: the one that waits is held and its neighbour
                // is marked too, which later pairs in the same loop already see.
                if (a->hasFlag(TF_WAITING_BRIDGE) && !b->hasFlag(TF_ON_BRIDGE)) {
                    a->overlapVelocity = Vector3::ZERO;
                    b->setFlag(TF_WAITING_BRIDGE | UF_ROOT_ONLY, true);
                } else if (b->hasFlag(TF_WAITING_BRIDGE) && !a->hasFlag(TF_ON_BRIDGE)) {
                    b->overlapVelocity = Vector3::ZERO;
                    a->setFlag(TF_WAITING_BRIDGE | UF_ROOT_ONLY, true);
                } else {
                    // The higher number yields, and the last pair of a tank has the final word:
                    // with 3, 5 and 9 all touching, 5 is marked by (3, 5) and cleared by (5, 9),
                    // so only 9 yields.
                    TLBaseUnit* larger = a->getUnikalNumber() > b->getUnikalNumber() ? a : b;
                    TLBaseUnit* smaller = larger == a ? b : a;
                    larger->setFlag(TF_YIELDING | UF_ROOT_ONLY, true);
                    smaller->setFlag(TF_YIELDING | UF_ROOT_ONLY, false);
                }
            }
        }
    }
    {
        PROFILE_SCOPE("updateIntersectionsMoveUnits");
        const UnitTypeHooks& hooks = UnitTypeHooks::instance();
        for (TLBaseUnit* u : m_participants) {
            const int type = u->getUnitType();
            if ((type == UnitType::tank || type == UnitType::AAGun) && u->hasFlag(TF_ON_BRIDGE)) continue;
            if (isZeroPoint(u->overlapVelocity)) continue;
            const float k = 0.9f + 0.2f * RandomTable::nextFloat();
            const Vector3 target = u->getPosition() + u->overlapVelocity * k;
            // A unit without UF_VISIBLE is put straight at its target; the others are moved
            // through commands.
            if (!u->hasFlag(UF_VISIBLE)) {
                u->setPosition(target);
                continue;
            }
            if (AbstractCommand* current = u->getMainQueue()->getCurrentCommand())
                current->setImportant(true);
            const bool tank = type == UnitType::tank;
            if (type == UnitType::soldier) {
                // The random number is drawn before the hook is tested, so the sequence advances
                // for each visible soldier that gets here, with or without a hook.
                if (RandomTable::nextFloat() < unitcvars::d_SoldRandomAdd->getFloat() && hooks.makeSoldierMove) {
                    TLTarget order;
                    order.setFlag(TGT_NUDGE, true);
                    // The zero vector stands for no point, so such a target is not set.
                    if (!isZeroPoint(target)) order.setPoint(target);
                    if (AbstractCommand* move = hooks.makeSoldierMove(order)) {
                        move->IsNotImportant = true;
                        move->IsImportant = false;
                        u->pushCommand(move);
                    }
                }
            } else if (tank && u->isNearGoal(Vector3::ZERO)) {
                // A tank already at its goal drops its commands, then still takes the nudge below
                // unless it is yielding.
                u->getMainQueue()->clear(false, false);
            } else if (tank && u->hasFlag(TF_YIELDING) && !u->getMainQueue()->findCommandInTree("AICDelayRotateTo", true)) {
                AICDelayRotateTo* pause;
                if (!u->getContacts().empty()) {
                    pause = new AICDelayRotateTo(u->getGoalPoint(), 0.0f, *u->getContacts().begin());
                } else {
                    const float low = unitcvars::d_tanksMinDelayCollisionTime->getFloat();
                    const float high = unitcvars::d_tanksMaxDelayCollisionTime->getFloat();
                    pause = new AICDelayRotateTo(u->getGoalPoint(), low + RandomTable::nextFloat() * (high - low), nullptr);
                }
                pause->NeedCreateQueue = true;
                pause->IsNotImportant = false;
                pause->IsImportant = true;
                u->pushCommand(pause);
            }
            // A yielding tank holds its place while the other one of the pair is nudged.
            if (!tank || u->hasFlag(TF_YIELDING)) {
                u->overlapVelocity = Vector3::ZERO;
            } else if (hooks.makeTankMove) {
                if (AbstractCommand* move = hooks.makeTankMove(target, unitcvars::d_IntersecEps->getFloat())) {
                    move->IsNotImportant = true;
                    move->IsImportant = false;
                    u->pushCommand(move);
                }
            }
        }
    }
    // Clears every unit, also those that sat out, so the next call sees only touches reported
    // after this one.
    for (int i = 0; i < m_units.getCount(); ++i) getUnit(i)->clearContacts();
    m_pairs.clear();
}

bool TLUnitManager::onBodiesTouch(const Physics::PhysicObject* a, const Physics::PhysicObject* b)
{
    if (!a || !b) return true;
    auto isUnitKind = [](int kind) { return kind == Physics::OwnerSoldier || kind == Physics::OwnerVehicle; };
    if (!isUnitKind(a->ownerKind) || !isUnitKind(b->ownerKind)) return true;
    // The cast is unchecked: an owner may be read as a unit only after both kinds have passed the
    // test above.
    auto* u = static_cast<TLBaseUnit*>(a->owner);
    auto* w = static_cast<TLBaseUnit*>(b->owner);
    const bool samePlayer = u && w && u->getPlayerId() == w->getPlayerId();
    const bool vehicleInvolved = a->ownerKind == Physics::OwnerVehicle || b->ownerKind == Physics::OwnerVehicle;
    // Two soldiers get no contact here, whoever they belong to.
    if (u && w && vehicleInvolved) {
        bool add = !samePlayer;
        if (samePlayer) {
            const float fast = unitcvars::d_speedNoIntersection->getFloat();
            // A speed exactly at the limit is slow here and also in updateIntersections, which
            // skips only above it. Fast pairs of two tanks still become contacts; a fast soldier
            // and tank do not.
            const bool slow = std::fabs(u->getSpeed(true)) <= fast && std::fabs(w->getSpeed(true)) <= fast;
            const bool soldierAndTank = (isSoldier(u) && isTank(w)) || (isTank(u) && isSoldier(w));
            add = slow || !soldierAndTank;
        }
        if (add) TLBaseUnit::addContact(u, w);
    }
    // A missing owner counts as another player, so that pair collides physically.
    return !samePlayer;
}
