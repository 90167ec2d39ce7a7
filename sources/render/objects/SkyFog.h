/** @file SkyFog.h One drifting fog or cloud layer over the strategic map. */
#pragma once

#include <cstdint>
#include <string>

#include "render/objects/RenderObject.h"

class SkyFog;

/**
 * One "Layer" of the strategic map's "Layers", as the map reads it. The map keeps top and bottom
 * negated (world z); the sky fog takes them as they are stored. The map owns the record and the
 * SkyFog it made for it, and sets the back pointer through SkyFog::setLayer.
 */
struct FogLayerRecord {
    float left = 0, top = 0, right = 0, bottom = 0;  ///< top and bottom already negated
    float height = 0;
    float tilesVert = 1;       ///< "TilesVert"
    float tilesHorz = 1;       ///< "TilesHorz"
    std::string textureFog;    ///< "TextureFog"
    std::string textureMask;   ///< "TextureMask"
    float stepX = 0;           ///< "StepX": fog drift per drawn frame, in tiles
    float stepY = 0;           ///< "StepY"
    bool addAlpha = false;     ///< "AddAlpha": the mask's alpha is added instead of multiplied
    bool zTest = true;         ///< "ZTest"
    SkyFog* skyFog = nullptr;
};

/**
 * A horizontal rectangle at the layer's height, drawn plainly with two texture stages: the fog
 * picture tiled over it and drifting a step each drawn frame, times the vertex colour (white at
 * half alpha), then shaped by the mask picture stretched once over the rectangle (its alpha
 * multiplied in, or added with "AddAlpha"). Blended over the scene, depth-tested unless the
 * layer says "ZTest" false.
 *
 * The draw sets depth, depth bias, culling, both stages and blending for itself and puts the
 * defaults back afterwards, so objects drawn later never inherit them. The drift is kept within
 * one tile (texture addressing wraps, so this shows the same picture and keeps precision).
 *
 * Owns: handles on the two textures. The layer record is not owned. Nothing is drawn until a
 * layer with both pictures is set.
 */
class SkyFog : public CRenderObject {
public:
    static constexpr int32_t kKind = 10;
    static constexpr uint32_t kFVF = gfx::D3DFVF_XYZ | gfx::D3DFVF_DIFFUSE | gfx::D3DFVF_TEX2;  // 0x242
    static constexpr uint32_t kVertexColour = 0x7FFFFFFFu;

    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u0, v0;  ///< fog picture, tiled
        float u1, v1;  ///< mask picture, once over the layer
    };
    static_assert(sizeof(Vertex) == 32, "the XYZ | DIFFUSE | TEX2 vertex is 32 bytes");

    explicit SkyFog(CSceneManager* sceneManager);
    ~SkyFog() override;

    /// Builds the two triangles from the layer, takes its pictures and flags, and points the layer back here.
    void setLayer(FogLayerRecord* layer);

    /// Draws (and drifts) only with both pictures and a layer.
    void Render_cam(CBaseCamera* camera) override;
    void Render(rend::SemanticEffect*) override {}
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }

    const Vertex& getVertex(int i) const { return m_vertices[i]; }
    FogLayerRecord* getLayer() const { return m_layer; }
    TexturePtr getMaskTexture() const { return m_mask; }
    TexturePtr getFogTexture() const { return m_fog; }
    uint32_t getAlphaOperation() const { return m_alphaOperation; }
    uint32_t getDepthTest() const { return m_depthTest; }

private:
    void drift();

    Vertex m_vertices[6] = {};
    TexturePtr m_mask;
    TexturePtr m_fog;
    FogLayerRecord* m_layer = nullptr;
    uint32_t m_alphaOperation = gfx::D3DTOP_MODULATE;
    uint32_t m_depthTest = 1;
};
