/** @file Affectors.cpp The whirl, the pull, the shock wave, and the push of an ordinary explosion. */
#include "physics/game/Affectors.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/maths/RandomTable.h"
#include "physics/dynamics/Body.h"
#include "physics/dynamics/World.h"
#include "physics/game/PhysicManager.h"
#include "physics/game/PhysicsCVars.h"

#include <algorithm>
#include <cmath>

namespace Physics {

namespace {

constexpr float kTwoPi = 6.2831855f;

float cvarValue(CVar* v, float fallback) { return v ? v->getFloat() : fallback; }

/// v / |v|, or v itself when it is 1e-6 long or shorter.
Vector3 unitOrSame(const Vector3& v)
{
    // The length test avoids a division by zero; a vector that short contributes next to nothing
    // to the sums it is used in.
    const float l = v.length();
    return l > 1e-6f ? v * (1.0f / l) : v;
}

/// d = body position (game units) − centre, for every body of the world's list.
template <class F>
void forEachBody(PhysicManager& physics, const std::vector<Phisics::Body*>& list, const Vector3& centre, F f)
{
    // Positions are scaled to game units before the subtraction because the centre is already in
    // them. Null entries are skipped. The callback must not add to or remove from the list, which
    // is being iterated.
    for (Phisics::Body* body : list)
        if (body) f(*body, body->getPosition() * physics.physicsToGameScale - centre);
}

}  // namespace

// --- GravityAff, BlackHoleAff

GravityAff::GravityAff(PhysicManager& physics, const Vector3& c, float startRadius, float maximum, float life)
    : Affector(life), centre(c), radius(startRadius), maxRadius(maximum), m_physics(physics)
{
}

bool GravityAff::update(float dt)
{
    // The radius keeps growing past the maximum; only the reach is clipped. From 0 with a maximum
    // of 600 and dt 0.1, the first update reaches 100 and later ones stay at 600.
    radius += 1000.0f * dt;
    const float reach = std::min(radius, maxRadius);
    Phisics::World* world = m_physics.getWorld();
    if (world && dt > 0.0f)  // forces over no time would be infinite
        forEachBody(m_physics, world->bodies, centre, [&](Phisics::Body& body, const Vector3& d) {
            const float s = d.length();
            if (s > reach) return;
            const Vector3 n = unitOrSame(d * (s > 0.0f ? 1.0f / s : 1.0f));
            // The cross product with the up axis gives a horizontal direction at right angles to
            // d, which makes the bodies circle. Straight above or below the centre it is zero,
            // leaving the inward pull and the lift.
            const Vector3 t = unitOrSame(d.crossProduct(Vector3(0, 1, 0)));
            // The swirl and the inward pull fade with distance while the lift stays constant: at s
            // = 999 the factor is 2e5 against a lift of 1e5. The + 1 keeps the factor finite at
            // the centre. Dividing by dt makes force times dt the same for one update, whatever
            // its length.
            body.addForce(((t - n) * (2e8f / (s + 1.0f)) + Vector3(0, 1e5f, 0)) * (1.0f / dt));
        });
    return Affector::update(dt);
}

bool BlackHoleAff::update(float dt)
{
    radius += 1000.0f * dt;
    const float reach = std::min(radius, maxRadius);
    Phisics::World* world = m_physics.getWorld();
    if (world && dt > 0.0f)
        forEachBody(m_physics, world->bodies, centre, [&](Phisics::Body& body, const Vector3& d) {
            const float s = d.length();
            // Here d is not normalised, so the pull is 8e5 * s / (s + 1): zero at the centre, 4e5
            // at distance 1 and almost constant further out.
            if (s <= reach) body.addForce(d * (-8e5f / (s + 1.0f)) * (1.0f / dt));
        });
    return Affector::update(dt);
}

// --- ShockWaveAff

ShockWaveAff::ShockWaveAff(PhysicManager& physics, const Vector3& c, float life)
    : Affector(life), centre(c), maxRadius(cvarValue(cvars::d_MaxRadiusDamage, 5000.0f)),
      delay(cvarValue(cvars::d_NukeDelayTime, 2.0f)), m_physics(physics)
{
    // The effect and the sound start on construction, ahead of the delay that holds back the wave
    // itself.
    if (PhysicsGameHost* host = physics.getGameHost()) {
        host->startEffect("Atomic", Matrix3::identity(), centre);
        host->playSound("NuclearExplosion", nullptr, 1.0f);
    }
    physics.noteShockWave(true);
}

// Balances the count raised in the constructor, so the flag drops however the affector is removed,
// by expiry or by clearing.
ShockWaveAff::~ShockWaveAff() { m_physics.noteShockWave(false); }

bool ShockWaveAff::update(float dt)
{
    PROFILE_SCOPE("ShockWaveAff::update");
    // The delay does not use up the lifetime, since the base update is not reached. With a delay
    // of 2 and dt 0.5, four updates only count down and the fifth starts the wave.
    if (delay > 0.0f) {
        delay -= dt;
        return true;
    }
    PhysicsGameHost* host = m_physics.getGameHost();
    const float atomic = cvarValue(cvars::tl_maxDamageFromAtomic, 100000.0f);
    if (firstStep) {
        firstStep = false;
        if (host) {
            const float* shake = cvars::d_CameraNukeStrengthTime ? cvars::d_CameraNukeStrengthTime->value.f : nullptr;
            host->shakeCamera(centre, shake ? shake[0] : 80.0f, shake ? shake[1] : 2.0f);
        }
        // Called from inside the affector pass, so the whirl is queued and gets its first update
        // in the next pass.
        m_physics.addGravity(centre, 0.0f, 600.0f, 2.5f);
        const float size = cvarValue(cvars::d_NukeDecalSize, 1500.0f);
        // The first crater sits on the centre; the other two are shifted in x and z by random
        // offsets, at the same height. Each gets its own random heading.
        for (int k = 0; k < 3; ++k) {
            Vector3 at = centre;
            if (k > 0) {
                const float p = RandomTable::nextFloat();
                const float q = RandomTable::nextFloat();
                at = centre + Vector3(q * 1000.0f - 500.0f, 0.0f, p * 1000.0f - 500.0f);
            }
            const float a = RandomTable::nextFloat() * kTwoPi;
            if (host) host->addCrater(at, Vector3(std::cos(a), 0.0f, std::sin(a)), size, "zHole1.dds", 300.0f, 1.0f, 80.0f, 0.7f);
        }
        maxRadius = cvarValue(cvars::d_MaxRadiusDamage, 5000.0f);
        // A lifetime of no time is one step: the wave reaches its end at once.
        speed = lifetime > 0.0f ? maxRadius / lifetime : maxRadius / std::max(dt, 1e-6f);
        radius = 0.0f;
        // Makes the strength fall in a straight line from the full atomic damage at radius 0 to
        // nothing at the maximum. With 100000 and 5000 the factor is 20, so a front at 2500 hits
        // with 50000.
        damageFactor = maxRadius > 0.0f ? atomic / maxRadius : 0.0f;
        // A draw of 0 gives half the maximum radius, a draw of 1 gives 0.7 of it.
        const float treeReach = maxRadius * (0.5f + 0.2f * RandomTable::nextFloat());
        if (host) host->explodeTrees(centre, treeReach);
    }
    radius += speed * dt;
    // Also guards the division by maxRadius - radius below, which stays positive inside this
    // block.
    if (radius < maxRadius) {
        const float strength = (maxRadius - radius) * damageFactor;
        if (PhysicsUnitsHost* units = m_physics.getUnitsHost()) units->explode(centre, strength, strength, radius, atomic);
        Phisics::World* world = m_physics.getWorld();
        if (world && dt > 0.0f)
            forEachBody(m_physics, world->bodies, centre, [&](Phisics::Body& body, const Vector3& d) {
                const float s = d.length();
                // Acts on the whole disc out to the maximum radius, not just at the front, but
                // only on bodies within 200 units of the centre's height.
                if (s > maxRadius || std::fabs(d.y) > 200.0f) return;
                const Vector3 n = s > 1e-6f ? d * (1.0f / s) : d;
                // f is 1 at the front, larger behind it and 0 at the maximum radius. With a
                // maximum of 5000 and the front at 1000, a body at 3000 gets 0.5.
                const float f = (maxRadius - s) / (maxRadius - radius);
                // The radial part works out as 6f - 1: outwards while f is above 1/6, inwards for
                // bodies near the rim. The downward part grows with f.
                const Vector3 F = ((n * 5.0f - Vector3(0, 1, 0)) * f - n * (1.0f - f)) * 1e5f;
                body.addForce(F * (1.0f / dt));
                const float a = RandomTable::nextFloat(), b = RandomTable::nextFloat(), c = RandomTable::nextFloat();
                body.addTorque(Vector3(F.x * 100.0f * (2 * a - 1), F.y * 100.0f * (2 * c - 1), F.z * 100.0f * (2 * b - 1)) *
                               (1.0f / dt));
            });
    }
    return Affector::update(dt);
}

// --- the manager's operations

void PhysicManager::addShockWave(const Vector3& centre, float lifetime)
{
    // The constructor runs before the affector is listed, so its effect, sound and count take hold
    // immediately.
    addAffector(std::make_unique<ShockWaveAff>(*this, centre, lifetime));
}

void PhysicManager::addGravity(const Vector3& centre, float startRadius, float maxRadius, float lifetime)
{
    addAffector(std::make_unique<GravityAff>(*this, centre, startRadius, maxRadius, lifetime));
}

void PhysicManager::addBlackHole(const Vector3& centre, float startRadius, float maxRadius, float lifetime)
{
    addAffector(std::make_unique<BlackHoleAff>(*this, centre, startRadius, maxRadius, lifetime));
}

void PhysicManager::addAffector(std::unique_ptr<Affector> affector)
{
    // Affectors made while the list runs (the shock wave's whirl) join after the pass.
    if (m_updatingAffectors)
        m_newAffectors.push_back(std::move(affector));
    else
        m_affectors.push_back(std::move(affector));
}

void PhysicManager::updateAffectors(float dt)
{
    m_updatingAffectors = true;
    // After an erase the index stays put, because the next affector has moved into that place.
    // Erasing destroys the affector, which for a shock wave also lowers the count.
    for (size_t i = 0; i < m_affectors.size();) {
        if (m_affectors[i]->update(dt)) {
            ++i;
            continue;
        }
        m_affectors.erase(m_affectors.begin() + std::ptrdiff_t(i));
    }
    m_updatingAffectors = false;
    // The flag is already down and the pass is over, so the queued affectors can join without
    // being run in this pass.
    for (auto& a : m_newAffectors) m_affectors.push_back(std::move(a));
    m_newAffectors.clear();
}

void PhysicManager::clearAffectors()
{
    // Must not be called from within an affector's update, as it would destroy the one that is
    // running.
    m_affectors.clear();
    m_newAffectors.clear();
}

void PhysicManager::noteShockWave(bool starts)
{
    m_shockWaves += starts ? 1 : -1;
    if (m_shockWaves < 0) m_shockWaves = 0;
    // True while any shock wave lives, not only until the first of two ends.
    nuclearShockWave = m_shockWaves > 0;
}

void PhysicManager::applyExplosion(const Vector3& centre, float strength, float radius)
{
    if (strength < 20.0f || radius < 1.0f || !world) return;
    // Bodies still waiting for the next synchronisation are pushed too, unlike with the lasting
    // affectors, which see only the world's main list.
    for (const std::vector<Phisics::Body*>* list : {&world->bodies, &world->newBodies})
        forEachBody(*this, *list, centre, [&](Phisics::Body& body, const Vector3& d) {
            const float s = d.length();
            if (s > radius) return;
            const Vector3 n = s > 1e-6f ? d * (1.0f / s) : d;
            const float r1 = RandomTable::nextFloat();
            // Adding a random upward part tilts the throw off the ground; a body right at the
            // centre goes straight up.
            const Vector3 direction = unitOrSame(n + Vector3(0, r1, 0));
            const float r2 = RandomTable::nextFloat();
            // Distances under 5 count as 5, which bounds the speed near the centre. Strength 100
            // at distance 10 gives 2000 times a random factor that runs from 0.1 for a draw of 0
            // to 1 for a draw of 1.
            Vector3 v = direction * (strength / std::max(s, 5.0f) * 200.0f * (0.9f * r2 + 0.1f));
            // Light bodies keep only a small share of the speed, 0.01 to 0.11 for draws from 0 to
            // 1. This comes before the 500 cap, so the cap applies to the reduced value.
            if (body.getMass() < 10.0f * massScale) v = v * (0.1f * RandomTable::nextFloat() + 0.01f);
            if (v.length() > 500.0f) v = v * (500.0f / v.length());
            const float a = RandomTable::nextFloat(), b = RandomTable::nextFloat(), c = RandomTable::nextFloat();
            // The force does not depend on the body's own mass, so of two bodies given the same v
            // the heavier one gains less speed.
            body.addForce(v * (8.0f * massScale * 30.0f));
            body.addTorque(Vector3(v.x * 1000.0f * (2 * a - 1), v.y * 1000.0f * (2 * c - 1), v.z * 1000.0f * (2 * b - 1)) *
                           (massScale * 30.0f));
        });
}

}  // namespace Physics
