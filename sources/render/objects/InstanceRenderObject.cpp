/** @file InstanceRenderObject.cpp Collecting instance rows per mesh and drawing them in batches. */
#include "render/objects/InstanceRenderObject.h"

#include <algorithm>
#include <cstring>

#include "core/diag/Profiler.h"
#include "core/maths/Matrix.h"
#include "platform/gfx/Effect.h"
#include "render/device/RenderLog.h"
#include "render/draw/DrawDevice.h"
#include "render/draw/DrawQueue.h"
#include "render/effects/SemanticEffect.h"
#include "render/model/Mesh.h"
#include "render/scene/SceneManager.h"

namespace Scene {

namespace {

const std::string kDefaultEffect = "OFSIRenderObject";
const std::string kDefaultShadowEffect = "OFSI_ShadowMap";

// Linear search on both mesh and key, so one mesh added under two keys gives two groups. The
// groups sit behind unique_ptr, so the returned pointer stays valid when the vector grows.
InstanceGroup* findGroup(std::vector<std::unique_ptr<InstanceGroup>>& groups, const Mesh* mesh, uint32_t key)
{
    for (auto& g : groups)
        if (g->mesh == mesh && g->key == key) return g.get();
    return nullptr;
}

// The texture belongs to the group's buffer, not to an instance: render_ sets it once per group,
// so the texture of the last add is used for all instances of that group.
void takeTexture(InstanceGroup& group, const TexturePtr& texture)
{
    if (group.buffer && group.buffer->getTexture().get() != texture.get()) group.buffer->setTexture(texture);
}

// Turns an EffectException into null, which render_ treats as nothing to draw; a null effect ends
// the same way.
gfx::Effect* compiledEffect(rend::SemanticEffect* effect)
{
    if (!effect) return nullptr;
    try {
        return effect->getEffect();
    } catch (const rend::EffectException&) {
        return nullptr;
    }
}

}  // namespace

// Needs room for 12 floats. The fourth column is dropped, which loses nothing for an affine
// matrix, where it is 0, 0, 0, 1. A translation of (5, 6, 7) in the last matrix row ends up in
// rows[3], rows[7] and rows[11], the w component of each float4.
void packInstanceMatrix(const Matrix4& m, float* rows)
{
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 4; ++r) rows[c * 4 + r] = m.m[r][c];
}

InstanceRenderObject::InstanceRenderObject(CSceneManager* scene, bool shadowCaster, const std::string& effect,
                                           const std::string& shadowEffect)
    : Renderable(scene)
{
    setEffect(effect.empty() ? kDefaultEffect : effect);
    setShadowEffect(shadowEffect.empty() ? kDefaultShadowEffect : shadowEffect);
    setCastsShadow(shadowCaster);
}

InstanceRenderObject::~InstanceRenderObject()
{
    // The instance stream belongs to the device that made it; a device gone since took its buffers along.
    if (m_rowDevice && m_rowDevice == rend::DrawDevice::current()) {
        if (m_rowBuffer) m_rowDevice->releaseBuffer(m_rowBuffer);
        if (m_rowDeclaration) m_rowDevice->releaseVertexDeclaration(m_rowDeclaration);
    }
}

// Builds the declaration once per device and the buffer on demand. False means that one of them
// could not be made; render_ then falls back to the effect's array if there is one.
bool InstanceRenderObject::ensureRowStream(rend::DrawDevice& device, uint32_t bytes)
{
    if (m_rowDevice != &device) {
        if (m_rowDevice && m_rowDevice == rend::DrawDevice::current()) {
            if (m_rowBuffer) m_rowDevice->releaseBuffer(m_rowBuffer);
            if (m_rowDeclaration) m_rowDevice->releaseVertexDeclaration(m_rowDeclaration);
        }
        // Both handles are good only for the device that made them. Clearing them together with
        // the size makes the steps below build new ones.
        m_rowBuffer = m_rowDeclaration = nullptr;
        m_rowBytes = 0;
        m_rowDevice = &device;
    }
    if (!m_rowDeclaration) {
        // The copies' own layout on stream 0, the three rows of each instance on stream 1.
        std::vector<rend::DeclElement> layout = rend::fixedInstanceLayout();
        // The offsets are 0, 16 and 32 and the usage indices 5, 6 and 7, so one instance takes 48
        // bytes; this has to agree with kRowStride and with what packInstanceMatrix writes.
        for (uint8_t k = 0; k < 3; ++k)
            layout.push_back({1, uint16_t(16 * k), rend::kDeclFloat4, 0, rend::kDeclTexcoord, uint8_t(5 + k)});
        m_rowDeclaration = device.createVertexDeclaration(layout.data(), int(layout.size()));
        if (!m_rowDeclaration) return false;
    }
    if (m_rowBytes < bytes) {
        if (m_rowBuffer) device.releaseBuffer(m_rowBuffer);
        // Doubling keeps a slowly growing scene from making a new buffer every frame: with 4800
        // bytes held (100 instances) and 4848 needed, the new size is 9600.
        m_rowBytes = std::max<uint32_t>(bytes, 2 * m_rowBytes);
        m_rowBuffer = device.createVertexBuffer(m_rowBytes, true);
        // With the size back at 0 the next call tries again instead of taking the missing buffer
        // for one that is large enough.
        if (!m_rowBuffer) m_rowBytes = 0;
    }
    return m_rowBuffer != nullptr;
}

// Has to run before the frame's adds, since these append to what is there and old instances would
// be drawn again. The refused flags are not reset, so a group logs its problem once and not every
// frame.
void InstanceRenderObject::prepareVisibility(CBaseCamera*)
{
    for (auto& g : m_groups) g->rowCount = 0;
    for (auto& g : m_shadowGroups) g->rowCount = 0;
}

// Counts one list, the shadow groups for true and the colour groups for false. The division leaves
// no remainder, because appendRows takes an instance's rows whole or not at all. Dropped instances
// are not counted.
int32_t InstanceRenderObject::countInstances(bool shadow) const
{
    int32_t n = 0;
    for (const auto& g : shadow ? m_shadowGroups : m_groups) n += g->rowCount / g->rowsPerInstance;
    return n;
}

// Reserves rows at the end of the group and returns where to write them, or null at the limit. The
// rows count as used from here on, so the caller must fill them at once; the pointer holds only
// until the group next grows.
float* InstanceRenderObject::appendRows(InstanceGroup& group, int32_t rows)
{
    // The limit is in rows, 196608 of them: 65536 single-matrix instances, or 16384 instances of
    // four matrices (12 rows each).
    if (group.rowCount + rows > kMaxRowsPerGroup) {
        if (!group.refused) {
            rend::logEntry("WARNING", "InstanceRenderObject::add: more than " + std::to_string(kMaxRowsPerGroup) +
                                          " instance rows of one mesh in a frame; the rest are dropped");
            group.refused = true;
        }
        return nullptr;
    }
    if (group.rowCapacity() < group.rowCount + rows) {
        // At least doubles, so a frame's adds cost few allocations and later frames none.
        std::vector<float> grown(size_t(2 * group.rowCapacity() + rows) * 4);
        if (group.rowCount) std::memcpy(grown.data(), group.rows.data(), size_t(group.rowCount) * 4 * sizeof(float));
        group.rows.swap(grown);
    }
    float* at = group.rows.data() + size_t(group.rowCount) * 4;
    group.rowCount += rows;
    return at;
}

// False only for a null mesh; an instance dropped at the row limit still returns true. The group
// is made on the mesh's first add, with key 0, and kept for later frames.
bool InstanceRenderObject::add1(Groups& groups, const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world)
{
    PROFILE_SCOPE("instance add1");
    if (!mesh) return false;
    InstanceGroup* group = findGroup(groups, mesh.get(), 0);
    if (!group) {
        groups.push_back(std::make_unique<InstanceGroup>());
        group = groups.back().get();
        group->rowsPerInstance = 3;
        group->mesh = mesh.get();
        rend::InstanceBufferDesc desc;
        desc.name = mesh->getName();
        desc.meshes = {mesh};
        desc.texture = texture;
        desc.batchSize = desc.instanceCount = kSingleBatch;
        desc.declaration = rend::fixedInstanceLayout();
        desc.matricesPerInstance = 1;
        // When this yields null the group stays and goes on collecting rows, but render_ skips it;
        // the buffer is not asked for again.
        group->buffer = rend::InstanceBuffer::acquire(desc);
    }
    takeTexture(*group, texture);
    if (float* rows = appendRows(*group, 3)) packInstanceMatrix(world, rows);
    return true;
}

// Stores the world matrix and the bones as one instance of boneCount + 1 matrices. Returns false
// for a null mesh, no bones, a bone count outside 1 to 36, or a count that differs from the one
// the group was made with.
bool InstanceRenderObject::add2(Groups& groups, const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world,
                                const Matrix4* bones, int32_t boneCount, uint32_t key)
{
    PROFILE_SCOPE("instance add2");
    if (!mesh || !bones || boneCount < 1 || boneCount > kMaxBones) return false;
    const int32_t n = boneCount + 1;
    InstanceGroup* group = nullptr;
    {
        PROFILE_SCOPE("ddd");
        group = findGroup(groups, mesh.get(), key);
        if (!group) {
            groups.push_back(std::make_unique<InstanceGroup>());
            group = groups.back().get();
            group->rowsPerInstance = 3 * n;
            group->mesh = mesh.get();
            group->key = key;
            rend::InstanceBufferDesc desc;
            // The suffix keeps the buffer of a keyed group apart from the one named after the mesh
            // alone.
            desc.name = mesh->getName() + (key ? "__" : "");
            desc.meshes = {mesh};
            desc.texture = texture;
            // Copies per draw shrink as the bones grow: 16 bones make 17 matrices and 3 copies, 36
            // bones make 37 matrices and 1 copy. kMaxBones stays below the budget, so the result
            // is at least 1.
            desc.batchSize = desc.instanceCount = kMatrixBudget / n;
            desc.declaration = rend::skinnedInstanceLayout();
            desc.matricesPerInstance = n;
            group->buffer = rend::InstanceBuffer::acquire(desc);
        }
    }
    takeTexture(*group, texture);
    // A group is made for one bone count; a figure with another one would shift every later instance.
    if (group->rowsPerInstance != 3 * n) return false;
    float* rows = appendRows(*group, 3 * n);
    // Dropped at the row limit, which add1 also reports as true; false is kept for input that the
    // group cannot hold.
    if (!rows) return true;
    packInstanceMatrix(world, rows);
    // Each matrix takes 12 floats. With two bones the world matrix is at float 0, bone 0 at 12 and
    // bone 1 at 24, 36 floats in all.
    for (int32_t b = 0; b < boneCount; ++b) packInstanceMatrix(bones[b], rows + size_t(b + 1) * 12);
    return true;
}

bool InstanceRenderObject::addInstance1(const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world)
{
    PROFILE_SCOPE("instance addInstance1");
    return add1(m_groups, mesh, texture, world);
}

// Fills the shadow list only; an object that should show in both passes has to be added to both
// lists.
bool InstanceRenderObject::addShadowInstance1(const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world)
{
    PROFILE_SCOPE("instance addShadowInstance1");
    return add1(m_shadowGroups, mesh, texture, world);
}

bool InstanceRenderObject::addInstance2(const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world,
                                        const Matrix4* bones, int32_t boneCount, uint32_t key)
{
    PROFILE_SCOPE("instance addInstance2");
    return add2(m_groups, mesh, texture, world, bones, boneCount, key);
}

bool InstanceRenderObject::addShadowInstance2(const MeshPtr& mesh, const TexturePtr& texture, const Matrix4& world,
                                              const Matrix4* bones, int32_t boneCount, uint32_t key)
{
    PROFILE_SCOPE("instance addShadowInstance2");
    return add2(m_shadowGroups, mesh, texture, world, bones, boneCount, key);
}

void InstanceRenderObject::Render(rend::SemanticEffect* effect)
{
    PROFILE_SCOPE("InstanceRenderObject::Render");
    // The pass is recognised by the effect pointer alone: this object's shadow effect draws the
    // shadow groups, and another effect draws the colour groups.
    if (effect && effect == getShadowEffect())
        render_(m_shadowGroups, effect);
    else
        render_(m_groups, effect);
}

// Picks the route for the rows (instance stream or effect array), uploads the stream rows of all
// groups, sets the state they share, then draws group by group. The rows are only read, so a list
// can be drawn again in the same frame.
void InstanceRenderObject::render_(Groups& groups, rend::SemanticEffect* effect)
{
    if (groups.empty()) return;
    gfx::Effect* fx = compiledEffect(effect);
    rend::DrawDevice* device = rend::DrawDevice::current();
    if (!fx || !device) return;
    const gfx::EffectHandle array = fx->getParameterBySemantic("INSTANCEMATRIXARRAY");
    // An effect without the matrix array reads the rows of single-matrix instances from the instance stream, so
    // one draw takes every instance of a mesh; it needs a device that steps a stream per instance. An effect with
    // both (the array for the parts of one object) says through its switch where this draw's rows are.
    const gfx::EffectHandle streamSwitch = fx->getParameterBySemantic("INSTANCEROWSTREAM");
    if (!array && !device->instancingSupported()) return;
    bool rowStream = (!array || streamSwitch) && device->instancingSupported();
    const gfx::EffectParamDecl* arrayDesc = array ? fx->getParameterDesc(array) : nullptr;
    // Size of the array in float4 rows, whichever way the effect declares it: 120 float4 elements
    // give 120 rows, 51 elements of 4x3 give 153. A parameter that is no array counts as one
    // element.
    const int32_t arrayRows = arrayDesc ? std::max(arrayDesc->elements, 1) * arrayDesc->rows * arrayDesc->columns / 4 : 0;
    // With instancing switched off (or not offered) every instance is a draw of its own, through the same copies.
    const bool instancing = rend::DrawQueue::instancingEnabled() && device->instancingSupported();

    // Every stream group's rows go into the instance stream in one go, each group at its own place.
    std::vector<uint32_t> rowOffsets;
    if (rowStream) {
        uint32_t bytes = 0;
        for (const auto& g : groups) {
            // Multi-matrix groups get an entry too, though they add no bytes, so that the index
            // matches the group's. Groups of 2 single, some skinned and 5 single instances get
            // offsets 0, 96 and 96, with 336 bytes in total.
            rowOffsets.push_back(bytes);
            if (g->rowsPerInstance == 3) bytes += uint32_t(g->rowCount / 3) * kRowStride;
        }
        uint8_t* at = nullptr;
        // Every call writes the stream from its start again, so the offsets hold only for the
        // draws of this call.
        if (bytes > 0 && ensureRowStream(*device, bytes))
            at = static_cast<uint8_t*>(device->lockBuffer(m_rowBuffer, 0, bytes, rend::kLockDiscard));
        // Without stream rows only the array is left; an effect that lacks it has nothing to draw
        // from.
        if (!at && !array) return;
        if (at) {
            for (size_t i = 0; i < groups.size(); ++i)
                if (groups[i]->rowsPerInstance == 3)
                    std::memcpy(at + rowOffsets[i], groups[i]->rows.data(), size_t(groups[i]->rowCount / 3) * kRowStride);
            device->unlockBuffer(m_rowBuffer);
        }
        rowStream = at != nullptr;  // else the array takes every group
    }

    if (effect->handle(rend::SemanticEffect::MATDIFFUSE)) effect->setVector(rend::SemanticEffect::MATDIFFUSE, materialDiffuse);
    if (effect->handle(rend::SemanticEffect::MATAMBIENT)) effect->setVector(rend::SemanticEffect::MATAMBIENT, materialAmbient);
    const Matrix4 identity = Matrix4::identity();
    // Each instance brings its world matrix in its rows, so the effect's own world matrix must add
    // nothing.
    effect->setWorldMatrix(&identity.m[0][0], true);

    for (size_t gi = 0; gi < groups.size(); ++gi) {
        PROFILE_SCOPE("InstanceRenderObject::render_::cycle");
        InstanceGroup& group = *groups[gi];
        if (!group.buffer || group.buffer->getBatches().empty()) continue;
        const rend::InstanceBuffer& buffer = *group.buffer;
        if (3 * buffer.getDesc().matricesPerInstance != group.rowsPerInstance) {
            // Two users of one buffer name with different layouts: the copies do not number the matrices as the rows do.
            if (!group.refused)
                rend::logEntry("ERROR", "InstanceRenderObject::render_: buffer \"" + buffer.getName() +
                                            "\" does not hold instances of " + std::to_string(group.rowsPerInstance / 3) +
                                            " matrices; its instances are not drawn");
            group.refused = true;
            continue;
        }
        effect->setModelTexture(buffer.getTexture().get());
        buffer.bind(*device);
        if (group.rowCount < group.rowsPerInstance) continue;

        const rend::InstanceBatch& b = buffer.getBatches().front();
        if (rowStream && group.rowsPerInstance == 3) {
            // Set for each group, because stream and array groups can alternate in one list. It
            // has to come before the commit that precedes the draw.
            if (streamSwitch) fx->setFloat(streamSwitch, 1.0f);
            drawRowStream(*device, *effect, group, b, rowOffsets[gi], instancing);
            continue;
        }
        if (!array) continue;
        if (streamSwitch) fx->setFloat(streamSwitch, 0.0f);
        // One draw takes what the batch holds and what the effect's array can take, whichever is less.
        const int32_t perDraw = instancing ? std::min<int32_t>(b.capacity, arrayRows / group.rowsPerInstance) : 1;
        // The array cannot hold even one instance. Going on would never reduce remaining, and the
        // loop would not end.
        if (perDraw < 1) continue;
        const int32_t instances = group.rowCount / group.rowsPerInstance;
        int32_t remaining = instances;
        for (int32_t done = 0; remaining > 0; done += perDraw) {
            const int32_t k = std::min(remaining, perDraw);
            const int32_t start = group.rowsPerInstance * done;
            // Each draw starts again with the batch's first copy, so its instances are loaded to
            // the front of the array. The length is in floats: 40 instances of 3 rows are 480. The
            // commit must follow before the draw, or the draw would use the previous rows.
            fx->setFloatArray(array, group.rows.data() + size_t(start) * 4, unsigned(group.rowsPerInstance * k * 4));
            effect->commitChanges();
            // The copies have equal triangle counts, so a shorter draw takes a share of the batch:
            // 20 instances from a batch of 40 copies with 4800 triangles draw 2400.
            const uint32_t triangles = b.instanceCount > k ? uint32_t(b.primitiveCount) * uint32_t(k) / uint32_t(b.instanceCount)
                                                           : uint32_t(b.primitiveCount);
            if (triangles > 0) {
                device->drawIndexedPrimitive(4, b.baseVertex, 0, uint32_t(b.vertexCount), uint32_t(b.startIndex), triangles);
                ++CSceneManager::bufferDrawCalls();
                if (m_sceneManager) m_sceneManager->addPrimitives(int32_t(triangles));
            }
            remaining -= k;
        }
    }
}

// Expects the group's buffer to be bound and its rows to be in the stream at rowOffset, both done
// by render_.
void InstanceRenderObject::drawRowStream(rend::DrawDevice& device, rend::SemanticEffect& effect,
                                         const InstanceGroup& group, const rend::InstanceBatch& b, uint32_t rowOffset,
                                         bool instancing)
{
    // The batch's first copy, drawn once per instance; its vertices' instance numbers are not read.
    if (b.instanceCount < 1) return;
    // Size of a single copy: a batch of 40 copies with 4800 vertices has 120 vertices a copy.
    const int32_t copyVertices = b.vertexCount / b.instanceCount, copyTriangles = b.primitiveCount / b.instanceCount;
    const int32_t instances = group.rowCount / group.rowsPerInstance;
    if (copyTriangles < 1 || instances < 1) return;
    device.setVertexDeclaration(m_rowDeclaration);
    effect.commitChanges();
    const int32_t perDraw = instancing ? instances : 1;
    // Stream 1 steps once per instance, so all vertices of a copy read the same 48 bytes.
    device.setStreamSourceFreq(1, rend::kStreamInstanceData | 1u);
    for (int32_t done = 0; done < instances; done += perDraw) {
        const int32_t k = std::min(perDraw, instances - done);
        // With instancing the loop runs once, from the group's first row. Without it each instance
        // moves the stream start by 48 bytes: the third instance of a group at offset 96 is read
        // from 192.
        device.setStreamSource(1, m_rowBuffer, rowOffset + uint32_t(done) * kRowStride, kRowStride);
        device.setStreamSourceFreq(0, rend::kStreamIndexedData | uint32_t(k));
        device.drawIndexedPrimitive(4, b.baseVertex, 0, uint32_t(copyVertices), uint32_t(b.startIndex), uint32_t(copyTriangles));
        ++CSceneManager::bufferDrawCalls();
        if (m_sceneManager) m_sceneManager->addPrimitives(copyTriangles * k);
    }
    // The frequencies are device state and outlast the draw; left as they are, later draws would
    // still be repeated per instance.
    device.setStreamSourceFreq(0, 1);
    device.setStreamSourceFreq(1, 1);
}

// Null for a null scene, and also when the scene's object for these effects is not of this class,
// which can happen if another maker was installed earlier.
InstanceRenderObject* InstanceRenderObject::forScene(CSceneManager* scene, const std::string& effect,
                                                     const std::string& shadowEffect)
{
    if (!scene) return nullptr;
    if (!CSceneManager::hasInstanceObjectMaker())
        CSceneManager::setInstanceObjectMaker(
            [](CSceneManager* m, int, const std::string& name, const std::string& shadow) -> Renderable* {
                // Objects made here are shadow casters in every case; the int argument is not
                // used.
                return new InstanceRenderObject(m, true, name, shadow);
            });
    return dynamic_cast<InstanceRenderObject*>(scene->getInstanceRenderObj(effect, shadowEffect));
}

}  // namespace Scene
