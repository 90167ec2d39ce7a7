/** @file Camera.h The perspective camera every scene is seen through, and the game camera that affectors drive. */
#pragma once

#include <string>

#include "core/maths/Frustum.h"
#include "core/maths/Matrix.h"
#include "core/maths/Quaternion.h"
#include "core/maths/Vector.h"
#include "render/camera/CameraAffectors.h"
#include "render/camera/Ray.h"

namespace gui_elements {
class MouseEvent;
}
class KeyEvent;

/** Eye position then orientation quaternion: the seven floats that the flyer, the editor and saves keep. */
struct CameraPose {
    float v[7] = {0, 0, 0, 0, 0, 0, 1};
};

/**
 * A perspective camera: an eye position and a camera-to-world orientation, with the view and
 * projection matrices (row vectors, left-handed, clip z in [0, 1]) and the frustum derived from
 * them. Every setter of eye or orientation rebuilds the view; every projection setter rebuilds
 * the projection; both rebuild the frustum.
 *
 * The orientation's rotation matrix (column-vector form) has the right axis as its first
 * column, up as its second and the view direction as its third.
 *
 * The constructor stores defaults only: the projection stays identity until a projection
 * setter runs.
 */
class CBaseCamera {
public:
    CBaseCamera() = default;
    /// A snapshot of another camera's whole state (render objects keep these).
    CBaseCamera(const CBaseCamera& camera) = default;
    CBaseCamera& operator=(const CBaseCamera& camera) = default;
    virtual ~CBaseCamera() = default;

    void setFov(float fov);
    void setNearFar(float nearDist, float farDist);
    void setAspect(float aspect);
    void updateProjection();
    void updateView();
    /// Takes a projection built elsewhere (an orthographic light projection) and rebuilds the frustum.
    void setProjectionMatrix(const Matrix4& projection);

    void lookAt(const Vector3& eye, const Vector3& target, const Vector3& up);
    void setPosition(const Vector3& eye);
    void moveRelative(float dRight, float dUp, float dForward);
    /// Turns by yaw and pitch in degrees; pitch stops just short of straight up or down, roll is dropped.
    void rotateYawPitch(float yawDegrees, float pitchDegrees);
    void setAxes(const Vector3& right, const Vector3& up, const Vector3& forward);

    const Vector3& getPosition() const { return m_eye; }
    const Quaternion& getOrientation() const { return m_orientation; }
    Vector3 getRight() const;
    Vector3 getUp() const;
    Vector3 getDirection() const;
    void getAxes(Vector3& forward, Vector3& up, Vector3& right) const;

    void getPose(CameraPose& pose) const;
    void setPose(const CameraPose& pose);

    const Matrix4& getViewMatrix() const { return m_view; }
    const Matrix4& getProjectionMatrix() const { return m_projection; }
    /**
     * view × projection in one matrix shared by every camera: each call overwrites the
     * previous result, so callers copy it before calling again.
     */
    const Matrix4* getViewProjMatrix() const;
    const Frustum& getFrustum() const { return m_frustum; }

    float getNear() const { return m_near; }
    float getFar() const { return m_far; }
    float getAspect() const { return m_aspect; }
    float getFov() const { return m_fov; }

    /// The point in normalised device coordinates (x, y in [-1, 1], depth in z).
    Vector3 projectPoint(const Vector3& p) const;
    /**
     * The ray from the eye through a screen point given as offsets from the viewport centre
     * in viewport units (x right, y up, each in [-0.5, 0.5]). The ray never points upward.
     */
    void makePickRay(CRay& out, float sx, float sy) const;

protected:
    void rebuildFrustum();

    Matrix4 m_projection = Matrix4::identity();
    Matrix4 m_view = Matrix4::identity();
    float m_near = 0.0f;
    float m_far = 1.0f;
    float m_aspect = 1.6f;
    float m_fov = 0.7853982f;  ///< vertical, radians; a usable quarter turn until a setter runs
    Vector3 m_eye{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation{0.0f, 0.0f, 0.0f, 1.0f};
    Frustum m_frustum{};
};

/**
 * The camera scenes use: a base camera that affectors (shakes, spline flights, orbits) drive
 * once per game step, with a name and input hooks that the tactical and strategic cameras fill.
 *
 * Owns: its affectors (deleted with the camera).
 */
class CGameCamera : public CBaseCamera, public CameraAffectorManager {
public:
    CGameCamera();
    explicit CGameCamera(const std::string& name);
    ~CGameCamera() override;

    /// Runs the affectors for one game step.
    virtual void update(float stepTime);
    virtual void onMouseEvent(gui_elements::MouseEvent& event) {}
    virtual void onKeyEvent(::KeyEvent& event) {}  // the GUI's key event (global), whatever a file using it has brought in
    virtual void moveTo(const Vector3& point) {}
    virtual void orbit(float angle) {}

    const std::string& getName() const { return m_name; }

private:
    void initialise();

    std::string m_name;
};

/**
 * The look-at basis of an eye towards a target, axes in the first three columns and the
 * translation in the fourth (column-vector form).
 */
void makeLookAtMatrix(const Vector3& target, const Vector3& eye, const Vector3& up, Matrix4& out);

/**
 * The eight corners, in camera space (x right, y up, z forward), of the part of the view
 * frustum from the near plane to near + blend × (far − near): 0–3 on the near plane, 4–7 at
 * the far end, each set in the order (+x,+y), (−x,+y), (−x,−y), (+x,−y).
 */
void getCameraFrustumCorners(Vector3 corners[8], const CBaseCamera& camera, float blend);
