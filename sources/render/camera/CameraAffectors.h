/** @file CameraAffectors.h Short-lived behaviours that move a game camera once per game step. */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/maths/HermiteSpline.h"
#include "core/maths/Vector.h"

class CGameCamera;

/** What a caller hands to CameraAffector::init; each kind reads the fields it needs. */
struct CameraAffectorParams {
    Vector3 position{0.0f, 0.0f, 0.0f};  ///< shakers: where the shake comes from; orbit: the centre
    float strength = 0.0f;               ///< shakers: strength; spline flight: path speed
    float duration = 0.0f;               ///< shakers: seconds; spline flight: time to live
    bool stopAtEnd = false;              ///< spline flight: end when the path end is reached
    std::vector<Vector3> eyePoints;      ///< spline flight: eye path
    std::vector<Vector3> targetPoints;   ///< spline flight: look-at path
};

/**
 * One behaviour acting on a camera. The manager creates it with its defaults; the caller
 * then loads it from a camera-path file or initialises it from parameters.
 */
class CameraAffector {
public:
    virtual ~CameraAffector() = default;
    /// Reads its settings from a camera-path file; the base reads nothing.
    virtual bool load(const std::string& fileName, CGameCamera& camera) { return false; }
    /// One game step; false once the affector has finished.
    virtual bool update(float stepTime, CGameCamera& camera) = 0;
    virtual void init(const CameraAffectorParams& params) = 0;
};

/**
 * The affectors of one camera, run in creation order, each on the camera as the previous one
 * left it. Kinds are created by registered name.
 *
 * Owns: the affectors (an affector that finishes is deleted in the same pass) and the creators.
 */
class CameraAffectorManager {
public:
    static constexpr size_t MAX_AFFECTORS = 5;
    using Creator = std::unique_ptr<CameraAffector> (*)();

    CameraAffectorManager() = default;
    CameraAffectorManager(const CameraAffectorManager&) = delete;
    CameraAffectorManager& operator=(const CameraAffectorManager&) = delete;
    virtual ~CameraAffectorManager();

    /// False (and the first creator kept) when the name is taken.
    bool registerFactory(const std::string& name, Creator creator);
    /// Null when five affectors live, the kind is unknown or the creator fails; not loaded or initialised.
    CameraAffector* createAffector(const std::string& name);
    bool removeAffector(CameraAffector* affector);
    void clearAffectors();
    void update(float stepTime, CGameCamera& camera);

    size_t getAffectorCount() const { return m_affectors.size(); }

protected:
    /// "CameraShaker", "CameraSpline", "CameraSplineShaker", "CameraRotate", in that order.
    void registerStandardAffectors();

private:
    std::vector<std::unique_ptr<CameraAffector>> m_affectors;
    std::map<std::string, Creator> m_factories;
};

/** Jitters the eye sideways, fading out over its duration; the jitter is never taken back. */
class CameraShaker : public CameraAffector {
public:
    bool update(float stepTime, CGameCamera& camera) override;
    void init(const CameraAffectorParams& params) override;

    Vector3 position{0.0f, 0.0f, 0.0f};
    float duration = 2.0f;
    float strength = 10.0f;
    bool attenuationPending = true;  ///< the first update scales strength by the distance
    float elapsed = 0.0f;
};

/** Flies the camera along an eye path while it looks along a target path. */
class CameraSpline : public CameraAffector {
public:
    bool load(const std::string& fileName, CGameCamera& camera) override;
    bool update(float stepTime, CGameCamera& camera) override;
    void init(const CameraAffectorParams& params) override;

    HermiteSpline targetSpline;
    HermiteSpline eyeSpline;
    float speed = 0.1f;
    float t = 0.0f;
    float timeToLive = 3.4028235e38f;  ///< negative: endless (loops or bounces)
    float elapsed = 0.0f;
    bool loop = false;
    bool stopAtEnd = false;
};

/** Shakes the eye along a small random path whose amplitude decays to nothing. */
class CameraSplineShaker : public CameraAffector {
public:
    bool update(float stepTime, CGameCamera& camera) override;
    /// The path rate is the duration's reciprocal; a shake without a positive duration ends on its first update.
    void init(const CameraAffectorParams& params) override;

    HermiteSpline shakeSpline;
    float t = 0.0f;
    float rate = 2.0f;
    Vector3 offset{0.0f, 0.0f, 0.0f};
    Vector3 previousOffset{0.0f, 0.0f, 0.0f};
    float duration = 3.4028235e38f;
    Vector3 source{0.0f, 0.0f, 0.0f};
    float strength = 10.0f;
    bool attenuationPending = true;
};

/** Orbits the camera about a centre at its current distance, turning about the vertical. */
class CameraRotate : public CameraAffector {
public:
    bool load(const std::string& fileName, CGameCamera& camera) override;
    bool update(float stepTime, CGameCamera& camera) override;
    void init(const CameraAffectorParams& params) override;

    float elapsed = 0.0f;
    float timeToLive = -1.0f;  ///< negative: endless
    float speed = 0.1f;        ///< radians per second
    Vector3 centre{0.0f, 0.0f, 0.0f};
};
