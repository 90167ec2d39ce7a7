/** @file CameraFlyer.cpp The flight along a camera path, its scripts, and editing and storing the path. */
#include "world/camera/CameraFlyer.h"

#include <cmath>
#include <cstdio>

#include "core/attr/AttrVectors.h"
#include "core/config/CVar.h"
#include "core/diag/LogStream.h"
#include "engine/script/ScriptManager.h"

namespace {

// Moves a camera along a list of points whose positions and looking directions are keys in two
// splines. start() poses the camera and switches the interface off, the next update() normally
// runs begin(), and each running update moves the clock with advance() before applyPose() places
// the camera. stop() gives control back and runs the scripts still due. The editing methods change
// points and splines together, because the key numbers stored in the points must keep matching the
// splines.
CVar* const d_updateCamScriptsInEditor = CVar_Register("d_updateCamScriptsInEditor", CVAR_BOOL, "true", 32, "");

Vector3 forwardOf(const Quaternion& q)
{
    Quaternion n = q;
    n.normalize();
    return n.rotate(Vector3(0, 0, 1));
}

}  // namespace

Quaternion orientationLookingAlong(const Vector3& d)
{
    // A view straight down (the editor's camera looks so) or straight up has no sideways axis under the world's up:
    // the screen's top then points north (+z), as it does for a view tilted ever so little from there.
    Vector3 hint(0, 1, 0);
    if (hint.crossProduct(d).length() < 1e-4f) hint = Vector3(0, 0, 1);
    // d is used unchanged as the forward axis, so it has to be of unit length. d = (0, 0, 1) gives
    // right (1, 0, 0) and up (0, 1, 0).
    const Vector3 right = hint.crossProduct(d).normalizedCopy();
    const Vector3 up = d.crossProduct(right).normalizedCopy();
    Quaternion q;
    q.fromAxes(right, up, d);
    return q;
}

CameraFlyer::CameraFlyer(CameraFlyerHost host) : m_host(std::move(host))
{
    m_positions.setAutoCalculate(true);
    m_directions.setAutoCalculate(true);
}

CameraFlyer::~CameraFlyer() { clear(); }

CGameCamera* CameraFlyer::cameraOr(CGameCamera* camera) const
{
    if (camera) return camera;
    return m_host.sceneCamera ? m_host.sceneCamera() : m_camera;
}

bool CameraFlyer::scriptsMayRun() const { return !inEditor() || d_updateCamScriptsInEditor->getBool(); }

void CameraFlyer::runScript(const std::string& script) const
{
    if (script.empty() || !scriptsMayRun()) return;
    if (ScriptMgr::ScriptManager* s = ScriptMgr::ScriptManager::getInstance()) s->doString(script);
}

int CameraFlyer::keyInEffect(int index, bool position) const
{
    // The search runs backward from the point itself. With position keys 0, -1, 1, point 1 gets
    // key 0 and point 2 gets key 1; an index past the end counts as the last point.
    for (int i = std::min(index, int(m_points.size()) - 1); i >= 0; --i) {
        const int k = position ? m_points[size_t(i)].positionKey : m_points[size_t(i)].directionKey;
        if (k >= 0) return k;
    }
    return -1;
}

Vector3 CameraFlyer::valueInEffect(int index, bool position) const
{
    const int k = keyInEffect(index, position);
    if (k < 0) return position ? Vector3::ZERO : Vector3(0, 0, 1);
    return (position ? m_positions : m_directions).getPoint(uint16_t(k));
}

void CameraFlyer::poseAt(int index, CGameCamera* camera) const
{
    if (!camera || m_points.empty()) return;
    CameraPose pose;
    const Vector3 eye = valueInEffect(index, true);
    const Quaternion q = orientationLookingAlong(valueInEffect(index, false).normalizedCopy());
    const float v[7] = {eye.x, eye.y, eye.z, q.x, q.y, q.z, q.w};
    std::copy(v, v + 7, pose.v);
    camera->setPose(pose);
}

void CameraFlyer::applyPose()
{
    if (!m_camera || m_points.empty()) return;
    const int n = int(m_points.size());
    const int target = std::clamp(targetIndex, 0, n - 1);
    const int prev = target == 0 ? n - 1 : target - 1;
    const PathPoint& to = m_points[size_t(target)];
    // A point with a time of 4 seconds is a quarter reached after 1, so t = 0.25; one without time
    // counts as reached at once.
    const float t = to.time > 0 ? segmentTime / to.time : 1.0f;
    Vector3 values[2];
    for (int kind = 0; kind < 2; ++kind) {
        const bool position = kind == 0;
        const int b = keyInEffect(prev, position);
        const int own = position ? to.positionKey : to.directionKey;
        const HermiteSpline& spline = position ? m_positions : m_directions;
        if (b < 0) {
            values[kind] = valueInEffect(target, position);
        } else if (own < 0 || own == b) {
            // Without a new key the value stands still for this segment. own equals b when a loop
            // returns to point 0 and that point holds the only key.
            values[kind] = spline.getPoint(uint16_t(b));
        } else {
            values[kind] = spline.interpolate(uint16_t(b), t);
            // A blended direction is generally not of unit length, which orientationLookingAlong()
            // needs.
            if (!position) values[kind].normalize();
        }
    }
    CameraPose pose;
    const Quaternion q = orientationLookingAlong(values[1]);
    const float v[7] = {values[0].x, values[0].y, values[0].z, q.x, q.y, q.z, q.w};
    std::copy(v, v + 7, pose.v);
    m_camera->setPose(pose);
}

bool CameraFlyer::start(CGameCamera* camera)
{
    if (m_points.empty() || m_running) return false;
    m_skippable = true;
    m_camera = cameraOr(camera);
    poseAt(0, m_camera);
    paused = false;
    m_running = true;
    // The first script and the camera mode wait for begin() in the next update(), unless load()
    // cut a running flight short: then begin() runs right below.
    m_beginPending = true;
    if (!inEditor() && m_host.showCursor) m_host.showCursor(false);
    m_inGame = !inEditor();
    if (m_resumeAfterLoad) {
        begin();
        m_resumeAfterLoad = false;
    }
    // Read before the interface is hidden, since stop() restores it from this value.
    m_rightPanelWasShown = m_host.rightPanelShown ? m_host.rightPanelShown() : true;
    if (m_host.setInterfaceVisible) {
        if (!m_rightPanelWasShown) m_host.setInterfaceVisible(true, true);
        m_host.setInterfaceVisible(false, false);
    }
    if (!inEditor() && m_host.setMouseInput) m_host.setMouseInput(false);
    return true;
}

void CameraFlyer::begin()
{
    m_savedMode = m_host.cameraMode ? m_host.cameraMode(m_camera) : 0;
    if (m_host.setCameraMode) m_host.setCameraMode(m_camera, 1);
    if (m_host.setUserControl) m_host.setUserControl(m_camera, false);
    const std::string& script = m_points.front().script;
    if (!script.empty() && scriptsMayRun()) {
        std::ostream& log = OCC::LogStream::beginEntry("MESSAGE");
        log << "Executing script: " << script;
        OCC::LogStream::endl(log);
        ScriptMgr::ScriptManager* s = ScriptMgr::ScriptManager::getInstance();
        if (!s || s->doString(script) != 0) {
            std::ostream& err = OCC::LogStream::beginEntry("ERROR");
            err << "Executing script failed: " << script;
            OCC::LogStream::endl(err);
        }
    }
    totalDuration = 0;
    elapsed = 0;
    targetIndex = 1;
    if (loop) {
        totalDuration = kLoopDuration;
    } else {
        // Point 0's time is left out, as the flight starts there: times 1, 2 and 3 add up to 5
        // seconds.
        for (size_t i = 1; i < m_points.size(); ++i) totalDuration += m_points[i].time;
    }
    m_beginPending = false;
    if (m_points.size() == 1) stop();  // nothing to fly to
}

bool CameraFlyer::advance(float dt)
{
    segmentTime += dt;
    const int n = int(m_points.size());
    if (targetIndex >= n) return true;
    const PathPoint& reached = m_points[size_t(targetIndex)];
    if (segmentTime <= reached.time) return false;
    // Without looping, the last point's script is left to stop(), which would otherwise run it a
    // second time.
    if (!reached.script.empty() && (targetIndex != n - 1 || loop)) runScript(reached.script);
    ++targetIndex;
    bool end = false;
    if (targetIndex >= n) {
        if (loop)
            targetIndex = 0;
        else
            end = true;
    }
    // Time beyond the point carries over: 2.3 seconds against 2 leave 0.3 for the next segment.
    // Very short times are kept away from fmod, which gives NaN for a zero divisor.
    segmentTime = reached.time > 0.001f ? std::fmod(segmentTime, reached.time) : 0.0f;
    return end;
}

bool CameraFlyer::update(float dt)
{
    if (m_beginPending) begin();
    if (!m_running || paused) return true;
    elapsed += dt;
    if (advance(dt)) {
        stop();
        return false;
    }
    applyPose();
    // Ends the flight when elapsed exactly matches the total, which advance() does not yet count
    // as arrival. m_running is read again because stop() zeroes both times, and 0 <= 0 would pass
    // for a second end.
    if (m_running && totalDuration <= elapsed) {
        stop();
        return false;
    }
    return true;
}

void CameraFlyer::stop()
{
    const bool wasRunning = m_running;
    // Cleared before the scripts below run, so a stop() called from one of them would find nothing
    // running and not repeat this work.
    m_running = false;
    if (wasRunning) {
        if (m_host.setInterfaceVisible) m_host.setInterfaceVisible(m_rightPanelWasShown, !m_rightPanelWasShown);
        if (m_host.setCameraMode) m_host.setCameraMode(m_camera, m_savedMode);
        if (m_host.setUserControl) m_host.setUserControl(m_camera, true);
        if (m_host.setMouseInput) m_host.setMouseInput(true);
        if (m_host.showCursor) m_host.showCursor(true);
        // The scripts of the points not arrived at still run, so a mission never misses one.
        const int n = int(m_points.size());
        // Past the end only the last script is still due. Otherwise, with 4 points and target 2,
        // the scripts of points 2 and 3 run in path order.
        if (targetIndex >= n) {
            if (n) runScript(m_points.back().script);
        } else {
            for (int i = std::max(targetIndex, 0); i < n; ++i) runScript(m_points[size_t(i)].script);
        }
    }
    segmentTime = 0;
    totalDuration = 0;
    elapsed = 0;
    targetIndex = 1;
}

bool CameraFlyer::isActive(bool force) const
{
    if (force || !m_inGame) return m_running;
    // hasEnded() is also true between start() and begin(), when both times are 0, so in the game a
    // flight counts as active only once begin() has set its duration.
    return m_running && !hasEnded();
}

void CameraFlyer::skip(int eventId, int scanCode, bool& handled)
{
    if (!m_running || !m_skippable || inEditor() || eventId != 2500 || scanCode != 1) return;
    handled = true;
    // The camera goes to the last point before stop() runs the scripts still due, so they find it
    // there.
    poseAt(int(m_points.size()) - 1, m_camera);
    if (!hasEnded()) {
        paused = false;
        stop();
    }
}

void CameraFlyer::clear()
{
    m_points.clear();
    m_positions.clear();
    m_directions.clear();
    selected = -1;
}

void CameraFlyer::addPoint(const Vector3& position, const Quaternion& orientation, float time)
{
    const uint16_t count = m_positions.getNumPoints();
    // The pace of the last stretch replaces the given time: two keys 100 apart in 2 seconds mean
    // speed 50, so a point 150 further on gets 3 seconds.
    if (keepSpeed && count >= 2) {
        const Vector3 last = m_positions.getPoint(uint16_t(count - 1)), before = m_positions.getPoint(uint16_t(count - 2));
        float lastTime = m_points.empty() ? 1.0f : m_points.back().time;
        if (lastTime < 0.01f) lastTime = 1.0f;
        const float speed = (last - before).length() / lastTime;
        time = speed > 0 ? (position - last).length() / speed : 1.0f;
        if (time < 0.01f) time = 1.0f;
    }
    PathPoint p;
    p.time = time;
    // A position the spline refuses leaves -1, and the point then shares the key before it. An
    // accepted one is the last key, numbered the count less one.
    p.positionKey = m_positions.addPoint(position) ? int(m_positions.getNumPoints()) - 1 : -1;
    p.directionKey = m_directions.addPoint(forwardOf(orientation)) ? int(m_directions.getNumPoints()) - 1 : -1;
    m_points.push_back(p);
}

void CameraFlyer::addCameraPoint()
{
    if (CGameCamera* c = cameraOr(nullptr)) addPoint(c->getPosition(), c->getOrientation(), 1.0f);
}

bool CameraFlyer::removePoint(int i, bool mergeTime)
{
    if (i < 0 || i >= int(m_points.size())) return false;
    const int n = int(m_points.size());
    // The time goes to the point after, or from the last point to point 0, so a loop takes as long
    // as before.
    if (mergeTime && n > 1) m_points[size_t(i == n - 1 ? 0 : i + 1)].time += m_points[size_t(i)].time;
    if (selected == i) selected = -1;
    for (int kind = 0; kind < 2; ++kind) {
        const bool position = kind == 0;
        const int k = position ? m_points[size_t(i)].positionKey : m_points[size_t(i)].directionKey;
        if (k < 0) continue;
        (position ? m_positions : m_directions).removePoint(uint16_t(k));
        for (int j = i + 1; j < n; ++j) {
            int& later = position ? m_points[size_t(j)].positionKey : m_points[size_t(j)].directionKey;
            // Keys rise along the path, so only later points move down. Removing point 1 from keys
            // 0, 1, -1, 2 leaves 0, -1, 1; the point that shared key 1 now takes key 0.
            if (later != -1) --later;
        }
    }
    m_points.erase(m_points.begin() + i);
    return true;
}

bool CameraFlyer::getPoint(int i, Vector3* position, Quaternion* orientation, float* time, std::string* script) const
{
    if (i < 0 || i >= int(m_points.size())) return false;
    if (position) *position = valueInEffect(i, true);
    if (orientation) *orientation = orientationLookingAlong(valueInEffect(i, false).normalizedCopy());
    if (time) *time = m_points[size_t(i)].time;
    if (script) *script = m_points[size_t(i)].script;
    return true;
}

int CameraFlyer::ownKey(int i, bool position)
{
    int& key = position ? m_points[size_t(i)].positionKey : m_points[size_t(i)].directionKey;
    if (key >= 0) return key;
    HermiteSpline& spline = position ? m_positions : m_directions;
    const int after = keyInEffect(i, position);
    // With keys 0, -1, 1, point 1 gets slot 1 and point 2's key moves up to 2. With no key in
    // effect the slot is 0.
    const int slot = after + 1;
    if (!spline.insertPoint(spline.getNumPoints() ? spline.getPoint(uint16_t(std::max(after, 0))) : Vector3::ZERO,
                            uint16_t(slot))) {
        // A copy of its neighbour is refused as too close: put a placeholder first, the caller overwrites it.
        if (!spline.insertPoint(Vector3(1e6f + float(slot), 1e6f, 1e6f), uint16_t(slot))) return -1;
    }
    // Done only after the insertion worked, so a failure leaves the key numbers as they were. The
    // -1 of a point sharing a key is below any slot and stays.
    for (size_t j = size_t(i) + 1; j < m_points.size(); ++j) {
        int& later = position ? m_points[j].positionKey : m_points[j].directionKey;
        if (later >= slot) ++later;
    }
    key = slot;
    return key;
}

// Null arguments leave their part of the point as it is. A new position or orientation first gets
// the point a key of its own, so the earlier point whose key it shared does not move with it.
bool CameraFlyer::setPoint(int i, const Vector3* position, const Quaternion* orientation, const float* time,
                           const std::string* script)
{
    if (i < 0 || i >= int(m_points.size())) return false;
    if (position) {
        const int k = ownKey(i, true);
        if (k >= 0) m_positions.updatePoint(uint16_t(k), *position);
    }
    if (orientation) {
        const int k = ownKey(i, false);
        if (k >= 0) m_directions.updatePoint(uint16_t(k), forwardOf(*orientation));
    }
    if (time) m_points[size_t(i)].time = *time;
    if (script) m_points[size_t(i)].script = *script;
    return true;
}

bool CameraFlyer::setPointFromCamera(int i)
{
    CGameCamera* c = cameraOr(nullptr);
    if (!c) return false;
    const Vector3 p = c->getPosition();
    const Quaternion q = c->getOrientation();
    return setPoint(i, &p, &q, nullptr, nullptr);
}

bool CameraFlyer::setScript(int i, const std::string& text)
{
    if (i < 0 || i >= int(m_points.size())) return false;
    m_points[size_t(i)].script = text;
    return true;
}

bool CameraFlyer::jumpToFirst(CGameCamera* camera)
{
    if (m_points.empty()) return false;
    poseAt(0, cameraOr(camera));
    return true;
}

bool CameraFlyer::jumpToLast(CGameCamera* camera)
{
    if (m_points.empty()) return false;
    poseAt(int(m_points.size()) - 1, cameraOr(camera));
    return true;
}

void CameraFlyer::save(AttrHolder& path) const
{
    if (auto b = path.getBoolAttribute("Loop", true)) b->setValue(loop);
    for (size_t i = 0; i < m_points.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "PathPoint%03d", int(i + 1));
        AttrHolder p = path.getObjectAttribute(name, true);
        // Values in effect are written, not key numbers, so a shared key is stored as a repeated
        // value and load() builds its keys afresh.
        p.addAttribute(MakeVectorAttribute(valueInEffect(int(i), true), "position"));
        p.addAttribute(MakeVectorAttribute(valueInEffect(int(i), false), "direction"));
        if (auto t = p.getFloatAttribute("time", true)) t->setValue(m_points[i].time);
        if (auto s = p.getStringAttribute("script", true)) s->setValue(m_points[i].script);
    }
}

void CameraFlyer::load(const AttrHolder& path, bool withCamera)
{
    // Has to be worked out before stop(), which clears m_running and zeroes both times.
    m_resumeAfterLoad = m_running && (!m_inGame || !hasEnded());
    // Comes before clear(), because stop() still runs scripts from the old points.
    if (m_running) stop();
    clear();
    CGameCamera* camera = cameraOr(nullptr);
    // The camera's pose becomes the first point here and the last one at the end, so the flight
    // leaves from the current view and returns to it.
    if (withCamera && camera) addPoint(camera->getPosition(), camera->getOrientation(), 1.0f);
    // A path stored without "Loop" leaves the flyer's own choice as it was.
    if (auto l = path.getBoolAttribute("Loop", false)) loop = l->getValue();
    for (auto it = path.begin(); it != path.end(); ++it) {
        AttrHolder p = AttrHolder::fromAttribute(it->second);
        if (!p) continue;
        PathPoint point;
        const Vector3 position = ReadVectorAttribute(p, "position", false, Vector3::ZERO);
        Vector3 direction = ReadVectorAttribute(p, "direction", false, Vector3::ZERO);
        direction.normalize();
        point.positionKey = m_positions.addPoint(position) ? int(m_positions.getNumPoints()) - 1 : -1;
        point.directionKey = m_directions.addPoint(direction) ? int(m_directions.getNumPoints()) - 1 : -1;
        auto t = p.getFloatAttribute("time", false);
        point.time = t ? float(t->getValue()) : 1.0f;
        auto s = p.getStringAttribute("script", false);
        point.script = s ? s->getValue() : std::string();
        m_points.push_back(point);
    }
    if (withCamera && camera) addPoint(camera->getPosition(), camera->getOrientation(), 1.0f);
}
