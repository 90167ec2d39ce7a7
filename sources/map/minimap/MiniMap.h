/** @file MiniMap.h The small picture of the whole map with icons and the main camera's outline. */
#pragma once

#include "core/maths/Vector.h"
#include "map/minimap/BaseMap.h"
#include "render/device/Texture.h"
#include "render/objects/RenderObject.h"

#include <cstdint>
#include <string>
#include <vector>

class CPolyLineScreenRenderObject;
class CSceneManager;

/**
 * The mini-map render object both levels share: converts between world points, picture points and
 * screen pixels, keeps five layers of screen-space icon quads cut from one atlas and drawn in one
 * call (layer 4 over layer 0), and keeps the outline of what the scene's camera sees. The derived
 * mini-maps draw the picture itself and fill the layers.
 *
 * Owns: its icon vertices and their buffer, the camera outline (through the scene manager), the
 * picture and icon texture handles. Borrows: the map (its world extent).
 */
class CBaseMiniMap : public CRenderObject {
public:
    /// A pre-transformed screen vertex (x, y, z, rhw, u, v).
    struct ScreenVertex {
        float x, y, z, rhw, u, v;
    };
    static constexpr uint32_t kFvf = 0x104;
    static constexpr int kLayers = 5;

    CBaseMiniMap(CSceneManager* scene, CBaseMap* map);
    ~CBaseMiniMap() override;

    virtual void refreshIcons() {}
    /// Picture point → world point (y stays that of the invalid point).
    virtual Vector3 GetMapPointByCursorOnMiniMap(float x, float y) const;
    virtual Vector3 worldToPicture(const Vector3& world) const;
    /// World point → screen pixel, clamped to the picture and moved by the placement; in place.
    virtual void worldToScreen(Vector3& point) const;

    void show();
    void hide();
    bool setPicture(const std::string& textureName);
    void setPlacement(const Vector3& placement);
    void setScreenOrigin(const Vector3& origin) { m_screenOrigin = origin; }
    void setPictureSize(int width, int height);
    /// Adds one icon of a material's texture rectangle; false when refused.
    bool addMarker(const Vector3& point, float width, float height, const std::string& material, int layer, bool centred);
    void clearMarkers(int layer);
    /// Whether a point relative to the mini-map's top-left corner (pixels) lies on it, its edges included.
    bool isCursorOnMiniMap(float x, float y) const;

    void Render_cam(CBaseCamera* camera) override;
    void Render(rend::SemanticEffect*) override { Render_cam(nullptr); }
    void update() override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device* device) override;
    gfx::HRESULT InvalidateDeviceObjects() override;

    const std::vector<ScreenVertex>& getLayer(int layer) const { return m_layers[layer]; }
    size_t getVertexCount() const;
    bool hasBuffer() const { return m_bufferLive; }
    bool isDirty() const { return m_dirty; }
    const std::string& getIconTextureName() const { return m_iconTextureName; }
    CPolyLineScreenRenderObject* getOutline() const { return m_outline; }
    const std::vector<Vector3>& getOutlinePoints() const { return m_outlinePoints; }
    int getDrawCalls() const { return m_drawCalls; }

    /// Recomputes the camera outline for the scene's current camera.
    void updateOutline();

protected:
    bool updateBuffer();

    std::vector<ScreenVertex> m_layers[kLayers];
    std::vector<ScreenVertex> m_buffer;  ///< the vertex buffer's contents, all layers back to back
    bool m_bufferLive = false;
    size_t m_capacity = 600;
    Vector3 m_screenOrigin{0, 0, 0};
    Vector3 m_placement{0, 0, 0};
    CBaseMap* m_map;
    bool m_dirty = true;
    CPolyLineScreenRenderObject* m_outline = nullptr;
    std::vector<Vector3> m_outlinePoints;
    int m_pictureWidth = 256;
    int m_pictureHeight = 256;
    TexturePtr m_picture;
    TexturePtr m_icons;
    std::string m_iconTextureName;
    int m_drawCalls = 0;
};
