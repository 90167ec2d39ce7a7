// The ground and the water as static physic objects, and the physics debug lines.
#include "physics/game/PhysicManager.h"

#include "core/config/CVar.h"
#include "physics/dynamics/Joint.h"
#include "physics/game/PhysicObject.h"
#include "physics/game/PhysicsCVars.h"
#include "physics/shapes/Terrain.h"
#include "physics/shapes/WaterPlane.h"

#include <algorithm>
#include <cmath>

namespace Physics {

namespace {

// Read once, at the first use, and kept for the process: the terrain grid and the debug grid must agree.
int collisionTile()
{
    // The lower limit of 1 keeps the division by the tile in sampleTerrain valid.
    static const int tile = std::max(1, cvars::w_collisionTileSize ? cvars::w_collisionTileSize->getInt() : 32);
    return tile;
}

// Number of halvings that brings the extent closest to the node size, on a log scale. An extent of
// 8800 with nodes of 1600 gives log2(5.5) = 2.46, so depth 2.
int depthFor(float extent, float nodeSize)
{
    // Written as negated comparisons so that NaN also ends here with depth 0.
    if (!(extent > 0.0f) || !(nodeSize > 0.0f)) return 0;
    const float d = std::round(std::log2(extent / nodeSize));
    return static_cast<int>(std::clamp(d, 0.0f, 10.0f));
}

}  // namespace

// Fills a square, row-major grid and returns its side, or 0 without a landscape or when the map is
// smaller than a tile. Heights come out in physics units, but tile stays in game units. Four
// chunks of 64 with a tile of 32 give a side of 256 / 32 = 8.
int PhysicManager::sampleTerrain(std::vector<float>& heights, int& tile) const
{
    tile = collisionTile();
    heights.clear();
    if (!landscape) return 0;
    const long long chunks = std::max(landscape->chunkCountX(), landscape->chunkCountY());
    const long long chunkSize = std::max(landscape->chunkSizeX(), landscape->chunkSizeY());
    long long n = chunks * chunkSize / tile;
    if (n <= 0) return 0;
    n = std::min<long long>(n, 4096);  // a corrupt map size must not ask for gigabytes of samples
    heights.resize(static_cast<size_t>(n * n));
    // Rows run against the landscape's y axis, because game z is minus that y. With n = 8 and a
    // tile of 32, row 0 reads y = 224 and belongs at z = -224, and row 7 reads y = 0.
    for (long long r = 0; r < n; ++r)
        for (long long c = 0; c < n; ++c)
            heights[static_cast<size_t>(r * n + c)] =
                landscape->getHeight(static_cast<float>(c * tile), static_cast<float>((n - 1 - r) * tile)) * 8.0f;
    return static_cast<int>(n);
}

// Can be called again after the landscape changes: the ground and water objects are made once and
// kept, while the heights and the space's bounds are set on each call that finds a world and a
// landscape.
void PhysicManager::rebuildTerrain()
{
    if (!world) return;
    world->sync();
    if (!landscape) return;
    std::vector<float> heights;
    int tile = 0;
    const int n = sampleTerrain(heights, tile);
    // Places row 0 at the most negative z: n = 8 and a tile of 32 give -7 * 32 * 8 = -1792 physics
    // units. The guard stops an empty grid from yielding a positive offset.
    const Vector3 origin(0.0f, 0.0f, -static_cast<float>(n - 1 > 0 ? n - 1 : 0) * tile * 8.0f);
    Phisics::Space* space = world->getSpace();

    if (!groundObject) {
        groundObject = new PhysicObject();
        Phisics::Terrain* terrain = space->createTerrain(heights, tile * 8, origin);
        terrain->setCollisionGroup(kTerrainGroup);
        // The shape's owner is the PhysicObject, which the queries cast back to; the object's own
        // owner, set next, is the manager.
        terrain->setOwner(groundObject);
        groundObject->setOwner(this, OwnerTerrain);
        groundObject->shapes.push_back(terrain);
        groundObject->setMaterial("Ground");
        world->attachShape(nullptr, terrain);
    }
    Phisics::Terrain* terrain = static_cast<Phisics::Terrain*>(groundObject->shapes.front());
    terrain->setHeights(heights, tile * 8, origin);

    const float* sizes = cvars::w_physicsOctreeSizes->value.f;
    const Phisics::AABB& tb = terrain->client.aabb;
    // The terrain supplies x and z, the setting supplies the height range. The box takes minimum
    // before maximum, whereas the setting stores maximum y before minimum y, hence index 3 ahead
    // of 2.
    const Phisics::AABB bounds(tb.minX, tb.maxX, sizes[3] * 8.0f, sizes[2] * 8.0f, tb.minZ, tb.maxZ);
    space->setBounds(bounds, depthFor(bounds.maxX - bounds.minX, sizes[0] * 8.0f),
                     depthFor(bounds.maxY - bounds.minY, sizes[1] * 8.0f),
                     depthFor(bounds.maxZ - bounds.minZ, sizes[0] * 8.0f));

    if (!waterObject) {
        waterObject = new PhysicObject();
        Phisics::WaterPlane* water = space->createWaterPlane(Vector3(0.0f, 1.0f, 0.0f), 50.0f * 8.0f);
        // massScale is read only when the water is created, so a later change of it does not reach
        // this factor.
        water->buoyancyFactor = massScale * 0.00004f;
        water->flowVelocity = Vector3(0.0f, 0.0f, 0.0f);
        water->linearDrag = 0.03f;
        water->angularDrag = 15.5f;
        water->setCollisionGroup(kWaterGroup);
        water->setOwner(waterObject);
        waterObject->setOwner(this, OwnerWater);
        waterObject->shapes.push_back(water);
        waterObject->setMaterial("Water");
        world->attachShape(nullptr, water);
    }
    if (debugDraw) buildTerrainDebugGrid();
}

void PhysicManager::buildTerrainDebugGrid()
{
    std::vector<float> heights;
    int tile = 0;
    const int n = sampleTerrain(heights, tile);
    std::vector<Vector3>& points = debugPoints[DebugLinesTerrain];
    points.clear();
    auto at = [&](int c, int r) {
        return Vector3(static_cast<float>(c * tile), heights[static_cast<size_t>(r) * n + c] * 0.125f,
                       static_cast<float>(-(n - 1) * tile + r * tile));
    };
    // Points go in pairs, one pair a segment, three segments a cell: the edge along row r, the
    // right side and the edge along row r + 1. Beyond the first column, a cell's left side is its
    // neighbour's right side. A side of 8 gives 49 cells and 294 points.
    for (int r = 0; r + 1 < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            points.push_back(at(c, r));
            points.push_back(at(c + 1, r));
            points.push_back(at(c + 1, r));
            points.push_back(at(c + 1, r + 1));
            points.push_back(at(c + 1, r + 1));
            points.push_back(at(c, r + 1));
        }
    if (scene) {
        scene->removeDebugLines(DebugLinesTerrain);
        scene->setDebugLines(DebugLinesTerrain, points);
        scene->setDebugLinesVisible(DebugLinesTerrain, debugDraw);
    }
    points.clear();
}

void PhysicManager::setDebugDraw(bool on)
{
    // Stored before the grid is built, because buildTerrainDebugGrid reads the flag to set the
    // visibility. Without a scene the flag is still kept, and rebuildTerrain acts on it.
    debugDraw = on;
    if (!scene) return;
    if (on && !scene->hasDebugLines(DebugLinesTerrain)) buildTerrainDebugGrid();
    for (int k = 0; k < DebugLineKindCount; ++k)
        if (scene->hasDebugLines(static_cast<DebugLineKind>(k)))
            scene->setDebugLinesVisible(static_cast<DebugLineKind>(k), on);
}

void PhysicManager::updateDebugInfo()
{
    std::vector<Vector3>& shapes = debugPoints[DebugLinesShapes];
    std::vector<Vector3>& joints = debugPoints[DebugLinesJoints];
    if (debugDraw) {
        // Despite its name, the setting hides disabled shapes when it is true.
        const bool hideDisabled = cvars::d_showDisabledShapes && cvars::d_showDisabledShapes->getBool();
        for (Phisics::Shape* s : world->getSpace()->shapes) {
            if (hideDisabled && s->client.disabled) continue;
            s->debugDraw(shapes);
        }
        // Scales the whole list in place, so it must hold only points added in this call. The
        // clearing at the end ensures that for the next one; a leftover point would be scaled
        // twice.
        for (Vector3& p : shapes) p = p * physicsToGameScale;
        for (Phisics::Joint* j : world->joints) j->debugDraw(joints);
        for (Vector3& p : joints) p = p * physicsToGameScale;
        if (scene) {
            scene->setDebugLines(DebugLinesShapes, shapes);
            scene->setDebugLines(DebugLinesJoints, joints);
        }
    }
    for (std::vector<Vector3>& list : debugPoints) list.clear();
}

}  // namespace Physics
