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

}  // namespace Physics
