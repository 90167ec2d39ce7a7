/** @file World.h The physics world: body pool, space, contact lists, the step and the frame synchronisation. */
#pragma once

#include "physics/dynamics/Body.h"
#include "physics/base/Contact.h"
#include "physics/dynamics/Joint.h"

#include <memory>
#include <string>
#include <vector>

namespace Phisics {

class CoreThread;
class Space;
struct SolverWorkspace;

/// Told about every body the synchronisation copies, so the game can move its object.
class UpdateListener {
public:
    virtual ~UpdateListener() = default;
    virtual bool onBodySynced(Body* body) = 0;
};

/**
 * The physics engine's top object.
 *
 * Holds a fixed pool of bodies, the space with every shape, the persistent
 * joints, two contact lists (one filled by the step, one read by the game)
 * and the solver's workspace. update() first synchronises the game-side and
 * physics-side copies, then hands the frame to the worker thread or steps it
 * inline, so the game always reads the previous frame's results and both
 * modes give the same numbers.
 *
 * Owns: the bodies, the space, the joints, the contact lists, the workspace, the worker.
 * Lifetime: built with a level, configured through its public fields, cleared and destroyed with it.
 */
class World {
public:
    /// maxBodies is kept within 1..65536 (island indices are 16-bit); the worker
    /// starts when the configuration asks for it (p_threadPhysics, read here once).
    explicit World(int maxBodies);
    /// The same with the choice made by the caller: threaded starts the worker.
    World(int maxBodies, bool threaded);
    /// The configuration's choice (p_threadPhysics).
    static bool threadedByConfiguration();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    /// A fresh body, or null when the pool is used up.
    Body* createBody();
    /// Queues a live body for release at the next sync; a body already destroyed is ignored (logged).
    void destroyBody(Body* body);
    void attachShape(Body* body, Shape* shape);
    void setMaterial(const std::string& name, const ContactMaterial& material);
    void setDefaultMaterial(const ContactMaterial& material);
    void setGravity(const Vector3& g) { gravity = g; }
    void addJoint(Joint* joint) { newJoints.push_back(joint); }
    void removeJoint(Joint* joint) { deadJoints.push_back(joint); }

    /// Synchronise, then hand the frame to the worker or run the sub-steps here.
    void update(float frameTime);
    /// The synchronisation alone (also flushes pending creations and removals).
    void sync();
    /// Empties the world for a new level.
    void clear();
    /// One sub-step on the physics-side copies.
    void step(float h);
    /// Contact joints, islands and the projected Gauss-Seidel solve of one sub-step.
    void solve(std::vector<ContactPoint>& contacts, float h);

    Space* getSpace() { return space.get(); }
    const std::vector<ContactPoint>& getContacts() const { return *clientContacts; }
    bool isThreaded() const { return thread != nullptr; }
    int maxBodies() const { return static_cast<int>(bodyPool.size()); }

    int numSubSteps = 1;
    int numIterations = 5;
    std::vector<Body*> bodies;
    std::vector<Body*> newBodies;
    std::vector<Body*> deadBodies;
    std::vector<Body> bodyPool;  ///< never reallocated after construction
    std::vector<Body*> freeBodies;
    std::vector<Joint*> newJoints;
    std::vector<Joint*> deadJoints;
    std::vector<Joint*> joints;
    Vector3 gravity{0.0f, -9.8f, 0.0f};
    float linearSleepThreshold = 5.0f;
    float angularSleepThreshold = 5.0f;
    float sleepDelay = 5.0f;
    float maxLinearSpeedSq = 10000.0f;
    float maxLinearSpeed = 100.0f;
    float maxAngularSpeedSq = 1.0f;
    float maxAngularSpeed = 1.0f;
    std::unique_ptr<Space> space;
    int maxContacts = 1000000;
    std::vector<Joint*> islandJoints;
    std::vector<Body*> islandBodies;
    std::vector<Body*> islandStack;
    std::vector<JointContact> contactJointPool;
    std::unique_ptr<SolverWorkspace> workspace;
    std::vector<ContactPoint> contactsA;
    std::vector<ContactPoint> contactsB;
    std::vector<ContactPoint>* serverContacts = &contactsA;
    std::vector<ContactPoint>* clientContacts = &contactsB;
    std::unique_ptr<CoreThread> thread;
    UpdateListener* updateListener = nullptr;
    std::vector<Body*> dirtyBodies;
    std::vector<Body*> movedBodies;
    float totalLinearVelocity = 0.0f;  ///< client statistics, as of the last sync
    float totalAngularVelocity = 0.0f;
    int numIslands = 0;
    float serverTotalLinearVelocity = 0.0f;  ///< kept by the steps
    float serverTotalAngularVelocity = 0.0f;
    int serverNumIslands = 0;

private:
    void solveIsland(float h, int rowCount);
    void removeBody(Body* body);
    /// The synchronisation phases, up to the copies of the step's statistics.
    void syncPhases();
    /// The "physics" lines of the debug statistics, while a display slot shows that group.
    void writeStatistics() const;
    void startWorker();
    void stopWorker();
    int mSolvePass = 0;
};

}  // namespace Phisics
