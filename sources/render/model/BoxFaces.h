/** @file BoxFaces.h The six faces of an axis-aligned box, for the writers' sample shapes. */
#pragma once

#include "core/maths/Vector.h"

/**
 * Calls face(corners, normal) for each face of the box: four corners running one way round
 * seen from outside (corners 0, 1, 2 and 0, 2, 3 make its two triangles), with the face's
 * outward normal.
 */
template <class Face>
void forEachBoxFace(const Vector3& c, const Vector3& h, Face face)
{
    // Each face: its normal and two in-plane axes whose cross product is the normal.
    const struct { Vector3 n, a, b; } faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    const auto scaled = [&](const Vector3& v) { return Vector3(v.x * h.x, v.y * h.y, v.z * h.z); };
    for (const auto& f : faces) {
        const Vector3 centre = c + scaled(f.n);
        const Vector3 a = scaled(f.a), b = scaled(f.b);
        const Vector3 corners[4] = {centre - a - b, centre + a - b, centre + a + b, centre - a + b};
        face(corners, f.n);
    }
}
