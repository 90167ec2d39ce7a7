/** @file CollisionManager.h Contacts of the physics world turned into impact sounds, effects, damage and unit contacts. */
#pragma once

#include "physics/game/PhysicsHosts.h"

#include <map>
#include <utility>
#include <vector>

namespace Phisics {
class Shape;
}

namespace Physics {

struct MaterialInteraction;
class PhysicManager;

/**
 * Turns the world's contacts into game events: a sound and an effect chosen by the pair of
 * materials and the impact's strength, damage to units, explosions on houses and misc objects,
 * the breaking of struck objects, and the note that two units touch. An impact between two shapes
 * is handled once and then blocked for the interaction's duration, so resting and sliding contacts
 * do not repeat. Nothing happens during the first two seconds after construction or `clear`.
 *
 * Owns: a fixed pool of pair records (`w_collisionParams`.y of them). Borrows: the physics manager
 * (its hosts, scales, material manager through its singleton).
 */
class CollisionManager : public ContactSink {
public:
    struct Slot {
        float remaining = -1.0f;
        float impulse = 0.0f;
        int sound = -1;
    };
    struct PairRecord {
        Phisics::Shape* a = nullptr;
        Phisics::Shape* b = nullptr;
        Slot slots[2];
    };
    struct Impact {
        Phisics::Shape* a = nullptr;
        Phisics::Shape* b = nullptr;
        Vector3 position{0, 0, 0};
        Vector3 normal{0, 0, 0};
        float closing = 0.0f;
        float impulse = 0.0f;
    };

    explicit CollisionManager(PhysicManager* physics);
    void onContacts(const Phisics::ContactPoint* contacts, int count) override;
    void update(float dt) override;
    void clear() override;
    void setStepTime(float dt) override { m_stepTime = dt; }

    /// 1.5 × closing speed ÷ the two bodies' resistance; 0 below the minimum speed or without resistance.
    float estimateImpulse(const Impact& impact) const;
    int inUse() const { return m_inUse; }
    int capacity() const { return int(m_pool.size()); }
    float warmUp() const { return m_warmUp; }
    const PairRecord* findRecord(Phisics::Shape* a, Phisics::Shape* b) const;

private:
    void onContact(Impact& impact);
    void processImpact(PairRecord& record, Impact& impact);
    bool checkUnitContact(const Impact& impact, Slot& slot);
    void spawnImpactEffect(const MaterialInteraction& interaction, const Impact& impact);
    int playImpactSound(const MaterialInteraction& interaction, const MaterialInteraction* next, const Impact& impact);
    void onShapeImpact(Phisics::Shape* shape, const MaterialInteraction& interaction, const Impact& impact);
    void releaseRecord(int index);

    PhysicManager* m_physics;
    std::map<std::pair<Phisics::Shape*, Phisics::Shape*>, int> m_pairs;
    std::vector<PairRecord> m_pool;
    std::vector<int> m_free;
    int m_inUse = 0;
    float m_warmUp = 0.0f;
    float m_stepTime = 1.0f / 30.0f;
    float m_minImpulse;   ///< massScale × lengthScale × w_collisionParams.x
    float m_minVelocity;  ///< lengthScale × w_collisionParams.z
};

}  // namespace Physics
