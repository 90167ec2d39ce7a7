/** @file SimpleRenderObject.h One textured rectangle lying flat in the scene: unit rings, range circles, the editor's brush. */
#pragma once

#include <cstdint>
#include <string>

#include "core/maths/Vector.h"
#include "render/objects/RenderObject.h"

/**
 * A textured quad in the horizontal plane, width along x and depth along z around the object's
 * position (turned by its orientation), or four corners the owner gives. It draws itself either
 * plainly through the camera's matrices (Render_cam) or inside the pass of the effect it was
 * given (Render).
 *
 * The corners are computed by the frustum test, so both draws show the corners of the frame's
 * visibility pass; a negative width or depth hides the object (every frustum test fails).
 *
 * Owns: a counted handle on its texture. The four vertices drawn are one array shared by every
 * simple object and rewritten for each draw, so drawing allocates nothing.
 */
class CSimpleRenderObject : public CRenderObject {
public:
    static constexpr int32_t kKind = 1;
    static constexpr uint32_t kFVF = gfx::D3DFVF_XYZ | gfx::D3DFVF_TEX1;  // 0x102

    /// Position and one texture-coordinate pair: 20 bytes.
    struct Vertex {
        float x, y, z;
        float u, v;
    };
    static_assert(sizeof(Vertex) == 20, "the XYZ | TEX1 vertex is 20 bytes");

    CSimpleRenderObject(CSceneManager* sceneManager, const std::string& textureName, int32_t width, int32_t depth);
    ~CSimpleRenderObject() override;

    /// Stores the name and holds the texture container's handle for it in place of the previous one.
    void setTexture(const std::string& name);
    /// The same as setTexture; the format and level count are not used.
    void setTextureDesc(const std::string& name, uint32_t format, uint32_t levels) override;
    /**
     * Recomputes the corners: the explicit ones when they are in use, else the rectangle around
     * the position, turned by the orientation when `rotated` is set.
     */
    virtual void updateGeometry(bool rotated);
    /// The shared vertex array filled with this object's corners (the explicit ones when in use).
    const Vertex* getVertices() const;

    /// False without a camera or with a negative size; else the corners are recomputed (turned) and one must be inside the view.
    bool isInFrustum(CBaseCamera* camera) override;
    void Render_cam(CBaseCamera* camera) override;
    void Render(rend::SemanticEffect* effect) override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }

    int32_t getWidth() const { return m_width; }
    int32_t getDepth() const { return m_depth; }
    void setSize(int32_t width, int32_t depth)
    {
        m_width = width;
        m_depth = depth;
    }
    /// Corners in the order (−x, +z), (+x, +z), (−x, −z), (+x, −z).
    const Vector3& getCorner(int i) const { return m_corners[i]; }
    /// Corners that replace the computed ones while useExplicitCorners is set.
    Vector3 explicitCorners[4];
    bool useExplicitCorners = false;

private:
    bool drawVertices();

    int32_t m_width;
    int32_t m_depth;
    Vector3 m_corners[4];
};
