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
    bool hitStraightDown(const Vector3& p, const Vector3& d, Vector3& hit) const {
        if (cellSize <= 0) return false;
        // Follows collideRayCell for the one cell a vertical walk visits, expression for expression,
        // so the point is the one the ray cast reports to the last bit. A hit keeps the origin's x
        // and z (p + 0·t), so it always lies in this cell, and the half it lies in is known before
        // either plane is met: the plane of the other half would be refused there.
        const Vector3 T = client.position;
        const float g = float(cellSize);
        const Vector3 o = sub(p, T);
        // Dividing by a power of two and multiplying by its inverse round the same real number: the same float.
        const float sx = cellInverse != 0.0f ? o.x * cellInverse : o.x / g;
        const float sz = cellInverse != 0.0f ? o.z * cellInverse : o.z / g;
        const int i = truncInt(sx), j = truncInt(sz);
        const int inner = gridSize - 1;
        if (!(i >= 0 && j >= 0 && i < inner && j < inner && planesKept())) return hitStraightDownFromHeights(p, d, hit, i, j);
        // PERF: ground contacts are asked by the thousand each frame; the kept planes spare the
        // four heights and two cross products of each.
        const CellPlanes& c = planes[std::size_t(j) * std::size_t(inner) + std::size_t(i)];
        const float x00 = T.x + float(i) * g, z00 = T.z + float(j) * g;
        const bool upper = (p.z + 0.0f) - z00 >= (p.x + 0.0f) - x00;
        const Vector3& n = upper ? c.upperNormal : c.lowerNormal;
        const float k = dot(n, d);
        if (k == 0.0f) return false;
        const float t = ((upper ? c.upperOffset : c.lowerOffset) - dot(n, p)) / k;
        if (t < 0.0f || t > 1.0f) return false;
        hit = add(p, scale(d, t));
        return true;
    }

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
    static bool bitwiseEqual(const Vector3& a, const Vector3& b) {
        // Bitwise: a plane made at −0 may differ in the sign of a zero from one made at +0.
        return floatBits(a.x) == floatBits(b.x) && floatBits(a.y) == floatBits(b.y) && floatBits(a.z) == floatBits(b.z);
    }
    /// hitStraightDown in cell (i, j) from the heights themselves.
    bool hitStraightDownFromHeights(const Vector3& p, const Vector3& d, Vector3& hit, int i, int j) const;
    /// Works the planes out afresh for the client placement (or drops them on a grid too large).
    void keepPlanes();
    void assign(const std::vector<float>& h, int g);
    int collideRayCell(Shape* ray, int i, int j, ContactArray contacts, bool serverSide);
};

}  // namespace Phisics
