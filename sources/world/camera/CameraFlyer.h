/** @file CameraFlyer.h Scripted camera flights along a path of points, for missions and the map editor. */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/attr/Attr.h"
#include "core/maths/HermiteSpline.h"
#include "core/memory/Singleton.h"
#include "render/camera/Camera.h"

/** One point of a path: its keys into the two splines (-1: the previous point's), its time and its script. */
struct PathPoint {
    int positionKey = -1;
    int directionKey = -1;
    float time = 1.0f;  ///< seconds from the previous point (point 0: from the last, when looping)
    std::string script;
};

/**
 * What the flyer needs of the level around it; every hook is optional. The tactical level fills
 * them (HUD, mouse, cursor, the camera's mode and user control, the editor test).
 */
struct CameraFlyerHost {
    std::function<bool()> isEditor;
    std::function<bool()> rightPanelShown;
    std::function<void(bool visible, bool second)> setInterfaceVisible;
    std::function<void(bool on)> setMouseInput;
    std::function<void(bool shown)> showCursor;
    std::function<int(CGameCamera*)> cameraMode;
    std::function<void(CGameCamera*, int mode)> setCameraMode;
    std::function<void(CGameCamera*, bool on)> setUserControl;
    std::function<CGameCamera*()> sceneCamera;
};

/**
 * Flies the game camera along the path: positions and looking directions interpolated on two
 * Hermite splines, each point reached after its time, its Lua script run on arrival. During a
 * flight the HUD, the cursor and mouse input are off; Escape (outside the editor) jumps to the end.
 *
 * Owns: the path. The camera belongs to the scene.
 */
class CameraFlyer : public OCC::Singleton<CameraFlyer> {
public:
    static constexpr float kLoopDuration = 1000000.0f;

    explicit CameraFlyer(CameraFlyerHost host = {});
    ~CameraFlyer() override;

    bool start(CGameCamera* camera = nullptr);
    /// False when the flight ended in this call.
    bool update(float dt);
    void stop();
    bool isActive(bool force) const;
    bool hasEnded() const { return totalDuration <= elapsed; }
    /// A key event (id 2500, scan code); marks it handled when it skipped the flight.
    void skip(int eventId, int scanCode, bool& handled);
    void load(const AttrHolder& path, bool withCamera);
    void save(AttrHolder& path) const;
    void clear();
    void addPoint(const Vector3& position, const Quaternion& orientation, float time);
    void addCameraPoint();
    bool removePoint(int index, bool mergeTime);
    bool getPoint(int index, Vector3* position, Quaternion* orientation, float* time, std::string* script) const;
    bool setPoint(int index, const Vector3* position, const Quaternion* orientation, const float* time,
                  const std::string* script);
    bool setPointFromCamera(int index);
    bool setScript(int index, const std::string& text);
    bool jumpToFirst(CGameCamera* camera = nullptr);
    bool jumpToLast(CGameCamera* camera = nullptr);
    void setSelected(int index) { selected = index; }

    const std::vector<PathPoint>& points() const { return m_points; }
    const HermiteSpline& positions() const { return m_positions; }
    const HermiteSpline& directions() const { return m_directions; }
    bool running() const { return m_running; }

    int targetIndex = 1;
    float segmentTime = 0;
    bool loop = false;
    bool paused = false;
    bool keepSpeed = false;
    int selected = -1;
    float totalDuration = 0;
    float elapsed = 0;

private:
    void begin();
    /// True at the end of the path.
    bool advance(float dt);
    void applyPose();
    void poseAt(int index, CGameCamera* camera) const;
    /// The key of a kind in effect for a point: its own or the nearest earlier one's; -1 for none.
    int keyInEffect(int index, bool position) const;
    Vector3 valueInEffect(int index, bool position) const;
    void runScript(const std::string& script) const;
    bool scriptsMayRun() const;
    bool inEditor() const { return m_host.isEditor && m_host.isEditor(); }
    CGameCamera* cameraOr(CGameCamera* camera) const;
    /// Gives a point its own key of a kind, inserted after the key in effect, shifting the later ones.
    int ownKey(int index, bool position);

    CameraFlyerHost m_host;
    std::vector<PathPoint> m_points;
    HermiteSpline m_positions;
    HermiteSpline m_directions;
    CGameCamera* m_camera = nullptr;
    bool m_running = false;
    bool m_inGame = false;
    bool m_beginPending = false;
    bool m_rightPanelWasShown = true;
    int m_savedMode = 0;
    bool m_skippable = true;
    bool m_resumeAfterLoad = false;
};

/// The camera orientation that looks along d without rolling.
Quaternion orientationLookingAlong(const Vector3& d);
