/** @file Affectors.h Lasting forces on the world's bodies: a rising whirl, a pull towards a point, the shock wave. */
#pragma once

#include "core/maths/Vector.h"

namespace Physics {

class PhysicManager;

/** A lasting effect the physics manager runs once per update until it expires. */
class Affector {
public:
    explicit Affector(float lifetime) : lifetime(lifetime) {}
    virtual ~Affector() = default;
    /// True while the affector lives.
    virtual bool update(float dt)
    {
        lifetime -= dt;
        return lifetime > 0.0f;
    }
    float lifetime;
};

/** A whirl rising from the centre, its reach growing by 1000 a second up to the maximum radius. */
class GravityAff : public Affector {
public:
    GravityAff(PhysicManager& physics, const Vector3& centre, float startRadius, float maxRadius, float lifetime);
    bool update(float dt) override;
    Vector3 centre;
    float radius, maxRadius;

protected:
    PhysicManager& m_physics;
};

/** A pull towards the centre, its reach growing like the whirl's. */
class BlackHoleAff : public GravityAff {
public:
    using GravityAff::GravityAff;
    bool update(float dt) override;
};

/**
 * The nuclear explosion: after a delay it shakes the camera, spawns a whirl, burns three craters
 * and fells trees, then expands to its maximum radius over its lifetime, damaging everything it
 * reaches through the units' explosion handler and throwing bodies outwards. While any shock wave
 * lives, impacts spawn no effects.
 */
class ShockWaveAff : public Affector {
public:
    ShockWaveAff(PhysicManager& physics, const Vector3& centre, float lifetime);
    ~ShockWaveAff() override;
    bool update(float dt) override;

    Vector3 centre;
    float maxRadius;
    float radius = 0.0f;
    float damageFactor = 0.0f;
    float speed = 0.0f;
    float delay;
    bool firstStep = true;

private:
    PhysicManager& m_physics;
};

}  // namespace Physics
