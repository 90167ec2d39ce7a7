/** @file Mesh.h Static triangle soup that answers rays only. */
#pragma once

#include "physics/shapes/Shape.h"

#include <vector>

namespace Phisics {

/**
 * Triangles in the mesh's local frame; rays hit a triangle only from the side
 * its front normal (V2 − V0) × (V1 − V0) points to. Boxes, spheres and the
 * other kinds get no contacts from it.
 *
 * Indices come from description files: a triangle naming a vertex that does
 * not exist is left out when the mesh is built (badTriangles counts them), so
 * a ray never reads outside the vertex list.
 */
class Mesh : public Shape {
public:
    Mesh();
    Mesh(const std::vector<float>& vertices, const std::vector<int>& indices);

    /// Index of the first entry naming no vertex, or -1 when every index is valid.
    static int firstBadIndex(const std::vector<float>& vertices, const std::vector<int>& indices);

    void computeAABB(bool serverSide) override;
    void debugDraw(std::vector<Vector3>& lines) override;
    int collide(Shape* other, ContactArray contacts, bool serverSide) override;
    int collideWithRay(Shape* other, ContactArray contacts, bool serverSide) override;

    Vector3 vertex(int index) const { return Vector3(vertices[3 * index], vertices[3 * index + 1], vertices[3 * index + 2]); }

    std::vector<float> vertices;
    std::vector<int> indices;
    Vector3 boundCentre{0.0f, 0.0f, 0.0f};
    float boundRadius = 0.0f;
    int badTriangles = 0;  ///< triangles dropped at construction for naming missing vertices
};

/// Möller–Trumbore with back-face culling, limited to the segment o..o+e: t in [0, 1], or -1 for a miss.
float rayTriangle(const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& o, const Vector3& e);

}  // namespace Phisics
