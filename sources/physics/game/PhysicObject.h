/** @file PhysicObject.h A game object's handle on its collision shapes, rigid body and drawn model. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Phisics {
class Body;
class Shape;
}

namespace Physics {

class PhysicModel;
class PhysicInstanceSet;
class PhysicsScene;

/// Who holds a physic object; the impact handling acts on it.
enum PhysicOwnerKind : int {
    OwnerNone = 0,
    OwnerHouse = 1,       ///< takes impact damage through its explosion operation
    OwnerSoldier = 2,     ///< infantry, cavalry, animals, birds, balloons: impacts are hits
    OwnerWater = 3,
    OwnerTerrain = 4,
    OwnerMapObject = 5,   ///< like houses
    OwnerVehicle = 6      ///< vehicles, guns, aircraft
};

/**
 * The physics of one game object: its shapes in the space, its body (none
 * for static objects), the node its model follows, its owner and material.
 *
 * Positions are game units here; the body and shapes work in physics units
 * (× 8). The node sits at the body's centre of mass; when that is not the
 * description's origin a render-offset node below it carries the model, so
 * the model's origin stays where the description put it.
 *
 * Owns: its shape list (the shapes belong to the space and are removed by
 * the manager before the object is deleted) and its model (given back to
 * the scene). Holders never delete an object: they release it through the
 * physics manager, which deletes it one update later.
 */
class PhysicObject {
public:
    PhysicObject();
    virtual ~PhysicObject();
    PhysicObject(const PhysicObject&) = delete;
    PhysicObject& operator=(const PhysicObject&) = delete;

    /// Frozen bodies are static and asleep; thawed ones dynamic and awake.
    void setFrozen(bool frozen);
    void setKinematic(bool kinematic);
    void setOwner(void* owner, int kind);
    /// The registered id of the name, 0 when it is not registered.
    void setMaterial(const std::string& name);
    void setPosition(const Vector3& position);
    void setOrientation(const Quaternion& q);
    void setLinearVelocity(const Vector3& v);
    Vector3 getLinearVelocity() const;
    /// The node (and the model) take the body's placement.
    void syncFromBody();
    /// Writes the object's three instance rows: the 3 × 4 placement (rotation rows, position in w).
    void updateInstance();
    /// Union of the shapes' boxes in game units; false (outputs inverted extremes) without shapes.
    bool getBoundingBox(Vector3& minimum, Vector3& maximum) const;
    void setCollisionEnabled(bool enabled);
    void setQueryMask(int mask);
    void setShapesUserData(void* data);
    Vector3 getRenderPosition() const;
    /// Row-vector world matrix of what the model shows (rows 0..2 axes, row 3 position).
    Matrix4 getRenderMatrix() const;
    /// Makes the model (when a name is given and a scene exists) and the render-offset node
    /// (when the centre of mass, game units, is not zero).
    void createRenderObject(PhysicsScene* scene, const std::string& modelName, const Vector3& centreOfMass);
    /// Trail effects are not drawn yet; the choice is kept for when they are.
    void setTailEffect(const std::string& effect) { tailEffect = effect; }

    bool hasRenderOffset() const { return m_hasOffset; }
    Vector3 nodePosition() const { return m_position; }
    Quaternion nodeOrientation() const { return m_orientation; }

    float lifetimeMode = -1.0f;   ///< -666 for ever; >= 0 while at height 0 or above; else retired
    std::string struckEffect;     ///< empty: cannot be struck
    float struckFactor = 100.0f;
    std::string tailEffect;
    int instanceIndex = -1;       ///< -1: own model; else rows 3i..3i+2 of instanceSet
    PhysicInstanceSet* instanceSet = nullptr;  ///< borrowed; the manager keeps the list
    std::vector<Phisics::Shape*> shapes;
    Phisics::Body* body = nullptr;
    std::uintptr_t material = 0;
    PhysicModel* model = nullptr;
    PhysicsScene* scene = nullptr;  ///< where the model lives
    void* owner = nullptr;
    int ownerKind = OwnerNone;

private:
    Matrix4 worldMatrix(bool renderNode) const;
    void placeModel();

    Vector3 m_position{0.0f, 0.0f, 0.0f};  ///< the node, game units
    Quaternion m_orientation{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_hasOffset = false;
    Vector3 m_offset{0.0f, 0.0f, 0.0f};  ///< the render-offset node's place below the node: minus the centre of mass
};

}  // namespace Physics
