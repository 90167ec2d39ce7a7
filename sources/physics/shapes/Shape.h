/** @file Shape.h The abstract collision shape: two placements, collision group, body, material and double dispatch. */
#pragma once

#include "physics/base/AABB.h"
#include "physics/base/Contact.h"
#include "physics/base/Mass.h"
#include "physics/base/PhysicsMath.h"

#include <cstdint>
#include <vector>

namespace Phisics {

class Body;
class OctreeNode;
class Space;

/// Kind number of a shape, also the index of its pool in the space.
enum ShapeType : int {
    ShapeBox = 0,
    ShapeTransform = 1,
    ShapeUnused = 2,  ///< no kind, no pool
    ShapeRay = 3,
    ShapePlane = 4,
    ShapeTerrain = 5,
    ShapeSphere = 6,
    ShapeMesh = 7,
    ShapeWaterPlane = 8,
    ShapeTypeCount = 9
};

/// The cells x0..x1 by z0..z1 of a ground grid where a shape is counted for its group, or the whole grid
/// when wide; group −1: not counted.
struct GroundMark {
    std::int16_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    std::int8_t group = -1;
    bool wide = false;
    bool operator==(const GroundMark& o) const {
        return x0 == o.x0 && z0 == o.z0 && x1 == o.x1 && z1 == o.z1 && group == o.group && wide == o.wide;
    }
};

/// The cells x0..x1 by z0..z1 of the space's ray grid listing a shape, or its wide list when wide; slot −1: not listed.
struct RayMark {
    std::int32_t slot = -1;
    std::int16_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
    bool wide = false;
};

/// One placement of a shape.
struct ShapeState {
    AABB aabb;                               ///< world bounding box
    Vector3 position{0.0f, 0.0f, 0.0f};      ///< world position of the shape's origin
    Matrix3 rotation = identity3();          ///< local point p maps to rotation·p + position
    bool disabled = false;                   ///< takes no part in pair collision
};

/**
 * Base of every collision shape.
 *
 * A shape keeps two placements: `client` for the game thread and `server`
 * for the physics step, so the step can run one frame behind on its own
 * thread while the game moves and queries shapes. Game-side setters change
 * the client copy and queue the shape in its space; the space's sync moves
 * the change across (commitSync) while the step is idle.
 *
 * Collision goes through double dispatch: A.collide(B) calls B's hook for
 * A's kind. Each kind computes the pairs it owns and forwards the rest; the
 * pairs nobody owns give no contacts. Every hook writes from the first element
 * of the caller's array, never more than its capacity, and returns the count.
 *
 * Owns nothing: the body, material, space and owner are borrowed.
 */
class Shape {
public:
    Shape(const Vector3& position, const Matrix3& rotation);
    Shape(const Shape&) = default;
    Shape& operator=(const Shape&) = default;
    virtual ~Shape() = default;

    virtual void computeMass(float density, float mass, Mass& out) {}
    virtual void debugDraw(std::vector<Vector3>& lines) {}
    virtual void* getOwner() { return owner; }
    virtual float getVolume() { return 0.0f; }
    virtual void setContactMode(int mode) { contactMode = mode; }

    virtual int collideWithWaterPlane(Shape* other, ContactArray contacts, bool serverSide) { return 0; }
    virtual int collideWithMesh(Shape* other, ContactArray contacts, bool serverSide) { return 0; }
    virtual int collideWithRay(Shape* other, ContactArray contacts, bool serverSide) { return 0; }
    virtual int collideReserved(Shape* other, ContactArray contacts, bool serverSide) { return 0; }
    virtual int collideWithTerrain(Shape* other, ContactArray contacts, bool serverSide) { return 0; }
    virtual int collideWithPlane(Shape* other, ContactArray contacts, bool serverSide) { return 0; }
    virtual int collideWithBox(Shape* other, ContactArray contacts, bool serverSide) { return 0; }
    virtual int collideWithSphere(Shape* other, ContactArray contacts, bool serverSide) { return 0; }
    virtual int collide(Shape* other, ContactArray contacts, bool serverSide) = 0;

    /// Clamps to 0..31, stores and returns the group.
    virtual int setCollisionGroup(int group);
    virtual void setMaterial(ContactMaterial* m) { material = m; }
    virtual ContactMaterial* getMaterial() { return material; }
    virtual void setOwner(void* o) { owner = o; }
    /// Takes effect for pair collision after the next sync.
    virtual void setDisabled(bool flag);
    virtual void copyClientToServer();
    virtual void setBody(Body* b) { body = b; }
    /// Recomputes the placement's bounding box; a new client box of a live shape is reported to its space.
    void updateAABB(bool serverSide);
    virtual void syncFromBody(bool serverSide);
    virtual void commitSync();
    virtual void setReleased(bool flag) { released = flag; }

    /// Puts the base fields back to a fresh shape's values at this placement (pooled objects are reused).
    void resetBase(const Vector3& position, const Matrix3& rotation);

    /// Queues the shape once in its space's changed list.
    void noteChanged();
    void setPosition(const Vector3& p);
    void setRotation(const Matrix3& r);
    /// Tells the space the client box or the group changed (nothing unless the shape is live in a space).
    void clientBoxChanged();

    ShapeState& state(bool serverSide) { return serverSide ? server : client; }
    const ShapeState& state(bool serverSide) const { return serverSide ? server : client; }
    int getType() const { return type; }
    Body* getBody() const { return body; }
    int getCollisionGroup() const { return collisionGroup; }

    ShapeState server;
    ShapeState client;
    OctreeNode* octreeNodes[2] = {nullptr, nullptr};  ///< node of each broad-phase octree holding the shape
    int type = ShapeUnused;
    Body* body = nullptr;
    ContactMaterial* material = nullptr;
    int queryMask = -1;      ///< matched against the mask of bounding-box queries; 0 hides the shape
    int collisionGroup = 0;  ///< 0..31
    void* owner = nullptr;   ///< the game-side object
    int spaceIndex = -1;     ///< position in the space's shape array
    bool released = false;   ///< back in its pool; contacts naming it are dropped at sync
    int contactMode = 1;     ///< nonzero: a routine may report many contacts; zero: one
    bool changed = false;    ///< queued in the space's changed list
    Space* space = nullptr;
    Shape* nextOfBody = nullptr;

    // Bookkeeping that keeps a shape from being queued for removal or returned to its pool twice.
    bool removeQueued = false;
    bool inPool = false;
    GroundMark groundMark;  ///< where the space's ground grid counts the shape
    RayMark rayMark;        ///< where the space's ray grid lists the shape

protected:
    /// The bounding box of one placement from its position and rotation; each kind has its own.
    virtual void computeAABB(bool serverSide) {}
};

}  // namespace Phisics
