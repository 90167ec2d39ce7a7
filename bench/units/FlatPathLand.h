/** @file FlatPathLand.h A flat landscape for the path map and path sources with no objects, for the units' benchmarks. */
#pragma once

#include "tacticai/path/PathMapSources.h"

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
