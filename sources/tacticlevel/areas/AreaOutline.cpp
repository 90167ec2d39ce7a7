/** @file AreaOutline.cpp The key areas' ground rings: spot geometry and colouring. */
#include "tacticlevel/areas/AreaOutline.h"

#include "render/scene/SceneManager.h"
#include "tacticlevel/areas/AreaRenderObject.h"

#include "physics/game/PhysicManager.h"

#include <cmath>

// Keeps the vertices of a key area's ground ring and marks when they must be uploaded. A spot is
// two triangles in six consecutive vertices, so spot 3 starts at vertex 18. Colour changes write
// into those vertices and end in rebuild(false), which reaches refill and sets the pending mark;
// the drawing side clears it through uploaded.
void TLAreaObject::colourSpots(uint32_t argb, int first, int end)
{
    for (int i = first * 6; i < end * 6 && i < int(verts.size()); ++i) verts[size_t(i)].colour = argb;
}

TLAreaObject::~TLAreaObject()
{
    if (!renderObject) return;
    if (CSceneManager* scene = renderObject->getSceneManager()) scene->removeRenderObject(renderObject, true);
    else delete renderObject;
}

void TLAreaObject::attachToScene(CSceneManager* scene)
{
    if (!scene || renderObject) return;
    renderObject = new AreaRenderObject(scene, this);
    // A refused render object does not belong to the scene, so it is deleted here; with the
    // pointer null again, a later attach can retry.
    if (!scene->addRenderObject(AreaRenderObject::kRenderList, renderObject)) {
        delete renderObject;
        renderObject = nullptr;
    }
}

void TLAreaObject::refill()
{
    getBounds(boundsMin, boundsMax);
    pending = true;
    ++refills;
}

void TLAreaObject::setColour(uint32_t argb)
{
    // The colour alone does not decide: after setColourPercent has painted part of the ring,
    // colourApplied is false and the same colour is laid over all of it again.
    if (argb == colour && colourApplied) return;
    colour = argb;
    if (!verts.empty() && segmentCount != 0) colourSpots(argb, 0, segmentCount);
    rebuild(false);
    colourApplied = true;
}

void TLAreaObject::setColourPercent(uint32_t argb, float fraction)
{
    if (fraction >= 1.0f) {
        setColour(argb);
        return;
    }
    colourApplied = false;
    // NaN passes the test above, and converting a non-finite value to int is undefined.
    if (!std::isfinite(fraction)) return;
    // Rounds down: 0.5 of 25 spots gives 12, so spots 0 to 11 are painted and the others keep
    // their colour.
    const int n = int(fraction * float(segmentCount));
    if (verts.empty() || segmentCount == 0 || n < 0 || n > segmentCount) return;
    colourSpots(argb, 0, n);
    rebuild(false);
}

void TLAreaObject::setColourRange(uint32_t argb, int first, int end)
{
    // A range reaching outside the ring is refused whole, not clipped. An empty one, with first
    // equal to end, paints nothing but still asks for an upload.
    if (verts.empty() || segmentCount == 0 || first < 0 || first > end || end > segmentCount) return;
    colourSpots(argb, first, end);
    rebuild(false);
}

uint32_t TLAreaObject::spotColour(int spot) const
{
    return spot >= 0 && spot < segmentCount && size_t(spot) * 6 < verts.size() ? verts[size_t(spot) * 6].colour : 0u;
}

TLAreaObjectCircle::TLAreaObjectCircle(const Vector3& c, float r, int segments, GroundQuery query)
    : radius(r), ground(std::move(query))
{
    segmentCount = segments > 0 ? segments : 0;
    verts.assign(size_t(segmentCount) * 6, AreaOutlineVertex{});
    centre = c;
    // Must be settled before the rebuild below, since calling an empty std::function throws.
    if (!ground) ground = &TLAreaObjectCircle::physicsGround;
    rebuild(true);
    setColour(0xFFFF0000u);
}

bool TLAreaObjectCircle::physicsGround(const Vector3& from, float& height)
{
    Physics::PhysicManager* physics = Physics::PhysicManager::getInstance();
    if (!physics) return false;
    bool found = false;
    height = physics->getHeightBelow(from, Physics::kGroundMask, nullptr, &found);
    return found;
}

void TLAreaObjectCircle::getBounds(Vector3& min, Vector3& max) const
{
    // The height is taken from the first vertex, which lies 5 above its ground: ground at 10 gives
    // bounds from 10 to 20.
    const float y0 = verts.empty() ? 0.0f : verts[0].y;
    min = Vector3(centre.x - radius, y0 - 5, centre.z - radius);
    max = Vector3(centre.x + radius, y0 + 5, centre.z + radius);
}

void TLAreaObjectCircle::rebuild(bool regenerate)
{
    if (regenerate && segmentCount > 0) {
        static const float corners[6][4] = {{-4, 4, 0, 0}, {-4, -4, 0, 1}, {4, -4, 1, 1},
                                            {4, -4, 1, 1}, {4, 4, 1, 0},   {-4, 4, 0, 0}};
        const float step = 6.28318530717958647692f / float(segmentCount);
        for (int i = 0; i < segmentCount; ++i) {
            const float angle = step * float(i);
            const float sx = centre.x + radius * std::cos(angle);
            // The minus sets the direction of the spots. Four spots of radius 100 lie at x, z
            // offsets (100, 0), (0, -100), (-100, 0) and (0, 100).
            const float sz = centre.z - radius * std::sin(angle);
            AreaOutlineVertex* spot = &verts[size_t(i) * 6];
            float h = -1.0f;
            // One look per spot, at its first corner, gives all six vertices the same height. It
            // starts 500 above the spot's present height: 500 at first, 545 once the ground was
            // found at 40. A miss resets h, whatever the query wrote, and the spot ends at 4.
            if (!ground(Vector3(sx + corners[0][0], spot[0].y + 500.0f, sz + corners[0][1]), h)) h = -1.0f;
            for (int k = 0; k < 6; ++k) {
                spot[k].x = sx + corners[k][0];
                spot[k].y = h + 5.0f;
                spot[k].z = sz + corners[k][1];
                spot[k].u = corners[k][2];
                spot[k].v = corners[k][3];
            }
        }
    }
    refill();
}
