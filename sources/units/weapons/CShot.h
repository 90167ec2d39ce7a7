/** @file CShot.h One projectile in flight: its ballistic curve, its ray cast, what it hits and how it ends. */
#pragma once

#include "core/maths/Vector.h"
#include "physics/space/Space.h"
#include "units/weapons/ShotParams.h"

class AdvParticleSystem;
class CSceneManager;
class MovableNode;
namespace Scene {
class OFSRenderObject;
}
class TLBaseUnit;

namespace Physics {
class PhysicObject;
}

/**
 * A bullet, shell, bomb, grenade, flame jet or gas shell: a point on a ballistic curve from the
 * start point under the shot gravity. Each step it casts a ray along the piece of its path it
 * covered, and hits houses, units, water, the ground and misc objects by the physics owner of
 * what the ray meets; it ends on a hit or when its action time has run out, and then damages
 * what it hit, explodes, releases gas or knocks physics bodies about, as its ammunition says.
 *
 * Water slows it to a tenth and a grazing hit on a material with an interaction makes it
 * ricochet: the curve restarts from there, the action time keeps counting. A shot that falls out
 * of the map is removed without effect.
 *
 * Owns: its copy of the parameters, its node in the scene's tree, its model (given back to the
 * scene) and its trail (let go to fade). The shooter is found through the unit manager.
 * Lifetime: made and deleted by CShotManager only.
 */
class CShot : public Phisics::RayCastListener {
public:
    /// How the last step went: still flying, or the reason it ended.
    enum State : int { Flying = 0, Hit, TimedOut, LeftMap, PushOnly };

    explicit CShot(const ShotParams& params);
    ~CShot() override;
    CShot(const CShot&) = delete;
    CShot& operator=(const CShot&) = delete;

    /// One game step of dt seconds; true when the shot has ended and must be deleted.
    bool update(float dt);
    /// The ray filter: which physics shapes stop this shot.
    bool accept(Phisics::Shape* shape, const Phisics::ContactPoint& contact) override;

    const Vector3& getPosition() const { return m_position; }
    const Vector3& getVelocity() const { return m_velocity; }
    const ShotParams& getParams() const { return m_params; }
    float getTime() const { return m_time; }
    float getActionTime() const { return m_actionTime; }
    State getState() const { return m_state; }
    /// The owner kind (Physics::PhysicOwnerKind) of what the shot hit last, 0 for nothing.
    int getLastHitKind() const { return m_lastHitKind; }
    MovableNode* getNode() const { return m_node; }
    /// The shot manager bound a tracer streak to the shot.
    void setHasTracer() { m_params.hasTracer = true; }
    Scene::OFSRenderObject* getMesh() const { return m_mesh; }
    AdvParticleSystem* getTrail() const { return m_trail; }

    /// The lowest height a shot may fall to; below it the shot has left the map.
    static constexpr float kFloorHeight = -1000.0f;
    /// How far beyond the landscape's edges a shot may fly before it has left the map.
    static constexpr float kEdgeMargin = 1000.0f;

private:
    /// The damage of a direct hit by the ammunition on the unit, by its armour.
    void hitUnit(TLBaseUnit* unit, TLBaseUnit* shooter);
    void flameStep(TLBaseUnit* shooter);
    /// Impact effect of the material pair, and the ricochet; true when the shot flies on.
    bool impactAndRicochet(const Physics::PhysicObject* object, const Phisics::RayCastResult& hit, const Vector3& from);
    /// The curve starts again from `point` with `velocity`; the action time keeps what is left.
    void restart(const Vector3& point, const Vector3& velocity);
    /// What the end does: explosion, gas or shock wave.
    void finish(TLBaseUnit* shooter);
    bool hasLeftMap() const;
    void updateDebugTrail();
    void dropDebugTrail();

    ShotParams m_params;
    CSceneManager* m_scene = nullptr;  ///< where node, model and trail were made
    Scene::OFSRenderObject* m_mesh = nullptr;
    MovableNode* m_node = nullptr;
    AdvParticleSystem* m_trail = nullptr;
    float m_time = 0.0f;
    float m_actionTime = 5.0f;
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    Vector3 m_velocity{0.0f, 0.0f, 0.0f};
    Vector3 m_hitNormal{0.0f, 0.0f, 0.0f};
    State m_state = Flying;
    int m_lastHitKind = 0;
    bool m_passedWater = false;  ///< once through the water surface the shot does not meet it again
    // Who fires, while the ray is cast (read by accept).
    TLBaseUnit* m_castShooter = nullptr;
    int m_castPlayer = -1;
    bool m_castByTank = false;
};
