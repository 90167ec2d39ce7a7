/** @file SLMapView.h What the player sees of the strategic map: the ground in its owners' colours, the zone borders, debug routes. */
#pragma once

#include "StrategicLevel/map/routes/SLFastPathFinder.h"
#include "StrategicLevel/map/zones/SLZoneBorders.h"
#include "render/objects/RenderObject.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CSceneManager;
class CStrategicMap;
class CPolyLineRenderObject;

/**
 * The strategic ground: one vertex per corner of the height map's cells, lifted to the height
 * there, coloured by what lies there (GroundColour: the sea by its depth, the land by its height,
 * slope and shore), washed lightly with the colour of the nation that owns its zone, or, in
 * relations mode, strongly with the local player's relation to that owner), drawn with the effect "SLMapRender" and lit by the strategic sun.
 *
 * Owns: its vertices and indices. The scene that lists it owns the object.
 */
class SLGroundRenderObject : public CRenderObject {
public:
    static constexpr int32_t kKind = 120;
    static constexpr const char* kEffectName = "SLMapRender";
    /// The scene list it is drawn from (with the landscape's).
    static constexpr int kList = 2;

    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
        uint32_t colour;  ///< ARGB
    };

    SLGroundRenderObject(CSceneManager* scene, const CStrategicMap& map, const std::map<std::string, uint32_t>& nationColours);
    ~SLGroundRenderObject() override;

    /// Rebuilds the colours from the zones' present owners (a capture, a change of mode).
    void refreshColours();
    void setShowRelations(bool on);
    bool showsRelations() const { return m_relations; }

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera* camera) override;
    bool isInFrustum(CBaseCamera*) override { return isVisible(); }
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }

    const std::vector<Vertex>& vertices() const { return m_vertices; }
    const std::vector<uint16_t>& indices() const { return m_indices; }

private:
    const CStrategicMap& m_map;
    std::map<std::string, uint32_t> m_nationColours;
    bool m_relations = false;
    int m_side = 0;  ///< vertices a side
    std::vector<Vertex> m_vertices;
    std::vector<uint16_t> m_indices;
};

/**
 * A zone border as a line over the ground: the border's look ("Border" + nation key + ".dds", or
 * "…_Single.dds" between two zones of one owner) picks its colour from the nations' colours, the
 * enemy highlight brightens it.
 *
 * Owns nothing: the scene owns the line, and this object takes it out of the scene when it goes.
 */
class SLBorderLine : public SLBorderObject {
public:
    SLBorderLine(CSceneManager* scene, const std::vector<Vector3>& segments, const std::map<std::string, uint32_t>* looks);
    ~SLBorderLine() override;
    void setTexture(const std::string& name, int stage, int levels) override;
    void setVisible(bool visible) override;
    void setRenderEffect(const std::string& effect) override;

    const std::string& getLook() const { return m_look; }
    bool isShown() const { return m_shown; }

private:
    void applyColour();

    CSceneManager* m_scene;
    CPolyLineRenderObject* m_line = nullptr;  ///< owned by the scene
    const std::map<std::string, uint32_t>* m_looks;
    std::string m_look;
    bool m_highlight = false;
    bool m_shown = false;
};

/** Draws the route graph's debug routes as lines over the ground. */
class SLRouteLines : public SLFastPathFinder::RouteDrawer {
public:
    explicit SLRouteLines(CSceneManager* scene) : m_scene(scene) {}
    ~SLRouteLines() override { hideAll(); }
    void show(const Vector3& start, const std::vector<Vector3>& route, const std::string& texture) override;
    void hideAll() override;
    size_t shownCount() const { return m_lines.size(); }

private:
    CSceneManager* m_scene;
    std::vector<CPolyLineRenderObject*> m_lines;  ///< owned by the scene
};

/// What the ground's colour at a corner of the height map depends on.
struct GroundLook {
    float height;   ///< the mean of the cells around it; below 0 under water
    bool wet;       ///< a cell around it lies under water: the shore
    Vector3 normal; ///< the ground's up direction there (x east, z north)
    float x, z;     ///< where it lies, for the patches of meadow and forest floor
};
/**
 * The ground's own colour (ARGB): the sea light over the shelf and dark in the deep; sand on the low
 * shore; meadow and forest floor in patches, heath, rock and snow with the height; rock on steep
 * slopes; the slopes turned from a north-west light shaded.
 */
uint32_t GroundColour(const GroundLook& look);

/// The looks of the borders: "Border<key>.dds" and "Border<key>_Single.dds" for each nation's colour.
std::map<std::string, uint32_t> BorderLooks(const std::map<std::string, uint32_t>& nationColours);
