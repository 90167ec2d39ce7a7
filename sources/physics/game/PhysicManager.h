/** @file PhysicManager.h The battle's physics: the world, every physic object, queries, terrain and water bodies. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/attr/OIPAttribute.h"
#include "core/memory/Singleton.h"
#include "core/maths/Vector.h"
#include "physics/base/AABB.h"
#include "physics/base/Contact.h"
#include "physics/dynamics/World.h"
#include "physics/game/PhysicsHosts.h"
#include "physics/space/Space.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Phisics {
class RadixSpace;
}

namespace Physics {

class Affector;
class CollisionManager;
class PhysicObject;

/// Collision groups the game puts its shapes in; bit n of a query mask selects group n.
inline constexpr int kTerrainGroup = 5;
inline constexpr int kWaterGroup = 6;
/// Houses, bridges, trenches and crates (their description files name this group).
inline constexpr int kStructureGroup = 15;
/// The ground a unit stands on and a click lands on: the terrain and what is built on it; water is not ground.
inline constexpr int kGroundMask = (1 << kTerrainGroup) | (1 << kStructureGroup);
static_assert(kGroundMask == 0x8020);

/// A ray-cast answer in game units (the normal is a unit vector); shape is null on a miss.
using RayCastHit = Phisics::RayCastResult;

/**
 * Owner of the physics world during a battle.
 *
 * Configures the world (gravity, solver, collision-group table, surface
 * materials), builds physic objects from description files, advances the
 * world once per game step, hands its contacts to the impact handling and
 * removes released objects. Game code works in game units; the world in
 * physics units, eight per game unit; description files in metres
 * (× 100) and kilograms (× 100).
 *
 * Objects are never deleted inside a world callback: releasing one freezes
 * it and the next update deletes it, so holders can drop an object in the
 * middle of a contact without pulling it from under anyone.
 *
 * Owns: the world, every physic object it made (also the terrain and water
 * objects), the loaded description trees. Borrows: the scene, the
 * landscape, the contact sink and the instanced sets; the scene must
 * outlive the manager, whose objects give their models back to it.
 * Lifetime: one per tactical level, made before the material manager.
 * After the constructor the world is ready for bodies; the terrain exists
 * after rebuildTerrain.
 */
class PhysicManager : public OCC::Singleton<PhysicManager>, public Phisics::UpdateListener {
public:
    explicit PhysicManager(PhysicsScene* scene = nullptr, HeightsProvider* landscape = nullptr);
    ~PhysicManager() override;

    // --- the frame
    void update(float dt);
    /// Freezes the object and deletes it at the next update; null and objects already destroyed are
    /// ignored. Always true.
    bool releasePhysicObject(PhysicObject* object);
    void clearLevel();
    /// Deletes the released objects, then every object still listed, leaving the list empty; the terrain, the water,
    /// the affectors and the world stay, so the level plays on (its holders must have given their objects up).
    void destroyAllObjects();
    void releaseAll();
    bool onBodySynced(Phisics::Body* body) override;

    // --- description files and bodies
    /// True when the file's tree is cached afterwards. Names stay inside the data tree.
    bool loadPhysicFile(const std::string& fileName);
    /// Caches a tree read from bytes under key (the file's base name); false for a bad or empty tree.
    bool loadPhysicBytes(const std::string& key, const void* data, size_t size);
    /// The cached tree of a file (by base name), or null.
    const OIP::IAttribute* getDescription(const std::string& key) const;
    /// Drops every cached tree (objects already made keep their shapes).
    void unloadPhysicFiles();
    /// spec is "file\body"; position in game units; groupOverride 0 means none.
    PhysicObject* createPhysicObject(const std::string& spec, const std::string& modelName, const Vector3& position,
                                     const Matrix3& rotation, int groupOverride);
    /// Logs every triangle with a vertex more than 0.01 in front of it; true.
    static bool validateMesh(const std::vector<float>& vertices, const std::vector<int>& triangles);
    /// Forgets the names that failed to load (the set lives for the process).
    static void forgetFailedFiles();

    // --- queries (game units)
    PhysicObject* rayCast(const Vector3& from, const Vector3& to, int groupMask, RayCastHit* hit,
                          Phisics::RayCastListener* listener);
    /// Height of the first hit straight below the point; -1 and *found false on a miss.
    float getHeightBelow(const Vector3& point, int groupMask, PhysicObject** out, bool* found = nullptr);
    /// Terrain height under the point (the landscape's without a terrain body); 0 and *found false on a miss.
    float getGroundHeight(const Vector3& point, bool* found = nullptr);
    bool sphereCast(const Vector3& centre, float radius, int groupMask, std::vector<PhysicObject*>* out,
                    Phisics::RayCastListener* listener);
    bool overlapBox(const Phisics::AABB& box, std::vector<PhysicObject*>* out, int groupMask);
    bool findOverlapPairs(const std::vector<Phisics::AABB>& boxes, std::vector<int>& pairs);

    // --- affectors and explosion push
    /// A nuclear shock wave of that lifetime (after its delay).
    void addShockWave(const Vector3& centre, float lifetime);
    void addGravity(const Vector3& centre, float startRadius, float maxRadius, float lifetime);
    void addBlackHole(const Vector3& centre, float startRadius, float maxRadius, float lifetime);
    void addAffector(std::unique_ptr<Affector> affector);
    /// Runs every affector once; those that end are deleted.
    void updateAffectors(float dt);
    void clearAffectors();
    size_t affectorCount() const { return m_affectors.size() + m_newAffectors.size(); }
    /// Shock waves count themselves in and out; the flag holds while any lives.
    void noteShockWave(bool starts);
    /// Pushes every body within the radius away from the centre once (nothing below strength 20 or radius 1).
    void applyExplosion(const Vector3& centre, float strength, float radius);
    /// The explosion push under the name the units' explosion handler uses.
    void applyExplosionImpulse(const Vector3& centre, float force, float radius) { applyExplosion(centre, force, radius); }
    /// The impact handling the manager made for itself (the contact sink unless another is set).
    CollisionManager* getCollisionManager() const { return m_collisions.get(); }

    // --- terrain, water and debug drawing
    void rebuildTerrain();
    void setDebugDraw(bool on);
    void updateDebugInfo();
    void buildTerrainDebugGrid();

    // --- hosts
    void setScene(PhysicsScene* s) { scene = s; }
    void setLandscape(HeightsProvider* l) { landscape = l; }
    void setContactSink(ContactSink* sink) { contactSink = sink; }
    ContactSink* getContactSink() const { return contactSink; }
    /// The battle around the physics (effects, sounds, map objects); null: none.
    void setGameHost(PhysicsGameHost* host) { gameHost = host; }
    PhysicsGameHost* getGameHost() const { return gameHost; }
    /// The units as impacts and shock waves reach them; null: none.
    void setUnitsHost(PhysicsUnitsHost* host) { unitsHost = host; }
    PhysicsUnitsHost* getUnitsHost() const { return unitsHost; }
    /// An instanced set whose instances are physic objects; taken out of the scene once empty.
    void addInstanceSet(PhysicInstanceSet* set) { instanceSets.push_back(set); }

    Phisics::World* getWorld() { return world.get(); }
    Phisics::Space* getSpace() { return world ? world->getSpace() : nullptr; }
    const std::vector<PhysicObject*>& getObjects() const { return objects; }
    PhysicObject* getGroundObject() const { return groundObject; }
    PhysicObject* getWaterObject() const { return waterObject; }
    bool isDebugDraw() const { return debugDraw; }
    bool isAlive(const PhysicObject* object) const;

    float physicsToGameScale = 0.125f;
    float lengthScale = 100.0f;
    float massScale = 100.0f;
    int rayCastCount = 0;
    bool nuclearShockWave = false;

private:
    bool destroyPhysicObject(PhysicObject* object);
    void destroyDeadPOs();
    void detachShapes(PhysicObject* object);
    void deleteObject(PhysicObject*& object);
    void dropEmptyInstanceSets(bool all);
    /// The landscape sampled every tile (physics units), its size n and the tile.
    int sampleTerrain(std::vector<float>& heights, int& tile) const;
    const OIP::IAttribute* findBody(const std::string& spec, std::string& fileKey) const;
    Phisics::Shape* makeShape(const OIP::IAttribute* entry, bool isStatic, const std::string& fileKey,
                              const std::string& model, const std::string& spec, const std::string& body,
                              Vector3& position, Matrix3& rotation, float& density, float& mass);

    std::unique_ptr<Phisics::World> world;
    /// The world's space as the broad phase it is (makeBroadPhase), for ground contacts without a virtual call.
    Phisics::RadixSpace* broadPhase = nullptr;
    std::unique_ptr<CollisionManager> m_collisions;
    std::vector<std::unique_ptr<Affector>> m_affectors;
    std::vector<std::unique_ptr<Affector>> m_newAffectors;
    bool m_updatingAffectors = false;
    int m_shockWaves = 0;
    std::vector<PhysicObject*> objects;
    std::vector<PhysicObject*> deadObjects;
    PhysicObject* waterObject = nullptr;
    PhysicObject* groundObject = nullptr;
    bool debugDraw = false;
    std::vector<Vector3> debugPoints[DebugLineKindCount];
    std::map<std::string, OIP::CompoundAttribute*> descriptions;
    OIP::BlockPool attributePool;
    std::vector<PhysicInstanceSet*> instanceSets;
    PhysicsScene* scene = nullptr;
    HeightsProvider* landscape = nullptr;
    ContactSink* contactSink = nullptr;
    PhysicsGameHost* gameHost = nullptr;
    PhysicsUnitsHost* unitsHost = nullptr;

    // Work lists kept between queries so repeated queries allocate nothing.
    std::vector<Phisics::Shape*> queryShapes;
    std::vector<Phisics::AABB> queryBoxes;
    std::vector<Phisics::ContactPoint> groundContacts;
};

}  // namespace Physics
