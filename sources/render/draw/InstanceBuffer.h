/** @file InstanceBuffer.h Geometry for instanced drawing: copies of meshes tagged with their instance number, and the batch table. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/memory/ResourceMgr.h"
#include "render/device/Texture.h"
#include "render/draw/DrawDevice.h"

class Mesh;
using MeshPtr = OCC::SmartPtr<Mesh>;

namespace rend {

// Direct3D declaration numbers (types, then usages) the instance layouts use.
constexpr uint8_t kDeclFloat1 = 0, kDeclFloat2 = 1, kDeclFloat3 = 2, kDeclFloat4 = 3, kDeclD3DColor = 4, kDeclUByte4 = 5;
constexpr uint8_t kDeclPosition = 0, kDeclBlendWeight = 1, kDeclBlendIndices = 2, kDeclNormal = 3,
                  kDeclTexcoord = 5, kDeclColor = 10;

/**
 * Bytes of one element of a declaration type as the instance builds copy it: the packed types
 * (UDEC3, DEC3N, the half floats) count 0 and are never copied, unlike in the pools' sizes.
 */
uint32_t declTypeSize(uint8_t type);
/** Offset of the last element plus its size; 0 for an empty declaration. */
uint32_t declVertexSize(const std::vector<DeclElement>& declaration);
/** Index of the element with that usage and usage index, or -1. */
int declFind(const std::vector<DeclElement>& declaration, uint8_t usage, uint8_t usageIndex);

/// Position, normal, texture coordinate and the instance number in TEXCOORD 1 (36 bytes).
const std::vector<DeclElement>& fixedInstanceLayout();
/// The fixed layout with four blend weights and four blend indices before the instance number (56 bytes).
const std::vector<DeclElement>& skinnedInstanceLayout();

/** What an instance buffer is built from; buffers of equal names are one buffer. */
struct InstanceBufferDesc {
    std::string name;
    std::vector<MeshPtr> meshes;  ///< the replicated layout uses only the first
    TexturePtr texture;
    int32_t batchSize = 1;
    int32_t instanceCount = 1;
    std::vector<DeclElement> declaration;  ///< empty: every mesh once, in the fixed layout
    int32_t matricesPerInstance = 1;
};

/** One range of the index buffer drawn for up to `capacity` instances. */
struct InstanceBatch {
    int32_t startIndex = 0;
    int32_t primitiveCount = 0;
    int32_t firstInstance = 0;
    int32_t capacity = 0;
    int32_t baseVertex = 0;
    int32_t vertexCount = 0;
    int32_t instanceCount = 0;
};

/**
 * A static vertex buffer and a 16-bit index buffer holding copies of geometry, each copy's
 * vertices carrying its instance number, so that a vertex shader picks its matrix from an
 * array. Two layouts:
 *
 * - replicated (a declaration is given): the first mesh copied batchSize times in that
 *   declaration; one batch record covers all copies and every draw reuses them;
 * - concatenated (no declaration): every mesh once in the fixed layout, consecutive meshes
 *   grouped into batches of at most batchSize.
 *
 * Indices are 16 bits, so a batch holds at most 65,536 vertices: a replicated buffer keeps
 * fewer copies than asked (WARNING) and a concatenated one starts a new batch early. A mesh
 * without geometry is not copied; a buffer that would hold no geometry, or whose device
 * buffers cannot be made, stays unloaded (ERROR), so its container hands out none.
 *
 * Owns: the device buffers and declaration (made through the current draw device, released
 * through the same one), shared references on the meshes and the texture.
 */
class InstanceBuffer : public Resource {
public:
    static constexpr uint32_t kMaxVertices = 65536;

    explicit InstanceBuffer(const InstanceBufferDesc& desc);
    ~InstanceBuffer() override;

    bool load() override;
    void unload() override;

    TexturePtr getTexture() const { return m_desc.texture; }
    void setTexture(const TexturePtr& texture);

    const InstanceBufferDesc& getDesc() const { return m_desc; }
    const std::vector<InstanceBatch>& getBatches() const { return m_batches; }
    int32_t getBatchCount() const { return int32_t(m_batches.size()); }
    uint32_t getBatchSize() const { return m_batchSize; }
    uint32_t getVertexStride() const { return m_vertexStride; }
    void* getVertexBuffer() const { return m_vertexBuffer; }
    void* getIndexBuffer() const { return m_indexBuffer; }
    void* getVertexDeclaration() const { return m_declaration; }
    /// Sets declaration, stream 0 and indices on the device.
    void bind(DrawDevice& device) const;

    /**
     * The buffer registered under the description's name in the instance-buffer container,
     * made, loaded and registered on first request; none for an empty name or a failed load.
     * Without a container the buffer is made for the caller alone.
     */
    static OCC::SmartPtr<InstanceBuffer> acquire(const InstanceBufferDesc& desc);
    /// Installs this class as the container's maker (acquire does it on first use).
    static void installMaker();

private:
    bool loadConcatenated();
    bool loadReplicated();
    bool createBuffers(uint32_t vertexBytes, uint32_t indexBytes, const char* where, uint32_t vertexCount,
                       uint32_t faceCount);

    InstanceBufferDesc m_desc;
    std::vector<InstanceBatch> m_batches;
    DrawDevice* m_device = nullptr;
    void* m_vertexBuffer = nullptr;
    void* m_indexBuffer = nullptr;
    void* m_declaration = nullptr;
    uint32_t m_vertexStride = 0;
    uint32_t m_batchSize = 0;
};

using InstanceBufferPtr = OCC::SmartPtr<InstanceBuffer>;

} // namespace rend
