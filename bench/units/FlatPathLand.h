/** @file FlatPathLand.h A flat landscape for the path map and path sources with no objects, for the units' benchmarks. */
#pragma once

#include "physics/game/PhysicsHosts.h"
#include "tacticai/path/PathMapSources.h"

#include <algorithm>
#include <vector>

namespace benchland {

/// A flat landscape of `tiles` × `tiles` tiles of 32, at height 100, inner area all but the first row and column.
class FlatLand : public AI::Path::PathLandscape {
public:
    explicit FlatLand(int tiles) : m_tiles(tiles) {}
    float getTileSize() const override { return 32.0f; }
    int getFullWidth() const override { return m_tiles; }
    int getFullHeight() const override { return m_tiles; }
    int getInnerWidth() const override { return m_tiles; }
    int getInnerHeight() const override { return m_tiles; }
    Vector3 getVertex(int column, int row) const override { return Vector3(float(column) * 32.0f, 100.0f, -float(row) * 32.0f); }
    bool isInsideInnerArea(int c, int r) const override { return c > 0 && r > 0 && c < m_tiles && r < m_tiles; }

private:
    int m_tiles;
};

/**
 * Flat ground for the physics' terrain: `tiles` tiles of 32 a side (10 chunks), at height 0 (where
 * the men stand). Its height query works as a landscape's does, between the samples of a grid.
 */
class FlatHeights : public Physics::HeightsProvider {
public:
    explicit FlatHeights(int tiles) : m_tiles(tiles), m_samples(size_t(tiles + 1) * size_t(tiles + 1), 0.0f) {}
    int chunkCountX() const override { return 10; }
    int chunkCountY() const override { return 10; }
    int chunkSizeX() const override { return m_tiles * 32 / 10; }
    int chunkSizeY() const override { return m_tiles * 32 / 10; }
    float getHeight(float x, float y) const override
    {
        const float cx = std::clamp(x / 32.0f, 0.0f, float(m_tiles) - 0.001f);
        const float cy = std::clamp(y / 32.0f, 0.0f, float(m_tiles) - 0.001f);
        const int c = int(cx), r = int(cy);
        const float fx = cx - float(c), fy = cy - float(r);
        const size_t row = size_t(m_tiles + 1);
        const float* at = &m_samples[size_t(r) * row + size_t(c)];
        const float near = at[0] + (at[1] - at[0]) * fx;
        const float far = at[row] + (at[row + 1] - at[row]) * fx;
        return near + (far - near) * fy;
    }

private:
    int m_tiles;
    std::vector<float> m_samples;
};

/// No houses, bridges, misc objects or trees.
class NoPathObjects : public AI::Path::PathMapSources {
public:
    void getHouses(std::vector<AI::Path::PathHouse>&) const override {}
    void getBridges(std::vector<AI::Path::PathBridge*>&) const override {}
    void getMiscs(std::vector<AI::Path::PathMisc>&) const override {}
    void getTrees(std::vector<AI::Path::PathTree>&) const override {}
    const void* ownerBelow(float, float) const override { return nullptr; }
};

}  // namespace benchland
