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

    /// The two planes of an inner cell (all four corners on the grid): the normal n and n·(a point
    /// of it) of the upper half (fz >= fx, through the corner (i, j+1)) and of the lower one.
    struct CellPlanes {
        Vector3 upperNormal;
        float upperOffset;
        Vector3 lowerNormal;
        float lowerOffset;
    };
    /// Grids of at most this many inner cells keep their planes.
    static constexpr int kMaxPlaneCells = 1 << 18;
    /// Whether the planes are kept for the terrain where it stands now.
    bool planesKept() const { return !planes.empty() && bitwiseEqual(planesAt, client.position); }
    /// The planes of the inner cells, as the straight-down cast works them out at planesAt.
    std::vector<CellPlanes> planes;
    Vector3 planesAt{0.0f, 0.0f, 0.0f};

private:
    static bool bitwiseEqual(const Vector3& a, const Vector3& b);
    /// Works the planes out afresh for the client placement (or drops them on a grid too large).
    void keepPlanes();
    void assign(const std::vector<float>& h, int g);
    int collideRayCell(Shape* ray, int i, int j, ContactArray contacts, bool serverSide);
};

}  // namespace Phisics
