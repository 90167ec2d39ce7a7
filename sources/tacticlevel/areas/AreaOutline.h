/** @file AreaOutline.h The dotted ring a key area shows on the ground: its spots, their colours and the upload they wait for. */
#pragma once

#include "core/maths/Vector.h"

#include <cstdint>
#include <functional>
#include <vector>

class AreaRenderObject;
class CSceneManager;

/** One vertex of a ring: position, ARGB colour, texture coordinates (24 bytes, as the buffer holds them). */
struct AreaOutlineVertex {
    float x = 0, y = 0, z = 0;
    uint32_t colour = 0xFFFFFFFFu;
    float u = 0, v = 0;
};

/**
 * A ring of small flat squares (spots) lying on the ground. The vertices live here on the game
 * side; whoever draws them reads `vertices()` when `uploadPending()` is set and then calls
 * `uploaded()`, so a recolouring never rebuilds the geometry and an unchanged ring is uploaded once.
 *
 * Owns: its vertices. Lifetime: as long as its owner (a key area).
 */
class TLAreaObject {
public:
    TLAreaObject() = default;
    /// Takes the render object out of its scene (which deletes it).
    virtual ~TLAreaObject();
    TLAreaObject(const TLAreaObject&) = delete;
    TLAreaObject& operator=(const TLAreaObject&) = delete;

    virtual void getBounds(Vector3& min, Vector3& max) const = 0;
    /// Lays the spots anew on the ground when asked; in every case hands the vertices over for upload.
    virtual void rebuild(bool regenerate) = 0;

    /// The whole ring in one colour (nothing when that colour is already applied to all of it).
    void setColour(uint32_t argb);
    /// The first fraction of the spots (by increasing angle) in the colour; 1 or more is setColour.
    void setColourPercent(uint32_t argb, float fraction);
    /// The spots first to end − 1 in the colour.
    void setColourRange(uint32_t argb, int first, int end);
    void setVisible(bool on) { visible = on; }
    bool isVisible() const { return visible; }

    uint32_t getColour() const { return colour; }
    int getSegmentCount() const { return segmentCount; }
    const std::vector<AreaOutlineVertex>& vertices() const { return verts; }
    /// The colour of one spot (its first vertex); 0 for a spot that does not exist.
    uint32_t spotColour(int spot) const;
    bool uploadPending() const { return pending; }
    void uploaded() { pending = false; }
    /// How many times the vertices were handed over for upload.
    int refillCount() const { return refills; }
    /// Draws the ring in the scene (its list 7) from now on; null or again: nothing.
    void attachToScene(CSceneManager* scene);
    AreaRenderObject* getRenderObject() const { return renderObject; }

protected:
    void colourSpots(uint32_t argb, int first, int end);
    void refill();

    Vector3 centre{0, 0, 0};
    std::vector<AreaOutlineVertex> verts;
    int segmentCount = 0;
    bool colourApplied = false;
    uint32_t colour = 0xFFFFFFFFu;
    bool visible = true;
    bool pending = false;
    int refills = 0;
    Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    AreaRenderObject* renderObject = nullptr;  ///< owned through its scene manager
};

/**
 * The circular ring: `segmentCount` spots of 8 × 8 on a circle, each 5 above the ground found by
 * a downward look from 500 above it (the ground query given, or the physics world's ground in the
 * groups of the landscape and houses; −1 when nothing is below).
 */
class TLAreaObjectCircle : public TLAreaObject {
public:
    /// The ground height below a point, false when nothing is hit.
    using GroundQuery = std::function<bool(const Vector3& from, float& height)>;

    TLAreaObjectCircle(const Vector3& centre, float radius, int segmentCount, GroundQuery ground = {});
    /// The physics world's ground below a point, in the groups of the landscape and houses.
    static bool physicsGround(const Vector3& from, float& height);
    void getBounds(Vector3& min, Vector3& max) const override;
    void rebuild(bool regenerate) override;
    float getRadius() const { return radius; }

private:
    float radius = 0.0f;
    GroundQuery ground;
};
