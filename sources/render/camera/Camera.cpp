/*
 * Keeps a camera's matrices and frustum in step with its eye, orientation and lens values. Changes
 * to eye or orientation go through updateView and lens changes through updateProjection; both end
 * in rebuildFrustum, so culling matches the latest setter. The quaternion is the only store of
 * orientation, and axes are worked out from it on request. The game camera adds a starting pose
 * and the affectors, which move it through these same setters.
 */
#include "render/camera/Camera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292f;
// A thousandth of a radian short of straight up or down, so the view basis never degenerates.
constexpr float kPitchLimit = 1.5697963f;

// The device's row-vector yaw-pitch-roll rotation with roll 0: Rx(pitch) then Ry(yaw).
Matrix4 rotationYawPitch(float yaw, float pitch)
{
    // Positive yaw turns +z towards +x, and positive pitch tips +z towards -y. At yaw 90 degrees
    // the third row of ry is (1, 0, 0), which is where forward ends up.
    const float cy = std::cos(yaw), sy = std::sin(yaw);
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const Matrix4 rx(1, 0, 0, 0, 0, cp, sp, 0, 0, -sp, cp, 0, 0, 0, 0, 1);
    const Matrix4 ry(cy, 0, -sy, 0, 0, 1, 0, 0, sy, 0, cy, 0, 0, 0, 0, 1);
    return rx * ry;
}

Matrix4 s_sharedViewProj;

}  // namespace

// --- CBaseCamera ---------------------------------------------------------------------------

void CBaseCamera::setFov(float fov)
{
    m_fov = fov;
    updateProjection();
}

void CBaseCamera::setNearFar(float nearDist, float farDist)
{
    m_near = nearDist;
    m_far = farDist;
    updateProjection();
}

void CBaseCamera::setAspect(float aspect)
{
    m_aspect = aspect;
    updateProjection();
}

void CBaseCamera::rebuildFrustum()
{
    // With row vectors the view must come first in the product: world to camera, then camera to
    // clip space.
    m_frustum.setFromMatrix(m_view * m_projection);
}

void CBaseCamera::updateProjection()
{
    m_projection = Matrix4::perspectiveFovLH(m_fov, m_aspect, m_near, m_far);
    rebuildFrustum();
}

void CBaseCamera::setProjectionMatrix(const Matrix4& projection)
{
    // The lens fields stay as they were, so a later setFov, setNearFar or setAspect replaces this
    // matrix. Pick rays and frustum corners also go on using those fields.
    m_projection = projection;
    rebuildFrustum();
}

void CBaseCamera::updateView()
{
    Matrix3 r;
    m_orientation.toRotationMatrix(r);
    const Vector3 right(r.m[0][0], r.m[1][0], r.m[2][0]);
    const Vector3 up(r.m[0][1], r.m[1][1], r.m[2][1]);
    const Vector3 forward(r.m[0][2], r.m[1][2], r.m[2][2]);
    // The inverse of a rigid move: the axes become columns, and the last row moves the eye to the
    // origin. An eye at (0, 0, -10) facing +z gets 10 there, so the world origin lies at depth 10.
    m_view = Matrix4(right.x, up.x, forward.x, 0.0f,
                     right.y, up.y, forward.y, 0.0f,
                     right.z, up.z, forward.z, 0.0f,
                     -right.dotProduct(m_eye), -up.dotProduct(m_eye), -forward.dotProduct(m_eye), 1.0f);
    rebuildFrustum();
}

void CBaseCamera::lookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    // The eye is stored separately because the quaternion holds rotation only. The target must
    // differ from the eye, and up must not be parallel to the line between them, or the basis has
    // no valid axes.
    m_eye = eye;
    Matrix4 basis;
    makeLookAtMatrix(target, eye, up, basis);
    m_orientation.fromMatrix4(basis);
    updateView();
}

void CBaseCamera::setPosition(const Vector3& eye)
{
    m_eye = eye;
    updateView();
}

void CBaseCamera::moveRelative(float dRight, float dUp, float dForward)
{
    Vector3 forward, up, right;
    getAxes(forward, up, right);
    // Steps follow the camera's own tilted axes, so moving forward while looking down also lowers
    // the eye.
    m_eye += right * dRight + up * dUp + forward * dForward;
    updateView();
}

void CBaseCamera::rotateYawPitch(float yawDegrees, float pitchDegrees)
{
    Matrix3 r;
    m_orientation.toRotationMatrix(r);
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    r.toEulerAnglesYXZ(yaw, pitch, roll);
    // Both turns are subtracted from the current angles. From a pitch of 1.5, an argument of -10
    // degrees gives about 1.6745, which is clamped to 1.5697963.
    pitch = std::clamp(pitch - pitchDegrees * kDegToRad, -kPitchLimit, kPitchLimit);
    yaw -= yawDegrees * kDegToRad;
    r.fromEulerAnglesYXZ(yaw, pitch, 0.0f);
    m_orientation.fromRotationMatrix(r);
    updateView();
}

void CBaseCamera::setAxes(const Vector3& right, const Vector3& up, const Vector3& forward)
{
    m_orientation.fromAxes(right, up, forward);
    updateView();
}

Vector3 CBaseCamera::getRight() const
{
    Matrix3 r;
    m_orientation.toRotationMatrix(r);
    return {r.m[0][0], r.m[1][0], r.m[2][0]};
}

Vector3 CBaseCamera::getUp() const
{
    Matrix3 r;
    m_orientation.toRotationMatrix(r);
    return {r.m[0][1], r.m[1][1], r.m[2][1]};
}

Vector3 CBaseCamera::getDirection() const
{
    Matrix3 r;
    m_orientation.toRotationMatrix(r);
    return {r.m[0][2], r.m[1][2], r.m[2][2]};
}

// The arguments run forward, up, right, the reverse of setAxes; all three have the same type, so a
// swap compiles silently.
void CBaseCamera::getAxes(Vector3& forward, Vector3& up, Vector3& right) const
{
    Matrix3 r;
    m_orientation.toRotationMatrix(r);
    right = {r.m[0][0], r.m[1][0], r.m[2][0]};
    up = {r.m[0][1], r.m[1][1], r.m[2][1]};
    forward = {r.m[0][2], r.m[1][2], r.m[2][2]};
}

void CBaseCamera::getPose(CameraPose& pose) const
{
    pose.v[0] = m_eye.x;
    pose.v[1] = m_eye.y;
    pose.v[2] = m_eye.z;
    pose.v[3] = m_orientation.x;
    pose.v[4] = m_orientation.y;
    pose.v[5] = m_orientation.z;
    pose.v[6] = m_orientation.w;
}

void CBaseCamera::setPose(const CameraPose& pose)
{
    // The order matches getPose: eye, then x, y, z, w. The quaternion is stored as given, without
    // being normalised.
    m_eye = {pose.v[0], pose.v[1], pose.v[2]};
    m_orientation = {pose.v[3], pose.v[4], pose.v[5], pose.v[6]};
    updateView();
}

const Matrix4* CBaseCamera::getViewProjMatrix() const
{
    s_sharedViewProj = m_view * m_projection;
    return &s_sharedViewProj;
}

Vector3 CBaseCamera::projectPoint(const Vector3& p) const
{
    // Multiplies afresh instead of calling getViewProjMatrix, so a shared result that a caller
    // still holds is not overwritten.
    return (m_view * m_projection).transformCoord(p);
}

void CBaseCamera::makePickRay(CRay& out, float sx, float sy) const
{
    // Full height of the near plane, so an offset of 0.5 reaches its edge. With a 90 degree view,
    // near 1 and aspect 1.6, h is 2 and the corner (0.5, 0.5) maps to (1.6, 1, 1).
    const float h = 2.0f * m_near * std::tan(m_fov / 2.0f);
    const Vector3 onNear(h * m_aspect * sx, h * sy, m_near);

    Vector3 right(m_view.m[0][0], m_view.m[1][0], m_view.m[2][0]);
    Vector3 up(m_view.m[0][1], m_view.m[1][1], m_view.m[2][1]);
    right.normalize();
    up.normalize();

    // The clamp stops rounding from pushing the dot product past 1, where acos gives NaN. acos has
    // no sign, so right.z supplies it: positive yaw swings the right axis towards -z.
    float yaw = std::acos(std::clamp(right.dotProduct(Vector3::UNIT_X), -1.0f, 1.0f));
    if (right.z > 0.0f) yaw = -yaw;
    // This angle is never negative, so the camera is taken to be level or looking down, without
    // roll.
    const float pitch = std::acos(std::clamp(up.dotProduct(Vector3::UNIT_Y), -1.0f, 1.0f));

    const Vector3 p = rotationYawPitch(yaw, pitch).transformCoord(onNear);
    // Forces the ray level or downward: a y of 0.2 becomes -0.2. It starts at the eye, not on the
    // near plane.
    Vector3 direction(p.x, -std::fabs(p.y), p.z);
    direction.normalize();
    out = CRay(m_eye, direction);
}

// --- CGameCamera ---------------------------------------------------------------------------

CGameCamera::CGameCamera()
{
    initialise();
}

CGameCamera::CGameCamera(const std::string& name) : m_name(name)
{
    initialise();
}

CGameCamera::~CGameCamera() = default;

void CGameCamera::initialise()
{
    // Starts at the origin facing +z. The standard affectors are registered here so that both
    // constructors offer them by name.
    lookAt(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f), Vector3(0.0f, 1.0f, 0.0f));
    registerStandardAffectors();
}

void CGameCamera::update(float stepTime)
{
    // The qualified name is needed because this class's one-argument update hides the manager's
    // two-argument one.
    CameraAffectorManager::update(stepTime, *this);
}

// --- free helpers --------------------------------------------------------------------------

void makeLookAtMatrix(const Vector3& target, const Vector3& eye, const Vector3& up, Matrix4& out)
{
    Vector3 forward = target - eye;
    forward.normalize();
    // In this left-handed system up × forward gives right (y × z = x). The second cross product
    // needs no normalising, as its inputs are perpendicular unit vectors.
    Vector3 right = up.crossProduct(forward);
    right.normalize();
    const Vector3 up2 = forward.crossProduct(right);
    out = Matrix4(right.x, up2.x, forward.x, -right.dotProduct(eye),
                  right.y, up2.y, forward.y, -up2.dotProduct(eye),
                  right.z, up2.z, forward.z, -forward.dotProduct(eye),
                  0.0f, 0.0f, 0.0f, 1.0f);
}

void getCameraFrustumCorners(Vector3 corners[8], const CBaseCamera& camera, float blend)
{
    const float t = std::tan(camera.getFov() / 2.0f);
    const float n = camera.getNear();
    const float hn = t * n;
    const float wn = hn * camera.getAspect();
    // Blend is not clamped: 0 gives the near plane and 1 the far plane. With near 1, far 101 and
    // blend 0.5 the far end is at 51.
    const float d = n * (1.0f - blend) + camera.getFar() * blend;
    const float hd = t * d;
    const float wd = hd * camera.getAspect();
    corners[0] = {wn, hn, n};
    corners[1] = {-wn, hn, n};
    corners[2] = {-wn, -hn, n};
    corners[3] = {wn, -hn, n};
    corners[4] = {wd, hd, d};
    corners[5] = {-wd, hd, d};
    corners[6] = {-wd, -hd, d};
    corners[7] = {wd, -hd, d};
}
