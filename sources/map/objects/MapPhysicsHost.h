/** @file MapPhysicsHost.h The battle around the physics: models, debris, effects, sounds, craters, map objects. */
#pragma once

#include "physics/game/PhysicsHosts.h"

/**
 * What the destruction, impact and affector code of the physics asks of the battle, answered
 * through the level's scene manager (models, debris sets, particle effects, camera shakes), the
 * media centre (sounds), the decal manager (craters) and the map managers (houses and misc
 * objects by their explosion operation, trees by the tree container). The tactical level installs
 * one on its physics manager (`Physics::PhysicManager::setGameHost`).
 *
 * Owns: nothing (debris sets are the scene's and the physics manager's).
 */
class MapPhysicsHost : public Physics::PhysicsGameHost {
public:
    bool loadModel(const std::string& meshFile) override;
    Physics::PhysicInstanceSet* createDebrisSet(const std::string& name, const std::vector<std::string>& meshFiles) override;
    bool startEffect(const std::string& script, const Matrix3& orientation, const Vector3& position) override;
    int playSound(const std::string& name, const Vector3* position, float volume) override;
    bool isSoundPlaying(int handle) const override;
    void stopSound(int handle) override;
    void shakeCamera(const Vector3& centre, float strength, float seconds) override;
    void addCrater(const Vector3& centre, const Vector3& tangent, float size, const std::string& texture, float lifetime,
                   float fadeIn, float cellRadius, float normalOffset) override;
    void explodeObject(void* owner, int ownerKind, const Vector3& point, float radius, float damage) override;
    void explodeTrees(const Vector3& centre, float radius) override;
};
