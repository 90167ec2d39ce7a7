/** @file MeshGeometry.cpp Subset sorting, vertex compaction and drawing of static mesh geometry. */

#include "render/model/MeshGeometry.h"

#include "core/diag/LogStream.h"
#include "platform/gfx/GfxTypes.h"
#include "render/draw/DrawDevice.h"

#include <algorithm>
#include <cstring>
#include <numeric>

// Turns checked triangle data into a mesh that is drawn one material at a time. The constructor
// sorts the triangles, renumbers the vertices and records one range for each run of equal
// materials; nothing touches the device yet. DrawSubset finds a range, has ensureDeviceObjects
// build the buffers on first use and issues one draw call. The buffers are raw copies of the CPU
// arrays and belong to m_device, so changing device forgets them and releaseDeviceObjects returns
// them to it.
static_assert(sizeof(MeshFile::Vertex) == MeshFile::kVertexBytes, "vertices are uploaded as they lie in memory");

MeshGeometry::MeshGeometry(const std::vector<MeshFile::Vertex>& vertices, const std::vector<uint16_t>& indices,
                           const std::vector<uint32_t>& attributes)
{
    // The smaller count keeps both arrays in range below: 10 indices and 4 attributes give min(3,
    // 4) = 3 faces.
    const size_t faces = std::min(indices.size() / 3, attributes.size());
    std::vector<uint32_t> order(faces);
    std::iota(order.begin(), order.end(), 0u);
    // Sorts face numbers, not the triangles themselves: attributes 1,0,1,0 give the order 1,3,0,2.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return attributes[a] < attributes[b]; });

    // Renumber vertices in order of first use by the sorted triangles; unused ones are dropped.
    constexpr uint32_t kUnused = 0xFFFFFFFFu;
    std::vector<uint32_t> remap(vertices.size(), kUnused);
    m_indices.reserve(faces * 3);
    m_attributes.reserve(faces);
    for (uint32_t f : order) {
        for (int k = 0; k < 3; ++k) {
            const uint16_t old = indices[size_t(f) * 3 + size_t(k)];
            if (old >= vertices.size()) continue;  // refused by the loader; kept safe here
            if (remap[old] == kUnused) {
                // The new number is the vertex's place in m_vertices, so old indices 7,2,7 become
                // 0,1,0.
                remap[old] = uint32_t(m_vertices.size());
                m_vertices.push_back(vertices[old]);
            }
            // The cast loses nothing: 16-bit input can name at most 65536 different vertices, so
            // the highest new number is 65535.
            m_indices.push_back(uint16_t(remap[old]));
        }
        m_attributes.push_back(attributes[f]);
    }
    if (m_indices.size() != m_attributes.size() * 3) {  // a bad index dropped a corner: drop those triangles
        // Everything is emptied, because one skipped corner shifts all later indices away from
        // their m_attributes entry. The table then stays empty and DrawSubset answers false.
        m_indices.clear();
        m_attributes.clear();
        m_vertices.clear();
    }

    for (uint32_t face = 0; face < m_attributes.size(); ++face) {
        // Works only on sorted attributes: 0,0,2 gives a range of two faces from face 0 and one of
        // a single face from face 2, and material 1 gets no range.
        if (m_table.empty() || m_table.back().attribId != m_attributes[face]) {
            MeshAttributeRange r;
            r.attribId = m_attributes[face];
            r.faceStart = face;
            m_table.push_back(r);
        }
        ++m_table.back().faceCount;
    }
    for (MeshAttributeRange& r : m_table) {
        const auto first = m_indices.begin() + std::ptrdiff_t(r.faceStart) * 3;
        // A range holds at least one face, so lo and hi can be dereferenced. Lowest 4 and highest
        // 9 give a vertexCount of 6.
        const auto [lo, hi] = std::minmax_element(first, first + std::ptrdiff_t(r.faceCount) * 3);
        r.vertexStart = *lo;
        r.vertexCount = uint32_t(*hi) - *lo + 1;
    }
}

MeshGeometry::~MeshGeometry() { releaseDeviceObjects(); }

const MeshAttributeRange* MeshGeometry::findSubset(uint32_t attribId) const
{
    for (const MeshAttributeRange& r : m_table)
        if (r.attribId == attribId) return &r;
    return nullptr;
}

void MeshGeometry::releaseDeviceObjects()
{
    if (m_device) {
        if (m_vertexBuffer) m_device->releaseBuffer(m_vertexBuffer);
        if (m_indexBuffer) m_device->releaseBuffer(m_indexBuffer);
        if (m_declaration) m_device->releaseVertexDeclaration(m_declaration);
    }
    m_vertexBuffer = m_indexBuffer = m_declaration = nullptr;
    m_device = nullptr;
    m_deviceFailed = false;
}

bool MeshGeometry::ensureDeviceObjects(rend::DrawDevice* device)
{
    if (!device) return false;
    if (device != m_device) {
        // Buffers of another device cannot be bound here; that device owned and freed them.
        m_vertexBuffer = m_indexBuffer = m_declaration = nullptr;
        m_device = device;
        m_deviceFailed = false;
    }
    // The vertex buffer alone stands for all three objects, because a failed creation releases
    // whatever it had made.
    if (m_vertexBuffer) return true;
    if (m_deviceFailed) return false;

    const uint32_t vbBytes = uint32_t(m_vertices.size() * MeshFile::kVertexBytes);
    const uint32_t ibBytes = uint32_t(m_indices.size() * sizeof(uint16_t));
    using namespace gfx;
    const rend::DeclElement decl[4] = {
        {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
        {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
    };
    // Each step runs only if the one before succeeded, so the first failure leaves the later
    // pointers null and ok false.
    void* vb = device->createVertexBuffer(vbBytes, false);
    void* ib = vb ? device->createIndexBuffer(ibBytes) : nullptr;
    void* dc = ib ? device->createVertexDeclaration(decl, 4) : nullptr;
    void* vp = dc ? device->lockBuffer(vb, 0, vbBytes, 0) : nullptr;
    if (vp) std::memcpy(vp, m_vertices.data(), vbBytes);
    bool ok = vp && device->unlockBuffer(vb);
    void* ip = ok ? device->lockBuffer(ib, 0, ibBytes, 0) : nullptr;
    if (ip) std::memcpy(ip, m_indices.data(), ibBytes);
    ok = ip && device->unlockBuffer(ib);
    // Stored before ok is tested, so that releaseDeviceObjects can find and free a partly built
    // set.
    m_vertexBuffer = vb;
    m_indexBuffer = ib;
    m_declaration = dc;
    if (ok) return true;

    std::ostream& log = OCC::LogStream::beginEntry("ERROR");
    log << "MeshGeometry::DrawSubset: cannot create the buffers of " << m_vertices.size() << " vertices and "
        << m_indices.size() << " indices";
    OCC::LogStream::endl(log);
    // releaseDeviceObjects clears the device and the failure flag, so both are set again
    // afterwards; otherwise each draw would retry and log.
    rend::DrawDevice* d = m_device;
    releaseDeviceObjects();
    m_device = d;
    m_deviceFailed = true;
    return false;
}

bool MeshGeometry::DrawSubset(uint32_t attribId)
{
    const MeshAttributeRange* r = findSubset(attribId);
    // Tested before the device is asked for, so a material without triangles causes no buffers to
    // be made.
    if (!r || r->faceCount == 0) return false;
    rend::DrawDevice* device = rend::DrawDevice::current();
    if (!ensureDeviceObjects(device)) return false;
    device->setVertexDeclaration(m_declaration);
    device->setStreamSource(0, m_vertexBuffer, 0, uint32_t(MeshFile::kVertexBytes));
    device->setIndices(m_indexBuffer);
    device->drawIndexedPrimitive(gfx::D3DPT_TRIANGLELIST, 0, r->vertexStart, r->vertexCount, r->faceStart * 3, r->faceCount);
    return true;
}
