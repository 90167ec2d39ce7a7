/** @file CStrategicWater.h An animated water surface over a rectangle of the strategic map. */
#pragma once

#include "render/objects/RenderObject.h"
#include "world/ambience/WeatherManager.h"

#include <cstdint>

/**
 * Two triangles at height 9 over the rectangle of two corners, showing the frames "water01.dds" ..
 * "water23.dds" one after the other, backwards, a frame every 4th draw, each repeated ten times
 * across the rectangle, doubled, and shaded by "Trial_2.dds" stretched once over it; blended over
 * the ground, depth-tested.
 *
 * Owns: its animation and a handle on the shading texture.
 */
class CStrategicWater : public CRenderObject {
public:
    static constexpr int32_t kKind = 10;
    static constexpr int kFrames = 23;
    static constexpr float kHeight = 9.0f;
    static constexpr const char* kShadeTexture = "Trial_2.dds";

    struct Vertex {
        float x, y, z;
        uint32_t colour;
        float u0, v0;  ///< the water frame, ten times across
        float u1, v1;  ///< the shade, once
    };

    explicit CStrategicWater(CSceneManager* scene);
    ~CStrategicWater() override;

    /**
     * Stores the corners, takes the frames there are and the shading texture, and starts the
     * animation at the last frame. True when the shading texture was found (the water is drawn
     * plain without it).
     */
    bool init(const Vector3& first, const Vector3& second);

    void Render_cam(CBaseCamera* camera) override;
    void Render(rend::SemanticEffect*) override {}
    gfx::HRESULT RestoreDeviceObjects(gfx::Device*) override { return 0; }
    gfx::HRESULT InvalidateDeviceObjects() override { return 0; }
    bool isInFrustum(CBaseCamera*) override { return isVisible(); }

    CAnimatedTexture& getAnimation() { return m_animation; }
    const Vertex& getVertex(int i) const { return m_vertices[i]; }
    int getDrawCounter() const { return m_draws; }
    /// The per-draw counting without a device: the frame shown next and the counter advanced.
    TexturePtr advance();

private:
    Vector3 m_first{0, 0, 0}, m_second{0, 0, 0};
    TexturePtr m_shade;
    CAnimatedTexture m_animation;
    Vertex m_vertices[6] = {};
    int m_draws = 0;
};
