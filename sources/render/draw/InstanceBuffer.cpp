/** @file InstanceBuffer.cpp The replicated and concatenated instance-buffer builds and the buffer's registration. */
#include "render/draw/InstanceBuffer.h"

#include <algorithm>
#include <cstring>

#include "core/diag/Profiler.h"
#include "render/device/RenderLog.h"
#include "render/draw/InstanceBufferContainer.h"
#include "render/model/Mesh.h"
#include "render/model/SkinnedMesh.h"

namespace rend {

namespace {

// Fills one vertex and one index buffer with many mesh copies, writing into each vertex a number
// that identifies its instance. load chooses between two builds: an empty declaration joins the
// listed meshes one after another, a given one repeats the first mesh in that layout. Both read
// geometry through sourceOf, get storage from createBuffers, then lock, fill, unlock and leave
// draw records in m_batches. When a build fails, load calls unload, so the build steps return
// false without releasing anything themselves. acquire goes through the shared container when
// there is one and otherwise builds a buffer for the caller alone.
constexpr uint16_t kFixedStride = 36;

/** The vertices and triangles of a mesh as bytes in a declared layout. */
struct SourceGeometry {
    // Points into the mesh's own arrays, so the mesh must stay alive and unchanged while this is
    // in use.
    const uint8_t* bytes = nullptr;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
    const uint16_t* indices = nullptr;
    uint32_t indexCount = 0;
    const std::vector<DeclElement>* declaration = nullptr;

    // Leftover indices are dropped: 7 indices give 2 faces.
    uint32_t faces() const { return indexCount / 3; }
    bool empty() const { return vertexCount == 0 || indexCount < 3; }
};

// The offsets mirror MeshFile::Vertex: 12 + 12 + 4 + 8 = 36 bytes. A change to that record must be
// repeated here, as the size assertion below cannot notice fields that swap places.
const std::vector<DeclElement>& staticMeshLayout()
{
    static const std::vector<DeclElement> d = {{0, 0, kDeclFloat3, 0, kDeclPosition, 0},
                                               {0, 12, kDeclFloat3, 0, kDeclNormal, 0},
                                               {0, 24, kDeclD3DColor, 0, kDeclColor, 0},
                                               {0, 28, kDeclFloat2, 0, kDeclTexcoord, 0}};
    return d;
}

// Mirrors SkinnedVertex: 12 + 12 + 8 + 16 + 4 = 52 bytes.
const std::vector<DeclElement>& skinnedMeshLayout()
{
    static const std::vector<DeclElement> d = {{0, 0, kDeclFloat3, 0, kDeclPosition, 0},
                                               {0, 12, kDeclFloat3, 0, kDeclNormal, 0},
                                               {0, 24, kDeclFloat2, 0, kDeclTexcoord, 0},
                                               {0, 32, kDeclFloat4, 0, kDeclBlendWeight, 0},
                                               {0, 48, kDeclUByte4, 0, kDeclBlendIndices, 0}};
    return d;
}

static_assert(sizeof(MeshFile::Vertex) == 36, "mesh vertices are read as 36-byte records");
static_assert(sizeof(SkinnedVertex) == 52, "skinned vertices are read as 52-byte records");

/// Empty for a null mesh or one without geometry.
SourceGeometry sourceOf(const Mesh* mesh)
{
    SourceGeometry g;
    if (!mesh) return g;
    // Tested first because a skinned mesh is also a Mesh but is read from its own arrays, with a
    // different stride and layout.
    if (const auto* skinned = dynamic_cast<const SkinnedMesh*>(mesh)) {
        if (!skinned->hasGeometry()) return g;
        g.bytes = reinterpret_cast<const uint8_t*>(skinned->getVertices().data());
        g.stride = sizeof(SkinnedVertex);
        g.vertexCount = uint32_t(skinned->getVertices().size());
        g.indices = skinned->getIndices().data();
        g.indexCount = uint32_t(skinned->getIndices().size());
        g.declaration = &skinnedMeshLayout();
        return g;
    }
    const MeshGeometry* geometry = mesh->getD3DMesh();
    if (!geometry) return g;
    g.bytes = reinterpret_cast<const uint8_t*>(geometry->vertices().data());
    g.stride = sizeof(MeshFile::Vertex);
    g.vertexCount = geometry->GetNumVertices();
    g.indices = geometry->indices().data();
    // Rounded down to whole triangles, so 10 indices become 9.
    g.indexCount = uint32_t(geometry->indices().size()) / 3 * 3;
    g.declaration = &staticMeshLayout();
    return g;
}

// The replicated build uses only the offset of an element, so data in another stream would be
// taken from the wrong place.
bool allStreamZero(const std::vector<DeclElement>& d)
{
    return std::all_of(d.begin(), d.end(), [](const DeclElement& e) { return e.stream == 0; });
}

template <class T>
void put(uint8_t* at, T value)
{
    // Copied as bytes because the target address is not known to be aligned for T.
    std::memcpy(at, &value, sizeof(T));
}

/// Drops a trailing record without instances.
void trimBatches(std::vector<InstanceBatch>& batches)
{
    // The fill loops open a new record as soon as one is full, so an exact fit leaves an empty one
    // behind: 6 instances at 3 per batch give 3, 3 and 0. With no instances at all the list ends
    // up empty.
    if (!batches.empty() && batches.back().instanceCount == 0) batches.pop_back();
}

}  // namespace

// A size of 0 makes the replicated build leave the element out of its copy list.
uint32_t declTypeSize(uint8_t type)
{
    switch (type) {
    case 0: return 4;   // FLOAT1
    case 1: return 8;   // FLOAT2
    case 2: return 12;  // FLOAT3
    case 3: return 16;  // FLOAT4
    case 4: return 4;   // D3DCOLOR
    case 5: return 4;   // UBYTE4
    case 6: return 4;   // SHORT2
    case 7: return 8;   // SHORT4
    case 8: return 4;   // UBYTE4N
    case 9: return 4;   // SHORT2N
    case 10: return 8;  // SHORT4N
    case 11: return 4;  // USHORT2N
    case 12: return 8;  // USHORT4N
    default: return 0;  // UDEC3, DEC3N, FLOAT16_2, FLOAT16_4, UNUSED
    }
}

uint32_t declVertexSize(const std::vector<DeclElement>& d)
{
    if (d.empty()) return 0;
    // Takes the last element as the one that ends the vertex, so a layout must be listed in offset
    // order. For skinnedInstanceLayout this gives 52 + 4 = 56.
    return d.back().offset + declTypeSize(d.back().type);
}

// Returns the first match, or -1, which callers must test before using it as an index.
int declFind(const std::vector<DeclElement>& d, uint8_t usage, uint8_t usageIndex)
{
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i].usage == usage && d[i].usageIndex == usageIndex) return int(i);
    return -1;
}

// The closing float at offset 32 holds the instance number and brings the size to 36, which must
// stay equal to kFixedStride. The source mesh's colour has no place in it.
const std::vector<DeclElement>& fixedInstanceLayout()
{
    static const std::vector<DeclElement> d = {{0, 0, kDeclFloat3, 0, kDeclPosition, 0},
                                               {0, 12, kDeclFloat3, 0, kDeclNormal, 0},
                                               {0, 24, kDeclFloat2, 0, kDeclTexcoord, 0},
                                               {0, 32, kDeclFloat1, 0, kDeclTexcoord, 1}};
    return d;
}

// The skinned vertex with the instance number appended at offset 52, so the source fields keep
// their offsets.
const std::vector<DeclElement>& skinnedInstanceLayout()
{
    static const std::vector<DeclElement> d = {{0, 0, kDeclFloat3, 0, kDeclPosition, 0},
                                               {0, 12, kDeclFloat3, 0, kDeclNormal, 0},
                                               {0, 24, kDeclFloat2, 0, kDeclTexcoord, 0},
                                               {0, 32, kDeclFloat4, 0, kDeclBlendWeight, 0},
                                               {0, 48, kDeclUByte4, 0, kDeclBlendIndices, 0},
                                               {0, 52, kDeclFloat1, 0, kDeclTexcoord, 1}};
    return d;
}

InstanceBuffer::InstanceBuffer(const InstanceBufferDesc& desc) : Resource(desc.name), m_desc(desc) {}

InstanceBuffer::~InstanceBuffer() { unload(); }

void InstanceBuffer::setTexture(const TexturePtr& texture)
{
    // The texture plays no part in either build, so changing it leaves the buffers loaded.
    if (m_desc.texture.get() == texture.get()) return;
    m_desc.texture = texture;
}

bool InstanceBuffer::load()
{
    // Loading twice is harmless; a change to the description takes effect only after unload.
    if (m_loaded) return true;
    PROFILE_SCOPE("InstanceBuffer::load");
    const bool ok = m_desc.declaration.empty() ? loadConcatenated() : loadReplicated();
    if (!ok) {
        // A build can fail with one buffer or the declaration already made; this releases whatever
        // exists.
        unload();
        return false;
    }
    m_loaded = true;
    return true;
}

void InstanceBuffer::unload()
{
    // m_device is the device that made the resources, kept because the current one may have
    // changed since. It must still exist here.
    if (m_device) {
        if (m_indexBuffer) m_device->releaseBuffer(m_indexBuffer);
        if (m_vertexBuffer) m_device->releaseBuffer(m_vertexBuffer);
        if (m_declaration) m_device->releaseVertexDeclaration(m_declaration);
    }
    m_indexBuffer = m_vertexBuffer = m_declaration = nullptr;
    m_device = nullptr;
    m_loaded = false;
}

void InstanceBuffer::bind(DrawDevice& device) const
{
    device.setVertexDeclaration(m_declaration);
    device.setStreamSource(0, m_vertexBuffer, 0, m_vertexStride);
    device.setIndices(m_indexBuffer);
}

// The two counts are used only in log messages. m_vertexStride must be set before the call,
// because the message for a refused vertex buffer prints it.
bool InstanceBuffer::createBuffers(uint32_t vertexBytes, uint32_t indexBytes, const char* where, uint32_t vertexCount,
                                   uint32_t faceCount)
{
    m_device = DrawDevice::current();
    if (!m_device) {
        logEntry("ERROR", std::string(where) + ": no draw device for \"" + getName() + "\"");
        return false;
    }
    m_vertexBuffer = m_device->createVertexBuffer(vertexBytes, false);
    if (!m_vertexBuffer) {
        logEntry("ERROR", std::string(where) + " CreateVertexBuffer vertCount=" + std::to_string(vertexCount) +
                              " mVStride=" + std::to_string(m_vertexStride));
        return false;
    }
    m_indexBuffer = m_device->createIndexBuffer(indexBytes);
    if (!m_indexBuffer) {
        logEntry("ERROR", std::string(where) + " CreateIndexBuffer primCount=" + std::to_string(faceCount));
        return false;
    }
    return true;
}

bool InstanceBuffer::loadConcatenated()
{
    const char* where = "InstanceBuffer::load";
    m_vertexStride = kFixedStride;
    std::vector<SourceGeometry> sources;
    uint32_t faces = 0, vertices = 0;
    for (const MeshPtr& mesh : m_desc.meshes) {
        SourceGeometry g = sourceOf(mesh.get());
        if (g.empty()) continue;  // a mesh without geometry has nothing to copy
        sources.push_back(g);
        faces += g.faces();
        vertices += g.vertexCount;
    }
    if (sources.empty()) {
        logEntry("ERROR", std::string(where) + ": no mesh with geometry for \"" + getName() + "\"");
        return false;
    }
    // Each face takes three 16-bit indices, hence 6 bytes.
    if (!createBuffers(vertices * kFixedStride, faces * 6, where, vertices, faces)) return false;
    m_declaration = m_device->createVertexDeclaration(fixedInstanceLayout().data(), int(fixedInstanceLayout().size()));
    auto* vb = static_cast<uint8_t*>(m_device->lockBuffer(m_vertexBuffer, 0, vertices * kFixedStride, 0));
    // The index buffer is locked only after the vertex lock worked, so the failure branch has at
    // most the vertex buffer to unlock.
    auto* ib = vb ? static_cast<uint8_t*>(m_device->lockBuffer(m_indexBuffer, 0, faces * 6, 0)) : nullptr;
    if (!vb || !ib) {
        if (vb) m_device->unlockBuffer(m_vertexBuffer);
        logEntry("ERROR", std::string(where) + ": cannot lock the buffers of \"" + getName() + "\"");
        return false;
    }

    // Zero or a negative batch size counts as one mesh per batch.
    const int32_t perBatch = std::max(1, m_desc.batchSize);
    m_batches.assign(1, InstanceBatch{});
    uint32_t facesSoFar = 0, verticesSoFar = 0, meshesSoFar = 0;
    // Starts a record at the current totals. After two meshes of 24 vertices and 12 faces it gets
    // startIndex 72, firstInstance 2 and baseVertex 48.
    auto newBatch = [&] {
        InstanceBatch b;
        b.startIndex = int32_t(3 * facesSoFar);
        b.firstInstance = int32_t(meshesSoFar);
        b.baseVertex = int32_t(verticesSoFar);
        m_batches.push_back(b);
    };
    for (const SourceGeometry& g : sources) {
        // Indices are relative to the batch's first vertex and 16 bits wide: a mesh that would
        // take the batch past 65,536 vertices starts the next batch.
        if (m_batches.back().instanceCount > 0 && uint32_t(m_batches.back().vertexCount) + g.vertexCount > kMaxVertices)
            newBatch();
        // Taken after the possible newBatch above and not used after the one below, since adding a
        // record can move the others in memory.
        InstanceBatch& b = m_batches.back();
        const int sp = declFind(*g.declaration, kDeclPosition, 0), sn = declFind(*g.declaration, kDeclNormal, 0),
                  st = declFind(*g.declaration, kDeclTexcoord, 0);
        for (uint32_t v = 0; v < g.vertexCount; ++v) {
            const uint8_t* src = g.bytes + size_t(v) * g.stride;
            uint8_t* dst = vb + size_t(verticesSoFar + v) * kFixedStride;
            // Cleared first, so an element the source does not have reads as zero.
            std::memset(dst, 0, kFixedStride);
            if (sp >= 0) std::memcpy(dst, src + (*g.declaration)[size_t(sp)].offset, 12);
            if (sn >= 0) std::memcpy(dst + 12, src + (*g.declaration)[size_t(sn)].offset, 12);
            if (st >= 0) std::memcpy(dst + 24, src + (*g.declaration)[size_t(st)].offset, 8);
            // The number counts within the batch: it starts again at 0 in each one, while
            // firstInstance holds the position in the whole buffer.
            put(dst + 32, float(b.instanceCount));
        }
        // Indices are shifted by the vertices already in this batch, not in the buffer. For a
        // second mesh after one of 24 vertices, index 5 becomes 29; a draw has to add baseVertex.
        for (uint32_t i = 0; i < g.faces() * 3; ++i)
            put(ib + size_t(3 * facesSoFar + i) * 2, uint16_t(g.indices[i] + uint32_t(b.vertexCount)));
        // The totals move only after both copy loops, which read vertexCount and instanceCount as
        // the values before this mesh.
        b.primitiveCount += int32_t(g.faces());
        b.vertexCount += int32_t(g.vertexCount);
        b.capacity += 1;
        b.instanceCount += 1;
        facesSoFar += g.faces();
        verticesSoFar += g.vertexCount;
        meshesSoFar += 1;
        if (b.instanceCount >= perBatch) newBatch();
    }
    trimBatches(m_batches);
    m_device->unlockBuffer(m_vertexBuffer);
    m_device->unlockBuffer(m_indexBuffer);
    m_batchSize = uint32_t(perBatch);
    return true;
}

bool InstanceBuffer::loadReplicated()
{
    const char* where = "InstanceBuffer::load2";
    // Only the first mesh is repeated; further meshes in the description are ignored.
    const SourceGeometry g = sourceOf(m_desc.meshes.empty() ? nullptr : m_desc.meshes.front().get());
    if (g.empty()) {
        logEntry("ERROR", std::string(where) + ": no mesh geometry for \"" + getName() + "\"");
        return false;
    }
    const std::vector<DeclElement>& target = m_desc.declaration;
    const std::vector<DeclElement>& source = *g.declaration;
    if (!allStreamZero(target) || !allStreamZero(source)) {
        logEntry("ERROR", std::string(where) + ": a declaration uses a stream other than 0 for \"" + getName() + "\"");
        return false;
    }
    const int instanceElement = declFind(target, kDeclTexcoord, 1);
    if (instanceElement < 0) {
        logEntry("ERROR", std::string(where) + ": the layout has no instance number (TEXCOORD 1) for \"" + getName() + "\"");
        return false;
    }
    struct Mapping {
        uint32_t from = 0, to = 0, bytes = 0;
    };
    std::vector<Mapping> mappings;
    for (size_t t = 0; t < target.size(); ++t) {
        // The instance number does not come from the mesh; it is written separately for each copy.
        if (int(t) == instanceElement) continue;
        const int s = declFind(source, target[t].usage, target[t].usageIndex);
        if (s < 0) continue;  // left unwritten
        // The smaller size keeps the copy inside both elements: a FLOAT3 going into a FLOAT2
        // copies 8 bytes. Bytes are not converted, so types of different encoding keep the
        // source's bit pattern.
        const uint32_t bytes = std::min(declTypeSize(target[t].type), declTypeSize(source[size_t(s)].type));
        if (bytes) mappings.push_back({source[size_t(s)].offset, target[t].offset, bytes});
    }
    const int sourceBlend = declFind(source, kDeclBlendIndices, 0), targetBlend = declFind(target, kDeclBlendIndices, 0);
    const int32_t perInstance = std::max(1, m_desc.matricesPerInstance);
    // With one matrix per instance the blend indices are copied unchanged by the ordinary mapping.
    const bool rebase = sourceBlend >= 0 && targetBlend >= 0 && perInstance > 1;

    m_vertexStride = declVertexSize(target);
    const uint32_t V = g.vertexCount, F = g.faces();
    // Copies are numbered by 16-bit indices: keep only as many as fit.
    int32_t copies = std::max(1, m_desc.batchSize);
    // Multiplied in 64 bits so that a large product cannot wrap and pass the test. With 1,000
    // vertices and a batch size of 100, the product 100,000 is too large and fit becomes 65.
    if (uint64_t(V) * uint64_t(copies) > kMaxVertices) {
        const int32_t fit = int32_t(kMaxVertices / V);
        logEntry("WARNING", std::string(where) + ": \"" + getName() + "\" holds " + std::to_string(fit) + " copies of " +
                                std::to_string(V) + " vertices instead of " + std::to_string(copies));
        // fit is 0 when the mesh alone exceeds the limit; one copy is still kept, and its indices
        // are the source's own.
        copies = std::max(1, fit);
    }
    if (!createBuffers(m_vertexStride * V * uint32_t(copies), 6 * F * uint32_t(copies), where, V, F)) return false;
    m_declaration = m_device->createVertexDeclaration(target.data(), int(target.size()));
    const uint32_t vbBytes = m_vertexStride * V * uint32_t(copies), ibBytes = 6 * F * uint32_t(copies);
    auto* vb = static_cast<uint8_t*>(m_device->lockBuffer(m_vertexBuffer, 0, vbBytes, 0));
    auto* ib = vb ? static_cast<uint8_t*>(m_device->lockBuffer(m_indexBuffer, 0, ibBytes, 0)) : nullptr;
    if (!vb || !ib) {
        if (vb) m_device->unlockBuffer(m_vertexBuffer);
        logEntry("ERROR", std::string(where) + ": cannot lock the buffers of \"" + getName() + "\"");
        return false;
    }
    // Target elements without a source are skipped by the mappings, so this is what gives them a
    // defined value.
    std::memset(vb, 0, vbBytes);
    const DeclElement& instance = target[size_t(instanceElement)];
    // The number is a single float, so no more than 4 bytes may be read from it, even if the
    // layout declares a wider element.
    const uint32_t instanceBytes = std::min<uint32_t>(declTypeSize(instance.type), 4);
    for (int32_t c = 0; c < copies; ++c) {
        // The copy's first matrix: with 4 matrices per instance, copy 2 starts at 8.
        const int32_t first = perInstance * c;
        for (uint32_t v = 0; v < V; ++v) {
            const uint8_t* src = g.bytes + size_t(v) * g.stride;
            uint8_t* dst = vb + (size_t(c) * V + v) * m_vertexStride;
            for (const Mapping& m : mappings) std::memcpy(dst + m.to, src + m.from, m.bytes);
            if (rebase) {
                // Matrix 0 of an instance is its own transform, bone b is matrix b + 1; an index past the
                // instance's matrices would read the next instance's, so it is held at its last one.
                uint8_t* bytes = dst + target[size_t(targetBlend)].offset;
                std::memcpy(bytes, src + source[size_t(sourceBlend)].offset, 4);
                // With first at 8 and 4 matrices per instance, bone 1 becomes 10, while bone 5
                // would be 14 and is held at 11. This must follow the mappings, which would
                // otherwise overwrite it with the source's indices.
                for (int k = 0; k < 4; ++k)
                    bytes[k] = uint8_t(std::min<int32_t>(first + 1 + bytes[k], first + perInstance - 1));
            }
            // Holds the first matrix number, not the copy number: with 4 matrices per instance the
            // copies carry 0, 4 and 8.
            const float number = float(first);
            std::memcpy(dst + instance.offset, &number, instanceBytes);
        }
        // Each copy refers to its own vertices: with 100 vertices, index 7 of copy 2 becomes 207.
        for (uint32_t i = 0; i < 3 * F; ++i)
            put(ib + (size_t(c) * 3 * F + i) * 2, uint16_t(g.indices[i] + uint32_t(c) * V));
    }
    m_device->unlockBuffer(m_vertexBuffer);
    m_device->unlockBuffer(m_indexBuffer);

    m_batches.assign(1, InstanceBatch{});
    // Splits the requested instances into draws of at most copies each: 10 instances with 4 copies
    // give 4, 4 and 2, starting at instances 0, 4 and 8. A count of zero leaves no record after
    // trimming.
    for (int32_t n = 0; n < m_desc.instanceCount; ++n) {
        InstanceBatch& b = m_batches.back();
        b.primitiveCount += int32_t(F);
        b.vertexCount += int32_t(V);
        b.capacity += 1;
        b.instanceCount += 1;
        if (b.instanceCount >= copies) {
            InstanceBatch next;
            next.firstInstance = n + 1;
            m_batches.push_back(next);
        }
    }
    trimBatches(m_batches);
    // More instances than copies give records past the buffer: every draw uses the first one.
    m_batchSize = uint32_t(copies);
    return true;
}

void InstanceBuffer::installMaker()
{
    // The container passes the description back as an untyped pointer, so what is given to
    // getInstanceBuffer must point to an InstanceBufferDesc.
    InstanceBufferContainer::setMaker(
        [](const void* d) -> Resource* { return new InstanceBuffer(*static_cast<const InstanceBufferDesc*>(d)); });
}

InstanceBufferPtr InstanceBuffer::acquire(const InstanceBufferDesc& desc)
{
    // The name is the key in the container, so a description without one is refused.
    if (desc.name.empty()) return InstanceBufferPtr();
    // A maker that is already set is kept.
    if (!InstanceBufferContainer::hasMaker()) installMaker();
    if (InstanceBufferContainer* container = InstanceBufferContainer::getInstance()) {
        ResourcePtr found = container->getInstanceBuffer(desc.name, &desc);
        // A resource of another class stored under this name gives an empty handle, since the
        // static cast below would treat it as an InstanceBuffer.
        if (found && !dynamic_cast<InstanceBuffer*>(found.get())) return InstanceBufferPtr();
        return InstanceBufferPtr::staticCast(found);
    }
    // Without a container nothing is shared: each call builds a new buffer, even for the same
    // name, and it is loaded here before it is returned.
    InstanceBufferPtr own(new InstanceBuffer(desc));
    if (!own->load()) return InstanceBufferPtr();
    return own;
}

} // namespace rend
