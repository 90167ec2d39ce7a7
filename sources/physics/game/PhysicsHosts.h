/** @file PhysicsHosts.h What the game-side physics needs of the landscape, the scene and the impact handling. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"

#include <string>
#include <vector>

namespace Phisics {
struct ContactPoint;
}

namespace Physics {

/**
 * The landscape as the physics sees it: its chunk grid and its heights.
 * Heights are in game units at landscape coordinates (x, y), where y runs
 * along minus the game's z axis.
 */
class HeightsProvider {
public:
    virtual ~HeightsProvider() = default;
    virtual int chunkCountX() const = 0;
    virtual int chunkCountY() const = 0;
    virtual int chunkSizeX() const = 0;
    virtual int chunkSizeY() const = 0;
    /// Height at landscape coordinates, clamped to the landscape's edges.
    virtual float getHeight(float x, float y) const = 0;
};

/// Receives the contacts of each world step and turns them into impacts (sounds, effects, damage).
class ContactSink {
public:
    virtual ~ContactSink() = default;
    virtual void onContacts(const Phisics::ContactPoint* contacts, int count) = 0;
    virtual void update(float dt) = 0;
    virtual void clear() = 0;
    /// The step the coming contacts belong to (before onContacts).
    virtual void setStepTime(float dt) {}
};

/**
 * A model drawn where a physic object stands. The object tells it its world
 * matrix whenever it moves; the scene deletes it through removeModel.
 */
class PhysicModel {
public:
    virtual ~PhysicModel() = default;
    /// Row-vector world matrix: rows 0..2 the axes, row 3 the position (game units).
    virtual void setWorldMatrix(const Matrix4& m) = 0;
};

/**
 * Many physic objects drawn by one instanced model: object i owns rows
 * 3i, 3i + 1 and 3i + 2 of the instance data. When the count reaches 0 the
 * manager takes the set out of the scene.
 */
class PhysicInstanceSet {
public:
    virtual ~PhysicInstanceSet() = default;
    virtual void setInstanceRow(int row, const Vector4& value) = 0;
    int instanceCount = 0;
};

/// Poly-line colours of the physics debug drawing.
enum DebugLineKind : int {
    DebugLinesShapes = 0,   ///< shape outlines, green 0xff00ff00
    DebugLinesJoints = 1,   ///< joints, blue 0xff0000ff
    DebugLinesTerrain = 2,  ///< terrain grid, cyan 0xff00ffff
    DebugLineKindCount = 3
};

/**
 * The tactical scene as the physics uses it: models for physic objects,
 * instanced sets that empty, and the three debug poly-lines (pairs of points
 * drawn as segments, game units).
 */
class PhysicsScene {
public:
    virtual ~PhysicsScene() = default;
    /// A model made visible in render list 8, or null when it cannot be made.
    virtual PhysicModel* createModel(const std::string& modelName) = 0;
    virtual void removeModel(PhysicModel* model) = 0;
    virtual void removeInstanceSet(PhysicInstanceSet* set) = 0;
    /// Replaces the points of one debug line object, creating it when missing (render list 10).
    virtual void setDebugLines(DebugLineKind kind, const std::vector<Vector3>& points) = 0;
    virtual void setDebugLinesVisible(DebugLineKind kind, bool visible) = 0;
    /// Takes the line object out of the scene.
    virtual void removeDebugLines(DebugLineKind kind) = 0;
    virtual bool hasDebugLines(DebugLineKind kind) const = 0;
};


/**
 * What the destruction, impact and affector code asks of the battle around it: models, debris
 * sets, particle effects, sounds, camera shakes and craters, and the map objects (houses, misc
 * objects, trees) that impacts and shock waves reach. The map layer installs one on the physics
 * manager; without one every request is refused or does nothing.
 */
class PhysicsGameHost {
public:
    virtual ~PhysicsGameHost() = default;
    /// Loads a piece's model once; true when it is loaded.
    virtual bool loadModel(const std::string& meshFile) { return false; }
    /// A set drawing the models as one instanced object (piece i = instance i), or null.
    virtual PhysicInstanceSet* createDebrisSet(const std::string& name, const std::vector<std::string>& meshFiles)
    {
        return nullptr;
    }
    /// Starts a particle effect; false when it cannot be made.
    virtual bool startEffect(const std::string& script, const Matrix3& orientation, const Vector3& position)
    {
        return false;
    }
    /// Plays the sound effect of that name at a point (none: without a position); the handle or −1.
    virtual int playSound(const std::string& name, const Vector3* position, float volume) { return -1; }
    virtual bool isSoundPlaying(int handle) const { return false; }
    virtual void stopSound(int handle) {}
    virtual void shakeCamera(const Vector3& centre, float strength, float seconds) {}
    /// A crater decal: centre, tangent, size, texture; lifetime, fade-in, cell radius and normal offset.
    virtual void addCrater(const Vector3& centre, const Vector3& tangent, float size, const std::string& texture,
                           float lifetime, float fadeIn, float cellRadius, float normalOffset)
    {
    }
    /// The explosion operation of a house or misc object (owner kinds 1 and 5).
    virtual void explodeObject(void* owner, int ownerKind, const Vector3& point, float radius, float damage) {}
    /// Trees and grass within the radius fall or go (both kinds taken).
    virtual void explodeTrees(const Vector3& centre, float radius) {}
};

/**
 * What the impact and affector code asks of the units (owner kinds 2 and 6). The unit layer
 * installs one on the physics manager; without one units never meet, take no impact hits and
 * shock waves damage nothing through the explosion handler.
 */
class PhysicsUnitsHost {
public:
    virtual ~PhysicsUnitsHost() = default;
    virtual int playerId(void* unit) const { return -1; }
    /// The unit's speed query with argument 1.
    virtual float speed(void* unit) const { return 0.0f; }
    /// The unit's "UnitType" value.
    virtual int unitType(void* unit) const { return -1; }
    /// Each unit records the other as touching.
    virtual void noteContact(void* a, void* b) {}
    /// An impact hit: no attacker, the given damage, hit type 7.
    virtual void hitUnit(void* unit, float damage) {}
    /// The units' explosion handler (units, houses, map objects, trees, then the push).
    virtual void explode(const Vector3& centre, float minDamage, float maxDamage, float radius, float damage) {}
};

}  // namespace Physics
