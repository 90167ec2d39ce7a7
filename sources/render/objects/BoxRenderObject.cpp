/** @file BoxRenderObject.cpp Coloured boxes drawn through the lit effect. */
#include "render/objects/BoxRenderObject.h"

#include <cmath>
#include <sstream>

#include "platform/gfx/Device.h"
#include "platform/gfx/Effect.h"
#include "render/objects/BoundingObject.h"
#include "render/device/RenderDevice.h"
#include "render/device/RenderLog.h"
#include "render/scene/SceneManager.h"
#include "render/effects/SemanticEffect.h"

namespace {

// Builds a box of 36 vertices once, in the constructor, and draws it from memory through a lit
// effect. Colour and world matrix are handed to the effect at each draw, so moving or recolouring
// the box leaves the vertices alone. This format must match the Vertex struct: three position
// floats, then three normal floats.
constexpr uint32_t kBoxFVF = gfx::D3DFVF_XYZ | gfx::D3DFVF_NORMAL;

// NaN, infinity and negative sizes become 0, which keeps them out of the vertices and the bounding
// radius.
float usableExtent(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

} // namespace

CBoxRenderObject::CBoxRenderObject(CSceneManager* sceneManager, const Vector3& halfExtents, uint32_t colour)
    : CRenderObject(kKind, sceneManager),
      m_halfExtents(usableExtent(halfExtents.x), usableExtent(halfExtents.y), usableExtent(halfExtents.z)),
      m_colour(colour)
{
    if (m_halfExtents != halfExtents) {
        std::ostringstream text;
        text << "CBoxRenderObject: half extents " << halfExtents << " are not finite sizes of 0 or more; using "
             << m_halfExtents;
        rend::logEntry("ERROR", text.str());
    }
    // Fills m_colourVector, which the initialiser list leaves unset.
    setColour(colour);
    buildVertices();
    // The radius is half the box's diagonal, so the sphere holds the box in any orientation: half
    // extents (1, 2, 2) give 3.
    setBoundingObject(new CBoundingSphere(m_position, 1.0f, m_halfExtents.length()));
    setEffect(kEffectName);
    setUseEffect(true);
}

CBoxRenderObject::~CBoxRenderObject() = default;

void CBoxRenderObject::setColour(uint32_t argb)
{
    m_colour = argb;
    // The packed colour is ARGB but the effect's vector is RGBA. 0x80FF4000 becomes about (1,
    // 0.25, 0, 0.5).
    m_colourVector[0] = ((argb >> 16) & 0xFF) / 255.0f;
    m_colourVector[1] = ((argb >> 8) & 0xFF) / 255.0f;
    m_colourVector[2] = (argb & 0xFF) / 255.0f;
    m_colourVector[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

void CBoxRenderObject::buildVertices()
{
    const Vector3 h = m_halfExtents;
    // Per face: the outward axis and two in-plane axes; two triangles each.
    const struct {
        // In each row u x v equals n, which gives all six faces the same winding seen from
        // outside. Swapping u and v in one row would turn that face inside out.
        Vector3 n, u, v;
    } faces[6] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    size_t k = 0;
    for (const auto& f : faces) {
        auto corner = [&](float a, float b) {
            // The corner is found on a cube of half size 1 and then stretched. On the +x face, a =
            // -1 and b = 1 give (1, -1, 1), which half extents (2, 1, 3) turn into (2, -1, 3). The
            // normal is not stretched and keeps length 1.
            const Vector3 p = f.n + f.u * a + f.v * b;
            return Vertex{p.x * h.x, p.y * h.y, p.z * h.z, f.n.x, f.n.y, f.n.z};
        };
        const Vertex q[4] = {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
        // Two triangles share the diagonal from 0 to 2; six indices on six faces fill the 36 slots
        // exactly.
        for (int i : {0, 1, 2, 0, 2, 3}) m_vertices[k++] = q[i];
    }
}

void CBoxRenderObject::Render(rend::SemanticEffect* effect)
{
    gfx::Device* device = rend::g_device;
    if (!effect || !device) return;
    Matrix4 world;
    getWorldMatrix(world);
    effect->setWorldMatrix(&world.m[0][0], true);
    gfx::Effect* fx = effect->getEffect();
    // An effect without this parameter still draws the box, just without its colour being passed
    // on.
    if (gfx::EffectHandle h = fx->getParameterByName("gObjectColour")) fx->setVector(h, m_colourVector);
    // Parameters changed inside a running pass must be committed before the draw that uses them.
    effect->commitChanges();
    uint32_t previousFVF = 0;
    device->GetFVF(&previousFVF);
    device->SetFVF(kBoxFVF);
    device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLELIST, 12, m_vertices.data(), sizeof(Vertex));
    device->SetFVF(previousFVF);
    ++CSceneManager::immediateDrawCalls();
    if (m_sceneManager) m_sceneManager->addPrimitives(12);
}

// Reaches Render above by way of the effect named in the constructor.
void CBoxRenderObject::Render_cam(CBaseCamera*) { renderInOwnEffect(); }

gfx::HRESULT CBoxRenderObject::RestoreDeviceObjects(gfx::Device*) { return 0; }
gfx::HRESULT CBoxRenderObject::InvalidateDeviceObjects() { return 0; }
