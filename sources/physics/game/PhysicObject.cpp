/*
 * Keeps a game object's placement in game units and passes it on to an optional body and an
 * optional model. The position and orientation setters store the new value, write it to the body
 * and then place the model; syncFromBody runs the other way, from the body to the stored placement
 * and the model. The stored position is the node's, and the render offset is added only when a
 * render position or matrix is asked for. Collision switches, query masks and user data are simply
 * handed to the shapes in the list.
 */
#include "physics/game/PhysicObject.h"

#include "physics/dynamics/Body.h"
#include "physics/game/MaterialManager.h"
#include "physics/game/PhysicsHosts.h"
#include "physics/shapes/Shape.h"

#include <algorithm>

namespace Physics {

namespace {

// Both factors are powers of two, so converting to physics units and back adds no rounding error
// in the normal float range.
constexpr float kToPhysics = 8.0f;
constexpr float kToGame = 0.125f;

}  // namespace

PhysicObject::PhysicObject()
{
    // The name is looked up now: an object made before the material manager exists keeps id 0
    // until setMaterial is called again.
    setMaterial("Default");
}

PhysicObject::~PhysicObject()
{
    // The scene must still exist at this point, so it has to outlive the objects whose models it
    // made.
    if (model && scene) scene->removeModel(model);
    model = nullptr;
}

// Thawing makes the body dynamic whatever it was before, so a kinematic body does not get its old
// type back.
void PhysicObject::setFrozen(bool frozen)
{
    if (!body) return;
    body->setMotionType(frozen ? Phisics::Static : Phisics::Dynamic);
    body->setSleeping(frozen);
}

void PhysicObject::setKinematic(bool kinematic)
{
    if (!body) return;
    // Leaving kinematic mode makes the body static; setFrozen(false) is what makes it dynamic.
    body->setMotionType(kinematic ? Phisics::Kinematic : Phisics::Static);
}

void PhysicObject::setOwner(void* o, int kind)
{
    owner = o;
    ownerKind = kind;
}

void PhysicObject::setMaterial(const std::string& name)
{
    const MaterialManager* materials = MaterialManager::getInstance();
    material = materials ? materials->getMaterialId(name) : 0;
}

void PhysicObject::setPosition(const Vector3& position)
{
    // The model's origin (the description's origin) lands on the position, the node on the centre of mass.
    m_position = m_hasOffset ? position - m_orientation.rotate(m_offset) : position;
    if (body) body->setPosition(m_position * kToPhysics);
    placeModel();
}

void PhysicObject::setOrientation(const Quaternion& q)
{
    // Turns about the node, so with a render offset the model's origin swings round the centre of
    // mass.
    m_orientation = q;
    if (body) body->setOrientation(q);
    placeModel();
}

void PhysicObject::setLinearVelocity(const Vector3& v)
{
    if (body) body->setLinearVelocity(v * kToPhysics);
}

Vector3 PhysicObject::getLinearVelocity() const
{
    return body ? body->getLinearVelocity() * kToGame : Vector3(0.0f, 0.0f, 0.0f);
}

void PhysicObject::syncFromBody()
{
    if (!body) return;
    m_position = body->getPosition() * kToGame;
    m_orientation = body->getOrientation();
    placeModel();
}

void PhysicObject::updateInstance()
{
    if (instanceIndex < 0 || !instanceSet) return;
    // Each row is one row of the 3 × 4 column-vector placement: a rotation row and a position component.
    const Matrix4 m = getRenderMatrix();
    // Instance 2 fills rows 6 to 8. placeModel does not write these rows, so call this again after
    // a move.
    for (int r = 0; r < 3; ++r)
        instanceSet->setInstanceRow(3 * instanceIndex + r, Vector4(m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]));
}

bool PhysicObject::getBoundingBox(Vector3& minimum, Vector3& maximum) const
{
    constexpr float big = 3.4028235e38f;
    minimum = Vector3(big, big, big);
    maximum = Vector3(-big, -big, -big);
    if (shapes.empty()) return false;
    for (const Phisics::Shape* s : shapes) {
        const Phisics::AABB& b = s->client.aabb;
        minimum = Vector3(std::min(minimum.x, b.minX), std::min(minimum.y, b.minY), std::min(minimum.z, b.minZ));
        maximum = Vector3(std::max(maximum.x, b.maxX), std::max(maximum.y, b.maxY), std::max(maximum.z, b.maxZ));
    }
    minimum = minimum * kToGame;
    maximum = maximum * kToGame;
    return true;
}

void PhysicObject::setCollisionEnabled(bool enabled)
{
    for (Phisics::Shape* s : shapes) s->setDisabled(!enabled);
}

void PhysicObject::setQueryMask(int mask)
{
    for (Phisics::Shape* s : shapes) s->queryMask = mask;
}

void PhysicObject::setShapesUserData(void* data)
{
    // This is the slot the manager's queries cast to PhysicObject, so other data breaks them.
    for (Phisics::Shape* s : shapes) s->setOwner(data);
}

Vector3 PhysicObject::getRenderPosition() const
{
    return m_hasOffset ? m_position + m_orientation.rotate(m_offset) : m_position;
}

Matrix4 PhysicObject::worldMatrix(bool renderNode) const
{
    Matrix3 r;
    m_orientation.toRotationMatrix(r);
    const Vector3 p = renderNode ? getRenderPosition() : m_position;
    // Row i is the node's axis i: the column i of the column-vector rotation.
    return Matrix4(r.m[0][0], r.m[1][0], r.m[2][0], 0.0f, r.m[0][1], r.m[1][1], r.m[2][1], 0.0f, r.m[0][2],
                   r.m[1][2], r.m[2][2], 0.0f, p.x, p.y, p.z, 1.0f);
}

Matrix4 PhysicObject::getRenderMatrix() const
{
    return worldMatrix(m_hasOffset);
}

void PhysicObject::placeModel()
{
    if (model) model->setWorldMatrix(getRenderMatrix());
}

// The node does not move here, so an object placed before its offset is set needs setPosition
// again. A zero centre of mass leaves an earlier offset in place.
void PhysicObject::createRenderObject(PhysicsScene* s, const std::string& modelName, const Vector3& centreOfMass)
{
    if (!modelName.empty() && s) {
        scene = s;
        model = s->createModel(modelName);
    }
    if (centreOfMass.x != 0.0f || centreOfMass.y != 0.0f || centreOfMass.z != 0.0f) {
        m_hasOffset = true;
        m_offset = Vector3(-centreOfMass.x, -centreOfMass.y, -centreOfMass.z);
    }
    placeModel();
}

}  // namespace Physics
