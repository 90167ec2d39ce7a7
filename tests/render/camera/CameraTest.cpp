/*
 * Checks a game camera's view, projection, pick rays and pose against values worked out by hand,
 * then runs the affectors that move the camera over time. The view tests set the camera through
 * lookAt, rotateYawPitch or setPose and read back axes, matrices or projected points. An affector
 * is made by kind name on the camera and given its parameters through init; each camera update
 * then advances it and drops it from the count once it has ended. The shake tests seed RandomTable
 * before they make the camera, so that every run draws the same numbers.
 */
#include "render/camera/Camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/RenderObjectTestSupport.h"
#include "core/maths/RandomTable.h"
#include "render/model/GeometryTestFiles.h"

using rotest::expectNear;

namespace {

// A camera as the levels set theirs up.
struct LevelCamera : CGameCamera {
    LevelCamera() : CGameCamera("level")
    {
        // The angle is in radians and spans the full height of the view, so the frustum test uses
        // tan(0.4) for the half height and 4/3 of that for the half width.
        setFov(0.8f);
        setAspect(4.0f / 3.0f);
        setNearFar(1.0f, 1000.0f);
    }
};

}  // namespace

TEST(Camera, FreshGameCameraLooksAlongZWithIdentityView)
{
    CGameCamera cam;
    expectMatrixNear(cam.getViewMatrix(), Matrix4::identity());
    expectNear(cam.getDirection(), {0, 0, 1});
    expectNear(cam.getUp(), {0, 1, 0});
    expectNear(cam.getRight(), {1, 0, 0});
    // The projection is left alone until a projection setter runs.
    EXPECT_EQ(cam.getProjectionMatrix(), Matrix4::identity());
}

TEST(Camera, LookAtGivesTheDeviceViewMatrix)
{
    CGameCamera cam;
    const Vector3 eye(10, 20, -30), target(40, 0, 15), up(0, 1, 0);
    cam.lookAt(eye, target, up);
    // The translation row holds the eye dotted with the view axes, values in the tens here, so its
    // rounding error is larger than that of the unit-length rotation part.
    expectMatrixNear(cam.getViewMatrix(), Matrix4::lookAtLH(eye, target, up), 1e-3f);
    expectNear(cam.getPosition(), eye);
}

TEST(Camera, TurningClampsPitchAndDropsRoll)
{
    LevelCamera cam;
    // Angles are passed in degrees and subtracted. 200 degrees would take the pitch to about −3.49
    // radians; the clamp stops it 0.001 short of −π/2, where yaw and roll can no longer be told
    // apart.
    cam.rotateYawPitch(0.0f, 200.0f);
    Matrix3 r;
    cam.getOrientation().toRotationMatrix(r);
    float yaw, pitch, roll;
    r.toEulerAnglesYXZ(yaw, pitch, roll);
    EXPECT_NEAR(pitch, -1.5697963f, 1e-4f);

    CGameCamera rolled;
    Matrix3 withRoll;
    withRoll.fromEulerAnglesYXZ(0.3f, 0.2f, 0.5f);
    Quaternion q;
    q.fromRotationMatrix(withRoll);
    CameraPose pose;
    // Elements 3 to 6 of a pose carry the orientation in the order x, y, z, w.
    pose.v[3] = q.x, pose.v[4] = q.y, pose.v[5] = q.z, pose.v[6] = q.w;
    rolled.setPose(pose);
    // A turn by yaw alone is enough to remove the roll of 0.5. The yaw goes from 0.3 to 0.3 −
    // 0.1745 = 0.1255 radians.
    rolled.rotateYawPitch(10.0f, 0.0f);
    rolled.getOrientation().toRotationMatrix(r);
    r.toEulerAnglesYXZ(yaw, pitch, roll);
    EXPECT_NEAR(roll, 0.0f, 1e-4f);
    EXPECT_NEAR(yaw, 0.3f - 10.0f * 0.017453292f, 1e-4f);
}

TEST(Camera, PickRaysNeverPointUpward)
{
    LevelCamera down;
    // World y cannot serve as up here, because it is parallel to the view direction and their
    // cross product would vanish. The 0.001 offset over a drop of 100 tilts the ray by only 1e-5,
    // well inside the tolerance.
    down.lookAt({5, 100, 5}, {5, 0, 5.001f}, {0, 0, 1});
    CRay ray;
    down.makePickRay(ray, 0.0f, 0.0f);
    expectNear(ray.origin, {5, 100, 5});
    expectNear(ray.direction, {0, -1, 0}, 1e-3f);

    LevelCamera level;
    level.makePickRay(ray, 0.0f, 0.5f);
    EXPECT_LE(ray.direction.y, 0.0f);
    // The length must still be 1 after the y component has been limited: intersectPlane gives t in
    // multiples of the direction, which is a distance only for a unit vector.
    EXPECT_NEAR(ray.direction.length(), 1.0f, 1e-5f);
}

TEST(Camera, RayPlaneIntersection)
{
    // A plane holds n·p + d = 0, so t = −(n·origin + d) / (n·direction). With d = −4 that is −(10
    // − 4) / −1 = 6.
    const struct {
        const char* what;
        CRay ray;
        Plane plane;
        bool hit;
        float t;
    } cases[] = {
        {"ground below", {{0, 10, 0}, {0, -1, 0}}, {0, 1, 0, 0}, true, 10.0f},
        {"plane with d", {{0, 10, 0}, {0, -1, 0}}, {0, 1, 0, -4}, true, 6.0f},  // y = 4
        {"plane behind", {{0, 10, 0}, {0, 1, 0}}, {0, 1, 0, 0}, false, -10.0f},
        {"parallel", {{0, 10, 0}, {1, 0, 0}}, {0, 1, 0, 0}, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // No case expects 123, so the check on t also proves that it is written on a miss: −10 for
        // the plane behind the origin, 0 for the parallel ray.
        float t = 123.0f;
        EXPECT_EQ(CRay::intersectPlane(c.ray, c.plane, t), c.hit);
        EXPECT_NEAR(t, c.t, 1e-5f);
    }
}

TEST(Camera, FrustumCornersAndSharedViewProjection)
{
    LevelCamera cam;
    Vector3 corners[8];
    getCameraFrustumCorners(corners, cam, 0.0f);
    // Corners 0 to 3 lie on the near plane and 4 to 7 are their far partners in the same order, so
    // a depth factor of 0 makes each pair coincide.
    for (int i = 0; i < 4; ++i) expectNear(corners[i], corners[i + 4]);
    getCameraFrustumCorners(corners, cam, 1.0f);
    const float t = std::tan(0.4f);
    // The camera sits at the origin looking along z, so view and world space agree. With tan(0.4)
    // ≈ 0.4228 the far corner is about (563.7, 422.8, 1000).
    expectNear(corners[4], {t * 1000.0f * 4.0f / 3.0f, t * 1000.0f, 1000.0f}, 1e-2f);
    expectNear(corners[2], {-t * 4.0f / 3.0f, -t, 1.0f});

    LevelCamera other;
    other.setPosition({1, 2, 3});
    const Matrix4* a = cam.getViewProjMatrix();
    // Both cameras hand out a pointer to the same matrix, so the first result has to be copied
    // before the second call overwrites it.
    const Matrix4 first = *a;
    const Matrix4* b = other.getViewProjMatrix();
    EXPECT_EQ(a, b);
    EXPECT_NE(first, *b);
}

TEST(Camera, PoseCopiesTheView)
{
    LevelCamera a;
    a.lookAt({3, 40, -7}, {10, 0, 20}, {0, 1, 0});
    CameraPose pose;
    a.getPose(pose);
    LevelCamera b;
    b.setPose(pose);
    expectMatrixNear(a.getViewMatrix(), b.getViewMatrix());
    // A projected point in front of the camera lands inside the clip volume.
    const Vector3 ndc = a.projectPoint({10, 0, 20});
    // The projected point is the look-at target, which lies on the view axis and so lands at x =
    // 0. It is about 48.8 units away, between the near plane at 1 and the far plane at 1000.
    EXPECT_NEAR(ndc.x, 0.0f, 1e-3f);
    EXPECT_GT(ndc.z, 0.0f);
    EXPECT_LT(ndc.z, 1.0f);
}

TEST(CameraAffectors, ManagerLimitsAndRegistration)
{
    CGameCamera cam;
    EXPECT_FALSE(cam.registerFactory("CameraShaker", nullptr));  // keeps the first creator
    EXPECT_EQ(cam.createAffector("NoSuchKind"), nullptr);
    CameraAffector* made[5];
    for (auto& a : made) {
        a = cam.createAffector("CameraRotate");
        ASSERT_NE(a, nullptr);
        CameraAffectorParams p;
        a->init(p);
    }
    // Five affectors are the limit: a sixth request returns null even for a registered kind.
    EXPECT_EQ(cam.createAffector("CameraShaker"), nullptr);
    static_cast<CameraRotate*>(made[2])->timeToLive = 0.0f;  // ends on its first update
    cam.update(0.1f);
    EXPECT_EQ(cam.getAffectorCount(), 4u);
    // Asked before anything new is made: a new affector may take the ended one's memory.
    EXPECT_FALSE(cam.removeAffector(made[2]));
    // The ended affector has freed its place, so with four left a fifth can be made again.
    EXPECT_NE(cam.createAffector("CameraShaker"), nullptr);
    EXPECT_TRUE(cam.removeAffector(made[0]));
    cam.clearAffectors();
    EXPECT_EQ(cam.getAffectorCount(), 0u);
}

TEST(CameraAffectors, ShakeStrengthFallsWithDistance)
{
    // The expected values follow strength · 1000 / max(distance, 1): 10 · 1000 / 500 = 20, while
    // any distance up to 1 gives the full 10000. This keeps a shake at the eye itself from
    // dividing by zero.
    const struct {
        float distance;
        float strength;
    } cases[] = {{500.0f, 20.0f}, {0.5f, 10000.0f}, {1.0f, 10000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        RandomTable::init(5);
        CGameCamera cam;
        auto* shaker = static_cast<CameraShaker*>(cam.createAffector("CameraShaker"));
        CameraAffectorParams p;
        p.position = {c.distance, 0, 0};
        p.strength = 10.0f;
        p.duration = 1.0f;
        shaker->init(p);
        cam.update(0.1f);
        EXPECT_NEAR(shaker->strength, c.strength, c.strength * 1e-5f);
        EXPECT_EQ(cam.getPosition().y, 0.0f);  // shakes move the eye sideways only
    }
}

TEST(CameraAffectors, SplineFlightEndsLoopsOrBounces)
{
    CGameCamera cam;
    auto* flight = static_cast<CameraSpline*>(cam.createAffector("CameraSpline"));
    CameraAffectorParams p;
    // Far longer than the 2.25 seconds the flight takes, so the end seen below comes from t and
    // not from the lifetime.
    p.duration = 100.0f;
    p.strength = 0.5f;  // half the path per second
    p.eyePoints = {{0, 10, 0}, {100, 10, 0}, {200, 10, 50}};
    p.targetPoints = {{0, 0, 50}, {100, 0, 50}, {200, 0, 100}};
    flight->init(p);
    int steps = 0;
    while (cam.getAffectorCount() > 0 && steps < 100) {
        cam.update(0.25f);
        ++steps;
    }
    EXPECT_EQ(steps, 9);  // t passes 1 on the ninth step (0.125 a step)
    expectNear(cam.getPosition(), {200, 10, 50}, 1e-2f);

    CameraSpline bounce;
    bounce.init(p);
    // A negative time to live keeps the flight going past its end. Without loop it turns round: t
    // is held at 1 and the speed changes sign.
    bounce.timeToLive = -1.0f;
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(bounce.update(0.25f, cam));
    EXPECT_LT(bounce.speed, 0.0f);
    EXPECT_FLOAT_EQ(bounce.t, 1.0f);

    CameraSpline looping;
    looping.init(p);
    looping.timeToLive = -1.0f;
    looping.loop = true;
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(looping.update(0.25f, cam));
    // The step that passes the end sets t to 0 and drops the overshoot of 0.125; the speed keeps
    // its sign.
    EXPECT_FLOAT_EQ(looping.t, 0.0f);
    EXPECT_GT(looping.speed, 0.0f);

    // Without init there is no path to follow, and update reports the end at once.
    CameraSpline empty;
    EXPECT_FALSE(empty.update(0.1f, cam));
}

TEST(CameraAffectors, OrbitKeepsDistanceAndLooksAtTheCentre)
{
    CGameCamera cam;
    cam.lookAt({0, 50, -100}, {0, 0, 0}, {0, 1, 0});
    auto* orbit = static_cast<CameraRotate*>(cam.createAffector("CameraRotate"));
    CameraAffectorParams p;
    p.position = {0, 0, 0};
    orbit->init(p);
    orbit->speed = 1.0f;
    const float r = cam.getPosition().length();
    for (int i = 0; i < 10; ++i) cam.update(0.1f);
    EXPECT_NEAR(cam.getPosition().length(), r, 1e-2f);
    // The centre is the origin, so the direction towards it is the negated eye position. The
    // height stays at 50 because the orbit turns about the vertical axis.
    expectNear(cam.getDirection(), (-cam.getPosition()).normalizedCopy(), 1e-3f);
    EXPECT_NEAR(cam.getPosition().y, 50.0f, 1e-2f);
}

TEST(CameraAffectors, SplineShakeDecaysAndLeavesItsLastOffset)
{
    RandomTable::init(11);
    CGameCamera cam;
    cam.setPosition({0, 0, 0});
    auto* shake = static_cast<CameraSplineShaker*>(cam.createAffector("CameraSplineShaker"));
    CameraAffectorParams p;
    p.position = {0, 0, 0};
    p.strength = 0.001f;  // × 1000 within one unit: amplitude 1
    p.duration = 1.0f;
    shake->init(p);
    // The rate is 1 / duration, so t grows by 0.125 a step. That fraction is exact in binary,
    // which is why the step count can be compared exactly.
    EXPECT_FLOAT_EQ(shake->rate, 1.0f);
    int steps = 0;
    while (cam.getAffectorCount() > 0 && steps < 50) {
        cam.update(0.125f);
        ++steps;
    }
    EXPECT_EQ(steps, 9);  // t reaches exactly 1 after eight steps and passes it on the ninth
    EXPECT_LT(cam.getPosition().length(), 0.2f);  // the amplitude has decayed to (1 − t) ≈ 0
}

TEST(CameraAffectors, ShakesWithoutAPositiveDurationEndAtOnceAndLeaveTheEye)
{
    for (const char* kind : {"CameraShaker", "CameraSplineShaker"}) {
        for (float duration : {0.0f, -1.0f}) {
            // Duration 0 with step 0 is the hardest pair: dividing one by the other gives 0/0, a
            // NaN that would spread into the eye position.
            for (float step : {0.0f, 0.1f}) {
                SCOPED_TRACE(std::string(kind) + " duration " + std::to_string(duration) + " step " + std::to_string(step));
                RandomTable::init(3);
                CGameCamera cam;
                cam.setPosition({1, 2, 3});
                CameraAffectorParams p;
                p.position = {0, 0, 0};
                p.duration = duration;
                cam.createAffector(kind)->init(p);
                cam.update(step);
                EXPECT_EQ(cam.getAffectorCount(), 0u);
                expectNear(cam.getPosition(), {1, 2, 3});
            }
        }
    }
}

TEST(Camera, ProjectionBuiltBeforeTheFieldOfViewIsSetIsStillUsable)
{
    CGameCamera cam;
    // This setter builds a projection by itself, so the field of view needs a usable starting
    // value. At 0 the scale 1/tan(fov/2) would be infinite, and near π it would shrink to nothing.
    cam.setNearFar(1.0f, 100.0f);  // the field of view was never set
    const float fov = cam.getFov();
    EXPECT_GT(fov, 0.1f);
    EXPECT_LT(fov, 3.0f);
    const Vector3 ahead = cam.projectPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_GT(ahead.z, 0.0f);
    EXPECT_LT(ahead.z, 1.0f);
}
