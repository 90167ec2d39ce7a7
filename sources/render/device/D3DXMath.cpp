/** @file D3DXMath.cpp The maths helpers, from their formulas. */

#include "render/device/D3DXMath.h"

#include <cmath>
#include <cstring>

// Builds and applies matrices for row vectors, so translations sit in the fourth row and a vector
// multiplies from the left. Simple matrices are delegated to Matrix4, while the view, projection,
// plane and bounds results are worked out here on the small local helpers for length, cross and
// dot products. Nothing is kept between calls, so they can come in any order. Matrix and vector
// functions trust their pointers, apart from the optional determinant; the two bounds functions
// check theirs and report through an HRESULT.
gfx::D3DMATRIX toD3DMatrix(const Matrix4& m)
{
    gfx::D3DMATRIX r;
    // A raw copy, so both types must hold their elements as the same number of floats in the same
    // order.
    std::memcpy(r.m, m.m, sizeof r.m);
    return r;
}

Matrix4 fromD3DMatrix(const gfx::D3DMATRIX& m)
{
    Matrix4 r;
    std::memcpy(r.m, m.m, sizeof r.m);
    return r;
}

Matrix4* D3DXMatrixIdentity(Matrix4* out)
{
    *out = Matrix4::identity();
    return out;
}

Matrix4* D3DXMatrixMultiply(Matrix4* out, const Matrix4* a, const Matrix4* b)
{
    *out = *a * *b;  // row vectors: a applies first
    return out;
}

Matrix4* D3DXMatrixTranspose(Matrix4* out, const Matrix4* m)
{
    *out = m->transposed();
    return out;
}

Matrix4* D3DXMatrixInverse(Matrix4* out, float* determinant, const Matrix4* m)
{
    const float det = m->determinant();
    // Stored before the singularity test, so the caller gets the determinant even when null is
    // returned.
    if (determinant) *determinant = det;
    // The inverse is built in a local, which leaves the caller's output untouched when the matrix
    // is singular.
    Matrix4 r;
    if (det == 0.0f || !m->inverse(r)) return nullptr;
    *out = r;
    return out;
}

Matrix4* D3DXMatrixTranslation(Matrix4* out, float x, float y, float z)
{
    *out = Matrix4::translation(Vector3(x, y, z));
    return out;
}

Matrix4* D3DXMatrixScaling(Matrix4* out, float x, float y, float z)
{
    *out = Matrix4::scaling(Vector3(x, y, z));
    return out;
}

static Vector3 normalised(Vector3 v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector is returned unchanged, which avoids a division by zero; callers then work with
    // a zero axis or normal.
    if (len > 0.0f) v = Vector3(v.x / len, v.y / len, v.z / len);
    return v;
}

static Vector3 cross(const Vector3& a, const Vector3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
static float dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Matrix4* D3DXMatrixLookAtLH(Matrix4* out, const Vector3* eye, const Vector3* at, const Vector3* up)
{
    const Vector3 z = normalised(Vector3(at->x - eye->x, at->y - eye->y, at->z - eye->z));
    // The up vector must not be parallel to the view direction: the cross product would be zero, x
    // and y would stay zero and the matrix would be singular.
    const Vector3 x = normalised(cross(*up, z));
    // Needs no normalising, because z and x are already perpendicular unit vectors.
    const Vector3 y = cross(z, x);
    *out = Matrix4(x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0, -dot(x, *eye), -dot(y, *eye), -dot(z, *eye), 1);
    return out;
}

Matrix4* D3DXMatrixPerspectiveFovLH(Matrix4* out, float fovY, float aspect, float zn, float zf)
{
    // Depth maps to 0 at zn and 1 at zf after the divide by w. With zn = 1 and zf = 101, q is
    // 1.01: z = 1 gives 1.01 - 1.01 = 0, and z = 101 gives 101 / 101 = 1. The planes must differ
    // and aspect must not be zero.
    const float ys = 1.0f / std::tan(fovY / 2.0f), xs = ys / aspect, q = zf / (zf - zn);
    *out = Matrix4(xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, q, 1, 0, 0, -zn * q, 0);
    return out;
}

Matrix4* D3DXMatrixOrthoLH(Matrix4* out, float w, float h, float zn, float zf)
{
    *out = Matrix4(2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

Vector3* D3DXVec3TransformCoord(Vector3* out, const Vector3* v, const Matrix4* m)
{
    const Vector4 r = Vector4(v->x, v->y, v->z, 1.0f) * *m;
    // A w of zero is replaced by 1, so the coordinates come back undivided instead of infinite.
    const float w = r.w != 0.0f ? r.w : 1.0f;
    *out = Vector3(r.x / w, r.y / w, r.z / w);
    return out;
}

Vector3* D3DXVec3TransformNormal(Vector3* out, const Vector3* v, const Matrix4* m)
{
    const Vector4 r = Vector4(v->x, v->y, v->z, 0.0f) * *m;
    *out = Vector3(r.x, r.y, r.z);
    return out;
}

Vector3* D3DXVec3Normalize(Vector3* out, const Vector3* v)
{
    *out = normalised(*v);
    return out;
}

Plane* D3DXPlaneFromPoints(Plane* out, const Vector3* p1, const Vector3* p2, const Vector3* p3)
{
    // Point order sets the side the normal faces. (0,0,5), (1,0,5), (0,1,5) give normal (0,0,1)
    // and d = -5. Points on one line give an all-zero plane.
    const Vector3 n = normalised(cross(Vector3(p2->x - p1->x, p2->y - p1->y, p2->z - p1->z), Vector3(p3->x - p1->x, p3->y - p1->y, p3->z - p1->z)));
    *out = Plane(n.x, n.y, n.z, -dot(n, *p1));
    return out;
}

static const Vector3& pointAt(const Vector3* first, size_t i, size_t stride)
{
    // The stride counts bytes, not points, so positions can be read out of larger vertex records.
    return *reinterpret_cast<const Vector3*>(reinterpret_cast<const char*>(first) + i * stride);
}

gfx::HRESULT D3DXComputeBoundingSphere(const Vector3* first, size_t count, size_t stride, Vector3* centre, float* radius)
{
    if (!first || !count || !centre || !radius) return gfx::E_INVALIDARG;
    if (stride == 0) stride = sizeof(Vector3);
    // Summed in double so that large point counts lose less precision than float sums would.
    double sx = 0, sy = 0, sz = 0;
    for (size_t i = 0; i < count; ++i) {
        const Vector3& p = pointAt(first, i, stride);
        sx += p.x;
        sy += p.y;
        sz += p.z;
    }
    // The mean follows the density of points, so the sphere holds them all but need not be the
    // smallest: x = 0, 0, 3 gives centre 1 and radius 2, where 1.5 would do.
    const Vector3 c(float(sx / double(count)), float(sy / double(count)), float(sz / double(count)));
    float r2 = 0.0f;
    for (size_t i = 0; i < count; ++i) {
        const Vector3& p = pointAt(first, i, stride);
        const Vector3 d(p.x - c.x, p.y - c.y, p.z - c.z);
        r2 = std::fmax(r2, dot(d, d));
    }
    *centre = c;
    *radius = std::sqrt(r2);
    return gfx::S_OK;
}

gfx::HRESULT D3DXComputeBoundingBox(const Vector3* first, size_t count, size_t stride, Vector3* minimum, Vector3* maximum)
{
    if (!first || !count || !minimum || !maximum) return gfx::E_INVALIDARG;
    if (stride == 0) stride = sizeof(Vector3);
    // Starts from the first point rather than zero, which would stretch the box to the origin for
    // points that all lie away from it.
    Vector3 lo = pointAt(first, 0, stride), hi = lo;
    for (size_t i = 1; i < count; ++i) {
        const Vector3& p = pointAt(first, i, stride);
        lo = Vector3(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
        hi = Vector3(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
    }
    *minimum = lo;
    *maximum = hi;
    return gfx::S_OK;
}
