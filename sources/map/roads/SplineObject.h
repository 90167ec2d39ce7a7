/** @file SplineObject.h Roads: splines laid on the ground and drawn as chains of terrain decals; road types. */
#pragma once

#include "core/maths/HermiteSpline.h"
#include "core/maths/Vector.h"
#include "render/objects/RenderObject.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

class AttrHolder;
class CDecalManager;
class CPolyLineRenderObject;
class CSceneManager;
class TiXmlElement;

/** The look of a road the editor draws: one entry of the road-types file. */
struct RoadType {
    int32_t id = -1;
    std::string name;
    std::string texture;
    float width = 64.0f;
    int32_t alphaRadius = 2;
    float sizeOfTexture = 256.0f;
    int32_t numOfTextureTiles = 1;
    int32_t numOfTiles = 1;
};

/**
 * The road types by id, read once from "Data\Misc\Splines\SplineObjects.xml"; an absent id gives
 * the default record. One process-wide instance.
 */
class RoadTypeLibrary {
public:
    static constexpr const char* kFileName = "Data\\Misc\\Splines\\SplineObjects.xml";
    static RoadTypeLibrary& instance();

    /// Reads the types of a file; false (one ERROR) when it cannot be loaded.
    bool load(const std::string& fileName = kFileName);
    /// Reads the types of an attribute tree's children, in name order.
    void load(const AttrHolder& root);
    /// Fills a type from one entry; false when its id stays −1.
    static bool readRoadType(const AttrHolder& entry, const std::string& name, RoadType& out);
    const RoadType& getRoadType(int32_t id) const;
    int getCount() const { return int(m_types.size()); }
    const std::map<int32_t, RoadType>& types() const { return m_types; }
    void clear() { m_types.clear(); }

private:
    std::map<int32_t, RoadType> m_types;
    RoadType m_default;
};

/**
 * One road: a Hermite curve through control points on the ground (local to its position), sampled
 * every texture-tile step into a centre line with side vectors, and drawn as one terrain decal per
 * quad between two samples. Adding a point or previewing rebuilds only the last segments.
 *
 * Owns: its control line (through the scene manager). Its decals belong to the decal manager,
 * which the spline asks to remove them (clearGeometry) before it goes.
 */
class CSplineObject : public CNamedObject {
public:
    struct Sample {
        Vector3 pos{0, 0, 0};
        float halfWidth = 0.0f;
        float distance = 0.0f;
        Vector3 side{1, 0, 0};
    };
    /// A sample step below this, or more samples than kMaxSamplesPerSegment on a segment, builds nothing.
    static constexpr int kMaxSamplesPerSegment = 100000;

    CSplineObject();
    ~CSplineObject() override;

    virtual void rebuild();
    virtual uint16_t addPoint(const Vector3& worldPoint);
    virtual void save(TiXmlElement* element) const;
    /// Reads a spline element; false (and a WARNING naming the map and the spline) when its points are unusable.
    virtual bool load(const TiXmlElement* element, const std::string& mapName = std::string());

    uint16_t getNumPoints() const { return m_points.getNumPoints(); }
    Vector3 getPoint(uint16_t i) const { return m_points.getPoint(i); }
    bool removePointsNear(const Vector3& worldPoint, float radius);
    void update();
    void setPreview(bool on);
    void setPreviewPoint(const Vector3& local) { m_previewPoint = local; }
    void clearGeometry();
    int32_t findSampleNear(const Vector3& worldPoint, float radius) const;
    void showControlLine(bool on);

    void setDecalManager(CDecalManager* decals) { m_decals = decals; }
    void setPosition(const Vector3& p) { m_position = Vector3(p.x, 0.0f, p.z); }
    const Vector3& getPosition() const { return m_position; }
    void setState(int state) { m_state = state; }
    int getState() const { return m_state; }
    bool isPreview() const { return m_preview; }
    const std::vector<Sample>& getSamples() const { return m_samples; }
    const std::vector<int32_t>& getDecals() const { return m_decalIds; }
    /// The alphas (near edge, far edge) the fade gives quad j of a road of n samples.
    static void fadeAlphas(int j, int n, int alphaRadius, int& a0, int& a1, int& previousEnd);

    float width = 64.0f;
    float sizeOfTexture = 256.0f;
    int32_t numOfTiles = 1;
    int32_t numOfTextureTiles = 1;
    int32_t alphaRadius = 2;
    std::string texture = "Data\\Misc\\Road.tga";

private:
    int32_t makeDecal(const Vector3 (&c)[4], float u0, float u1, const uint32_t (&colour)[4]);
    void appendSample(const Vector3& pos);
    void computeSides(size_t from);

    CDecalManager* m_decals = nullptr;
    CPolyLineRenderObject* m_controlLine = nullptr;
    CSceneManager* m_lineScene = nullptr;
    Vector3 m_position{0, 0, 0};
    int m_state = 1;
    std::vector<Sample> m_samples;
    std::vector<int32_t> m_decalIds;
    HermiteSpline m_points;
    std::vector<int32_t> m_lastSample;
    std::vector<float> m_carried;
    bool m_preview = false;
    Vector3 m_previewPoint{0, 0, 0};
};

/**
 * The roads of the tactical map: made by the editor's spline tool or read from the map's
 * "SplineManager" element, saved back there, updated every frame.
 * Owns: its splines.
 */
class CSplineObjectManager {
public:
    CSplineObjectManager(CSceneManager* scene, CDecalManager* decals);
    virtual ~CSplineObjectManager();
    CSplineObjectManager(const CSplineObjectManager&) = delete;
    CSplineObjectManager& operator=(const CSplineObjectManager&) = delete;

    CSplineObject* createSpline(const Vector3& worldPoint);
    int32_t addSpline(CSplineObject* spline);
    CSplineObject* addPointOrCreate(const Vector3& worldPoint);
    void finishCreating();
    void updatePreview(const Vector3& worldPoint);
    int32_t removePointsNear(const Vector3& worldPoint, float radius, bool wholeSplines);
    void removeShortSplines();
    bool deleteSpline(CSplineObject* spline);
    void deleteAll();
    void rebuildAll();
    void update();
    virtual void save(TiXmlElement* element);
    /// Reads the roads of a map's element; `mapName` names the map in messages.
    virtual void load(const TiXmlElement* element, const std::string& mapName = std::string());
    void showControlLines(bool on);

    const std::list<CSplineObject*>& getSplines() const { return m_splines; }
    bool isCreating() const { return m_creating; }
    void setCurrentRoadType(int32_t id) { m_roadType = id; }

private:
    CSceneManager* m_scene;
    CDecalManager* m_decals;
    std::list<CSplineObject*> m_splines;
    bool m_creating = false;
    int32_t m_roadType = 0;
};
