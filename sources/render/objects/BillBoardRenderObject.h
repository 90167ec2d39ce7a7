/** @file BillBoardRenderObject.h Flat quads that always face the camera: markers, icons and their labels. */
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/maths/Vector.h"
#include "render/objects/RenderObject.h"

/**
 * A quad at a world position that faces the camera. The four world corners are rebuilt from
 * the camera at every frustum test and draw; the object counts as visible when at least one
 * corner lies inside the view. An optional text label is drawn beside it by the concrete kind.
 */
class CBillBoardRenderObject : public CRenderObject {
public:
    static constexpr int32_t kKind = 5;
    enum Corner { TOP_LEFT = 0, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT };

    explicit CBillBoardRenderObject(CSceneManager* sceneManager);
    ~CBillBoardRenderObject() override;

    /// Rebuilds the corners (and the right vector) for the camera; false when there is nothing to show.
    virtual bool updateGeometry(const CBaseCamera* camera) = 0;

    /// False without a camera or when updateGeometry refuses; else whether a corner is inside the frustum.
    bool isInFrustum(CBaseCamera* camera) override;
    void Render(rend::SemanticEffect* effect) override;

    const Vector3& getCorner(int corner) const { return m_corners[corner]; }
    const Vector3& getRight() const { return m_right; }

    std::wstring labelText;       ///< drawn beside the quad when set with a font
    uint32_t labelColour = 0;     ///< ARGB
    std::string labelFont;        ///< GUI font name of the label

protected:
    Vector3 m_corners[4];
    Vector3 m_right{0.0f, 0.0f, 0.0f};
};

/**
 * A textured, alpha-blended camera-facing sprite of a fixed size in world units, drawn in the
 * plain pass from four vertices in memory, with its label as 3-D text running along the
 * sprite's right vector. A sprite of zero width or height is reported once and never shown.
 *
 * Text drawing lives with the fonts: they install a LabelDrawer; without one, labels are not drawn.
 */
class CSpriteBillBoardRenderObject : public CBillBoardRenderObject {
public:
    /// Draws text at a position along right and down in a colour; false when the font does not exist.
    using LabelDrawer = std::function<bool(const std::string& font, const std::wstring& text, const Vector3& position,
                                           const Vector3& right, const Vector3& down, uint32_t colour)>;

    CSpriteBillBoardRenderObject(CSceneManager* sceneManager, const std::string& textureName, uint16_t width,
                                 uint16_t height);
    /// Tells the indicators, so a marker whose sprite the scene deleted does not keep it.
    ~CSpriteBillBoardRenderObject() override;

    bool updateGeometry(const CBaseCamera* camera) override;
    void Render_cam(CBaseCamera* camera) override;
    gfx::HRESULT RestoreDeviceObjects(gfx::Device* device) override;
    gfx::HRESULT InvalidateDeviceObjects() override;

    uint16_t getWidth() const { return m_width; }
    uint16_t getHeight() const { return m_height; }
    /// True once the sprite's texture was found.
    bool isReady() const { return m_ready; }
    /// Whether the label is drawn at all (on by default).
    void setLabelShown(bool shown) { m_labelShown = shown; }
    bool isLabelShown() const { return m_labelShown; }

    static void setLabelDrawer(LabelDrawer drawer);

private:
    bool hasArea() const { return m_width > 0 && m_height > 0; }
    TexturePtr findTexture();

    uint16_t m_width;
    uint16_t m_height;
    bool m_ready = false;
    bool m_labelShown = true;
};
