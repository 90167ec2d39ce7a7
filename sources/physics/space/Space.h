/** @file Space.h The owner of a world's shapes: pools, pending changes, pair filter, materials, brute-force queries. */
#pragma once

#include "physics/base/Contact.h"
#include "physics/shapes/Shape.h"
#include "physics/shapes/ShapePool.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Phisics {

class Box;
class Mesh;
class Ray;
class Sphere;
class Terrain;
class Transform;
class WaterPlane;
class World;

/// Outcome of a ray cast.
struct RayCastResult {
    float distance = 0.0f;
    Vector3 point{0.0f, 0.0f, 0.0f};
    Vector3 normal{0.0f, 0.0f, 0.0f};
    Shape* shape = nullptr;  ///< the hit shape (also returned by the cast)
};

/// Lets shots and visibility tests reject hits; true keeps one.
class RayCastListener {
public:
    virtual ~RayCastListener() = default;
    virtual bool accept(Shape* shape, const ContactPoint& contact) = 0;
};

/**
 * Owns every collision shape of one world.
 *
 * Shapes come from per-kind pools. New shapes, removals and changed shapes
 * are queued and applied only at sync, the world's synchronisation point, so
 * the physics step never sees the shape array change under it. The base class
 * answers queries by brute force over the client copies and collides
 * nothing; the broad phase derives from it.
 *
 * Owns: the pools (and through them every shape), the named materials.
 * Lifetime: created and destroyed by its world.
 */
class Space {
public:
    explicit Space(World* world);
    Space(const Space&) = delete;
    Space& operator=(const Space&) = delete;
    virtual ~Space();

    /// Nearest bounding-box entry point along the ray; on equal distances the later shape wins.
    virtual Shape* raycastAABB(Ray* ray, RayCastResult& result, int groupMask);
    /// Nearest exact hit along the ray; on equal distances the earlier shape wins.
    virtual Shape* raycastClosest(Ray* ray, RayCastResult& result, int groupMask, int queryMask,
                                  RayCastListener* listener);
    /// raycastClosest for the ray from origin along down (x and z zero: straight down), every query mask, no
    /// listener: the same shape, point and distance; the normal is not worked out and is left zero.
    virtual Shape* raycastDown(const Vector3& origin, const Vector3& down, RayCastResult& result, int groupMask);
    /// Appends shapes passing the masks whose client box overlaps box (touching counts).
    virtual bool aabbOverlap(const AABB& box, std::vector<Shape*>& out, int groupMask, int queryMask);
    /// Appends shapes passing the masks that exactly overlap the sphere (one-contact test each).
    virtual bool sphereOverlap(const Vector3& centre, float radius, std::vector<Shape*>& out, int groupMask,
                               int queryMask, RayCastListener* filter);
    virtual void setBounds(const AABB& bounds, int limitX, int limitY, int limitZ) {}
    /// Pair collision; the base collides nothing.
    virtual int collide(std::vector<ContactPoint>& out, float dt) { return 0; }
    virtual void updateFromBodies();
    virtual void removeAll();
    virtual void sync();
    virtual void removeNow(Shape* shape);
    /// A shape's client box or group changed (Shape::clientBoxChanged); the base keeps nothing that depends on it.
    virtual void clientBoxChanged(Shape* shape) {}

    Box* createBox(float sizeX, float sizeY, float sizeZ);
    Sphere* createSphere(float radius);
    Ray* createRay(const Vector3& origin, const Vector3& direction);
    WaterPlane* createWaterPlane(const Vector3& normal, float offset);
    Terrain* createTerrain(const std::vector<float>& heights, int cellSize, const Vector3& position);
    /// Refuses (null, logged) a mesh whose indices name missing vertices.
    Mesh* createMesh(const std::vector<float>& vertices, const std::vector<int>& indices);
    /// The transform takes ownership of child.
    Transform* createTransform(Shape* child, const Vector3& position, const Matrix3& rotation);

    /// Queues a live shape of this space for removal at the next sync; a second request is ignored (logged).
    void removeLater(Shape* shape);
    void setMaterial(const std::string& name, const ContactMaterial& record);
    ContactMaterial* findMaterial(const std::string& name);
    /// Out-of-range groups change nothing.
    void setPairCollides(int groupA, int groupB, bool collide);
    bool pairCollides(int groupA, int groupB) const { return pairFilter[groupA & 31][groupB & 31] == 0; }

    /// Whether a shape passes the group and query masks of a query.
    static bool passesMasks(const Shape* s, int groupMask, int queryMask) {
        return (groupMask & (1 << s->collisionGroup)) != 0 && (s->queryMask & queryMask) != 0;
    }

    template <class T>
    ShapePool<T>& pool(int type) { return *static_cast<ShapePool<T>*>(pools[type].get()); }

    std::vector<Shape*> shapes;
    std::vector<Shape*> pendingAdds;
    std::vector<Shape*> pendingRemoves;
    World* world;
    std::map<std::string, std::unique_ptr<ContactMaterial>> namedMaterials;
    ContactMaterial defaultMaterial;
    unsigned char pairFilter[32][32] = {};
    int maxContactsPerPair = 1000;
    std::unique_ptr<BaseShapePool> pools[ShapeTypeCount];
    std::vector<Shape*> changedShapes;

protected:
    void attach(Shape* shape);
    /// Keeps a ray hit in result when it is strictly nearer than what result holds.
    static bool takeNearerHit(Shape* shape, const ContactPoint& hit, const Vector3& origin, RayCastResult& result);
};

}  // namespace Phisics
