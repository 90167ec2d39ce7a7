/** @file SimpleRenderObject.cpp The flat textured quad: corners, culling by corners, plain and effect draws. */
#include "render/objects/SimpleRenderObject.h"

#include "core/diag/Profiler.h"
#include "render/camera/Camera.h"
#include "render/device/D3DXMath.h"
#include "render/device/RenderLog.h"
#include "render/draw/ImmediateDevice.h"
#include "render/effects/SemanticEffect.h"
#include "render/scene/SceneManager.h"

namespace {

// One array for every simple object: filled just before each draw.
CSimpleRenderObject::Vertex* sharedSimpleQuad()
{
    // The texture coordinates are fixed here and match the corner order: corner 0 (−x, +z) has (0,
    // 0) and corner 3 (+x, −z) has (1, 1). getVertices rewrites only x, y and z.
    static CSimpleRenderObject::Vertex quad[4] = {{0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}, {0, 0, 0, 1, 1}};
    return quad;
}

}  // namespace

CSimpleRenderObject::CSimpleRenderObject(CSceneManager* sceneManager, const std::string& textureName, int32_t width,
                                         int32_t depth)
    : CRenderObject(kKind, sceneManager), m_width(width), m_depth(depth)
{
    setTexture(textureName);
}

CSimpleRenderObject::~CSimpleRenderObject() = default;

void CSimpleRenderObject::setTexture(const std::string& name)
{
    // The qualified call is needed: setTextureDesc is overridden below to call setTexture, so a
    // virtual call here would recurse without end.
    CRenderObject::setTextureDesc(name, getTextureFormat(), getTextureLevels());
    Scene::Renderable::setTexture(name);
}

void CSimpleRenderObject::setTextureDesc(const std::string& name, uint32_t, uint32_t) { setTexture(name); }

void CSimpleRenderObject::updateGeometry(bool rotated)
{
    // Copying the explicit corners into m_corners lets the frustum test and getCorner work the
    // same way for both kinds.
    if (useExplicitCorners) {
        for (int i = 0; i < 4; ++i) m_corners[i] = explicitCorners[i];
        return;
    }
    // Halved as floats, so odd sizes stay exact: width 3 gives 1.5 on each side. Width 4 and depth
    // 2 at (10, 0, 5), not rotated, give (8, 0, 6), (12, 0, 6), (8, 0, 4) and (12, 0, 4).
    const float hw = static_cast<float>(m_width) * 0.5f;
    const float hd = static_cast<float>(m_depth) * 0.5f;
    const Vector3 local[4] = {{-hw, 0, hd}, {hw, 0, hd}, {-hw, 0, -hd}, {hw, 0, -hd}};
    const Vector3& p = m_position;
    // Rotation comes before the position is added, so the quad turns about its own centre and not
    // the world origin.
    for (int i = 0; i < 4; ++i) m_corners[i] = (rotated ? m_orientation.rotate(local[i]) : local[i]) + p;
}

// The pointer is good only until the next call on any simple object, which overwrites the same
// four vertices. Use it at once and do not keep it.
const CSimpleRenderObject::Vertex* CSimpleRenderObject::getVertices() const
{
    Vertex* quad = sharedSimpleQuad();
    const Vector3* corners = useExplicitCorners ? explicitCorners : m_corners;
    for (int i = 0; i < 4; ++i) {
        quad[i].x = corners[i].x;
        quad[i].y = corners[i].y;
        quad[i].z = corners[i].z;
    }
    return quad;
}

bool CSimpleRenderObject::isInFrustum(CBaseCamera* camera)
{
    // The size test applies to explicit corners too, so a negative width or depth also hides
    // those. Zero is let through.
    if (m_width < 0 || m_depth < 0 || !camera) return false;
    updateGeometry(true);
    const Frustum& frustum = camera->getFrustum();
    for (const Vector3& corner : m_corners)
        if (frustum.isPointInside(corner)) return true;
    return false;
}

bool CSimpleRenderObject::drawVertices()
{
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!device) return false;
    device->setFVF(kFVF);
    // Four vertices make two triangles as a strip, which relies on the zigzag corner order: 0, 1,
    // 2 and then 1, 2, 3.
    return device->drawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, getVertices(), sizeof(Vertex));
}

void CSimpleRenderObject::Render_cam(CBaseCamera* camera)
{
    PROFILE_SCOPE("CSimpleRenderObject::Render");
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!camera || !device) return;
    device->setViewTransform(gfx::D3DTS_PROJECTION, toD3DMatrix(camera->getProjectionMatrix()));
    device->setViewTransform(gfx::D3DTS_VIEW, toD3DMatrix(camera->getViewMatrix()));
    // The corners are already in world coordinates, so the world matrix must be identity or they
    // would be moved twice.
    device->setWorldTransform(gfx::D3DMATRIX::identity());
    device->setTexture(0, getTexture());
    // The primitive and draw-call counters are raised only after a successful draw.
    if (!drawVertices()) return;
    if (m_sceneManager) m_sceneManager->addPrimitives(2);
    ++CSceneManager::immediateDrawCalls();
}

void CSimpleRenderObject::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("CSimpleRenderObject::Render_eff");
    if (effect) {
        effect->setModelTexture(getTexture().get());
        // The effect's pass is already open here, so the new texture has to be committed before
        // the draw. With a null effect the quad is drawn with whatever is currently bound.
        effect->commitChanges();
    }
    if (!drawVertices()) {
        rend::logEntry("ERROR", "CSimpleRenderObject::Render");
        return;
    }
    if (m_sceneManager) m_sceneManager->addPrimitives(2);
    ++CSceneManager::immediateDrawCalls();
}
