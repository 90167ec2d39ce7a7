/** @file Body.h Rigid bodies with a game-side and a physics-side copy of their state. */
#pragma once

#include "physics/base/Mass.h"
#include "physics/base/PhysicsMath.h"

#include <vector>

namespace Phisics {

class Joint;
class JointContact;
class Shape;
class World;

enum MotionType : int {
    Static = 0,     ///< never integrated; its shapes are inactive in the broad phase
    Kinematic = 1,  ///< moved by the game only; its velocity enters contact velocities
    Dynamic = 2     ///< simulated
};

/// One copy of a body's dynamic state.
struct BodyState {
    Vector3 position{0.0f, 0.0f, 0.0f};
    Quaternion orientation{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix3 rotation = identity3();  ///< kept in step with orientation
    Vector3 linearVelocity{0.0f, 0.0f, 0.0f};
    Vector3 angularVelocity{0.0f, 0.0f, 0.0f};  ///< world axes, radians per second
    Vector3 force{0.0f, 0.0f, 0.0f};            ///< accumulated until the next step
    Vector3 torque{0.0f, 0.0f, 0.0f};
    float mass = 1.0f;
    float inverseMass = 1.0f;
    Matrix3 inverseInertiaLocal = identity3();
    Matrix3 inverseInertiaWorld = identity3();
    MotionType motionType = Dynamic;
    bool asleep = false;
    float sleepCountdown = 1000.0f;  ///< seconds of calm left before sleeping
    bool queued = false;             ///< client: in dirtyBodies; server: in movedBodies
};

/**
 * One rigid body of a world.
 *
 * The game thread works on `client` through the operations below; the
 * physics step works on `server`; the world's sync moves values across once
 * per frame. Every game-side change queues the body once in the world's
 * dirtyBodies so the sync knows what to copy.
 *
 * Owns neither its shapes (the space does) nor its joints (the world does).
 * Bodies come from the world's fixed pool: createBody / destroyBody.
 */
class Body {
public:
    Body();

    void setPosition(const Vector3& p);
    Vector3 getPosition() const { return client.position; }
    void setOrientation(const Quaternion& q);
    Quaternion getOrientation() const { return client.orientation; }
    void setLinearVelocity(const Vector3& v);
    Vector3 getLinearVelocity() const { return client.linearVelocity; }
    /// Mass below 1e-6 becomes 1; an all-zero inertia tensor becomes the identity.
    bool setMass(const Mass& m);
    float getMass() const { return client.mass; }
    float getInverseMass() const { return client.inverseMass; }
    Matrix3 getInverseInertia() const { return client.inverseInertiaLocal; }
    /// Ignored unless the body is Dynamic; wakes it.
    void addForce(const Vector3& f);
    void addTorque(const Vector3& t);
    void setSleeping(bool sleeping);
    void setUserData(void* data) { userData = data; }
    void* getUserData() const { return userData; }
    MotionType getMotionType() const { return client.motionType; }
    void setMotionType(MotionType type);
    /// Unlinks a shape from this body's list; nothing when it is not there.
    void removeShape(Shape* shape);
    /// The attached shapes' client copies follow the body at once.
    void updateShapes();
    /// Queues every attached shape in its space's changed list.
    void noteShapesChanged();
    /// Back to the pool's blank state.
    void reset();
    /// Whether the body is handed out (created and not yet destroyed).
    bool isAlive() const { return alive; }

    World* world = nullptr;
    void* userData = nullptr;
    float sleepDelay = 1000.0f;
    std::uint16_t islandIndex = 0;
    bool wakeRequest = false;
    bool transformChanged = false;
    std::vector<Joint*> joints;
    std::vector<JointContact*> contactJoints;
    int visited = 0;
    int listIndex = -1;
    Shape* shapes = nullptr;
    BodyState client;
    BodyState server;

private:
    friend class World;
    void queue();
    bool alive = false;  ///< guards against a second destroyBody returning the body to the pool twice
};

}  // namespace Phisics
