/** @file PolylineRenderObject.cpp The polyline render objects: construction, visibility and the plain-pass draw. */
#include "render/objects/PolylineRenderObject.h"

#include "core/diag/Profiler.h"
#include "render/device/D3DXMath.h"
#include "render/draw/ImmediateDevice.h"

// Feeds points into an outline-and-fill shape and, in the plain pass, draws it through the current
// immediate device and adds the tally to the frame statistics. The world version draws with its
// object's world matrix. The screen version keeps its vertices in m_screen but still takes
// colours, flags and counts from the inherited m_shape, so setPoints must run before either
// version has something to draw.
CPolyLineRenderObject::CPolyLineRenderObject(CSceneManager* sceneManager, const std::vector<Vector3>* points,
                                             const std::vector<Vector3>* triangles)
    : CRenderObject(kRenderKind, sceneManager)
{
    // While the base is being constructed this call resolves to the base setPoints, even for a
    // screen object. That is why the screen constructor passes no points down and fills its own
    // vertices itself.
    if (points) setPoints(points, triangles);
}

CPolyLineRenderObject::~CPolyLineRenderObject() = default;

void CPolyLineRenderObject::setPoints(const std::vector<Vector3>* points, const std::vector<Vector3>* triangles)
{
    m_shape.setPoints(points, triangles);
}

void CPolyLineRenderObject::setOutlineColour(gfx::D3DCOLOR colour)
{
    m_shape.outlineColour = colour;
    m_shape.colourChanged = true;
}

void CPolyLineRenderObject::Render_cam(CBaseCamera* camera)
{
    PROFILE_SCOPE("CPolyLineRenderObject::Render_cam");
    // Cleared before the early return, so a skipped draw reports zero calls instead of the
    // previous frame's.
    m_lastDraws = {};
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (m_shape.outlineVertices.empty() || !camera || !device) return;
    Matrix4 world;
    getWorldMatrix(world);
    m_shape.draw(*device, toD3DMatrix(world), m_lastDraws);
    countDraws(m_lastDraws);
}

void CPolyLineRenderObject::countDraws(const rend::ImmediateDrawTally& tally)
{
    rend::addToFrameStatistics(m_sceneManager, tally);
}

void CPolyLineRenderObject::Render(rend::SemanticEffect*) {}
// The vertices live in ordinary vectors, so there is no device resource here to rebuild or
// release.
gfx::HRESULT CPolyLineRenderObject::RestoreDeviceObjects(gfx::Device*) { return gfx::D3D_OK; }
gfx::HRESULT CPolyLineRenderObject::InvalidateDeviceObjects() { return gfx::D3D_OK; }
bool CPolyLineRenderObject::isInFrustum(CBaseCamera*) { return m_enabled; }

CPolyLineScreenRenderObject::CPolyLineScreenRenderObject(CSceneManager* sceneManager, const std::vector<Vector3>* points,
                                                         const std::vector<Vector3>* triangles)
    : CPolyLineRenderObject(sceneManager)
{
    if (points) setPoints(points, triangles);
}

CPolyLineScreenRenderObject::~CPolyLineScreenRenderObject() = default;

void CPolyLineScreenRenderObject::setPoints(const std::vector<Vector3>* points, const std::vector<Vector3>* triangles)
{
    m_screen.setPoints(m_shape, points, triangles);
}

void CPolyLineScreenRenderObject::Render_cam(CBaseCamera* camera)
{
    PROFILE_SCOPE("CPolyLineScreenRenderObject::Render_cam");
    m_lastDraws = {};
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    // The enabled flag is tested here because this class's isInFrustum looks at the viewport
    // alone, unlike the base version, which answers with the flag.
    if (!camera || m_screen.vertices.empty() || !device || !m_enabled) return;
    m_screen.draw(m_shape, *device, m_lastDraws);
    countDraws(m_lastDraws);
}

bool CPolyLineScreenRenderObject::isInFrustum(CBaseCamera* camera)
{
    rend::ImmediateDevice* device = rend::ImmediateDevice::current();
    if (!camera || !device) return false;
    float width = 0.0f, height = 0.0f;
    device->getViewportSize(width, height);
    return m_screen.inViewport(m_shape, width, height);
}
