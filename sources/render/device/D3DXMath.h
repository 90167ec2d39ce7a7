/** @file D3DXMath.h The maths helpers the renderer calls by their Direct3D extension names, over the core maths. */
#pragma once

#include "core/maths/Matrix.h"
#include "core/maths/Vector.h"
#include "platform/gfx/GfxTypes.h"

#include <cstddef>

/**
 * Row-vector, left-handed forms, written from their defining formulas. Each returns its
 * output pointer as the originals do; inverse returns null for a singular matrix.
 */

/// The core matrix as the device record (same element order).
gfx::D3DMATRIX toD3DMatrix(const Matrix4& m);
Matrix4 fromD3DMatrix(const gfx::D3DMATRIX& m);

Matrix4* D3DXMatrixIdentity(Matrix4* out);
Matrix4* D3DXMatrixMultiply(Matrix4* out, const Matrix4* a, const Matrix4* b);
Matrix4* D3DXMatrixTranspose(Matrix4* out, const Matrix4* m);
/// Inverse; `determinant` (optional) receives the determinant. Null when singular.
Matrix4* D3DXMatrixInverse(Matrix4* out, float* determinant, const Matrix4* m);
Matrix4* D3DXMatrixTranslation(Matrix4* out, float x, float y, float z);
Matrix4* D3DXMatrixScaling(Matrix4* out, float x, float y, float z);
/// zaxis = normalize(at − eye), xaxis = normalize(up × zaxis), yaxis = zaxis × xaxis; translation −axis·eye.
Matrix4* D3DXMatrixLookAtLH(Matrix4* out, const Vector3* eye, const Vector3* at, const Vector3* up);
/// yScale = cot(fovY / 2), xScale = yScale / aspect; z' = z·zf/(zf − zn) − zn·zf/(zf − zn), w' = z.
Matrix4* D3DXMatrixPerspectiveFovLH(Matrix4* out, float fovY, float aspect, float zn, float zf);
/// 2/w, 2/h, 1/(zf − zn) and −zn/(zf − zn) in row 3.
Matrix4* D3DXMatrixOrthoLH(Matrix4* out, float w, float h, float zn, float zf);

/// (x, y, z, 1)·M divided by w.
Vector3* D3DXVec3TransformCoord(Vector3* out, const Vector3* v, const Matrix4* m);
/// (x, y, z, 0)·M.
Vector3* D3DXVec3TransformNormal(Vector3* out, const Vector3* v, const Matrix4* m);
Vector3* D3DXVec3Normalize(Vector3* out, const Vector3* v);

/// The plane through three points, normal (p2 − p1) × (p3 − p1) normalised; d = −n·p1.
Plane* D3DXPlaneFromPoints(Plane* out, const Vector3* p1, const Vector3* p2, const Vector3* p3);

/// Centre = mean of the points, radius = largest distance to it; `stride` bytes between points.
/// E_INVALIDARG (as an HRESULT) for no points.
gfx::HRESULT D3DXComputeBoundingSphere(const Vector3* first, size_t count, size_t stride, Vector3* centre, float* radius);
/// Smallest axis-aligned box holding the points.
gfx::HRESULT D3DXComputeBoundingBox(const Vector3* first, size_t count, size_t stride, Vector3* minimum, Vector3* maximum);
