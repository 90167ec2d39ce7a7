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
 * the men stand). Its height query is the landscape's: a grid of samples, a plane per triangle.
 */
class FlatHeights : public Physics::HeightsProvider {
public:
    explicit FlatHeights(int tiles) : m_tiles(tiles), m_samples(size_t(tiles + 1) * size_t(tiles + 1), 0.0f) {}
    int chunkCountX() const override { return 10; }
    int chunkCountY() const override { return 10; }
    int chunkSizeX() const override { return m_tiles * 32 / 10; }
    int chunkSizeY() const override { return m_tiles * 32 / 10; }
    /// As the landscape's height grid answers: the plane of the triangle of the cell that holds the point.
    float getHeight(float x, float y) const override
    {
        constexpr float T = 32.0f;
        const float fc = std::clamp(x / T, 0.0f, float(m_tiles) - 0.001f);
        const float fr = std::clamp(y / T, 0.0f, float(m_tiles) - 0.001f);
        const int col = int(fc), row = int(fr);
        const size_t width = size_t(m_tiles + 1);
        const float* p0 = &m_samples[size_t(row) * width + size_t(col)];
        const float* p1 = p0 + width;
        const float lx = x - float(col) * T, lz = y - float(row) * T;
        const bool upper = lx > lz;
        const Vector3 a(upper ? T : 0.0f, upper ? 0.0f : T, upper ? p0[1] - p0[0] : p1[0] - p0[0]);
        const Vector3 b(T, T, p1[1] - p0[0]);
        const Vector3 n = a.crossProduct(b);
        return p0[0] - (n.x * lx + n.y * lz) / n.z;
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
