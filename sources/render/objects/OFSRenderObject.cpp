/** @file OFSRenderObject.cpp Drawing one static mesh at a node and the parts of one object from an instance buffer. */
#include "render/objects/OFSRenderObject.h"

#include <algorithm>
#include <cmath>

#include "core/diag/Profiler.h"
#include "core/maths/Frustum.h"
#include "platform/gfx/Effect.h"
#include "render/camera/Camera.h"
#include "render/device/RenderLog.h"
#include "render/draw/DrawDevice.h"
#include "render/effects/SemanticEffect.h"
#include "render/model/MeshContainer.h"
#include "render/objects/InstanceRenderObject.h"
#include "render/scene/SceneManager.h"

namespace Scene {

// --- OFSRenderObject ------------------------------------------------------------------------------

OFSRenderObject::OFSRenderObject(CSceneManager* scene, const std::string& meshName, bool shadowCaster, float scale)
    : MovableEncodedRO(scene), m_scale(scale), m_meshName(meshName)
{
    setEffect("OFSRenderObject");
    setCastsShadow(shadowCaster);
    // Loads the mesh at once, which also sets the texture and the bounds; if that fails, getMesh
    // and Render try again later.
    getMesh();
}

OFSRenderObject::~OFSRenderObject() = default;

const MeshPtr& OFSRenderObject::getMesh()
{
    if (!m_mesh && !m_meshName.empty()) initMesh();
    return m_mesh;
}

void OFSRenderObject::initMesh()
{
    MeshContainer* container = MeshContainer::getInstance();
    // A missing container is treated like a missing mesh.
    m_mesh = container ? MeshPtr::staticCast(container->getMesh(m_meshName, m_scale)) : MeshPtr();
    if (!m_mesh) {
        // A missing mesh is asked for again at every draw; telling it every frame would flood the log.
        if (!m_missingReported) rend::logEntry("ERROR", "OFSRenderObject::initMesh() - dont't find mesh " + m_meshName);
        m_missingReported = true;
        return;
    }
    std::string textureName;
    // The first named texture serves the whole object, since Render sets one texture for both
    // subsets.
    for (const MeshMaterial& m : m_mesh->getMaterials())
        if (!m.textureName.empty()) {
            textureName = m.textureName;
            break;
        }
    setTexture(textureName);
    if (const CBoundingSphere* sphere = m_mesh->getBoundingSphere()) {
        // The centre is kept in mesh space so that updateBounds can place it again from the
        // current world transform.
        m_meshCentre = sphere->centre;
        m_meshBounds.setRadius(sphere->getRadius());
    }
    updateBounds();
}

void OFSRenderObject::updateBounds()
{
    // The transform comes as rows with the translation in elements 3, 7 and 11. With no rotation
    // and a translation of (10, 0, 5), a mesh centre of (0, 2, 0) lands at (10, 2, 5). The radius
    // is not touched.
    float w[16];
    getWorldTransform_(w);
    const Vector3& c = m_meshCentre;
    m_meshBounds.setCentre({w[0] * c.x + w[1] * c.y + w[2] * c.z + w[3], w[4] * c.x + w[5] * c.y + w[6] * c.z + w[7],
                            w[8] * c.x + w[9] * c.y + w[10] * c.z + w[11]});
}

void OFSRenderObject::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("OFSRenderObject::Render");
    if (!m_mesh && !m_meshName.empty()) initMesh();
    if (!m_texture || !m_mesh || !effect) return;
    float w[16];
    getWorldTransform_(w);
    Matrix4 world;
    // Transposes the transform, which moves the translation from the fourth column to the fourth
    // row before the effect gets it.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) world.m[c][r] = w[r * 4 + c];
    effect->setWorldMatrix(&world.m[0][0], true);
    effect->setModelTexture(m_texture.get());
    // Effect parameters changed inside an active pass reach the device only when committed, so
    // this must come after the setters and before the draws.
    effect->commitChanges();
    if (MeshGeometry* geometry = m_mesh->getD3DMesh()) {
        m_mesh->drawSubset(0);
        m_mesh->drawSubset(1);
        // The face count of the whole mesh is added once, not once per subset.
        if (m_sceneManager) m_sceneManager->addPrimitives(int32_t(geometry->GetNumFaces()));
    }
}

// --- OFSIRenderObject -----------------------------------------------------------------------------

OFSIRenderObject::OFSIRenderObject(CSceneManager* scene, const rend::InstanceBufferPtr& buffer, int32_t partCount,
                                   bool shadowCaster)
    : Renderable(scene), m_instanceCount(std::max(0, partCount)), m_visibleCount(std::max(0, partCount)), m_buffer(buffer)
{
    setEffect("OFSIRenderObject");
    setShadowEffect("OFSI_ShadowMap");
    setCastsShadow(shadowCaster);
    // Without a buffer m_rows stays empty, so setPart ignores every part and Render returns early.
    if (!m_buffer) return;
    // Room for every batch at its full size, so uploads of a batch never read past the rows.
    const size_t parts = std::max<size_t>(size_t(m_buffer->getBatchCount()) * m_buffer->getBatchSize(), size_t(m_instanceCount));
    m_rows.assign(parts * 12, 0.0f);
    // Parts never set keep the identity matrix, whose zero translation makes computeBounds pass
    // over them.
    for (size_t p = 0; p < parts; ++p) packInstanceMatrix(Matrix4::identity(), m_rows.data() + p * 12);
}

OFSIRenderObject::~OFSIRenderObject() = default;

void OFSIRenderObject::setPart(int32_t part, const Matrix4& matrix)
{
    if (part < 0 || size_t(part + 1) * 12 > m_rows.size()) return;
    packInstanceMatrix(matrix, m_rows.data() + size_t(part) * 12);
}

void OFSIRenderObject::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("OFSIRenderObject::Render");
    gfx::Effect* fx = nullptr;
    // An EffectException from getEffect is treated like having no effect: the object is not drawn
    // and the exception goes no further.
    try {
        fx = effect ? effect->getEffect() : nullptr;
    } catch (const rend::EffectException&) {
        fx = nullptr;
    }
    rend::DrawDevice* device = rend::DrawDevice::current();
    if (!fx || !device || !m_buffer) return;
    const gfx::EffectHandle array = fx->getParameterBySemantic("INSTANCEMATRIXARRAY");
    if (!array) return;
    // The effect may also serve single-matrix instances whose rows come with the instance stream: the parts'
    // matrices are in the array.
    if (const gfx::EffectHandle streamSwitch = fx->getParameterBySemantic("INSTANCEROWSTREAM"))
        fx->setFloat(streamSwitch, 0.0f);
    const gfx::EffectParamDecl* desc = fx->getParameterDesc(array);
    // The size of the effect's array in floats. An array of 150 elements of 1 × 4 holds 600,
    // enough for 50 parts; a parameter reporting no elements counts as one.
    const size_t arrayFloats = desc ? size_t(std::max(desc->elements, 1) * desc->rows * desc->columns) : 0;
    if (!m_noTexture) effect->setModelTexture(m_buffer->getTexture().get());
    // The part matrices carry the whole placement, so the world matrix must add nothing.
    const Matrix4 identity = Matrix4::identity();
    effect->setWorldMatrix(&identity.m[0][0], true);
    m_buffer->bind(*device);
    for (const rend::InstanceBatch& b : m_buffer->getBatches()) {
        const size_t first = size_t(b.firstInstance) * 12;
        // The upload is limited by the batch, by the effect's array and by the rows left. The
        // inner min keeps the unsigned subtraction from wrapping: with 1,800 floats and a start at
        // 2,400 the result is 0, and the batch is skipped.
        const size_t floats = std::min({size_t(b.capacity) * 12, arrayFloats, m_rows.size() - std::min(first, m_rows.size())});
        if (floats == 0) continue;
        fx->setFloatArray(array, m_rows.data() + first, unsigned(floats));
        effect->commitChanges();
        // When fewer parts are visible than the batch holds, only its leading triangles are drawn,
        // an equal share per part: 600 triangles for 50 parts are 12 each, so 20 visible parts
        // give 240. The visible count is applied to each batch separately.
        uint32_t triangles = uint32_t(b.primitiveCount);
        if (m_visibleCount < b.instanceCount && b.instanceCount > 0)
            triangles = uint32_t(b.primitiveCount / b.instanceCount) * uint32_t(m_visibleCount);
        if (triangles == 0) continue;
        device->drawIndexedPrimitive(4, b.baseVertex, 0, uint32_t(b.vertexCount), uint32_t(b.startIndex), triangles);
        ++CSceneManager::bufferDrawCalls();
        if (m_sceneManager) m_sceneManager->addPrimitives(int32_t(triangles));
    }
}

void OFSIRenderObject::computeBounds()
{
    // The box starts inverted so that the first part sets both corners. If no part contributes,
    // the result is a sphere at the origin with a radius of about 17.3 million units, so such an
    // object is hardly ever culled.
    Vector3 lo(1e7f, 1e7f, 1e7f), hi(-1e7f, -1e7f, -1e7f);
    if (m_buffer) {
        const auto& meshes = m_buffer->getDesc().meshes;
        for (const rend::InstanceBatch& b : m_buffer->getBatches()) {
            // Uses the same limit per batch as Render, so parts beyond the visible count do not
            // widen the bounds.
            for (int32_t i = 0; i < std::min(m_visibleCount, b.instanceCount); ++i) {
                const size_t part = size_t(b.firstInstance + i);
                if ((part + 1) * 12 > m_rows.size() || part >= meshes.size() || !meshes[part]) continue;
                const float* r = m_rows.data() + part * 12;
                const Vector3 t(r[3], r[7], r[11]);
                // A translation of exactly zero marks a part as not placed; a part really set at
                // the origin is left out as well.
                if (t.x == 0.0f && t.y == 0.0f && t.z == 0.0f) continue;
                // The mesh's box is only shifted by the translation; the part's rotation and scale
                // do not enter.
                const Mesh::Box& box = meshes[part]->getBox();
                lo = Vector3(std::min(lo.x, box.minimum.x + t.x), std::min(lo.y, box.minimum.y + t.y), std::min(lo.z, box.minimum.z + t.z));
                hi = Vector3(std::max(hi.x, box.maximum.x + t.x), std::max(hi.y, box.maximum.y + t.y), std::max(hi.z, box.maximum.z + t.z));
            }
        }
    }
    m_bounds.setCentre((lo + hi) * 0.5f);
    // Half the diagonal encloses the whole box: corners (0, 0, 0) and (6, 8, 0) give the centre
    // (3, 4, 0) and radius 5.
    m_bounds.setRadius((hi - lo).length() * 0.5f);
    m_bounds.update();
}

const CBoundingSphere& OFSIRenderObject::getBounds()
{
    // The bounds are computed on demand and then reused until the flag is set again.
    if (m_boundsDirty) computeBounds();
    m_boundsDirty = false;
    return m_bounds;
}

bool OFSIRenderObject::isInFrustum(CBaseCamera* camera)
{
    const CBoundingSphere& bounds = getBounds();
    // Without a camera the object counts as visible.
    return !camera || camera->getFrustum().isSphereVisible(bounds.centre, bounds.getRadius());
}

}  // namespace Scene
