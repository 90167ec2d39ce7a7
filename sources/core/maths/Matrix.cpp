/** @file Matrix.cpp Rotation builders, Euler angles, determinants and inverses. */
#include "core/maths/Matrix.h"

Matrix3 Matrix3::rotationX(float t)
{
    // A quarter turn takes +y to +z; column 1 then reads (0, 0, 1).
    const float c = FloatCos(t), s = FloatSin(t);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

Matrix3 Matrix3::rotationY(float t)
{
    // The sine signs are mirrored compared with the other two axes, because the right-hand rule
    // takes +z to +x here.
    const float c = FloatCos(t), s = FloatSin(t);
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}

Matrix3 Matrix3::rotationZ(float t)
{
    const float c = FloatCos(t), s = FloatSin(t);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

// Column vectors meet the rightmost factor first, so this turns about z, then y, then x. In all
// three builders the arguments follow the order of the product, not the axes: a is the z angle in
// fromEulerAnglesZYX.
void Matrix3::fromEulerAnglesXYZ(float a, float b, float c) { *this = rotationX(a) * rotationY(b) * rotationZ(c); }
void Matrix3::fromEulerAnglesYXZ(float a, float b, float c) { *this = rotationY(a) * rotationX(b) * rotationZ(c); }
void Matrix3::fromEulerAnglesZYX(float a, float b, float c) { *this = rotationZ(a) * rotationY(b) * rotationX(c); }

bool Matrix3::toEulerAnglesYXZ(float& yaw, float& pitch, float& roll) const
{
    // In the product Ry·Rx·Rz this element is minus the sine of pitch alone, which is why pitch
    // can be read first.
    pitch = std::asin(-m[1][2]);
    if (pitch > -Maths::HalfPi && pitch < Maths::HalfPi) {
        // Elements [0][2] and [2][2] are the sine and cosine of yaw, both times the cosine of
        // pitch. That factor is positive between the poles, so atan2 is unaffected by it. Roll
        // comes from row 1 in the same way.
        yaw = std::atan2(m[0][2], m[2][2]);
        roll = std::atan2(m[1][0], m[1][1]);
        return true;
    }
    roll = 0.0f;
    if (pitch <= -Maths::HalfPi)
        yaw = -std::atan2(-m[0][1], m[0][0]);
    else
        yaw = std::atan2(-m[0][1], m[0][0]);
    return false;
}

Matrix3 Matrix3::transposed() const
{
    Matrix3 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = m[c][r];
    return t;
}

float Matrix3::determinant() const
{
    // Expansion along row 0; inverse divides by this value.
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool Matrix3::inverse(Matrix3& out) const
{
    const float det = determinant();
    if (det == 0.0f) return false;  // a singular matrix has no inverse; never hand back infinities
    const float inv = 1.0f / det;
    // The result is built in a local because out may be this matrix, whose elements are still
    // being read.
    Matrix3 r;
    r.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    r.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    r.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    r.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    out = r;
    return true;
}

Matrix4 Matrix4::perspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    const float yScale = 1.0f / std::tan(fovY / 2.0f);
    const float xScale = yScale / aspect;
    // Depth becomes (z - zNear)·q before the division by w, which is view z. With zNear 1 and zFar
    // 101, q is 1.01: z = 1 gives 0, and z = 101 gives 101 / 101 = 1.
    const float q = zFar / (zFar - zNear);
    return {xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zNear * q, 0};
}

Matrix4 Matrix4::lookAtLH(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    const Vector3 zAxis = (target - eye).normalizedCopy();
    // up must not be parallel to the viewing direction, or the cross product is zero and gives no
    // sideways axis.
    const Vector3 xAxis = up.crossProduct(zAxis).normalizedCopy();
    // Two perpendicular unit vectors have a unit cross product, so no normalising is needed.
    const Vector3 yAxis = zAxis.crossProduct(xAxis);
    // The axes stand in columns because vectors are rows. Row 3 holds the negated projections of
    // eye, so eye itself maps to the origin.
    return {xAxis.x, yAxis.x, zAxis.x, 0, xAxis.y, yAxis.y, zAxis.y, 0, xAxis.z, yAxis.z, zAxis.z, 0,
            -xAxis.dotProduct(eye), -yAxis.dotProduct(eye), -zAxis.dotProduct(eye), 1};
}

void Matrix4::assignTransposed(const Matrix4& other)
{
    const Matrix4 src = other;  // other may be this matrix
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = src.m[c][r];
}

Matrix4 Matrix4::transposed() const
{
    Matrix4 t;
    t.assignTransposed(*this);
    return t;
}

Matrix4 Matrix4::scaled(float s) const
{
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = m[i][j] * s;
    return r;
}

// Determinant of the 3×3 block picked by three rows and three columns. Indices must ascend, since
// swapping two flips the sign.
float Matrix4::minor(int r0, int r1, int r2, int c0, int c1, int c2) const
{
    return m[r0][c0] * (m[r1][c1] * m[r2][c2] - m[r2][c1] * m[r1][c2]) -
           m[r0][c1] * (m[r1][c0] * m[r2][c2] - m[r2][c0] * m[r1][c2]) +
           m[r0][c2] * (m[r1][c0] * m[r2][c1] - m[r2][c0] * m[r1][c1]);
}

namespace {
// The three indices 0..3 other than skip, in order.
void others(int skip, int out[3])
{
    int n = 0;
    for (int i = 0; i < 4; ++i)
        if (i != skip) out[n++] = i;
}
}  // namespace

Matrix4 Matrix4::adjoint() const
{
    Matrix4 a;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            int rows[3], cols[3];
            // Row j and column i are left out, not row i and column j, so the transposition of the
            // cofactors happens here and inverse needs only to scale.
            others(j, rows);
            others(i, cols);
            const float mnr = minor(rows[0], rows[1], rows[2], cols[0], cols[1], cols[2]);
            a.m[i][j] = ((i + j) % 2 == 0) ? mnr : -mnr;
        }
    }
    return a;
}

float Matrix4::determinant() const
{
    return m[0][0] * minor(1, 2, 3, 1, 2, 3) - m[0][1] * minor(1, 2, 3, 0, 2, 3) + m[0][2] * minor(1, 2, 3, 0, 1, 3) -
           m[0][3] * minor(1, 2, 3, 0, 1, 2);
}

bool Matrix4::inverse(Matrix4& out) const
{
    const float det = determinant();
    if (det == 0.0f) return false;
    // adjoint and scaled work on temporaries, so out may be this matrix.
    out = adjoint().scaled(1.0f / det);
    return true;
}

Vector3 Matrix4::transformCoord(const Vector3& p) const
{
    const Vector4 r = Vector4(p, 1.0f) * *this;
    // With w = 0 there is nothing to divide by, and the coordinates are returned undivided.
    if (r.w == 0.0f) return {r.x, r.y, r.z};
    return {r.x / r.w, r.y / r.w, r.z / r.w};
}

Vector3 Matrix4::transformNormal(const Vector3& n) const
{
    // w = 0 cancels row 3, so translation has no effect. The length is not restored: a scaling by
    // 2 turns (0, 1, 0) into (0, 2, 0).
    const Vector4 r = Vector4(n, 0.0f) * *this;
    return {r.x, r.y, r.z};
}
