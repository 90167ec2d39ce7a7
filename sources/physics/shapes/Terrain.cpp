/*
 * Collides boxes and rays with a square grid of heights, each cell split along its P00-P11
 * diagonal into an upper triangle (fz >= fx) and a lower one. assign takes in the heights and
 * clears the kept planes, and the next client box makes them again at the client position. A box
 * is tested both ways, its corners against the triangles and the grid vertices against the box. A
 * ray walks the cells in order along its path and stops at the first hit. Both placements share
 * one set of heights.
 */
#include "physics/shapes/Terrain.h"

#include "physics/shapes/Box.h"
#include "physics/shapes/Plane.h"
#include "physics/shapes/Ray.h"

#include <cmath>
#include <cstdlib>

namespace Phisics {

Terrain::Terrain() : Shape(zeroVector(), identity3()) { type = ShapeTerrain; }

Terrain::Terrain(const std::vector<float>& h, int g, const Vector3& position) : Shape(position, identity3()) {
    type = ShapeTerrain;
    assign(h, g);
}

void Terrain::assign(const std::vector<float>& h, int g) {
    heights = h;
    planes.clear();  // made again with the next client box, at the new heights
    cellSize = g;
    // The side of the largest square that fits: 1030 heights make a grid of 32 by 32.
    gridSize = static_cast<int>(std::sqrt(static_cast<double>(h.size())));
    // Guard the truncated root against rounding at perfect squares.
    while (static_cast<std::size_t>(gridSize + 1) * (gridSize + 1) <= h.size()) ++gridSize;
    while (gridSize > 0 && static_cast<std::size_t>(gridSize) * gridSize > h.size()) --gridSize;
    extent = cellSize * gridSize;
    // Set only for a power of two, whose inverse is exact in float: 8 gives 0.125, while 6 gives
    // 0.
    cellInverse = g > 0 && (g & (g - 1)) == 0 ? 1.0f / float(g) : 0.0f;
    // Starting from reversed extremes lets the first height set both; with no heights they stay
    // reversed.
    minHeight = kMaxFloat;
    maxHeight = -kMaxFloat;
    for (float v : heights) {
        if (v < minHeight) minHeight = v;
        if (v > maxHeight) maxHeight = v;
    }
}

// Writes both placements at once, so the step must not be reading this terrain meanwhile. The
// positions go in before updateAABB, since the box and the planes rebuilt with it are in world
// coordinates.
void Terrain::setHeights(const std::vector<float>& h, int g, const Vector3& position) {
    noteChanged();
    server.position = position;
    client.position = position;
    assign(h, g);
    updateAABB(false);
    server.aabb = client.aabb;
}

void Terrain::keepPlanes() {
    planes.clear();
    const int inner = gridSize - 1;
    // Fewer than two samples a side leave no cell to keep. The product is taken in long long so
    // that a large grid can't overflow int before the comparison. In each of these cases planes
    // stays empty.
    if (cellSize <= 0 || inner <= 0 || static_cast<long long>(inner) * inner > kMaxPlaneCells) {
        planes.shrink_to_fit();
        return;
    }
    // hitStraightDown's own expressions, cell by cell, so a kept plane is the one it would make.
    const Vector3 T = client.position;
    const float g = float(cellSize);
    planes.resize(std::size_t(inner) * std::size_t(inner));
    for (int j = 0; j < inner; ++j)
        for (int i = 0; i < inner; ++i) {
            const Vector3 P00 = add(T, Vector3(float(i) * g, heightAt(i, j), float(j) * g));
            const Vector3 P11 = add(T, Vector3(float(i + 1) * g, heightAt(i + 1, j + 1), float(j + 1) * g));
            const Vector3 P01 = add(T, Vector3(float(i) * g, heightAt(i, j + 1), float(j + 1) * g));
            const Vector3 P10 = add(T, Vector3(float(i + 1) * g, heightAt(i + 1, j), float(j) * g));
            CellPlanes& c = planes[std::size_t(j) * std::size_t(inner) + std::size_t(i)];
            // Left unnormalised; this order of the edges makes both normals point up, with y =
            // g·g. The offset is a dot product with a world point, so it holds only for the
            // placement noted in planesAt.
            c.upperNormal = cross(sub(P11, P01), sub(P00, P01));
            c.upperOffset = dot(c.upperNormal, P01);
            c.lowerNormal = cross(sub(P00, P10), sub(P11, P10));
            c.lowerOffset = dot(c.lowerNormal, P10);
        }
    planesAt = T;
}

void Terrain::computeAABB(bool serverSide) {
    // The planes follow the client placement (the game moved or refilled the terrain).
    if (!serverSide && !planesKept()) keepPlanes();
    ShapeState& st = state(serverSide);
    const Vector3& T = st.position;
    // Reaches far below the lowest height so a body that sank under the surface still meets it.
    st.aabb = AABB(T.x, T.x + float(extent), T.y + minHeight - 1000000.0f, T.y + maxHeight, T.z, T.z + float(extent));
}

int Terrain::collide(Shape* other, ContactArray c, bool s) { return other->collideWithTerrain(this, c, s); }
int Terrain::collideReserved(Shape* other, ContactArray c, bool s) { return other->collideWithTerrain(this, c, s); }

// Two passes fill the contacts: first the box corners below the surface, then the grid vertices
// inside the box, which catch a peak poking in between the corners. One limit spans both passes.
int Terrain::collideWithBox(Shape* other, ContactArray contacts, bool serverSide) {
    const Box* box = static_cast<const Box*>(other);
    const ShapeState& bs = box->state(serverSide);
    const Vector3 T = state(serverSide).position;
    const float g = float(cellSize);
    const int N = gridSize;
    int limit = contactMode != 0 ? 1024 : 1;
    if (limit > contacts.capacity) limit = contacts.capacity;
    if (limit <= 0 || N <= 0 || cellSize <= 0) return 0;

    // Range of grid vertices under the box; the + 1 takes in the far side of the last cell. With g
    // = 2 and a box from 3 to 6.5 relative to the terrain, x0 = 1 and x1 = 4, so the vertices at 2
    // to 8 are tested.
    int x0 = truncInt((bs.aabb.minX - T.x) / g);
    int x1 = truncInt((bs.aabb.maxX - T.x) / g) + 1;
    int z0 = truncInt((bs.aabb.minZ - T.z) / g);
    int z1 = truncInt((bs.aabb.maxZ - T.z) / g) + 1;
    if (x0 < 0) x0 = 0;
    if (z0 < 0) z0 = 0;
    if (x1 > N - 1) x1 = N - 1;
    if (z1 > N - 1) z1 = N - 1;
    if (x0 >= x1 || z0 >= z1) return 0;

    const Vector3 h = box->halfSizes();
    const Vector3 ax = scale(column(bs.rotation, 0), h.x);
    const Vector3 ay = scale(column(bs.rotation, 1), h.y);
    const Vector3 az = scale(column(bs.rotation, 2), h.z);
    // The corners are kept relative to the terrain, so q.x / g leads straight to a cell index; T
    // is added back for the contact.
    const Vector3 m = sub(bs.position, T);
    static const float signs[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1},
                                      {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},  {-1, 1, 1}};
    int count = 0;
    for (const auto& sg : signs) {
        const Vector3 q = add(add(add(m, scale(ax, sg[0])), scale(ay, sg[1])), scale(az, sg[2]));
        const int i = truncInt(q.x / g);
        const int j = truncInt(q.z / g);
        if (i < 0 || i >= N || j < 0 || j >= N) continue;
        const float fx = q.x - float(i) * g;
        const float fz = q.z - float(j) * g;
        const Vector3 P00(float(i) * g, heightAt(i, j), float(j) * g);
        const Vector3 P11(float(i + 1) * g, heightAt(i + 1, j + 1), float(j + 1) * g);
        Vector3 n, P;
        if (fz >= fx) {
            P = Vector3(float(i) * g, heightAt(i, j + 1), float(j + 1) * g);  // P01
            n = cross(sub(P11, P), sub(P00, P));
        } else {
            P = Vector3(float(i + 1) * g, heightAt(i + 1, j), float(j) * g);  // P10
            n = cross(sub(P00, P), sub(P11, P));
        }
        n.normalize();
        // Signed distance from the triangle's plane along the unit upward normal, negative below
        // it. Over flat ground at 0, a corner at y = -0.3 gives depth 0.3.
        const float dist = dot(n, q) - dot(n, P);
        if (dist < 0.0f) {
            if (count >= limit) break;
            ContactPoint& c = contacts[count++];
            c.position = add(T, q);
            c.normal = n;
            c.depth = -dist;
            c.shape1 = other;
            c.shape2 = this;
        }
    }
    if (count >= limit) return count;

    const Vector3 down = mulT(bs.rotation, Vector3(0.0f, -1.0f, 0.0f));
    for (int j = z0; j <= z1; ++j) {
        for (int i = x0; i <= x1; ++i) {
            const Vector3 v = add(T, Vector3(float(i) * g, heightAt(i, j), float(j) * g));
            const Vector3 l = mulT(bs.rotation, sub(v, bs.position));
            float out = 0.0f;
            if (boxExitDistance(l, h, down, out)) {
                if (count >= limit) return count;
                ContactPoint& c = contacts[count++];
                c.position = v;
                c.normal = Vector3(0.0f, 1.0f, 0.0f);
                c.depth = out;
                c.shape1 = other;
                c.shape2 = this;
            }
        }
    }
    return count;
}

// Uses contacts[0] as scratch while trying the two triangles, so that element may be overwritten
// even when the result is 0; callers must go by the count.
int Terrain::collideRayCell(Shape* rayShape, int i, int j, ContactArray contacts, bool serverSide) {
    Ray* ray = static_cast<Ray*>(rayShape);
    const Vector3 T = state(serverSide).position;
    const float g = float(cellSize);
    const Vector3 P00 = add(T, Vector3(float(i) * g, heightAt(i, j), float(j) * g));
    const Vector3 P11 = add(T, Vector3(float(i + 1) * g, heightAt(i + 1, j + 1), float(j + 1) * g));
    const Vector3 P01 = add(T, Vector3(float(i) * g, heightAt(i, j + 1), float(j + 1) * g));
    const Vector3 P10 = add(T, Vector3(float(i + 1) * g, heightAt(i + 1, j), float(j) * g));
    auto inCell = [&](const Vector3& hit, bool& upperHalf) {
        const float rx = (hit.x - T.x) / g;
        const float rz = (hit.z - T.z) / g;
        // A plane is endless, so its hit counts only when it falls in this very cell.
        if (truncInt(rx) != i || truncInt(rz) != j) return false;
        const float fx = hit.x - P00.x;
        const float fz = hit.z - P00.z;
        upperHalf = fz >= fx;
        return true;
    };
    const Vector3& d = ray->direction(serverSide);

    // Triangle A first; a hit on its plane outside its half of the cell falls through to B.
    Vector3 n = cross(sub(P11, P01), sub(P00, P01));
    bool accepted = false;
    {
        // The normal isn't scaled to unit length here. The hit doesn't depend on its scale but the
        // depth does, which is why the depth is worked out anew below.
        Plane plane(n, dot(n, P01));
        bool upper = false;
        accepted = ray->collideWithPlane(&plane, contacts, serverSide) != 0 && inCell(contacts[0].position, upper) &&
                   upper;
    }
    if (!accepted) {
        n = cross(sub(P00, P10), sub(P11, P10));
        Plane plane(n, dot(n, P10));
        bool upper = false;
        if (ray->collideWithPlane(&plane, contacts, serverSide) == 0 || !inCell(contacts[0].position, upper) || upper)
            return 0;
    }
    ContactPoint& c = contacts[0];
    const Vector3 nn = normalised(n);
    // The plane routine's t, recovered from the hit, gives the depth for the unit normal.
    const Vector3 p = ray->state(serverSide).position;
    const float k = dot(n, d);
    const float t = k != 0.0f ? dot(n, sub(c.position, p)) / k : 0.0f;
    c.shape1 = ray;
    // Replaces the temporary plane, which would otherwise stay in the contact as a pointer to a
    // destroyed object.
    c.shape2 = this;
    c.normal = nn;
    c.depth = (1.0f - t) * std::fabs(dot(nn, d));
    return 1;
}

// Chooses the triangle from p alone and doesn't test the hit against the cell, so d must be
// vertical and p must lie over cell (i, j). Works in the client placement and leaves hit untouched
// when it returns false.
bool Terrain::hitStraightDownFromHeights(const Vector3& p, const Vector3& d, Vector3& hit, int i, int j) const {
    const Vector3 T = client.position;
    const float g = float(cellSize);
    const Vector3 P00 = add(T, Vector3(float(i) * g, heightAt(i, j), float(j) * g));
    const Vector3 P11 = add(T, Vector3(float(i + 1) * g, heightAt(i + 1, j + 1), float(j + 1) * g));
    const bool upper = (p.z + 0.0f) - P00.z >= (p.x + 0.0f) - P00.x;
    Vector3 n, on;
    if (upper) {
        on = add(T, Vector3(float(i) * g, heightAt(i, j + 1), float(j + 1) * g));  // P01
        n = cross(sub(P11, on), sub(P00, on));
    } else {
        on = add(T, Vector3(float(i + 1) * g, heightAt(i + 1, j), float(j) * g));  // P10
        n = cross(sub(P00, on), sub(P11, on));
    }
    const float k = dot(n, d);
    if (k == 0.0f) return false;
    const float t = (dot(n, on) - dot(n, p)) / k;
    if (t < 0.0f || t > 1.0f) return false;
    hit = add(p, scale(d, t));
    return true;
}

int Terrain::collideWithRay(Shape* rayShape, ContactArray contacts, bool serverSide) {
    if (contacts.capacity <= 0 || cellSize <= 0) return 0;
    Ray* ray = static_cast<Ray*>(rayShape);
    const Vector3 T = state(serverSide).position;
    const float g = float(cellSize);
    const Vector3 o = sub(ray->state(serverSide).position, T);
    const Vector3& d = ray->direction(serverSide);
    const Vector3 e = add(o, d);
    int cx = truncInt(o.x / g), cz = truncInt(o.z / g);
    const int ex = truncInt(e.x / g), ez = truncInt(e.z / g);
    // The start cell goes first, since the walk below tests a cell only after stepping into it.
    int r = collideRayCell(ray, cx, cz, contacts, serverSide);
    if (r != 0) return r;

    int stepX, stepZ;
    // tMax is the t at which the ray meets the next cell border on that axis, and tDelta the t
    // needed to cross one cell, both as fractions of d: g = 2, o.x = 1 and d.x = 8 give 0.125 and
    // 0.25.
    float tMaxX, tMaxZ, tDeltaX, tDeltaZ;
    if (d.x < 0.0f) {
        stepX = -1;
        tMaxX = (float(cx) * g - o.x) / d.x;
        tDeltaX = -g / d.x;
    } else if (d.x > 0.0f) {
        stepX = 1;
        tMaxX = (float(cx + 1) * g - o.x) / d.x;
        tDeltaX = g / d.x;
    } else {
        stepX = 0;
        // Keeps the x axis from being chosen, so the walk steps along z alone.
        tMaxX = kMaxFloat;
        tDeltaX = 0.0f;
    }
    if (d.z < 0.0f) {
        stepZ = -1;
        tMaxZ = (float(cz) * g - o.z) / d.z;
        tDeltaZ = -g / d.z;
    } else if (d.z > 0.0f) {
        stepZ = 1;
        tMaxZ = (float(cz + 1) * g - o.z) / d.z;
        tDeltaZ = g / d.z;
    } else {
        stepZ = 0;
        tMaxZ = kMaxFloat;
        tDeltaZ = 0.0f;
    }
    if (stepX == 0 && stepZ == 0) return 0;
    // The walk crosses at most this many cells; the bound also ends it on non-finite input.
    long long budget = static_cast<long long>(std::abs(ex - cx)) + std::abs(ez - cz) + 2;
    while (budget-- > 0) {
        // The nearer border is crossed first, which keeps the cells in path order; on a tie z
        // steps first.
        if (tMaxX < tMaxZ) {
            cx += stepX;
            tMaxX += tDeltaX;
        } else {
            cz += stepZ;
            tMaxZ += tDeltaZ;
        }
        // Past the end cell on either axis the segment is over.
        if ((stepX > 0 && cx > ex) || (stepX < 0 && cx < ex) || (stepZ > 0 && cz > ez) || (stepZ < 0 && cz < ez))
            return 0;
        r = collideRayCell(ray, cx, cz, contacts, serverSide);
        if (r != 0) return r;
    }
    return 0;
}

}  // namespace Phisics
