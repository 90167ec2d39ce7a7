/** @file PathMapSources.h What the path map reads of the landscape and the map's objects to build and keep itself. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"

#include <string>
#include <vector>

namespace AI::Path {

/**
 * A bridge as the path search sees it: its centre line (the deck), its two ends where units get
 * on and off, and whether it still stands. The map's bridge objects answer through this face;
 * nodes of the path map point at it, so it must outlive the path map it was painted into.
 */
class PathBridge {
public:
    virtual ~PathBridge() = default;
    virtual const std::string& getTypeName() const = 0;
    /// The deck's centre line; fewer than two points paint nothing.
    virtual const std::vector<Vector3>& getCentreLine() const = 0;
    virtual bool isDestroyed() const = 0;
    /// End 0 or 1; the zero vector for any other index.
    virtual Vector3 getEnd(int index) const = 0;
    /// 0 or 1: the end nearer to the point (end 1 when both are as near).
    virtual int getNearestEnd(const Vector3& point) const
    {
        return (point - getEnd(1)).squaredLength() <= (point - getEnd(0)).squaredLength() ? 1 : 0;
    }
};

/// A house, a trench or a bridge piece of the map's house list.
struct PathHouse {
    enum Type { Habitation = 0, Village = 1, Culture = 2, Industrial = 3, Bridge = 4, Other = 5 };
    const void* owner = nullptr;      ///< identity, and what the footprint rays must hit (the physics body's owner)
    int type = Habitation;
    Vector3 position;
    Vector3 boxMin, boxMax;           ///< bounding box in world units
    bool hasBody = false;             ///< houses without a physics body are not painted
    PathBridge* bridge = nullptr;     ///< the bridge, for type Bridge
};

/// A miscellaneous map object and what its type record says about blocking.
struct PathMisc {
    const void* owner = nullptr;      ///< identity, and what the footprint rays must hit
    Vector3 position;
    Vector3 boxMin, boxMax;           ///< bounding box in world units
    Matrix4 world = Matrix4::identity();
    bool hasBody = false;
    std::string unpathType;           ///< "simmetric", "collision" or anything else (a line)
    float unpathRadius = 1;
    bool walkable = false;
    float offset = 0;                 ///< the type's "Offset", already × 12.5
    float modelLengthZ = 0;           ///< the model's bounding-box extent along its local z
};

/// A tree: where it stands.
struct PathTree {
    const void* owner = nullptr;
    Vector3 position;
};

/**
 * The map's objects in the order the path map paints them at a rebuild, and the downward ray
 * the footprint sampler casts. The map layer fills this from its house, bridge, misc and tree
 * managers and the physics world; tests fill it with plain records.
 */
class PathMapSources {
public:
    virtual ~PathMapSources() = default;
    /// Every house of the house list, in its order (bridge pieces are houses of type Bridge).
    virtual void getHouses(std::vector<PathHouse>& out) const = 0;
    /// The bridges of the house manager's bridge list.
    virtual void getBridges(std::vector<PathBridge*>& out) const = 0;
    virtual void getMiscs(std::vector<PathMisc>& out) const = 0;
    virtual void getTrees(std::vector<PathTree>& out) const = 0;
    /// The owner of the first obstacle body (collision group 0x8000) a ray cast straight down
    /// from height 5000 at (x, z) hits, or null.
    virtual const void* ownerBelow(float x, float z) const = 0;
};

/**
 * The landscape as the path map's builder reads it: its tile size, its full and inner (playable)
 * size in tiles, vertex heights, and the bounds a saved map keeps.
 */
class PathLandscape {
public:
    virtual ~PathLandscape() = default;
    virtual float getTileSize() const = 0;
    /// Full size W × H in tiles.
    virtual int getFullWidth() const = 0;
    virtual int getFullHeight() const = 0;
    /// Inner (playable) size w × h in tiles, centred in the full size.
    virtual int getInnerWidth() const = 0;
    virtual int getInnerHeight() const = 0;
    /// The vertex (column, row) as (x, height, z); columns and rows 0 .. W and 0 .. H.
    virtual Vector3 getVertex(int column, int row) const = 0;
    /// True when the tile lies strictly inside the inner area.
    virtual bool isInsideInnerArea(int tileColumn, int tileRow) const = 0;
    /// True when a saved map keeps the point (always, unless part of the map is being exported).
    virtual bool isInsideSaveBounds(const Vector3& point) const { return true; }
    /// The first tile column and row of the saved area (0, 0 unless part of the map is exported).
    virtual void getSavedAreaFirstTile(int& column, int& row) const { column = row = 0; }
};

}  // namespace AI::Path
