/** @file DestructionState.h The breakable physics of one placed house or misc object. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"

#include <map>
#include <string>
#include <vector>

namespace Physics {

class DestructionInfo;
class PhysicObject;

/**
 * The physics of one object that can be damaged and broken apart, built from its type's
 * `DestructionInfo`: the body of the intact object, the hit points with their health, and,
 * once broken, the pieces (static while standing; dynamic once they fall) drawn as instances of
 * one debris set. Explosions lower the health of the hit points they reach; `update` breaks
 * those below zero and lets go of the pieces, effects and further hit points they name.
 *
 * Owns: the collision body and the standing pieces (released through the physics manager in the
 * destructor). Falling pieces stay with the physics manager (kept for ever) until the owner's
 * timer clears them with removeFallenPieces or the level's physics is cleared. Borrows: the
 * description, which outlives the state (it belongs to the type).
 */
class DestructionState {
public:
    struct PartState {
        float health = 0.0f;
        Vector3 position{0, 0, 0};  ///< world
        bool destroyed = false;
    };

    DestructionState(const DestructionInfo* info, const Vector3& position, const Matrix3& rotation,
                     const std::string& name, float partHealth);
    ~DestructionState();
    DestructionState(const DestructionState&) = delete;
    DestructionState& operator=(const DestructionState&) = delete;

    void setPosition(const Vector3& p) { position = p; }
    void setRotation(const Matrix3& r) { rotation = r; }
    /// Hit points to the placed object; their health back to the fresh value (broken ones stay broken).
    void placeParts();
    void setOwner(void* owner, int kind);
    /// The intact body's box; false without one (never built, or broken).
    bool getBounds(Vector3& minimum, Vector3& maximum) const;
    /// Rays pass through the intact body (looking and shooting out of a house).
    void setIgnoreRays(bool ignore);
    void setCollapseOnFirstPart(bool on) { collapseOnFirstPart = on; }
    /// Lowers the health of the hit points within reach; true when any is below zero.
    bool applyExplosion(const Vector3& centre, float radius, float damage);
    /// Breaks the hit points whose health is below zero (pieces made disabled when asked).
    void update(bool createDisabled);
    /// Clears falling pieces, each with the chance; true while some remain.
    bool removeFallenPieces(float probability);

    /// The object's health: the health a fresh hit point gets.
    float getHealth() const { return partHealth; }
    /// Sets the object's health and that of every hit point.
    void setHealth(float value);

    bool isBroken() const { return broken; }
    bool isCollapsed() const { return collapsed; }
    PhysicObject* getCollisionBody() const { return collisionBody; }
    const std::vector<PartState>& getParts() const { return parts; }
    const std::map<std::string, PhysicObject*>& getPieces() const { return pieces; }
    const std::vector<PhysicObject*>& getFallingPieces() const { return fallingPieces; }

private:
    void breakApart(bool createDisabled);
    bool destructParts(const std::vector<std::string>& names);

    std::vector<PhysicObject*> fallingPieces;
    Vector3 position;
    Matrix3 rotation;
    std::vector<PartState> parts;
    std::map<std::string, PhysicObject*> pieces;
    PhysicObject* collisionBody = nullptr;
    const DestructionInfo* info;
    bool broken = false;
    bool collapsed = false;
    bool collapseOnFirstPart = false;
    std::string name;
    void* owner = nullptr;
    int ownerKind = 0;
    float partHealth;
};

/// The breakable collision body of a house or misc object, as the map code names it.
using DestructibleBody = DestructionState;

}  // namespace Physics
