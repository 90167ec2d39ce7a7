/** @file GroundRings.h Dotted circles and arrows on the ground around a unit or a strategic object. */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/attr/Attr.h"
#include "render/objects/RenderObject.h"
#include "world/decals/DecalManager.h"

/**
 * A set of textured quads lying flat at the object's position, drawn with the effect
 * "SLSimplesRender": the dots of a ring, or one arrow quad.
 *
 * Owns: its vertices and vertex buffer.
 */
class CSLRadiusRO : public CRenderObject {
public:
    static constexpr const char* kEffectName = "SLSimplesRender";

    explicit CSLRadiusRO(CSceneManager* scene);
    ~CSLRadiusRO() override;

    /// n dots of w x h on the circle of radius r, at the angles i x 360 / n.
    void setRing(int n, float r, float w, float h, const std::string& texture);
    /// One quad of w x h centred on the position, its length along -z (the arrow's point).
    void setQuad(float w, float h, const std::string& texture);
    float radius() const { return m_radius; }
    const DecalVertexList& vertices() const { return m_vertices; }

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override {}
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override;
    bool isInFrustum(CBaseCamera*) override { return true; }

protected:
    /// The quads drawn from now on, six vertices each (uploaded at the next draw); all of them are drawn.
    void replaceVertices(DecalVertexList vertices);
    /// Only `count` quads from quad `first` on are drawn (clamped to the quads there are).
    void setDrawnQuads(size_t first, size_t count);

private:
    void addQuad(const Vector3& centre, float w, float h, float angle);

    DecalVertexList m_vertices;
    float m_radius = 0;
    void* m_buffer = nullptr;
    void* m_declaration = nullptr;
    size_t m_bufferVertices = 0;
    size_t m_drawFirst = 0;
    size_t m_drawCount = size_t(-1);
    bool m_dirty = true;
};

/** What a ring or an arrow follows: a unit as the ground marks see it. */
class GroundMarkTarget {
public:
    virtual ~GroundMarkTarget() = default;
    virtual Vector3 position() const = 0;
    virtual bool isDead() const = 0;
};

/** One ring: the minimum and maximum forms, the current radius between them, and its dots. */
class SLUnitRadius {
public:
    virtual ~SLUnitRadius();

    void init(float minRadius, int minCount, float minW, float minH, float maxRadius, int maxCount, float maxW, float maxH,
              const std::string& texture, CSceneManager* scene);
    void setRadius(float radius);
    void setPosition(const Vector3& p);
    void setVisible(bool visible);
    bool isVisible() const;
    void releaseRenderObject();
    CSLRadiusRO* renderObject() const { return m_ro; }

    float MinRadius = 10, MinRadiusUW = 10, MinRadiusUH = 10;
    int MinRadiusUC = 10;
    float MaxRadius = 10, MaxRadiusUW = 10, MaxRadiusUH = 10;
    int MaxRadiusUC = 10;
    std::string texture;
    float currentRadius = 0;

private:
    CSLRadiusRO* m_ro = nullptr;  ///< in the scene's render list 5; the scene manager holds it, the ring deletes it
    bool m_visible = true;
};

/** An arrow on the ground from its owner towards a target unit, a point, or the nearest unit of a player. */
struct GroundArrow {
    ~GroundArrow();
    CSLRadiusRO* ro = nullptr;
    float offset = 0;
    GroundMarkTarget* targetObject = nullptr;
    Vector3 targetPoint = Vector3::ZERO;
    float arrivalDistance = 0;
    int targetPlayer = -1;
};

/**
 * The rings and arrows of one owner, all at the owner's position. The nearest unit of a player is
 * asked of `nearestUnit` (the unit manager's query); without it an arrow aimed at a player goes.
 *
 * Owns: its rings and arrows (and through them their render objects).
 */
class UnitRadiusSet {
public:
    using NearestUnit = std::function<GroundMarkTarget*(int player, const Vector3& from)>;

    explicit UnitRadiusSet(CSceneManager* scene = nullptr);
    ~UnitRadiusSet();

    void clear();
    int addRing(const std::string& name, float minRadius, int minCount, float minW, float minH, float maxRadius,
                int maxCount, float maxW, float maxH, const std::string& texture);
    int addRingFromRecord(const std::string& name, float initialRadius, const AttrHolder& record);
    SLUnitRadius* findRing(const std::string& name) const;
    int indexOfRing(const std::string& name) const;
    SLUnitRadius* getRing(int index) const;
    void removeRing(int index);
    void removeRing(const std::string& name) { removeRing(indexOfRing(name)); }
    void setPosition(const Vector3& p);
    /// Shows or hides every ring and arrow; asked again for the same state it does nothing (units ask each step).
    void setVisible(bool visible);
    GroundArrow* addArrow(const std::string& name, const std::string& texture, int width, int height);
    GroundArrow* findArrow(const std::string& name) const;
    void removeArrow(const std::string& name);
    void updateArrows();

    size_t ringCount() const { return m_rings.size(); }
    size_t arrowCount() const { return m_arrows.size(); }
    const Vector3& position() const { return m_position; }

    GroundMarkTarget* ownerUnit = nullptr;
    NearestUnit nearestUnit;

private:
    /// False when the arrow is to go.
    bool updateArrow(GroundArrow& arrow);

    CSceneManager* m_scene;
    std::vector<std::pair<std::string, std::unique_ptr<SLUnitRadius>>> m_rings;
    std::vector<std::pair<std::string, std::unique_ptr<GroundArrow>>> m_arrows;
    Vector3 m_position = Vector3::ZERO;
    int m_shown = -1;  ///< the state setVisible gave everything (−1: unknown, something was added since)
};
