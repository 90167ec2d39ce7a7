/** @file Terrain.h The height-field shape of the battlefield, answering boxes and rays. */
#pragma once

#include "physics/shapes/Shape.h"

#include <vector>

namespace Phisics {

/**
 * Square grid of N×N heights g apart, placed at its position and never
 * rotated. Vertex (i, j) lies at position + (i·g, heights[i + j·N], j·g);
 * vertices outside the grid read as height 0. Each cell is split along the
 * diagonal from (i, j) to (i+1, j+1).
 *
 * Boxes get contacts from their corners below the surface and from grid
 * vertices inside them; rays walk the cells under their projection.
 * Everything else gets no contacts.
 */
class Terrain : public Shape {
public:
    Terrain();
    Terrain(const std::vector<float>& heights, int cellSize, const Vector3& position);

    /// Refills the grid (the landscape changed) and brings both bounding boxes up to date.
    void setHeights(const std::vector<float>& heights, int cellSize, const Vector3& position);

    void computeAABB(bool serverSide) override;
    int collide(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideReserved(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithBox(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithRay(Shape* other, ContactArray contacts, bool serverSide) override;
    /**
     * The contact point collideWithRay gives a ray (client placement) from origin along down, where
     * down points straight down (x and z zero): only the cell under the origin can hold it. The
     * same arithmetic without the ray and plane shapes, for the ground queries made by the thousand.
     */
    bool hitStraightDown(const Vector3& origin, const Vector3& down, Vector3& hit) const;

    /// Height of vertex (i, j); 0 outside the grid.
    float heightAt(int i, int j) const {
        return (i < 0 || j < 0 || i >= gridSize || j >= gridSize) ? 0.0f : heights[i + j * gridSize];
    }

    std::vector<float> heights;
    int cellSize = 0;
    int gridSize = 0;
    int extent = 0;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    /// 1 / cellSize when the cell size is a power of two (exact), else 0.
    float cellInverse = 0.0f;

private:
    void assign(const std::vector<float>& h, int g);
    int collideRayCell(Shape* ray, int i, int j, ContactArray contacts, bool serverSide);
};

}  // namespace Phisics
