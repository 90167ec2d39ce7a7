/*
 * Runs the simulation frame by frame: it owns the body pool, exchanges state between game and
 * physics, and advances bodies in sub-steps. Each update first calls sync, which waits for the
 * worker, applies creations, deletions and changed client values, and copies back what the last
 * steps moved. It then steps on the calling thread or hands the frame to the worker, so results
 * reach the game at the following sync. Within step, collision results feed solve, and the
 * velocities are then integrated into positions. Bodies created or destroyed in between wait in
 * lists for the next sync.
 */
#include "physics/dynamics/World.h"

#include "core/config/CoreCVars.h"
#include "core/diag/DebugStats.h"
#include "core/diag/Profiler.h"
#include "physics/base/PhysicsLog.h"
#include "physics/shapes/Shape.h"
#include "physics/dynamics/Solver.h"
#include "physics/space/Space.h"
#include "physics/dynamics/WorldThread.h"

#include <algorithm>

namespace Phisics {

World::World(int maxBodiesWanted) : World(maxBodiesWanted, threadedByConfiguration()) {}

World::World(int maxBodiesWanted, bool threaded) {
    // Island indices are 16-bit.
    const int count = std::clamp(maxBodiesWanted, 1, 65536);
    workspace = std::make_unique<SolverWorkspace>();
    space = makeBroadPhase(this);
    // Bodies are handed out by address, so the pool must not be resized after this.
    bodyPool.resize(static_cast<std::size_t>(count));
    freeBodies.reserve(bodyPool.size());
    for (Body& b : bodyPool) {
        b.world = this;
        freeBodies.push_back(&b);
    }
    bodies.reserve(bodyPool.size());
    newBodies.reserve(bodyPool.size());
    deadBodies.reserve(bodyPool.size());
    islandJoints.reserve(10000);
    islandBodies.reserve(10000);
    islandStack.reserve(10000);
    contactJointPool.reserve(10000);
    contactsA.reserve(50000);
    contactsB.reserve(50000);
    dirtyBodies.reserve(1024);
    movedBodies.reserve(1024);
    // Comes last, so the worker finds the pool, the space and the workspace ready.
    if (threaded) startWorker();
}

// A missing variable counts as threaded.
bool World::threadedByConfiguration() { return cvars::p_threadPhysics == nullptr || cvars::p_threadPhysics->getBool(); }

World::~World() {
    // The worker has to end before clear deletes joints and empties lists it uses. The space goes
    // last because clear still works on it.
    stopWorker();
    clear();
    space.reset();
}

// Returns null when the pool is exhausted. The body can be used at once, but it is not stepped
// until the next sync moves it into bodies.
Body* World::createBody() {
    if (freeBodies.empty()) return nullptr;
    Body* b = freeBodies.back();
    freeBodies.pop_back();
    b->reset();
    b->alive = true;
    b->client.sleepCountdown = sleepDelay;
    newBodies.push_back(b);
    b->world = this;
    b->queue();
    return b;
}

// Only marks the body. It stays in bodies until the next sync, which deletes its joints and
// returns it to the pool; clearing alive makes a second call end in the log message.
void World::destroyBody(Body* body) {
    if (body == nullptr) return;
    if (body->world != this || !body->alive) {
        logError("Phisics::World::destroyBody: body is not live in this world (destroyed twice?); ignored");
        return;
    }
    body->alive = false;
    deadBodies.push_back(body);
    body->client.asleep = true;
    body->userData = nullptr;
}

void World::attachShape(Body* body, Shape* shape) {
    if (shape != nullptr) shape->setBody(body);
    if (body == nullptr) return;
    body->sleepDelay = sleepDelay;
    body->client.sleepCountdown = sleepDelay;
    body->server = body->client;
    // The copied flag refers to dirtyBodies, while the server's flag refers to movedBodies. Left
    // true, it would keep step from ever reporting the body's movement.
    body->server.queued = false;
    if (shape == nullptr) return;
    shape->syncFromBody(false);
    shape->updateAABB(false);
    shape->noteChanged();
    // The shape becomes the tail of the list, so an old link must not drag other shapes in behind
    // it.
    shape->nextOfBody = nullptr;
    Shape** link = &body->shapes;
    while (*link != nullptr) link = &(*link)->nextOfBody;
    *link = shape;
}

void World::setMaterial(const std::string& name, const ContactMaterial& material) { space->setMaterial(name, material); }

void World::setDefaultMaterial(const ContactMaterial& material) { space->defaultMaterial = material; }

void World::update(float frameTime) {
    PROFILE_SCOPE("world update");
    sync();
    if (thread != nullptr) {
        PROFILE_SCOPE("thread begin");
        thread->handOver(frameTime, numSubSteps);
        return;
    }
    PROFILE_SCOPE("world subupdate");
    // Without sub-steps the frame only syncs, and the division below is avoided. A frame of 0.02
    // with 4 sub-steps gives h = 0.005.
    if (numSubSteps <= 0) return;
    const float h = frameTime / float(numSubSteps);
    for (int i = 0; i < numSubSteps; ++i) step(h);
}

void World::sync() {
    PROFILE_SCOPE("world sync");
    syncPhases();
    writeStatistics();
    // solve counts islands in every sub-step, so the figure is a sum over the frame: 3 islands in
    // each of 4 sub-steps show as 12.
    serverNumIslands = 0;
}

void World::writeStatistics() const {
    // Written only while a display slot shows the group; the figures themselves are kept either way.
    static const int group = DebugStats_GetGroup("physics");
    DebugStats_AddLine(group, L"%-20s\t%-d", "num bodies", int(bodies.size()));
    DebugStats_AddLine(group, L"%-20s\t%-d", "num joints", int(joints.size()));
    DebugStats_AddLine(group, L"%-20s\t%-d", "num contacts", int(clientContacts->size()));
    DebugStats_AddLine(group, L"%-20s\t%-d", "num islands:", numIslands);
    DebugStats_AddLine(group, L"%-20s\t%-.3f", "total lvelo:", double(totalLinearVelocity));
    DebugStats_AddLine(group, L"%-20s\t%-.3f", "total avelo:", double(totalAngularVelocity));
}

namespace {
// After a copy in either direction the game's pushes are spent, the copy's queue entry is consumed
// and the shapes follow the body.
void settleSyncedBody(Body* b, bool& queued) {
    b->client.force = zeroVector();
    b->client.torque = zeroVector();
    // Left set, a later force on a Dynamic body would make the sync overwrite its simulated
    // transform with the client's.
    b->transformChanged = false;
    queued = false;
    b->noteShapesChanged();
}
}  // namespace

// Touches both copies without locks, so it must run while the worker is idle. Dead bodies are
// removed after dirtyBodies and movedBodies are emptied, so a slot returns to the pool with no
// entry left in either.
void World::syncPhases() {
    if (thread != nullptr && !thread->waitDone()) {
        // The worker has ended: never wait on it again, step on this thread from now on.
        logError("Phisics::World::sync: the physics thread has stopped; stepping on the game thread");
        thread.reset();
    }

    {
        PROFILE_SCOPE("create bodies");
        for (Body* b : newBodies) {
            b->listIndex = static_cast<int>(bodies.size());
            bodies.push_back(b);
        }
        newBodies.clear();
    }

    {
        PROFILE_SCOPE("create joints");
        for (Joint* j : newJoints) {
            // Joints queued twice are linked once, in the world's list as well as in each body's.
            if (std::find(joints.begin(), joints.end(), j) == joints.end()) joints.push_back(j);
            for (Body* b : {j->body1, j->body2}) {
                if (b != nullptr && std::find(b->joints.begin(), b->joints.end(), j) == b->joints.end())
                    b->joints.push_back(j);
            }
        }
        newJoints.clear();
    }

    {
        PROFILE_SCOPE("kill joints");
        for (Joint* j : deadJoints) {
            for (Body* b : {j->body1, j->body2})
                if (b != nullptr) b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), j), b->joints.end());
            auto it = std::find(joints.begin(), joints.end(), j);
            if (it != joints.end()) joints.erase(it);
        }
        deadJoints.clear();
    }

    {
        PROFILE_SCOPE("client->server");
        // Comes before the copy back, so the game wins when both sides moved a body: set to x = 5
        // while the step reached 3, the server takes 5 and the next phase returns 5.
        for (Body* b : dirtyBodies) {
            BodyState& c = b->client;
            BodyState& s = b->server;
            s.mass = c.mass;
            s.motionType = c.motionType;
            s.inverseMass = c.inverseMass;
            s.inverseInertiaLocal = c.inverseInertiaLocal;
            s.torque = add(s.torque, c.torque);
            s.force = add(s.force, c.force);
            if (b->wakeRequest) {
                b->wakeRequest = false;
                s.asleep = false;
                s.sleepCountdown = sleepDelay;
            }
            // Other motion types follow the client. A Dynamic body does so only after a setter
            // changed its transform or velocity; otherwise a mere push would throw it back to the
            // last synced position.
            if (c.motionType != Dynamic || b->transformChanged) {
                s.position = c.position;
                s.orientation = c.orientation;
                s.rotation = c.rotation;
                s.linearVelocity = c.linearVelocity;
                s.angularVelocity = c.angularVelocity;
            }
            if (updateListener != nullptr && c.motionType == Dynamic && !c.asleep) updateListener->onBodySynced(b);
            settleSyncedBody(b, c.queued);
        }
        dirtyBodies.clear();
    }

    {
        PROFILE_SCOPE("server->client");
        for (Body* b : movedBodies) {
            BodyState& c = b->client;
            BodyState& s = b->server;
            c.position = s.position;
            c.orientation = s.orientation;
            c.rotation = s.rotation;
            c.sleepCountdown = s.sleepCountdown;
            c.linearVelocity = s.linearVelocity;
            c.angularVelocity = s.angularVelocity;
            c.asleep = s.asleep;
            if (updateListener != nullptr) updateListener->onBodySynced(b);
            settleSyncedBody(b, s.queued);
        }
        movedBodies.clear();
    }

    // Follows both copy phases, which queue the shapes of every synced body as changed.
    if (space != nullptr) {
        PROFILE_SCOPE("space sync");
        space->sync();
    }

    {
        PROFILE_SCOPE("old bodies");
        for (Body* b : deadBodies) removeBody(b);
        deadBodies.clear();
    }

    PROFILE_SCOPE("contacts sync");
    std::vector<ContactPoint>& list = *serverContacts;
    for (std::size_t i = 0; i < list.size();) {
        const ContactPoint& c = list[i];
        if ((c.shape1 != nullptr && c.shape1->released) || (c.shape2 != nullptr && c.shape2->released)) {
            // The last contact fills the gap and i stays put so that it is tested too: with A
            // released, A B C becomes C B. The order of contacts is not kept.
            list[i] = list.back();
            list.pop_back();
        } else {
            ++i;
        }
    }
    // Swapping pointers hands the game the latest contacts without copying; the next step clears
    // and refills the other list.
    std::swap(serverContacts, clientContacts);

    totalLinearVelocity = serverTotalLinearVelocity;
    totalAngularVelocity = serverTotalAngularVelocity;
    numIslands = serverNumIslands;
}

void World::removeBody(Body* body) {
    for (Joint* j : std::vector<Joint*>(body->joints)) {
        auto it = std::find(joints.begin(), joints.end(), j);
        // A joint no longer in the world's list is skipped and not deleted here.
        if (it == joints.end()) continue;
        Body* other = j->body1 == body ? j->body2 : j->body1;
        if (other != nullptr && other != body) {
            auto o = std::find(other->joints.begin(), other->joints.end(), j);
            // The other body must drop its pointer before the joint is deleted.
            if (o != other->joints.end()) other->joints.erase(o);
        }
        joints.erase(it);
        delete j;
    }
    body->joints.clear();
    const int index = body->listIndex;
    if (index >= 0 && index < static_cast<int>(bodies.size()) && bodies[index] == body) {
        // The last body fills the gap: removing index 1 of 4 moves the body at 3 to 1 and updates
        // its listIndex. If the body is itself the last, the reset of listIndex below still leaves
        // it at -1.
        Body* last = bodies.back();
        bodies[index] = last;
        last->listIndex = index;
        bodies.pop_back();
    }
    body->listIndex = -1;
    freeBodies.push_back(body);
}

void World::clear() {
    // The flags must be cleared along with the lists, or queue and step would take these bodies
    // for already listed.
    for (Body* b : movedBodies) b->server.queued = false;
    for (Body* b : dirtyBodies) b->client.queued = false;
    movedBodies.clear();
    dirtyBodies.clear();
    // Moves new bodies into bodies and dead ones to the pool, so the loop below returns each
    // remaining body exactly once.
    sync();
    if (space != nullptr) space->removeAll();
    for (Body* b : bodies) {
        b->alive = false;
        b->listIndex = -1;
        freeBodies.push_back(b);
    }
    bodies.clear();
    for (Joint* j : joints) delete j;
    joints.clear();
    contactsA.clear();
    contactsB.clear();
}

namespace {

// Adds the spin's share at the point: an angular velocity of 2 about z and an offset of 3 along x
// give 6 along y. Kinematic bodies count too; a null shape, a shape without a body or a static
// body gives zero.
Vector3 pointVelocity(const Shape* shape, const Vector3& at) {
    if (shape == nullptr || shape->body == nullptr) return zeroVector();
    const BodyState& s = shape->body->server;
    if (s.motionType == Static) return zeroVector();
    return add(s.linearVelocity, cross(s.angularVelocity, sub(at, s.position)));
}

}  // namespace

void World::step(float h) {
    for (Body* b : bodies) {
        b->contactJoints.clear();
        b->visited = 0;
        BodyState& s = b->server;
        if (s.asleep || s.motionType != Dynamic) {
            s.force = zeroVector();
            s.torque = zeroVector();
        } else {
            // Scaled by mass, so that the later product with inverseMass gives the same fall for
            // every mass.
            s.force = add(s.force, scale(gravity, s.mass));
            // Depends on the current rotation, so it is renewed in each sub-step, before solve
            // reads it.
            s.inverseInertiaWorld = matMul(matMul(s.rotation, s.inverseInertiaLocal), transpose(s.rotation));
        }
    }

    std::vector<ContactPoint>& contacts = *serverContacts;
    // After several sub-steps only the contacts of the last one remain for the game.
    contacts.clear();
    space->collide(contacts, h);
    if (static_cast<int>(contacts.size()) > maxContacts)
        std::partition(contacts.begin(), contacts.end(), [](const ContactPoint& c) { return touchesTerrain(c); });

    // Taken before solve changes the velocities, since the bounce depends on the impact speed.
    // Negative means approaching: -4 reaches buildRows as an approach of 4.
    for (ContactPoint& c : contacts)
        c.normalVelocity = dot(sub(pointVelocity(c.shape1, c.position), pointVelocity(c.shape2, c.position)), c.normal);

    // The solver divides by h.
    if (h != 0.0f) solve(contacts, h);

    serverTotalLinearVelocity = 0.0f;
    serverTotalAngularVelocity = 0.0f;
    for (Body* b : bodies) {
        BodyState& s = b->server;
        if (s.motionType != Dynamic) continue;
        // For bodies the solver handled, force and torque are already zero, so this only affects
        // bodies in islands without joints.
        s.linearVelocity = add(s.linearVelocity, scale(s.force, h * s.inverseMass));
        s.angularVelocity = add(s.angularVelocity, scale(mul(s.inverseInertiaWorld, s.torque), h));
        const float B = lengthSq(s.linearVelocity);
        const float C = lengthSq(s.angularVelocity);
        // The totals add squared speeds: two bodies at 3 and 4 give 25.
        serverTotalLinearVelocity += B;
        serverTotalAngularVelocity += C;
        // Either speed above its threshold restarts the full delay. With a delay of 1 and h =
        // 0.02, a body sleeps after about 50 calm sub-steps in a row.
        if (B > linearSleepThreshold || C > angularSleepThreshold)
            s.sleepCountdown = sleepDelay;
        else
            s.sleepCountdown -= h;
        const bool wasAsleep = s.asleep;
        if (s.sleepCountdown <= 0.0f) {
            s.sleepCountdown = 0.0f;
            s.asleep = true;
            s.linearVelocity = zeroVector();
            s.angularVelocity = zeroVector();
        } else {
            s.asleep = false;
        }
        // A body that stays asleep has nothing new to report; one that has just fallen asleep is
        // still queued below, so the client learns of it.
        if (wasAsleep && s.asleep) continue;
        // Several sub-steps may move the body before a sync, but it is listed once.
        if (!s.queued) {
            s.queued = true;
            movedBodies.push_back(b);
        }
        if (s.asleep) continue;
        // B is the squared speed from before the clamp; speed 50 with a limit of 20 is scaled by
        // 0.4.
        if (B > maxLinearSpeedSq) s.linearVelocity = scale(s.linearVelocity, maxLinearSpeed / std::sqrt(B));
        if (C > maxAngularSpeedSq) s.angularVelocity = scale(s.angularVelocity, maxAngularSpeed / std::sqrt(C));
        // Uses the velocity just updated, not the one from the start of the sub-step.
        s.position = add(s.position, scale(s.linearVelocity, h));
        Quaternion& q = s.orientation;
        const Vector3 w = s.angularVelocity;
        const float k = h * 0.5f;
        // q is a reference that is overwritten component by component, so the old values are
        // needed for all four lines.
        const float x = q.x, y = q.y, z = q.z, qw = q.w;
        q.x = x + k * (qw * w.x + z * w.y - y * w.z);
        q.y = y + k * (qw * w.y + x * w.z - z * w.x);
        q.z = z + k * (qw * w.z + y * w.x - x * w.y);
        q.w = qw - k * (x * w.x + y * w.y + z * w.z);
        // The linear step lengthens the quaternion: from identity, a spin of 2 about z and h =
        // 0.02 give z = 0.02 with w still 1. Without normalising, the error would grow and distort
        // rotation.
        const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (len > 0.0f) {
            q.x /= len;
            q.y /= len;
            q.z /= len;
            q.w /= len;
        }
        s.rotation = rotationOf(q);
        // A push from the game thus acts in a single sub-step, while gravity is added anew in
        // each.
        s.force = zeroVector();
        s.torque = zeroVector();
    }

    space->updateFromBodies();
}

}  // namespace Phisics

namespace Phisics {

void World::startWorker() {
    thread = std::make_unique<CoreThread>(this);
    // If the thread does not start, the null pointer makes update step on the calling thread.
    if (!thread->start()) thread.reset();
}

void World::stopWorker() {
    if (thread == nullptr) return;
    thread->shutdown();
    thread.reset();
}

}  // namespace Phisics
