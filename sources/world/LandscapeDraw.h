/** @file LandscapeDraw.h The render objects that draw the landscape's chunk meshes and their water quads. */
#pragma once

#include "render/objects/RenderObject.h"

class CLandscape;

/**
 * Draws every built chunk that the camera's frustum holds, one indexed draw of its pooled geometry
 * per chunk, with the effect "LandscapeSplat" (four atlas layers blended by the vertex weights). The
 * vertices are the packed LandVertex; the effect rebuilds x and z from the grid column and row.
 *
 * Owns nothing. Reads the landscape; the landscape removes it.
 */
class CLandscapeRO : public CRenderObject {
public:
    static constexpr int32_t kKind = 101;
    static constexpr int kList = 2;
    static constexpr const char* kEffectName = "LandscapeSplat";

    CLandscapeRO(CSceneManager* sceneManager, const CLandscape* landscape);
    ~CLandscapeRO() override;

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override {}
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }
    /// The chunks are culled one by one while drawing.
    bool isInFrustum(CBaseCamera*) override { return true; }
    /// Chunks drawn by the last Render.
    int drawnChunks() const { return m_drawn; }

private:
    const CLandscape* m_landscape;
    int m_drawn = 0;
};

/** Draws the water quads of the chunks with the effect "LandWater", after the opaque lists. */
class CLandWaterRO : public CRenderObject {
public:
    static constexpr int32_t kKind = 102;
    static constexpr int kList = 11;

    CLandWaterRO(CSceneManager* sceneManager, const CLandscape* landscape);
    ~CLandWaterRO() override;

    void Render(rend::SemanticEffect* effect) override;
    void Render_cam(CBaseCamera*) override {}
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }
    bool isInFrustum(CBaseCamera*) override { return true; }
    int drawnQuads() const { return m_drawn; }

private:
    const CLandscape* m_landscape;
    int m_drawn = 0;
};
