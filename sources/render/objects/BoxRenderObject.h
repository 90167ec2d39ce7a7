/** @file BoxRenderObject.h A coloured box drawn through a lit effect: the simplest solid object a scene can show. */
#pragma once

#include <array>
#include <cstdint>

#include "core/maths/Vector.h"
#include "render/objects/RenderObject.h"

/**
 * An axis-aligned box (before its orientation) of given half extents around its position, in one
 * colour, drawn in the effect pass with the effect "SimpleLit" from 36 vertices held by the object.
 * A flat plate is a box of height 0. The bounding sphere follows the position, so the frustum
 * test works like any movable object's.
 *
 * Tools and test scenes build their views from these; the game's own objects come from meshes.
 */
class CBoxRenderObject : public CRenderObject {
public:
    static constexpr int32_t kKind = 100;  ///< outside the kinds the game's creators use
    static constexpr const char* kEffectName = "SimpleLit";

    /// Half extents that are negative or not finite are taken as 0 (ERROR logged).
    CBoxRenderObject(CSceneManager* sceneManager, const Vector3& halfExtents, uint32_t colour);
    ~CBoxRenderObject() override;

    void Render(rend::SemanticEffect* effect) override;
    /// There is no fixed-function look: drawn plainly, the box runs its own effect once.
    void Render_cam(CBaseCamera* camera) override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device* device) override;
    gfx::HRESULT InvalidateDeviceObjects() override;

    void setColour(uint32_t argb);
    uint32_t getColour() const { return m_colour; }
    const Vector3& getHalfExtents() const { return m_halfExtents; }

    struct Vertex {
        float x, y, z, nx, ny, nz;
    };
    const std::array<Vertex, 36>& vertices() const { return m_vertices; }

private:
    void buildVertices();

    Vector3 m_halfExtents;
    uint32_t m_colour;
    float m_colourVector[4];
    std::array<Vertex, 36> m_vertices{};
};
