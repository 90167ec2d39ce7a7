/** @file PolylineRenderObject.h Render objects that draw outlines and filled areas without effects, in the world or on the screen. */
#pragma once

#include "render/objects/Polyline.h"
#include "render/objects/RenderObject.h"

#include <string>
#include <vector>

/**
 * An outline and filled area in world space, drawn over the terrain in the plain pass. The
 * outline takes its points in pairs, one segment per pair, or as a closed loop; the fill is the caller's own
 * triangle list or a fan around the points' centre, coloured by the fill colour.
 *
 * Owns: its vertices. Nothing in the renderer changes the colours after construction; the
 * owner sets them and the next draw writes a changed outline colour into the vertices.
 */
class CPolyLineRenderObject : public CRenderObject {
public:
    static constexpr int32_t kRenderKind = 11;

    explicit CPolyLineRenderObject(CSceneManager* sceneManager, const std::vector<Vector3>* points = nullptr,
                                   const std::vector<Vector3>* triangles = nullptr);
    ~CPolyLineRenderObject() override;

    /// Replaces the outline points and the fill triangles (none: the fill is the fan).
    virtual void setPoints(const std::vector<Vector3>* points, const std::vector<Vector3>* triangles = nullptr);
    /// Opens the closed outline when its last vertex repeats the first point.
    void dropRepeatedEndPoint() { m_shape.dropRepeatedEndPoint(); }

    void Render_cam(CBaseCamera* camera) override;
    void Render(rend::SemanticEffect* effect) override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device* device) override;
    gfx::HRESULT InvalidateDeviceObjects() override;
    /// The enabled flag: outlines are cheap enough to skip the volume test.
    bool isInFrustum(CBaseCamera* camera) override;

    /// The colour goes into the vertices at the next draw.
    void setOutlineColour(gfx::D3DCOLOR colour);
    void setFillColour(gfx::D3DCOLOR colour) { m_shape.fillColour = colour; }
    void setFill(bool on) { m_shape.fill = on; }
    void setOutline(bool on) { m_shape.outline = on; }
    /// Whether the outline is hidden behind nearer geometry (depth test while drawing it).
    void setDepthTest(bool on) { m_shape.depthTest = on ? 1 : 0; }
    /// The world fill is drawn only with a texture name, or when it is plain.
    void setFillTexture(const std::string& name) { m_shape.fillTexture = name; }
    /// The world fill in the fill colour alone, with no texture name.
    void setPlainFill(bool on) { m_shape.plainFill = on; }
    /// The world outline as a closed line through the points in turn rather than one segment per pair.
    void setOutlineLoop(bool on) { m_shape.outlineLoop = on; }

    gfx::D3DCOLOR getOutlineColour() const { return m_shape.outlineColour; }
    gfx::D3DCOLOR getFillColour() const { return m_shape.fillColour; }
    const rend::PolyLineShape& shape() const { return m_shape; }
    /// What the last Render_cam drew, for the frame statistics.
    const rend::ImmediateDrawTally& lastDraws() const { return m_lastDraws; }

protected:
    /// Adds a draw's calls and primitives to the frame statistics.
    void countDraws(const rend::ImmediateDrawTally& tally);

    rend::PolyLineShape m_shape;
    rend::ImmediateDrawTally m_lastDraws;
};

/**
 * The same in screen space, in pixels: the outline is a closed line strip through the points,
 * drawn only while the object is enabled; it counts as in the frustum when the centre or a
 * point other than the last lies on the viewport.
 *
 * Owns: its screen vertices (the world vertex lists of the base stay empty).
 */
class CPolyLineScreenRenderObject : public CPolyLineRenderObject {
public:
    explicit CPolyLineScreenRenderObject(CSceneManager* sceneManager, const std::vector<Vector3>* points = nullptr,
                                         const std::vector<Vector3>* triangles = nullptr);
    ~CPolyLineScreenRenderObject() override;

    /// Points in pixels (z is not used).
    void setPoints(const std::vector<Vector3>* points, const std::vector<Vector3>* triangles = nullptr) override;
    void Render_cam(CBaseCamera* camera) override;
    bool isInFrustum(CBaseCamera* camera) override;

    const rend::ScreenPolyLine& screen() const { return m_screen; }

private:
    rend::ScreenPolyLine m_screen;
};
