/*
 * Sets up the physics world for a level, steps it and controls when physic objects die. Releasing
 * an object, or a body failing its lifetime test in the sync callback, only freezes the object and
 * queues it in the dead list. The update hands the step's contacts to the sink first and then
 * deletes what is queued, so contact handling still meets living objects. Instanced sets are
 * borrowed and leave the scene once their count drops to zero, which is why they are checked after
 * the deletions.
 */
#include "physics/game/PhysicManager.h"
#include "physics/game/Affectors.h"
#include "physics/game/CollisionManager.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "physics/dynamics/Body.h"
#include "physics/game/PhysicObject.h"
#include "physics/game/PhysicsCVars.h"
#include "physics/shapes/Shape.h"
#include "physics/space/RadixSpace.h"

#include <algorithm>
#include <cmath>

namespace Physics {

namespace {

/// Which collision groups meet. Only these pairs are set; the others keep the space's default (they collide).
struct GroupRow {
    int group;
    std::vector<int> collides;
    std::vector<int> ignores;
};

// A pair named in two rows has the same answer in both, so a change must be made in both rows.
// Groups 5 and 6 do not name each other, which leaves that pair at the space's default.
const std::vector<GroupRow>& groupTable()
{
    // 1 heavy and 2 light bodies without a group, 5 terrain, 6 water, 12 units.
    static const std::vector<GroupRow> rows = {
        {0, {1, 2, 11, 12}, {0, 3, 5, 6, 10, 14, 15}},
        {1, {0, 1, 5, 6, 11, 12, 15}, {2, 3, 10, 14}},
        {2, {0, 5, 11, 12, 15}, {1, 2, 3, 6, 10, 14}},
        {3, {3, 11}, {0, 1, 2, 5, 6, 10, 12, 14, 15}},
        {5, {1, 2, 11, 12}, {0, 3, 5, 10, 14, 15}},
        {6, {1}, {0, 2, 3, 6, 10, 11, 12, 14, 15}},
        {10, {}, {0, 1, 2, 3, 5, 6, 10, 11, 12, 14, 15}},
        {11, {0, 1, 2, 3, 5, 11, 12, 14, 15}, {6, 10}},
        {12, {0, 1, 2, 5, 11, 12, 15}, {3, 6, 10, 14}},
        {14, {11, 14}, {0, 1, 2, 3, 5, 6, 10, 12, 15}},
        {15, {1, 2, 11, 12}, {0, 3, 5, 6, 10, 14, 15}},
    };
    return rows;
}

// NaN, infinities and values at or beyond one billion either way give 0, so the cast is always
// defined; 4.9 gives 4.
int toInt(float f)
{
    if (!(f > -1e9f && f < 1e9f)) return 0;
    return static_cast<int>(f);
}

}  // namespace

// The parameter and friction CVars must exist before this runs; only the body limit has a
// fallback, 15000.
PhysicManager::PhysicManager(PhysicsScene* s, HeightsProvider* l) : scene(s), landscape(l)
{
    const int capacity = cvars::w_maxNumBodies ? cvars::w_maxNumBodies->getInt() : 15000;
    world = std::make_unique<Phisics::World>(capacity);
    // Borrowed from the world, and null when its space is of another type.
    broadPhase = dynamic_cast<Phisics::RadixSpace*>(world->getSpace());
    // Soldiers stand over their own feet, so the quick ground answer looks past every group but the ground's.
    if (broadPhase != nullptr) broadPhase->setClearGroups(static_cast<unsigned>(kGroundMask));

    world->linearSleepThreshold = (2.0f * lengthScale) * (2.0f * lengthScale);
    world->angularSleepThreshold = 4.0f;
    world->sleepDelay = 4.0f;
    // Each speed limit is stored with its square, here 10000 and 100000000, so the two must change
    // together.
    world->maxLinearSpeed = lengthScale * 100.0f;
    world->maxLinearSpeedSq = world->maxLinearSpeed * world->maxLinearSpeed;
    world->maxAngularSpeed = 20.0f;
    world->maxAngularSpeedSq = 400.0f;
    world->setGravity(Vector3(0.0f, -9.8f * lengthScale, 0.0f));

    const float* params = cvars::w_physicsParams->value.f;
    world->getSpace()->maxContactsPerPair = toInt(params[0]);
    world->numSubSteps = toInt(params[1]);
    world->numIterations = toInt(params[2]);
    world->maxContacts = toInt(params[3]);

    const float* params2 = cvars::w_physicsParams2->value.f;
    Phisics::ContactMaterial standard;
    standard.restitution = 0.3f;
    standard.bounceVelocity = lengthScale * 0.5f;
    standard.friction = cvars::w_physicsFriction->getFloat() * physicsToGameScale;
    standard.spare1 = 0.0f;
    standard.spare2 = 0.0f;
    // The slots are crossed: [1] is the penetration and [0] its velocity. Slot [2] of the same
    // CVar becomes the lifetime mode of new objects.
    standard.mHardPenetration = params2[1];
    standard.mHardPenetrationVelo = params2[0];
    standard.noResponse = false;
    world->setDefaultMaterial(standard);

    Phisics::ContactMaterial none;
    none.restitution = none.bounceVelocity = none.friction = 0.0f;
    none.mHardPenetration = none.mHardPenetrationVelo = 0.0f;
    none.noResponse = true;
    world->setMaterial("Water", none);
    // Ice has the same zero friction and restitution as water but keeps its contact response.
    none.noResponse = false;
    world->setMaterial("Ice", none);

    loadPhysicFile("test.phy");

    for (const GroupRow& row : groupTable()) {
        for (int g : row.collides) world->getSpace()->setPairCollides(row.group, g, true);
        for (int g : row.ignores) world->getSpace()->setPairCollides(row.group, g, false);
    }
    world->updateListener = this;
    setDebugDraw(false);
    m_collisions = std::make_unique<CollisionManager>(this);
    // The sink only borrows the collision manager, which m_collisions owns; setContactSink() can
    // redirect contacts without destroying it.
    contactSink = m_collisions.get();
}

// The level is cleared while the world and the sink still exist, because clearing uses both. A
// sink set from outside must therefore still be alive here. broadPhase points into the world, so
// it is dropped before the world goes.
PhysicManager::~PhysicManager()
{
    clearAffectors();
    clearLevel();
    contactSink = nullptr;
    m_collisions.reset();
    broadPhase = nullptr;
    world.reset();
    unloadPhysicFiles();
}

void PhysicManager::update(float dt)
{
    PROFILE_SCOPE("PhysicManager::update");
    // Switching the CVar off also stops deletions, so released objects stay frozen in the queue
    // until updates resume or a clear runs.
    if (cvars::d_physicsUpdate && !cvars::d_physicsUpdate->getBool()) return;
    world->update(dt);
    if (contactSink) {
        contactSink->setStepTime(dt);
        const std::vector<Phisics::ContactPoint>& contacts = world->getContacts();
        contactSink->onContacts(contacts.data(), static_cast<int>(contacts.size()));
        contactSink->update(dt);
    }
    {
        PROFILE_SCOPE("destroyDeadPOs");
        destroyDeadPOs();
    }
    {
        PROFILE_SCOPE("PhysicManager::updateDebugInfo");
        updateDebugInfo();
    }
    {
        PROFILE_SCOPE("PhysicManager::OFSIList");
        dropEmptyInstanceSets(false);
    }
    {
        PROFILE_SCOPE("PhysicManager::updateAffectors");
        updateAffectors(dt);
    }
}

// Mode -666 keeps an object at any height; a mode of zero or more keeps it while its height is not
// below zero, and other negative modes end it at once. With mode 0, a body at y = -8 is at -1 in
// game units and dies.
bool PhysicManager::onBodySynced(Phisics::Body* body)
{
    PhysicObject* object = static_cast<PhysicObject*>(body->getUserData());
    if (!object) return false;
    const bool keep = object->lifetimeMode == -666.0f ||
                      (object->lifetimeMode >= 0.0f && body->getPosition().y * physicsToGameScale >= 0.0f);
    if (keep) {
        object->syncFromBody();
        object->updateInstance();
        return true;
    }
    object->setFrozen(true);
    deadObjects.push_back(object);
    return false;
}

// Releasing an object twice before the update queues it twice, which is harmless because
// destroyPhysicObject() no longer finds it the second time.
bool PhysicManager::releasePhysicObject(PhysicObject* object)
{
    // An object already destroyed is not touched: its holder released it once too often.
    if (!object || !isAlive(object)) return true;
    object->setFrozen(true);
    deadObjects.push_back(object);
    return true;
}

// Compares addresses without reading the object, so a pointer to a deleted one can be asked about.
// An object waiting in the dead queue still counts as alive.
bool PhysicManager::isAlive(const PhysicObject* object) const
{
    return std::find(objects.rbegin(), objects.rend(), object) != objects.rend();
}

void PhysicManager::detachShapes(PhysicObject* object)
{
    Phisics::Space* space = world->getSpace();
    // The shapes leave the space at its next step, the object at once: until then they belong to nobody,
    // so a query meeting one never reaches the deleted object.
    for (Phisics::Shape* s : object->shapes) {
        s->setOwner(nullptr);
        space->removeLater(s);
    }
    object->shapes.clear();
    if (object->body) {
        object->body->setUserData(nullptr);
        world->destroyBody(object->body);
        object->body = nullptr;
    }
}

bool PhysicManager::destroyPhysicObject(PhysicObject* object)
{
    // Searched from the back: clears destroy from the back, and recent objects die first.
    auto it = std::find(objects.rbegin(), objects.rend(), object);
    if (it == objects.rend()) return false;  // released twice: the first destruction did the work
    object->setOwner(nullptr, OwnerNone);
    if (object->body) object->body->setUserData(nullptr);
    // A reverse iterator's base() is one element further on, so it is advanced first; for the last
    // element, it.base() would be end().
    objects.erase(std::next(it).base());
    // Each instance takes three rows, so instance 4 resets rows 12 to 14. The other instances keep
    // their indices; only the count falls.
    if (object->instanceIndex >= 0 && object->instanceSet) {
        const int first = 3 * object->instanceIndex;
        object->instanceSet->setInstanceRow(first, Vector4(1.0f, 0.0f, 0.0f, 0.0f));
        object->instanceSet->setInstanceRow(first + 1, Vector4(0.0f, 1.0f, 0.0f, 0.0f));
        object->instanceSet->setInstanceRow(first + 2, Vector4(0.0f, 0.0f, 1.0f, 0.0f));
        --object->instanceSet->instanceCount;
    }
    detachShapes(object);
    delete object;  // its own model goes back to the scene with it
    return true;
}

void PhysicManager::destroyDeadPOs()
{
    // Destruction may not add to the list, but index anyway: a callback could.
    for (size_t i = 0; i < deadObjects.size(); ++i) destroyPhysicObject(deadObjects[i]);
    deadObjects.clear();
}

// For objects held by their own pointer, such as ground and water: the object list is not
// searched, and the caller's pointer is nulled.
void PhysicManager::deleteObject(PhysicObject*& object)
{
    if (!object) return;
    detachShapes(object);
    delete object;
    object = nullptr;
}

// With all set, call this only after the objects are gone, since destroying an object writes into
// its set.
void PhysicManager::dropEmptyInstanceSets(bool all)
{
    auto it = instanceSets.begin();
    while (it != instanceSets.end()) {
        if (all || (*it)->instanceCount <= 0) {
            if (scene) scene->removeInstanceSet(*it);
            it = instanceSets.erase(it);
        } else {
            ++it;
        }
    }
}

// Cached description trees survive, so the next level can build from them without loading again.
void PhysicManager::clearLevel()
{
    rayCastCount = 0;
    clearAffectors();
    if (contactSink) contactSink->clear();
    if (scene)
        for (int k = 0; k < DebugLineKindCount; ++k) scene->removeDebugLines(static_cast<DebugLineKind>(k));
    destroyAllObjects();
    deleteObject(groundObject);
    deleteObject(waterObject);
    world->clear();
    while (!objects.empty()) destroyPhysicObject(objects.back());
    destroyDeadPOs();
    dropEmptyInstanceSets(true);
    world->sync();
}

void PhysicManager::destroyAllObjects()
{
    destroyDeadPOs();
    // One at a time from the back, as a release would: instance rows are blanked and shapes leave the space.
    while (!objects.empty()) destroyPhysicObject(objects.back());
}

void PhysicManager::releaseAll()
{
    clearAffectors();
    destroyDeadPOs();
    // Rows are not blanked here as in destroyPhysicObject(), because every set leaves the scene
    // right after.
    for (PhysicObject* o : objects) {
        detachShapes(o);
        delete o;
    }
    objects.clear();
    dropEmptyInstanceSets(true);
    world->sync();
}

}  // namespace Physics
