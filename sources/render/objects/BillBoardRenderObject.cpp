/** @file BillBoardRenderObject.cpp Camera-facing quads: corners, culling by corners, and the sprite's drawing. */

#include "render/objects/BillBoardRenderObject.h"

#include "core/diag/LogStream.h"
#include "core/diag/Profiler.h"
#include "render/camera/Camera.h"
#include "render/draw/ImmediateDevice.h"
#include "render/objects/IndicatorManager.h"
#include "render/objects/Polyline.h"
#include "render/scene/SceneManager.h"
#include "render/device/Texture.h"

namespace {

// Turns a world position and a size into a quad facing the camera, tests it against the view and
// draws it with an optional label. Both isInFrustum and Render_cam call updateGeometry first, so
// the shared corners belong to the camera used last. The texture is looked up by name at each
// draw, and label text goes through one drawer shared by all sprites.
CSpriteBillBoardRenderObject::LabelDrawer& labelDrawer()
{
    // A local static is built on first use, so a drawer can be installed at any point of start-up.
    static CSpriteBillBoardRenderObject::LabelDrawer drawer;
    return drawer;
}

}  // namespace

// ---- CBillBoardRenderObject ----

CBillBoardRenderObject::CBillBoardRenderObject(CSceneManager* sceneManager) : CRenderObject(kKind, sceneManager) {}

CBillBoardRenderObject::~CBillBoardRenderObject() = default;

bool CBillBoardRenderObject::isInFrustum(CBaseCamera* camera)
{
    if (!camera || !updateGeometry(camera)) return false;
    const Frustum& frustum = camera->getFrustum();
    for (const Vector3& corner : m_corners)
        if (frustum.isPointInside(corner)) return true;
    return false;
}

// Empty because the sprite draws in Render_cam, outside the effect pass.
void CBillBoardRenderObject::Render(rend::SemanticEffect*) {}

// ---- CSpriteBillBoardRenderObject ----

CSpriteBillBoardRenderObject::CSpriteBillBoardRenderObject(CSceneManager* sceneManager, const std::string& textureName,
                                                           uint16_t width, uint16_t height)
    : CBillBoardRenderObject(sceneManager), m_width(width), m_height(height)
{
    // The error is logged once here; afterwards updateGeometry returns false for such a sprite,
    // which stops both the frustum test and the draw.
    if (!hasArea()) {
        std::ostream& log = OCC::LogStream::beginEntry("ERROR");
        log << "CSpriteBillBoardRenderObject: \"" << textureName << "\" has size " << width << " x " << height
            << "; a sprite needs both above 0 and is not shown";
        OCC::LogStream::endl(log);
    }
    setTextureName(textureName, gfx::D3DFMT_A8R8G8B8, 1);
    // The name must be set before this first lookup, which can already mark the sprite ready.
    findTexture();
}

CSpriteBillBoardRenderObject::~CSpriteBillBoardRenderObject()
{
    if (CIndicatorManager* indicators = CIndicatorManager::getInstance()) indicators->forgetSprite(this);
}

void CSpriteBillBoardRenderObject::setLabelDrawer(LabelDrawer drawer) { labelDrawer() = std::move(drawer); }

TexturePtr CSpriteBillBoardRenderObject::findTexture()
{
    CTextureContainer* textures = CTextureContainer::getInstance();
    TexturePtr texture = textures ? textures->GetTexture(getTextureName()) : TexturePtr();
    // Once set, the flag stays set, even if a later lookup finds nothing.
    m_ready = m_ready || bool(texture);
    return texture;
}

bool CSpriteBillBoardRenderObject::updateGeometry(const CBaseCamera* camera)
{
    if (!camera || !hasArea()) return false;
    m_right = camera->getUp().crossProduct(camera->getDirection());
    // When up and direction are nearly parallel their cross product is close to zero, and
    // normalising it would divide by almost nothing.
    if (m_right.length() > 1e-6f) m_right.normalize();
    const Matrix4& view = camera->getViewMatrix();
    // With row vectors the first two columns of the view matrix are the camera's right and up axes
    // in world space. The corners use these, while m_right serves the label.
    const Vector3 r(view.m[0][0], view.m[1][0], view.m[2][0]);
    const Vector3 u(view.m[0][1], view.m[1][1], view.m[2][1]);
    const Vector3& p = m_position;
    const float hw = m_width * 0.5f, hh = m_height * 0.5f;
    // For a 4 x 2 sprite at the origin with r = (1, 0, 0) and u = (0, 1, 0), the top left corner
    // is (-2, 1, 0) and the bottom right one (2, -1, 0).
    m_corners[TOP_LEFT] = p - r * hw + u * hh;
    m_corners[TOP_RIGHT] = p + r * hw + u * hh;
    m_corners[BOTTOM_LEFT] = p - r * hw - u * hh;
    m_corners[BOTTOM_RIGHT] = p + r * hw - u * hh;
    return true;
}

void CSpriteBillBoardRenderObject::Render_cam(CBaseCamera* camera)
{
    PROFILE_SCOPE("CSpriteBillBoardRenderObject::Render");
    if (!camera || !updateGeometry(camera)) return;
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!device) return;

    rend::PolyVertex quad[4];
    // Same order as the Corner enum, which also suits a triangle strip: corners 0, 1, 2 and then
    // 1, 2, 3 cover the quad.
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        quad[i].x = m_corners[i].x;
        quad[i].y = m_corners[i].y;
        quad[i].z = m_corners[i].z;
        quad[i].colour = 0xFFFFFFFFu;
        quad[i].u = uv[i][0];
        quad[i].v = uv[i][1];
    }
    const uint32_t previousFVF = device->getFVF();
    device->setFVF(rend::kPolyVertexFVF);
    device->setRenderState(gfx::D3DRS_ALPHABLENDENABLE, 1);

    // A missing texture skips the quad but not the state changes below or the label.
    if (TexturePtr texture = findTexture()) {
        device->setTexture(0, texture);
        if (device->drawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0])) {
            ++CSceneManager::immediateDrawCalls();
            if (m_sceneManager) m_sceneManager->addPrimitives(2);
        }
    }

    device->setRenderState(gfx::D3DRS_ALPHABLENDENABLE, 0);
    device->setFVF(previousFVF);

    // The drawer is tested as well because calling an empty std::function throws.
    if (m_labelShown && !labelText.empty() && !labelFont.empty() && labelDrawer())
        labelDrawer()(labelFont, labelText, m_position, m_right, -camera->getUp(), labelColour);
}

gfx::HRESULT CSpriteBillBoardRenderObject::RestoreDeviceObjects(gfx::Device*) { return 0; }
gfx::HRESULT CSpriteBillBoardRenderObject::InvalidateDeviceObjects() { return 0; }
