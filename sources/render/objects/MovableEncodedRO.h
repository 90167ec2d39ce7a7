/** @file MovableEncodedRO.h Render objects whose node can follow a baked movement track, played at the game's tick rate. */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "core/diag/VerboseObject.h"
#include "core/maths/Matrix.h"
#include "render/model/Animation.h"
#include "render/objects/BoundingObject.h"
#include "render/objects/Renderable.h"

namespace Scene {

/** (state, animation type, 0), ordered lexicographically. */
struct EncodedTrackKey {
    int32_t state = 0, type = 0, variant = 0;
    bool operator<(const EncodedTrackKey& o) const
    {
        return std::tie(state, type, variant) < std::tie(o.state, o.type, o.variant);
    }
};

/**
 * Base of the render objects a baked movement can drive: a table of curves keyed by (state,
 * animation type), one of them played at a time, once or looped, at g_ticksBySec frames per
 * second of game time times the speed. A track moves the object's node absolutely (the frame's
 * matrix is the node's pose) or relatively (the change from the last applied frame is added to
 * wherever the node is; turns about the track's own x axis are not carried over). A frame's
 * visibility flag hides the object in that frame; culling tests a sphere of radius 100 at the node.
 *
 * A track of no frames plays nothing: a looping play stays at frame 0, a single one finishes at
 * its first step; no frame before 0 or past the track is ever read.
 *
 * Owns: references on its curves. The node is not owned.
 */
class MovableEncodedRO : public Renderable, public VerboseObject {
public:
    explicit MovableEncodedRO(CSceneManager* scene);
    ~MovableEncodedRO() override;

    void update() override;
    bool isInFrustum(CBaseCamera* camera) override;
    void Render_cam(CBaseCamera*) override {}
    void Render(rend::SemanticEffect*) override {}

    /// Starts the track of (state, type), else of (0, type); returns the type. The variant is for derived objects.
    virtual int32_t play(int32_t state, int32_t type, int32_t variant, int32_t loop);
    virtual void setSpeed(float speed) { m_speed = speed; }
    virtual float getSpeed() { return m_speed; }
    virtual void setLoop(int32_t loop) { m_loop = loop; }
    virtual bool hasTrack(int32_t state, int32_t type, int32_t variant);

    /// The curve of that name at scale 12.5 under (state, type); false when there is no such curve.
    bool addTrack(int32_t state, const std::string& curveName, int32_t type);
    /// Stores a curve under (state, type) (replacing an earlier one); false for none.
    bool setTrack(int32_t state, int32_t type, const CurvePtr& curve);
    void clearTracks() { m_tracks.clear(); }
    bool hasTrack(const EncodedTrackKey& key) const { return m_tracks.count({key.state, key.type, 0}) != 0; }
    /// True when the flag changed.
    bool setPaused(bool paused);

    int32_t getFrame() const { return m_frame; }
    int32_t getFrameCount() const { return m_frameCount; }
    float getTime() const { return m_time; }
    bool isFinished() const { return m_finished; }
    bool isPaused() const { return m_paused; }
    int32_t getLoop() const { return m_loop; }
    int32_t getStateKey() const { return m_stateKey; }
    int32_t getTypeKey() const { return m_typeKey; }
    void setFrameLimit(int32_t limit) { m_frameLimit = limit; }
    void setAbsolute(bool absolute) { m_absolute = absolute; }
    const CurvePtr& getCurve() const { return m_curve; }
    const CBoundingSphere& getBounds() const { return m_bounds; }

    /// The game step the tracks advance by (the application sets it each update; seconds).
    static float& stepTime();
    /// Frames per second of the tracks: g_ticksBySec (30 when it is not registered or not positive).
    static int32_t ticksPerSecond();

protected:
    /// The frame step of the base (time, frame, node motion, end of the track).
    void advance();

    int32_t m_frameCount = 0;
    bool m_finished = false;
    bool m_paused = true;
    int32_t m_stateKey = 0;
    int32_t m_typeKey = 0;
    int32_t m_loop = 1;
    float m_speed = 1.0f;
    int32_t m_frame = 0;
    float m_time = 0.0f;
    Matrix4 m_previous = Matrix4::identity();
    CurvePtr m_curve;
    int32_t m_frameLimit = -1;
    bool m_absolute = false;
    std::map<EncodedTrackKey, CurvePtr> m_tracks;
    CBoundingSphere m_bounds{Vector3(0.0f, 0.0f, 0.0f), 1.0f, 100.0f};
};

}  // namespace Scene
