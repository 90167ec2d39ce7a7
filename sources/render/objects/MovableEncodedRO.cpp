/** @file MovableEncodedRO.cpp Playing baked movement tracks: the frame step, node motion and culling. */
#include "render/objects/MovableEncodedRO.h"

#include "core/config/CVar.h"
#include "core/diag/Profiler.h"
#include "core/diag/VerboseLevels.h"
#include "core/maths/Frustum.h"
#include "render/camera/Camera.h"
#include "render/device/MovableNode.h"

namespace Scene {

namespace {

// The matrices here keep the translation in the fourth column, unlike the misc objects' world
// matrices.
Vector3 translationOf(const Matrix4& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

Quaternion rotationOf(const Matrix4& m)
{
    Quaternion q;
    q.fromMatrix4(m);
    return q;
}

}  // namespace

MovableEncodedRO::MovableEncodedRO(CSceneManager* scene) : Renderable(scene)
{
    // A static local, so the class is bound once, when the first object is made.
    static const bool bound = bindVerboseClass<MovableEncodedRO>("MovableEncodedRO");
    (void)bound;
}

MovableEncodedRO::~MovableEncodedRO() = default;

float& MovableEncodedRO::stepTime()
{
    // One value for all objects. It is 0 until it is set, and tracks do not advance while it is 0.
    static float step = 0.0f;
    return step;
}

int32_t MovableEncodedRO::ticksPerSecond()
{
    static const CVar* ticks = CVar_Find("g_ticksBySec");
    // Looks again on each call until the variable is registered; after that the pointer is kept
    // and only the value is read afresh.
    if (!ticks) ticks = CVar_Find("g_ticksBySec");
    const int32_t value = ticks ? ticks->getInt() : 30;
    return value > 0 ? value : 30;
}

bool MovableEncodedRO::addTrack(int32_t state, const std::string& curveName, int32_t type)
{
    AnimationContainer* container = AnimationContainer::getInstance();
    if (!container) return false;
    return setTrack(state, type, container->getCurve(curveName, 12.5f));
}

bool MovableEncodedRO::setTrack(int32_t state, int32_t type, const CurvePtr& curve)
{
    if (!curve) return false;
    // The third key part is stored as 0 here, and the lookups use 0 too, so the variant never
    // selects a different curve.
    m_tracks[{state, type, 0}] = curve;
    return true;
}

bool MovableEncodedRO::hasTrack(int32_t state, int32_t type, int32_t) { return hasTrack(EncodedTrackKey{state, type, 0}); }

bool MovableEncodedRO::setPaused(bool paused)
{
    if (m_paused == paused) return false;
    m_paused = paused;
    return true;
}

int32_t MovableEncodedRO::play(int32_t state, int32_t type, int32_t, int32_t loop)
{
    m_frame = 0;
    m_time = 0.0f;
    m_loop = loop;
    m_paused = false;
    m_finished = false;
    // Starting from identity makes the first relative step apply the whole pose of frame 0 as a
    // change.
    m_previous = Matrix4::identity();
    m_stateKey = state;
    m_typeKey = type;
    auto it = m_tracks.find({state, type, 0});
    // State 0 is the fallback. If that has no track either, the curve is null and the frame count
    // 0, yet the type is still returned.
    if (it == m_tracks.end()) it = m_tracks.find({0, type, 0});
    m_curve = it == m_tracks.end() ? CurvePtr() : it->second;
    m_frameCount = m_curve && m_curve->isLoaded() ? m_curve->getKeyCount() : 0;
    // A negative limit means none; a limit of 10 shortens a 40-frame curve to 10. It is read only
    // here, so a new limit takes effect at the next play.
    if (m_frameLimit >= 0 && m_frameLimit < m_frameCount) m_frameCount = m_frameLimit;
    return type;
}

void MovableEncodedRO::update()
{
    PROFILE_SCOPE("MovableEncodedRO::update");
    advance();
}

void MovableEncodedRO::advance()
{
    if (m_finished) return;
    if (!m_paused) {
        m_time += stepTime() * m_speed;
        const int32_t f = int32_t(m_time * float(ticksPerSecond()));
        // A frame is applied when time has moved past it. At 30 ticks and steps of 0.125 s, the
        // first step applies frame 0 and moves to 3, the second applies 3 and moves to 7. Frame 0
        // is let through even while f is still 0; in relative mode repeating it adds no movement,
        // as m_previous already equals the key.
        if (m_curve && m_frame < m_frameCount && m_curve->getKeyCount() >= m_frame + 1 && m_node && (f > m_frame || m_frame == 0)) {
            // The frame reached so far is applied; frames skipped between two steps are not.
            const Matrix4& key = m_curve->getKeyMatrix(m_frame);
            const Quaternion q = rotationOf(key);
            if (m_absolute) {
                m_node->setOrientation(q);
                m_node->setPosition(translationOf(key));
            } else {
                const Vector3 axis(1.0f, 0.0f, 0.0f);
                const Quaternion turn = rotationOf(m_previous).rotate(axis).getRotationTo(q.rotate(axis));
                m_node->setOrientation(turn * m_node->getOrientation());
                // The orientation must be set first, because the move is turned by the node's new
                // orientation: a track step of (1, 0, 0) becomes (0, 1, 0) for a node whose
                // orientation takes x to y.
                const Vector3 move = m_node->getOrientation().rotate(translationOf(key) - translationOf(m_previous));
                m_node->setPosition(m_node->getPosition() + move);
                m_previous = key;
            }
        }
        m_frame = f;
    }
    if (m_frame >= m_frameCount) {
        // With 10 frames, reaching frame 12 restarts a loop at 0 or finishes at 9. A loop drops
        // the surplus time and keeps m_previous, so the relative move into frame 0 is measured
        // from the last applied frame.
        if (m_loop) {
            m_frame = 0;
            m_time = 0.0f;
        } else {
            // A track without frames ends at frame 0, so no frame before the first is ever read.
            m_frame = m_frameCount > 0 ? m_frameCount - 1 : 0;
            m_finished = true;
        }
    }
}

bool MovableEncodedRO::isInFrustum(CBaseCamera* camera)
{
    bool visible = true;
    if (m_curve && m_frame >= 0 && m_frame < m_curve->getKeyCount()) visible = m_curve->getKeyFlag(m_frame);
    // Done before the camera test, so getBounds follows the node even when no camera is given.
    if (m_node) m_bounds.setCentre(m_node->getWorldPosition());
    if (!camera) return visible;
    return visible && camera->getFrustum().isSphereVisible(m_bounds.centre, m_bounds.getRadius());
}

}  // namespace Scene
