// The game's geometric questions: ray casts, heights below a point, the ground height, overlaps.
#include "physics/game/PhysicManager.h"

#include "core/diag/Profiler.h"
#include "physics/game/PhysicObject.h"
#include "physics/shapes/Ray.h"
#include "physics/shapes/Terrain.h"
#include "physics/space/RadixSpace.h"

#include <algorithm>

namespace Physics {

namespace {

// The cast is unchecked, so a shape that a query can return must carry a PhysicObject, or null, as
// its owner.
PhysicObject* objectOf(Phisics::Shape* shape)
{
    return shape ? static_cast<PhysicObject*>(shape->getOwner()) : nullptr;
}

}  // namespace

// Null means a miss or a hit on a shape without an owner; hit->shape tells the two apart, as it is
// null only on a miss.
PhysicObject* PhysicManager::rayCast(const Vector3& from, const Vector3& to, int groupMask, RayCastHit* hit,
                                     Phisics::RayCastListener* listener)
{
    PROFILE_SCOPE("PhysicManager::rayCast");
    ++rayCastCount;
    RayCastHit local;
    RayCastHit& record = hit ? *hit : local;
    record = RayCastHit();
    const Vector3 origin = from * 8.0f;
    // The ray takes a start and a displacement, not an end: from x = 1 to x = 3 gives origin 8 and
    // direction 16.
    Phisics::Ray ray(origin, to * 8.0f - origin);
    Phisics::Shape* shape = world->getSpace()->raycastClosest(&ray, record, groupMask, -1, listener);
    record.shape = shape;
    if (!shape) return nullptr;
    record.point = record.point * physicsToGameScale;
    record.distance *= physicsToGameScale;
    return objectOf(shape);
}

// A miss returns -1, which can also be a real height, so callers that care must pass found. A hit
// on a shape without an owner leaves *out as it was, while a miss sets it to null.
float PhysicManager::getHeightBelow(const Vector3& point, int groupMask, PhysicObject** out, bool* found)
{
    ++rayCastCount;
    const Vector3 origin = point * 8.0f, down(0.0f, -800000.0f, 0.0f);
    if (broadPhase != nullptr) {
        Vector3 hit;
        if (Phisics::Shape* ground = broadPhase->groundHitDown(origin, down, groupMask, hit)) {
            if (found) *found = true;
            if (out && objectOf(ground)) *out = objectOf(ground);
            return hit.y * physicsToGameScale;
        }
    }
    RayCastHit record;
    Phisics::Shape* shape = broadPhase != nullptr ? broadPhase->raycastDown(origin, down, record, groupMask)
                                                  : world->getSpace()->raycastDown(origin, down, record, groupMask);
    if (found) *found = shape != nullptr;
    if (!shape) {
        if (out) *out = nullptr;
        return -1.0f;
    }
    if (out && objectOf(shape)) *out = objectOf(shape);
    return record.point.y * physicsToGameScale;
}

// The ray spans 10000 physics units, 1250 game units, above and below the point, so ground above
// the point is found too. Ground farther away counts as a miss and gives 0 with found false.
float PhysicManager::getGroundHeight(const Vector3& point, bool* found)
{
    if (!groundObject || groundObject->shapes.empty()) {
        if (found) *found = landscape != nullptr;
        // The landscape's y axis runs along minus the game's z.
        return landscape ? landscape->getHeight(point.x, -point.z) : 0.0f;
    }
    const Vector3 p = point * 8.0f;
    Phisics::Ray ray(Vector3(p.x, p.y + 10000.0f, p.z), Vector3(0.0f, -20000.0f, 0.0f));
    // Must come before the contact array is built, since that array borrows the vector's storage
    // and a resize may move it.
    if (groundContacts.size() < 16) groundContacts.resize(16);
    Phisics::ContactArray contacts{groundContacts.data(), static_cast<int>(groundContacts.size())};
    const int n = groundObject->shapes.front()->collideWithRay(&ray, contacts, false);
    if (found) *found = n > 0;
    return n > 0 ? groundContacts[0].position.y * physicsToGameScale : 0.0f;
}

// Tests a sphere at rest, not a moving one. Results are appended to out, then the whole list,
// earlier entries included, is sorted by address and stripped of duplicates, so an object with
// several touched shapes appears once.
bool PhysicManager::sphereCast(const Vector3& centre, float radius, int groupMask, std::vector<PhysicObject*>* out,
                               Phisics::RayCastListener* listener)
{
    PROFILE_SCOPE("PhysicManager::sphereCast");
    // Scratch list shared with overlapBox; its contents last only until the next overlap query.
    queryShapes.clear();
    if (!world->getSpace()->sphereOverlap(centre * 8.0f, radius * 8.0f, queryShapes, groupMask, -1, listener))
        return false;
    if (out) {
        for (Phisics::Shape* s : queryShapes) out->push_back(objectOf(s));
        std::sort(out->begin(), out->end());
        out->erase(std::unique(out->begin(), out->end()), out->end());
    }
    return true;
}

bool PhysicManager::overlapBox(const Phisics::AABB& box, std::vector<PhysicObject*>* out, int groupMask)
{
    queryShapes.clear();
    const Phisics::AABB scaled(box.minX * 8.0f, box.maxX * 8.0f, box.minY * 8.0f, box.maxY * 8.0f, box.minZ * 8.0f,
                               box.maxZ * 8.0f);
    if (!world->getSpace()->aabbOverlap(scaled, queryShapes, groupMask, -1)) return false;
    if (out) {
        for (Phisics::Shape* s : queryShapes) out->push_back(objectOf(s));
        std::sort(out->begin(), out->end());
        out->erase(std::unique(out->begin(), out->end()), out->end());
    }
    return true;
}

// The boxes stay unscaled: whether two overlap does not depend on the unit, as long as they all
// share one.
bool PhysicManager::findOverlapPairs(const std::vector<Phisics::AABB>& boxes, std::vector<int>& pairs)
{
    queryBoxes.assign(boxes.begin(), boxes.end());
    return Phisics::findOverlappingBoxPairs(queryBoxes, pairs);
}

}  // namespace Physics
