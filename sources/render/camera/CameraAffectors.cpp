/*
 * Moves a camera step by step through affectors that are created by name and owned by the manager.
 * A new affector gets its settings from init or load, then the manager's update runs the affectors
 * in creation order and deletes those that return false. The two shakers push the existing eye
 * position, while the spline flight and the orbit set eye and orientation outright, so a shake
 * shows on top of them only when it was created later.
 */
#include "render/camera/CameraAffectors.h"

#include <algorithm>
#include <cmath>

#include "core/maths/RandomTable.h"
#include "render/camera/Camera.h"
#include "render/camera/CameraPathFile.h"

namespace {

// Gives every affector type a creator of the same signature, so they can share one map.
template <class T>
std::unique_ptr<CameraAffector> create()
{
    return std::make_unique<T>();
}

// Shakes are felt less the further away they start: strength / distance (at least 1) × 1000.
float attenuated(float strength, const Vector3& eye, const Vector3& from)
{
    // A strength of 2 felt from 500 away becomes 4. The floor of 1 prevents a division by zero
    // when the shake starts at the eye.
    return strength / std::max(eye.distance(from), 1.0f) * 1000.0f;
}

}  // namespace

// --- manager -------------------------------------------------------------------------------

CameraAffectorManager::~CameraAffectorManager() = default;

bool CameraAffectorManager::registerFactory(const std::string& name, Creator creator)
{
    // The first registration of a name wins: a duplicate returns false and leaves the earlier
    // creator in place.
    return m_factories.emplace(name, creator).second;
}

void CameraAffectorManager::registerStandardAffectors()
{
    registerFactory("CameraShaker", &create<CameraShaker>);
    registerFactory("CameraSpline", &create<CameraSpline>);
    registerFactory("CameraSplineShaker", &create<CameraSplineShaker>);
    registerFactory("CameraRotate", &create<CameraRotate>);
}

CameraAffector* CameraAffectorManager::createAffector(const std::string& name)
{
    // Null means the list is full, the name is unknown or the creator made nothing. Otherwise the
    // pointer is only lent: it dies when the affector finishes, is removed or is cleared. List
    // growth does not move the object.
    if (m_affectors.size() >= MAX_AFFECTORS) return nullptr;
    const auto it = m_factories.find(name);
    if (it == m_factories.end()) return nullptr;
    std::unique_ptr<CameraAffector> affector = it->second();
    if (!affector) return nullptr;
    m_affectors.push_back(std::move(affector));
    return m_affectors.back().get();
}

bool CameraAffectorManager::removeAffector(CameraAffector* affector)
{
    // Only addresses are compared, so the argument is never dereferenced.
    const auto it = std::find_if(m_affectors.begin(), m_affectors.end(),
                                 [&](const std::unique_ptr<CameraAffector>& a) { return a.get() == affector; });
    if (it == m_affectors.end()) return false;
    m_affectors.erase(it);
    return true;
}

void CameraAffectorManager::clearAffectors()
{
    m_affectors.clear();
}

void CameraAffectorManager::update(float stepTime, CGameCamera& camera)
{
    // The index advances only past survivors. If the second of three ends, the third slides into
    // its place and still runs this step. An affector must not remove itself from inside its own
    // update, since it would be destroyed while running.
    for (size_t i = 0; i < m_affectors.size();) {
        if (m_affectors[i]->update(stepTime, camera))
            ++i;
        else
            m_affectors.erase(m_affectors.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// --- shaker --------------------------------------------------------------------------------

void CameraShaker::init(const CameraAffectorParams& params)
{
    position = params.position;
    strength = params.strength;
    duration = params.duration;
}

bool CameraShaker::update(float stepTime, CGameCamera& camera)
{
    // Done on the first update because init has no camera to measure from, and only once, or the
    // strength would be rescaled each step.
    if (attenuationPending) {
        strength = attenuated(strength, camera.getPosition(), position);
        attenuationPending = false;
    }
    // A shake without a positive duration has nothing to fade over: it ends before touching the eye.
    if (!(duration > 0.0f)) return false;
    // Falls in a straight line from 1 to 0: a quarter of the way through it is 0.75. It stays
    // positive because the shake continues only while elapsed is below duration.
    const float fade = 1.0f - elapsed / duration;
    const float r1 = RandomTable::nextFloat();
    const float r2 = RandomTable::nextFloat();
    Vector3 eye = camera.getPosition();
    // A draw of 0.5 gives no push. With a draw of 1, strength 4, fade 0.75 and a step of 0.1, the
    // eye moves 0.15. Height is left alone.
    eye.x += fade * (r1 * strength - strength * 0.5f) * stepTime;
    eye.z += fade * (r2 * strength - strength * 0.5f) * stepTime;
    camera.setPosition(eye);
    elapsed += stepTime;
    return elapsed < duration;
}

// --- spline flight -------------------------------------------------------------------------

void CameraSpline::init(const CameraAffectorParams& params)
{
    // Duration serves as the time limit and strength as the speed along the path. Points are added
    // to those already held, and the lengths must be computed after the last one.
    timeToLive = params.duration;
    for (const Vector3& p : params.eyePoints) eyeSpline.addPoint(p);
    for (const Vector3& p : params.targetPoints) targetSpline.addPoint(p);
    eyeSpline.computeLengths();
    targetSpline.computeLengths();
    stopAtEnd = params.stopAtEnd;
    speed = params.strength;
}

bool CameraSpline::load(const std::string& fileName, CGameCamera&)
{
    CameraPathFile file;
    // Fails before any field changes. Below, a setting that the file leaves out keeps its current
    // value.
    if (!file.load(fileName) || !file.hasSpline) return false;
    if (file.splineTimeToLive) timeToLive = *file.splineTimeToLive;
    if (file.splineSpeed) speed = *file.splineSpeed;
    if (file.splineLoop) loop = *file.splineLoop;
    for (const Vector3& p : file.eyePoints) eyeSpline.addPoint(p);
    for (const Vector3& p : file.targetPoints) targetSpline.addPoint(p);
    if (loop) {
        // A closed flight returns to its start; addPoint drops the copy when the path already ends there.
        if (eyeSpline.getNumPoints() > 0) eyeSpline.addPoint(eyeSpline.getPoint(0));
        if (targetSpline.getNumPoints() > 0) targetSpline.addPoint(targetSpline.getPoint(0));
    }
    eyeSpline.computeLengths();
    targetSpline.computeLengths();
    return eyeSpline.getNumPoints() > 0 && targetSpline.getNumPoints() > 0;
}

bool CameraSpline::update(float stepTime, CGameCamera& camera)
{
    if (eyeSpline.getNumPoints() == 0 || targetSpline.getNumPoints() == 0) return false;
    // Eye and target share one parameter, so both reach their ends together even when the paths
    // differ in length.
    const Vector3 eye = eyeSpline.interpolateGlobal(t);
    const Vector3 target = targetSpline.interpolateGlobal(t);
    camera.lookAt(eye, target, Vector3(0.0f, 1.0f, 0.0f));

    t += speed * stepTime;
    // Past the end, stopAtEnd or a time limit of zero or more finishes the flight. An endless one
    // restarts when looping, otherwise it turns back: at speed 0.5 and step 0.1, t goes from 0.98
    // to 1.03, is set to 1, and the speed becomes -0.5.
    if (t > 1.0f) {
        if (stopAtEnd) return false;
        t = 1.0f;
        if (timeToLive >= 0.0f) return false;
        if (loop)
            t = 0.0f;
        else
            speed = -speed;
    } else if (t < 0.0f) {
        t = 0.0f;
        speed = -speed;
    }
    // A negative limit means no limit; a timed flight may stop before the path's end.
    if (timeToLive < 0.0f) return true;
    elapsed += stepTime;
    return elapsed < timeToLive;
}

// --- spline shake --------------------------------------------------------------------------

void CameraSplineShaker::init(const CameraAffectorParams& params)
{
    duration = params.duration;
    // Without a positive, finite duration the rate is no number; such a shake ends on its first update.
    rate = duration > 0.0f && std::isfinite(duration) ? 1.0f / duration : 0.0f;
    source = params.position;
    strength = params.strength;
    for (int i = 0; i < 7; ++i) {
        const float r1 = RandomTable::nextFloat();
        const float r2 = RandomTable::nextFloat();
        const float r3 = RandomTable::nextFloat();
        // Sideways and depth offsets are centred on zero, with height a tenth as strong: draws of
        // 1, 1, 0 give (0.5, 0.05, -0.5).
        shakeSpline.addPoint(Vector3(r1 - 0.5f, (r2 - 0.5f) * 0.1f, r3 - 0.5f));
    }
    shakeSpline.computeLengths();
}

bool CameraSplineShaker::update(float stepTime, CGameCamera& camera)
{
    if (attenuationPending) {
        strength = attenuated(strength, camera.getPosition(), source);
        attenuationPending = false;
    }
    if (!(duration > 0.0f) || !std::isfinite(t)) return false;
    const Vector3 p = shakeSpline.interpolateGlobal(t);
    offset = p * (strength * (1.0f - t));
    // Taking back the previous offset keeps shakes from adding up and preserves movement by
    // others. Going from 0.3 to 0.2 on an axis moves the eye by -0.1.
    camera.setPosition(camera.getPosition() - previousOffset + offset);
    previousOffset = offset;
    t += rate * stepTime;
    // A NaN passes this test and is caught by the isfinite check on the next update.
    return !(t > 1.0f);
}

// --- orbit ---------------------------------------------------------------------------------

void CameraRotate::init(const CameraAffectorParams& params)
{
    // Only the centre is set here, and load sets only speed and time limit, so neither undoes the
    // other.
    centre = params.position;
}

bool CameraRotate::load(const std::string& fileName, CGameCamera&)
{
    CameraPathFile file;
    if (!file.load(fileName) || !file.hasRotate) return false;
    if (file.rotateTimeToLive) timeToLive = *file.rotateTimeToLive;
    if (file.rotateSpeed) speed = *file.rotateSpeed;
    return true;
}

bool CameraRotate::update(float stepTime, CGameCamera& camera)
{
    const Vector3 d = camera.getDirection();
    const float a = speed * stepTime;
    const float c = std::cos(a), s = std::sin(a);
    // Turns the view direction about the vertical axis by speed × step radians, keeping its tilt.
    const Vector3 turned(d.x * c + d.z * s, d.y, d.z * c - d.x * s);
    const float r = camera.getPosition().distance(centre);
    // The eye is placed behind the centre along the turned direction at its old distance. For a
    // centre at the origin and distance 10, a quarter turn from facing +z moves it from (0, 0,
    // -10) to (-10, 0, 0). The distance must not be zero, or there is no direction to look in.
    camera.lookAt(centre - turned * r, centre, Vector3(0.0f, 1.0f, 0.0f));
    if (timeToLive < 0.0f) return true;
    elapsed += stepTime;
    return elapsed < timeToLive;
}
