/** @file CollisionManager.cpp Impacts: pair records, impulse estimate, sounds, effects, damage, unit contacts. */
#include "physics/game/CollisionManager.h"

#include "core/config/CVar.h"
#include "core/maths/RandomTable.h"
#include "engine/factory/EnumTables.h"
#include "physics/base/Contact.h"
#include "physics/dynamics/Body.h"
#include "physics/game/MaterialManager.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicObject.h"
#include "physics/game/PhysicsCVars.h"
#include "physics/shapes/Shape.h"

#include <algorithm>
#include <cmath>

namespace Physics {

namespace {

// The cast is unchecked: a shape's owner has to be a PhysicObject or null.
PhysicObject* impactObjectOf(Phisics::Shape* s) { return s ? static_cast<PhysicObject*>(s->getOwner()) : nullptr; }

bool isUnitKind(int kind) { return kind == OwnerSoldier || kind == OwnerVehicle; }

}  // namespace

CollisionManager::CollisionManager(PhysicManager* physics) : m_physics(physics)
{
    // The three values are the minimum impulse, the number of pair records and the minimum closing
    // speed. A record count that is not finite or not positive gives an empty pool, with which no
    // impact is handled; the upper limit keeps the conversion to int in range.
    const float* p = cvars::w_collisionParams ? cvars::w_collisionParams->value.f : nullptr;
    const float minImpulse = p ? p[0] : 0.0f, pairs = p ? p[1] : 100.0f, minVelocity = p ? p[2] : 0.0f;
    const int capacity = std::isfinite(pairs) && pairs > 0.0f ? int(std::min(pairs, 1e6f)) : 0;
    m_pool.resize(size_t(capacity));
    // Filled from the top down, so that back() hands out index 0 first.
    for (int i = capacity - 1; i >= 0; --i) m_free.push_back(i);
    // Both thresholds are taken once, when the manager is made.
    m_minImpulse = physics->massScale * physics->lengthScale * minImpulse;
    m_minVelocity = physics->lengthScale * minVelocity;
}

const CollisionManager::PairRecord* CollisionManager::findRecord(Phisics::Shape* a, Phisics::Shape* b) const
{
    // Pairs are stored with the lower address first, as onContact() does, so the order of the
    // arguments does not matter.
    if (b < a) std::swap(a, b);
    auto it = m_pairs.find({a, b});
    return it == m_pairs.end() ? nullptr : &m_pool[size_t(it->second)];
}

void CollisionManager::releaseRecord(int index)
{
    // The record still has to hold its two shapes here, since they are the key to erase.
    PairRecord& r = m_pool[size_t(index)];
    m_pairs.erase({r.a, r.b});
    m_free.push_back(index);
    --m_inUse;
}

void CollisionManager::update(float dt)
{
    // For the first two seconds nothing is counted down and onContacts() ignores its input, so
    // bodies settling at the start make no noise or damage.
    if (m_warmUp < 2.0f) {
        m_warmUp += dt;
        return;
    }
    PhysicsGameHost* host = m_physics->getGameHost();
    // Finished records are collected first, because erasing from the map inside the loop would
    // invalidate its iterator.
    std::vector<int> done;
    for (const auto& [pair, index] : m_pairs) {
        PairRecord& r = m_pool[size_t(index)];
        bool live = false;
        for (Slot& s : r.slots) {
            const bool playing = host && s.sound >= 0 && host->isSoundPlaying(s.sound);
            // A sound that outlasts its slot is cut off. With a duration of 0.5 and dt 0.25, the
            // second update brings the time to 0 and stops it.
            if (playing || s.remaining >= 0.0f) {
                s.remaining -= dt;
                if (s.remaining <= 0.0f) {
                    if (host && s.sound >= 0) host->stopSound(s.sound);
                    s.sound = -1;
                }
            }
            live = live || s.remaining > 0.0f;
        }
        // Without a slot that has time left the pair is forgotten, and its next contact counts as
        // a new impact. This includes pairs whose impact was too weak to fill a slot.
        if (!live) done.push_back(index);
    }
    for (int index : done) releaseRecord(index);
}

void CollisionManager::clear()
{
    m_pairs.clear();
    m_free.clear();
    // Rebuilds the free list in the constructor's order. The warm-up also starts again from zero.
    for (int i = int(m_pool.size()) - 1; i >= 0; --i) {
        // A reused record must not keep a handle that would later stop some other sound.
        for (Slot& s : m_pool[size_t(i)].slots) s = Slot();
        m_free.push_back(i);
    }
    m_inUse = 0;
    m_warmUp = 0.0f;
}

void CollisionManager::onContacts(const Phisics::ContactPoint* contacts, int count)
{
    if (m_warmUp < 2.0f || !contacts) return;
    for (int i = 0; i < count; ++i) {
        const Phisics::ContactPoint& c = contacts[i];
        Impact impact;
        impact.a = c.shape1;
        impact.b = c.shape2;
        impact.position = c.position;
        impact.normal = c.normal;
        // A step of no time gives the penetration no speed.
        const float depthSpeed = m_stepTime > 0.0f ? c.depth / m_stepTime * 0.2f : 0.0f;
        // The sign of the normal velocity is dropped, and a fifth of the speed implied by the
        // penetration is added. Depth 0.1 over a step of 0.05 adds 0.4.
        impact.closing = std::fabs(c.normalVelocity) + depthSpeed;
        onContact(impact);
    }
}

void CollisionManager::onContact(Impact& impact)
{
    // The normal is not flipped with the shapes. That is harmless, because the impulse estimate
    // uses it twice in each product and its sign cancels out.
    if (impact.b < impact.a) std::swap(impact.a, impact.b);
    // While a pair has a record, further contacts between the same shapes are ignored, so a
    // resting or sliding body does not fire on every step. When the records run out, new pairs are
    // dropped until one is released.
    if (m_pairs.count({impact.a, impact.b})) return;
    if (m_free.empty()) return;
    const int index = m_free.back();
    m_free.pop_back();
    ++m_inUse;
    PairRecord& r = m_pool[size_t(index)];
    r.a = impact.a;
    r.b = impact.b;
    m_pairs[{impact.a, impact.b}] = index;
    processImpact(r, impact);
}

float CollisionManager::estimateImpulse(const Impact& impact) const
{
    // Written as a negated comparison so that a NaN speed also gives no impulse.
    if (!(impact.closing > m_minVelocity)) return 0.0f;
    float denominator = 0.0f;
    for (Phisics::Shape* s : {impact.a, impact.b}) {
        const Phisics::Body* body = s ? s->body : nullptr;
        if (!body) continue;
        const Vector3 r = impact.position - body->getPosition();
        const Vector3& n = impact.normal;
        const Vector3 w = body->getInverseInertia() * r.crossProduct(n);
        // Sums how easily each body gives way at the contact point, by its inverse mass plus its
        // rotation about the centre. Two bodies of inverse mass 0.5 hit through their centres at
        // speed 2 give 1.5 * 2 / 1 = 3. A shape without a body adds nothing, as if it could not
        // move.
        denominator += body->getInverseMass() + n.dotProduct(w.crossProduct(r));
    }
    // Neither shape moves (no body, or bodies that nothing can push): there is no impact to speak of.
    if (!std::isfinite(denominator) || !(denominator > 0.0f)) return 0.0f;
    const float impulse = 1.5f * impact.closing / denominator;
    return std::isfinite(impulse) ? impulse : 0.0f;
}

void CollisionManager::processImpact(PairRecord& record, Impact& impact)
{
    impact.impulse = estimateImpulse(impact);
    if (impact.impulse <= m_minImpulse) return;
    PhysicsGameHost* host = m_physics->getGameHost();
    Slot* slot = nullptr;
    for (Slot& s : record.slots) {
        const bool playing = host && s.sound >= 0 && host->isSoundPlaying(s.sound);
        if (!playing && s.remaining < 0.0f) {
            slot = &s;
            break;
        }
    }
    // With every slot taken, only an impact stronger than the first slot's may replace it. The old
    // sound is stopped before its handle is lost.
    if (!slot) {
        if (impact.impulse <= record.slots[0].impulse) return;
        if (host && record.slots[0].sound >= 0) host->stopSound(record.slots[0].sound);
        record.slots[0].sound = -1;
        slot = &record.slots[0];
    }
    MaterialManager* materials = MaterialManager::getInstance();
    if (!materials) return;
    const PhysicObject* oa = impactObjectOf(impact.a);
    const PhysicObject* ob = impactObjectOf(impact.b);
    const MaterialInteraction* next = nullptr;
    // Shapes without an object use material 0. The second result, next, serves only to blend the
    // volume.
    const MaterialInteraction* interaction =
        materials->getInteraction(oa ? oa->material : 0, ob ? ob->material : 0, impact.impulse, &next);
    if (!interaction) return;
    // The slot is filled before the unit check, which may raise its impulse to 1e8. An impact
    // refused there still keeps the pair quiet for the duration.
    slot->remaining = interaction->duration;
    slot->impulse = impact.impulse;
    if (!checkUnitContact(impact, *slot)) return;
    // The effect is left to chance, but sound and damage are not.
    if (RandomTable::nextFloat() < 0.5f) spawnImpactEffect(*interaction, impact);
    slot->sound = playImpactSound(*interaction, next, impact);
    onShapeImpact(impact.a, *interaction, impact);
    onShapeImpact(impact.b, *interaction, impact);
}

// Returns false when both sides are units of the same player, which suppresses effect, sound and
// damage. Without a units host the players cannot be compared, and the impact goes ahead.
bool CollisionManager::checkUnitContact(const Impact& impact, Slot& slot)
{
    const PhysicObject* oa = impactObjectOf(impact.a);
    const PhysicObject* ob = impactObjectOf(impact.b);
    if (!oa || !ob) return true;
    PhysicsUnitsHost* units = m_physics->getUnitsHost();
    const int ka = oa->ownerKind, kb = ob->ownerKind;
    const bool samePlayer = units && isUnitKind(ka) && isUnitKind(kb) && units->playerId(oa->owner) == units->playerId(ob->owner);
    if ((ka == OwnerVehicle && kb == OwnerVehicle) || (ka == OwnerSoldier && kb == OwnerVehicle) ||
        (ka == OwnerVehicle && kb == OwnerSoldier)) {
        if (units) {
            const float limit = cvars::d_speedNoIntersection ? cvars::d_speedNoIntersection->getFloat() : 5.0f;
            const bool slow = units->speed(oa->owner) <= limit && units->speed(ob->owner) <= limit;
            const int ta = units->unitType(oa->owner), tb = units->unitType(ob->owner);
            const bool soldierAndTank = (ta == UnitType::soldier && tb == UnitType::tank) ||
                                        (ta == UnitType::tank && tb == UnitType::soldier);
            // The contact goes unreported only between a soldier and a tank of one player when
            // either exceeds the limit. With a limit of 5, speeds of 3 and 8 are skipped, while 3
            // and 4 are reported.
            if (!samePlayer || slow || !soldierAndTank) units->noteContact(oa->owner, ob->owner);
        }
        // So high a value that practically no later impact can take over this slot while it is
        // busy.
        slot.impulse = 1e8f;
    }
    return !(isUnitKind(ka) && isUnitKind(kb) && samePlayer);
}

void CollisionManager::spawnImpactEffect(const MaterialInteraction& interaction, const Impact& impact)
{
    PhysicsGameHost* host = m_physics->getGameHost();
    // No effects appear while a shock wave lives. Positions are converted from physics to game
    // units here, as in the other calls to the host.
    if (interaction.effect.empty() || m_physics->nuclearShockWave || !host) return;
    host->startEffect(interaction.effect, Matrix3::identity(), impact.position * m_physics->physicsToGameScale);
}

int CollisionManager::playImpactSound(const MaterialInteraction& interaction, const MaterialInteraction* next,
                                      const Impact& impact)
{
    float volume = interaction.volume;
    // Blends the volume between two neighbouring thresholds; equal ones would divide by zero. With
    // thresholds 10 and 20, volumes 0.4 and 0.8 and an impulse of 15, the result is 0.6.
    if (next && next->threshold != interaction.threshold) {
        const float t = (impact.impulse - interaction.threshold) / (next->threshold - interaction.threshold);
        volume = (1.0f - t) * volume + t * next->volume;
    }
    PhysicsGameHost* host = m_physics->getGameHost();
    if (interaction.sound.empty() || !host) return -1;
    const Vector3 at = impact.position * m_physics->physicsToGameScale;
    return host->playSound(interaction.sound, &at, volume);
}

void CollisionManager::onShapeImpact(Phisics::Shape* shape, const MaterialInteraction& interaction, const Impact& impact)
{
    PhysicObject* o = impactObjectOf(shape);
    if (!o) return;
    // Soldiers take the damage directly and houses and map objects through an explosion at the
    // contact point. Other kinds, vehicles included, reach the default branch.
    switch (o->ownerKind) {
    case OwnerSoldier:
        if (PhysicsUnitsHost* units = m_physics->getUnitsHost()) units->hitUnit(o->owner, interaction.damage);
        break;
    case OwnerHouse:
    case OwnerMapObject:
        if (PhysicsGameHost* host = m_physics->getGameHost())
            host->explodeObject(o->owner, o->ownerKind, impact.position * m_physics->physicsToGameScale, 20.0f,
                                interaction.damage * 50.0f);
        break;
    default:
        // The ground and the water never break, whatever a file says of them.
        if (o == m_physics->getGroundObject() || o == m_physics->getWaterObject()) break;
        // An object survives if it has no struck effect, if its lifetime mode is exactly -666, or
        // if the impulse does not exceed its scaled limit.
        if (o->struckEffect.empty() || o->lifetimeMode == -666.0f ||
            !(impact.impulse > m_physics->lengthScale * o->struckFactor))
            break;
        // A shock wave suppresses only the effect; the object is released either way, and last,
        // after its effect name has been used.
        if (!m_physics->nuclearShockWave)
            if (PhysicsGameHost* host = m_physics->getGameHost())
                host->startEffect(o->struckEffect, Matrix3::identity(), impact.position * m_physics->physicsToGameScale);
        m_physics->releasePhysicObject(o);
        break;
    }
}

}  // namespace Physics
